/*
 * Ends the program in these tests: a normal end throws ProgramExit, so the test can catch it, and
 * a fatal end prints the message to stderr and exits with status 1.
 */
#include "tests/persist/shell_double.h"

#include <cstdio>
#include <cstdlib>

#include "trivia/shell.h"

namespace trivia {

[[noreturn]] void normal_exit(const char*) { throw persisttest::ProgramExit(); }

[[noreturn]] void fatal_exit(const std::string& message) {
    std::fputs(message.c_str(), stderr);
    std::fflush(stderr);
    std::exit(1);
}

}  // namespace trivia
