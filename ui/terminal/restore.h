// Signals while the game owns the terminal.  A window-size change wakes the
// input wait through a pipe; a request to end (SIGTERM, SIGHUP, SIGINT,
// SIGQUIT) or a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) first puts
// the terminal back as found, using only async-signal-safe calls, and then
// lets the signal take its default course.
#pragma once

#include <termios.h>

#include <string>

namespace ui::term {

// Installs the handlers and returns the read end of the wake-up pipe
// (non-blocking), or -1 when no pipe could be made.  Handlers already set
// by someone else for the ending signals are left alone.
int install_signal_handlers();

// Puts back the handlers found by install_signal_handlers and closes the
// pipe.
void remove_signal_handlers();

// True once after each window-size change.
bool take_resize_request();

// Empties the wake-up pipe.
void drain_wakeup_pipe();

// What the emergency restore does: writes `sequence` to `out_fd` and puts
// `saved` back on `tty_fd`.  The sequence is computed ahead, while it is
// still safe to ask the terminal database.
void arm_emergency_restore(int out_fd, int tty_fd, const termios& saved, const std::string& sequence);

// Stops the emergency restore (after the terminal was restored normally).
void disarm_emergency_restore();

}  // namespace ui::term
