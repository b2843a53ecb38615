// The two shell routines the dialogs call, with the shell's behaviour, so
// the tests need not link the whole game.
#include "trivia/colors.h"
#include "trivia/shell.h"

namespace trivia {

void add_shadow() { wshadow(colors.pair(250)); }

void pre_menu1() {
    hidecur();
    add_shadow();
}

}  // namespace trivia
