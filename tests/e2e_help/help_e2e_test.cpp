// F1 in the real program: at the main menu, while a question waits for its
// answer (the timer stands still meanwhile and the question goes on after
// Esc), and in a setup field (the cursor comes back into the field).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "tests/e2e_play/play_driver.h"
#include "trivia/help_categories.h"

namespace {

using namespace playdrive;
namespace th = trivia::help;

// The help window's first text row (the centred topic name) and border.
constexpr int kHeadingRow = 4, kBottomRow = 21;

// Topic names by number, read from the help source.
std::map<int, std::string> topic_names() {
    std::map<int, std::string> names;
    std::ifstream in(TRIVIA_HELP_SOURCE);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("@topic ", 0) != 0) continue;
        std::istringstream words(line.substr(7));
        int number = 0;
        std::string name;
        words >> number;
        std::getline(words >> std::ws, name);
        while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
        names[number] = name;
    }
    return names;
}

class HelpE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.ok()) << "could not build the fixture volume";
        fs::copy_file(TRIVIA_HELP_FILE, folder_.dir() + "/TGVF1.HLP");
        e2e::Options options;
        options.argv = {TRIVIA_BIN};
        options.cwd = folder_.dir();
        session_ = std::make_unique<Session>(options);
        ASSERT_TRUE(s().wait_for_text(" Quit")) << s().screen_text();
        s().settle(300);
    }
    void TearDown() override {
        if (session_ && !session_->exited()) {
            session_->send_signal(SIGTERM);
            session_->wait_exit();
        }
    }
    Session& s() { return *session_; }

    // Presses F1 and waits for the topic of `category`, its name centred
    // on the window's first row.
    void open_help(int category) {
        const std::string name = names_[category];
        ASSERT_FALSE(name.empty()) << "no topic " << category << " in the help source";
        press_key(s(), Key::F1);
        ASSERT_TRUE(s().wait_for([&] {
            return s().screen_contains("[ Help ]") && trimmed(cells(s(), kHeadingRow, 9, 62)) == name &&
                   s().char_at(kBottomRow, 71) == U'\u2518';
        })) << s().screen_text();
        s().settle(100);
    }
    void close_help() {
        press_key(s(), Key::Escape);
        ASSERT_TRUE(s().wait_for([&] { return !s().screen_contains("[ Help ]"); })) << s().screen_text();
    }

    GameFolder folder_{TRIVIA_QUESTIONS_TOOL};
    std::unique_ptr<Session> session_;
    std::map<int, std::string> names_ = topic_names();
};

TEST_F(HelpE2E, AtTheMainMenuF1ShowsTheTopicOfTheItemUnderTheBar) {
    open_help(th::kMainSetup);
    EXPECT_TRUE(s().wait_for([&] { return !s().cursor_visible(); })) << "the cursor hidden in help";
    close_help();
    EXPECT_TRUE(s().wait_for_text(" Setup Trivia Game Play")) << s().screen_text();
    press_key(s(), Key::Down);
    s().settle(200);
    open_help(th::kMainPlay);
    // A page label or plain border on the bottom border; the rest of the
    // border is intact (the whole of it may take more than one read).
    EXPECT_TRUE(s().wait_for([&] {
        return s().char_at(kBottomRow, 8) == U'\u2514' && s().char_at(kBottomRow, 71) == U'\u2518';
    })) << s().row_text(kBottomRow);
    close_help();
    // The menu goes on where it was: Enter on "Play a Game of Trivia".
    press_key(s(), Key::Enter);
    ASSERT_TRUE(s().wait_for_text("Begin New Game")) << s().screen_text();
}

TEST_F(HelpE2E, InTheAnswerWaitTheTimerStandsStillWhileHelpIsOpen) {
    std::string where;
    ASSERT_TRUE(setup_game(s(), Kind{"questions", 0, "", "[ Number of Questions Game ]"}, &where)) << where;
    press_key(s(), Key::Enter);
    ASSERT_TRUE(s().wait_for_text("Begin New Game")) << s().screen_text();
    press_key(s(), Key::Enter);
    ASSERT_TRUE(start_turn(s(), false, &where)) << where;
    ASSERT_TRUE(s().wait_for([&] { return timer_steps(s()) >= 2; })) << timer_report(s());

    // The counters and bars stay visible beside the window (the right ones
    // under its shadow); once the window is in, they have stopped.
    open_help(th::kAnswerWait);
    ASSERT_TRUE(s().wait_for([&] { return timer_steps(s()) >= 0; })) << timer_report(s());
    const int at_f1 = timer_steps(s());
    ASSERT_LT(at_f1, 38);
    s().settle(2500, 4000);  // well over five steps of the timer
    EXPECT_EQ(timer_steps(s()), at_f1) << timer_report(s());
    const auto before_esc = std::chrono::steady_clock::now();
    close_help();

    // The timer goes on from where it stood: the next step comes at most
    // 0.4 s after help closes and the rest 0.4 s apart, so no more steps can
    // have passed than the time since Esc allows (a slow machine only gives
    // the timer more time, never a wrong count).
    ASSERT_TRUE(s().wait_for([&] { return timer_steps(s()) >= 0; })) << timer_report(s());
    const int after = timer_steps(s());
    const auto elapsed_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before_esc).count();
    EXPECT_GE(after, at_f1);
    EXPECT_LE(after, at_f1 + 1 + elapsed_ms / 400) << at_f1 << " then " << after << " " << elapsed_ms << " ms on";

    // The question goes on: the timer runs again and an answer is taken.
    ASSERT_TRUE(s().wait_for([&] { return timer_steps(s()) > after; })) << timer_report(s());
    EXPECT_TRUE(s().screen_contains("Please Enter Selection (1-4) ?"));
    const int right = answer_row(s(), "Right");
    ASSERT_GE(right, 15);
    type_keys(s(), std::string(1, static_cast<char>('0' + right - 14)));
    ASSERT_TRUE(s().wait_for_text("Points Earned")) << s().screen_text();
}

TEST_F(HelpE2E, InASetupFieldTheCursorIsBackInTheFieldAfterwards) {
    press_key(s(), Key::Enter);
    ASSERT_TRUE(s().wait_for_text("Casino Style")) << s().screen_text();
    press_key(s(), Key::Enter);
    ASSERT_TRUE(s().wait_for_text("Enter the number of players")) << s().screen_text();
    ASSERT_TRUE(s().wait_for([&] { return s().cursor_visible(); })) << s().screen_text();
    s().settle(300);
    const int row = s().cursor_row(), col = s().cursor_col();

    open_help(th::kNumberOfPlayers);
    EXPECT_TRUE(s().wait_for([&] { return !s().cursor_visible(); })) << "the cursor hidden in help";
    close_help();
    // The cursor comes back where it was, visible, once the frame is in.
    EXPECT_TRUE(s().wait_for([&] {
        return s().cursor_visible() && s().cursor_row() == row && s().cursor_col() == col;
    })) << "cursor at "
        << s().cursor_row() << "," << s().cursor_col() << " visible " << s().cursor_visible() << ", was at " << row
        << "," << col;

    // Typing goes on in the field.
    type_keys(s(), "1\r");
    ASSERT_TRUE(s().wait_for_text("Handicap")) << s().screen_text();
}

}  // namespace
