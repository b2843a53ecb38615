// The title in a terminal: which "adapter" the terminal amounts to, which
// kind of output it gets, and the session that owns the terminal while the
// title is up.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "intro/frame_output.h"
#include "intro/graphics.h"
#include "intro/title.h"
#include "ui/terminal/color_mode.h"
#include "ui/terminal/raw_terminal.h"

namespace intro {

struct TerminalFacts {
    bool is_terminal = false;  // standard output is a terminal
    bool term_set = false;     // TERM is in the environment
    std::string term;
    // How the terminal takes colours: the game's choice from TERM, its
    // terminfo entry and the terminal's variables (two colours when unknown).
    ui::term::ColorMode colour_mode = ui::term::ColorMode::kMono;
    bool in_tmux = false;
};

// Looks at the environment, at fd and at the terminal's terminfo entry.
TerminalFacts read_terminal_facts(int fd);

// Not a terminal, TERM unset, empty or "dumb": no adapter; two colours: the
// two-colour CGA screen; otherwise VGA.
Adapter detect_adapter(const TerminalFacts& facts);

// The numbers of each complete private answer ESC [ ? n ; n ; ... <final>
// in input, in order.
std::vector<std::vector<int>> private_answers(std::string_view input, char final);

// Whether a primary device-attributes answer (ESC [ ? a ; b ; ... c) lists
// the attribute code.
bool attributes_list(std::string_view answer, int code);

// The input with the answers to the title's queries (ESC [ ? ... c and
// ESC [ ? ... S) taken out: what the player typed meanwhile.
std::string without_answers(std::string_view input);

// The largest sixel image a graphics-attributes answer allows
// (ESC [ ? 2 ; 0 ; width ; height S); nothing when the terminal gave no
// such answer or reported a failure.
std::optional<PixelSize> sixel_limit(std::string_view answer);

// Whether TERM names the Linux console (linux, linux-16color, ...).
bool is_linux_console(std::string_view term);

// Inside tmux always symbols; sixel when the attributes answer lists 4;
// then kitty or iTerm2 when the environment names such a terminal.
PixelOutput choose_pixel_output(bool in_tmux, bool sixel_listed, bool kitty, bool iterm2);

// Owns the terminal while the title is shown: raw input, the alternate
// screen, a hidden cursor; gives everything back in finish() or when a
// terminating signal or a crash ends the program (raw mode and the signals
// are the game's terminal layer, ui/terminal/raw_terminal.h).
class TerminalSession {
public:
    TerminalSession() = default;
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;
    ~TerminalSession();

    // Takes the terminal; on failure returns false with the reason.
    bool start(const TerminalFacts& facts, std::string* error);
    const OutputPlan& plan() const { return plan_; }
    bool show(const std::string& text);
    // Clears the screen (and any image on it), then shows text.
    bool show_again(const std::string& text);

    enum class Event { key, resized };
    // Waits (sleeping) for one key press, read without echo, or for the
    // window to take a new size (then plan() has the new size). Keys
    // pressed before the first wait are dropped: they were typed before
    // the title was on screen.
    Event wait_key_or_resize();
    // Clears the picture, leaves the alternate screen, restores the terminal.
    void finish();

private:
    // Everything the terminal answers to the graphics-attributes and
    // device-attributes queries.
    std::string query_terminal();
    // Reads the window's size into the plan; returns whether it changed.
    bool measure();
    // Whether the window took a new size (waiting for a burst of changes
    // to end, as while a window is dragged).
    bool resized();
    // Drops a paste's text up to its end marker.
    void skip_paste(std::string seen);

    ui::term::RawTerminal raw_;
    int in_fd_ = -1;  // the keyboard, while the title is up
    int out_fd_ = -1;
    bool waited_ = false;
    bool key_pending_ = false;  // a key came in with the terminal's answers
    OutputPlan plan_;
};

// Writes all of text to fd, retrying on short writes.
bool write_all(int fd, std::string_view text);

}  // namespace intro
