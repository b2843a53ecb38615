// The game shell as a player meets it: the real program in a pseudo-terminal,
// the screen read through a terminal emulator.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "tests/e2e/game_folder.h"
#include "tests/e2e/harness.h"

namespace {

// The 256-colour entries (the harness's terminal has 256 colours) of the
// CGA colours the factory scheme uses.
constexpr int kBlue = 19, kLightGrey = 248, kDarkGrey = 240, kYellow = 227, kWhite = 231;

// Main menu window: rows 10-17, columns 25-53; items start at row 11, column 26.
constexpr int kFirstItemRow = 11, kItemCol = 26;

std::unique_ptr<e2e::Session> start_game(const e2e::GameFolder& folder, int rows = 25, int cols = 80) {
    e2e::Options options;
    options.argv = {TRIVIA_BIN};
    options.cwd = folder.path();
    options.rows = rows;
    options.cols = cols;
    return std::make_unique<e2e::Session>(options);
}

bool at_main_menu(e2e::Session& s) {
    return s.wait_for([&] { return s.row_text(15).find("Quit") != std::string::npos; });
}

// Row of the menu bar: the item whose first cell has the bar's background.
int bar_row(const e2e::Session& s) {
    for (int row = kFirstItemRow; row < kFirstItemRow + 5; ++row)
        if (s.cell(row, kItemCol + 3).bg.index == kLightGrey) return row;
    return -1;
}

bool bar_on(e2e::Session& s, int row) {
    return s.wait_for([&] { return bar_row(s) == row; });
}

void expect_colours(const e2e::Session& s, int row, int col, int fg, int bg, const char* what) {
    const e2e::CellInfo cell = s.cell(row, col);
    EXPECT_EQ(cell.fg.index, fg) << what;
    EXPECT_EQ(cell.bg.index, bg) << what;
}

}  // namespace

TEST(MainMenu, FirstFrameShowsBackDropWelcomeAndMenuInFactoryColours) {
    e2e::GameFolder folder(QUESTION_FILE);
    auto game = start_game(folder);
    ASSERT_TRUE(at_main_menu(*game));
    game->settle();

    // Back drop: double border, the title centred on it, the help label on the bottom border.
    EXPECT_EQ(game->char_at(0, 0), U'╔');
    EXPECT_EQ(game->char_at(24, 79), U'╝');
    EXPECT_EQ(game->row_text(0).find("Tovrin Trivia Pro - Classic Voidfarer (Skyreel I)"), 45u)
        << game->row_text(0);  // 15 columns of border (3 bytes each) before the title
    EXPECT_EQ(game->char_at(24, 4), U'[');
    EXPECT_NE(game->row_text(24).find("[ F1 = Help ]"), std::string::npos);
    EXPECT_EQ(game->char_at(1, 1), U'▓');
    expect_colours(*game, 1, 1, kDarkGrey, kLightGrey, "shade: dark grey on light grey");
    expect_colours(*game, 0, 0, kWhite, kLightGrey, "back drop border");

    // Welcome window.
    EXPECT_NE(game->row_text(3).find("Welcome to the Tovrin Trivia Pro"), std::string::npos);
    EXPECT_NE(game->row_text(4).find("CLASSIC VOIDFARER (Skyreel I)"), std::string::npos);
    expect_colours(*game, 3, 30, kWhite, kBlue, "welcome text");

    // Menu: white on blue, yellow hot letters, blue-on-light-grey bar on the first item.
    static const char* const kItems[] = {" Setup Trivia Game Play", " Play a Game of Trivia", " Game Instructions",
                                         " Customize the Game", " Quit"};
    for (int k = 0; k < 5; ++k)
        EXPECT_NE(game->row_text(kFirstItemRow + k).find(kItems[k]), std::string::npos) << kItems[k];
    EXPECT_EQ(bar_row(*game), kFirstItemRow);
    expect_colours(*game, kFirstItemRow, kItemCol + 5, kBlue, kLightGrey, "bar");
    expect_colours(*game, kFirstItemRow + 1, kItemCol + 1, kYellow, kBlue, "hot letter P");
    expect_colours(*game, kFirstItemRow + 1, kItemCol + 2, kWhite, kBlue, "item text");
    EXPECT_FALSE(game->cursor_visible());
}

TEST(MainMenu, ArrowsHomeEndHotLettersAndMouseMoveTheBar) {
    e2e::GameFolder folder(QUESTION_FILE);
    auto game = start_game(folder);
    ASSERT_TRUE(at_main_menu(*game));

    game->press(e2e::Key::Down);
    EXPECT_TRUE(bar_on(*game, kFirstItemRow + 1));
    game->press(e2e::Key::End);
    EXPECT_TRUE(bar_on(*game, kFirstItemRow + 4));
    game->press(e2e::Key::Up);
    EXPECT_TRUE(bar_on(*game, kFirstItemRow + 3));
    game->press(e2e::Key::Home);
    EXPECT_TRUE(bar_on(*game, kFirstItemRow));

    // A hot letter chooses its item at once; the menu stays with the bar there.
    // (This folder has no manual: the instructions end in their error box.)
    game->type("i");
    ASSERT_TRUE(game->wait_for_text("Error opening tgmanual.doc"));
    game->type(" ");
    ASSERT_TRUE(game->wait_for([&] { return !game->screen_contains("Error opening"); }));
    EXPECT_TRUE(bar_on(*game, kFirstItemRow + 2));

    // A click on an item moves the bar there and chooses it.
    game->click(kFirstItemRow + 3, kItemCol + 4);
    ASSERT_TRUE(game->wait_for_text(" Exit Customize"));
    game->type("e");
    ASSERT_TRUE(game->wait_for([&] { return !game->screen_contains(" Exit Customize"); }));
    EXPECT_TRUE(bar_on(*game, kFirstItemRow + 3));
}

// The game folder has no help file: the help window says so.
TEST(MainMenu, F1WithoutTheHelpFileSaysSoAndLeavesTheMenuAsItWas) {
    e2e::GameFolder folder(QUESTION_FILE);
    auto game = start_game(folder);
    ASSERT_TRUE(at_main_menu(*game));
    game->press(e2e::Key::Down);
    ASSERT_TRUE(bar_on(*game, kFirstItemRow + 1));
    game->settle();
    const std::string before = game->screen_text();

    game->press(e2e::Key::F1);
    ASSERT_TRUE(game->wait_for_text("Help file not found:  TGVF1.HLP"));
    EXPECT_TRUE(game->screen_contains("[ Help ]"));
    game->type(" ");
    ASSERT_TRUE(game->wait_for([&] { return game->screen_text() == before; })) << game->screen_text();
    EXPECT_EQ(bar_row(*game), kFirstItemRow + 1);
}

TEST(MainMenu, EscAndCtrlCDoNothing) {
    e2e::GameFolder folder(QUESTION_FILE);
    auto game = start_game(folder);
    ASSERT_TRUE(at_main_menu(*game));
    game->settle();
    const std::string before = game->screen_text();

    game->press(e2e::Key::Escape);
    game->ctrl('c');
    game->settle(400);

    EXPECT_FALSE(game->exited());
    EXPECT_EQ(game->screen_text(), before);
    EXPECT_EQ(bar_row(*game), kFirstItemRow);
}

TEST(Shutdown, QuitPutsBackTheScreenAndCursorWithStatusZero) {
    e2e::GameFolder folder(QUESTION_FILE);
    auto game = start_game(folder);
    // What the terminal showed before: the command that started the game.
    game->feed_screen("player@ship:~$ make run\r\n");
    ASSERT_TRUE(at_main_menu(*game));

    game->type("q");
    ASSERT_TRUE(game->wait_exit());
    ASSERT_TRUE(WIFEXITED(game->wait_status()));
    EXPECT_EQ(WEXITSTATUS(game->wait_status()), 0);
    EXPECT_FALSE(game->alt_screen());
    EXPECT_EQ(game->row_text(0).rfind("player@ship:~$ make run", 0), 0u) << game->row_text(0);
    EXPECT_EQ(game->cursor_row(), 1);
    EXPECT_EQ(game->cursor_col(), 0);
    EXPECT_TRUE(game->cursor_visible());
    const termios tty = game->tty_settings();
    EXPECT_TRUE(tty.c_lflag & ECHO);
    EXPECT_TRUE(tty.c_lflag & ICANON);
}

// A question file that cannot be used is a failure: its message stays
// visible, the exit status says so, and the next line names the file, its
// folder, what is wrong and what to do.
namespace {

struct UnusableVolume {
    const char* name;
    void (*damage)(const std::string& path);  // applied to the shipped copy
    const char* reason;
};

void PrintTo(const UnusableVolume& c, std::ostream* os) { *os << c.name; }

// The record count, header length and record length of a question file.
struct VolumeShape {
    uint32_t records;
    long header_length, record_length;
};

VolumeShape volume_shape(const std::string& path) {
    unsigned char header[12] = {};
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f != nullptr) {
        if (std::fread(header, 1, sizeof header, f) != sizeof header) std::memset(header, 0, sizeof header);
        std::fclose(f);
    }
    return {static_cast<uint32_t>(header[4] | header[5] << 8 | header[6] << 16 | header[7] << 24),
            header[8] | (header[9] << 8), header[10] | (header[11] << 8)};
}

void set_record_count(const std::string& path, uint32_t records) {
    FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    const unsigned char bytes[4] = {static_cast<unsigned char>(records), static_cast<unsigned char>(records >> 8),
                                    static_cast<unsigned char>(records >> 16),
                                    static_cast<unsigned char>(records >> 24)};
    std::fseek(f, 4, SEEK_SET);
    EXPECT_EQ(sizeof bytes, std::fwrite(bytes, 1, sizeof bytes, f));
    std::fclose(f);
}

}  // namespace

class UnusableQuestionFile : public ::testing::TestWithParam<UnusableVolume> {};

TEST_P(UnusableQuestionFile, EndsWithItsMessageVisibleStatus1AndALineSayingWhatToDo) {
    const UnusableVolume& c = GetParam();
    e2e::GameFolder folder(QUESTION_FILE);
    c.damage(folder.file("tgvf1.ovl"));
    // Wide enough that the explaining line is never wrapped.
    auto game = start_game(folder, 25, 300);
    ASSERT_TRUE(game->wait_exit());
    ASSERT_TRUE(WIFEXITED(game->wait_status()));
    EXPECT_EQ(WEXITSTATUS(game->wait_status()), 1);
    EXPECT_FALSE(game->alt_screen());
    EXPECT_NE(game->row_text(0).find("Error opening Trivia Data File..."), std::string::npos) << game->screen_text();
    const std::string line = game->row_text(1);
    EXPECT_NE(line.find("tgvf1.ovl in " + folder.path() + " " + c.reason), std::string::npos) << line;
    EXPECT_NE(line.find("shipped copy"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnusableQuestionFile,
    ::testing::Values(UnusableVolume{"Missing", [](const std::string& path) { std::remove(path.c_str()); },
                                     "is missing; start the game with tovrin-trivia"},
                      // A copy interrupted after its first three records: the header still
                      // counts 150.
                      UnusableVolume{"CutShort",
                                     [](const std::string& path) {
                                         const VolumeShape v = volume_shape(path);
                                         ASSERT_EQ(0, truncate(path.c_str(), v.header_length + 3 * v.record_length));
                                     },
                                     "is cut short: it holds 3 of the 150 questions its header counts; delete it"},
                      UnusableVolume{"EmptyFile",
                                     [](const std::string& path) { ASSERT_EQ(0, truncate(path.c_str(), 0)); },
                                     "is cut short: it ends inside its header; delete it"},
                      UnusableVolume{"NoQuestions",
                                     [](const std::string& path) {
                                         const VolumeShape v = volume_shape(path);
                                         set_record_count(path, 0);
                                         ASSERT_EQ(0, truncate(path.c_str(), v.header_length));
                                     },
                                     "holds no questions; delete it"},
                      // A header that describes only 14 fields to a question.
                      UnusableVolume{"TooFewFields",
                                     [](const std::string& path) {
                                         FILE* f = std::fopen(path.c_str(), "r+b");
                                         ASSERT_NE(f, nullptr);
                                         constexpr int kFourteenFields =
                                             32 + 14 * 32 + 1;  // header, descriptors, end mark
                                         const unsigned char length[2] = {kFourteenFields & 0xFF, kFourteenFields >> 8};
                                         std::fseek(f, 8, SEEK_SET);
                                         EXPECT_EQ(sizeof length, std::fwrite(length, 1, sizeof length, f));
                                         std::fclose(f);
                                     },
                                     "has 14 fields to a question, not 15; delete it"}),
    [](const ::testing::TestParamInfo<UnusableVolume>& param_info) { return std::string(param_info.param.name); });

// Only where the test does not run as root, for whom every file is readable.
TEST(Shutdown, UnreadableQuestionFileIsNamedWithTheMissingPermission) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file; run as another user to check this";
    e2e::GameFolder folder(QUESTION_FILE);
    ASSERT_EQ(0, chmod(folder.file("tgvf1.ovl").c_str(), 0));
    auto game = start_game(folder, 25, 300);
    ASSERT_TRUE(game->wait_exit());
    EXPECT_EQ(WEXITSTATUS(game->wait_status()), 1);
    EXPECT_NE(game->row_text(1).find("cannot be read: there is no permission to read it"), std::string::npos)
        << game->screen_text();
}

TEST(TerminalSize, SmallTerminalWaitsAndEnlargingBringsTheMenuBack) {
    e2e::GameFolder folder(QUESTION_FILE);
    auto game = start_game(folder, 23, 80);
    ASSERT_TRUE(game->wait_for_text("80 x 24"));
    EXPECT_FALSE(game->screen_contains("Quit"));

    game->resize(25, 80);
    ASSERT_TRUE(at_main_menu(*game));
    EXPECT_NE(game->row_text(3).find("Welcome to the Tovrin Trivia Pro"), std::string::npos);
    EXPECT_EQ(game->char_at(0, 0), U'╔');
}

class SignalEnd : public ::testing::TestWithParam<int> {};

TEST_P(SignalEnd, LeavesTheTerminalUsable) {
    e2e::GameFolder folder(QUESTION_FILE);
    auto game = start_game(folder);
    ASSERT_TRUE(at_main_menu(*game));

    game->send_signal(GetParam());
    ASSERT_TRUE(game->wait_exit());
    EXPECT_FALSE(game->alt_screen());
    EXPECT_TRUE(game->cursor_visible());
    const termios tty = game->tty_settings();
    EXPECT_TRUE(tty.c_lflag & ECHO);
    EXPECT_TRUE(tty.c_lflag & ICANON);
}

INSTANTIATE_TEST_SUITE_P(TermAndHangUp, SignalEnd, ::testing::Values(SIGTERM, SIGHUP));
