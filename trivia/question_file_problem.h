// Why the question volume cannot be used, told in one line for the player.
#pragma once

#include <string>

namespace trivia {

// One line (no line end) for the player after "Error opening Trivia Data
// File...": the file and the folder it is in, what is wrong with it (missing,
// no permission, cut short, no questions, fewer than 15 fields, not a
// question file) and what to do about it.  Looks at `name` in the current
// folder.
std::string question_file_problem(const char* name);

}  // namespace trivia
