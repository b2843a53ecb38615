// Forms: templates, upper-casing, start blank or keep, validators, the
// editing keys, moving between fields, storing, mouse and help.
#include <cstring>
#include <string>
#include <vector>

#include "tests/ui/ui_fixture.h"

namespace {

// Tests forms on a window whose inside starts at screen row 3, column 11, so a field at window row
// r and column c shows at row 3 + r, column 11 + c. Each test defines fields with winpdef (row,
// column, buffer, template, conversion, blank-or-keep flag, validator, help category), scripts
// keys on the fake backend and then runs winpread, which returns 0 once the form is stored and 1
// when it is left by Esc. kField and kStored are handed to winpbeg; a field shows in kField while
// editable and in kStored once stored, and winpbeg is called again between cases to start a fresh
// form.
constexpr int kField = 0x1E, kStored = 0x17;

class FormTest : public UiTest {
protected:
    // A window (2, 10)-(14, 69); inside from (3, 11).
    void SetUp() override {
        UiTest::SetUp();
        wopen(2, 10, 14, 69, 0, 0x1F, 0x17);
        winpbeg(kField, kStored);
    }
    // Where the screen cursor was at each script point.
    void note_cursor() {
        // Taken from the presented screen when reading reaches this point, and compared once the
        // form is done.
        fb.then([this] { cursors.push_back({fb.presented.cursor_row, fb.presented.cursor_col}); });
    }
    std::vector<std::pair<int, int>> cursors;
};

struct TemplateCase {
    const char* what;
    const char* templ;
    int fconv;
    const char* typed;
    const char* stored;
};

TEST_F(FormTest, TemplatesTakeOnlyTheirCharacters) {
    // Angle brackets list the characters allowed at one position, and refused keys are dropped, so
    // "a1x2" stores "12"; the 'U' conversion upper-cases "y" before it is checked against <YN>.
    const TemplateCase cases[] = {
        {"digit or blank sets", "< 0123456789>< 0123456789>", 0, "a1x2", "12"},
        {"percent: digit or blank", "%%%", 0, "4 -9", "4 9"},
        {"nine: digit only", "999", 0, "1 2x3", "123"},
        {"star: any printable", "*****", 0, "a B~!", "a B~!"},
        {"letter set", "<YyNn>", 0, "xqn", "n"},
        {"upper-cased before the check", "<YN>", 'U', "y", "Y"},
        {"upper-cased names", "******", 'U', "ab c", "AB C  "},
    };
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(c.what);
        char buffer[16];
        std::strcpy(buffer, "old");
        ASSERT_EQ(winpdef(0, 1, buffer, c.templ, c.fconv, 0, nullptr, 0), 0);
        fb.type(c.typed).key(keys::Enter);
        EXPECT_EQ(winpread(), 0);
        std::string want = c.stored;
        // The buffer has been blanked to the template's width, so the expectation is padded with
        // blanks to that length.
        want.resize(std::strlen(buffer), ' ');
        EXPECT_EQ(std::string(buffer), want);
        EXPECT_EQ(fb.remaining(), 0u);
        winpbeg(kField, kStored);
    }
}

// Flag 0 blanks the buffer to the template width when the field is defined; flag 1 shows its text,
// padded. Enter leaves the blank field, End reaches the third position of the kept one, and "5"
// fills it.
TEST_F(FormTest, StartBlankOrKeepTheBuffer) {
    char blank[8] = "12";
    char keep[8] = "34";
    winpdef(0, 0, blank, "%%%", 0, 0, nullptr, 0);
    EXPECT_STREQ(blank, "   ");  // blanked when defined
    winpdef(1, 0, keep, "%%%", 0, 1, nullptr, 0);
    EXPECT_EQ(text(3, 11, 3), "   ");
    EXPECT_EQ(text(4, 11, 3), "34 ");
    EXPECT_EQ(attr(4, 11), kField);
    fb.keys({keys::Enter, keys::End}).type("5").key(keys::Enter);
    EXPECT_EQ(winpread(), 0);
    EXPECT_STREQ(blank, "   ");
    EXPECT_STREQ(keep, "345");
    EXPECT_EQ(attr(4, 11), kStored);  // shown in the text attribute once stored
}

// Typing "ab" leaves the cursor at column 13 (11 + 0 + 2); Enter moves to the second field at row
// 5, column 16 (3 + 2, 11 + 5); only the Enter in the last field stores both.
TEST_F(FormTest, EnterMovesOnAndOnlyTheLastFieldStores) {
    char a[4] = "", b[4] = "";
    winpdef(0, 0, a, "***", 0, 0, nullptr, 0);
    winpdef(2, 5, b, "***", 0, 0, nullptr, 0);
    fb.type("ab");
    note_cursor();
    fb.key(keys::Enter);
    note_cursor();
    fb.then([&] { EXPECT_STREQ(a, "   "); });  // nothing stored yet
    fb.type("cd").key(keys::Enter);
    EXPECT_EQ(winpread(), 0);
    EXPECT_STREQ(a, "ab ");
    EXPECT_STREQ(b, "cd ");
    EXPECT_EQ(cursors, (std::vector<std::pair<int, int>>{{3, 13}, {5, 16}}));
}

// A validator returns 0 to accept; any other value rejects and is the position to resume at,
// counted from 1, so 1 puts the cursor on the field's first cell at column 49 (11 + 38), while
// "11" left it on the last cell at 50.
TEST_F(FormTest, ValidatorRejectionPutsTheCursorWhereItSays) {
    char n[3] = "";
    std::vector<std::string> seen;
    winpdef(
        0, 38, n, "< 0123456789>< 0123456789>", 0, 0,
        [&](char* text) {
            seen.push_back(text);
            int v = cvtci(text);
            return (v < 1 || v > 10) ? 1 : 0;
        },
        15);
    fb.type("11");
    note_cursor();
    fb.key(keys::Enter);  // rejected: back to position 1
    note_cursor();
    fb.type(" 7").key(keys::Enter);
    EXPECT_EQ(winpread(), 0);
    EXPECT_STREQ(n, " 7");
    EXPECT_EQ(seen, (std::vector<std::string>{"11", " 7"}));
    EXPECT_EQ(cursors, (std::vector<std::pair<int, int>>{{3, 50}, {3, 49}}));
}

TEST_F(FormTest, ValidatorRunsWhenAFieldIsLeftAndAgainBeforeStoring) {
    char name[6] = "", num[3] = "";
    int checks = 0;
    winpdef(0, 0, name, "*****", 0, 0, nullptr, 0);
    winpdef(
        1, 0, num, "%%", 0, 0,
        [&](char* text) {
            ++checks;
            return cvtci(text) == 0 ? 2 : 0;  // blank or 0: resume at position 2
        },
        0);
    // Jump into the number with Tab, leave it blank with Tab: rejected.
    fb.keys({keys::Tab, keys::Tab});
    note_cursor();
    fb.type("5").keys({keys::ShiftTab, keys::Enter});  // leaves it (valid)...
    fb.key(keys::Enter);                               // ...and Enter on the last stores
    EXPECT_EQ(winpread(), 0);
    EXPECT_STREQ(num, " 5");
    // Row 4 is window row 1; column 12 is the field's second cell, the 2 the validator returned,
    // counted from 1.
    EXPECT_EQ(cursors, (std::vector<std::pair<int, int>>{{4, 12}}));
    EXPECT_EQ(checks, 3);  // left by Tab (rejected), by Shift-Tab, then on storing
}

// The Enter in c would store, but the never-entered b fails its check, so the form resumes in b at
// position 1, screen (4, 11); a later Enter moves on to c and the final one stores.
TEST_F(FormTest, StoringChecksFieldsThatWereNeverEntered) {
    char a[3] = "", b[3] = "", c[3] = "";
    winpdef(0, 0, a, "**", 0, 0, nullptr, 0);
    winpdef(
        1, 0, b, "%%", 0, 0, [](char* text) { return cvtci(text) == 0 ? 1 : 0; }, 0);
    winpdef(2, 0, c, "**", 0, 0, nullptr, 0);
    fb.key(keys::ShiftTab);         // from the first field round to the last, past b
    fb.type("c").key(keys::Enter);  // b (blank) is refused: into b
    note_cursor();
    fb.type("4").key(keys::Enter).key(keys::Enter);
    EXPECT_EQ(winpread(), 0);
    EXPECT_EQ(cursors, (std::vector<std::pair<int, int>>{{4, 11}}));
    EXPECT_STREQ(b, "4 ");
    EXPECT_STREQ(c, "c ");
}

struct EditCase {
    const char* what;
    std::vector<int> keys;  // printable characters as themselves, others as key codes
    const char* stored;
};

// Each case starts from a blank six-character field; in the "right" case the cursor stays on the
// last cell, so 'q' overwrites 'z'.
TEST_F(FormTest, EditingKeys) {
    const EditCase cases[] = {
        {"backspace", {'a', 'b', 'c', keys::Backspace, 'd'}, "abd   "},
        {"del shifts left", {'a', 'b', 'c', keys::Home, keys::Del}, "bc    "},
        {"insert shifts right", {'a', 'c', keys::Left, keys::Ins, 'b'}, "abc   "},
        {"overwrite by default", {'a', 'c', keys::Left, 'b'}, "ab    "},
        {"home and end", {'a', 'b', keys::Home, 'x', keys::End, 'y'}, "xby   "},
        {"right stops at the last position",
         {keys::End, keys::Right, keys::Right, keys::Right, keys::Right, keys::Right, keys::Right, 'z', 'q'},
         "     q"},
        {"backspace at the start does nothing", {keys::Backspace, 'a'}, "a     "},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        char buf[7] = "";
        winpdef(0, 0, buf, "******", 0, 0, nullptr, 0);
        for (int k : c.keys) fb.key(k < 0x100 ? fake::pc_key(static_cast<char>(k)) : k);
        fb.key(keys::Enter);
        EXPECT_EQ(winpread(), 0);
        EXPECT_STREQ(buf, c.stored);
        winpbeg(kField, kStored);
    }
}

TEST_F(FormTest, InsertIsRefusedWhenTheShiftedTextWouldBreakTheTemplate) {
    char buf[4] = "";
    winpdef(0, 0, buf, "9<AB>9", 0, 0, nullptr, 0);
    fb.type("1A2").keys({keys::Home, keys::Ins}).type("3").key(keys::Enter);
    EXPECT_EQ(winpread(), 0);
    EXPECT_STREQ(buf, "1A2");  // "31A" would put '1' where only A or B go
}

// With the keep flag, "x" overwrites 'a'; an untrapped Esc returns 1 and the buffer keeps "abc".
// Once setonkey traps Esc, the handler runs and editing goes on, so Enter stores "xbc".
TEST_F(FormTest, TrappedEscDoesNothingAndUntrappedEscLeavesWithoutStoring) {
    char buf[4] = "abc";
    winpdef(0, 0, buf, "***", 0, 1, nullptr, 0);
    fb.type("x").key(keys::Esc);
    EXPECT_EQ(winpread(), 1);
    EXPECT_STREQ(buf, "abc");

    int trapped = 0;
    setonkey(
        keys::Esc, [&] { ++trapped; }, 0);
    winpbeg(kField, kStored);
    winpdef(0, 0, buf, "***", 0, 1, nullptr, 0);
    fb.type("x").key(keys::Esc).key(keys::Enter);
    EXPECT_EQ(winpread(), 0);
    EXPECT_STREQ(buf, "xbc");
    EXPECT_EQ(trapped, 1);
}

// Field b starts at screen (5, 21), so a click at column 23 is its third cell; a click on (3, 11)
// returns to a's first cell. Down then reaches b, the last field, so the Enter stores.
TEST_F(FormTest, ClickOnAFieldMovesIntoItAndElsewhereIsIgnored) {
    char a[5] = "", b[5] = "";
    winpdef(0, 0, a, "****", 0, 0, nullptr, 0);
    winpdef(2, 10, b, "****", 0, 0, nullptr, 0);
    fb.click(20, 20);  // outside the window
    fb.click(5, 23);   // field b, position 2
    fb.type("z");
    fb.click(3, 11);  // back to field a, position 0
    fb.type("y").key(keys::Down).key(keys::Enter);
    EXPECT_EQ(winpread(), 0);
    EXPECT_STREQ(a, "y   ");
    EXPECT_STREQ(b, "  z ");
}

// A has 16 and c has 17; b, which has 0, reports the 16 asked for last, not the 18 given to
// whelpcat.
TEST_F(FormTest, HelpKeyGetsTheCategoryOfTheFieldBeingEdited) {
    std::vector<int> asked;
    whelpdef("TGVF1.HLP", keys::F1, 0, 0, 0, 0, nullptr);
    whelpset_handler([&](int category) { asked.push_back(category); });
    whelpcat(18);
    char a[3] = "", b[3] = "", c[3] = "";
    winpdef(0, 0, a, "**", 0, 0, nullptr, 16);
    winpdef(1, 0, b, "**", 0, 0, nullptr, 0);  // no category of its own
    winpdef(2, 0, c, "**", 0, 0, nullptr, 17);
    fb.keys({keys::F1, keys::Tab, keys::F1, keys::Tab, keys::F1, keys::Enter});
    EXPECT_EQ(winpread(), 0);
    EXPECT_EQ(asked, (std::vector<int>{16, 16, 17}));
}

// The cursor was hidden beforehand, shows at (4, 15) for the field at window row 1, column 4 while
// reading, and is hidden again once winpread returns.
TEST_F(FormTest, CursorShowsInTheFieldAndItsVisibilityComesBackAfter) {
    hidecur();
    char a[3] = "";
    winpdef(1, 4, a, "**", 0, 0, nullptr, 0);
    fb.then([this] {
        EXPECT_TRUE(fb.presented.cursor_visible);
        EXPECT_EQ(fb.presented.cursor_row, 4);
        EXPECT_EQ(fb.presented.cursor_col, 15);
    });
    fb.key(keys::Enter);
    EXPECT_EQ(winpread(), 0);
    EXPECT_FALSE(ui_screen().cursor_visible);
}

}  // namespace
