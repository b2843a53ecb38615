// The title in a terminal: which "adapter" the terminal amounts to, how the
// frame is shown (pixels or Unicode symbols, through chafa), and the session
// that owns the terminal while the title is up.
#pragma once

#include <string>
#include <string_view>
#include <termios.h>

#include "intro/graphics.hpp"
#include "intro/title.hpp"

namespace intro {

struct TerminalFacts {
    bool is_terminal = false;  // standard output is a terminal
    bool term_set = false;     // TERM is in the environment
    std::string term;
    int colours = -1;          // terminfo's colour count, -1 when unknown
    bool in_tmux = false;
};

// Looks at the environment, at fd and at the terminal's terminfo entry.
TerminalFacts read_terminal_facts(int fd);

// Not a terminal, TERM unset, empty or "dumb": no adapter; fewer than 8
// colours: the two-colour CGA screen; otherwise VGA.
Adapter detect_adapter(const TerminalFacts& facts);

// Whether a primary device-attributes answer (ESC [ ? a ; b ; ... c) lists
// the attribute code.
bool attributes_list(std::string_view answer, int code);

enum class PixelOutput { symbols, sixel, kitty, iterm2 };

// Inside tmux always symbols; sixel when the attributes answer lists 4;
// then kitty or iTerm2 when the environment names such a terminal.
PixelOutput choose_pixel_output(bool in_tmux, bool sixel_listed, bool kitty, bool iterm2);

enum class SymbolColours { two, eight, sixteen };
SymbolColours symbol_colours(int terminal_colours);

// A palette index in the adapter's order (blue 1, red 4) as an ANSI colour
// number (red 1, blue 4).
int palette_index_to_ansi(int index);

struct OutputPlan {
    PixelOutput pixels = PixelOutput::symbols;
    SymbolColours colours = SymbolColours::sixteen;
    int cols = 80, rows = 24;      // terminal size in cells
    int cell_w = 0, cell_h = 0;    // cell size in pixels, 0 when unknown
};

// The escape text that shows the frame, fitted and centred in the terminal
// with the 4:3 shape of the screen it was drawn for. Empty on failure.
std::string render_frame(const Graphics& g, const OutputPlan& plan);

// Owns the terminal while the title is shown: raw input, the alternate
// screen, a hidden cursor; gives everything back in finish() or when a
// terminating signal arrives.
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
    // Waits (sleeping) for one key press, read without echo.
    void wait_key();
    // Clears the picture, leaves the alternate screen, restores the terminal.
    void finish();

private:
    bool query_sixel();
    void measure();

    int in_fd_ = -1;
    int out_fd_ = -1;
    bool own_in_fd_ = false;
    bool active_ = false;
    termios saved_{};
    OutputPlan plan_;
};

// Writes all of text to fd, retrying on short writes.
bool write_all(int fd, std::string_view text);

}  // namespace intro
