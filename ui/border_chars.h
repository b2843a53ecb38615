// Internal: the code-page-437 characters of the six border types and of the
// line junctions.
#pragma once

#include <cstdint>

namespace ui {

struct BorderChars {
    uint8_t tl, tr, bl, br, top, bottom, left, right;
};

// Index = border type: 0 single, 1 double, 2 double sides, 3 double
// top/bottom, 4 half-block, 5 none (blank).
constexpr BorderChars kBorders[6] = {
    {218, 191, 192, 217, 196, 196, 179, 179}, {201, 187, 200, 188, 205, 205, 186, 186},
    {214, 183, 211, 189, 196, 196, 186, 186}, {213, 184, 212, 190, 205, 205, 179, 179},
    {219, 219, 219, 219, 223, 220, 219, 219}, {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '},
};

// A box-drawing character seen as four arms, each 0 (none), 1 (single) or
// 2 (double).
struct Arms {
    int up = 0, down = 0, left = 0, right = 0;
};

// The arms of `ch`; false when `ch` is not a line or junction character.
bool arms_of(uint8_t ch, Arms* arms);
// The character with these arms (the nearest one code page 437 has).
uint8_t char_of(Arms arms);

}  // namespace ui
