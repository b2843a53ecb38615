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
    ASSERT_TRUE(s.wait_for_text("Begin New Game")) << s.screen_text();
    EXPECT_TRUE(s.screen_contains(k.title));
    press_key(s, Key::Enter);
    ASSERT_TRUE(start_turn(s, k.downs == 2, &where)) << where;

    // The timer runs: the counters fall and the bars lose their blocks from
    // the top of the left bar down.
    ASSERT_TRUE(s.wait_for([&] { return counter(s, 4) >= 0 && counter(s, 4) <= 105; }));
    const int shown = counter(s, 4);
    const int steps = (114 - shown) / 3;
    EXPECT_EQ(counter(s, 73), shown);
    EXPECT_EQ(bar(s, 1), std::string(steps, '.') + std::string(19 - steps, '#'));
    EXPECT_EQ(bar(s, 78), std::string(19, '#'));

    // The hint, then the right answer, which blinks.
    type_keys(s, "h");
    ASSERT_TRUE(s.wait_for_text("HINT!")) << s.screen_text();
    s.settle(200);
    EXPECT_TRUE(s.screen_contains("Hint for"));
    type_keys(s, " ");
    // The answers come back in full where the hint window was.
    ASSERT_TRUE(s.wait_for([&] { return !s.screen_contains("HINT!") && answer_row(s, "Right") >= 15; }))
        << s.screen_text();
    const int right = answer_row(s, "Right");
    const int before_answer = counter(s, 4);
    type_keys(s, std::string(1, static_cast<char>('0' + right - 14)));
    ASSERT_TRUE(s.wait_for([&] { return s.cell(right, 26).blink; }));
    EXPECT_TRUE(s.cell(right, 40).blink);
    EXPECT_FALSE(s.cell(right == 15 ? 16 : 15, 26).blink);
    ASSERT_TRUE(s.wait_for_text("Points Earned")) << s.screen_text();
    s.settle(200);
    const int points = std::stoi(trimmed(cells(s, 19, 6, 68)));
    if (k.downs == 2) {
        // Casino: (timer points + a quarter of 100) / 2.
        EXPECT_TRUE(points == (before_answer + 25) / 2 || points == (before_answer + 22) / 2) << points;
    } else {
        EXPECT_TRUE(points == before_answer / 2 || points == (before_answer - 3) / 2) << points;
    }
    dismiss_result_window(s, "Points Earned");

    // The second question, answered wrong.
    ASSERT_TRUE(start_turn(s, k.downs == 2, &where)) << where;
    ASSERT_TRUE(s.wait_for([&] { return answer_row(s, "Wrong") >= 15; })) << s.screen_text();
    const int wrong = answer_row(s, "Wrong");
    type_keys(s, std::string(1, static_cast<char>('0' + wrong - 14)));
    ASSERT_TRUE(s.wait_for_text("Wrong remark")) << s.screen_text();
    dismiss_result_window(s, "Wrong remark");

    // The final scores, then the main menu with the bar where it was.
    ASSERT_TRUE(s.wait_for_text("[ Final Scores ]")) << s.screen_text();
    s.settle(200);
    EXPECT_TRUE(s.screen_contains("Zed"));
    type_keys(s, " ");
    // The factory defaults keep a hall of fame: it shows the winner next.
    s.settle(300);
    if (s.screen_contains("[ Hall of Fame ]")) type_keys(s, " ");
    ASSERT_TRUE(s.wait_for([&] {
        return !s.screen_contains("[ Final Scores ]") && s.screen_contains("Play a Game of Trivia");
    })) << s.screen_text();
    s.settle(300);
    EXPECT_FALSE(s.screen_contains("Please Enter Selection"));
    EXPECT_FALSE(s.screen_contains(k.title));
    const e2e::CellInfo bar_cell = s.cell(12, 27), other = s.cell(13, 27);
    EXPECT_TRUE(bar_cell.bg.index != other.bg.index || bar_cell.reverse != other.reverse)
        << "the bar stays on \"Play a Game of Trivia\"";
    EXPECT_EQ(cells(s, 12, 26, 22), " Play a Game of Trivia");

    type_keys(s, "q");
    ASSERT_TRUE(s.wait_exit());
    EXPECT_TRUE(WIFEXITED(s.wait_status()));
    EXPECT_EQ(WEXITSTATUS(s.wait_status()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Play, PlayEndToEnd,
    ::testing::Values(Kind{"questions", 0, "", "[ Number of Questions Game ]"},
                      Kind{"misses", 1, "3", "[ Number of Misses Game ]"},
                      Kind{"casino", 2, "100", "[ Casino Style Game ]"}),
    [](const ::testing::TestParamInfo<Kind>& param_info) { return std::string(param_info.param.name); });

}  // namespace
