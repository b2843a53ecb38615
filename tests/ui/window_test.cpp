// Windows: borders, titles, shadows, and the screen after closing and
// hiding windows in any order.
#include "tests/ui/ui_fixture.h"

namespace {

class WindowTest : public UiTest {
protected:
    // A busy backdrop so that "what was under" is more than blanks.
    void backdrop() {
        wfillch(178);
        wopen(0, 0, 24, 79, 1, 0x1F, 0x17);
        wfillch(' ');
        wprints(3, 3, 0x1E, "under the windows");
    }
    static ui::Screen snapshot() { return ui_screen(); }
};

struct BorderCase {
    int type;
    int tl, tr, bl, br, top, bottom, side;
};

TEST_F(WindowTest, EachBorderTypeDrawsItsCodePage437Frame) {
    const BorderCase cases[] = {
        {0, 218, 191, 192, 217, 196, 196, 179}, {1, 201, 187, 200, 188, 205, 205, 186},
        {2, 214, 183, 211, 189, 196, 196, 186}, {3, 213, 184, 212, 190, 205, 205, 179},
        {4, 219, 219, 219, 219, 223, 220, 219},
    };
    for (const BorderCase& b : cases) {
        SCOPED_TRACE(b.type);
        WHandle h = wopen(5, 10, 9, 30, b.type, 0x1F, 0x70);
        ASSERT_NE(h, 0);
        EXPECT_EQ(ch(5, 10), b.tl);
        EXPECT_EQ(ch(5, 30), b.tr);
        EXPECT_EQ(ch(9, 10), b.bl);
        EXPECT_EQ(ch(9, 30), b.br);
        EXPECT_EQ(ch(5, 20), b.top);
        EXPECT_EQ(ch(9, 20), b.bottom);
        EXPECT_EQ(ch(7, 10), b.side);
        EXPECT_EQ(ch(7, 30), b.side);
        EXPECT_EQ(attr(5, 10), 0x1F);
        EXPECT_EQ(attr(7, 11), 0x70);  // inside in the window attribute
        wprints(0, 0, 0x70, "X");
        EXPECT_EQ(ch(6, 11), 'X');  // inside starts within the border
        wclose();
    }
}

TEST_F(WindowTest, BorderlessWindowUsesItsWholeBoxAndFillCharacter) {
    wfillch(178);
    ASSERT_NE(wopen(2, 2, 4, 6, 5, 0x1F, 0x17), 0);
    EXPECT_EQ(ch(2, 2), 178);
    EXPECT_EQ(attr(4, 6), 0x17);
    wprints(0, 0, 0x17, "A");
    EXPECT_EQ(ch(2, 2), 'A');
    EXPECT_NE(wtitle("T", 1, 0x17), 0);  // no border to write on
}

TEST_F(WindowTest, OpenRefusesCornersOffScreenOrTooSmall) {
    const int bad[][5] = {
        {-1, 0, 5, 10, 0}, {0, 0, 25, 10, 0}, {0, 0, 5, 80, 0}, {5, 5, 6, 20, 0},  // no inner row
        {5, 5, 10, 6, 1},                                                          // no inner column
        {5, 5, 4, 10, 5},                                                          // bottom above top
    };
    for (const auto& b : bad) EXPECT_EQ(wopen(b[0], b[1], b[2], b[3], b[4], 7, 7), 0);
    EXPECT_NE(wopen(4, 0, 24, 2, 0, 7, 7), 0);  // a timer bar: one column inside
    EXPECT_NE(wopen(3, 3, 3, 3, 5, 7, 7), 0);   // one cell, no border
}

TEST_F(WindowTest, ShadowKeepsCharactersAndReplacesAttributesTwoRightOneBelow) {
    backdrop();
    ui::Screen before = snapshot();
    wopen(5, 10, 8, 20, 0, 0x1F, 0x17);
    wshadow(0x08);
    for (int r = 4; r <= 10; ++r)
        for (int c = 9; c <= 24; ++c) {
            bool in_box = r >= 5 && r <= 8 && c >= 10 && c <= 20;
            if (in_box) continue;
            bool right_band = (c == 21 || c == 22) && r >= 6 && r <= 9;
            bool bottom_band = r == 9 && c >= 12 && c <= 22;
            SCOPED_TRACE(testing::Message() << r << "," << c);
            EXPECT_EQ(cell(r, c).ch, before.at(r, c).ch);
            EXPECT_EQ(cell(r, c).attr, (right_band || bottom_band) ? 0x08 : before.at(r, c).attr);
        }
}

TEST_F(WindowTest, ClosingRestoresExactlyWhatWasUnderIncludingTheShadow) {
    backdrop();
    ui::Screen before = snapshot();
    wopen(3, 70, 10, 77, 1, 0x4F, 0x47);  // shadow runs off the right edge
    wshadow(0x08);
    wputs("some text\n\tmore");
    wclose();
    EXPECT_TRUE(same_cells(snapshot(), before));
}

TEST_F(WindowTest, ClosingAWindowUnderAnotherRecomposesTheScreen) {
    backdrop();
    ui::Screen before = snapshot();
    auto open_b = [] {
        WHandle b = wopen(7, 14, 14, 40, 0, 0x2F, 0x27);
        wshadow(0x08);
        wprints(1, 1, 0x2E, "window B");
        return b;
    };
    WHandle a = wopen(5, 10, 12, 30, 1, 0x1F, 0x17);
    wshadow(0x08);
    wprints(0, 0, 0x1E, "window A, partly covered");
    WHandle b = open_b();

    // Close A while B still covers part of it.
    ASSERT_EQ(wactive(), b);
    wactiv(a);
    wclose();
    ui::Screen b_only = snapshot();
    EXPECT_EQ(wactive(), b);

    // The same as if A had never been there.
    wclose();
    EXPECT_TRUE(same_cells(snapshot(), before));
    open_b();
    EXPECT_TRUE(same_cells(snapshot(), b_only));
}

TEST_F(WindowTest, HideAndUnhideFollowStackOrder) {
    backdrop();
    auto open_a = [] {
        WHandle a = wopen(2, 2, 10, 40, 0, 0x1F, 0x17);
        wshadow(0x08);
        return a;
    };
    auto open_b = [] {
        WHandle b = wopen(4, 20, 12, 60, 1, 0x2F, 0x27);
        wshadow(0x08);
        return b;
    };
    auto open_c = [] {
        WHandle c = wopen(6, 30, 14, 70, 3, 0x3F, 0x37);
        wprints(0, 0, 0x3E, "top");
        return c;
    };
    WHandle a = open_a();
    ui::Screen s1 = snapshot();
    WHandle b = open_b();
    WHandle c = open_c();
    ui::Screen s3 = snapshot();

    EXPECT_EQ(whide(), c);
    EXPECT_EQ(whide(), b);
    EXPECT_EQ(wactive(), a);
    EXPECT_TRUE(same_cells(snapshot(), s1));

    // wunhide(0): the last one hidden comes back first, on top.
    EXPECT_EQ(wunhide(0), 0);
    EXPECT_EQ(wactive(), b);
    EXPECT_EQ(wunhide(0), 0);
    EXPECT_EQ(wactive(), c);
    EXPECT_TRUE(same_cells(snapshot(), s3));
    EXPECT_NE(wunhide(0), 0);  // nothing left hidden

    // Hiding the bottom window while the others cover it: as if it had
    // never been opened.
    wactiv(a);
    EXPECT_EQ(whide(), a);
    ui::Screen without_a = snapshot();
    wcloseall();
    backdrop();
    open_b();
    open_c();
    EXPECT_TRUE(same_cells(snapshot(), without_a));
}

TEST_F(WindowTest, OutputToACoveredWindowShowsWhereItIsUncovered) {
    WHandle a = wopen(2, 2, 10, 40, 0, 0x1F, 0x17);
    WHandle b = wopen(4, 20, 12, 60, 0, 0x2F, 0x27);
    ASSERT_EQ(wactiv(a), 0);
    EXPECT_EQ(wactive(), a);
    wprints(5, 10, 0x1E, "0123456789012345678901234");
    EXPECT_EQ(text(8, 13, 7), "0123456");  // left of B
    EXPECT_EQ(ch(8, 20), 179);             // B's border stays on top
    EXPECT_NE(wactiv(999), 0);
    wactiv(b);
    wclose();
    EXPECT_EQ(text(8, 13, 25), "0123456789012345678901234");
    EXPECT_EQ(wactive(), a);
}

TEST_F(WindowTest, WritingIntoAHiddenWindowShowsWhenItComesBack) {
    WHandle a = wopen(2, 2, 6, 20, 0, 0x1F, 0x17);
    whide();
    EXPECT_EQ(ch(2, 2), ' ');
    wactiv(a);  // active, still hidden
    wprints(0, 0, 0x1E, "back");
    EXPECT_EQ(ch(3, 3), ' ');
    wunhide(a);
    EXPECT_EQ(text(3, 3, 4), "back");
}

struct TitleCase {
    const char* what;
    int pos;
    int col;  // screen column of the first character
};

TEST_F(WindowTest, TitlesGoLeftCentredOrRightOnTheTopBorder) {
    // Window columns 10..39: width 30; "[ T ]" is 5 wide.
    const TitleCase cases[] = {{"left", 1, 11}, {"centred", 2, 10 + (30 - 5) / 2}, {"right", 3, 34}};
    for (const TitleCase& t : cases) {
        SCOPED_TRACE(t.what);
        wopen(5, 10, 9, 39, 0, 0x1F, 0x17);
        wtitle("[ T ]", t.pos, 0x1E);
        EXPECT_EQ(text(5, t.col, 5), "[ T ]");
        EXPECT_EQ(attr(5, t.col), 0x1E);
        EXPECT_EQ(ch(5, t.col - 1), t.col - 1 == 10 ? 218 : 196);
        EXPECT_EQ(ch(5, t.col + 5), t.col + 5 == 39 ? 191 : 196);
        wclose();
    }
}

TEST_F(WindowTest, BorderMessageSitsAtItsOffsetAndANewTitleReplacesTheOld) {
    wopen(0, 0, 24, 79, 1, 0x1F, 0x17);
    wmessage("[ F1 = Help ]", 1, 4, 0x1E);
    EXPECT_EQ(text(24, 4, 13), "[ F1 = Help ]");
    EXPECT_EQ(ch(24, 3), 205);
    wtitle("[ A much longer title ]", 2, 0x1E);
    wtitle("[ Short ]", 2, 0x1E);
    EXPECT_EQ(text(0, 35, 9), "[ Short ]");
    EXPECT_EQ(ch(0, 30), 205);  // where the longer title was
    EXPECT_EQ(attr(0, 30), 0x1F);
    // Too long: clipped before the corners.
    wtitle(std::string(100, 'x').c_str(), 2, 0x1E);
    EXPECT_EQ(ch(0, 0), 201);
    EXPECT_EQ(ch(0, 79), 187);
    EXPECT_EQ(ch(0, 1), 'x');
}

// A title and a message share a border row, each replaced only by its own
// kind; wmessage_in writes to a window that is neither active nor on top,
// and "" takes its message away.
TEST_F(WindowTest, TitleAndMessageShareATopBorderAndAMessageGoesToAnyWindow) {
    const WHandle back = wopen(0, 0, 24, 79, 1, 0x1F, 0x17);
    wtitle("[ Title ]", 2, 0x1E);
    wopen(5, 5, 10, 30, 0, 0x70, 0x70);  // on top, active
    EXPECT_EQ(wmessage_in(back, "[ F1 = Help ]", 0, 65, 0x1E), 0);
    EXPECT_EQ(text(0, 65, 13), "[ F1 = Help ]");
    EXPECT_EQ(text(0, 35, 9), "[ Title ]") << "the title stays";
    EXPECT_EQ(ch(0, 64), 205);
    EXPECT_EQ(ch(0, 78), 205);
    EXPECT_EQ(ch(6, 6), ' ') << "the active window is untouched";
    wmessage_in(back, "", 0, 65, 0x1E);
    EXPECT_EQ(ch(0, 65), 205);
    EXPECT_EQ(attr(0, 65), 0x1F);
    EXPECT_EQ(text(0, 35, 9), "[ Title ]");
    EXPECT_EQ(wmessage_in(0, "x", 0, 1, 0x1E), 1) << "no such window";
}

TEST_F(WindowTest, EachWindowKeepsItsHelpCategory) {
    wopen(2, 2, 10, 40, 0, 0x1F, 0x17);
    whelpcat(5);
    wopen(4, 20, 12, 60, 0, 0x2F, 0x27);
    EXPECT_EQ(whelpcur(), 5);  // a new window records none yet
    whelpcat(7);
    WHandle c = wopen(6, 30, 14, 70, 0, 0x3F, 0x37);
    wclose();  // recorded 0: the current category stays
    EXPECT_EQ(whelpcur(), 7);
    wclose();
    EXPECT_EQ(whelpcur(), 5);
    (void)c;
}

TEST_F(WindowTest, CloseAllLeavesTheScreenAsBeforeAndNoActiveWindow) {
    ui::Screen before = snapshot();
    for (int i = 0; i < 5; ++i) wopen(i, i, i + 5, i + 20, i % 5, 0x1F, 0x17);
    whide();
    wcloseall();
    EXPECT_EQ(wactive(), 0);
    EXPECT_NE(wclose(), 0);
    EXPECT_TRUE(same_cells(snapshot(), before));
}

}  // namespace
