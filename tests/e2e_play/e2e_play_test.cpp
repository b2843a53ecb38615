// One game of each kind played from the main menu in a real terminal: setup,
// a question answered right after the hint while the timer runs, a question
// answered wrong, the final scores and the main menu back with its bar.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e_play/play_driver.h"

namespace {

using namespace playdrive;

class PlayEndToEnd : public ::testing::TestWithParam<Kind> {};

TEST_P(PlayEndToEnd, OnePlayerGameFromTheMainMenuAndBack) {
    const Kind& k = GetParam();
    GameFolder folder(TRIVIA_QUESTIONS_TOOL);
    ASSERT_TRUE(folder.ok()) << "could not build the fixture volume";
    e2e::Options options;
    options.argv = {TRIVIA_BIN};
    options.cwd = folder.dir();
    Session s(options);
    std::string where;
    ASSERT_TRUE(setup_game(s, k, &where)) << where;

    // "Play a Game of Trivia" (the bar is on it after a setup).
    press_key(s, Key::Enter);
    ASSERT_TRUE(s.wait_for([&] { return s.screen_contains("Begin New Game") && s.screen_contains(k.title); }))
        << s.screen_text();
    press_key(s, Key::Enter);
    ASSERT_TRUE(start_turn(s, k.downs == 2, &where)) << where;

    // The timer runs: the counters fall together and the bars lose their
    // blocks from the top of the left bar down.  A screen caught between the
    // writes of one step does not count; the timer must come to agree with
    // itself once three steps have passed.
    ASSERT_TRUE(s.wait_for([&] { return timer_steps(s) >= 3; })) << timer_report(s);

    // The hint, then the right answer, which blinks.
    type_keys(s, "h");
    ASSERT_TRUE(s.wait_for([&] { return s.screen_contains("HINT!") && s.screen_contains("Hint for"); }))
        << s.screen_text();
    type_keys(s, " ");
    // The answers come back in full where the hint window was.
    ASSERT_TRUE(s.wait_for([&] { return !s.screen_contains("HINT!") && answer_row(s, "Right") >= 15; }))
        << s.screen_text();
    const int right = answer_row(s, "Right");
    type_keys(s, std::string(1, static_cast<char>('0' + right - 14)));
    // The chosen line blinks across (the whole line may take more than one
    // read to arrive); the timer has stopped where the answer found it.
    ASSERT_TRUE(s.wait_for([&] { return s.cell(right, 26).blink && s.cell(right, 40).blink; })) << s.screen_text();
    EXPECT_FALSE(s.cell(right == 15 ? 16 : 15, 26).blink);
    ASSERT_TRUE(s.wait_for([&] { return timer_steps(s) >= 0; })) << timer_report(s);
    const int on_timer = counter(s, 4);
    // Halved for the hint; in the casino the bet of a quarter of 100 first.
    const int points = (on_timer + (k.downs == 2 ? 25 : 0)) / 2;
    ASSERT_TRUE(s.wait_for([&] {
        return s.screen_contains("Points Earned") && trimmed(cells(s, 19, 6, 68)) == std::to_string(points);
    })) << "timer at "
        << on_timer << "\n"
        << s.screen_text();
    dismiss_result_window(s, "Points Earned");

    // The second question, answered wrong.
    ASSERT_TRUE(start_turn(s, k.downs == 2, &where)) << where;
    ASSERT_TRUE(s.wait_for([&] { return answer_row(s, "Wrong") >= 15; })) << s.screen_text();
    const int wrong = answer_row(s, "Wrong");
    type_keys(s, std::string(1, static_cast<char>('0' + wrong - 14)));
    ASSERT_TRUE(s.wait_for_text("Wrong remark")) << s.screen_text();
    dismiss_result_window(s, "Wrong remark");

    // The final scores with the winner on the first row (row 4, column 18).
    ASSERT_TRUE(s.wait_for([&] { return s.screen_contains("[ Final Scores ]") && cells(s, 4, 18, 4) == "Zed "; }))
        << s.screen_text();
    type_keys(s, " ");
    // The factory defaults keep a hall of fame with no minimum score: it
    // shows the winner next.
    ASSERT_TRUE(s.wait_for_text("[ Hall of Fame ]")) << s.screen_text();
    type_keys(s, " ");
    // The main menu, whole, with the bar where it was.
    const auto bar_on_play = [&] {
        const e2e::CellInfo bar_cell = s.cell(12, 27), other = s.cell(13, 27);
        return bar_cell.bg.index != other.bg.index || bar_cell.reverse != other.reverse;
    };
    // Nothing of the game is left on it.
    ASSERT_TRUE(s.wait_for([&] {
        return cells(s, 12, 26, 22) == " Play a Game of Trivia" && s.screen_contains(" Quit") && bar_on_play() &&
               !s.screen_contains("[ Hall of Fame ]") && !s.screen_contains("[ Final Scores ]") &&
               !s.screen_contains("Please Enter Selection") && !s.screen_contains(k.title);
    })) << "the whole main menu, the bar on \"Play a Game of Trivia\"\n"
        << s.screen_text();

    type_keys(s, "q");
    ASSERT_TRUE(s.wait_exit());
    EXPECT_TRUE(WIFEXITED(s.wait_status()));
    EXPECT_EQ(WEXITSTATUS(s.wait_status()), 0);
}

INSTANTIATE_TEST_SUITE_P(Play, PlayEndToEnd,
                         ::testing::Values(Kind{"questions", 0, "", "[ Number of Questions Game ]"},
                                           Kind{"misses", 1, "3", "[ Number of Misses Game ]"},
                                           Kind{"casino", 2, "100", "[ Casino Style Game ]"}),
                         [](const ::testing::TestParamInfo<Kind>& param_info) {
                             return std::string(param_info.param.name);
                         });

}  // namespace
