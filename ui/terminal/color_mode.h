// How a terminal is sent colours: the one choice that the game's screen and
// the title program both make, from TERM, the colour count of its terminfo
// entry and the variables terminals set, and the palette both show in it.
// No terminal library here, so the title links it without the game's
// terminal layer.
//
// The choice:
//   - the entry's own count: 256 or more -> 256, 16 -> 16, 8 -> 8, else 2;
//   - COLORTERM=truecolor or 24bit offers direct colour, any other
//     COLORTERM, or XTERM_VERSION, VTE_VERSION, KONSOLE_VERSION or MLTERM
//     (terminals that take 256 colours whatever TERM says) offer 256;
//   - inside GNU screen (TERM screen, screen-*, screen.*) an offer counts
//     for no more than 16: the variables describe the terminal outside,
//     passed on, and screen 4 understands neither direct colour nor, unless
//     its entry lists them, 256.  tmux sets TERM to screen too; there TMUX
//     is set (and screen's STY is not), and tmux takes direct colour;
//   - the richer of the entry's count and the offer wins;
//   - TRIVIA_PALETTE=terminal keeps the terminal's own theme: at most the
//     16 ANSI colours.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ui::term {

// How the terminal is sent colours, from the poorest to the richest.
enum class ColorMode { kMono, kEight, kSixteen, k256, kDirect };

// What the environment says about the terminal's colours.
struct ColorEnvironment {
    std::string term;          // TERM
    int terminfo_colors = -1;  // the TERM entry's colour count (-1: none)
    std::string colorterm;     // COLORTERM
    // XTERM_VERSION, VTE_VERSION, KONSOLE_VERSION or MLTERM is set: the
    // terminal is one that accepts 256 colours whatever its TERM entry says.
    bool known_terminal = false;
    bool tmux = false;    // TMUX is set
    bool screen = false;  // STY is set (GNU screen's session name)
    std::string palette;  // TRIVIA_PALETTE; "terminal" keeps the theme's colours

    // Reads the variables above through `variable` (nullptr: unset).
    static ColorEnvironment from_variables(const std::function<const char*(const char*)>& variable,
                                           int terminfo_colors);
    // Reads them from the environment.
    static ColorEnvironment from_environment(int terminfo_colors);
};

ColorMode choose_color_mode(const ColorEnvironment& env);

// Whether the output goes through GNU screen (see above).
bool inside_screen(const ColorEnvironment& env);

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

// The classic text-mode colour of a CGA index (0-15).
Rgb classic_rgb(int cga);

// The entry of the 256-colour palette (16-255) nearest to a colour; never
// one of the first sixteen, which the terminal's theme decides.
int nearest_256(Rgb colour);
// ... to a classic colour.
int nearest_256(int cga);

// The ANSI colour number of a CGA text colour (0-15).  The two orders
// differ: CGA counts blue, green, red as bits 0, 1, 2, ANSI red, green, blue.
// Swapping the bits back, the same function turns an ANSI number into CGA.
int cga_to_ansi(int cga);

// One colour as sent.
struct Color {
    enum class Kind : uint8_t { kDefault, kAnsi, kIndexed, kRgb };
    Kind kind = Kind::kDefault;
    uint32_t value = 0;  // ANSI 0-15, palette index 16-255, or 0xRRGGBB
    bool operator==(const Color& o) const { return kind == o.kind && value == o.value; }
    bool operator!=(const Color& o) const { return !(*this == o); }
};

// Colour `cga` of a 16-colour palette, which shows as `rgb`, as sent in
// `mode`: that exact colour, its nearest 256-colour entry, or the ANSI
// colour of the index (with eight colours the normal one of a bright
// colour; with none, the terminal's default).
Color palette_color(int cga, Rgb rgb, ColorMode mode);

// "38;2;r;g;b", "38;5;n", "3n" / "9n", "39" (foreground) and their
// background forms: the select-graphic-rendition parameters of a colour.
std::string color_params(const Color& c, bool foreground);

}  // namespace ui::term
