// From a PC text attribute (background * 16 + foreground, bit 0x80 blink)
// to what the terminal is sent.  The sixteen text colours are the classic
// text-mode palette, sent as direct colour where the terminal has it, else
// as the nearest entries of the 256-colour palette (never its first
// sixteen, which the terminal's theme decides), else as the terminal's own
// ANSI colours; bold stands in for the bright colours only with eight
// colours, and never on shade and block characters (a terminal that draws
// bold by overstriking would fill their pattern); reverse video stands in
// for colour where the terminal has none.
#pragma once

#include <cstdint>
#include <string>

namespace ui::term {

// How the terminal is sent colours, from the poorest to the richest.
enum class ColorMode { kMono, kEight, kSixteen, k256, kDirect };

// What the environment says about the terminal's colours.
struct ColorEnvironment {
    int terminfo_colors = -1;  // the TERM entry's colour count (-1: none)
    std::string colorterm;     // COLORTERM
    // XTERM_VERSION, VTE_VERSION or KONSOLE_VERSION is set: the terminal is
    // one that accepts 256 colours whatever its TERM entry says.
    bool known_terminal = false;
    std::string palette;       // TRIVIA_PALETTE; "terminal" keeps the theme's colours

    // Reads the variables above from the environment.
    static ColorEnvironment from_environment(int terminfo_colors);
};

ColorMode choose_color_mode(const ColorEnvironment& env);

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

// The classic text-mode colour of a CGA index (0-15).
Rgb classic_rgb(int cga);

// The entry of the 256-colour palette (16-255) nearest to a classic colour.
int nearest_256(int cga);

// The ANSI colour number of a CGA text colour (0-15).  The two orders
// differ: CGA counts blue, green, red as bits 0, 1, 2, ANSI red, green, blue.
int cga_to_ansi(int cga);

// Shade and block characters (176-178, 219-223, 254): drawn with a pattern
// or a solid part that bold must never touch.
bool is_shade(uint8_t ch);

// One colour as sent.
struct Color {
    enum class Kind : uint8_t { kDefault, kAnsi, kIndexed, kRgb };
    Kind kind = Kind::kDefault;
    uint32_t value = 0;  // ANSI 0-15, palette index 16-255, or 0xRRGGBB
    bool operator==(const Color& o) const { return kind == o.kind && value == o.value; }
    bool operator!=(const Color& o) const { return !(*this == o); }
};

// How one cell looks on the terminal.
struct Look {
    Color fg, bg;
    bool bold = false, blink = false, reverse = false;
    bool operator==(const Look& o) const {
        return fg == o.fg && bg == o.bg && bold == o.bold && blink == o.blink && reverse == o.reverse;
    }
    bool operator!=(const Look& o) const { return !(*this == o); }
};

// The look of attribute `attr` on a character that is (`shade`) or is not
// a shade or block character.
Look look_of(uint8_t attr, ColorMode mode, bool shade);

// The select-graphic-rendition parameters that turn the terminal's pen
// from `from` into `to` ("0;..." where something must be switched off),
// or "" when they look the same.  `from_known` false: the pen is unknown.
std::string sgr_change(const Look& from, const Look& to, bool from_known);

}  // namespace ui::term
