// Driving the real trivia program through a game in a pseudo-terminal:
// a scratch game folder with a fixture question volume, the setup of a
// one-player game of each kind, and readers for the game screen.  Shared by
// the end-to-end tests and bench-play.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/harness.h"

namespace playdrive {

using e2e::Key;
using e2e::Session;

namespace fs = std::filesystem;

inline constexpr char32_t kBlock = U'\u25A0';  // the timer bars' block

// A scratch game folder with a question volume whose right answers read
// "Right n"; removed with everything in it.
class GameFolder {
public:
    explicit GameFolder(const std::string& questions_tool) {
        char name[] = "/tmp/e2e_play_XXXXXX";
        const char* made = mkdtemp(name);
        if (!made) return;
        dir_ = made;
        const std::string csv = dir_ + "/questions.csv";
        std::ofstream out(csv);
        out << "topic,question_line1,question_line2,question_line3,answer,choice2,choice3,choice4,"
               "hint1,hint2,trivia1,trivia2,trivia3,correct,wrong\n";
        for (int n = 1; n <= 150; ++n)
            out << "Topic " << n << ",Fixture question number " << n << ",,,Right " << n
                << ",Wrong A,Wrong B,Wrong C,Hint for " << n << ",,Fact one,Fact two,Fact three,"
                << "Correct remark,Wrong remark\n";
        out.close();
        const std::string command = questions_tool + " build " + csv + " " + dir_ + "/tgvf1.ovl > /dev/null 2>&1";
        ok_ = std::system(command.c_str()) == 0;
    }
    ~GameFolder() {
        std::error_code ignored;
        if (!dir_.empty()) fs::remove_all(dir_, ignored);
    }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;
    const std::string& dir() const { return dir_; }
    bool ok() const { return ok_; }

private:
    std::string dir_;
    bool ok_ = false;
};

inline std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Text of `len` cells from (row, col); one character per cell.
inline std::string cells(const Session& s, int row, int col, int len) {
    std::string text;
    for (int c = col; c < col + len; ++c) {
        const char32_t ch = s.char_at(row, c);
        text += ch < 128 ? static_cast<char>(ch) : '?';
    }
    return text;
}

inline int counter(const Session& s, int col) {
    const std::string text = trimmed(cells(s, 5, col, 3));
    return text.empty() || text.find_first_not_of("0123456789") != std::string::npos ? -1 : std::stoi(text);
}

inline std::string bar(const Session& s, int col) {
    std::string blocks;
    for (int row = 5; row <= 23; ++row)
        blocks += s.char_at(row, col) == kBlock ? '#' : s.char_at(row, col) == U' ' ? '.' : '?';
    return blocks;
}

// The answer timer as the screen shows it: the steps taken, when both
// counters and both bars agree on them (the counters read 114 less 3 a step,
// the blocks gone from the top of the left bar down, then from the top of the
// right bar); -1 while they do not, as when the screen is caught between the
// writes of one step.
inline int timer_steps(const Session& s) {
    const int points = counter(s, 4);
    if (points < 0 || points > 114 || (114 - points) % 3 != 0 || counter(s, 73) != points) return -1;
    const int steps = (114 - points) / 3;
    const int left_gone = std::min(steps, 19), right_gone = steps - left_gone;
    const bool bars_agree = bar(s, 1) == std::string(left_gone, '.') + std::string(19 - left_gone, '#') &&
                            bar(s, 78) == std::string(right_gone, '.') + std::string(19 - right_gone, '#');
    return bars_agree ? steps : -1;
}

// What the timer shows, for a failure message.
inline std::string timer_report(const Session& s) {
    return "counters " + cells(s, 5, 4, 3) + " | " + cells(s, 5, 73, 3) + ", left bar " + bar(s, 1) + ", right bar " +
           bar(s, 78);
}

// Row (15-18) of the answer line whose text starts with `prefix`.
inline int answer_row(const Session& s, const std::string& prefix) {
    for (int row = 15; row <= 18; ++row)
        if (cells(s, row, 26, static_cast<int>(prefix.size())) == prefix) return row;
    return -1;
}

// The program discards keys typed ahead of its prompts, as a player's
// keyboard buffer is cleared before every wait: let it settle first.
inline void type_keys(Session& s, const std::string& keys) {
    for (char ch : keys) {
        s.settle(150);
        s.type(std::string(1, ch));
    }
}

inline void press_key(Session& s, Key key) {
    s.settle(150);
    s.press(key);
}

// A result window is on screen while its tune plays (about half a second)
// and the game drops the keys typed before the tune ends, as it drops keys
// typed ahead of every wait.  So the key goes in once the screen has been
// still for longer than any tune, and again should the window (showing
// `text`) still be up long after.
inline void dismiss_result_window(Session& s, const std::string& text) {
    constexpr int kLongerThanATuneMs = 1000, kRetryAfterMs = 3000;
    for (int attempt = 0; attempt < 3; ++attempt) {
        s.settle(kLongerThanATuneMs);
        s.type(" ");
        if (s.wait_for([&] { return !s.screen_contains(text); }, kRetryAfterMs)) return;
    }
}

struct Kind {
    const char* name;
    int downs;               // place in the setup's game-type menu
    const char* last_field;  // misses or starting points; "" when none
    const char* title;
};

// Sets up a one-player game of `k` for `name` (2 questions, no bonus) from
// the main menu and comes back to it.  False with the screen in `where` when
// a step did not come.
inline bool setup_game(Session& s, const Kind& k, std::string* where, const std::string& name = "Zed") {
    auto step = [&](bool ok) {
        if (!ok && where) *where = s.screen_text();
        return ok;
    };
    if (!step(s.wait_for_text("Setup Trivia Game Play"))) return false;
    s.settle(300);
    press_key(s, Key::Enter);
    if (!step(s.wait_for_text("Casino Style"))) return false;
    for (int i = 0; i < k.downs; ++i) press_key(s, Key::Down);
    press_key(s, Key::Enter);
    if (!step(s.wait_for_text("Enter the number of players"))) return false;
    type_keys(s, "1\r");
    if (!step(s.wait_for_text("Handicap"))) return false;
    type_keys(s, name + "\r\r");  // name, then the handicap left blank
    if (!step(s.wait_for_text("Is this information correct?"))) return false;
    press_key(s, Key::Enter);
    if (!step(s.wait_for_text("[ Game Setup"))) return false;
    type_keys(s, "2\r0\r2\r");
    if (*k.last_field) type_keys(s, std::string(k.last_field) + "\r");
    if (!step(s.wait_for_text("Is this information correct?"))) return false;
    press_key(s, Key::Enter);
    s.settle(300);
    return true;
}

// Announcement, bet (casino) and the question up to the answer prompt.
inline bool start_turn(Session& s, bool casino, std::string* where) {
    auto step = [&](bool ok) {
        if (!ok && where) *where = s.screen_text();
        return ok;
    };
    if (!step(s.wait_for_text("YOUR TURN"))) return false;
    type_keys(s, " ");
    if (casino) {
        if (!step(s.wait_for_text("Place your bet!"))) return false;
        type_keys(s, "1");
    }
    return step(s.wait_for_text("Please Enter Selection (1-4) ?"));
}

}  // namespace playdrive
