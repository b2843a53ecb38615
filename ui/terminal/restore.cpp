#include "ui/terminal/restore.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace ui::term {
namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Everything the handlers touch lives in plain static storage.
struct Emergency {
    volatile sig_atomic_t armed = 0;
    int out_fd = -1;
    int tty_fd = -1;
    termios saved{};
    char sequence[512] = {};
    size_t length = 0;
};
Emergency emergency;

volatile sig_atomic_t resize_requested = 0;
int wakeup_pipe[2] = {-1, -1};

struct SavedAction {
    int sig;
    struct sigaction action;
    bool replaced;
};
SavedAction saved_actions[std::size(kEndingSignals) + std::size(kCrashSignals) + 1];
size_t saved_count = 0;

void write_all(int fd, const char* data, size_t length) {
    while (length > 0) {
        const ssize_t n = write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        length -= static_cast<size_t>(n);
    }
}

void restore_now() {
    if (!emergency.armed) return;
    emergency.armed = 0;
    write_all(emergency.out_fd, emergency.sequence, emergency.length);
    tcsetattr(emergency.tty_fd, TCSANOW, &emergency.saved);
}

// Puts back the handling `sig` had before ours (the default action, or a
// crash reporter such as a sanitizer's).
void put_back_previous(int sig) {
    for (size_t i = 0; i < saved_count; ++i) {
        if (saved_actions[i].sig == sig && saved_actions[i].replaced) {
            sigaction(sig, &saved_actions[i].action, nullptr);
            return;
        }
    }
    signal(sig, SIG_DFL);
}

// Restores the terminal, then delivers the signal again to its previous
// handling once this handler returns (the signal is blocked until then).
void on_fatal_signal(int sig) {
    const int saved_errno = errno;
    restore_now();
    put_back_previous(sig);
    raise(sig);
    errno = saved_errno;
}

void on_resize(int) {
    const int saved_errno = errno;
    resize_requested = 1;
    if (wakeup_pipe[1] >= 0) {
        const char byte = 'w';
        [[maybe_unused]] const ssize_t n = write(wakeup_pipe[1], &byte, 1);
    }
    errno = saved_errno;
}

// Installs `handler` for `sig`, remembering what was there.  With
// `only_if_default`, a handler someone else installed stays.
void take_signal(int sig, void (*handler)(int), bool only_if_default) {
    SavedAction& saved = saved_actions[saved_count++];
    saved.sig = sig;
    saved.replaced = false;
    if (sigaction(sig, nullptr, &saved.action) != 0) return;
    if (only_if_default && saved.action.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes elsewhere carry on; the input wait
    // (poll) is woken all the same, and the pipe covers the rest.
    action.sa_flags = SA_RESTART | SA_ONSTACK;
    saved.replaced = sigaction(sig, &action, nullptr) == 0;
}

// A crash from a stack overflow can only be handled on a stack of its own.
// One set up by someone else (a sanitizer) is kept.
void ensure_signal_stack() {
    static char stack_memory[64 * 1024];
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
    stack_t ours{};
    ours.ss_sp = stack_memory;
    ours.ss_size = sizeof stack_memory;
    sigaltstack(&ours, nullptr);
}

bool make_pipe() {
    if (pipe(wakeup_pipe) != 0) return false;
    for (int fd : wakeup_pipe) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    return true;
}

}  // namespace

int install_signal_handlers() {
    if (wakeup_pipe[0] < 0 && !make_pipe()) wakeup_pipe[0] = wakeup_pipe[1] = -1;
    saved_count = 0;
    ensure_signal_stack();
    for (int sig : kEndingSignals) take_signal(sig, on_fatal_signal, true);
    for (int sig : kCrashSignals) take_signal(sig, on_fatal_signal, false);
    take_signal(SIGWINCH, on_resize, false);
    return wakeup_pipe[0];
}

void remove_signal_handlers() {
    for (size_t i = 0; i < saved_count; ++i) {
        if (saved_actions[i].replaced) sigaction(saved_actions[i].sig, &saved_actions[i].action, nullptr);
    }
    saved_count = 0;
    for (int& fd : wakeup_pipe) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

bool take_resize_request() {
    if (!resize_requested) return false;
    resize_requested = 0;
    return true;
}

void drain_wakeup_pipe() {
    char buffer[64];
    while (wakeup_pipe[0] >= 0 && read(wakeup_pipe[0], buffer, sizeof buffer) > 0) {
    }
}

void arm_emergency_restore(int out_fd, int tty_fd, const termios& saved, const std::string& sequence) {
    emergency.armed = 0;
    emergency.out_fd = out_fd;
    emergency.tty_fd = tty_fd;
    emergency.saved = saved;
    emergency.length = std::min(sequence.size(), sizeof emergency.sequence);
    std::memcpy(emergency.sequence, sequence.data(), emergency.length);
    emergency.armed = 1;
}

void disarm_emergency_restore() { emergency.armed = 0; }

}  // namespace ui::term
