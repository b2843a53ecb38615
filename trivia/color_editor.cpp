/*
 * Lets the player step through the colour pairs and border types of each kind of game window, with
 * sample windows showing the result. customize_game_colors hides the customize menu and its
 * heading, opens its own heading and runs the list of kinds until its Exit entry is chosen; each
 * kind's entry calls color_window_kind with its row. That editor loops: it opens the kind's sample
 * windows, runs the kind's editing menu, closes the samples, then applies the chosen step to the
 * shared colors tables. Two static tables drive it all: layouts(), indexed by LayoutId, and
 * kinds(), whose row k belongs to WindowKind k. store_colors is called once the list is left.
 */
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
// Border type given to wmenubeg for every editing menu.
constexpr int kMenuBorderType = 1;
// Line type of the labels' rules, for both wvline and whline.
constexpr int kDoubleLine = 1;
// Menu style given to wmenuend, by the editing menus and by the list of kinds alike.
constexpr int kFourWay = 7;

// What an editing-menu item does: steps the foreground or the background of
// one colour pair of the kind (its role), steps the kind's border type, or
// leaves the menu.
enum class Step { kForeground, kBackground, kType, kExit };

// tag is what wmenuget returns for this item and what item_with_tag looks up, so tags must differ
// within one layout; row and col are inside the menu window; help is the help category given to
// wmenuitem.
struct EditItem {
    int tag, row, col;
    const char* text;
    int hot;
    Step step;
    Role role;  // the pair a kForeground or kBackground item steps
    int help;
};

// Fixed text of an editing menu, written by draw_labels in kMenuAttr at a row and column inside
// the menu window.
struct Label {
    int row, col;
    const char* text;
};

// A double line of the labels, from (row, col), `length` cells.
struct Rule {
    // vertical picks wvline, otherwise whline; length counts cells from (row, col).
    int row, col, length;
    bool vertical;
};

// top, left, bottom and right are the screen box handed to wmenubeg.
struct EditLayout {
    int top, left, bottom, right;
    std::vector<Label> labels;
    std::vector<Rule> rules;
    std::vector<EditItem> items;
};

// One block of a one-column layout: a label, "Change" under it, the
// Foreground / Background pair, a double line.
struct Block {
    // col is only the label's column; the Change label and the item pair sit at fixed columns 9, 1
    // and 13.
    const char* label;
    int col;
    Role role;
    // Help categories of the Foreground and Background items in turn.
    int help_fg, help_bg;
};

// Hot letters of the Foreground / Background pairs, block by block.
constexpr char kPairHots[][2] = {{'F', 'B'}, {'o', 'a'}, {'r', 'c'}, {'e', 'k'}, {'g', 'u'}};
// Each block takes four rows: label, Change, the item pair, the rule.
constexpr int kBlockHeight = 4, kColumnRuleLength = 26;

// Builds a menu at columns 54 to 79 with blocks stacked from row 0 and tags numbered from 1 in
// order: block k gets tags 2k+1 and 2k+2, the tail items the tags after them. For the menus
// layout, five blocks take tags 1 to 10, Border gets 11 and Exit 12. At most five blocks fit,
// since kPairHots holds five pairs.
EditLayout column_layout(int top, int bottom, const std::vector<Block>& blocks, std::vector<Label> tail_labels,
                         std::vector<EditItem> tail_items) {
    EditLayout l{top, 54, bottom, 79, {}, {}, {}};
    int tag = 1;
    for (size_t k = 0; k < blocks.size(); ++k) {
        const Block& b = blocks[k];
        // Block k starts at row 4k: block 3 puts its label on row 12, Change on 13, the pair on 14
        // and the rule on 15.
        const int r = static_cast<int>(k) * kBlockHeight;
        l.labels.push_back({r, b.col, b.label});
        l.labels.push_back({r + 1, 9, "Change"});
        l.items.push_back({tag++, r + 2, 1, "Foreground", kPairHots[k][0], Step::kForeground, b.role, b.help_fg});
        l.items.push_back({tag++, r + 2, 13, "Background", kPairHots[k][1], Step::kBackground, b.role, b.help_bg});
        l.rules.push_back({r + 3, 0, kColumnRuleLength, false});
    }
    // Tail labels keep the rows given, so callers place them below the last block themselves.
    for (Label& label : tail_labels) l.labels.push_back(label);
    for (EditItem& item : tail_items) {
        // The tags written in the tables (0) are replaced here, so tail items always follow the
        // block tags.
        item.tag = tag++;
        l.items.push_back(item);
    }
    return l;
}

// The standard layout of every window with a border, an area and a text;
// `text_label` names the third column.
// The labels one line a row of the menu.
// clang-format off
EditLayout standard_layout(const char* text_label) {
    // Rows 15 to 23 across the screen: three columns split by vertical rules at 25 and 52, a rule
    // on row 3, then Type and Exit below. Tags are given by hand, 1 to 8, with Exit on 8; the Type
    // item's role is not used by slot_of.
    return {15, 0, 23, 79,
            {{0, 5, "Window  Border"}, {0, 33, "Window  Area"}, {0, 60, text_label},
             {1, 9, "Change"}, {1, 36, "Change"}, {1, 63, "Change"},
             {4, 5, "Window Border"}, {5, 9, "Change"}, {4, 31, "Changes Complete"},
             {4, 54, "When you are happy with"}, {5, 54, "the windows appearance,"},
             {6, 54, "select <Exit>."}},
            {{0, 25, 7, true}, {0, 52, 7, true}, {3, 0, 78, false}},
            {{1, 2, 1, "Foreground", 'F', Step::kForeground, Role::kBorder, help::kBorderForeground},
             {2, 2, 13, "Background", 'B', Step::kBackground, Role::kBorder, help::kBorderBackground},
             {3, 2, 28, "Foreground", 'o', Step::kForeground, Role::kArea, help::kAreaForeground},
             {4, 2, 40, "Background", 'a', Step::kBackground, Role::kArea, help::kAreaBackground},
             {5, 2, 55, "Foreground", 'r', Step::kForeground, Role::kText, help::kTextForeground},
             {6, 2, 67, "Background", 'c', Step::kBackground, Role::kText, help::kTextBackground},
             {7, 6, 10, "Type", 'T', Step::kType, Role::kBorder, help::kBorderType},
             {8, 6, 37, "Exit", 'x', Step::kExit, Role::kBorder, help::kColorExit}}};
}
// clang-format on

enum LayoutId { kStandard, kStandardInstructions, kMenusLayout, kFormsLayout, kHelpLayout, kShadowsLayout };

// Indexed by LayoutId; the comments name the show function that draws each
// layout's labels.
const std::vector<EditLayout>& layouts() {
    // Built once on the first call; the entries must stay in LayoutId order, as ColourKind::layout
    // indexes this vector.
    static const std::vector<EditLayout> all = {
        standard_layout("Window  Text"),  // cus_menu_text
        standard_layout("Instructions"),  // cus_menu_text3
        // cus_menu_text4
        column_layout(0, 23,
                      {{"Menu  Border", 6, Role::kBorder, help::kBorderForeground, help::kBorderBackground},
                       {"Menu  Area", 7, Role::kArea, help::kAreaForeground, help::kAreaBackground},
                       {"Menu  Text", 7, Role::kText, help::kTextForeground, help::kTextBackground},
                       {"Selection  Bar", 5, Role::kBar, help::kBarForeground, help::kBarBackground},
                       {"Quick Select Character", 1, Role::kHot, help::kHotForeground, help::kHotBackground}},
                      {{20, 3, "Change"}},
                      {{0, 21, 3, "Border", 'd', Step::kType, Role::kBorder, help::kBorderType},
                       {0, 21, 16, "Exit", 'x', Step::kExit, Role::kBorder, help::kColorExit}}),
        // cus_menu_text6
        column_layout(4, 23,
                      {{"Form  Border", 6, Role::kBorder, help::kBorderForeground, help::kBorderBackground},
                       {"Form  Area", 7, Role::kArea, help::kAreaForeground, help::kAreaBackground},
                       {"Form  Text", 7, Role::kText, help::kTextForeground, help::kTextBackground},
                       {"Input  Field", 6, Role::kField, help::kFieldForeground, help::kFieldBackground}},
                      {{16, 3, "Change"}},
                      {{0, 17, 3, "Border", 'd', Step::kType, Role::kBorder, help::kBorderType},
                       {0, 17, 15, "Exit", 'x', Step::kExit, Role::kBorder, help::kColorExit}}),
        // cus_menu_text5
        column_layout(4, 23,
                      {{"Help Window Area", 4, Role::kArea, help::kAreaForeground, help::kAreaBackground},
                       {"Menu  Text", 7, Role::kText, help::kTextForeground, help::kTextBackground},
                       {"Cross Reference Text", 2, Role::kCrossReference, help::kXrefForeground, help::kXrefBackground},
                       {"Selection  Bar", 5, Role::kBar, help::kHelpBarForeground, help::kHelpBarBackground}},
                      {}, {{0, 17, 15, "Exit", 'x', Step::kExit, Role::kBorder, help::kColorExit}}),
        // cus_menu_text2
        {15,
         1,
         23,
         26,
         {{0, 5, "Window  Shadow"}, {1, 9, "Change"}, {4, 4, "Changes Complete"}},
         {{3, 0, 27, false}},
         {{1, 2, 1, "Foreground", 'F', Step::kForeground, Role::kShadow, help::kShadowForeground},
          {2, 2, 13, "Background", 'B', Step::kBackground, Role::kShadow, help::kShadowBackground},
          {3, 6, 10, "Exit", 'x', Step::kExit, Role::kBorder, help::kColorExit}}},
    };
    // Forms take tags 1 to 10 (Exit 10), help 1 to 9 with no Type item, shadows 1 to 3.
    return all;
}

// The show function of an editing menu: its fixed labels and lines.
void draw_labels(const EditLayout& l) {
    // Rules are drawn before labels, so a label on a rule's row overwrites it.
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
    // draw_labels goes to wmenubeg as the menu's show function, capturing the layout by reference;
    // the layouts live in a static vector, so the reference outlives the menu.
    wmenubeg(l.top, l.left, l.bottom, l.right, kMenuBorderType, kMenuAttr, kMenuAttr, [&l] { draw_labels(l); });
    // Item order is table order; the tag, not the position, identifies the choice.
    for (const EditItem& item : l.items)
        wmenuitem(item.row, item.col, item.text, item.hot, item.tag, 0, nullptr, 0, item.help);
    // The bar starts on first_tag, so color_window_kind can put it back on the item last chosen.
    wmenuend(first_tag, kFourWay, 0, 0, kMenuTextAttr, kMenuHotAttr, 0, kMenuBarAttr);
    return wmenuget();
}

// ---- the sample windows ---------------------------------------------------------------

constexpr int kCentred = -1;
// A layout flag kept apart from the attribute: draw_text masks only kBlink into the colour, so
// this bit never reaches a write.
constexpr int kDown = 0x100;  // text written one character per row
// Fill character of the back-drop sample, set through SampleWindow::fill.
constexpr int kShadeChar = 178;

// A text of a sample window in a colour pair of the scheme; `flags` may add
// the blink bit and kDown.
struct SampleText {
    // row and col are inside the sample window.
    int row, col;  // col kCentred: centred on the row
    Role role;     // a pair of the sample window's kind
    const char* text;
    // Only kBlink and kDown are read from flags.
    int flags = 0;
};

// A message on the bottom border.
struct BorderText {
    const char* text;
    // Position handed to wmessage with the text.
    int offset;
    // Pair of the sample's kind the message is written in.
    Role role;
};

// A line across a window from column 0, in its border type and colours.
struct SampleLine {
    // Drawn from column 0 in the kind's own border type.
    int row, length;
};

// The defaults let table rows stop after any field; a row giving only the box gets no title,
// texts, message or lines and a blank fill.
struct SampleWindow {
    WindowSpec box;               // a kind without a border of its own: a single line in its area colours
    const char* title = nullptr;  // centred on the top border in the border attribute
    std::vector<SampleText> texts = {};
    BorderText bottom = {nullptr, 0, Role::kBorder};
    std::vector<SampleLine> lines = {};
    // Character the window opens filled with; open_sample sets it only for the opening.
    int fill = ' ';
    // Adds the game's confirm question to the window once everything else is drawn.
    bool confirm_question = false;
};

// The colour is the kind's pair for the text's role with the blink bit added when asked for.
void draw_text(WindowKind kind, const SampleText& t) {
    const int attr = colors.pair(kind, t.role) | (t.flags & kBlink);
    // Written downward, one character per row from t.row in column t.col: the left timer's eight
    // characters take rows 3 to 10.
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
    // The fill is set before opening and reset to a blank right after, so later windows open
    // blank.
    wfillch(s.fill);
    const WindowKind kind = s.box.kind;
    // A kind whose border_slot is 0 has no border type of its own.
    const bool framed = border_slot(kind) != 0;
    // Such a kind's border, title and message colour falls back to its area pair.
    const int border_attr = colors.pair(kind, framed ? Role::kBorder : Role::kArea);
    if (framed) {
        open_window(s.box);
    } else {
        // Border type 0 here; the shadow is added by hand because open_window is not used.
        wopen(s.box.top, s.box.left, s.box.bottom, s.box.right, 0, border_attr, colors.pair(kind, Role::kArea));
        if (s.box.shadow) add_shadow();
    }
    wfillch(' ');
    if (s.title) wtitle(s.title, 2, border_attr);
    if (s.bottom.text) wmessage(s.bottom.text, 1, s.bottom.offset, colors.pair(kind, s.bottom.role));
    // Lines take the kind's border type and border pair, so they change with the Type and border
    // items.
    for (const SampleLine& line : s.lines)
        whline(line.row, 0, line.length, colors.border(kind), colors.pair(kind, Role::kBorder));
    for (const SampleText& t : s.texts) draw_text(kind, t);
    // Drawn last, over the texts.
    if (s.confirm_question) write_confirm_question();
}

// ---- the kinds -----------------------------------------------------------------------

// A kind of the list: the entry, the editing menu and the sample windows.
// Row k edits the colours of WindowKind k (the table of window kinds is in
// list order).
struct ColourKind {
    // Leading blank included; the same text is returned by colour_kind_entry.
    const char* entry;  // the list entry
    int hot;
    // Index into layouts().
    LayoutId layout;
    // Opened in order and closed by the same count after each menu run.
    std::vector<SampleWindow> samples;
};
// Row k of kinds() is cast to WindowKind k in color_window_kind, so the table must have a row for
// each kind.
static_assert(kColourKindCount == kWindowKindCount, "one row of the list per kind of window");

constexpr const char* kPressAnyKeyLabel = "[ Press any key to continue... ]";
constexpr const char* kScoreHeading = "Player                       Score";

// Windows shared by two kinds.
SampleWindow sample_heading(const char* text) {
    // An informational window at rows 2 to 6, columns 10 to 70, with a shadow, no title and one
    // centred text in its border pair; Timers and Points open it before their own samples.
    return {{2, 10, 6, 70, WindowKind::kInformational, true}, nullptr, {{1, kCentred, Role::kBorder, text}}};
}

// One row per kind, in list order; the comment above each row names its
// editing loop.
const std::vector<ColourKind>& kinds() {
    // Built once on first use. Row k must be WindowKind k and gets list tag k+1; a reorder here
    // changes which colours each entry edits.
    static const std::vector<ColourKind> all = {
        // color_menus
        {" Selection Menus",
         'M',
         kMenusLayout,
         {{{10, 10, 17, 38, WindowKind::kMenus, true},
           "[ Sample Menu ]",
           {{0, 1, Role::kHot, "S"},
            {0, 2, Role::kText, "etup Trivia Game Play"},
            {1, 1, Role::kHot, "P"},
            {1, 2, Role::kText, "lay a Game of Trivia"},
            {2, 0, Role::kBar, " Game Instructions         "},
            {3, 1, Role::kHot, "C"},
            {3, 2, Role::kText, "ustomize the Game"},
            {4, 1, Role::kHot, "Q"},
            {4, 2, Role::kText, "uit"}}}}},
        // color_backdrop
        {" Back Drop",
         'B',
         kStandard,
         {{{0, 0, 12, 79, WindowKind::kBackDrop, false},
           "SAMPLE BACK DROP   Tovrin Trivia Pro - Classic Voidfarer (Skyreel I)",
           {},
           {"[ F1 = Help ]", 4, Role::kBorder},
           {},
           kShadeChar}}},
        // color_informational
        {" Informational",
         'I',
         kStandard,
         {{{2, 10, 6, 70, WindowKind::kInformational, true},
           "[ This is a sample Informational window.... ]",
           {{1, kCentred, Role::kText, "Please select the type of game you would like to play..."}}}}},
        // color_confirmation
        {" Confirmation",
         'C',
         kStandard,
         {{{5, 23, 9, 56, WindowKind::kConfirmation, true},
           "[ This is a sample Confirmation Window.... ]",
           {},
           {},
           {},
           ' ',
           true}}},
        // color_inputform
        {" Input Forms",
         'F',
         kFormsLayout,
         {{{2, 2, 10, 50, WindowKind::kInputForm, true},
           "[ This is a sample Input Form ]",
           {{1, 1, Role::kText, "Sample Question?"},
            {3, 1, Role::kText, "Sample Question?"},
            {1, 18, Role::kField, "Response"},
            {3, 18, Role::kField, "Another Response"}}}}},
        // color_warnings
        {" Warnings",
         'W',
         kStandard,
         {{{5, 15, 9, 65, WindowKind::kWarning, true},
           "[ This is a sample Warning Window.... ]",
           {{0, kCentred, Role::kText, "Number of questions per player must be"},
            {1, kCentred, Role::kText, "between [Minimum] and [Maximum]"},
            {2, kCentred, Role::kText, "Press any key to continue..."}}}}},
        // color_instructions
        {" Instructions",
         'n',
         kStandardInstructions,
         {{{0, 0, 12, 79, WindowKind::kInstructions, false},
           "SAMPLE Read Instructions window",
           {{3, 1, Role::kArea, "This is a sample text line......."}},
           {"[ Use arrow keys, Home, End, Pgup, & Pgdn to scroll ] [ <ENTER> to Exit ]", 2, Role::kText}}}},
        // color_helpsystem
        {" Help System",
         'H',
         kHelpLayout,
         {{{2, 2, 10, 40, WindowKind::kHelp, true},
           "[ This is a sample Help Window ]",
           {{1, kCentred, Role::kText, "Sample Help Topic"},
            {2, kCentred, Role::kText, "-----------------"},
            {4, 1, Role::kText, "This would be the text."},
            {6, 1, Role::kText, "Also see:"},
            {6, 11, Role::kCrossReference, "Help on Help"},
            {6, 25, Role::kBar, "Help Index"}}}}},
        // color_playerstatus
        {" Player Status",
         'S',
         kStandard,
         {{{0, 0, 3, 79, WindowKind::kPlayerStatus, false},
           "[ Sample Player Status Window ]",
           {{0, kCentred, Role::kText, "Player Name"},
            {1, kCentred, Role::kText, "1234"},
            {0, 0, Role::kText, "Correct:"},
            {0, 11, Role::kText, "15"},
            {1, 0, Role::kText, "Remaining:"},
            {1, 11, Role::kText, "10"},
            {0, 63, Role::kText, "Missed:"},
            {0, 74, Role::kText, "3"}}}}},
        // color_timers
        {" Timers",
         'T',
         kStandard,
         {sample_heading("Sample Timer Windows..."),
          {{1, 0, 12, 2, WindowKind::kTimers, false},
           nullptr,
           {{3, 0, Role::kText, "\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE", kDown}}},
          {{1, 77, 12, 79, WindowKind::kTimers, false},
           nullptr,
           {{0, 0, Role::kText, "\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE", kDown}}}}},
        // color_points
        {" Points",
         'P',
         kStandard,
         {sample_heading("Sample Points Windows..."),
          {{4, 3, 6, 7, WindowKind::kPoints, false}, nullptr, {{0, 0, Role::kText, " 99"}}},
          {{4, 72, 6, 76, WindowKind::kPoints, false}, nullptr, {{0, 0, Role::kText, " 99"}}}}},
        // color_questiondisplay
        {" Question Display",
         'Q',
         kStandard,
         {{{8, 10, 12, 70, WindowKind::kQuestion, true},
           "[ Sample Question Window ]",
           {{0, kCentred, Role::kText, "This would be a sample question..."},
            {1, kCentred, Role::kText, "This would be a longer question..."},
            {2, kCentred, Role::kText, "This would be the third line of a long question..."}},
           {"[ H = Hint ]", 4, Role::kBorder}}}},
        // color_choicedisplay
        {" Choices Display",
         'o',
         kStandard,
         {{{10, 22, 15, 58, WindowKind::kChoices, true},
           "[ Answers ]",
           {{0, 0, Role::kText, "1. Choice one"},
            {1, 0, Role::kText, "2. Choice two"},
            {2, 0, Role::kText, "3. Choice three"},
            {3, 0, Role::kText, "4. Choice four"}}}}},
        // color_yourturn
        {" Your Turn",
         'Y',
         kStandard,
         {{{5, 20, 11, 60, WindowKind::kYourTurn, true},
           "[ Sample Your Turn Window ]",
           {{0, kCentred, Role::kText, "YOUR TURN"},
            {2, kCentred, Role::kText, "Players Name"},
            {4, kCentred, Role::kText, "Press any key when ready..."}},
           {"[ Q = Quit S = Save Game ]", 4, Role::kBorder}}}},
        // color_hintswindow
        {" Hints Window",
         'd',
         kStandard,
         {{{7, 5, 12, 74, WindowKind::kHint, true},
           "[ Sample Hint Window ]",
           {{0, kCentred, Role::kText, "HINT!", kBlink},
            {1, kCentred, Role::kText, "This would be line one of a hint..."},
            {2, kCentred, Role::kText, "This would be line two of a hint..."},
            {3, kCentred, Role::kText, "Press any key to continue..."}}}}},
        // color_correct
        {" Correct",
         'r',
         kStandard,
         {{{5, 5, 12, 74, WindowKind::kCorrect, true},
           "[ Sample Correct Answer Window ]",
           {{0, kCentred, Role::kText, "Correct Answer", kBlink},
            {1, kCentred, Role::kText, "Points Earned"},
            {2, kCentred, Role::kText, "85"},
            {3, kCentred, Role::kText, "Extra trivia line one..."},
            {4, kCentred, Role::kText, "Extra trivia line two..."},
            {5, kCentred, Role::kText, "Extra trivia line three..."}},
           {kPressAnyKeyLabel, 2, Role::kBorder}}}},
        // color_wrong
        {" Wrong",
         'g',
         kStandard,
         {{{5, 5, 10, 74, WindowKind::kWrong, true},
           "[ Sample Wrong Answer Window ]",
           {{1, kCentred, Role::kText, "Wrong Answer!", kBlink}, {2, kCentred, Role::kText, "The correct answer..."}},
           {kPressAnyKeyLabel, 2, Role::kBorder}}}},
        // color_topicviewer
        {" Topic Viewer",
         'V',
         kStandard,
         {{{4, 28, 6, 52, WindowKind::kTopic, true}, "[ Topic ]", {{0, kCentred, Role::kText, "TOPIC"}}}}},
        // color_playerbet
        {" Player Bet",
         'e',
         kStandard,
         {{{5, 30, 12, 50, WindowKind::kPlayerBet, true},
           nullptr,
           {{0, kCentred, Role::kText, "Place your bet!"},
            {2, 1, Role::kText, "1. 1/4 of score"},
            {3, 1, Role::kText, "2. 1/2 of score"},
            {4, 1, Role::kText, "3. 3/4 of score"},
            {5, 1, Role::kText, "4. ALL of score"}},
           {},
           {{1, 20}}}}},
        // color_finalscores
        {" Final Scores",
         'a',
         kStandard,
         {{{1, 16, 7, 63, WindowKind::kFinalScores, true},
           "[ Final Scores ]",
           {{0, 1, Role::kText, kScoreHeading},
            {2, 1, Role::kText, "Player Name # 1", kBlink},
            {3, 1, Role::kText, "Player Name # 2"},
            {4, 1, Role::kText, "Player Name # 3"},
            {2, 31, Role::kText, "1234"},
            {3, 31, Role::kText, " 985"},
            {4, 31, Role::kText, " 543"}},
           {kPressAnyKeyLabel, 2, Role::kBorder},
           {{1, 49}}}}},
        // color_halloffame
        {" Hall of Fame",
         'l',
         kStandard,
         {{{3, 16, 11, 63, WindowKind::kHallOfFame, true},
           "[ Sample Hall of Fame ]",
           {{0, 1, Role::kText, kScoreHeading},
            {2, 1, Role::kText, "Player Name 1"},
            {3, 1, Role::kText, "Player Name 2"},
            {4, 1, Role::kText, "Player Name 3"},
            {5, 1, Role::kText, "Player Name 4"},
            {6, 1, Role::kText, "Player Name 5"},
            {2, 31, Role::kText, "3000"},
            {3, 31, Role::kText, "2000"},
            {4, 31, Role::kText, "1000"},
            {5, 31, Role::kText, " 500"},
            {6, 31, Role::kText, " 250"}},
           {kPressAnyKeyLabel, 2, Role::kBorder},
           {{1, 49}}}}},
        // color_selectchoice
        // The game shows this window at rows 21-23, where the editing menu
        // would cover it: the sample stands just above the menu instead.
        {" Select Choice x",
         'x',
         kStandard,
         {{{11, 20, 13, 60, WindowKind::kSelectChoice, false},
           nullptr,
           {{0, kCentred, Role::kText, "Please Enter Selection (1-4) ?"}}}}},
        // color_shadows
        {" Window Shadows z",
         'z',
         kShadowsLayout,
         {{{5, 15, 9, 65, WindowKind::kWarning, true}, "[ This is a sample Window Shadow.... ]"}}},
    };
    // The shadows row opens a warning window as its sample, but edits its own row's kShadow pair.
    return all;
}

// ---- stepping --------------------------------------------------------------------------

// The slot an item changes in `kind` (nullptr for Exit, or a pair or a
// border the kind lacks).
int16_t* slot_of(WindowKind kind, const EditItem& item) {
    // Type changes tgborder at the kind's border slot; slot 0 means no border, giving nullptr. The
    // colour steps use two adjacent tgcolor entries from colour_slot: foreground at the first,
    // background at the next; with a first slot of 10, Foreground changes tgcolor[10] and
    // Background tgcolor[11]. Slot 0 again means no such pair.
    switch (item.step) {
    case Step::kType: {
        const int border = border_slot(kind);
        return border ? &colors.tgborder[border] : nullptr;
    }
    case Step::kForeground:
    case Step::kBackground: {
        const int first = colour_slot(kind, item.role);
        if (!first) return nullptr;
        return &colors.tgcolor[item.step == Step::kForeground ? first : first + 1];
    }
    case Step::kExit: break;
    }
    return nullptr;
}

// A step with no slot, Exit included, changes nothing.
void apply_step(WindowKind kind, const EditItem& item) {
    int16_t* slot = slot_of(kind, item);
    if (!slot) return;
    switch (item.step) {
    // Each next_* call wraps at its last value, so repeated choices cycle through every value and
    // back to 0.
    case Step::kType: *slot = next_border_type(*slot); break;
    case Step::kForeground: *slot = next_foreground(*slot); break;
    case Step::kBackground: *slot = next_background(*slot); break;
    case Step::kExit: break;
    }
}

// Returns the first item with the tag; -1 from an Esc matches none and gives nullptr.
const EditItem* item_with_tag(const EditLayout& l, int tag) {
    for (const EditItem& item : l.items)
        if (item.tag == tag) return &item;
    return nullptr;
}

// ---- the list of kinds -------------------------------------------------------------------

constexpr int kListRows = 12, kListColumnWidth = 20;
// One past the kinds' tags 1 to kColourKindCount, so Exit never collides with a kind.
constexpr int kExitList = kColourKindCount + 1;

// The list opens in the menus kind's own colours at rows 1 to 14, columns 38 to 76. Entries fill
// columns of kListRows rows, kListColumnWidth wide: k 13 lands on row 1, column 20. Each kind's
// item carries an action that runs color_window_kind for its row; the return is the tag chosen.
int run_kind_list() {
    constexpr WindowKind kMenu = WindowKind::kMenus;
    wmenubeg(1, 38, 14, 76, colors.border(kMenu), colors.pair(kMenu, Role::kBorder), colors.pair(kMenu, Role::kArea),
             pre_menu1);
    for (int k = 0; k < kColourKindCount; ++k) {
        const ColourKind& kind = kinds()[static_cast<size_t>(k)];
        wmenuitem(
            k % kListRows, k / kListRows * kListColumnWidth, kind.entry, kind.hot, k + 1, 0,
            [k] { color_window_kind(k); }, 0, help::kColorKind);
    }
    // Fixed on the last row of the second column.
    wmenuitem(kListRows - 1, kListColumnWidth, " Exit THIS Menu", 'u', kExitList, 0, nullptr, 0, help::kColorExitList);
    // The bar always starts on the first kind.
    wmenuend(1, kFourWay, kListColumnWidth, 0, colors.pair(kMenu, Role::kText), colors.pair(kMenu, Role::kHot), 0,
             colors.pair(kMenu, Role::kBar));
    return wmenuget();
}

}  // namespace

// Cycles 0, 1, ... kLastForeground, then back to 0; a negative or larger value also restarts at 0.
int16_t next_foreground(int16_t value) {
    return static_cast<int16_t>(value < 0 || value >= kLastForeground ? 0 : value + 1);
}

// Steps by kBackgroundStep up to kLastBackground, then back to 0; a value off that grid only
// returns to 0 once it reaches or passes kLastBackground.
int16_t next_background(int16_t value) {
    return static_cast<int16_t>(value < 0 || value >= kLastBackground ? 0 : value + kBackgroundStep);
}

// Cycles 0 to kLastBorderType like the foreground; out-of-range values restart at 0.
int16_t next_border_type(int16_t value) {
    return static_cast<int16_t>(value < 0 || value >= kLastBorderType ? 0 : value + 1);
}

// Empty text for a row outside the table instead of an out-of-range read.
const char* colour_kind_entry(int kind) {
    if (kind < 0 || kind >= kColourKindCount) return "";
    return kinds()[static_cast<size_t>(kind)].entry;
}

// Hides the two topmost windows, taken to be the list and its heading, and unhides two at the end,
// so it must run with those two on top.
void color_window_kind(int k) {
    if (k < 0 || k >= kColourKindCount) return;
    const ColourKind& kind = kinds()[static_cast<size_t>(k)];
    const EditLayout& layout = layouts()[kind.layout];
    whide();  // the list
    whide();  // its heading
    // Tag of the item to put the bar on; each run starts on tag 1.
    int last = 1;
    for (;;) {
        // The samples are opened fresh every turn so they show the colours as they now stand.
        for (const SampleWindow& s : kind.samples) open_sample(s);
        hidecur();
        const int tag = run_edit_menu(layout, last);
        // Closed before the step is applied, so the next turn redraws them in the new colours.
        for (size_t n = 0; n < kind.samples.size(); ++n) wclose();
        const EditItem* item = item_with_tag(layout, tag);
        if (!item) continue;  // Esc reached the menu: nothing was chosen
        if (item->step == Step::kExit) break;
        // Remembered before applying, so the bar stays on the item just used and a step can be
        // repeated with one key.
        last = tag;
        // Row k is taken as WindowKind k, which the static_assert and the table order keep true.
        apply_step(static_cast<WindowKind>(k), *item);
    }
    wunhide(0);  // the heading
    wunhide(0);  // the list
}

// Works on top of the customize menu and its heading; the order of hides, opens, closes and
// unhides keeps that stack as it was.
void customize_game_colors() {
    whide();  // the customize menu
    whide();  // its heading
    // The heading handle is kept because other windows open and close above it while the list
    // runs.
    const WHandle heading = open_heading(1, 7, 4, 35, {"Please select the window", "or menu to change"});
    // Should Esc ever reach the list, it comes back.
    while (run_kind_list() != kExitList) {
    }
    // Makes the heading the active window so wclose closes it and not another.
    wactiv(heading);
    wclose();
    wunhide(0);  // the customize heading
    wunhide(0);  // the customize menu
    hidecur();
    // Called once, after every change of this visit.
    store_colors();
}

}  // namespace trivia
