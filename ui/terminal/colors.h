// From a PC text attribute (background * 16 + foreground, bit 0x80 blink)
// to what the terminal can show: colour pairs over its ANSI colours, bold
// where it has only eight, reverse video where it has none.
#pragma once

#include <cstdint>
#include <vector>

namespace ui::term {

// The ANSI colour number of a CGA text colour (0-15).  The two orders
// differ: CGA counts blue, green, red as bits 0, 1, 2, ANSI red, green, blue.
int cga_to_ansi(int cga);

enum class ColorDepth { kMono, kEight, kSixteen };

// How one attribute looks on a terminal of a given depth.
struct Look {
    int fg = -1, bg = -1;  // ANSI colour numbers; -1 on a monochrome terminal
    bool bold = false, blink = false, reverse = false;
};

Look look_of(uint8_t attr, ColorDepth depth);

// Hands out ncurses colour pairs for foreground/background combinations,
// defining each the first time it is needed (at most 16 x 8 of them).
class ColorPairs {
public:
    explicit ColorPairs(int max_pairs) : max_pairs_(max_pairs), pair_of_(16 * 8, 0) {}
    // The pair for ANSI foreground `fg` (0-15) over `bg` (0-7); 0 (the
    // terminal's default colours) when the terminal has no more pairs.
    int pair(int fg, int bg);

private:
    int max_pairs_;
    int next_ = 1;
    std::vector<int> pair_of_;  // index fg * 8 + bg; 0 = not defined yet
};

}  // namespace ui::term
