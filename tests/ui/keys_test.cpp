// Key reading: waits show the screen and sleep in the backend, timed waits
// on the fake clock, key traps, the help key, the mouse, wgetchf, and the
// whole-screen save and restore.
#include <vector>

#include "tests/ui/ui_fixture.h"

namespace {

using KeysTest = UiTest;

TEST_F(KeysTest, EveryWaitPresentsTheScreenFirst) {
    wopen(5, 5, 10, 30, 0, 0x1F, 0x17);
    wprints(0, 0, 0x17, "shown");
    fb.then([this] { EXPECT_EQ(fb.presented.at(6, 6).ch, 's'); });
    fb.key('a');
    int before = fb.presents;
    EXPECT_EQ(getxch(), 'a');
    EXPECT_EQ(fb.presents, before + 1);
    delay_(1);
    EXPECT_EQ(fb.presents, before + 2);
    EXPECT_EQ(waitkeyt(1), -1);
    EXPECT_EQ(fb.presents, before + 3);
}

// The rows handler hears of each change of the rows shown before the screen
// is next presented, so what it draws is in that frame.
TEST_F(KeysTest, RowsHandlerIsToldOfEachChangeBeforeTheNextFrame) {
    std::vector<int> told;
    int presents_when_told = -1;
    ui_on_rows_shown([&](int rows) {
        told.push_back(rows);
        presents_when_told = fb.presents;
        wopen(0, 0, 2, 10, 0, 0x1F, 0x1F);
    });
    fb.then([&] { fb.rows = ui::kRows - 1; }).key('a').key('b').then([&] { fb.rows = ui::kRows; }).key('c');
    EXPECT_EQ(getxch() & 0xFF, 'a');
    EXPECT_EQ(told, std::vector<int>{}) << "the first wait presented before the change";
    EXPECT_EQ(getxch() & 0xFF, 'b');
    EXPECT_EQ(told, std::vector<int>{ui::kRows - 1});
    EXPECT_EQ(fb.presented.at(0, 0).ch, 218) << "the handler's drawing is in the frame presented";
    EXPECT_EQ(presents_when_told + 1, fb.presents);
    EXPECT_EQ(ui_rows_shown(), ui::kRows - 1);
    EXPECT_EQ(getxch() & 0xFF, 'c');
    EXPECT_EQ(told, (std::vector<int>{ui::kRows - 1}));
    ui_refresh();
    EXPECT_EQ(told, (std::vector<int>{ui::kRows - 1, ui::kRows}));
}

TEST_F(KeysTest, MenusAndFormsSleepUntilAKeyComes) {
    // One read per key, each without a timeout: nothing polls.
    wmenubeg(5, 5, 10, 30, 0, 0x1F, 0x17, nullptr);
    wmenuitem(0, 0, "One", 'O', 1, 0, nullptr, 0, 0);
    wmenuitem(1, 0, "Two", 'T', 2, 0, nullptr, 0, 0);
    wmenuend(1, 2, 10, 0, 0x17, 0x1E, 0, 0x71);
    fb.keys({keys::Down, keys::Up, keys::Enter});
    EXPECT_EQ(wmenuget(), 1);
    EXPECT_EQ(fb.reads, 3);

    wopen(5, 5, 10, 30, 0, 0x1F, 0x17);
    winpbeg(0x1E, 0x17);
    char buf[4] = "";
    winpdef(0, 0, buf, "***", 0, 0, nullptr, 0);
    fb.type("ab").key(keys::Enter);
    EXPECT_EQ(winpread(), 0);
    EXPECT_EQ(fb.reads, 6);
    EXPECT_EQ(fb.clock_ms, 0);
}

TEST_F(KeysTest, WaitkeytTimesOutAfterItsTicksOnTheClock) {
    EXPECT_EQ(waitkeyt(18), -1);
    EXPECT_EQ(fb.clock_ms, 989);  // 18 ticks of 1/18.2 s
    EXPECT_LE(fb.reads, 2);       // one sleeping read, not a polling loop

    fb.key(0x1E61 /* a */, 500);
    EXPECT_EQ(waitkeyt(18), 'a');
    EXPECT_EQ(fb.clock_ms, 989 + 500);

    fb.key(0x1E61, 2000);  // too late for 25 ticks (1374 ms)
    EXPECT_EQ(waitkeyt(25), -1);
    EXPECT_EQ(fb.clock_ms, 989 + 500 + 1374);
    EXPECT_EQ(waitkey(), 'a');  // it came afterwards
}

TEST_F(KeysTest, IdleTimePassesWithoutAKey) {
    fb.idle(300).key(0x1E61, 100);
    EXPECT_EQ(getxch(), 0x1E61);  // an empty read does not end an untimed wait
    EXPECT_EQ(fb.clock_ms, 400);
    fb.idle(300);
    EXPECT_EQ(getxcht(200), -1);
    EXPECT_EQ(fb.clock_ms, 600);
}

TEST_F(KeysTest, DelayKeepsKeysTypedMeanwhileAndWaitkeyFlushesThem) {
    fb.key(0x1E61, 100).key(0x3062, 200);
    delay_(36);  // about two seconds
    EXPECT_EQ(fb.clock_ms, 1978);
    EXPECT_TRUE(kbhit());
    EXPECT_EQ(getxch(), 0x1E61);
    EXPECT_EQ(getxch(), 0x3062);

    fb.key(0x1E61, 100);
    delay_(18);
    fb.key(0x2064);
    EXPECT_EQ(waitkey(), 'd');  // the 'a' from the delay was discarded
}

TEST_F(KeysTest, WaitkeyDiscardsKeysAlreadyWaiting) {
    fb.typed_ahead(0x1E61).key(0x3062);
    EXPECT_EQ(waitkey(), 'b');
    EXPECT_EQ(fb.flushes, 1);
}

TEST_F(KeysTest, KbhitLooksWithoutWaitingAndSkipsTrappedKeys) {
    int trapped = 0;
    setonkey(
        keys::Esc, [&] { ++trapped; }, 0);
    EXPECT_FALSE(kbhit());
    EXPECT_EQ(fb.clock_ms, 0);
    fb.key(keys::Esc).key(0x1E61);
    EXPECT_TRUE(kbhit());
    EXPECT_EQ(trapped, 1);
    EXPECT_EQ(getxch(), 0x1E61);
    EXPECT_FALSE(kbhit());
    kbclear();
}

TEST_F(KeysTest, SetonkeyTakesTrappedKeysOutWhereverKeysAreRead) {
    int esc = 0, ctrl_c = 0;
    setonkey(
        keys::Esc, [&] { ++esc; }, 0);
    setonkey(
        keys::CtrlC, [&] { ++ctrl_c; }, 0);
    fb.keys({keys::Esc, keys::CtrlC, 0x1E61, keys::Esc});
    EXPECT_EQ(getxch(), 0x1E61);
    EXPECT_EQ(waitkeyt(10), -1);  // the Esc went to its trap
    EXPECT_EQ(esc, 2);
    EXPECT_EQ(ctrl_c, 1);

    setonkey(keys::Esc, nullptr, 0);  // removed: Esc reaches the program again
    fb.key(keys::Esc);
    EXPECT_EQ(getxch(), keys::Esc);
}

TEST_F(KeysTest, WgetchfTakesOnlyListedLettersOrEnterAndEchoes) {
    wopen(19, 23, 23, 56, 0, 0x3F, 0x30);
    wputs(
        "\n Is this information correct? \x1b"
        "A\x3eY\b");
    fb.keys({0x3178 /* x */, keys::Esc, 0x316E /* n */});
    EXPECT_EQ(wgetchf("YN", 'Y'), 'N');
    EXPECT_EQ(ch(21, 54), 'N');
    EXPECT_EQ(attr(21, 54), 0x3E);

    fb.key(keys::Enter);
    EXPECT_EQ(wgetchf("YN", 'Y'), 'Y');
    fb.key(0x1559 /* Y */);
    EXPECT_EQ(wgetchf("yn", 'N'), 'Y');
}

TEST_F(KeysTest, HelpKeyCallsTheHandlerWithTrapsSetAsideAndTheCategoryKept) {
    int trapped = 0;
    std::vector<int> asked;
    std::vector<int> keys_in_help;
    setonkey(
        keys::Esc, [&] { ++trapped; }, 0);
    whelpdef("tgvf1.hlp", keys::F1, 0x70, 0x71, 0x72, 0x73, nullptr);
    EXPECT_EQ(whelpdefinition().file, "TGVF1.HLP");
    EXPECT_EQ(whelpdefinition().colours.xref, 0x72);
    whelpset_handler([&](int category) {
        asked.push_back(category);
        whelpcat(99);                      // the help window may set its own; the old one comes back
        keys_in_help.push_back(getxch());  // F1 inside help does nothing
        keys_in_help.push_back(getxch());  // Esc reaches the help window
    });
    whelpcat(28);
    fb.keys({keys::F1, keys::F1, keys::Esc, keys::Esc, 0x1E61});
    EXPECT_EQ(getxch(), 0x1E61);
    EXPECT_EQ(asked, (std::vector<int>{28}));
    EXPECT_EQ(keys_in_help, (std::vector<int>{keys::Esc, keys::Esc}));
    EXPECT_EQ(trapped, 0);  // both went to the help window, not to the trap
    EXPECT_EQ(whelpcur(), 28);
}

// The toolkit's clock follows the backend's and stands still while help is
// open, however long that is, and a timed wait runs on it.
TEST_F(KeysTest, ToolkitClockStandsStillInHelp) {
    std::vector<int64_t> in_help;
    whelpdef("tgvf1.hlp", keys::F1, 0x70, 0x71, 0x72, 0x73, nullptr);
    whelpset_handler([&](int) {
        in_help.push_back(ui_clock_us());
        getxch();
        in_help.push_back(ui_clock_us());
    });
    EXPECT_EQ(ui_clock_us(), 0);
    fb.key(0x1E61 /* a */, 300);
    EXPECT_EQ(getxch(), 0x1E61);
    EXPECT_EQ(ui_clock_us(), 300'000);

    // F1 200 ms into a 1000 ms wait, 5 s of help, then a key 700 ms later:
    // 900 ms of the wait have passed on the toolkit's clock.
    fb.key(keys::F1, 200).key(keys::Esc, 5000).key(0x1E61, 700);
    EXPECT_EQ(getxcht(1000), 0x1E61);
    EXPECT_EQ(in_help, (std::vector<int64_t>{500'000, 500'000}));
    EXPECT_EQ(fb.clock_ms, 6200);
    EXPECT_EQ(ui_clock_us(), 1'200'000);

    // Again, with the key 200 ms too late: the wait ends at its 1000 ms.
    fb.key(keys::F1, 500).key(keys::Esc, 3000).key(0x1E61, 700);
    EXPECT_EQ(getxcht(1000), -1);
    EXPECT_EQ(fb.clock_ms, 6200 + 500 + 3000 + 500);
    EXPECT_EQ(ui_clock_us(), 2'200'000);
    EXPECT_EQ(getxch(), 0x1E61);
}

TEST_F(KeysTest, MouseClicksArriveAsKeysWithTheirCell) {
    fb.mouse = true;
    EXPECT_NE(msinit(), 0);
    fb.click(12, 40).click(3, 4, true).key(0x1E61);
    EXPECT_EQ(getxch(), keys::Enter);
    int row, col;
    EXPECT_TRUE(last_key_mouse(&row, &col));
    EXPECT_EQ(row, 12);
    EXPECT_EQ(col, 40);
    EXPECT_EQ(getxch(), keys::Esc);
    EXPECT_TRUE(last_key_mouse(&row, &col));
    EXPECT_EQ(row, 3);
    EXPECT_EQ(getxch(), 0x1E61);
    EXPECT_FALSE(last_key_mouse(&row, &col));

    mssupport(1);  // left button only: right clicks are dropped
    fb.click(1, 1, true).click(2, 2);
    EXPECT_EQ(getxch(), keys::Enter);
    EXPECT_EQ(fb.remaining(), 0u);
}

TEST_F(KeysTest, SsaveAndSrestorePutBackCellsAndCursor) {
    wopen(0, 0, 24, 79, 1, 0x1F, 0x17);
    gotoxy_(7, 9);
    hidecur();
    ui::Screen saved = ui_screen();
    int h = ssave();
    wcloseall();
    wopen(3, 3, 9, 40, 0, 0x4F, 0x47);
    gotoxy_(1, 1);
    showcur();
    srestore(h);
    EXPECT_TRUE(same_cells(ui_screen(), saved));
    int row, col;
    readcur(&row, &col);
    EXPECT_EQ(row, 7);
    EXPECT_EQ(col, 9);
    EXPECT_FALSE(ui_screen().cursor_visible);
    EXPECT_EQ(ssave(), h);  // the handle was freed and is used again
}

TEST_F(KeysTest, SetattrRecoloursFromTheCursorAcrossRows) {
    wopen(5, 0, 10, 79, 5, 0x17, 0x17);
    gotoxy_(5, 78);
    setattr(0x4E, 4);
    EXPECT_EQ(attr(5, 77), 0x17);
    EXPECT_EQ(attr(5, 78), 0x4E);
    EXPECT_EQ(attr(6, 1), 0x4E);
    EXPECT_EQ(attr(6, 2), 0x17);
    wclose();
    EXPECT_EQ(attr(5, 78), 0x07);  // the window took the colour with it
}

}  // namespace
