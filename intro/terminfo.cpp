/*
 * Loads the terminfo entry for the given terminal type, reads its colour count, then frees the
 * loaded entry.
 */
#include "intro/terminfo.h"

#include <curses.h>
#include <term.h>

namespace intro {

int terminfo_colours(int fd, const char* term) {
    int err = 0;
    if (setupterm(const_cast<char*>(term), fd, &err) != OK) return -1;
    int colours = tigetnum(const_cast<char*>("colors"));
    del_curterm(cur_term);
    return colours;
}

}  // namespace intro
