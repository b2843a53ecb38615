/*
 * Builds the shipped colour scheme and the stored order of colour slots, both from the table of
 * window kinds, where each pair of the table fills two slots. The global scheme starts out as the
 * factory scheme.
 */
#include "trivia/colors.h"

#include <algorithm>

namespace trivia {

ColourScheme colors = factory_colors();

namespace {

// tgborder_1 .. tgborder_22.
constexpr int16_t kFactoryBorders[kBorderSlotCount] = {
    0, 1, 0, 0, 0, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1,
};

}  // namespace

const std::array<int16_t, kColourSlotCount>& colour_slot_order() {
    // Built once, on the first call. The static_assert on pair count makes the 144 writes fill the
    // array exactly; sorting then gives the ascending stored order.
    static const std::array<int16_t, kColourSlotCount> order = [] {
        std::array<int16_t, kColourSlotCount> o{};
        std::size_t k = 0;
        for (const WindowKindColours& kind : kWindowKinds) {
            for (int n = 0; n < kind.pair_count; ++n) {
                o[k++] = kind.pairs[n].slot;
                o[k++] = static_cast<int16_t>(kind.pairs[n].slot + 1);
            }
        }
        std::sort(o.begin(), o.end());
        return o;
    }();
    return order;
}

ColourScheme factory_colors() {
    ColourScheme s;
    for (const WindowKindColours& kind : kWindowKinds) {
        for (int n = 0; n < kind.pair_count; ++n) {
            const RolePair& p = kind.pairs[n];
            s.tgcolor[p.slot] = p.fg;
            s.tgcolor[p.slot + 1] = p.bg;
        }
    }
    // Border slots are numbered 1 to 22, so entry k goes to slot k + 1; index 0 stays 0.
    for (int k = 0; k < kBorderSlotCount; ++k) s.tgborder[k + 1] = kFactoryBorders[k];
    return s;
}

}  // namespace trivia
