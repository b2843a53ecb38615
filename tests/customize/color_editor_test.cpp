// The colour editor: every item of every kind's editing menu steps exactly
// its own slot, each slot comes back after a whole cycle, the samples and
// menus are drawn with the slots as they stand, and leaving the list writes
// the colour file (made again when missing or damaged).
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "tests/customize/customize_fixture.h"
#include "trivia/color_editor.h"
#include "trivia/colors.h"
#include "trivia/help_categories.h"
#include "trivia/record_codec.h"
#include "trivia/settings.h"

namespace {

using trivia::colors;
using trivia::ColourScheme;
namespace help = trivia::help;

// How an editing-menu item changes its slot; cycle_length gives the presses per full cycle: 16 for
// a foreground, 8 for a background, 5 for a border type.
enum class Step { kForeground, kBackground, kType };

// One item of an editing menu: its hot letter and the slot it steps.
struct ItemCase {
    // The letter typed to the editing menu to step this item's slot.
    char hot;
    Step step;
    // Indexes tgcolor or tgborder depending on step; slot_name and slot_value choose the array the
    // same way.
    int slot;  // tgcolor_n, or tgborder_n for kType
    // The help category whelpcur must report once the bar sits on this item.
    int help;
};

// One entry of the kind list and the items of its editing menu; the whole table is fed to the
// parameterised test.
struct KindCase {
    const char* name;
    // Passed to color_window_kind, and the same number the samples table and the list tests use.
    int kind;  // position in the list
    std::vector<ItemCase> items;
};

// Lets gtest print a parameter by its name instead of dumping its bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

// Border, area and text pairs from tgcolor_n, and the border type.
std::vector<ItemCase> standard(int n, int border) {
    // Six consecutive slots from n plus one border type; e.g. standard(20, 2) gives back_drop
    // tgcolor_20 to tgcolor_25 and tgborder_2, so its area background 'a' is tgcolor_23.
    return {{'F', Step::kForeground, n, help::kBorderForeground},
            {'B', Step::kBackground, n + 1, help::kBorderBackground},
            {'o', Step::kForeground, n + 2, help::kAreaForeground},
            {'a', Step::kBackground, n + 3, help::kAreaBackground},
            {'r', Step::kForeground, n + 4, help::kTextForeground},
            {'c', Step::kBackground, n + 5, help::kTextBackground},
            {'T', Step::kType, border, help::kBorderType}};
}

// The 23 kinds at positions 0 to 22. Menus, input_forms, help_system and window_shadows list their
// own items; help_system and window_shadows have no border-type item.
const KindCase kKinds[] = {
    {"menus",
     0,
     {{'F', Step::kForeground, 7, help::kBorderForeground},
      {'B', Step::kBackground, 8, help::kBorderBackground},
      {'o', Step::kForeground, 9, help::kAreaForeground},
      {'a', Step::kBackground, 10, help::kAreaBackground},
      {'r', Step::kForeground, 1, help::kTextForeground},
      {'c', Step::kBackground, 2, help::kTextBackground},
      {'e', Step::kForeground, 5, help::kBarForeground},
      {'k', Step::kBackground, 6, help::kBarBackground},
      {'g', Step::kForeground, 3, help::kHotForeground},
      {'u', Step::kBackground, 4, help::kHotBackground},
      {'d', Step::kType, 1, help::kBorderType}}},
    {"back_drop", 1, standard(20, 2)},
    {"informational", 2, standard(30, 3)},
    {"confirmation", 3, standard(40, 4)},
    {"input_forms",
     4,
     {{'F', Step::kForeground, 52, help::kBorderForeground},
      {'B', Step::kBackground, 53, help::kBorderBackground},
      {'o', Step::kForeground, 54, help::kAreaForeground},
      {'a', Step::kBackground, 55, help::kAreaBackground},
      {'r', Step::kForeground, 58, help::kTextForeground},
      {'c', Step::kBackground, 59, help::kTextBackground},
      {'e', Step::kForeground, 50, help::kFieldForeground},
      {'k', Step::kBackground, 51, help::kFieldBackground},
      {'d', Step::kType, 5, help::kBorderType}}},
    {"warnings", 5, standard(70, 6)},
    {"instructions", 6, standard(80, 7)},
    {"help_system",
     7,
     {{'F', Step::kForeground, 100, help::kAreaForeground},
      {'B', Step::kBackground, 101, help::kAreaBackground},
      {'o', Step::kForeground, 102, help::kTextForeground},
      {'a', Step::kBackground, 103, help::kTextBackground},
      {'r', Step::kForeground, 104, help::kXrefForeground},
      {'c', Step::kBackground, 105, help::kXrefBackground},
      {'e', Step::kForeground, 106, help::kHelpBarForeground},
      {'k', Step::kBackground, 107, help::kHelpBarBackground}}},
    {"player_status", 8, standard(120, 8)},
    {"timers", 9, standard(130, 9)},
    {"points", 10, standard(140, 10)},
    {"question_display", 11, standard(150, 11)},
    {"choices_display", 12, standard(160, 12)},
    {"your_turn", 13, standard(170, 14)},
    {"hints_window", 14, standard(180, 15)},
    {"correct", 15, standard(190, 16)},
    {"wrong", 16, standard(200, 17)},
    {"topic_viewer", 17, standard(210, 18)},
    {"player_bet", 18, standard(220, 19)},
    {"final_scores", 19, standard(230, 20)},
    {"hall_of_fame", 20, standard(240, 21)},
    {"select_choice", 21, standard(260, 22)},
    {"window_shadows",
     22,
     {{'F', Step::kForeground, 250, help::kShadowForeground}, {'B', Step::kBackground, 251, help::kShadowBackground}}},
};

// The slots in which two schemes differ, by name.
std::vector<std::string> differences(const ColourScheme& a, const ColourScheme& b) {
    std::vector<std::string> out;
    // Walks tgcolor_0 to tgcolor_265, then tgborder_0 to tgborder_22, so the result names every
    // changed slot in that order.
    for (int n = 0; n < 266; ++n)
        if (a.tgcolor[n] != b.tgcolor[n]) out.push_back("tgcolor_" + std::to_string(n));
    for (int n = 0; n < 23; ++n)
        if (a.tgborder[n] != b.tgborder[n]) out.push_back("tgborder_" + std::to_string(n));
    return out;
}

std::string slot_name(const ItemCase& item) {
    // Built in the same form as the names differences returns, so a one-element vector of it can
    // be compared with that result.
    return (item.step == Step::kType ? "tgborder_" : "tgcolor_") + std::to_string(item.slot);
}

int slot_value(const ColourScheme& s, const ItemCase& item) {
    return item.step == Step::kType ? s.tgborder[item.slot] : s.tgcolor[item.slot];
}

// One press per value brings a slot back: 16 foregrounds, 8 backgrounds (0, 16, ... 112), 5 border
// types.
int cycle_length(Step step) {
    switch (step) {
    case Step::kForeground: return 16;
    case Step::kBackground: return 8;
    case Step::kType: return 5;
    }
    return 0;
}

// The value after one step, as the player sees the cycle.
int stepped(Step step, int value) {
    // The model the tests check the editor against; e.g. a background of 96 steps to 112, and 112
    // wraps to 0.
    switch (step) {
    case Step::kForeground: return value == 15 ? 0 : value + 1;
    case Step::kBackground: return value == 112 ? 0 : value + 16;
    case Step::kType: return value == 4 ? 0 : value + 1;
    }
    return -1;
}

// A scheme unlike the factory one, so that no two neighbouring slots hold
// the same value by chance: every value of each cycle is met somewhere.
ColourScheme mixed_scheme() {
    ColourScheme s = trivia::factory_colors();
    const auto& order = trivia::colour_slot_order();
    // Alternates foreground and background values along colour_slot_order: k = 1 gives ((3) % 8) *
    // 16 = 48, k = 2 gives 14 % 16 = 14.
    for (size_t k = 0; k < order.size(); ++k)
        s.tgcolor[order[k]] = static_cast<int16_t>(k % 2 == 0 ? (k * 7) % 16 : ((k * 3) % 8) * 16);
    // Border types 1 to 22 get n % 5, so tgborder_5 and tgborder_10 hold 0 and tgborder_7 holds 2.
    for (int n = 1; n <= 22; ++n) s.tgborder[n] = static_cast<int16_t>(n % 5);
    return s;
}

class ColourKindTest : public CustomizeTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ColourKindTest, EachItemStepsExactlyItsSlotAndAWholeCycleBringsItBack) {
    // Each item is run from two schemes, the factory one and the mixed one, and from a fresh copy
    // of each every time.
    const KindCase& c = GetParam();
    for (const ColourScheme& start : {trivia::factory_colors(), mixed_scheme()}) {
        for (const ItemCase& item : c.items) {
            SCOPED_TRACE(slot_name(item));
            // colors is global; it is reset before each item so a previous item's steps cannot
            // leak in.
            colors = start;
            open_two_windows();
            ColourScheme after_one, after_cycle;
            int help_after_one = -1, exit_help = -1;
            const std::string hot(1, item.hot);
            // Keys are queued before the editor runs; each at_this_point lambda captures state at
            // its place in the queue, here after one press.
            fb_.type(hot);
            at_this_point([&] {
                after_one = colors;
                help_after_one = whelpcur();
            });
            // The remaining presses complete the cycle; a foreground item gets 16 presses in all,
            // a type item 5.
            for (int k = 1; k < cycle_length(item.step); ++k) fb_.type(hot);
            at_this_point([&] { after_cycle = colors; });
            // End moves the bar to the exit item, whose help is checked below; 'x' then leaves the
            // menu.
            fb_.key(keys::End);
            at_this_point([&] { exit_help = whelpcur(); });
            fb_.type("x");
            trivia::color_window_kind(c.kind);
            // Every queued key was read, so the editor consumed exactly the presses the test
            // counted.
            ASSERT_EQ(fb_.remaining(), 0u);

            // One press changes this item's slot and no other.
            EXPECT_EQ(differences(start, after_one), std::vector<std::string>{slot_name(item)});
            EXPECT_EQ(slot_value(after_one, item), stepped(item.step, slot_value(start, item)));
            // After a full cycle the scheme equals the starting one in every slot.
            EXPECT_TRUE(differences(start, after_cycle).empty());
            EXPECT_EQ(help_after_one, item.help);  // the bar stays on the item chosen
            EXPECT_EQ(exit_help, help::kColorExit);
            EXPECT_TRUE(shows("Welcome to the Tovrin Trivia Pro")) << "the hidden windows come back";
            // Closes everything so the next item starts from the same two windows.
            wcloseall();
        }
    }
}

// Names each instance after its kind, e.g. Kinds/ColourKindTest.EachItem.../menus.
INSTANTIATE_TEST_SUITE_P(Kinds, ColourKindTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<KindCase>& param) { return std::string(param.param.name); });

// Where each kind's (first) sample window starts and the pair its frame is
// drawn in.
struct SampleCorner {
    // border_pair is the tgcolor slot whose pair the sample's frame is drawn in.
    int kind, row, col, border_pair;
};

// Kind 22 (window_shadows) is absent; its sample is tested on its own below.
const SampleCorner kSampleCorners[] = {
    {0, 10, 10, 7},    {1, 0, 0, 20},    {2, 2, 10, 30},   {3, 5, 23, 40},    {4, 2, 2, 52},   {5, 5, 15, 70},
    {6, 0, 0, 80},     {7, 2, 2, 100},   {8, 0, 0, 120},   {9, 1, 0, 130},    {10, 4, 3, 140}, {11, 8, 10, 150},
    {12, 10, 22, 160}, {13, 5, 20, 170}, {14, 7, 5, 180},  {15, 5, 5, 190},   {16, 5, 5, 200}, {17, 4, 28, 210},
    {18, 5, 30, 220},  {19, 1, 16, 230}, {20, 3, 16, 240}, {21, 11, 20, 260},  // above the editing menu
};

TEST_F(CustomizeTest, EverySampleIsDrawnAgainWithTheSlotsAsTheyStand) {
    for (const SampleCorner& s : kSampleCorners) {
        SCOPED_TRACE(trivia::colour_kind_entry(s.kind));
        colors = trivia::factory_colors();
        // The expected frame attribute before any change, taken from the factory scheme.
        const int before = pair(s.border_pair);
        open_two_windows();
        int shown_before = -1, shown_after = -1, expected_after = -1;
        at_this_point([&] { shown_before = attr(s.row, s.col); });
        // Steps the frame's foreground slot, so the frame must be drawn anew.
        fb_.type("F");  // the first foreground: the frame's in every kind with one
        at_this_point([&] {
            shown_after = attr(s.row, s.col);
            // Read inside the lambda, so the pair is computed from the slot as it stands after the
            // press.
            expected_after = pair(s.border_pair);
        });
        fb_.type("x");
        trivia::color_window_kind(s.kind);
        EXPECT_EQ(shown_before, before);
        EXPECT_EQ(shown_after, expected_after);
        // Guards against a press that left the frame's attribute unchanged, which would make the
        // previous check pass trivially.
        EXPECT_NE(shown_after, before);
        wcloseall();
    }
}

TEST_F(CustomizeTest, TheShadowSampleCastsTheShadowAsItStands) {
    open_two_windows();
    int before = -1, after = -1;
    at_this_point([&] { before = attr(10, 30); });
    fb_.type("B");  // shadow background: black to blue
    at_this_point([&] { after = attr(10, 30); });
    fb_.type("x");
    trivia::color_window_kind(22);
    // One background step from 0 goes to 16, so the shadow cell gains 16 on top of its 8.
    EXPECT_EQ(before, 8);
    EXPECT_EQ(after, 8 | 16);
}

TEST(ColourSteps, OutOfRangeValuesStartTheCycleAgain) {
    // Every out-of-range value, above or below the cycle, restarts at 0; 96 is an ordinary step to
    // 112.
    EXPECT_EQ(trivia::next_foreground(15), 0);
    EXPECT_EQ(trivia::next_foreground(99), 0);
    EXPECT_EQ(trivia::next_foreground(-3), 0);
    EXPECT_EQ(trivia::next_background(112), 0);
    EXPECT_EQ(trivia::next_background(200), 0);
    EXPECT_EQ(trivia::next_background(96), 112);
    EXPECT_EQ(trivia::next_border_type(4), 0);
    EXPECT_EQ(trivia::next_border_type(7), 0);
}

// ---- what the editing loop shows ---------------------------------------------------------

TEST_F(CustomizeTest, TheBackDropSampleShowsEveryStepAtOnce) {
    open_two_windows();
    int before_attr = -1, after_attr = -1, fill = -1, corner_before = -1, corner_after = -1;
    std::string title, bottom;
    at_this_point([&] {
        before_attr = attr(5, 5);
        fill = cell(5, 5).ch;
        corner_before = cell(0, 0).ch;
        title = text(0, 5, 70);
        bottom = text(12, 4, 13);
    });
    // Steps tgcolor_23, back_drop's area background, from 112 to 0.
    fb_.type("a");  // area background: light grey to black
    at_this_point([&] { after_attr = attr(5, 5); });
    fb_.type("T");
    at_this_point([&] { corner_after = cell(0, 0).ch; });
    fb_.type("x");
    trivia::color_window_kind(1);

    EXPECT_EQ(fill, 178);
    EXPECT_EQ(before_attr, 8 | 112);
    // The sample's fill keeps its 8 and loses the 112, matching the stepped slot.
    EXPECT_EQ(after_attr, 8);
    // The edited value is still in colors after the menu is left.
    EXPECT_EQ(colors.tgcolor[23], 0);
    EXPECT_EQ(corner_before, 201);  // double line
    // The press on 'T' stepped tgborder_2 and the corner was redrawn.
    EXPECT_EQ(corner_after, 214);   // border type 2: double sides
    EXPECT_NE(title.find("SAMPLE BACK DROP   Tovrin Trivia Pro - Classic Voidfarer (Skyreel I)"), std::string::npos);
    EXPECT_EQ(bottom, "[ F1 = Help ]");
}

TEST_F(CustomizeTest, TimersShowAHeadingAndTwoTimerWindowsAndCloseAllThree) {
    open_two_windows();
    std::string heading;
    int left_top = -1, left_bar = -1, right_top = -1, bar_attr = -1;
    at_this_point([&] {
        // Captured while the samples are up, before 'x' closes them.
        heading = text(4, 11, 59);
        left_top = cell(2, 1).ch;
        left_bar = cell(5, 1).ch;
        right_top = cell(2, 78).ch;
        bar_attr = attr(5, 1);
    });
    fb_.type("x");
    trivia::color_window_kind(9);
    EXPECT_NE(heading.find("Sample Timer Windows..."), std::string::npos);
    EXPECT_EQ(left_top, ' ');
    EXPECT_EQ(left_bar, 254);
    EXPECT_EQ(right_top, 254);
    // The bar uses slot 134, the timers' text foreground from standard(130, 9).
    EXPECT_EQ(bar_attr, pair(134));
    // After the menu is left no sample window is still shown.
    EXPECT_FALSE(shows("Sample Timer Windows")) << "every sample window is closed";
}

TEST_F(CustomizeTest, TheStandardMenuHasItsLabelsAndKeepsTheBarWithinOneLoopOnly) {
    open_two_windows();
    std::string labels;
    int cross = -1, bar_on_area_bg = -1, bar_on_first = -1;
    at_this_point([&] {
        // One row across the menu, where the labels of the three pairs are all expected.
        labels = text(16, 1, 78);
        cross = cell(19, 26).ch;
        bar_on_first = attr(18, 2);
    });
    fb_.type("a");
    // After 'a' the bar is on the area-background item, drawn in the same attribute as on the
    // first item.
    at_this_point([&] { bar_on_area_bg = attr(18, 41); });
    fb_.type("x");
    trivia::color_window_kind(2);
    int bar_again = -1;
    // Captured during a second, separate loop over the same kind.
    at_this_point([&] { bar_again = attr(18, 2); });
    fb_.type("x");
    trivia::color_window_kind(2);

    EXPECT_NE(labels.find("Window  Border"), std::string::npos);
    EXPECT_NE(labels.find("Window  Area"), std::string::npos);
    EXPECT_NE(labels.find("Window  Text"), std::string::npos);
    EXPECT_EQ(cross, 206);  // the lines join where they cross
    EXPECT_EQ(bar_on_first, 113);
    EXPECT_EQ(bar_on_area_bg, 113);
    // The bar position is not carried over from the previous loop.
    EXPECT_EQ(bar_again, 113);  // a new loop starts on the first item
}

TEST_F(CustomizeTest, TheMenusLayoutListsItsBlocksInOneColumn) {
    open_two_windows();
    std::vector<std::string> rows;
    at_this_point([&] {
        // Rows 1 to 22 from column 55, one string each; the checks below index them by row minus
        // one.
        for (int r = 1; r <= 22; ++r) rows.push_back(text(r, 55, 24));
    });
    fb_.type("x");
    trivia::color_window_kind(0);
    ASSERT_EQ(rows.size(), 22u);
    EXPECT_EQ(rows[0].substr(6, 12), "Menu  Border");
    EXPECT_EQ(rows[12].substr(5, 14), "Selection  Bar");
    EXPECT_EQ(rows[16].substr(1, 22), "Quick Select Character");
    EXPECT_EQ(rows[2].substr(1, 10), "Foreground");
    EXPECT_EQ(rows[2].substr(13, 10), "Background");
    EXPECT_EQ(rows[21].substr(3, 6), "Border");
    EXPECT_EQ(rows[21].substr(16, 4), "Exit");
}

// ---- the list and the store ----------------------------------------------------------------

TEST_F(CustomizeTest, TheListKeepsItsBarOnTheKindJustEditedAndSetsItsHelp) {
    // Writes the default colour file so the list runs against an existing store.
    trivia::set_def_colors();
    open_two_windows();
    std::string heading, first, last;
    int first_help = -1, bar_after = -1, help_after = -1, exit_help = -1;
    at_this_point([&] {
        heading = text(2, 8, 27) + "|" + text(3, 8, 27);
        first = text(2, 39, 20);
        last = text(13, 59, 17);
        first_help = whelpcur();
    });
    // 'b' picks the second kind; 'x' leaves its editing menu and returns to the list.
    fb_.type("b");
    fb_.type("x");
    at_this_point([&] {
        // Row 3 is the second entry; the bar stays there, drawn in the pair of slot 5, menus' bar
        // foreground.
        bar_after = attr(3, 39);
        help_after = whelpcur();
    });
    fb_.key(keys::End);
    at_this_point([&] { exit_help = whelpcur(); });
    // End then Enter chooses the list's exit item.
    fb_.key(keys::Enter);
    trivia::customize_game_colors();
    EXPECT_EQ(fb_.remaining(), 0u);

    EXPECT_NE(heading.find("Please select the window"), std::string::npos);
    EXPECT_NE(heading.find("or menu to change"), std::string::npos);
    EXPECT_EQ(first, " Selection Menus    ");
    EXPECT_EQ(last, " Exit THIS Menu  ");
    EXPECT_EQ(first_help, help::kColorKind);
    EXPECT_EQ(bar_after, pair(5));
    EXPECT_EQ(help_after, help::kColorKind);
    EXPECT_EQ(exit_help, help::kColorExitList);
    EXPECT_TRUE(shows("Welcome to the Tovrin Trivia Pro"));
}

TEST_F(CustomizeTest, LeavingTheListWithoutAChangeWritesTheSameBytes) {
    trivia::set_def_colors();
    // Snapshot of the file's bytes before the list runs.
    const std::vector<uint8_t> before = persisttest::read_file("tgvf1.col");
    open_two_windows();
    // 'u' leaves the list without editing any kind.
    fb_.type("u");
    trivia::customize_game_colors();
    EXPECT_EQ(persisttest::read_file("tgvf1.col"), before);
    // An empty string from check_store means the written store checks sound.
    EXPECT_EQ("", persisttest::check_store("tgvf1.col"));
}

// What the colour file holds in the slot of the back drop's area background.
int stored_back_drop_background() {
    // Records of index 0; anything but exactly one record gives -1, which no colour value equals.
    const auto records = persisttest::records_by_key("tgvf1.col", 0);
    if (records.size() != 1) return -1;
    trivia::ColourRecord rec{};
    std::copy(records[0].begin(), records[0].end(), rec.begin());
    trivia::ColourScheme s;
    trivia::load_colour_record(rec, s);
    return s.tgcolor[23];
}

TEST_F(CustomizeTest, AMissingColourFileIsMadeAndGetsTheNewColours) {
    open_two_windows();
    // Back drop, area background one step (112 to 0), leave the menu, leave the list; no
    // set_def_colors, so the file is missing.
    fb_.type("b").type("a").type("x").type("u");
    trivia::customize_game_colors();
    EXPECT_EQ("", persisttest::check_store("tgvf1.col"));
    EXPECT_EQ(stored_back_drop_background(), 0);
    EXPECT_EQ(colors.tgcolor[23], 0);
}

// A named way of damaging the colour file before the list runs.
struct ColourDamage {
    const char* name;
    void (*apply)();
};

class DamagedColourFileTest : public CustomizeTest, public ::testing::WithParamInterface<ColourDamage> {};

TEST_P(DamagedColourFileTest, IsRepairedNamedAndGetsTheNewColours) {
    trivia::set_def_colors();
    // Damage is applied after the defaults are written, so the repair sees the player's records.
    GetParam().apply();
    open_two_windows();
    fb_.type("b").type("a").type("x").type("u");
    bool warned = false;
    at_this_point([&] {
        warned = shows("The file tgvf1.col was damaged and has been repaired:") &&
                 shows("Your new colors are written to it.");
    });
    // Dismisses the repair notice; without it the queue would not be empty.
    fb_.key(keys::Enter);
    trivia::customize_game_colors();
    EXPECT_TRUE(warned) << persisttest::screen_dump();
    EXPECT_EQ(fb_.remaining(), 0u);
    EXPECT_EQ("", persisttest::check_store("tgvf1.col"));
    EXPECT_EQ(stored_back_drop_background(), 0);
    EXPECT_EQ(colors.tgcolor[23], 0);
    // A slot not edited keeps its stored value, showing the repair kept the record rather than
    // rebuilding from scratch.
    EXPECT_EQ(colors.tgcolor[22], 8) << "the other slots are the player's, not garbage";
}

// Two damages: the record file's update flag set, and the index file removed.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedColourFileTest,
    ::testing::Values(ColourDamage{"update_flag", [] { persisttest::set_record_file_update_flag("tgvf1.col"); }},
                      ColourDamage{"index_missing", [] { std::remove("tgvf1.con"); }}),
    [](const ::testing::TestParamInfo<ColourDamage>& param) { return std::string(param.param.name); });

}  // namespace
