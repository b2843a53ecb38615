#include "trivia/color_editor.h"

#include <vector>

#include "trivia/colors.h"
#include "trivia/dialogs.h"
#include "trivia/help_categories.h"
#include "trivia/question_windows.h"
#include "trivia/screen_parts.h"
#include "trivia/settings.h"
#include "ui/toolkit.h"

namespace trivia {

namespace {

// ---- the editing menus ----------------------------------------------------------

// Fixed colours of the editing menus: white on blue with light-cyan items,
// white hot letters and a blue-on-light-grey bar; a double border.
constexpr int kMenuAttr = 31, kMenuTextAttr = 27, kMenuHotAttr = 31, kMenuBarAttr = 113;
constexpr int kMenuBorderType = 1;
constexpr int kDoubleLine = 1;
constexpr int kFourWay = 7;

// What an editing-menu item changes.  The colour roles come in pairs,
// foreground first, in the order of the slot pairs of a kind (see Slots).
enum class Role {
    kBorderFg, kBorderBg, kAreaFg, kAreaBg, kTextFg, kTextBg,
    kExtraFg, kExtraBg, kExtra2Fg, kExtra2Bg,
    kType, kExit,
};

struct EditItem {
    int tag, row, col;
    const char* text;
    int hot;
    Role role;
    int help;
};

struct Label {
    int row, col;
    const char* text;
};

// A double line of the labels, from (row, col), `length` cells.
struct Rule {
    int row, col, length;
    bool vertical;
};

struct EditLayout {
    int top, left, bottom, right;
    std::vector<Label> labels;
    std::vector<Rule> rules;
    std::vector<EditItem> items;
};

// One block of a one-column layout: a label, "Change" under it, the
// Foreground / Background pair, a double line.
struct Block {
    const char* label;
    int col;
    Role foreground;  // the background is the role after it
    int help_fg, help_bg;
};

// Hot letters of the Foreground / Background pairs, block by block.
constexpr char kPairHots[][2] = {{'F', 'B'}, {'o', 'a'}, {'r', 'c'}, {'e', 'k'}, {'g', 'u'}};
constexpr int kBlockHeight = 4, kColumnRuleLength = 26;

Role next_role(Role r) { return static_cast<Role>(static_cast<int>(r) + 1); }

EditLayout column_layout(int top, int bottom, const std::vector<Block>& blocks,
                         std::vector<Label> tail_labels, std::vector<EditItem> tail_items) {
    EditLayout l{top, 54, bottom, 79, {}, {}, {}};
    int tag = 1;
    for (size_t k = 0; k < blocks.size(); ++k) {
        const Block& b = blocks[k];
        const int r = static_cast<int>(k) * kBlockHeight;
        l.labels.push_back({r, b.col, b.label});
        l.labels.push_back({r + 1, 9, "Change"});
        l.items.push_back({tag++, r + 2, 1, "Foreground", kPairHots[k][0], b.foreground, b.help_fg});
        l.items.push_back(
            {tag++, r + 2, 13, "Background", kPairHots[k][1], next_role(b.foreground), b.help_bg});
        l.rules.push_back({r + 3, 0, kColumnRuleLength, false});
    }
    for (Label& label : tail_labels) l.labels.push_back(label);
    for (EditItem& item : tail_items) {
        item.tag = tag++;
        l.items.push_back(item);
    }
    return l;
}

// The standard layout of every window with a border, an area and a text;
// `text_label` names the third column.
EditLayout standard_layout(const char* text_label) {
    return {15, 0, 23, 79,
            {{0, 5, "Window  Border"}, {0, 33, "Window  Area"}, {0, 60, text_label},
             {1, 9, "Change"}, {1, 36, "Change"}, {1, 63, "Change"},
             {4, 5, "Window Border"}, {5, 9, "Change"}, {4, 31, "Changes Complete"},
             {4, 54, "When you are happy with"}, {5, 54, "the windows appearance,"},
             {6, 54, "select <Exit>."}},
            {{0, 25, 7, true}, {0, 52, 7, true}, {3, 0, 78, false}},
            {{1, 2, 1, "Foreground", 'F', Role::kBorderFg, help::kBorderForeground},
             {2, 2, 13, "Background", 'B', Role::kBorderBg, help::kBorderBackground},
             {3, 2, 28, "Foreground", 'o', Role::kAreaFg, help::kAreaForeground},
             {4, 2, 40, "Background", 'a', Role::kAreaBg, help::kAreaBackground},
             {5, 2, 55, "Foreground", 'r', Role::kTextFg, help::kTextForeground},
             {6, 2, 67, "Background", 'c', Role::kTextBg, help::kTextBackground},
             {7, 6, 10, "Type", 'T', Role::kType, help::kBorderType},
             {8, 6, 37, "Exit", 'x', Role::kExit, help::kColorExit}}};
}

enum LayoutId { kStandard, kStandardInstructions, kMenusLayout, kFormsLayout, kHelpLayout,
                kShadowsLayout };

// Indexed by LayoutId; the comments name the show function that draws each
// layout's labels.
const std::vector<EditLayout>& layouts() {
    static const std::vector<EditLayout> all = {
        standard_layout("Window  Text"),  // cus_menu_text
        standard_layout("Instructions"),  // cus_menu_text3
        // cus_menu_text4
        column_layout(0, 23,
                      {{"Menu  Border", 6, Role::kBorderFg, help::kBorderForeground,
                        help::kBorderBackground},
                       {"Menu  Area", 7, Role::kAreaFg, help::kAreaForeground,
                        help::kAreaBackground},
                       {"Menu  Text", 7, Role::kTextFg, help::kTextForeground,
                        help::kTextBackground},
                       {"Selection  Bar", 5, Role::kExtraFg, help::kBarForeground,
                        help::kBarBackground},
                       {"Quick Select Character", 1, Role::kExtra2Fg, help::kHotForeground,
                        help::kHotBackground}},
                      {{20, 3, "Change"}},
                      {{0, 21, 3, "Border", 'd', Role::kType, help::kBorderType},
                       {0, 21, 16, "Exit", 'x', Role::kExit, help::kColorExit}}),
        // cus_menu_text6
        column_layout(4, 23,
                      {{"Form  Border", 6, Role::kBorderFg, help::kBorderForeground,
                        help::kBorderBackground},
                       {"Form  Area", 7, Role::kAreaFg, help::kAreaForeground,
                        help::kAreaBackground},
                       {"Form  Text", 7, Role::kTextFg, help::kTextForeground,
                        help::kTextBackground},
                       {"Input  Field", 6, Role::kExtraFg, help::kFieldForeground,
                        help::kFieldBackground}},
                      {{16, 3, "Change"}},
                      {{0, 17, 3, "Border", 'd', Role::kType, help::kBorderType},
                       {0, 17, 15, "Exit", 'x', Role::kExit, help::kColorExit}}),
        // cus_menu_text5
        column_layout(4, 23,
                      {{"Help Window Area", 4, Role::kAreaFg, help::kAreaForeground,
                        help::kAreaBackground},
                       {"Menu  Text", 7, Role::kTextFg, help::kTextForeground,
                        help::kTextBackground},
                       {"Cross Reference Text", 2, Role::kExtraFg, help::kXrefForeground,
                        help::kXrefBackground},
                       {"Selection  Bar", 5, Role::kExtra2Fg, help::kHelpBarForeground,
                        help::kHelpBarBackground}},
                      {}, {{0, 17, 15, "Exit", 'x', Role::kExit, help::kColorExit}}),
        // cus_menu_text2
        {15, 1, 23, 26,
         {{0, 5, "Window  Shadow"}, {1, 9, "Change"}, {4, 4, "Changes Complete"}},
         {{3, 0, 27, false}},
         {{1, 2, 1, "Foreground", 'F', Role::kExtraFg, help::kShadowForeground},
          {2, 2, 13, "Background", 'B', Role::kExtraBg, help::kShadowBackground},
          {3, 6, 10, "Exit", 'x', Role::kExit, help::kColorExit}}},
    };
    return all;
}

// The show function of an editing menu: its fixed labels and lines.
void draw_labels(const EditLayout& l) {
    for (const Rule& r : l.rules) {
        if (r.vertical)
            wvline(r.row, r.col, r.length, kDoubleLine, kMenuAttr);
        else
            whline(r.row, r.col, r.length, kDoubleLine, kMenuAttr);
    }
    for (const Label& label : l.labels) wprints(label.row, label.col, kMenuAttr, label.text);
}

// Runs an editing menu with the bar on `first_tag`; returns the tag chosen
// (-1 if Esc ever reached it).
int run_edit_menu(const EditLayout& l, int first_tag) {
    wmenubeg(l.top, l.left, l.bottom, l.right, kMenuBorderType, kMenuAttr, kMenuAttr,
             [&l] { draw_labels(l); });
    for (const EditItem& item : l.items)
        wmenuitem(item.row, item.col, item.text, item.hot, item.tag, 0, nullptr, 0, item.help);
    wmenuend(first_tag, kFourWay, 0, 0, kMenuTextAttr, kMenuHotAttr, 0, kMenuBarAttr);
    return wmenuget();
}

// ---- the sample windows ---------------------------------------------------------------

constexpr int kCentred = -1;
constexpr int kDown = 0x100;  // text written one character per row
constexpr int kShadeChar = 178;

// A text of a sample window in a colour pair of the scheme; `flags` may add
// the blink bit and kDown.
struct SampleText {
    int row, col;  // col kCentred: centred on the row
    int pair;
    const char* text;
    int flags = 0;
};

// A message on the bottom border.
struct BorderText {
    const char* text;
    int offset;
    int pair;
};

// A line across a window from column 0, in the line type of a border slot.
struct SampleLine {
    int row, length;
    int border_slot;
    int pair;
};

struct SampleWindow {
    WindowSpec box;  // border 0: a single line whatever the scheme
    const char* title = nullptr;  // centred on the top border in the border attribute
    std::vector<SampleText> texts = {};
    BorderText bottom = {nullptr, 0, 0};
    std::vector<SampleLine> lines = {};
    int fill = ' ';
    bool confirm_question = false;
};

void draw_text(const SampleText& t) {
    const int attr = colors.pair(t.pair) | (t.flags & kBlink);
    if (t.flags & kDown) {
        for (int k = 0; t.text[k]; ++k) {
            const char one[2] = {t.text[k], '\0'};
            wprints(t.row + k, t.col, attr, one);
        }
    } else if (t.col == kCentred) {
        wcenters(t.row, attr, t.text);
    } else {
        wprints(t.row, t.col, attr, t.text);
    }
}

void open_sample(const SampleWindow& s) {
    wfillch(s.fill);
    if (s.box.border) {
        open_window(s.box);
    } else {
        wopen(s.box.top, s.box.left, s.box.bottom, s.box.right, 0, colors.pair(s.box.border_attr),
              colors.pair(s.box.text_attr));
        if (s.box.shadow) add_shadow();
    }
    wfillch(' ');
    const int border_attr = colors.pair(s.box.border_attr);
    if (s.title) wtitle(s.title, 2, border_attr);
    if (s.bottom.text) wmessage(s.bottom.text, 1, s.bottom.offset, colors.pair(s.bottom.pair));
    for (const SampleLine& line : s.lines)
        whline(line.row, 0, line.length, colors.border(line.border_slot), colors.pair(line.pair));
    for (const SampleText& t : s.texts) draw_text(t);
    if (s.confirm_question) write_confirm_question();
}

// ---- the kinds -----------------------------------------------------------------------

// The first slot of each colour pair a kind's editing menu offers (0: none)
// and its border slot (0: none).
struct Slots {
    int border, area, text, extra, extra2;
    int type;
};

struct ColourKind {
    const char* entry;  // the list entry
    int hot;
    LayoutId layout;
    Slots slots;
    std::vector<SampleWindow> samples;
};

// The slots of a kind with the standard layout: border, area and text pairs
// from `first` on.
Slots standard_slots(int first, int type) { return {first, first + 2, first + 4, 0, 0, type}; }

constexpr const char* kPressAnyKeyLabel = "[ Press any key to continue... ]";
constexpr const char* kScoreHeading = "Player                       Score";

// Windows shared by two kinds.
SampleWindow sample_heading(const char* text) {
    return {{2, 10, 6, 70, 3, 30, 32, true}, nullptr, {{1, kCentred, 30, text}}};
}

// One row per kind, in list order; the comment above each row names its
// editing loop.
const std::vector<ColourKind>& kinds() {
    static const std::vector<ColourKind> all = {
        // color_menus
        {" Selection Menus", 'M', kMenusLayout, {7, 9, 1, 5, 3, 1},
         {{{10, 10, 17, 38, 1, 7, 9, true}, "[ Sample Menu ]",
           {{0, 1, 3, "S"}, {0, 2, 1, "etup Trivia Game Play"},
            {1, 1, 3, "P"}, {1, 2, 1, "lay a Game of Trivia"},
            {2, 0, 5, " Game Instructions         "},
            {3, 1, 3, "C"}, {3, 2, 1, "ustomize the Game"},
            {4, 1, 3, "Q"}, {4, 2, 1, "uit"}}}}},
        // color_backdrop
        {" Back Drop", 'B', kStandard, standard_slots(20, 2),
         {{{0, 0, 12, 79, 2, 20, 22, false},
           "SAMPLE BACK DROP   Tovrin Trivia Pro - Classic Voidfarer (Skyreel I)", {},
           {"[ F1 = Help ]", 4, 20}, {}, kShadeChar}}},
        // color_informational
        {" Informational", 'I', kStandard, standard_slots(30, 3),
         {{{2, 10, 6, 70, 3, 30, 32, true}, "[ This is a sample Informational window.... ]",
           {{1, kCentred, 34, "Please select the type of game you would like to play..."}}}}},
        // color_confirmation
        {" Confirmation", 'C', kStandard, standard_slots(40, 4),
         {{{5, 23, 9, 56, 4, 40, 42, true}, "[ This is a sample Confirmation Window.... ]", {},
           {}, {}, ' ', true}}},
        // color_inputform
        {" Input Forms", 'F', kFormsLayout, {52, 54, 58, 50, 0, 5},
         {{{2, 2, 10, 50, 5, 52, 54, true}, "[ This is a sample Input Form ]",
           {{1, 1, 58, "Sample Question?"}, {3, 1, 58, "Sample Question?"},
            {1, 18, 50, "Response"}, {3, 18, 50, "Another Response"}}}}},
        // color_warnings
        {" Warnings", 'W', kStandard, standard_slots(70, 6),
         {{{5, 15, 9, 65, 6, 70, 72, true}, "[ This is a sample Warning Window.... ]",
           {{0, kCentred, 74, "Number of questions per player must be"},
            {1, kCentred, 74, "between [Minimum] and [Maximum]"},
            {2, kCentred, 74, "Press any key to continue..."}}}}},
        // color_instructions
        {" Instructions", 'n', kStandardInstructions, standard_slots(80, 7),
         {{{0, 0, 12, 79, 7, 80, 82, false}, "SAMPLE Read Instructions window",
           {{3, 1, 82, "This is a sample text line......."}},
           {"[ Use arrow keys, Home, End, Pgup, & Pgdn to scroll ] [ <ENTER> to Exit ]", 2, 84}}}},
        // color_helpsystem
        {" Help System", 'H', kHelpLayout, {0, 100, 102, 104, 106, 0},
         {{{2, 2, 10, 40, 0, 100, 100, true}, "[ This is a sample Help Window ]",
           {{1, kCentred, 102, "Sample Help Topic"}, {2, kCentred, 102, "-----------------"},
            {4, 1, 102, "This would be the text."}, {6, 1, 102, "Also see:"},
            {6, 11, 104, "Help on Help"}, {6, 25, 106, "Help Index"}}}}},
        // color_playerstatus
        {" Player Status", 'S', kStandard, standard_slots(120, 8),
         {{{0, 0, 3, 79, 8, 120, 122, false}, "[ Sample Player Status Window ]",
           {{0, kCentred, 124, "Player Name"}, {1, kCentred, 124, "1234"},
            {0, 0, 124, "Correct:"}, {0, 11, 124, "15"}, {1, 0, 124, "Remaining:"},
            {1, 11, 124, "10"}, {0, 63, 124, "Missed:"}, {0, 74, 124, "3"}}}}},
        // color_timers
        {" Timers", 'T', kStandard, standard_slots(130, 9),
         {sample_heading("Sample Timer Windows..."),
          {{1, 0, 12, 2, 9, 130, 132, false}, nullptr,
           {{3, 0, 134, "\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE", kDown}}},
          {{1, 77, 12, 79, 9, 130, 132, false}, nullptr,
           {{0, 0, 134, "\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE", kDown}}}}},
        // color_points
        {" Points", 'P', kStandard, standard_slots(140, 10),
         {sample_heading("Sample Points Windows..."),
          {{4, 3, 6, 7, 10, 140, 142, false}, nullptr, {{0, 0, 144, " 99"}}},
          {{4, 72, 6, 76, 10, 140, 142, false}, nullptr, {{0, 0, 144, " 99"}}}}},
        // color_questiondisplay
        {" Question Display", 'Q', kStandard, standard_slots(150, 11),
         {{{8, 10, 12, 70, 11, 150, 152, true}, "[ Sample Question Window ]",
           {{0, kCentred, 154, "This would be a sample question..."},
            {1, kCentred, 154, "This would be a longer question..."},
            {2, kCentred, 154, "This would be the third line of a long question..."}},
           {"[ H = Hint ]", 4, 150}}}},
        // color_choicedisplay
        {" Choices Display", 'o', kStandard, standard_slots(160, 12),
         {{{10, 22, 15, 58, 12, 160, 162, true}, "[ Answers ]",
           {{0, 0, 164, "1. Choice one"}, {1, 0, 164, "2. Choice two"},
            {2, 0, 164, "3. Choice three"}, {3, 0, 164, "4. Choice four"}}}}},
        // color_yourturn
        {" Your Turn", 'Y', kStandard, standard_slots(170, 14),
         {{{5, 20, 11, 60, 14, 170, 172, true}, "[ Sample Your Turn Window ]",
           {{0, kCentred, 174, "YOUR TURN"}, {2, kCentred, 174, "Players Name"},
            {4, kCentred, 174, "Press any key when ready..."}},
           {"[ Q = Quit S = Save Game ]", 4, 170}}}},
        // color_hintswindow
        {" Hints Window", 'd', kStandard, standard_slots(180, 15),
         {{{7, 5, 12, 74, 15, 180, 182, true}, "[ Sample Hint Window ]",
           {{0, kCentred, 184, "HINT!", kBlink},
            {1, kCentred, 184, "This would be line one of a hint..."},
            {2, kCentred, 184, "This would be line two of a hint..."},
            {3, kCentred, 184, "Press any key to continue..."}}}}},
        // color_correct
        {" Correct", 'r', kStandard, standard_slots(190, 16),
         {{{5, 5, 12, 74, 16, 190, 192, true}, "[ Sample Correct Answer Window ]",
           {{0, kCentred, 194, "Correct Answer", kBlink}, {1, kCentred, 194, "Points Earned"},
            {2, kCentred, 194, "85"}, {3, kCentred, 194, "Extra trivia line one..."},
            {4, kCentred, 194, "Extra trivia line two..."},
            {5, kCentred, 194, "Extra trivia line three..."}},
           {kPressAnyKeyLabel, 2, 190}}}},
        // color_wrong
        {" Wrong", 'g', kStandard, standard_slots(200, 17),
         {{{5, 5, 10, 74, 17, 200, 202, true}, "[ Sample Wrong Answer Window ]",
           {{1, kCentred, 204, "Wrong Answer!", kBlink},
            {2, kCentred, 204, "The correct answer..."}},
           {kPressAnyKeyLabel, 2, 200}}}},
        // color_topicviewer
        {" Topic Viewer", 'V', kStandard, standard_slots(210, 18),
         {{{4, 28, 6, 52, 18, 210, 212, true}, "[ Topic ]", {{0, kCentred, 214, "TOPIC"}}}}},
        // color_playerbet
        {" Player Bet", 'e', kStandard, standard_slots(220, 19),
         {{{5, 30, 12, 50, 19, 220, 222, true}, nullptr,
           {{0, kCentred, 224, "Place your bet!"}, {2, 1, 224, "1. 1/4 of score"},
            {3, 1, 224, "2. 1/2 of score"}, {4, 1, 224, "3. 3/4 of score"},
            {5, 1, 224, "4. ALL of score"}},
           {}, {{1, 20, 19, 220}}}}},
        // color_finalscores
        {" Final Scores", 'a', kStandard, standard_slots(230, 20),
         {{{1, 16, 7, 63, 20, 230, 232, true}, "[ Final Scores ]",
           {{0, 1, 234, kScoreHeading}, {2, 1, 234, "Player Name # 1", kBlink},
            {3, 1, 234, "Player Name # 2"}, {4, 1, 234, "Player Name # 3"},
            {2, 31, 234, "1234"}, {3, 31, 234, " 985"}, {4, 31, 234, " 543"}},
           {kPressAnyKeyLabel, 2, 230}, {{1, 49, 20, 230}}}}},
        // color_halloffame
        {" Hall of Fame", 'l', kStandard, standard_slots(240, 21),
         {{{3, 16, 11, 63, 21, 240, 242, true}, "[ Sample Hall of Fame ]",
           {{0, 1, 244, kScoreHeading}, {2, 1, 244, "Player Name 1"},
            {3, 1, 244, "Player Name 2"}, {4, 1, 244, "Player Name 3"},
            {5, 1, 244, "Player Name 4"}, {6, 1, 244, "Player Name 5"},
            {2, 31, 244, "3000"}, {3, 31, 244, "2000"}, {4, 31, 244, "1000"},
            {5, 31, 244, " 500"}, {6, 31, 244, " 250"}},
           {kPressAnyKeyLabel, 2, 240}, {{1, 49, 21, 240}}}}},
        // color_selectchoice
        // The game shows this window at rows 21-23, where the editing menu
        // would cover it: the sample stands just above the menu instead.
        {" Select Choice x", 'x', kStandard, standard_slots(260, 22),
         {{{11, 20, 13, 60, 22, 260, 262, false}, nullptr,
           {{0, kCentred, 264, "Please Enter Selection (1-4) ?"}}}}},
        // color_shadows
        {" Window Shadows z", 'z', kShadowsLayout, {0, 0, 0, 250, 0, 0},
         {{{5, 15, 9, 65, 6, 70, 72, true}, "[ This is a sample Window Shadow.... ]"}}},
    };
    return all;
}

// ---- stepping --------------------------------------------------------------------------

// The slot an item of a kind changes (0 for Exit or a role the kind lacks).
int16_t* slot_of(const Slots& s, Role role) {
    const int pair_first[] = {s.border, s.area, s.text, s.extra, s.extra2};
    if (role == Role::kType) return s.type ? &colors.tgborder[s.type] : nullptr;
    if (role == Role::kExit) return nullptr;
    const int r = static_cast<int>(role);
    const int first = pair_first[r / 2];
    return first ? &colors.tgcolor[first + r % 2] : nullptr;
}

void apply_step(const Slots& s, Role role) {
    int16_t* slot = slot_of(s, role);
    if (!slot) return;
    if (role == Role::kType)
        *slot = next_border_type(*slot);
    else if (static_cast<int>(role) % 2 == 0)
        *slot = next_foreground(*slot);
    else
        *slot = next_background(*slot);
}

const EditItem* item_with_tag(const EditLayout& l, int tag) {
    for (const EditItem& item : l.items)
        if (item.tag == tag) return &item;
    return nullptr;
}

// ---- the list of kinds -------------------------------------------------------------------

constexpr int kListRows = 12, kListColumnWidth = 20;
constexpr int kExitList = kColourKindCount + 1;

int run_kind_list() {
    wmenubeg(1, 38, 14, 76, colors.border(1), colors.pair(7), colors.pair(9), pre_menu1);
    for (int k = 0; k < kColourKindCount; ++k) {
        const ColourKind& kind = kinds()[static_cast<size_t>(k)];
        wmenuitem(k % kListRows, k / kListRows * kListColumnWidth, kind.entry, kind.hot, k + 1, 0,
                  [k] { color_window_kind(k); }, 0, help::kColorKind);
    }
    wmenuitem(kListRows - 1, kListColumnWidth, " Exit THIS Menu", 'u', kExitList, 0, nullptr, 0,
              help::kColorExitList);
    wmenuend(1, kFourWay, kListColumnWidth, 0, colors.pair(1), colors.pair(3), 0, colors.pair(5));
    return wmenuget();
}

}  // namespace

int16_t next_foreground(int16_t value) {
    return static_cast<int16_t>(value < 0 || value >= 15 ? 0 : value + 1);
}

int16_t next_background(int16_t value) {
    return static_cast<int16_t>(value < 0 || value >= 112 ? 0 : value + 16);
}

int16_t next_border_type(int16_t value) {
    return static_cast<int16_t>(value < 0 || value >= 4 ? 0 : value + 1);
}

const char* colour_kind_entry(int kind) {
    if (kind < 0 || kind >= kColourKindCount) return "";
    return kinds()[static_cast<size_t>(kind)].entry;
}

void color_window_kind(int k) {
    if (k < 0 || k >= kColourKindCount) return;
    const ColourKind& kind = kinds()[static_cast<size_t>(k)];
    const EditLayout& layout = layouts()[kind.layout];
    whide();  // the list
    whide();  // its heading
    int last = 1;
    for (;;) {
        for (const SampleWindow& s : kind.samples) open_sample(s);
        hidecur();
        const int tag = run_edit_menu(layout, last);
        for (size_t n = 0; n < kind.samples.size(); ++n) wclose();
        const EditItem* item = item_with_tag(layout, tag);
        if (!item) continue;  // Esc reached the menu: nothing was chosen
        if (item->role == Role::kExit) break;
        last = tag;
        apply_step(kind.slots, item->role);
    }
    wunhide(0);  // the heading
    wunhide(0);  // the list
}

void customize_game_colors() {
    whide();  // the customize menu
    whide();  // its heading
    const WHandle heading =
        wopen(1, 7, 4, 35, colors.border(3), colors.pair(30), colors.pair(32));
    add_shadow();
    wcenters(0, colors.pair(34), "Please select the window");
    wcenters(1, colors.pair(34), "or menu to change");
    // Should Esc ever reach the list, it comes back.
    while (run_kind_list() != kExitList) {
    }
    wactiv(heading);
    wclose();
    wunhide(0);  // the customize heading
    wunhide(0);  // the customize menu
    hidecur();
    store_colors();
}

}  // namespace trivia
