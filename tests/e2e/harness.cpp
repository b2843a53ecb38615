/*
 * Runs a program under a pseudo-terminal and mirrors all of its output into a libvterm screen, so
 * tests can read cells and send input as a terminal would. The constructor builds and wires the
 * emulator first, then spawn forks the child with the pty's slave side as its controlling
 * terminal. Output goes from the master descriptor through read_available, which appends it to
 * output_, scans it for private-mode sequences and feeds libvterm. Bytes libvterm produces (query
 * answers, encoded keys and clicks) return through the output callback into write_to_program. The
 * waiting helpers loop on read_available until a condition, a quiet spell or the program's end;
 * reap records the exit status once, and the destructor kills and reaps a program still running.
 */
#include "tests/e2e/harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace e2e {

// Static trampolines registered with libvterm; `user` is the Session passed at registration, and
// being a friend lets them reach its private members.
struct VTermCallbacks {
    static void output(const char* bytes, size_t length, void* user) {
        // Whatever libvterm emits, such as the answer to a cursor-position query or the encoding
        // of a pressed key, is written straight to the program.
        static_cast<Session*>(user)->write_to_program(bytes, length);
    }
    // Only boolean and integer properties are forwarded; set_prop then keeps just cursor
    // visibility and the alternate screen and ignores the rest.
    static int termprop(VTermProp prop, VTermValue* value, void* user) {
        const VTermValueType type = vterm_get_prop_type(prop);
        if (type == VTERM_VALUETYPE_BOOL) static_cast<Session*>(user)->set_prop(prop, value->boolean);
        if (type == VTERM_VALUETYPE_INT) static_cast<Session*>(user)->set_prop(prop, value->number);
        return 1;
    }
};

namespace {

using Clock = std::chrono::steady_clock;

// Only the fourth slot, the property callback, is filled; every other screen event is left to
// libvterm.
const VTermScreenCallbacks kScreenCallbacks = {
    nullptr, nullptr, nullptr, VTermCallbacks::termprop, nullptr, nullptr, nullptr, nullptr,
};

// Milliseconds until `deadline`, clamped into 0..INT_MAX so it fits poll's int timeout; a passed
// deadline gives 0, which the callers take as expired.
int ms_left(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, INT_MAX));
}

// The name part of a NAME=value entry; an entry without '=' gives the whole string, since substr
// with npos takes everything.
std::string name_of(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// The child's environment: the test's, minus what the options set, what
// would override the terminal's own size and what would describe the
// terminal the tests run in rather than the emulator, plus the options.
std::vector<std::string> child_environment(const Options& options) {
    // Fixed entries come first and options.env is appended after them, so an option for the same
    // name overrides a default in the loop below; an empty value only removes the inherited
    // variable.
    std::vector<std::pair<std::string, std::string>> set = {
        {"TERM", options.term},  {"LC_ALL", "C.UTF-8"},  {"COLORTERM", ""}, {"XTERM_VERSION", ""}, {"VTE_VERSION", ""},
        {"KONSOLE_VERSION", ""}, {"TRIVIA_PALETTE", ""}, {"TMUX", ""},      {"MLTERM", ""},        {"STY", ""}};
    for (const auto& entry : options.env) set.push_back(entry);
    std::vector<std::string> env;
    // An inherited variable is dropped whenever any entry in `set` names it, even one with an
    // empty value; LINES and COLUMNS are always dropped so the program reads the pty's size.
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string name = name_of(*e);
        bool replaced = name == "LINES" || name == "COLUMNS";
        for (const auto& entry : set) replaced = replaced || entry.first == name;
        if (!replaced) env.emplace_back(*e);
    }
    // Example: the defaults hold TERM=xterm-256color and options.env adds TERM=vt100; the first
    // entry is overridden and only TERM=vt100 is pushed, whereas an options entry TERM with an
    // empty value leaves TERM out entirely.
    for (size_t i = 0; i < set.size(); ++i) {
        bool overridden = false;  // a later entry for the same name wins
        for (size_t j = i + 1; j < set.size(); ++j) overridden = overridden || set[j].first == set[i].first;
        if (!overridden && !set[i].second.empty()) env.push_back(set[i].first + "=" + set[i].second);
    }
    return env;
}

// Pointers into the strings' own buffers plus a closing nullptr, as execvpe expects; they stay
// valid only while `strings` lives unchanged.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// The default flag and the palette index are read first because vterm_screen_convert_color_to_rgb
// rewrites `color` in place; a colour given as RGB keeps index -1.
Color color_of(const VTermScreen* screen, VTermColor color, bool foreground) {
    Color out;
    out.is_default = foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color);
    if (VTERM_COLOR_IS_INDEXED(&color)) out.index = color.indexed.idx;
    vterm_screen_convert_color_to_rgb(screen, &color);
    out.r = color.rgb.red;
    out.g = color.rgb.green;
    out.b = color.rgb.blue;
    return out;
}

}  // namespace

// Picks the byte count by range; example: U+2554 is below 0x10000, so it becomes 0xE2,
// 0x80|((0x2554>>6)&0x3F)=0x95, 0x80|(0x2554&0x3F)=0x94. Code points are not checked for validity.
std::string utf8(char32_t ch) {
    std::string out;
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
    return out;
}

// The emulator is fully set up (UTF-8 input, output callback, alternate screen enabled, property
// callback, hard reset) before the child starts, so its first bytes are interpreted correctly.
Session::Session(const Options& options) : rows_(options.rows), cols_(options.cols) {
    vt_ = vterm_new(rows_, cols_);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, VTermCallbacks::output, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
    vterm_screen_reset(screen_, 1);
    spawn(options);
}

// Killing the negative pid reaches the whole process group the child leads after setsid, so its
// own children die too; the blocking reap then collects the status and leaves no zombie.
Session::~Session() {
    if (pid_ > 0 && !exited_) {
        kill(-pid_, SIGKILL);  // the program leads its own process group
        kill(pid_, SIGKILL);
        reap(true);
    }
    for (int fd : {master_, slave_, pidfd_}) {
        if (fd >= 0) close(fd);
    }
    vterm_free(vt_);
}

void Session::spawn(const Options& options) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows_);
    ws.ws_col = static_cast<unsigned short>(cols_);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) {
        throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    }
    // A non-blocking master lets read_available drain until read fails instead of hanging;
    // close-on-exec keeps the pty descriptors out of the exec'd program, which gets the slave only
    // through the dup2 copies on 0, 1 and 2.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    std::vector<std::string> args = options.argv;
    if (args.empty()) throw std::runtime_error("no program to run");
    // A relative path names the program from the test's folder, not from
    // the folder the program is started in.
    if (args[0].find('/') != std::string::npos && args[0][0] != '/') {
        // Only paths with a slash that do not start with one are made absolute; a bare name is
        // left for execvpe to look up in PATH.
        char here[4096];
        if (getcwd(here, sizeof here) != nullptr) args[0] = std::string(here) + "/" + args[0];
    }
    std::vector<std::string> env = child_environment(options);
    // Argument and environment arrays are built before fork, so the child only has to switch
    // terminals and exec.
    std::vector<char*> argv = pointers(args), envp = pointers(env);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid_ == 0) {
        // A new session with the slave as controlling terminal is what lets the kernel deliver
        // SIGWINCH to the program on resize.
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
        dup2(slave_, STDIN_FILENO);
        dup2(slave_, STDOUT_FILENO);
        dup2(slave_, STDERR_FILENO);
        // Status 126 for a failed chdir and 127 for a failed exec let a test tell these apart
        // through wait_status().
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // The process descriptor becomes readable when the child ends, so poll can wake on exit; if
    // the call fails pidfd_ stays negative and read_available falls back to checking every 50 ms.
    pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

void Session::feed_screen(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

// Reached only through the termprop callback; other properties are ignored.
void Session::set_prop(int prop, int value) {
    if (prop == VTERM_PROP_CURSORVISIBLE) cursor_visible_ = value != 0;
    if (prop == VTERM_PROP_ALTSCREEN) alt_screen_ = value != 0;
}

// Follows the mouse modes in the program's DEC private mode sets and resets
// ("ESC [ ? 1006 ; 1000 h"): libvterm does not report a mode that is not
// the first of several.
void Session::track_private_modes(const char* bytes, size_t length) {
    // The tail kept from the previous read is put in front, so a sequence split across two reads
    // is still seen whole.
    std::string text = mode_tail_ + std::string(bytes, length);
    mode_tail_.clear();
    size_t pos = 0;
    while ((pos = text.find("\x1b[?", pos)) != std::string::npos) {
        size_t end = pos + 3;
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == ';')) ++end;
        // The parameters run to the end of the buffer: the start is kept for the next read unless
        // it is already 64 bytes or longer, in which case it is dropped.
        if (end == text.size()) {
            if (end - pos < 64) mode_tail_ = text.substr(pos);
            return;
        }
        // Only h (set) and l (reset) count. Example: ESC [ ? 1006 ; 1002 h yields 1006, ignored,
        // then 1002, so mouse_mode_ becomes 1002; resetting any of 1000, 1002 or 1003 sets it to
        // 0.
        if (text[end] == 'h' || text[end] == 'l') {
            const bool set = text[end] == 'h';
            std::istringstream modes(text.substr(pos + 3, end - pos - 3));
            for (std::string mode; std::getline(modes, mode, ';');) {
                const int number = std::atoi(mode.c_str());
                if (number == 1000 || number == 1002 || number == 1003) mouse_mode_ = set ? number : 0;
                if (number == 2004) bracketed_paste_ = set;
            }
        }
        pos = end;
    }
}

// ---- the screen --------------------------------------------------------------

CellInfo Session::cell(int row, int col) const {
    // An empty cell (chars[0] == 0) reads as a space; only the first code point of the cell is
    // kept.
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
    CellInfo out;
    out.ch = c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]);
    out.fg = color_of(screen_, c.fg, true);
    out.bg = color_of(screen_, c.bg, false);
    out.bold = c.attrs.bold;
    out.blink = c.attrs.blink;
    out.reverse = c.attrs.reverse;
    return out;
}

char32_t Session::char_at(int row, int col) const { return cell(row, col).ch; }

std::string Session::row_text(int row) const {
    std::string text;
    for (int col = 0; col < cols_; ++col) {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
        // Each character's first cell yields its code point, so the text runs one character per
        // column except after wide characters.
        if (c.chars[0] == static_cast<uint32_t>(-1)) continue;  // right half of a wide character
        text += utf8(c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]));
    }
    return text;
}

std::string Session::screen_text() const {
    std::string text;
    // Rows are joined by newlines with none after the last one.
    for (int row = 0; row < rows_; ++row) text += row_text(row) + (row + 1 < rows_ ? "\n" : "");
    return text;
}

// Searches each row on its own, so text that wraps onto the next row is never found.
bool Session::screen_contains(const std::string& text) const {
    for (int row = 0; row < rows_; ++row) {
        if (row_text(row).find(text) != std::string::npos) return true;
    }
    return false;
}

bool Session::find_text(const std::string& text, int& row, int& col) const {
    for (int r = 0; r < rows_; ++r) {
        const std::string line = row_text(r);
        const size_t at = line.find(text);
        if (at == std::string::npos) continue;
        row = r;
        col = 0;  // count the characters (not bytes) before the match
        // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx); example: before "ab"
        // in "╔═ ab" lie 3+3+1 bytes with three lead bytes, so col is 3.
        for (size_t i = 0; i < at; ++i) col += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
        return true;
    }
    return false;
}

int Session::cursor_row() const {
    VTermPos pos{};
    // The cursor comes from libvterm's state layer, zero-based.
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.row;
}

int Session::cursor_col() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.col;
}

// ---- input -------------------------------------------------------------------

void Session::write_to_program(const char* bytes, size_t length) {
    // Keeps writing until everything is out; on EINTR or EAGAIN it waits up to a second for room
    // and retries, while any other error or a zero-byte write drops the rest.
    while (length > 0) {
        const ssize_t n = write(master_, bytes, length);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            pollfd out{master_, POLLOUT, 0};
            poll(&out, 1, 1000);
            continue;
        }
        if (n <= 0) return;
        bytes += n;
        length -= static_cast<size_t>(n);
    }
}

void Session::type(const std::string& bytes) { write_to_program(bytes.data(), bytes.size()); }

void Session::press(Key key) {
    struct Named {
        Key key;
        VTermKey vkey;
        VTermModifier mod;
    };
    static const Named kNamed[] = {
        {Key::Up, VTERM_KEY_UP, VTERM_MOD_NONE},
        {Key::Down, VTERM_KEY_DOWN, VTERM_MOD_NONE},
        {Key::Left, VTERM_KEY_LEFT, VTERM_MOD_NONE},
        {Key::Right, VTERM_KEY_RIGHT, VTERM_MOD_NONE},
        {Key::Home, VTERM_KEY_HOME, VTERM_MOD_NONE},
        {Key::End, VTERM_KEY_END, VTERM_MOD_NONE},
        {Key::PageUp, VTERM_KEY_PAGEUP, VTERM_MOD_NONE},
        {Key::PageDown, VTERM_KEY_PAGEDOWN, VTERM_MOD_NONE},
        {Key::Insert, VTERM_KEY_INS, VTERM_MOD_NONE},
        {Key::Delete, VTERM_KEY_DEL, VTERM_MOD_NONE},
        {Key::Enter, VTERM_KEY_ENTER, VTERM_MOD_NONE},
        {Key::Escape, VTERM_KEY_ESCAPE, VTERM_MOD_NONE},
        {Key::Tab, VTERM_KEY_TAB, VTERM_MOD_NONE},
        {Key::ShiftTab, VTERM_KEY_TAB, VTERM_MOD_SHIFT},
        {Key::Backspace, VTERM_KEY_BACKSPACE, VTERM_MOD_NONE},
    };
    // Relies on F1..F12 being the last, consecutive members of Key: F1 maps to function key 1, F12
    // to 12.
    if (key >= Key::F1) {
        const int n = static_cast<int>(key) - static_cast<int>(Key::F1) + 1;
        vterm_keyboard_key(vt_, static_cast<VTermKey>(VTERM_KEY_FUNCTION(n)), VTERM_MOD_NONE);
        return;
    }
    // ShiftTab is Tab with the shift modifier; libvterm encodes each key by the modes the program
    // has set at that moment.
    for (const Named& named : kNamed) {
        if (named.key == key) vterm_keyboard_key(vt_, named.vkey, named.mod);
    }
}

void Session::ctrl(char letter) {
    // Lower case is first raised, then masked to five bits; example: 'c' becomes 'C' (0x43) and
    // 0x43 & 0x1F = 0x03, while '[' (0x5B) gives 0x1B, the escape byte.
    const char byte = static_cast<char>((letter >= 'a' && letter <= 'z' ? letter - 32 : letter) & 0x1F);
    type(std::string(1, byte));
}

// The markers are used only when track_private_modes saw mode 2004 set and not reset since.
void Session::paste(const std::string& text) { type(bracketed_paste_ ? "\x1b[200~" + text + "\x1b[201~" : text); }

void Session::click(int row, int col, int button) {
    // The pointer moves to the cell first so the press and the release are both reported there;
    // row and col are zero-based, as for cell().
    vterm_mouse_move(vt_, row, col, VTERM_MOD_NONE);
    vterm_mouse_button(vt_, button, true, VTERM_MOD_NONE);
    vterm_mouse_button(vt_, button, false, VTERM_MOD_NONE);
}

void Session::resize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    // The emulator is resized before the ioctl signals the program, so the redraw it makes after
    // SIGWINCH lands on a screen of the new size.
    vterm_set_size(vt_, rows, cols);
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH to the program
}

// ---- waiting -----------------------------------------------------------------

// Sleeps in poll() until output or the end of the program, up to
// `timeout_ms`; feeds what came into the emulator.  True when bytes came or
// the end of the program was noticed.
bool Session::read_available(int timeout_ms) {
    // The second descriptor is polled only while the process descriptor exists and the end has not
    // yet been seen.
    pollfd fds[2] = {{master_, POLLIN, 0}, {pidfd_, POLLIN, 0}};
    const nfds_t count = (exited_ || pidfd_ < 0) ? 1 : 2;
    // Without a process descriptor the end is noticed by looking now and then.
    if (pidfd_ < 0 && !exited_ && (timeout_ms < 0 || timeout_ms > 50)) timeout_ms = 50;
    // Nothing readable within the timeout: with a process descriptor that means false; without
    // one, a non-blocking waitpid decides whether the end came.
    if (poll(fds, count, timeout_ms) <= 0) return pidfd_ < 0 && !exited_ && reap(false);
    bool got = false;
    char buffer[8192];
    // Drains the non-blocking master; each chunk goes to output_, then to the mode tracker, then
    // to libvterm, whose replies are written back to the program during vterm_input_write.
    for (;;) {
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) break;
        output_.append(buffer, static_cast<size_t>(n));
        track_private_modes(buffer, static_cast<size_t>(n));
        vterm_input_write(vt_, buffer, static_cast<size_t>(n));
        got = true;
    }
    // A readable process descriptor means the child ended; reap records its status, and this
    // counts as progress even with no bytes.
    if (count == 2 && fds[1].revents != 0) got = reap(false) || got;
    return got;
}

bool Session::reap(bool block) {
    // Once the end is recorded the status is never read again, so repeated calls are cheap and
    // keep the first status.
    if (exited_) return true;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, block ? 0 : WNOHANG);
    if (r == pid_) {
        exited_ = true;
        status_ = status;
    }
    return exited_;
}

bool Session::wait_for(const std::function<bool()>& condition, int timeout_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    // The condition is checked before any read, so one already true returns at once and a zero
    // timeout checks exactly once.
    for (;;) {
        if (condition()) return true;
        const int left = ms_left(deadline);
        if (left == 0) return false;
        read_available(left);
    }
}

bool Session::wait_for_text(const std::string& text, int timeout_ms) {
    return wait_for([&] { return screen_contains(text); }, timeout_ms);
}

void Session::settle(int quiet_ms, int timeout_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    // Ends once a single read_available waits quiet_ms with nothing coming; example: a program
    // printing every 100 ms with quiet_ms 200 keeps it reading until the overall timeout.
    while (ms_left(deadline) > 0) {
        if (!read_available(std::min(quiet_ms, ms_left(deadline)))) return;
    }
}

// ---- the process -------------------------------------------------------------

void Session::send_signal(int sig) { kill(pid_, sig); }

bool Session::wait_exit(int timeout_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!reap(false)) {
        const int left = ms_left(deadline);
        if (left == 0) return false;
        read_available(left);
    }
    // After the end is seen, one non-waiting read picks up output still buffered in the pty.
    read_available(0);
    return true;
}

termios Session::tty_settings() const {
    termios t{};
    // Read through the slave side, which the parent keeps open, so the settings remain readable
    // after the program has ended.
    tcgetattr(slave_, &t);
    return t;
}

}  // namespace e2e
