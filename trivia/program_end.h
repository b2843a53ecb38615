// How the program ends from inside a screen: the players quit or saved their
// game, or one of the game's files can neither be opened nor created.  The
// code that finds it raises a ProgramEnd and goes no further; the program's
// top (run_trivia) catches it, puts the terminal back and ends the process
// with its status, so no screen of the game ends the process itself.
#pragma once

#include <string>

namespace trivia {

struct ProgramEnd {
    int status = 0;       // the process's exit status
    std::string message;  // printed on standard error once the terminal is back; empty for none
};

// The players are done: exit status 0, the question file closed.
inline ProgramEnd players_done() { return ProgramEnd{0, ""}; }

// A game file that can neither be opened nor created: exit status 1 and its
// "*** Error ..." message.
inline ProgramEnd file_failure(std::string message) { return ProgramEnd{1, std::move(message)}; }

}  // namespace trivia
