// The setup dialog in the real program: a pseudo-terminal, the screen read
// through a terminal emulator, keys typed as a player types them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/e2e/game_folder.h"
#include "tests/e2e/harness.h"

namespace {

using e2e::Key;

// The 256-colour entries (the harness's terminal has 256 colours) of the
// colours the factory scheme uses here.
constexpr int kRed = 124, kCyan = 37, kLightGrey = 248, kYellow = 227, kWhite = 231;

// Main menu items start at row 11, column 26; the bar has a light-grey
// background.
constexpr int kFirstItemRow = 11, kItemCol = 26;
// The "Y" of "Is this information correct?".
constexpr int kConfirmRow = 21, kConfirmYCol = 54;

class SetupE2E : public ::testing::Test {
protected:
    void SetUp() override {
        e2e::Options options;
        options.argv = {TRIVIA_BIN};
        options.cwd = folder_.path();
        game_ = std::make_unique<e2e::Session>(options);
        ASSERT_TRUE(game_->wait_for_text(" Quit")) << game_->screen_text();
    }
    void TearDown() override {
        if (game_ && !game_->exited()) {
            game_->send_signal(SIGTERM);
            game_->wait_exit();
        }
    }

    e2e::Session& game() { return *game_; }
    bool wait_text(const std::string& text) { return game_->wait_for_text(text); }
    // Waits until every text is on the screen (a frame may arrive in pieces).
    bool wait_all(std::initializer_list<const char*> texts) {
        const bool all = game_->wait_for([&] {
            for (const char* t : texts)
                if (!game_->screen_contains(t)) return false;
            return true;
        });
        if (!all) ADD_FAILURE() << game_->screen_text();
        return all;
    }
    bool wait_gone(const std::string& text) {
        return game_->wait_for([&] { return !game_->screen_contains(text); });
    }
    // Each entry typed, then Enter.
    void fill(std::initializer_list<const char*> entries) {
        for (const char* e : entries) {
            game_->type(e);
            game_->press(Key::Enter);
        }
    }
    int bar_row() const {
        for (int row = kFirstItemRow; row < kFirstItemRow + 5; ++row)
            if (game_->cell(row, kItemCol + 3).bg.index == kLightGrey) return row;
        return -1;
    }
    // Answers the confirmation once it shows, checking the proposed "Y".
    void confirm(const char* answer) {
        // The whole window is there once the cursor rests on the "Y".
        ASSERT_TRUE(game_->wait_for([&] {
            return game_->screen_contains("Is this information correct?") &&
                   game_->char_at(kConfirmRow, kConfirmYCol) == U'Y' && game_->cursor_visible() &&
                   game_->cursor_row() == kConfirmRow && game_->cursor_col() == kConfirmYCol;
        })) << game_->screen_text();
        const e2e::CellInfo y = game_->cell(kConfirmRow, kConfirmYCol);
        EXPECT_EQ(y.fg.index, kYellow);
        EXPECT_EQ(y.bg.index, kCyan);
        game_->type(answer);
        ASSERT_TRUE(wait_gone("Is this information correct?"));
    }

private:
    e2e::GameFolder folder_{QUESTION_FILE};
    std::unique_ptr<e2e::Session> game_;
};

TEST_F(SetupE2E, QuestionsSetupAsAPlayerMeetsItEndsWithTheBarOnPlay) {
    game().press(Key::Enter);  // "Setup Trivia Game Play"
    ASSERT_TRUE(wait_text("Please select the type of game you would like to play...."));
    EXPECT_FALSE(game().screen_contains("Welcome to the Tovrin Trivia Pro"));
    game().press(Key::Escape);  // does nothing: a kind must be chosen
    // A key right behind the Esc (within its 25 ms) would make an Alt-key.
    game().settle(100);
    game().type("q");

    ASSERT_TRUE(wait_text("Enter the number of players (1-10) :"));
    fill({"11"});
    ASSERT_TRUE(wait_all({"Number of players must be between 1 and 10.", "Press any key to continue..."}));
    const e2e::CellInfo warning = game().cell(8, 20);
    EXPECT_EQ(warning.fg.index, kWhite);
    EXPECT_EQ(warning.bg.index, kRed);
    game().type("x");
    ASSERT_TRUE(wait_gone("Number of players must be"));
    fill({"2 "});

    ASSERT_TRUE(wait_all({"Player    Name                      Handicap", "# 1", "# 2"}));
    EXPECT_FALSE(game().screen_contains("# 3"));
    fill({"Ann", "5", "Bob", ""});
    confirm("n");
    // The same form again, as typed.
    ASSERT_TRUE(game().wait_for([&] { return game().row_text(4).find("Ann") != std::string::npos; }));
    EXPECT_NE(game().row_text(5).find("Bob"), std::string::npos);
    fill({"", "", "", ""});
    confirm("\r");  // Enter takes the proposed Y

    ASSERT_TRUE(wait_all({"[ Game Setup - Number of Questions ]", "Minimum = 1   Maximum =  50",
                          "Minimum = 0   Maximum = 25", "Minimum = 2   Maximum =  50"}));
    fill({"60"});
    ASSERT_TRUE(wait_all(
        {"Number of questions per player must be", "between [Minimum] and [Maximum]", "Press any key to continue..."}));
    game().type(" ");
    ASSERT_TRUE(wait_gone("Number of questions per player must be"));
    fill({"10", "2", "3"});
    confirm("y");

    // Back at the main menu with the bar on "Play a Game of Trivia".
    ASSERT_TRUE(wait_text("Welcome to the Tovrin Trivia Pro"));
    ASSERT_TRUE(game().wait_for([&] { return bar_row() == kFirstItemRow + 1; })) << game().screen_text();
    EXPECT_TRUE(wait_gone("Game Setup"));
    EXPECT_TRUE(game().wait_for([&] { return !game().cursor_visible(); }));

    game().type("q");
    ASSERT_TRUE(game().wait_exit());
    ASSERT_TRUE(WIFEXITED(game().wait_status()));
    EXPECT_EQ(WEXITSTATUS(game().wait_status()), 0);
}

// What the casino setup stored is what the game then plays with: the first
// player's name, the starting points and the questions per play.
TEST_F(SetupE2E, CasinoSetupCarriesIntoTheGame) {
    game().press(Key::Enter);
    ASSERT_TRUE(wait_text("Please select the type of game you would like to play...."));
    game().type("c");
    ASSERT_TRUE(wait_text("Enter the number of players (1-10) :"));
    fill({"2"});
    ASSERT_TRUE(wait_all({"Player    Name", "# 2"}));
    fill({"Ann", "", "Bob", ""});
    confirm("y");

    ASSERT_TRUE(wait_all({"[ Game Setup - Casino Style ]", "Minimum = 100 Maximum = 1000"}));
    fill({"3", "0", "2", "500"});
    confirm("y");

    ASSERT_TRUE(game().wait_for([&] { return bar_row() == kFirstItemRow + 1; }));
    game().press(Key::Enter);  // "Play a Game of Trivia"
    ASSERT_TRUE(wait_text("Begin New Game"));
    game().press(Key::Enter);
    ASSERT_TRUE(game().wait_for([&] {
        return game().row_text(1).find("Ann") != std::string::npos &&
               game().row_text(2).find("500") != std::string::npos && game().screen_contains("Remaining: 3");
    })) << game().screen_text();
}

}  // namespace
