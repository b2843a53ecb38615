#include "ui/terminal/terminal_backend.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "ui/terminal/colors.h"
#include "ui/terminal/cp437.h"
#include "ui/terminal/key_map.h"
#include "ui/terminal/painter.h"
#include "ui/terminal/paste.h"
#include "ui/terminal/restore.h"
#include "ui/terminal/tone.h"

namespace ui {
namespace {

// How long the start of an escape sequence waits for its rest: an Esc with
// nothing after it for this long is the Esc key.  A sequence already under
// way (ESC [ ...) waits longer, so that one split by a slow connection is
// still read whole rather than dropped with its rest typed as characters.
// A paste whose end marker does not come within kPasteDelayUs of its last
// bytes counts as ended, so keys work again even if the marker was lost.
constexpr int64_t kEscDelayUs = 25000, kSequenceDelayUs = 200000, kPasteDelayUs = 500000;
constexpr mmask_t kLeftButton = BUTTON1_PRESSED | BUTTON1_CLICKED;
constexpr mmask_t kRightButton = BUTTON3_PRESSED | BUTTON3_CLICKED;

int64_t monotonic_us() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

bool locale_is_utf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// `text` without the padding delays ("$<5>") of old terminals' entries:
// nothing today needs them, and they would be sent as text.
std::string without_padding(std::string text) {
    size_t at = 0;
    while ((at = text.find("$<", at)) != std::string::npos) {
        const size_t end = text.find('>', at);
        if (end == std::string::npos) break;
        text.erase(at, end + 1 - at);
    }
    return text;
}

// A string capability of the terminal, or "" when it has none.
std::string capability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return without_padding(value);
}

// What endwin would send, computed ahead for the signal handlers: cancel
// any half-sent sequence, plain colours, bracketed paste and mouse reports
// off, cursor keys back to normal, cursor visible, and back to the primary
// screen (which brings the cursor back where it was).
std::string emergency_sequence(bool mouse) {
    std::string seq = "\x18" + capability("rmacs") + capability("sgr0") + term::kPasteOff;
    if (mouse) {
        const std::string xm = capability("XM");
        seq += xm.empty() ? std::string("\x1b[?1000l") : std::string(tiparm(xm.c_str(), 0));
    }
    seq += capability("rmkx") + capability("cnorm");
    const std::string rmcup = capability("rmcup");
    seq += rmcup.empty() ? std::string("\r\n") : rmcup;
    return seq;
}

term::TerminalControls terminal_controls() {
    term::TerminalControls controls;
    controls.clear = capability("clear");
    controls.sgr0 = capability("sgr0");
    controls.civis = capability("civis");
    controls.cnorm = capability("cnorm");
    controls.smacs = capability("smacs");
    controls.rmacs = capability("rmacs");
    controls.acsc = capability("acsc");
    controls.corner_scrolls = tigetflag("am") == 1 && tigetflag("xenl") != 1;
    const std::string cup = capability("cup");
    controls.move_to = [cup](int row, int col) { return without_padding(tiparm(cup.c_str(), row, col)); };
    return controls;
}

// Writes all of `bytes` to the terminal.
void send(const std::string& bytes) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = write(STDOUT_FILENO, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd out{STDOUT_FILENO, POLLOUT, 0};
            poll(&out, 1, 100);
            continue;
        }
        if (n <= 0) return;
        data += n;
        left -= static_cast<size_t>(n);
    }
}

// Splits `text` into lines of at most `width` characters at blanks; a
// `kKeepTogether` joins words that must stay on one line and shows as a
// blank.
constexpr char kKeepTogether = '\x01';

std::vector<std::string> wrap(const std::string& text, int width) {
    std::vector<std::string> lines;
    std::string line;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = std::min(text.find(' ', pos), text.size());
        const std::string word = text.substr(pos, end - pos);
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        pos = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    for (std::string& l : lines) std::replace(l.begin(), l.end(), kKeepTogether, ' ');
    return lines;
}

TerminalBackend::Impl* live = nullptr;  // the backend holding the terminal

void restore_at_exit() { terminal_restore(); }

// The terminal has gone away: end the program as a hang-up would.
[[noreturn]] void hang_up() {
    terminal_restore();
    signal(SIGHUP, SIG_DFL);
    raise(SIGHUP);
    std::_Exit(1);
}

}  // namespace

struct TerminalBackend::Impl {
    SCREEN* term_screen = nullptr;
    bool active = false;
    bool mouse = false;
    int wake_fd = -1;
    std::unique_ptr<term::Painter> painter;
    term::KeyDecoder keys;
    int64_t last_input_us = 0;  // when the last bytes came from the terminal
    term::ToneOutput tones;

    Screen last{};  // the screen as last presented
    bool have_last = false;
    bool small = false;         // terminal too small for the game screen
    int rows_shown = kRows;     // kRows - 1 in a terminal of exactly that many rows
    bool rows_changed = false;  // not yet told by read_event
    int off_row = 0, off_col = 0;
    int64_t paused_us = 0;  // clock time spent waiting for a larger terminal
    int64_t small_since = 0;

    bool start(std::string& error);
    void stop();

    int64_t now_us() const;
    void check_resize();
    void apply_size(bool ask_terminal);
    void draw_notice();
    bool take_event(InputEvent& event);
    bool to_event(const InputEvent& from, InputEvent& event) const;
    bool read_input();
    int64_t pending_wait_us() const;
    void discard_keys();
    void wait_readable(int64_t timeout_us, bool keys_too);
};

bool TerminalBackend::Impl::start(std::string& error) {
    // The player's locale decides how characters reach the terminal; numbers,
    // dates and sorting stay the same everywhere.
    std::setlocale(LC_ALL, "");
    for (int category : {LC_NUMERIC, LC_TIME, LC_COLLATE, LC_MONETARY}) std::setlocale(category, "C");
    const bool utf8 = locale_is_utf8();
    termios saved{};
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) {
        error = "standard input and output must be a terminal";
        return false;
    }
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') {
        error = "TERM is not set, so the terminal type is unknown";
        return false;
    }
    const std::string quoted = std::string("\"") + type + "\"";
    // Our handlers go in first, so ncurses leaves SIGWINCH, SIGINT and
    // SIGTERM to us.
    wake_fd = term::install_signal_handlers();
    use_tioctl(TRUE);
    term_screen = newterm(nullptr, stdout, stdin);
    if (term_screen == nullptr) {
        term::remove_signal_handlers();
        error = "unknown terminal type " + quoted;
        return false;
    }
    if (capability("cup").empty()) {  // a full-screen game needs to place the cursor
        endwin();
        delscreen(term_screen);
        term_screen = nullptr;
        term::remove_signal_handlers();
        error = "the terminal type " + quoted + " cannot place the cursor";
        return false;
    }
    // ncurses sets the terminal's modes, switches screens and reports the
    // mouse; the screen and the keys are this backend's own.
    raw();
    noecho();
    nonl();
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    mouse = mousemask(kLeftButton | kRightButton, nullptr) != 0;
    mouseinterval(0);
    refresh();             // sends what ncurses has to say before the first frame
    send(term::kPasteOn);  // pasted text is marked, and the key decoder drops it
    const term::ColorMode mode = term::choose_color_mode(term::ColorEnvironment::from_environment(tigetnum("colors")));
    painter = std::make_unique<term::Painter>(terminal_controls(), mode, utf8);
    term::arm_emergency_restore(STDOUT_FILENO, STDIN_FILENO, saved, emergency_sequence(mouse));
    static bool hooked = false;
    if (!hooked) hooked = std::atexit(restore_at_exit) == 0;
    active = true;
    apply_size(false);
    return true;
}

void TerminalBackend::Impl::stop() {
    if (!active) return;
    active = false;
    if (live == this) live = nullptr;
    term::disarm_emergency_restore();
    tones.close();
    send(painter->finish() + term::kPasteOff + capability("cnorm"));
    endwin();
    delscreen(term_screen);
    term_screen = nullptr;
    term::remove_signal_handlers();
    wake_fd = -1;
    std::fflush(stdout);
}

int64_t TerminalBackend::Impl::now_us() const {
    const int64_t raw = monotonic_us();
    return raw - paused_us - (small ? raw - small_since : 0);
}

void TerminalBackend::Impl::check_resize() {
    if (term::take_resize_request()) apply_size(true);
}

// Takes the terminal's present size, works out where the game screen goes
// and draws everything again: the terminal's contents are unknown now.
void TerminalBackend::Impl::apply_size(bool ask_terminal) {
    winsize ws{};
    if (ask_terminal && ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        resize_term(ws.ws_row, ws.ws_col);
    }
    const bool was_small = small;
    // A terminal of kRows - 1 rows (80 x 24, the default window of most
    // terminal emulators) shows the screen with its last row left off:
    // only borders live there.
    small = LINES < kRows - 1 || COLS < kCols;
    if (small && !was_small) small_since = monotonic_us();
    if (!small && was_small) paused_us += monotonic_us() - small_since;
    const int shown = LINES < kRows ? kRows - 1 : kRows;
    if (!small && shown != rows_shown) {
        rows_shown = shown;
        rows_changed = true;
    }
    off_row = small || LINES < kRows ? 0 : (LINES - kRows) / 2;
    off_col = small ? 0 : (COLS - kCols) / 2;
    painter->place(off_row, off_col, LINES, COLS);
    if (small) {
        draw_notice();
    } else if (have_last) {
        send(painter->frame(last));
    }
}

void TerminalBackend::Impl::draw_notice() {
    // The sizes stay whole on their lines.
    auto size = [](int cols, int rows) {
        return std::to_string(cols) + kKeepTogether + "x" + kKeepTogether + std::to_string(rows);
    };
    const std::string text = "Tovrin Trivia needs a terminal of at least " + size(kCols, kRows - 1) + "; this one is " +
                             size(COLS, LINES) + ". Please enlarge it.";
    send(painter->notice(wrap(text, std::max(COLS, 1))));
}

bool TerminalBackend::Impl::to_event(const InputEvent& from, InputEvent& event) const {
    event = InputEvent{};
    event.key = from.key;
    if (!from.mouse) return true;
    const int row = from.row - off_row, col = from.col - off_col;
    if (row < 0 || row >= kRows || col < 0 || col >= kCols) return false;  // beside the game screen
    event.mouse = true;
    event.row = row;
    event.col = col;
    return true;
}

// Reads what the terminal has sent, if anything; true when bytes came.
bool TerminalBackend::Impl::read_input() {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, 0) <= 0) return false;
    if ((in.revents & POLLIN) == 0) {
        if (in.revents & (POLLHUP | POLLERR | POLLNVAL)) hang_up();
        return false;
    }
    char bytes[4096];
    const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) hang_up();
    if (n <= 0) return false;
    keys.feed(bytes, static_cast<size_t>(n));
    last_input_us = monotonic_us();
    return true;
}

// Microseconds until the start of an escape sequence counts as complete
// (or a paste as ended); -1 when none is waiting.
int64_t TerminalBackend::Impl::pending_wait_us() const {
    if (!keys.pending()) return -1;
    const int64_t delay = keys.in_paste() ? kPasteDelayUs : keys.lone_esc() ? kEscDelayUs : kSequenceDelayUs;
    return std::max<int64_t>(0, last_input_us + delay - monotonic_us());
}

// Decodes what the terminal has sent until one event for the game turns up.
bool TerminalBackend::Impl::take_event(InputEvent& event) {
    for (;;) {
        InputEvent decoded;
        while (keys.next(decoded)) {
            if (to_event(decoded, event)) return true;
        }
        if (read_input()) continue;
        if (!keys.pending() || pending_wait_us() > 0) return false;
        if (keys.expire(decoded) && to_event(decoded, event)) return true;
    }
}

void TerminalBackend::Impl::discard_keys() {
    while (read_input()) {
    }
    keys.clear();
}

// Sleeps in ppoll() until a key (when `keys_too`), a signal or the timeout
// (-1: none), which is kept to the microsecond rather than rounded to whole
// milliseconds as poll() would.  A terminal that has gone away ends the
// program as a hang-up would.
void TerminalBackend::Impl::wait_readable(int64_t timeout_us, bool keys_too) {
    pollfd fds[2];
    nfds_t count = 0;
    if (keys_too) fds[count++] = pollfd{STDIN_FILENO, POLLIN, 0};
    if (wake_fd >= 0) fds[count++] = pollfd{wake_fd, POLLIN, 0};
    const int64_t wait = std::max<int64_t>(timeout_us, 0);
    const timespec timeout{static_cast<time_t>(wait / 1000000), static_cast<long>(wait % 1000000) * 1000};
    if (ppoll(fds, count, timeout_us < 0 ? nullptr : &timeout, nullptr) <= 0) return;
    if (keys_too && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) && !(fds[0].revents & POLLIN)) hang_up();
    if (wake_fd >= 0 && fds[count - 1].revents != 0) term::drain_wakeup_pipe();
}

// ---- the Backend interface ---------------------------------------------------

TerminalBackend::TerminalBackend() : impl_(std::make_unique<Impl>()) {
    std::string error;
    if (!impl_->start(error)) {
        std::fprintf(stderr, "Tovrin Trivia cannot use this terminal: %s.\n", error.c_str());
        std::exit(1);
    }
    live = impl_.get();
}

TerminalBackend::~TerminalBackend() { impl_->stop(); }

void TerminalBackend::shutdown() { impl_->stop(); }

void TerminalBackend::present(const Screen& screen) {
    Impl& t = *impl_;
    if (!t.active) return;
    t.check_resize();
    t.last = screen;
    t.have_last = true;
    if (!t.small) send(t.painter->frame(screen));
}

InputEvent TerminalBackend::read_event(int timeout_ms) {
    return read_event_us(timeout_ms < 0 ? -1 : int64_t{timeout_ms} * 1000);
}

// The deadline is absolute on the game's clock: however often the wait is
// woken (a resize, a key that is not for the game), it ends when it is due.
InputEvent TerminalBackend::read_event_us(int64_t timeout_us) {
    Impl& t = *impl_;
    if (!t.active) return {};
    const int64_t deadline = timeout_us < 0 ? -1 : t.now_us() + timeout_us;
    for (;;) {
        t.check_resize();
        InputEvent event;
        if (t.small) {
            t.discard_keys();
        } else if (t.take_event(event)) {
            return event;
        }
        if (t.rows_changed && !t.small) {  // the game may move what must stay seen
            t.rows_changed = false;
            return {};
        }
        int64_t wait = -1;  // forever, and while the terminal is too small time stands still
        if (!t.small && deadline >= 0) {
            wait = deadline - t.now_us();
            if (wait <= 0) return {};
        }
        const int64_t pending = t.small ? -1 : t.pending_wait_us();
        if (pending >= 0 && (wait < 0 || pending < wait)) wait = pending;
        t.wait_readable(wait, true);
    }
}

void TerminalBackend::flush_input() {
    if (!impl_->active) return;
    tcflush(STDIN_FILENO, TCIFLUSH);
    impl_->keys.clear();
}

int64_t TerminalBackend::now_ms() { return impl_->now_us() / 1000; }
int64_t TerminalBackend::now_us() { return impl_->now_us(); }

void TerminalBackend::sleep_ms(int ms) {
    Impl& t = *impl_;
    if (ms <= 0) return;
    if (!t.active) {
        const timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
        nanosleep(&ts, nullptr);
        return;
    }
    const int64_t deadline = t.now_us() + int64_t{ms} * 1000;
    for (;;) {
        t.check_resize();
        if (t.small) t.discard_keys();
        const int64_t left = deadline - t.now_us();
        if (!t.small && left <= 0) return;
        // Keys stay queued for the next read unless the game is waiting
        // for a larger terminal.
        t.wait_readable(t.small ? -1 : left, t.small);
    }
}

void TerminalBackend::tone(int hz, int ms) {
    if (impl_->active) impl_->tones.play(hz, ms);
    sleep_ms(ms);
}

void TerminalBackend::bell() {
    if (!impl_->active) return;
    const std::string bel = capability("bel");
    send(bel.empty() ? std::string("\a") : bel);
}

bool TerminalBackend::has_mouse() { return impl_->active && impl_->mouse; }

int TerminalBackend::rows_shown() { return impl_->rows_shown; }

void terminal_restore() {
    if (live != nullptr) live->stop();
}

}  // namespace ui
