// Warning windows about the game's files: a file found damaged (left in the
// middle of an update, for example when the machine went off during a save)
// and a change that could not be written.  Each names the file and says what
// the game does instead, then waits for a key.
#pragma once

#include <string>

namespace trivia {

// "The file <name> is damaged." followed by `consequence` (one line).
void warn_damaged_file(const char* file_name, const char* consequence);

// "The file <name> was damaged and has been repaired:" followed by
// `outcome` (one line, what was kept) and, when the repair left a note of
// what it lost, "Lost: ..." naming it; the note is then removed.
void warn_repaired_file(const char* file_name, const std::string& outcome);

// A warning of up to three lines of the caller's own.
void show_file_warning(const char* const lines[], int count);

}  // namespace trivia
