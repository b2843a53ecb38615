// Menus: drawing (hot letters, bar), moving, choosing by key, hot letter
// and mouse, select functions, nesting and wmenuinext.
#include <vector>

#include "tests/ui/ui_fixture.h"

namespace {

constexpr int kText = 0x70, kHot = 0x74, kBar = 0x1F, kArea = 0x07, kFrame = 0x0F;

class MenuTest : public UiTest {
protected:
    // The main-menu shape: window (10, 25)-(17, 53), inside from (11, 26).
    void main_menu(int barwidth = 28, std::function<void()> on_setup = nullptr, std::function<void()> show = nullptr) {
        wmenubeg(10, 25, 17, 53, 0, kFrame, kArea, std::move(show));
        wmenuitem(0, 0, " Setup Trivia Game Play", 'S', 1, 0, std::move(on_setup), 0, 9);
        wmenuitem(1, 0, " Play a Game of Trivia", 'P', 2, 0, nullptr, 0, 10);
        wmenuitem(2, 0, " Game Instructions", 'I', 3, 0, nullptr, 0, 11);
        wmenuitem(3, 0, " Customize the Game", 'C', 4, 0, nullptr, 0, 114);
        wmenuitem(4, 0, " Quit", 'Q', 5, 0, nullptr, 0, 13);
        wmenuend(1, 2, barwidth, 0, kText, kHot, 0, kBar);
    }
    // The row (0-4) the bar is on, from the presented screen.
    int bar_row() const {
        for (int r = 0; r < 5; ++r)
            if (fb.presented.at(11 + r, 27).attr == kBar) return r;
        return -1;
    }
    // Records the bar row each time the script reaches this point.
    void note_bar() {
        fb.then([this] { bars.push_back(bar_row()); });
    }
    std::vector<int> bars;
};

TEST_F(MenuTest, ItemsShowTheirHotLetterAndTheBarCoversItsWidth) {
    main_menu();
    fb.then([this] {
        const ui::Screen& s = fb.presented;
        // Bar on the first item across the inside (27 cells: a bar of 28
        // is clipped at the border), hot letter included.
        for (int c = 26; c <= 52; ++c) EXPECT_EQ(s.at(11, c).attr, kBar) << c;
        EXPECT_EQ(s.at(11, 53).ch, 179);
        EXPECT_EQ(s.at(11, 53).attr, kFrame);
        // Other items: hot letter in its attribute, text, then the window area.
        EXPECT_EQ(s.at(12, 27).ch, 'P');
        EXPECT_EQ(s.at(12, 27).attr, kHot);
        EXPECT_EQ(s.at(12, 28).attr, kText);
        EXPECT_EQ(s.at(12, 26).attr, kText);
        EXPECT_EQ(s.at(12, 26 + 22).attr, kArea);
    });
    fb.key(keys::Enter);
    EXPECT_EQ(wmenuget(), 1);
}

TEST_F(MenuTest, HotLetterShowsAtItsFirstOccurrenceMatchingCaseFirst) {
    wmenubeg(5, 5, 9, 40, 1, kFrame, kArea, nullptr);
    wmenuitem(0, 1, "Foreground", 'o', 1, 0, nullptr, 0, 0);
    wmenuitem(1, 1, "Background", 'c', 2, 0, nullptr, 0, 0);
    wmenuitem(2, 1, "Exit", 'x', 3, 0, nullptr, 0, 0);
    wmenuitem(2, 10, "Border", 'D', 4, 0, nullptr, 0, 0);  // no 'D': the 'd'
    wmenuend(3, 7, 0, 0, kText, kHot, 0, kBar);
    fb.then([this] {
        const ui::Screen& s = fb.presented;
        EXPECT_EQ(s.at(6, 8).attr, kHot);  // F[o]reground
        EXPECT_EQ(s.at(6, 7).attr, kText);
        EXPECT_EQ(s.at(7, 9).attr, kHot);       // Ba[c]kground
        EXPECT_EQ(s.at(8, 16 + 3).attr, kHot);  // Bor[d]er
        EXPECT_EQ(s.at(8, 16).attr, kText);
    });
    fb.type("C");  // either case chooses
    EXPECT_EQ(wmenuget(), 2);
}

struct MoveCase {
    const char* what;
    std::vector<int> keys;
    int tag;
};

TEST_F(MenuTest, VerticalMovesWrapAndHomeEndJump) {
    const MoveCase cases[] = {
        {"enter at start", {keys::Enter}, 1},
        {"down twice", {keys::Down, keys::Down, keys::Enter}, 3},
        {"up wraps to the last", {keys::Up, keys::Enter}, 5},
        {"down wraps to the first", {keys::End, keys::Down, keys::Enter}, 1},
        {"home", {keys::Down, keys::Down, keys::Home, keys::Enter}, 1},
        {"end", {keys::End, keys::Enter}, 5},
        {"left and right do nothing", {keys::Right, keys::Left, keys::Enter}, 1},
        {"hot letter lower case", {0x1769 /* i */}, 3},
        {"other keys ignored", {0x2D78 /* x */, keys::F1, keys::Enter}, 1},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        main_menu();
        for (int k : c.keys) fb.key(k);
        EXPECT_EQ(wmenuget(), c.tag);
        EXPECT_EQ(fb.remaining(), 0u);
    }
}

TEST_F(MenuTest, FourWayMenuMovesToTheNearestItemAndStopsAtEdges) {
    // Two columns of three.
    const MoveCase cases[] = {
        {"right", {keys::Right, keys::Enter}, 4},
        {"right then down", {keys::Right, keys::Down, keys::Enter}, 5},
        {"left at the edge stays", {keys::Left, keys::Enter}, 1},
        {"up at the top stays", {keys::Up, keys::Enter}, 1},
        {"down past the bottom stays", {keys::Down, keys::Down, keys::Down, keys::Enter}, 3},
        {"end", {keys::End, keys::Left, keys::Enter}, 3},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        wmenubeg(1, 38, 14, 76, 0, kFrame, kArea, nullptr);
        for (int i = 0; i < 6; ++i) wmenuitem(i % 3, i < 3 ? 0 : 20, "Item", 0, i + 1, 0, nullptr, 0, 0);
        wmenuend(1, 7, 20, 0, kText, kHot, 0, kBar);
        for (int k : c.keys) fb.key(k);
        EXPECT_EQ(wmenuget(), c.tag);
    }
}

TEST_F(MenuTest, EscReturnsMinusOneUnlessTrapped) {
    main_menu();
    fb.key(keys::Esc);
    EXPECT_EQ(wmenuget(), -1);

    int trapped = 0;
    setonkey(
        keys::Esc, [&] { ++trapped; }, 0);
    main_menu();
    fb.keys({keys::Esc, keys::Down, keys::Enter});
    fb.click(12, 30, true);  // right button = Esc, trapped as well
    fb.key(keys::Enter);
    EXPECT_EQ(wmenuget(), 2);
    EXPECT_EQ(trapped, 1);
    EXPECT_EQ(fb.remaining(), 2u);  // the menu ended before the click
}

TEST_F(MenuTest, SelectFunctionKeepsTheMenuAndTheMenuClosesAtTheEnd) {
    ui::Screen before = ui_screen();
    int runs = 0;
    bool menu_seen = false;
    main_menu(28, [&] {
        ++runs;
        menu_seen = text(11, 27, 5) == "Setup";
        // A pop-up over the menu, closed again.
        wopen(12, 30, 20, 70, 0, 0x4F, 0x47);
        wprints(0, 0, 0x47, "over the menu");
        wclose();
    });
    note_bar();
    fb.key(keys::Enter);  // runs the select function
    note_bar();
    fb.keys({keys::Up});  // the menu is still running: wraps to Quit
    note_bar();
    fb.key(keys::Enter);
    EXPECT_EQ(wmenuget(), 5);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(menu_seen);
    EXPECT_EQ(bars, (std::vector<int>{0, 0, 4}));
    EXPECT_TRUE(same_cells(ui_screen(), before));
    EXPECT_EQ(wactive(), 0);
}

TEST_F(MenuTest, NestedMenuThenWmenuinextMovesTheOuterBar) {
    int inner_choice = 0;
    main_menu(28, [&] {
        whide();  // the select function hides the menu meanwhile
        wmenubeg(7, 26, 11, 53, 1, kFrame, kArea, nullptr);
        wmenuitem(0, 0, "  Number of Questions", 'Q', 1, 0, nullptr, 0, 24);
        wmenuitem(1, 0, "  Number of Misses", 'M', 2, 0, nullptr, 0, 45);
        wmenuitem(2, 0, "  Casino Style", 'C', 3, 0, nullptr, 0, 47);
        wmenuend(1, 2, 28, 0, kText, kHot, 0, kBar);
        inner_choice = wmenuget();
        wunhide(0);
        wmenuinext(2);
    });
    fb.key(keys::Enter);  // outer: Setup
    fb.type("m");         // inner: Number of Misses
    note_bar();
    fb.key(keys::Enter);  // outer again, bar now on Play
    EXPECT_EQ(wmenuget(), 2);
    EXPECT_EQ(inner_choice, 2);
    EXPECT_EQ(bars, (std::vector<int>{1}));
}

TEST_F(MenuTest, TheWindowActiveBeforeTheMenuIsActiveAfterIt) {
    WHandle a = wopen(0, 0, 5, 20, 0, 0x1F, 0x17);
    wopen(3, 10, 8, 30, 0, 0x2F, 0x27);
    wactiv(a);  // covered, but active
    main_menu();
    fb.key(keys::Enter);
    EXPECT_EQ(wmenuget(), 1);
    EXPECT_EQ(wactive(), a);
}

TEST_F(MenuTest, WmenuinextBeforeWmenugetPresetsTheBar) {
    main_menu();
    wmenuinext(4);
    fb.key(keys::Enter);
    EXPECT_EQ(wmenuget(), 4);
}

TEST_F(MenuTest, BarWidthZeroCoversOnlyTheItemText) {
    main_menu(0);
    fb.then([this] {
        const ui::Screen& s = fb.presented;
        int len = 23;  // " Setup Trivia Game Play"
        EXPECT_EQ(s.at(11, 26 + len - 1).attr, kBar);
        EXPECT_EQ(s.at(11, 26 + len).attr, kArea);
    });
    fb.key(keys::Down);
    fb.then([this] {
        const ui::Screen& s = fb.presented;
        EXPECT_EQ(s.at(12, 26 + 21).attr, kBar);  // " Play a Game of Trivia"
        EXPECT_EQ(s.at(12, 26 + 22).attr, kArea);
        EXPECT_EQ(s.at(11, 26 + 10).attr, kText);  // the old item as text again
    });
    fb.key(keys::Enter);
    EXPECT_EQ(wmenuget(), 2);
}

TEST_F(MenuTest, ClickOnAnItemChoosesItAndClicksElsewhereAreIgnored) {
    main_menu();
    fb.click(5, 5);    // outside the menu
    fb.click(10, 30);  // on the border
    fb.click(13, 50);  // on the bar's width of item 3
    EXPECT_EQ(wmenuget(), 3);
    EXPECT_EQ(fb.remaining(), 0u);
}

TEST_F(MenuTest, ShowFunctionRunsOnceWhenTheWindowAppears) {
    int shown = 0;
    main_menu(28, nullptr, [&] {
        ++shown;
        wshadow(0x08);  // on the menu's own window
        hidecur();
    });
    fb.then([this] {
        EXPECT_EQ(fb.presented.at(11, 54).attr, 0x08);  // the shadow
        EXPECT_FALSE(fb.presented.cursor_visible);
    });
    fb.keys({keys::Down, keys::Enter});
    EXPECT_EQ(wmenuget(), 2);
    EXPECT_EQ(shown, 1);
}

TEST_F(MenuTest, HelpKeyGetsTheCategoryOfTheHighlightedItem) {
    std::vector<int> asked;
    whelpdef("tgvf1.hlp", keys::F1, 0, 0, 0, 0, nullptr);
    whelpset_handler([&](int category) { asked.push_back(category); });
    main_menu();
    fb.keys({keys::F1, keys::Down, keys::Down, keys::Down, keys::F1, keys::Enter});
    EXPECT_EQ(wmenuget(), 4);
    EXPECT_EQ(asked, (std::vector<int>{9, 114}));
}

TEST_F(MenuTest, HotCharacterMissingFromTheTextAndExtraHotKeysStillChoose) {
    // The saved-game list: descriptions in key order, hot keys "1", "2", ...
    const char* rows[] = {"Saved Game #1", "Saved Game #10", "Saved Game #2"};
    for (int key : {0x0332 /* 2 */, keys::F1 + 0x100 /* F2 */}) {
        wmenubeg(2, 25, 13, 55, 0, kFrame, kArea, nullptr);
        for (int i = 0; i < 3; ++i)
            wmenuitem(i, 0, rows[i], '1' + i, i + 1, 0, nullptr, i == 2 ? keys::F1 + 0x100 : 0, 27);
        wmenuend(1, 2, 30, 0, kText, kHot, 0, kBar);
        fb.then([this] {
            EXPECT_EQ(fb.presented.at(4, 26 + 12).attr, kText);  // no '2' in "#10"
            EXPECT_EQ(fb.presented.at(5, 26 + 12).attr, kText);  // no '3' in "#2"
        });
        fb.key(key);
        EXPECT_EQ(wmenuget(), key == 0x0332 ? 2 : 3);
    }
}

TEST_F(MenuTest, BarSkipsItemsThatCannotBeSelected) {
    wmenubeg(5, 5, 10, 40, 0, kFrame, kArea, nullptr);
    wmenuitem(0, 0, "One", 'O', 1, 0, nullptr, 0, 0);
    wmenuitem(1, 0, "Label", 'L', 2, MENU_NOSELECT, nullptr, 0, 0);
    wmenuitem(2, 0, "Three", 'T', 3, 0, nullptr, 0, 0);
    wmenuend(1, 2, 10, 0, kText, kHot, 0x08, kBar);
    fb.then([this] { EXPECT_EQ(fb.presented.at(7, 6).attr, 0x08); });
    fb.keys({keys::Down, 0x266C /* l: not choosable */, keys::Enter});
    EXPECT_EQ(wmenuget(), 3);
}

}  // namespace
