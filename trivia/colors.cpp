#include "trivia/colors.h"

namespace trivia {

ColourScheme colors = factory_colors();

namespace {

// Colour numbers.
enum : int16_t {
    kBlack = 0, kBlue = 1, kRed = 4, kLightGrey = 7, kDarkGrey = 8,
    kYellow = 14, kWhite = 15,
};

constexpr int16_t bg(int16_t colour) { return static_cast<int16_t>(colour * 16); }

// First slot of each pair and its factory foreground and background.
struct FactoryPair { int16_t slot, fg, bg; };

constexpr FactoryPair kFactoryPairs[] = {
    // Selection menus: text, hot letter, bar, border, area.
    {1, kWhite, bg(kBlue)}, {3, kYellow, bg(kBlue)}, {5, kBlue, bg(kLightGrey)},
    {7, kWhite, bg(kBlue)}, {9, kWhite, bg(kBlue)},
    // Back drop: border, shaded area, text.
    {20, kWhite, bg(kLightGrey)}, {22, kDarkGrey, bg(kLightGrey)}, {24, kWhite, bg(kLightGrey)},
    // Informational.
    {30, kWhite, bg(kBlue)}, {32, kWhite, bg(kBlue)}, {34, kWhite, bg(kBlue)},
    // Confirmation.
    {40, kWhite, bg(kBlue)}, {42, kWhite, bg(kBlue)}, {44, kWhite, bg(kBlue)},
    // Input forms: field, border, area, form-start text, prompts.
    {50, kWhite, bg(kBlue)}, {52, kWhite, bg(kBlue)}, {54, kWhite, bg(kBlue)},
    {56, kBlack, bg(kLightGrey)}, {58, kWhite, bg(kBlue)},
    // Warnings.
    {70, kWhite, bg(kRed)}, {72, kWhite, bg(kRed)}, {74, kWhite, bg(kRed)},
    // Instructions.
    {80, kWhite, bg(kBlue)}, {82, kWhite, bg(kBlue)}, {84, kYellow, bg(kBlue)},
    // Help system: window, text, cross references, bar.
    {100, kYellow, bg(kRed)}, {102, kYellow, bg(kRed)}, {104, kWhite, bg(kRed)},
    {106, kRed, bg(kLightGrey)},
    // Player status, timers, points, question, choices.
    {120, kWhite, bg(kBlue)}, {122, kWhite, bg(kBlack)}, {124, kWhite, bg(kBlack)},
    {130, kWhite, bg(kBlue)}, {132, kWhite, bg(kBlack)}, {134, kWhite, bg(kBlack)},
    {140, kWhite, bg(kBlue)}, {142, kWhite, bg(kBlack)}, {144, kWhite, bg(kBlack)},
    {150, kWhite, bg(kBlue)}, {152, kWhite, bg(kBlack)}, {154, kWhite, bg(kBlack)},
    {160, kWhite, bg(kBlue)}, {162, kWhite, bg(kBlack)}, {164, kWhite, bg(kBlack)},
    // Your turn.
    {170, kWhite, bg(kBlue)}, {172, kWhite, bg(kBlue)}, {174, kWhite, bg(kBlue)},
    // Hints, correct, wrong, topic.
    {180, kWhite, bg(kBlue)}, {182, kWhite, bg(kBlack)}, {184, kWhite, bg(kBlack)},
    {190, kWhite, bg(kBlue)}, {192, kWhite, bg(kBlack)}, {194, kWhite, bg(kBlack)},
    {200, kWhite, bg(kBlue)}, {202, kWhite, bg(kBlack)}, {204, kWhite, bg(kBlack)},
    {210, kWhite, bg(kBlue)}, {212, kWhite, bg(kBlack)}, {214, kWhite, bg(kBlack)},
    // Player bet, final scores, hall of fame.
    {220, kWhite, bg(kBlue)}, {222, kWhite, bg(kBlue)}, {224, kWhite, bg(kBlue)},
    {230, kWhite, bg(kBlue)}, {232, kWhite, bg(kBlue)}, {234, kWhite, bg(kBlue)},
    {240, kWhite, bg(kBlue)}, {242, kWhite, bg(kBlue)}, {244, kWhite, bg(kBlue)},
    // Window shadows.
    {250, kDarkGrey, bg(kBlack)},
    // Select choice.
    {260, kWhite, bg(kBlue)}, {262, kWhite, bg(kBlack)}, {264, kWhite, bg(kBlack)},
};
static_assert(sizeof kFactoryPairs / sizeof kFactoryPairs[0] * 2 == kColourSlotCount,
              "every colour slot has a factory value");

// tgborder_1 .. tgborder_22.
constexpr int16_t kFactoryBorders[kBorderSlotCount] = {
    0, 1, 0, 0, 0, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1,
};

}  // namespace

const std::array<int16_t, kColourSlotCount>& colour_slot_order() {
    static const std::array<int16_t, kColourSlotCount> order = [] {
        std::array<int16_t, kColourSlotCount> o{};
        std::size_t k = 0;
        for (const FactoryPair& p : kFactoryPairs) {
            o[k++] = p.slot;
            o[k++] = static_cast<int16_t>(p.slot + 1);
        }
        return o;
    }();
    return order;
}

ColourScheme factory_colors() {
    ColourScheme s;
    for (const FactoryPair& p : kFactoryPairs) {
        s.tgcolor[p.slot] = p.fg;
        s.tgcolor[p.slot + 1] = p.bg;
    }
    for (int k = 0; k < kBorderSlotCount; ++k) s.tgborder[k + 1] = kFactoryBorders[k];
    return s;
}

}  // namespace trivia
