// The colour scheme: every window of the game takes its colours and border
// style from these slots.  Colour slots come in pairs: the first holds a
// foreground colour (0-15), the second a background colour already shifted
// (16 x colour); the attribute of a window is their OR.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace trivia {

constexpr int kColourSlotCount = 144;  // tgcolor_1 .. tgcolor_265, with gaps
constexpr int kBorderSlotCount = 22;   // tgborder_1 .. tgborder_22
constexpr int kBlink = 0x80;

struct ColourScheme {
    int16_t tgcolor[266] = {};  // indexed by slot number; gaps stay 0
    int16_t tgborder[23] = {};  // indexed by slot number 1..22

    // Attribute of the pair starting at slot n: tgcolor[n] | tgcolor[n + 1].
    int pair(int n) const { return tgcolor[n] | tgcolor[n + 1]; }
    int border(int n) const { return tgborder[n]; }
};

extern ColourScheme colors;

// The colour slot numbers in their stored order (1-10, 20-25, ..., 260-265).
const std::array<int16_t, kColourSlotCount>& colour_slot_order();

// The scheme as the game ships it.
ColourScheme factory_colors();

}  // namespace trivia
