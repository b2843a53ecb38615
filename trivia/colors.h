// The colour scheme: every window of the game takes its colours and border
// style from these slots.  Colour slots come in pairs: the first holds a
// foreground colour (0-15), the second a background colour already shifted
// (16 x colour); the attribute of a window is their OR.
//
// Which slots a window uses is said once, in the table of window kinds
// below: for each kind its border slot and its colour pairs by role.  The
// game's windows, the colour editor and the colour file's range checks all
// ask that table; window code names a role of a kind, never a slot.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace trivia {

constexpr int kColourSlotCount = 144;  // tgcolor_1 .. tgcolor_265, with gaps
constexpr int kBorderSlotCount = 22;   // tgborder_1 .. tgborder_22
constexpr int kBlink = 0x80;

// The values a slot may hold: a foreground colour 0 to 15, a background
// colour 16 x (0 to 7), a border type 0 to 4.  The colour editor steps
// through them and the colour file's range checks hold records to them.
constexpr int kLastForeground = 15;
constexpr int kBackgroundStep = 16;
constexpr int kLastBackground = 7 * kBackgroundStep;
constexpr int kLastBorderType = 4;
constexpr bool foreground_in_range(int value) { return value >= 0 && value <= kLastForeground; }
constexpr bool background_in_range(int value) {
    return value >= 0 && value <= kLastBackground && value % kBackgroundStep == 0;
}
constexpr bool border_type_in_range(int value) { return value >= 0 && value <= kLastBorderType; }

// The kinds of window of the game, in the order of the colour editor's list.
enum class WindowKind : uint8_t {
    kMenus,
    kBackDrop,
    kInformational,
    kConfirmation,
    kInputForm,
    kWarning,
    kInstructions,
    kHelp,
    kPlayerStatus,
    kTimers,
    kPoints,
    kQuestion,
    kChoices,
    kYourTurn,
    kHint,
    kCorrect,
    kWrong,
    kTopic,
    kPlayerBet,
    kFinalScores,
    kHallOfFame,
    kSelectChoice,
    kShadows,
};
constexpr int kWindowKindCount = 23;

// What a colour pair of a window kind colours.
enum class Role : uint8_t {
    kBorder,          // the frame, its title and its messages
    kArea,            // the inside of the window
    kText,            // what the window writes inside
    kHot,             // the quick-select letters of a menu
    kBar,             // the selection bar of a menu
    kField,           // an input field of a form
    kFormStart,       // the text of an input field when the form starts
    kCrossReference,  // the cross references of a help page
    kShadow,          // the shadow under a window
};

// One colour pair of a kind: what it colours, its first slot (the
// foreground; the background is the slot after it) and its factory
// colours.
struct RolePair {
    Role role;
    int16_t slot;
    int16_t fg, bg;  // bg already shifted (16 x colour)
};

// One kind of window: its border slot (0: it has none of its own) and its
// colour pairs, at most five.
struct WindowKindColours {
    int16_t border_slot;
    int pair_count;
    RolePair pairs[5];
};

namespace factory {
// Colour numbers.
enum : int16_t { kBlack = 0, kBlue = 1, kRed = 4, kLightGrey = 7, kDarkGrey = 8, kYellow = 14, kWhite = 15 };
constexpr int16_t bg(int16_t colour) { return static_cast<int16_t>(colour * 16); }

// A window with a border, an area and a text pair from `first` on.
constexpr WindowKindColours framed(int16_t border_slot, int16_t first, int16_t fg, int16_t border_bg,
                                   int16_t inside_bg) {
    return {border_slot,
            3,
            {{Role::kBorder, first, fg, border_bg},
             {Role::kArea, static_cast<int16_t>(first + 2), fg, inside_bg},
             {Role::kText, static_cast<int16_t>(first + 4), fg, inside_bg}}};
}
}  // namespace factory

// The table of window kinds, indexed by WindowKind: the only place that
// numbers colour and border slots.  The stored order of the colour file
// is the slots in ascending order.
inline constexpr WindowKindColours kWindowKinds[kWindowKindCount] = {
    // Selection menus.
    {1,
     5,
     {{Role::kText, 1, factory::kWhite, factory::bg(factory::kBlue)},
      {Role::kHot, 3, factory::kYellow, factory::bg(factory::kBlue)},
      {Role::kBar, 5, factory::kBlue, factory::bg(factory::kLightGrey)},
      {Role::kBorder, 7, factory::kWhite, factory::bg(factory::kBlue)},
      {Role::kArea, 9, factory::kWhite, factory::bg(factory::kBlue)}}},
    // Back drop: its area is shaded.
    {2,
     3,
     {{Role::kBorder, 20, factory::kWhite, factory::bg(factory::kLightGrey)},
      {Role::kArea, 22, factory::kDarkGrey, factory::bg(factory::kLightGrey)},
      {Role::kText, 24, factory::kWhite, factory::bg(factory::kLightGrey)}}},
    factory::framed(3, 30, factory::kWhite, factory::bg(factory::kBlue), factory::bg(factory::kBlue)),
    factory::framed(4, 40, factory::kWhite, factory::bg(factory::kBlue), factory::bg(factory::kBlue)),
    // Input forms.
    {5,
     5,
     {{Role::kField, 50, factory::kWhite, factory::bg(factory::kBlue)},
      {Role::kBorder, 52, factory::kWhite, factory::bg(factory::kBlue)},
      {Role::kArea, 54, factory::kWhite, factory::bg(factory::kBlue)},
      {Role::kFormStart, 56, factory::kBlack, factory::bg(factory::kLightGrey)},
      {Role::kText, 58, factory::kWhite, factory::bg(factory::kBlue)}}},
    factory::framed(6, 70, factory::kWhite, factory::bg(factory::kRed), factory::bg(factory::kRed)),
    // Instructions: the text pair colours the message on the bottom border.
    {7,
     3,
     {{Role::kBorder, 80, factory::kWhite, factory::bg(factory::kBlue)},
      {Role::kArea, 82, factory::kWhite, factory::bg(factory::kBlue)},
      {Role::kText, 84, factory::kYellow, factory::bg(factory::kBlue)}}},
    // Help system: one pair for the window, frame and area alike.
    {0,
     4,
     {{Role::kArea, 100, factory::kYellow, factory::bg(factory::kRed)},
      {Role::kText, 102, factory::kYellow, factory::bg(factory::kRed)},
      {Role::kCrossReference, 104, factory::kWhite, factory::bg(factory::kRed)},
      {Role::kBar, 106, factory::kRed, factory::bg(factory::kLightGrey)}}},
    factory::framed(8, 120, factory::kWhite, factory::bg(factory::kBlue), factory::bg(factory::kBlack)),
    factory::framed(9, 130, factory::kWhite, factory::bg(factory::kBlue), factory::bg(factory::kBlack)),
    factory::framed(10, 140, factory::kWhite, factory::bg(factory::kBlue), factory::bg(factory::kBlack)),
    factory::framed(11, 150, factory::kWhite, factory::bg(factory::kBlue), factory::bg(factory::kBlack)),
    factory::framed(12, 160, factory::kWhite, factory::bg(factory::kBlue), factory::bg(factory::kBlack)),
    factory::framed(14, 170, factory::kWhite, factory::bg(factory::kBlue), factory::bg(factory::kBlue)),
    factory::framed(15, 180, factory::kWhite, factory::bg(factory::kBlue), factory::bg(factory::kBlack)),
    factory::framed(16, 190, factory::kWhite, factory::bg(factory::kBlue), factory::bg(factory::kBlack)),
    factory::framed(17, 200, factory::kWhite, factory::bg(factory::kBlue), factory::bg(factory::kBlack)),
    factory::framed(18, 210, factory::kWhite, factory::bg(factory::kBlue), factory::bg(factory::kBlack)),
    factory::framed(19, 220, factory::kWhite, factory::bg(factory::kBlue), factory::bg(factory::kBlue)),
    factory::framed(20, 230, factory::kWhite, factory::bg(factory::kBlue), factory::bg(factory::kBlue)),
    factory::framed(21, 240, factory::kWhite, factory::bg(factory::kBlue), factory::bg(factory::kBlue)),
    factory::framed(22, 260, factory::kWhite, factory::bg(factory::kBlue), factory::bg(factory::kBlack)),
    // Window shadows.
    {0, 1, {{Role::kShadow, 250, factory::kDarkGrey, factory::bg(factory::kBlack)}}},
};

constexpr const WindowKindColours& window_kind(WindowKind kind) { return kWindowKinds[static_cast<int>(kind)]; }

// The first slot of the pair `role` of `kind`; 0 when the kind has none.
constexpr int colour_slot(WindowKind kind, Role role) {
    const WindowKindColours& k = window_kind(kind);
    for (int n = 0; n < k.pair_count; ++n)
        if (k.pairs[n].role == role) return k.pairs[n].slot;
    return 0;
}

// The border slot of `kind`; 0 when it has none of its own.
constexpr int border_slot(WindowKind kind) { return window_kind(kind).border_slot; }

constexpr int colour_pair_count() {
    int count = 0;
    for (const WindowKindColours& k : kWindowKinds) count += k.pair_count;
    return count;
}
// True when no two pairs of the table share a slot.
constexpr bool colour_slots_distinct() {
    for (const WindowKindColours& a : kWindowKinds)
        for (int i = 0; i < a.pair_count; ++i)
            for (const WindowKindColours& b : kWindowKinds)
                for (int j = 0; j < b.pair_count; ++j) {
                    const int gap = a.pairs[i].slot - b.pairs[j].slot;
                    if ((&a != &b || i != j) && gap > -2 && gap < 2) return false;
                }
    return true;
}
static_assert(colour_pair_count() * 2 == kColourSlotCount, "the table names every colour slot once");
static_assert(colour_slots_distinct(), "no two colour pairs share a slot");

struct ColourScheme {
    int16_t tgcolor[266] = {};  // indexed by slot number; gaps stay 0
    int16_t tgborder[23] = {};  // indexed by slot number 1..22

    // Attribute of the pair starting at slot n: tgcolor[n] | tgcolor[n + 1].
    int pair(int n) const { return tgcolor[n] | tgcolor[n + 1]; }
    int border(int n) const { return tgborder[n]; }

    // What windows ask for: the attribute of a role of a kind (0 when the
    // kind has no such pair) and the border type of a kind (0, a single
    // line, when it has no border slot of its own).
    int pair(WindowKind kind, Role role) const {
        const int slot = colour_slot(kind, role);
        return slot ? pair(slot) : 0;
    }
    int border(WindowKind kind) const {
        const int slot = border_slot(kind);
        return slot ? border(slot) : 0;
    }
};

extern ColourScheme colors;

// The colour slot numbers in their stored order (1-10, 20-25, ..., 260-265):
// the slots of the table of window kinds, ascending.
const std::array<int16_t, kColourSlotCount>& colour_slot_order();

// The scheme as the game ships it.
ColourScheme factory_colors();

}  // namespace trivia
