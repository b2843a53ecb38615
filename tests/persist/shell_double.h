// Stand-in for the game shell in the persistence tests and benchmark: the
// shadow and menu helpers as the game has them, normal_exit as an exception
// and fatal_exit as the game's own (message on stderr, exit status 1).
#pragma once

#include <stdexcept>

namespace persisttest {

// Thrown where the game would end through normal_exit.
struct ProgramExit : std::runtime_error {
    ProgramExit() : std::runtime_error("normal_exit") {}
};

}  // namespace persisttest
