// Every screen of the game in a terminal of 80 x 24, the default window of
// most terminal emulators: the game plays with the screen's last row left
// off, so nothing but the back drop's bottom border (and the bottom borders
// of the two timer bars) may lie on that row, "[ F1 = Help ]" shows on the
// top border instead (of the back drop, the game's status window or the
// manual, whichever is on top there), and everything else stays where the
// 25-row screen has it.  The tests walk through the menus, setup, the three
// kinds of game, saving and restoring, help, the manual, customize, the
// colour editor and the halls of fame; at each screen the terminal is
// resized to 24 rows and back, and the screen read each time.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/game_folder.h"
#include "tests/e2e/harness.h"

namespace {

using e2e::Session;

constexpr int kFullRows = 25, kShownRows = 24, kCols = 80;
const std::string kHelpNotice = "[ F1 = Help ]";
constexpr int kTopNoticeCol = 65;    // on the top border, right of the title
constexpr int kBottomNoticeCol = 4;  // on the bottom border
// A redraw after a resize comes at once; the wait is long only so that a
// slow machine never fails the test.
constexpr int kRedrawMs = 10000;

struct Cell {
    char32_t ch;
    uint32_t fg, bg;
    bool operator==(const Cell& o) const { return ch == o.ch && fg == o.fg && bg == o.bg; }
};
using Cells = std::vector<Cell>;  // row-major over the rows read

void PrintTo(const Cell& c, std::ostream* out) {
    char text[64];
    std::snprintf(text, sizeof text, "U+%04X #%06X on #%06X", static_cast<unsigned>(c.ch), c.fg, c.bg);
    *out << text;
}

uint32_t rgb(const e2e::Color& c) { return static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b); }

Cells read_cells(const Session& s, int rows) {
    Cells cells;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            const e2e::CellInfo c = s.cell(row, col);
            cells.push_back(Cell{c.ch, rgb(c.fg), rgb(c.bg)});
        }
    }
    return cells;
}

const Cell& at(const Cells& cells, int row, int col) { return cells[static_cast<size_t>(row * kCols + col)]; }

std::string text_of(const Cells& cells, int row, int col, int len) {
    std::string text;
    for (int c = col; c < col + len; ++c) text += e2e::utf8(at(cells, row, c).ch);
    return text;
}

// One screen of the walk: the keys that lead there from the screen before,
// and what shows it is there.
struct Screen {
    const char* name;
    std::string keys;         // typed once the screen before has settled
    const char* shows;        // text on the screen once it is up
    bool timer_runs = false;  // the answer timer changes the bars and counters meanwhile
    bool timer_bars = false;  // the timer bars are open (their bottom borders on the last row)
    // A window without the help notice (the colour editor's half-screen
    // sample of the back drop) covers the top border right of the title.
    bool top_covered = false;
    // How long the screen before must have been still before the keys go
    // in: a result window drops the keys typed while its tune plays.
    int quiet_ms = 300;
};

constexpr int kAfterTuneMs = 1500;
const std::string kF1 = "\x1bOP", kEsc = "\x1b";

// Columns the running answer timer writes to: the bars and the counters.
bool timer_cell(int col) { return col < 8 || col >= 72; }

class GameIn24Rows : public ::testing::Test {
protected:
    GameIn24Rows() {
        // The help file and the manual are shipped beside the question file.
        const std::filesystem::path shipped = std::filesystem::path(QUESTION_FILE).parent_path();
        for (const char* file : {"TGVF1.HLP", "tgmanual.doc"}) {
            std::filesystem::copy_file(shipped / file, folder_.file(file));
        }
        start();
    }

    // Starts the game (again) in the test's folder.
    void start() {
        e2e::Options options = folder_.start(TRIVIA_BIN);
        options.rows = kFullRows;
        options.env = {{"COLORTERM", "truecolor"}};
        game_ = std::make_unique<Session>(options);
    }

    // The back drop's bottom border as the main menu shows it: what the
    // last row holds on every screen.
    void take_bottom_border() {
        ASSERT_TRUE(game_->wait_for([&] {
            return game_->screen_contains("Play a Game of Trivia") &&
                   game_->row_text(24).find(kHelpNotice) != std::string::npos;
        })) << game_->screen_text();
        game_->settle(300);
        bottom_ = read_cells(*game_, kFullRows);
        top_.assign(bottom_.begin(), bottom_.begin() + kCols);
        bottom_.erase(bottom_.begin(), bottom_.begin() + (kFullRows - 1) * kCols);
        ASSERT_EQ(text_of(bottom_, 0, kBottomNoticeCol, 13), kHelpNotice);
    }

    void go_to(const Screen& screen) {
        game_->settle(screen.quiet_ms);
        game_->type(screen.keys);
        ASSERT_TRUE(game_->wait_for_text(screen.shows)) << screen.name << "\n" << game_->screen_text();
        game_->settle(300);
    }

    // Whether the terminal shows `expected` (its first `rows` rows), the
    // cells the running timer writes to left out.  Where the back drop's top
    // border shows right of the title in `expected`, a terminal of 24 rows
    // shows the help notice there instead.
    bool shows(const Cells& expected, int rows, const Screen& screen, std::string* first_difference) const {
        const Cells now = read_cells(*game_, rows);
        const bool notice_on_top = rows < kFullRows && !screen.top_covered;
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < kCols; ++col) {
                if (screen.timer_runs && timer_cell(col)) continue;
                const bool notice = notice_on_top && row == 0 && col >= kTopNoticeCol && col < kTopNoticeCol + 13;
                const bool same = notice
                                      ? at(now, row, col).ch == static_cast<char32_t>(kHelpNotice[col - kTopNoticeCol])
                                      : at(now, row, col) == at(expected, row, col);
                if (!same) {
                    *first_difference = "row " + std::to_string(row) + ", column " + std::to_string(col);
                    return false;
                }
            }
        }
        return true;
    }

    // The screen at 25 rows, at 24 and at 25 again.
    void check(const Screen& screen) {
        SCOPED_TRACE(screen.name);
        const Cells full = read_cells(*game_, kFullRows);
        for (int col = 0; col < kCols; ++col) {
            if (screen.timer_bars && (col < 3 || col >= 77)) continue;
            // The shadow of a window whose bottom border is on row 23 darkens
            // the last row's border: the characters must stay the border's.
            if (at(full, 24, col).ch == at(bottom_, 0, col).ch) continue;
            ADD_FAILURE() << "only the back drop's bottom border on the last row: column " << col << " holds "
                          << ::testing::PrintToString(at(full, 24, col)) << "\n"
                          << game_->screen_text();
            break;
        }
        std::string difference;
        game_->resize(kShownRows, kCols);
        EXPECT_TRUE(game_->wait_for([&] { return shows(full, kShownRows, screen, &difference); }, kRedrawMs))
            << "24 rows: the 25-row screen less its last row, the help notice on top; differs at " << difference << "\n"
            << game_->screen_text();
        game_->resize(kFullRows, kCols);
        EXPECT_TRUE(game_->wait_for([&] { return shows(full, kFullRows, screen, &difference); }, kRedrawMs))
            << "25 rows again: the screen as it was; differs at " << difference << "\n"
            << game_->screen_text();
    }

    void walk(const std::vector<Screen>& screens) {
        for (const Screen& screen : screens) {
            go_to(screen);
            if (HasFatalFailure()) return;
            check(screen);
            if (HasFatalFailure()) return;
        }
    }

    e2e::GameFolder folder_{QUESTION_FILE};
    std::unique_ptr<Session> game_;
    Cells top_, bottom_;  // the back drop's top and bottom border rows
};

// Sets up a one-player game of the kind `downs` places down the setup's
// menu, `last` filling its last field, and plays it: two questions.
std::vector<Screen> one_game(int downs, const std::string& last, bool casino) {
    std::vector<Screen> screens = {
        {"setup: kind of game", "s", "Casino Style"},
    };
    std::string down_keys;
    for (int i = 0; i < downs; ++i) down_keys += "\x1b[B";
    screens.push_back({"setup: number of players", down_keys + "\r", "Enter the number of players"});
    screens.push_back({"setup: player", "1\r", "Handicap"});
    screens.push_back({"setup: confirmation", "Zed\r\r", "Is this information correct?"});
    screens.push_back({"setup: the game's numbers", "\r", "[ Game Setup"});
    screens.push_back({"setup: confirmation of the numbers", "2\r0\r2\r" + (last.empty() ? "" : last + "\r"),
                       "Is this information correct?"});
    screens.push_back({"main menu after setup", "\r", "Play a Game of Trivia"});
    screens.push_back({"opening menu of a game", "p", "Restore a Saved Game", false, true});
    screens.push_back({"turn announcement", "b", "YOUR TURN", false, true});
    if (casino) {
        screens.push_back({"bet", " ", "Place your bet!", false, true});
        screens.push_back({"question", "1", "Please Enter Selection (1-4) ?", true, true});
    } else {
        screens.push_back({"question", " ", "Please Enter Selection (1-4) ?", true, true});
    }
    screens.push_back({"help over a question", kF1, "[ Help ]", false, true});
    screens.push_back({"question after help", kEsc, "Please Enter Selection (1-4) ?", true, true});
    screens.push_back({"hint", "h", "HINT!", true, true});
    screens.push_back({"result", " 1", "Press any key to continue...", true, true});
    screens.push_back({"next turn", " ", "YOUR TURN", false, true, false, kAfterTuneMs});
    if (casino) {
        screens.push_back({"second bet", " ", "Place your bet!", false, true});
        screens.push_back({"second question", "1", "Please Enter Selection (1-4) ?", true, true});
    } else {
        screens.push_back({"second question", " ", "Please Enter Selection (1-4) ?", true, true});
    }
    screens.push_back({"second result", "1", "Press any key to continue...", true, true});
    screens.push_back({"final scores", " ", "[ Final Scores ]", false, false, false, kAfterTuneMs});
    screens.push_back({"hall of fame", " ", "[ Hall of Fame ]"});
    screens.push_back({"main menu after the game", " ", "Play a Game of Trivia"});
    return screens;
}

TEST_F(GameIn24Rows, SaveAndRestoreKeepOffTheLastRow) {
    take_bottom_border();
    ASSERT_FALSE(HasFatalFailure());
    walk({
        {"opening menu of a game", "p", "Restore a Saved Game", false, true},
        {"turn announcement", "b", "YOUR TURN", false, true},
        {"save: the slots", "s", "Saved Game #10", false, true},
        {"save: the description", "3", "Enter Save Description:", false, true},
    });
    ASSERT_FALSE(HasFatalFailure());
    game_->type("\r");
    ASSERT_TRUE(game_->wait_exit()) << "a save ends the program";
    start();
    take_bottom_border();
    ASSERT_FALSE(HasFatalFailure());
    walk({
        {"opening menu of a game", "p", "Restore a Saved Game", false, true},
        {"restore: the slots", "r", "Saved Game #10", false, true},
        {"restored game's turn", "3", "YOUR TURN", false, true},
    });
}

TEST_F(GameIn24Rows, MenusHelpManualAndCustomizeKeepOffTheLastRow) {
    take_bottom_border();
    ASSERT_FALSE(HasFatalFailure());
    check({"main menu", "", "Play a Game of Trivia"});
    ASSERT_FALSE(HasFatalFailure());
    walk({
        {"help at the main menu", kF1, "[ Help ]"},
        {"main menu after help", kEsc, "Play a Game of Trivia"},
        {"manual", "i", "Enter"},
        {"main menu after the manual", "\r", "Play a Game of Trivia"},
        {"customize", "c", "Please select the action"},
        {"customize: kind of game", "p", "Please select the default type"},
        {"customize: player", "q", "Handicap"},
        {"customize: confirmation", "Zed\r\r", "Is this information correct?"},
        {"customize: game defaults", "y", "[ Game Defaults ]"},
        {"customize: help in a form", kF1, "[ Help ]"},
        {"customize: game defaults after help", kEsc, "[ Game Defaults ]"},
        {"customize: defaults confirmation", "y\ry\ry\ry\ry\r\r", "Is this information correct?"},
        {"customize: the game's numbers", "y", "[ Game Default"},
        {"customize: numbers confirmation", "2\r0\r2\r", "Is this information correct?"},
        {"customize after the defaults", "y", "Please select the action"},
        {"colour editor: the windows", "c", "Please select the window"},
        {"colour editor: back drop", "b", "SAMPLE BACK DROP", false, false, true},
    });
}

struct GameKind {
    const char* name;
    int downs;         // place in the setup's menu of kinds
    const char* last;  // the setup's last field, "" when the kind has none
    bool casino;
};

class EveryGameIn24Rows : public GameIn24Rows, public ::testing::WithParamInterface<GameKind> {};

TEST_P(EveryGameIn24Rows, KeepsOffTheLastRow) {
    take_bottom_border();
    ASSERT_FALSE(HasFatalFailure());
    walk(one_game(GetParam().downs, GetParam().last, GetParam().casino));
}

INSTANTIATE_TEST_SUITE_P(Game, EveryGameIn24Rows,
                         ::testing::Values(GameKind{"questions", 0, "", false}, GameKind{"misses", 1, "3", false},
                                           GameKind{"casino", 2, "100", true}),
                         [](const ::testing::TestParamInfo<GameKind>& kind) { return std::string(kind.param.name); });

}  // namespace
