// End-to-end harness: runs a real program in a pseudo-terminal and feeds
// everything it writes into a libvterm terminal emulator, so a test reads
// the screen the way a player would see it (characters, colours, blink,
// cursor, alternate screen) and types keys, clicks and resizes the way a
// player would.  Terminal queries the program sends are answered by the
// emulator, as xterm would answer them.
//
// Waiting is poll-based and generous: wait_for() returns as soon as its
// condition holds and gives up only after a long timeout, so a slow machine
// makes a test slower, never red.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

constexpr int kDefaultTimeoutMs = 20000;

struct Options {
    std::vector<std::string> argv;  // argv[0]: the program (a path, or a name looked up in PATH)
    int rows = 25, cols = 80;
    std::string cwd;  // empty: the test's working directory
    std::string term = "xterm-256color";
    // Set on top of the test's environment (LC_ALL defaults to C.UTF-8;
    // LINES, COLUMNS, TMUX, STY and the variables naming the terminal or
    // its colours, COLORTERM, XTERM_VERSION, VTE_VERSION, KONSOLE_VERSION,
    // MLTERM and TRIVIA_PALETTE, are removed).  An empty value unsets the name; an
    // empty `term` leaves TERM unset.
    std::vector<std::pair<std::string, std::string>> env;
};

struct Color {
    bool is_default = false;  // the terminal's default colour (no SGR set)
    int index = -1;           // palette index when the program chose one
    uint8_t r = 0, g = 0, b = 0;
};

struct CellInfo {
    char32_t ch = U' ';
    Color fg, bg;
    bool bold = false, blink = false, reverse = false;
};

enum class Key {
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    Enter,
    Escape,
    Tab,
    ShiftTab,
    Backspace,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

class Session {
public:
    // Starts the program (in a session and process group of its own, with
    // the pseudo-terminal as its controlling terminal).
    explicit Session(const Options& options);
    // Kills the program's process group if it still runs.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Writes bytes into the emulator as if the terminal had shown them
    // before the program started (e.g. a shell prompt).  Call before any
    // output of the program matters.
    void feed_screen(const std::string& bytes);

    // ---- the screen ----------------------------------------------------------
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    std::string row_text(int row) const;  // UTF-8, trailing blanks kept
    std::string screen_text() const;      // all rows, '\n' between
    bool screen_contains(const std::string& text) const;
    // Row and column (in cells) where `text` first appears; false if nowhere.
    bool find_text(const std::string& text, int& row, int& col) const;
    char32_t char_at(int row, int col) const;
    CellInfo cell(int row, int col) const;
    int cursor_row() const;
    int cursor_col() const;
    bool cursor_visible() const { return cursor_visible_; }
    bool alt_screen() const { return alt_screen_; }
    // Mouse reporting the program asked for: 0 none, 1000 clicks, 1002
    // drags, 1003 all motion (the xterm mode numbers).
    int mouse_mode() const { return mouse_mode_; }
    // Whether the program turned bracketed paste on (ESC [ ? 2004 h).
    bool bracketed_paste() const { return bracketed_paste_; }

    // ---- input ---------------------------------------------------------------
    void type(const std::string& bytes);  // raw bytes to the program
    void press(Key key);                  // as the terminal encodes it now
    void ctrl(char letter);               // Ctrl + letter or one of @[\]^_
    // Pastes `text` as a terminal does: between the paste markers when the
    // program turned bracketed paste on, as plain typing otherwise.
    void paste(const std::string& text);
    // A mouse click (press and release) at a terminal cell, encoded in the
    // mode the program enabled.  button: 1 left, 2 middle, 3 right.
    void click(int row, int col, int button = 1);
    // Resizes the pseudo-terminal (the kernel signals SIGWINCH) and the
    // emulator together.
    void resize(int rows, int cols);

    // ---- waiting -------------------------------------------------------------
    // Reads output until `condition` holds (true) or the timeout passes
    // (false).  The condition is checked after every read.
    bool wait_for(const std::function<bool()>& condition, int timeout_ms = kDefaultTimeoutMs);
    bool wait_for_text(const std::string& text, int timeout_ms = kDefaultTimeoutMs);
    // Reads output until none has come for `quiet_ms` (or the timeout).
    void settle(int quiet_ms = 200, int timeout_ms = kDefaultTimeoutMs);

    // ---- the process ---------------------------------------------------------
    pid_t pid() const { return pid_; }
    void send_signal(int sig);
    // Waits for the program to end, reading its output meanwhile.
    bool wait_exit(int timeout_ms = kDefaultTimeoutMs);
    bool exited() const { return exited_; }
    int wait_status() const { return status_; }  // as from waitpid
    // The terminal settings of the pseudo-terminal, as the program left them.
    termios tty_settings() const;

    // ---- bytes ---------------------------------------------------------------
    const std::string& output() const { return output_; }  // everything read
    size_t output_size() const { return output_.size(); }

private:
    friend struct VTermCallbacks;
    void set_prop(int prop, int value);
    void track_private_modes(const char* bytes, size_t length);
    void spawn(const Options& options);
    bool read_available(int timeout_ms);
    bool reap(bool block);
    void write_to_program(const char* bytes, size_t length);

    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    int rows_ = 0, cols_ = 0;
    int master_ = -1, slave_ = -1;
    int pidfd_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = 0;
    bool cursor_visible_ = true, alt_screen_ = false;
    int mouse_mode_ = 0;
    bool bracketed_paste_ = false;
    std::string output_;
    std::string mode_tail_;  // an unfinished "ESC [ ?" sequence from the last read
};

// The UTF-8 encoding of one code point.
std::string utf8(char32_t ch);

}  // namespace e2e
