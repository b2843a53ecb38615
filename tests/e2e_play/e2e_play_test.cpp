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

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;
using e2e::Key;
using e2e::Session;

constexpr char32_t kBlock = U'\u25A0';  // the timer bars' block

// A scratch game folder with a question volume whose right answers read
// "Right n"; removed with everything in it.
class GameFolder {
public:
    GameFolder() {
        char name[] = "/tmp/e2e_play_XXXXXX";
        dir_ = mkdtemp(name);
        const std::string csv = dir_ + "/questions.csv";
        std::ofstream out(csv);
        out << "topic,question_line1,question_line2,question_line3,answer,choice2,choice3,choice4,"
               "hint1,hint2,trivia1,trivia2,trivia3,correct,wrong\n";
        for (int n = 1; n <= 150; ++n)
            out << "Topic " << n << ",Fixture question number " << n << ",,,Right " << n
                << ",Wrong A,Wrong B,Wrong C,Hint for " << n << ",,Fact one,Fact two,Fact three,"
                << "Correct remark,Wrong remark\n";
        out.close();
        const std::string command = std::string(TRIVIA_QUESTIONS_TOOL) + " build " + csv + " " + dir_ +
                                    "/tgvf1.ovl > /dev/null 2>&1";
        ok_ = std::system(command.c_str()) == 0;
    }
    ~GameFolder() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;
    const std::string& dir() const { return dir_; }
    bool ok() const { return ok_; }

private:
    std::string dir_;
    bool ok_ = false;
};

std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Text of `len` cells from (row, col); one character per cell.
std::string cells(const Session& s, int row, int col, int len) {
    std::string text;
    for (int c = col; c < col + len; ++c) {
        const char32_t ch = s.char_at(row, c);
        text += ch < 128 ? static_cast<char>(ch) : '?';
    }
    return text;
}

int counter(const Session& s, int col) {
    const std::string text = trimmed(cells(s, 5, col, 3));
    return text.empty() || text.find_first_not_of("0123456789") != std::string::npos ? -1 : std::stoi(text);
}

std::string bar(const Session& s, int col) {
    std::string blocks;
    for (int row = 5; row <= 23; ++row) blocks += s.char_at(row, col) == kBlock ? '#' : s.char_at(row, col) == U' ' ? '.' : '?';
    return blocks;
}

// Row (15-18) of the answer line whose text starts with `prefix`.
int answer_row(const Session& s, const std::string& prefix) {
    for (int row = 15; row <= 18; ++row)
        if (cells(s, row, 26, static_cast<int>(prefix.size())) == prefix) return row;
    return -1;
}

// The program discards keys typed ahead of its prompts, as a player's
// keyboard buffer is cleared before every wait: let it settle first.
void type_keys(Session& s, const std::string& keys) {
    for (char ch : keys) {
        s.settle(150);
        s.type(std::string(1, ch));
    }
}

void press_key(Session& s, Key key) {
    s.settle(150);
    s.press(key);
}

struct Kind {
    const char* name;
    int downs;               // place in the setup's game-type menu
    const char* last_field;  // misses or starting points; "" when none
    const char* title;
};

class PlayEndToEnd : public ::testing::TestWithParam<Kind> {
protected:
    void setup_game(Session& s, const Kind& k) {
        ASSERT_TRUE(s.wait_for_text("Setup Trivia Game Play")) << s.screen_text();
        s.settle(300);
        press_key(s, Key::Enter);
        ASSERT_TRUE(s.wait_for_text("Casino Style")) << s.screen_text();
        for (int i = 0; i < k.downs; ++i) press_key(s, Key::Down);
        press_key(s, Key::Enter);
        ASSERT_TRUE(s.wait_for_text("Enter the number of players")) << s.screen_text();
        type_keys(s, "1\r");
        ASSERT_TRUE(s.wait_for_text("Handicap")) << s.screen_text();
        type_keys(s, "Zed\r\r");  // name, then the handicap left blank
        ASSERT_TRUE(s.wait_for_text("Is this information correct?")) << s.screen_text();
        press_key(s, Key::Enter);
        ASSERT_TRUE(s.wait_for_text("[ Game Setup")) << s.screen_text();
        type_keys(s, "2\r0\r2\r");
        if (*k.last_field) type_keys(s, std::string(k.last_field) + "\r");
        ASSERT_TRUE(s.wait_for_text("Is this information correct?")) << s.screen_text();
        press_key(s, Key::Enter);
        s.settle(300);
    }

    void start_turn(Session& s, bool casino) {
        ASSERT_TRUE(s.wait_for_text("YOUR TURN")) << s.screen_text();
        type_keys(s, " ");
        if (casino) {
            ASSERT_TRUE(s.wait_for_text("Place your bet!")) << s.screen_text();
            type_keys(s, "1");
        }
        ASSERT_TRUE(s.wait_for_text("Please Enter Selection (1-4) ?")) << s.screen_text();
    }
};

TEST_P(PlayEndToEnd, OnePlayerGameFromTheMainMenuAndBack) {
    const Kind& k = GetParam();
    GameFolder folder;
    ASSERT_TRUE(folder.ok()) << "could not build the fixture volume";
    e2e::Options options;
    options.argv = {TRIVIA_BIN};
    options.cwd = folder.dir();
    Session s(options);
    setup_game(s, k);

    // "Play a Game of Trivia" (the bar is on it after a setup).
    press_key(s, Key::Enter);
    ASSERT_TRUE(s.wait_for_text("Begin New Game")) << s.screen_text();
    EXPECT_TRUE(s.screen_contains(k.title));
    press_key(s, Key::Enter);
    start_turn(s, k.downs == 2);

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
    ASSERT_TRUE(s.wait_for([&] { return !s.screen_contains("HINT!"); })) << s.screen_text();
    const int right = answer_row(s, "Right");
    ASSERT_GE(right, 15);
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
    type_keys(s, " ");

    // The second question, answered wrong.
    start_turn(s, k.downs == 2);
    const int wrong = answer_row(s, "Wrong");
    ASSERT_GE(wrong, 15);
    type_keys(s, std::string(1, static_cast<char>('0' + wrong - 14)));
    ASSERT_TRUE(s.wait_for_text("Wrong remark")) << s.screen_text();
    type_keys(s, " ");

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
