// The manual viewer as a player meets it: a manual written into a scratch
// folder, keys typed through the fake backend, the screen and the bells read
// back.  The window is the game's: rows 0-23, so the page is 22 rows of 78
// columns, inside rows 1-22 from column 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/fake_backend.h"
#include "tests/support/scratch_dir.h"
#include "trivia/colors.h"
#include "trivia/help_categories.h"
#include "trivia/manual_viewer.h"
#include "ui/toolkit.h"

namespace {

constexpr int kPage = 22;
constexpr int kFirstRow = 1;  // screen row of the page's first row

// The fake backend, also keeping every screen presented that showed the
// wait window.
struct RecordingBackend : fake::FakeBackend {
    std::vector<ui::Screen> wait_screens;
    void present(const ui::Screen& screen) override {
        FakeBackend::present(screen);
        std::string row;
        for (int c = 0; c < ui::kCols; ++c) row += static_cast<char>(screen.at(11, c).ch);
        if (row.find("Reading Manual file") != std::string::npos) wait_screens.push_back(screen);
    }
};

class ManualViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui_init(&fb);
        trivia::colors = trivia::factory_colors();
        setonkey(
            keys::Esc, [] {}, 0);
        setonkey(
            keys::CtrlC, [] {}, 0);
    }
    void TearDown() override { ui_shutdown(); }

    void write_manual(const std::string& text) {
        std::ofstream(dir.path(trivia::kManualFileName), std::ios::binary) << text;
    }
    // Lines "line 1" .. "line n", each ended by a line end.
    static std::string numbered(int n) {
        std::string text;
        for (int k = 1; k <= n; ++k) text += "line " + std::to_string(k) + "\n";
        return text;
    }
    // Runs the viewer from the main menu's entry; the script must end with Enter.
    void run() { trivia::show_instructions(); }

    // Page row `row` (0-21) as the player saw it at the last wait, trailing blanks cut.
    std::string page_row(int row) const {
        std::string s;
        for (int c = 1; c <= 78; ++c) s += static_cast<char>(fb.presented.at(kFirstRow + row, c).ch);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    std::string screen_row(int row) const {
        std::string s;
        for (int c = 0; c < ui::kCols; ++c) s += static_cast<char>(fb.presented.at(row, c).ch);
        return s;
    }
    // Checks at this point of the script that the page starts with line
    // `top` and shows `shown` numbered lines, the rest blank.
    void expect_page(int top, int shown) {
        fb.then([this, top, shown] {
            for (int r = 0; r < kPage; ++r) {
                const std::string want = r < shown ? "line " + std::to_string(top + r) : "";
                EXPECT_EQ(want, page_row(r)) << "row " << r << " of the page from line " << top;
            }
        });
    }
    // Checks that `n` bells have sounded by this point of the script.
    void expect_bells(int n) {
        fb.then([this, n] { EXPECT_EQ(n, fb.bells); });
    }

    testsupport::ScratchDir dir{"trivia-manual", true};
    RecordingBackend fb;
};

TEST_F(ManualViewerTest, OpensOnTheFirstPageInTheGameWindowAndEnterLeaves) {
    write_manual(numbered(40));
    expect_page(1, kPage);
    fb.then([this] {
        EXPECT_NE(std::string::npos, screen_row(0).find("[ The Tovrin Trivia Pro - Instructions ]"));
        EXPECT_EQ(2u, screen_row(23).find("[ Use arrow keys, Home, End, Pgup, & Pgdn to scroll ]"
                                          "  [ <ENTER> to Exit ]"));
        EXPECT_EQ(trivia::help::kInstructions, whelpcur());
        EXPECT_EQ(trivia::colors.pair(82), fb.presented.at(kFirstRow, 1).attr);
        EXPECT_EQ(trivia::colors.pair(84), fb.presented.at(23, 3).attr);
        EXPECT_EQ(0, fb.bells);
    });
    whelpcat(11);
    fb.key(keys::Enter);
    run();
    EXPECT_EQ(0u, fb.remaining());
    EXPECT_EQ(0, wactive());  // the window is closed again
    EXPECT_EQ(11, whelpcur());
}

TEST_F(ManualViewerTest, TheWaitWindowShowsWhileTheManualIsReadAndIsGoneAfterwards) {
    write_manual(numbered(100));
    fb.then([this] {
        ASSERT_EQ(1u, fb.wait_screens.size());
        const ui::Screen& wait = fb.wait_screens.front();
        std::string row12;  // the window's inside: rows 10-13, columns 27-54
        for (int c = 27; c < 55; ++c) row12 += static_cast<char>(wait.at(12, c).ch);
        EXPECT_NE(std::string::npos, row12.find("Please stand by..."));
        EXPECT_EQ(trivia::colors.pair(34), wait.at(11, 32).attr);
        EXPECT_EQ(std::string::npos, screen_row(11).find("Reading Manual file"));
    });
    expect_page(1, kPage);
    fb.key(keys::Enter);
    run();
}

TEST_F(ManualViewerTest, AManualShorterThanAPageBeepsOnEveryMoveAndOnOtherKeys) {
    write_manual(numbered(21));
    expect_page(1, 21);
    fb.keys({keys::Home, keys::End, keys::PgUp, keys::PgDn, keys::Up, keys::Down, keys::Left, keys::Right,
             fake::pc_key('x'), keys::F1 + 0x100 /* F2 */});
    expect_bells(10);
    expect_page(1, 21);
    fb.key(keys::Enter);
    run();
}

TEST_F(ManualViewerTest, AnEmptyManualOpensEmptyWithOneBeepAndEveryKeyButEnterBeeps) {
    write_manual("");
    fb.then([this] {
        EXPECT_EQ(1, fb.bells);
        for (int r = 0; r < kPage; ++r) EXPECT_EQ("", page_row(r));
    });
    fb.keys({keys::Home, keys::End, keys::PgUp, keys::PgDn, keys::Up, keys::Down});
    expect_bells(7);
    fb.key(keys::Enter);
    run();
}

// The move table on a manual of exactly one line more than a page.
struct MoveCase {
    const char* name;
    std::vector<int> keys;
    int top, shown, bells;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class TwentyThreeLines : public ManualViewerTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(TwentyThreeLines, MovesAsTheTableSays) {
    const MoveCase& c = GetParam();
    write_manual(numbered(23));
    for (int k : c.keys) fb.key(k);
    expect_page(c.top, c.shown);
    expect_bells(c.bells);
    fb.key(keys::Enter);
    run();
}

INSTANTIATE_TEST_SUITE_P(Moves, TwentyThreeLines,
                         ::testing::Values(MoveCase{"DownMovesOnce", {keys::Down}, 2, kPage, 0},
                                           MoveCase{"DownThenBeeps", {keys::Down, keys::Down}, 2, kPage, 1},
                                           MoveCase{"RightActsAsDown", {keys::Right}, 2, kPage, 0},
                                           MoveCase{"PgDnGoesToTheEndPage", {keys::PgDn}, 2, kPage, 0},
                                           MoveCase{"PgDnAtTheEndBeeps", {keys::PgDn, keys::PgDn}, 2, kPage, 1},
                                           MoveCase{"EndThenEndBeeps", {keys::End, keys::End}, 2, kPage, 1},
                                           MoveCase{"UpOnTheFirstLineBeeps", {keys::Up}, 1, kPage, 1},
                                           MoveCase{"PgUpOnTheFirstPageBeeps", {keys::PgUp}, 1, kPage, 1},
                                           MoveCase{"HomeOnTheFirstPageBeeps", {keys::Home}, 1, kPage, 1},
                                           MoveCase{"UpComesBack", {keys::Down, keys::Up}, 1, kPage, 0},
                                           MoveCase{"LeftActsAsUp", {keys::Down, keys::Left}, 1, kPage, 0},
                                           MoveCase{"PgUpFromTheEndGoesHome", {keys::End, keys::PgUp}, 1, kPage, 0},
                                           MoveCase{"HomeFromTheEnd", {keys::End, keys::Home}, 1, kPage, 0}),
                         [](const ::testing::TestParamInfo<MoveCase>& p) { return std::string(p.param.name); });

TEST_F(ManualViewerTest, PagingForwardThenBackComesBackToTheSameTopLineAndSkipsNothing) {
    write_manual(numbered(1000));
    expect_page(1, kPage);
    for (int k = 1; k <= 10; ++k) {
        fb.key(keys::PgDn);
        expect_page(1 + k * kPage, kPage);  // the line under the old bottom row is on top
    }
    fb.key(keys::Down).key(keys::Down).key(keys::Down);
    expect_page(224, kPage);
    for (int k = 1; k <= 3; ++k) {
        fb.key(keys::PgUp);
        expect_page(224 - k * kPage, kPage);  // the line over the old top row is at the bottom
    }
    fb.keys({keys::PgDn, keys::PgDn, keys::PgDn});
    expect_page(224, kPage);
    fb.key(keys::End);
    expect_page(1000 - kPage + 1, kPage);
    fb.key(keys::PgDn);
    expect_bells(1);
    fb.keys({keys::PgUp, keys::PgDn});
    expect_page(1000 - kPage + 1, kPage);
    fb.key(keys::Home);
    expect_page(1, kPage);
    expect_bells(1);
    fb.key(keys::Enter);
    run();
}

TEST_F(ManualViewerTest, PgDnNearTheEndShowsTheLastPageEndingOnTheLastLine) {
    write_manual(numbered(50));
    fb.keys({keys::PgDn, keys::PgDn});  // 23-44, then fewer than a page follow 44
    expect_page(29, kPage);
    fb.key(keys::PgUp);  // 7-28
    expect_page(7, kPage);
    fb.key(keys::PgUp);  // fewer than a page above line 7
    expect_page(1, kPage);
    expect_bells(0);
    fb.key(keys::Enter);
    run();
}

TEST_F(ManualViewerTest, ALongTextLineShowsItsFirst78AndThenCharacters128On) {
    std::string long_line;
    for (int k = 0; k < 200; ++k) long_line += static_cast<char>('A' + k % 26);
    write_manual(long_line + "\nafter\n");
    fb.then([&] {
        EXPECT_EQ(long_line.substr(0, 78), page_row(0));
        EXPECT_EQ(long_line.substr(127), page_row(1));
        EXPECT_EQ("after", page_row(2));
        EXPECT_EQ("", page_row(3));
    });
    fb.key(keys::Enter);
    run();
}

TEST_F(ManualViewerTest, ATabInA127CharacterPartWithoutLineEndCutsTheShownTextThere) {
    const std::string line = std::string(60, 'a') + "\t" + std::string(139, 'b');
    write_manual(line + "\n");
    fb.then([&] {
        EXPECT_EQ(std::string(60, 'a'), page_row(0));  // the first read ends without a line end
        EXPECT_EQ(std::string(73, 'b'), page_row(1));  // characters 128-200
    });
    fb.key(keys::Enter);
    run();
}

TEST_F(ManualViewerTest, TextIsShownAsItStands) {
    write_manual(
        "100% sure, %s %d %%\n"
        "a line with a CR LF end\r\n"
        "the last line has no line end");
    fb.then([this] {
        EXPECT_EQ("100% sure, %s %d %%", page_row(0));
        EXPECT_EQ("a line with a CR LF end", page_row(1));
        EXPECT_EQ("the last line has no line end", page_row(2));
    });
    fb.key(keys::Enter);
    run();
}

TEST(GetBuffer, CutsAtTheLastControlCharacterThenAtTheWidth) {
    struct Case {
        std::string line;
        int width;
        std::string shown;
    } const cases[] = {
        {"plain\n", 78, "plain"},
        {"crlf\r\n", 78, "crlf"},
        {"no line end", 78, "no line end"},
        {"cut\tat the tab", 78, "cut"},  // a 127-character part without line end
        {"tab\tkept\n", 78, "tab\tkept"},
        {"abcdef\n", 3, "abc"},
        {"\n", 78, ""},
        {"", 78, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown, trivia::getbuffer(c.line.data(), c.line.size(), c.width)) << c.line;
}

TEST_F(ManualViewerTest, AManualThatCannotBeReadShowsTheErrorBoxAndOpensNothing) {
    // Missing, a folder of that name, a FIFO (nothing may wait for a writer),
    // a symbolic link to a readable manual (never followed).
    const std::string name = dir.path(trivia::kManualFileName);
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"missing", [] {}},
        {"folder", [&] { std::filesystem::create_directory(name); }},
        {"fifo",
         [&] {
             std::filesystem::remove(name);
             ASSERT_EQ(0, mkfifo(name.c_str(), 0600));
         }},
        {"link",
         [&] {
             std::filesystem::remove(name);
             { std::ofstream(dir.path("elsewhere")) << "line 1\n"; }
             ASSERT_EQ(0, symlink(dir.path("elsewhere").c_str(), name.c_str()));
         }},
    };
    for (const auto& [what, make] : cases) {
        make();
        const std::string folder = what;
        fb.then([this, folder] {
            EXPECT_NE(std::string::npos, screen_row(11).find("Error opening tgmanual.doc")) << folder;
            EXPECT_NE(std::string::npos, screen_row(10).find("[ Error ]")) << folder;
        });
        fb.key(keys::Enter);
        EXPECT_EQ(1, trivia::wfilevu(trivia::kManualFileName, "t", 0, 0, 23, 79, 0, 7, 7));
        EXPECT_EQ(0u, fb.remaining());
        EXPECT_EQ(0, wactive());
    }
}

// A manual of 2 GiB or more is too large for the viewer's line index: it
// says so at once, without reading it (the file is a hole), and opens nothing.
TEST_F(ManualViewerTest, AManualOfTwoGigabytesOrMoreIsTooLargeAndSaysSo) {
    write_manual(numbered(40));
    ASSERT_EQ(0, truncate(trivia::kManualFileName, off_t{1} << 31));
    fb.then([this] {
        EXPECT_NE(std::string::npos, screen_row(11).find("tgmanual.doc is too large")) << screen_row(11);
        EXPECT_EQ(std::string::npos, screen_row(11).find("Out of memory"));
    });
    fb.key(keys::Enter);
    EXPECT_EQ(1, trivia::wfilevu(trivia::kManualFileName, "t", 0, 0, 23, 79, 0, 7, 7));
    EXPECT_EQ(0u, fb.remaining());
    EXPECT_EQ(0, wactive());
}

TEST_F(ManualViewerTest, EachVisitReadsTheManualAnew) {
    write_manual(numbered(3));
    expect_page(1, 3);
    fb.key(keys::Enter);
    run();
    write_manual(numbered(30));
    expect_page(1, kPage);
    fb.key(keys::End);
    expect_page(9, kPage);
    fb.key(keys::Enter);
    run();
    EXPECT_EQ(0u, fb.remaining());
}

// The viewer itself: what each move reads from the file.
TEST_F(ManualViewerTest, EveryMoveReadsAtMostOnePageOfText) {
    std::string text;
    for (int k = 0; k < 3000; ++k) text += std::string(static_cast<size_t>(k % 200), 'x') + "\n";
    write_manual(text);
    wopen(0, 0, 23, 79, 0, 7, 7);
    trivia::ManualViewer v(kPage, 78, 7);
    ASSERT_EQ(0, v.setup(trivia::kManualFileName));
    // Text lines of 127 characters or more take two lines: 73 in every 200.
    EXPECT_EQ(3000u + 15 * 73, v.line_count());
    const uint64_t page_max = kPage * trivia::kManualLineMax;
    void (trivia::ManualViewer::*const moves[])() = {&trivia::ManualViewer::disp_home, &trivia::ManualViewer::disp_pgdn,
                                                     &trivia::ManualViewer::disp_dn,   &trivia::ManualViewer::disp_end,
                                                     &trivia::ManualViewer::disp_pgup, &trivia::ManualViewer::disp_up};
    for (auto move : moves) {
        const uint64_t before = v.bytes_read_on_moves();
        (v.*move)();
        EXPECT_LE(v.bytes_read_on_moves() - before, page_max);
        EXPECT_GT(v.bytes_read_on_moves(), before);
    }
    // End, PgUp and Up: the bottom row is 23 lines above the last.
    EXPECT_EQ(static_cast<int>(v.line_count()) - 1 - 23, v.bottom_line());
    wclose();
}

}  // namespace
