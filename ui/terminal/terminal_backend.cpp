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
#include <climits>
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
#include "ui/terminal/restore.h"
#include "ui/terminal/tone.h"

namespace ui {
namespace {

constexpr int kEscDelayMs = 25;
constexpr int kEnter = 0x1C0D, kEsc = 0x011B;
constexpr mmask_t kLeftButton = BUTTON1_PRESSED | BUTTON1_CLICKED;
constexpr mmask_t kRightButton = BUTTON3_PRESSED | BUTTON3_CLICKED;

int64_t monotonic_us() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Milliseconds poll() must wait for `left_us` microseconds to pass: rounded
// up, so a wait never ends before its deadline.
int wait_ms_for(int64_t left_us) {
    return static_cast<int>(std::min<int64_t>((left_us + 999) / 1000, INT_MAX));
}

bool locale_is_utf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// A string capability of the terminal, or "" when it has none.
std::string capability(const char* name) {
    const char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return value;
}

// What endwin would send, computed ahead for the signal handlers: cancel
// any half-sent sequence, plain colours, mouse reports off, cursor keys
// back to normal, cursor visible, and back to the primary screen (which
// brings the cursor back where it was).
std::string emergency_sequence(bool mouse) {
    std::string seq = "\x18" + capability("sgr0");
    if (mouse) {
        const std::string xm = capability("XM");
        seq += xm.empty() ? std::string("\x1b[?1000l") : std::string(tiparm(xm.c_str(), 0));
    }
    seq += capability("rmkx") + capability("cnorm");
    const std::string rmcup = capability("rmcup");
    seq += rmcup.empty() ? std::string("\r\n") : rmcup;
    return seq;
}

// Splits `text` into lines of at most `width` characters at blanks.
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
    return lines;
}

TerminalBackend::Impl* live = nullptr;  // the backend holding the terminal

void restore_at_exit() { terminal_restore(); }

}  // namespace

struct TerminalBackend::Impl {
    SCREEN* term_screen = nullptr;
    bool active = false;
    bool utf8 = false;
    bool mouse = false;
    int wake_fd = -1;
    term::ColorDepth depth = term::ColorDepth::kMono;
    std::unique_ptr<term::ColorPairs> pairs;
    term::ToneOutput tones;

    Screen last{};           // the screen as last presented
    bool have_last = false;
    bool small = false;      // terminal smaller than the game screen
    int off_row = 0, off_col = 0;
    int64_t paused_us = 0;   // clock time spent waiting for a larger terminal
    int64_t small_since = 0;

    bool start(std::string& error);
    void stop();

    int64_t now_us() const;
    void check_resize();
    void apply_size(bool ask_terminal);
    void draw_notice();
    void draw_cell(int row, int col, Cell cell);
    void draw_screen(const Screen& screen, bool all);
    void place_cursor(const Screen& screen);
    bool take_event(InputEvent& event);
    bool mouse_event(InputEvent& event);
    void discard_keys();
    void wait_readable(int timeout_ms, bool keys);
};

bool TerminalBackend::Impl::start(std::string& error) {
    // The player's locale decides how characters reach the terminal; numbers,
    // dates and sorting stay the same everywhere.
    std::setlocale(LC_ALL, "");
    for (int category : {LC_NUMERIC, LC_TIME, LC_COLLATE, LC_MONETARY}) std::setlocale(category, "C");
    utf8 = locale_is_utf8();
    termios saved{};
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) {
        error = "standard input and output must be a terminal";
        return false;
    }
    // Our handlers go in first, so ncurses leaves SIGWINCH, SIGINT and
    // SIGTERM to us.
    wake_fd = term::install_signal_handlers();
    use_tioctl(TRUE);
    term_screen = newterm(nullptr, stdout, stdin);
    const char* type = std::getenv("TERM");
    const std::string quoted = std::string("\"") + (type ? type : "") + "\"";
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
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    nodelay(stdscr, TRUE);
    set_escdelay(kEscDelayMs);
    if (has_colors() && start_color() == OK) {
        depth = COLORS >= 16 ? term::ColorDepth::kSixteen : term::ColorDepth::kEight;
        pairs = std::make_unique<term::ColorPairs>(COLOR_PAIRS);
    }
    mouse = mousemask(kLeftButton | kRightButton, nullptr) != 0;
    mouseinterval(0);  // a press is a click: no waiting for the release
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
    small = LINES < kRows || COLS < kCols;
    if (small && !was_small) small_since = monotonic_us();
    if (!small && was_small) paused_us += monotonic_us() - small_since;
    off_row = small ? 0 : (LINES - kRows) / 2;
    off_col = small ? 0 : (COLS - kCols) / 2;
    erase();
    clearok(curscr, TRUE);
    if (small) {
        draw_notice();
    } else if (have_last) {
        draw_screen(last, true);
        place_cursor(last);
    }
    refresh();
}

void TerminalBackend::Impl::draw_notice() {
    char text[160];
    std::snprintf(text, sizeof text,
                  "Tovrin Trivia needs a terminal of at least %d x %d; this one is %d x %d. "
                  "Please enlarge it.",
                  kCols, kRows, COLS, LINES);
    const std::vector<std::string> lines = wrap(text, std::max(COLS, 1));
    const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int left = std::max(0, (COLS - static_cast<int>(lines[i].size())) / 2);
        mvaddnstr(top + static_cast<int>(i), left, lines[i].c_str(), COLS);
    }
    curs_set(0);
    leaveok(stdscr, TRUE);
}

void TerminalBackend::Impl::draw_cell(int row, int col, Cell cell) {
    const term::Look look = term::look_of(cell.attr, depth);
    attr_t attrs = A_NORMAL;
    if (look.bold) attrs |= A_BOLD;
    if (look.blink) attrs |= A_BLINK;
    if (look.reverse) attrs |= A_REVERSE;
    const int pair = pairs ? pairs->pair(look.fg, look.bg) : 0;
    const int y = off_row + row, x = off_col + col;
    if (utf8) {
        const wchar_t text[2] = {static_cast<wchar_t>(term::cp437_to_unicode(cell.ch)), 0};
        cchar_t glyph;
        setcchar(&glyph, text, attrs, static_cast<short>(pair), nullptr);
        mvadd_wch(y, x, &glyph);
        return;
    }
    const char acs = term::cp437_acs_key(cell.ch);
    const chtype glyph = acs != 0 ? NCURSES_ACS(acs)
                                  : static_cast<chtype>(static_cast<unsigned char>(term::cp437_ascii(cell.ch)));
    mvaddch(y, x, glyph | attrs | static_cast<chtype>(COLOR_PAIR(pair)));
}

void TerminalBackend::Impl::draw_screen(const Screen& screen, bool all) {
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            const Cell& cell = screen.at(row, col);
            if (all || cell != last.at(row, col)) draw_cell(row, col, cell);
        }
    }
}

void TerminalBackend::Impl::place_cursor(const Screen& screen) {
    const bool inside = screen.cursor_row >= 0 && screen.cursor_row < kRows &&
                        screen.cursor_col >= 0 && screen.cursor_col < kCols;
    if (screen.cursor_visible && inside) {
        leaveok(stdscr, FALSE);
        curs_set(1);
        move(off_row + screen.cursor_row, off_col + screen.cursor_col);
    } else {
        curs_set(0);
        leaveok(stdscr, TRUE);  // no cursor moves sent for a hidden cursor
    }
}

// Reads what the terminal has sent until one event for the game turns up.
bool TerminalBackend::Impl::take_event(InputEvent& event) {
    for (;;) {
        wint_t ch = 0;
        const int kind = wget_wch(stdscr, &ch);
        if (kind == ERR) return false;
        int code = -1;
        if (kind == KEY_CODE_YES) {
            if (ch == KEY_RESIZE) {
                apply_size(true);
                if (small) return false;
                continue;
            }
            if (ch == KEY_MOUSE) {
                if (mouse_event(event)) return true;
                continue;
            }
            code = term::pc_key_from_keycode(static_cast<int>(ch));
        } else {
            code = term::pc_key_from_char(static_cast<char32_t>(ch));
        }
        if (code >= 0) {
            event = InputEvent{};
            event.key = code;
            return true;
        }
    }
}

bool TerminalBackend::Impl::mouse_event(InputEvent& event) {
    MEVENT report{};
    if (getmouse(&report) != OK) return false;
    const int key = (report.bstate & kLeftButton) ? kEnter : (report.bstate & kRightButton) ? kEsc : -1;
    const int row = report.y - off_row, col = report.x - off_col;
    if (key < 0 || row < 0 || row >= kRows || col < 0 || col >= kCols) return false;
    event.key = key;
    event.mouse = true;
    event.row = row;
    event.col = col;
    return true;
}

void TerminalBackend::Impl::discard_keys() {
    wint_t ch = 0;
    int kind = 0;
    while ((kind = wget_wch(stdscr, &ch)) != ERR) {
        if (kind == KEY_CODE_YES && ch == KEY_RESIZE) apply_size(true);
        if (kind == KEY_CODE_YES && ch == KEY_MOUSE) {
            MEVENT report{};
            getmouse(&report);
        }
    }
}

// Sleeps in poll() until a key (when `keys`), a signal or the timeout.
// A terminal that has gone away ends the program as a hang-up would.
void TerminalBackend::Impl::wait_readable(int timeout_ms, bool keys) {
    pollfd fds[2];
    nfds_t count = 0;
    if (keys) fds[count++] = pollfd{STDIN_FILENO, POLLIN, 0};
    if (wake_fd >= 0) fds[count++] = pollfd{wake_fd, POLLIN, 0};
    if (poll(fds, count, timeout_ms) <= 0) return;
    if (keys && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
        terminal_restore();
        signal(SIGHUP, SIG_DFL);
        raise(SIGHUP);
        std::_Exit(1);
    }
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
    if (!t.small) {
        t.draw_screen(screen, !t.have_last);
        t.place_cursor(screen);
        refresh();
    }
    t.last = screen;
    t.have_last = true;
}

InputEvent TerminalBackend::read_event(int timeout_ms) {
    Impl& t = *impl_;
    if (!t.active) return {};
    const int64_t deadline = timeout_ms < 0 ? -1 : t.now_us() + int64_t{timeout_ms} * 1000;
    for (;;) {
        t.check_resize();
        InputEvent event;
        if (t.small) {
            t.discard_keys();
        } else if (t.take_event(event)) {
            return event;
        }
        int wait = -1;  // forever, and while the terminal is too small time stands still
        if (!t.small && deadline >= 0) {
            const int64_t left = deadline - t.now_us();
            if (left <= 0) return {};
            wait = wait_ms_for(left);
        }
        t.wait_readable(wait, true);
    }
}

void TerminalBackend::flush_input() {
    if (impl_->active) flushinp();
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
        t.wait_readable(t.small ? -1 : wait_ms_for(left), t.small);
    }
}

void TerminalBackend::tone(int hz, int ms) {
    if (impl_->active) impl_->tones.play(hz, ms);
    sleep_ms(ms);
}

void TerminalBackend::bell() {
    if (impl_->active) beep();
}

bool TerminalBackend::has_mouse() { return impl_->active && impl_->mouse; }

void terminal_restore() {
    if (live != nullptr) live->stop();
}

}  // namespace ui
