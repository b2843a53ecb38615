// The terminal held in raw mode by a program that draws without ncurses
// (the title program): the keyboard read byte by byte, without echo or line
// editing, with Ctrl-C, Ctrl-\ and Ctrl-Z as keys rather than signals and
// no flow control.  The signal handling is the game's (restore.h): a
// request to end or a crash first writes the program's leaving sequence and
// puts the terminal's modes back; a window-size change wakes the program
// through a pipe.
#pragma once

#include <termios.h>

#include <string>

namespace ui::term {

class RawTerminal {
public:
    RawTerminal() = default;
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;
    ~RawTerminal();  // finish()

    // Takes the keyboard (standard input when it is a terminal, else the
    // controlling terminal), puts it in raw mode and installs the signal
    // handlers.  `leave` is what a terminating signal or a crash writes to
    // `out_fd` before the modes are put back: it should leave the screen as
    // finish() leaves it.  False, with the reason, when there is no keyboard
    // or its modes cannot be set; nothing is held then.
    bool start(int out_fd, const std::string& leave, std::string* error);

    // The keyboard's descriptor; -1 when not started.
    int keyboard() const { return in_fd_; }
    // The read end of the pipe a window-size change writes to; -1 when there
    // is none (the program then misses size changes, nothing else).
    int wakeup() const { return wakeup_fd_; }
    // True once after each window-size change; empties the pipe.
    bool take_resize();

    // Puts the modes back as found (dropping keys not read), takes the
    // handlers away and closes what start() opened.  The program writes its
    // own leaving sequence first.  Safe to call more than once.
    void finish();

private:
    int in_fd_ = -1;
    bool own_in_fd_ = false;
    bool active_ = false;
    int wakeup_fd_ = -1;
    termios saved_{};
};

}  // namespace ui::term
