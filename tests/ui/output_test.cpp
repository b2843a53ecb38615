// Output inside windows: wputs and its control characters, wrapping and
// scrolling, positioned text, lines joining borders, the error box.
#include "tests/ui/ui_fixture.h"

namespace {

class OutputTest : public UiTest {
protected:
    // A window whose inside is 5 columns by 3 rows at screen (11, 21).
    void small_window() { wopen(10, 20, 14, 26, 0, 0x1F, 0x17); }
};

TEST_F(OutputTest, WputsObeysNewlineTabBackspaceAndBell) {
    wopen(5, 10, 12, 50, 0, 0x1F, 0x17);
    wputs("ab\ncd\tX\nabc\bZ\a");
    EXPECT_EQ(text(6, 11, 2), "ab");
    EXPECT_EQ(text(7, 11, 2), "cd");
    EXPECT_EQ(ch(7, 11 + 8), 'X');  // next multiple of 8
    EXPECT_EQ(text(8, 11, 3), "abZ");
    EXPECT_EQ(fb.bells, 1);
    int row, col;
    wreadcur(&row, &col);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(col, 3);
    EXPECT_EQ(ui_screen().cursor_row, 8);
    EXPECT_EQ(ui_screen().cursor_col, 14);
}

TEST_F(OutputTest, EscapeAChangesTheAttributeOfLaterText) {
    wopen(19, 23, 23, 56, 0, 0x3F, 0x30);
    wputs(
        "\n Is this information correct? \x1b"
        "A\x3eY\b");
    EXPECT_EQ(text(21, 24, 31), " Is this information correct? Y");
    EXPECT_EQ(attr(21, 25), 0x30);
    EXPECT_EQ(attr(21, 54), 0x3E);
    EXPECT_EQ(ui_screen().cursor_row, 21);  // the cursor rests on the Y
    EXPECT_EQ(ui_screen().cursor_col, 54);
    wputs("N");  // later text keeps the attribute
    EXPECT_EQ(attr(21, 54), 0x3E);
    EXPECT_EQ(ch(21, 54), 'N');
}

TEST_F(OutputTest, WputsWrapsAtTheRightEdgeAndScrollsAtTheBottom) {
    small_window();
    wputs("abcdefg");
    EXPECT_EQ(text(11, 21, 5), "abcde");
    EXPECT_EQ(text(12, 21, 5), "fg   ");
    wcclear(0x17);
    wputs("abcde\nf");  // a full row then a newline: no blank row between
    EXPECT_EQ(text(11, 21, 5), "abcde");
    EXPECT_EQ(text(12, 21, 5), "f    ");
    wcclear(0x17);
    wputs("1\n2\n3\n4\n5");
    EXPECT_EQ(text(11, 21, 1), "3");
    EXPECT_EQ(text(12, 21, 1), "4");
    EXPECT_EQ(text(13, 21, 1), "5");
    EXPECT_EQ(ch(10, 20), 218);  // the border does not scroll
    wprintf("%d-%s", 42, "x");
    EXPECT_EQ(text(13, 21, 5), "542-x");
}

TEST_F(OutputTest, PositionedTextIsClippedAndRefusedOutsideTheWindow) {
    small_window();
    EXPECT_EQ(wprints(0, 3, 0x1E, "abcdef"), 0);
    EXPECT_EQ(text(11, 24, 3), "ab\xb3");  // clipped at the border
    EXPECT_EQ(attr(11, 24), 0x1E);
    EXPECT_NE(wprints(3, 0, 0x1E, "x"), 0);
    EXPECT_NE(wprints(0, 5, 0x1E, "x"), 0);
    EXPECT_EQ(wcenters(1, 0x1E, "abc"), 0);
    EXPECT_EQ(text(12, 21, 5), " abc ");
    EXPECT_EQ(wchgattr(2, 1, 0x4E, 10), 0);
    EXPECT_EQ(attr(13, 21), 0x17);
    EXPECT_EQ(attr(13, 22), 0x4E);
    EXPECT_EQ(attr(13, 25), 0x4E);
    EXPECT_EQ(attr(13, 26), 0x1F);  // stops at the border
}

TEST_F(OutputTest, WscrollMovesTheInsideUpOrDown) {
    small_window();
    wprints(0, 0, 0x17, "one");
    wprints(1, 0, 0x17, "two");
    wprints(2, 0, 0x17, "six");
    wscroll(1, 1);
    EXPECT_EQ(text(11, 21, 3), "two");
    EXPECT_EQ(text(13, 21, 3), "   ");
    wscroll(2, 0);
    EXPECT_EQ(text(11, 21, 3), "   ");
    EXPECT_EQ(text(13, 21, 3), "two");
}

struct LineCase {
    const char* what;
    int border, type;
    bool horizontal;
    int first_end, middle, last_end;  // border cell, line cell, border cell
};

// A window at (5, 10)-(15, 40): inside 9 rows by 29 columns.  Lines run
// across the whole inside, through row 4 or column 14.
TEST_F(OutputTest, LinesTouchingTheBorderJoinIt) {
    const LineCase cases[] = {
        {"single in single", 0, 0, true, 195, 196, 180},
        {"double in double", 1, 1, true, 204, 205, 185},
        {"single in double", 1, 0, true, 199, 196, 182},
        {"double in single", 0, 1, true, 198, 205, 181},
        {"vertical single in single", 0, 0, false, 194, 179, 193},
        {"vertical double in double", 1, 1, false, 203, 186, 202},
        {"vertical single in double", 1, 0, false, 209, 179, 207},
        {"vertical double in single", 0, 1, false, 210, 186, 208},
        {"border-type line 3 in 3", 3, 3, true, 198, 205, 181},
        {"border-type line 2 in 2", 2, 2, true, 199, 196, 182},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        wopen(5, 10, 15, 40, c.border, 0x1F, 0x17);
        if (c.horizontal) {
            whline(4, 0, 49, c.type, 0x1E);  // longer than the inside: clipped
            EXPECT_EQ(ch(10, 10), c.first_end);
            EXPECT_EQ(ch(10, 25), c.middle);
            EXPECT_EQ(attr(10, 25), 0x1E);
            EXPECT_EQ(ch(10, 40), c.last_end);
        } else {
            wvline(0, 14, 9, c.type, 0x1E);
            EXPECT_EQ(ch(5, 25), c.first_end);
            EXPECT_EQ(ch(10, 25), c.middle);
            EXPECT_EQ(ch(15, 25), c.last_end);
        }
        wclose();
    }
}

TEST_F(OutputTest, CrossingLinesJoinAndShortLinesLeaveTheBorderAlone) {
    wopen(15, 0, 23, 79, 1, 0x1F, 0x1F);
    whline(3, 0, 78, 1, 0x1F);
    wvline(0, 25, 8, 1, 0x1F);
    wvline(0, 52, 8, 1, 0x1F);
    EXPECT_EQ(ch(19, 26), 206);  // crossing: double cross
    EXPECT_EQ(ch(15, 26), 203);  // top border: T down
    EXPECT_EQ(ch(23, 26), 202);  // bottom border: T up
    EXPECT_EQ(ch(19, 0), 204);
    EXPECT_EQ(ch(19, 79), 185);
    wclose();

    wopen(5, 10, 15, 40, 0, 0x1F, 0x17);
    wtitle("[ Title over the join ]", 1, 0x1E);
    whline(0, 20, 1, 1, 0x17);  // one cell long
    EXPECT_EQ(ch(6, 31), 205);
    whline(2, 3, 5, 0, 0x17);  // touches nothing
    EXPECT_EQ(ch(8, 10), 179);
    EXPECT_EQ(ch(8, 14), 196);
    EXPECT_EQ(ch(8, 18), 196);
    EXPECT_EQ(ch(8, 19), ' ');
    wvline(0, 0, 3, 0, 0x17);  // runs into a title character: left as is
    EXPECT_EQ(ch(5, 11), '[');
    EXPECT_EQ(ch(6, 11), 179);
    whline(1, 0, 4, 0, 0x17);  // from the border, across the vertical line
    EXPECT_EQ(ch(7, 11), 197);
    EXPECT_EQ(ch(7, 10), 195);
    wvline(0, 25, 2, 0, 0x17);  // past the title: joins the top border
    whline(0, 23, 3, 0, 0x17);  // ends on the vertical line: a T, not a cross
    EXPECT_EQ(ch(5, 36), 194);
    EXPECT_EQ(ch(6, 36), 180);
}

TEST_F(OutputTest, HalfBlockLinesAndBordersDoNotJoin) {
    wopen(5, 10, 10, 30, 4, 0x1F, 0x17);
    whline(1, 0, 40, 4, 0x1E);
    EXPECT_EQ(ch(7, 11), 223);
    EXPECT_EQ(ch(7, 29), 223);
    EXPECT_EQ(ch(7, 10), 219);  // the border as it was
    EXPECT_EQ(ch(7, 30), 219);
    wvline(0, 5, 4, 0, 0x1E);  // a single line in a half-block border
    EXPECT_EQ(ch(5, 16), 223);
    EXPECT_EQ(ch(7, 16), 179);  // over the half-block line: replaces it
}

TEST_F(OutputTest, ErrorBoxShowsTitleAndTextUntilAKeyThenLeaves) {
    wopen(0, 0, 24, 79, 1, 0x1F, 0x17);
    ui::Screen before = ui_screen();
    bool seen = false;
    fb.typed_ahead('x');  // discarded: the box waits for a new key
    fb.then([&] {
        const ui::Screen& s = fb.presented;
        std::string all;
        for (int r = 9; r <= 13; ++r)
            for (int c = 0; c < ui::kCols; ++c) all += static_cast<char>(s.at(r, c).ch);
        seen =
            all.find("[ Error ]") != std::string::npos && all.find("Error opening tgmanual.doc") != std::string::npos;
    });
    fb.key(keys::Enter);
    wperror("Error opening tgmanual.doc");
    EXPECT_TRUE(seen);
    EXPECT_EQ(fb.remaining(), 0u);
    EXPECT_TRUE(same_cells(ui_screen(), before));
}

TEST_F(OutputTest, ErrorBoxGivesTheActiveWindowBack) {
    WHandle a = wopen(0, 0, 5, 20, 0, 0x1F, 0x17);
    wopen(3, 10, 8, 30, 0, 0x2F, 0x27);
    wactiv(a);
    fb.key(keys::Enter);
    wperror("Out of memory");
    EXPECT_EQ(wactive(), a);
}

}  // namespace
