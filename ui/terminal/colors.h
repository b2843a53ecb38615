// From a PC text attribute (background * 16 + foreground, bit 0x80 blink)
// to what the terminal is sent.  The sixteen text colours are the classic
// text-mode palette, sent as the colour mode chosen for the terminal
// (color_mode.h) asks: exact, as the nearest 256-colour entries, or as the
// terminal's ANSI colours; bold stands in for the bright colours only with eight
// colours, and never on shade and block characters (a terminal that draws
// bold by overstriking would fill their pattern); reverse video stands in
// for colour where the terminal has none.
#pragma once

#include <cstdint>
#include <string>

#include "ui/terminal/color_mode.h"

namespace ui::term {

// Shade and block characters (176-178, 219-223, 254): drawn with a pattern
// or a solid part that bold must never touch.
bool is_shade(uint8_t ch);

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
