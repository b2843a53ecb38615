/*
 * Holds the terminal in raw mode for a program that draws without ncurses. start() picks the
 * keyboard, saves its modes and sets raw ones. Only then does it install the signal handlers and
 * arm the emergency restore with those saved modes. finish() disarms first, so a later signal
 * cannot restore a second time.
 */
#include "ui/terminal/raw_terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ui/terminal/restore.h"

namespace ui::term {
namespace {

// No echo, no line editing, no signals from keys, no flow control, and
// Enter read as the carriage return it sends; reads wait for one byte.
termios raw_modes(termios modes) {
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

}  // namespace

RawTerminal::~RawTerminal() { finish(); }

bool RawTerminal::start(int out_fd, const std::string& leave, std::string* error) {
    // Releases anything held by an earlier start before taking the keyboard again.
    finish();
    if (isatty(STDIN_FILENO)) {
        in_fd_ = STDIN_FILENO;
    } else {
        // Without a terminal on stdin the controlling terminal is opened; only that descriptor is
        // closed by finish().
        in_fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        own_in_fd_ = in_fd_ >= 0;
    }
    if (in_fd_ < 0 || tcgetattr(in_fd_, &saved_) != 0) {
        *error = std::string("no keyboard: ") + std::strerror(errno);
        finish();
        return false;
    }
    const termios raw = raw_modes(saved_);
    if (tcsetattr(in_fd_, TCSAFLUSH, &raw) != 0) {
        *error = std::string("cannot set up the terminal: ") + std::strerror(errno);
        finish();
        return false;
    }
    active_ = true;
    wakeup_fd_ = install_signal_handlers();
    arm_emergency_restore(out_fd, in_fd_, saved_, leave);
    return true;
}

bool RawTerminal::take_resize() {
    drain_wakeup_pipe();
    return take_resize_request();
}

void RawTerminal::finish() {
    if (active_) {
        disarm_emergency_restore();
        tcsetattr(in_fd_, TCSAFLUSH, &saved_);
        remove_signal_handlers();
        wakeup_fd_ = -1;
        active_ = false;
    }
    // A descriptor taken from stdin is never closed.
    if (own_in_fd_) close(in_fd_);
    own_in_fd_ = false;
    in_fd_ = -1;
}

}  // namespace ui::term
