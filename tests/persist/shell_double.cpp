#include "tests/persist/shell_double.h"

#include <cstdio>
#include <cstdlib>

#include "trivia/colors.h"
#include "trivia/shell.h"

namespace trivia {

ShellState shell;

void add_shadow() { wshadow(colors.pair(250)); }

void pre_menu1() {
    hidecur();
    add_shadow();
}

[[noreturn]] void normal_exit(const char*) { throw persisttest::ProgramExit(); }

[[noreturn]] void fatal_exit(const std::string& message) {
    std::fputs(message.c_str(), stderr);
    std::fflush(stderr);
    std::exit(1);
}

}  // namespace trivia
