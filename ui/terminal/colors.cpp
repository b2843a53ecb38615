#include "ui/terminal/colors.h"

#include <curses.h>

namespace ui::term {
namespace {

// Rough brightness of a colour for a terminal without colours:
// black, the dark colours, light grey and dark grey, the bright colours.
int brightness(int cga) {
    if (cga == 0) return 0;
    if (cga < 7) return 1;
    if (cga < 9) return 2;
    return 3;
}

}  // namespace

int cga_to_ansi(int cga) {
    const int swapped = (cga & 1) << 2 | (cga & 2) | (cga & 4) >> 2;
    return (cga & 8) | swapped;
}

Look look_of(uint8_t attr, ColorDepth depth) {
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x07;
    Look look;
    look.blink = (attr & 0x80) != 0;
    switch (depth) {
    case ColorDepth::kSixteen:
        look.fg = cga_to_ansi(fg);
        look.bg = cga_to_ansi(bg);
        break;
    case ColorDepth::kEight:
        look.fg = cga_to_ansi(fg & 7);
        look.bg = cga_to_ansi(bg);
        look.bold = fg >= 8;
        break;
    case ColorDepth::kMono:
        look.reverse = brightness(bg) > brightness(fg);
        look.bold = fg >= 8;
        break;
    }
    return look;
}

int ColorPairs::pair(int fg, int bg) {
    int& slot = pair_of_[static_cast<size_t>(fg * 8 + bg)];
    if (slot != 0) return slot;
    if (next_ >= max_pairs_) return 0;
    if (init_pair(static_cast<short>(next_), static_cast<short>(fg), static_cast<short>(bg)) != OK) {
        return 0;
    }
    slot = next_++;
    return slot;
}

}  // namespace ui::term
