// The three game loops played through by a bot that reads the screen: the
// answer timer and its bars, scoring with hints and bonus questions, the
// misses and casino rules, quitting, the end of the question order and the
// final ranking.
#include <gtest/gtest.h>

#include <set>

#include "play_support.h"
#include "trivia/colors.h"
#include "trivia/game_loop.h"
#include "trivia/game_state.h"
#include "trivia/help_categories.h"
#include "trivia/program_end.h"
#include "trivia/scores.h"
#include "trivia/screen_parts.h"
#include "trivia/shuffle.h"
#include "ui/toolkit.h"

using namespace playtest;
using trivia::colors;
using trivia::g;
using trivia::q;

namespace {

// Maps the game type number used throughout these tests to a loop: 1 is the questions game, 2 is
// the misses game, and any other value, 3 included, is the casino game.
void play(int type) {
    switch (type) {
    case 1: trivia::play_game_num_quest(); break;
    case 2: trivia::play_game_num_misses(); break;
    default: trivia::play_game_casino_style(); break;
    }
}

// Score on row `rank` (0 = winner) of the final-score window.
std::string final_score(const ui::Screen& s, int rank) { return inside_text(s, 1, 16 + 30, 63, rank + 2); }
// Reads the same window row as final_score (rank + 2), but from the name column.
std::string final_name(const ui::Screen& s, int rank) { return inside_text(s, 1, 16, 16 + 31, rank + 2); }

// Each test gets a fresh PlayEnvironment and GameBot. A test either calls run or installs its own
// player on env.backend and then calls play directly.
class Game : public ::testing::Test {
protected:
    // Plays one game of `type` with the bot and its plans; returns the
    // screen of the final-score window.
    ui::Screen run(int type, std::vector<AnswerPlan> plans = {}) {
        // The plans are set before the bot's player is installed as the backend's key source, so
        // the first question already follows them.
        bot.plans = std::move(plans);
        env.backend.player = bot.player();
        play(type);
        // Exactly one final-score window must have been seen. When none was, an empty screen is
        // returned, so callers get blank text instead of reading past the end of the vector.
        EXPECT_EQ(bot.final_screens.size(), 1u);
        return bot.final_screens.empty() ? ui::Screen{} : bot.final_screens.back();
    }
    PlayEnvironment env;
    GameBot bot;
};

// ---- the answer timer ------------------------------------------------------------

struct TimerCase {
    const char* name;
    // How long the bot's plan waits before it answers, in milliseconds.
    int after_ms;
    bool hint;
    // Copied into g.guse_timer; 0 turns the timer off.
    int16_t timer;
    // The expected score text, read both from the final window and from the correct-answer screen.
    const char* score;
};

class AnswerTimer : public Game, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(AnswerTimer, CorrectAnswerEarnsThePointsLeftOnTheTimer) {
    const TimerCase& c = GetParam();
    setup_game(1, 1, 1, 0, 2, 0, 0);
    g.guse_timer = c.timer;
    AnswerPlan p;
    p.after_ms = c.after_ms;
    p.hint = c.hint;
    const ui::Screen final = run(1, {p});
    EXPECT_EQ(final_score(final, 0), c.score);
    ASSERT_EQ(bot.correct_screens.size(), 1u);
    EXPECT_EQ(inside_text(bot.correct_screens[0], 16, 5, 74, 2), c.score);
}

// Points start at 114, and each step of 0.4 s takes 3. An answer at 402 ms comes after one step
// (111), and one at 4020 ms after ten (84). Answers at 400 or 401 ms still earn 114, and a hint
// halves 114 to 57. After the 38th step, 114 - 3 * 38 leaves 0, with or without a hint.
INSTANTIATE_TEST_SUITE_P(Play, AnswerTimer,
                         ::testing::Values(TimerCase{"first_step", 100, false, 1, "114"},
                                           TimerCase{"just_before_first_step", 400, false, 1, "114"},
                                           TimerCase{"answer_with_first_step", 401, false, 1, "114"},
                                           TimerCase{"after_first_step", 402, false, 1, "111"},
                                           TimerCase{"after_ten_steps", 4020, false, 1, "84"},
                                           TimerCase{"hint_first_step", 100, true, 1, "57"},
                                           TimerCase{"after_last_step", 20000, false, 1, "0"},
                                           TimerCase{"long_after_last_step", 600000, false, 1, "0"},
                                           TimerCase{"hint_after_last_step", 20000, true, 1, "0"},
                                           TimerCase{"timer_off", 20000, false, 0, "114"},
                                           TimerCase{"timer_off_hint", 20000, true, 0, "57"}),
                         case_name<TimerCase>);

// Reads rows 5 to 23 of one column into a 19-character string: '#' for character 254, the bar
// block, '.' for a blank, and '?' for anything else, so a stray cell shows up in the failure text.
std::string bar_cells(const ui::Screen& s, int col) {
    std::string cells;
    for (int row = 5; row <= 23; ++row) cells += s.at(row, col).ch == 254 ? '#' : s.at(row, col).ch == ' ' ? '.' : '?';
    return cells;
}

TEST_F(Game, TimerBarsLoseTheirBlocksTopDownLeftFirstAndCountersFall) {
    setup_game(1, 1, 1, 0, 2, 0, 0);
    AnswerPlan p;
    p.after_ms = 20000;
    run(1, {p});
    const auto& tones = env.backend.tones;
    // 38 ticks, then the correct-answer tune.
    ASSERT_GE(tones.size(), 38u);
    // The first 19 ticks, at 50 Hz, empty the left bar from the top, and the next 19, at 200 Hz,
    // empty the right bar; both counters show 114 - 3k.
    for (int k = 1; k <= 38; ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        const ToneRecord& t = tones[k - 1];
        EXPECT_EQ(t.hz, k <= 19 ? 50 : 200);
        EXPECT_EQ(t.ms, 30);
        // Each step is due 0.4 s after the previous one was due: the tick's
        // tone and the wake-up do not add up (the fake clock rounds each
        // wait up to a whole millisecond).
        EXPECT_EQ(t.at_ms - tones[0].at_ms, 400 * (k - 1)) << "the steps keep to the 0.4 s grid";
        // For example, at k = 20 the left bar is all '.', and the right bar has one '.' followed
        // by 18 '#'.
        const int left_gone = std::min(k, 19), right_gone = std::max(0, k - 19);
        EXPECT_EQ(bar_cells(t.screen, 1), std::string(left_gone, '.') + std::string(19 - left_gone, '#'));
        EXPECT_EQ(bar_cells(t.screen, 78), std::string(right_gone, '.') + std::string(19 - right_gone, '#'));
        const std::string points = std::to_string(114 - 3 * k);
        EXPECT_EQ(inside_text(t.screen, 4, 3, 7, 0), points);
        EXPECT_EQ(inside_text(t.screen, 4, 72, 76, 0), points);
        EXPECT_EQ(row_text(t.screen, 5, 4, static_cast<int>(points.size())), points) << "top left";
        EXPECT_EQ(t.shown.cells, t.screen.cells) << "the bar is on the terminal before its tick sounds";
    }
    EXPECT_EQ(tones[38].hz, 600) << "no tick after the 38th step";
}

// The hint window holds the answer loop: once it closes after two seconds,
// one step is taken at once and the next comes a full 0.4 s later, never a
// burst of the steps missed meanwhile.
TEST_F(Game, AfterALongHintOneStepComesAtOnceAndTheNextAFullStepLater) {
    setup_game(1, 1, 1, 0, 2, 0, 0);
    g.gallow_hints = 1;
    // The stages in order: press h 100 ms after the prompt, close the hint with a space at 2100
    // ms, answer 100 ms after the second tick, then hand control back to the bot.
    enum class Stage { Hint, Close, Answer, Done } stage = Stage::Hint;
    int64_t started = -1, closed_at = -1;
    // Counts only the 50 Hz ticks of the left bar; both steps expected here fall in it.
    const auto steps_at = [&] {
        std::vector<int64_t> at;
        for (const ToneRecord& t : env.backend.tones)
            if (t.hz == 50) at.push_back(t.at_ms);
        return at;
    };
    env.backend.player = [&](const ui::Screen& s, int64_t now) -> std::optional<Press> {
        // Screens without the answer prompt, and everything after Done, go to the bot as usual.
        if (stage == Stage::Done || !screen_has(s, "Please Enter Selection (1-4) ?")) return bot.player()(s, now);
        if (started < 0) started = now;
        switch (stage) {
        case Stage::Hint: return Press{'h', started + 100, [&] { stage = Stage::Close; }};
        case Stage::Close:
            return Press{' ', started + 2100, [&] { stage = Stage::Answer, closed_at = started + 2100; }};
        default:
            // Returning nullopt presses nothing yet, so the player waits until the second tick has
            // been recorded.
            if (steps_at().size() < 2) return std::nullopt;
            return Press{'0' + q.correct_answer, steps_at().back() + 100, [&] { stage = Stage::Done; }};
        }
    };
    play(1);
    const std::vector<int64_t> at = steps_at();
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[0], closed_at) << "the step missed while the hint was open, at once";
    // The expected gap here is 401 ms, not the 400 of the uninterrupted grid test.
    EXPECT_EQ(at[1] - at[0], 401) << "the next a full step later";
}

TEST_F(Game, TimerOffKeepsBarsFullCountersAt114AndSilent) {
    setup_game(1, 1, 1, 0, 2, 0, 0);
    g.guse_timer = 0;
    // Sound is on, so the missing ticks must come from the timer being off, not from silence.
    g.gsound_yn = 1;
    AnswerPlan p;
    p.after_ms = 20000;
    run(1, {p});
    ASSERT_EQ(bot.marked_screens.size(), 1u);
    const ui::Screen& s = bot.marked_screens[0];
    EXPECT_EQ(bar_cells(s, 1), std::string(19, '#'));
    EXPECT_EQ(bar_cells(s, 78), std::string(19, '#'));
    EXPECT_EQ(inside_text(s, 4, 3, 7, 0), "114");
    EXPECT_EQ(inside_text(s, 4, 72, 76, 0), "114");
    ASSERT_FALSE(env.backend.tones.empty());
    EXPECT_EQ(env.backend.tones[0].hz, 600) << "only the correct-answer tune";
}

TEST_F(Game, ChosenAnswerCarriesTheBlinkBit) {
    setup_game(1, 1, 2, 0, 2, 0, 0);
    AnswerPlan wrong;
    wrong.right = false;
    run(1, {AnswerPlan{}, wrong});
    ASSERT_EQ(bot.marked_screens.size(), 2u);
    for (const ui::Screen& s : bot.marked_screens) {
        int marked_rows = 0;
        for (int row = 0; row < 4; ++row) {
            // Bit 0x80 of the attribute at column 26 marks the chosen row, and exactly one of
            // answer rows 15 to 18 may carry it.
            const bool marked = (s.at(15 + row, 26).attr & 0x80) != 0;
            marked_rows += marked;
            if (!marked) continue;
            // Columns 23 to 24 and 26 to 55 must have pair 164 with the blink bit; column 25 is
            // left unchecked.
            for (int col = 23; col <= 24; ++col) EXPECT_EQ(s.at(15 + row, col).attr, colors.pair(164) | 0x80);
            for (int col = 26; col < 56; ++col) EXPECT_EQ(s.at(15 + row, col).attr, colors.pair(164) | 0x80);
            EXPECT_EQ(s.at(15 + row, 56).attr & 0x80, 0) << "30 cells from column 3";
        }
        EXPECT_EQ(marked_rows, 1);
    }
}

TEST_F(Game, HandicapDelaysTheTimer) {
    setup_game(1, 1, 1, 0, 2, 0, 0);
    g.player_name[1].handicap = 2;
    // The answer comes 50 ms after the first step would be due if the timer
    // started 36 ticks (2 s) after the announcement.
    bool answered = false;
    int64_t answer_at = -1;
    GameBot& b = bot;
    env.backend.player = [&](const ui::Screen& s, int64_t now) -> std::optional<Press> {
        if (!answered && screen_has(s, "Please Enter Selection (1-4) ?")) {
            // The answer is due at announcement + 1978 + 401 + 50 ms. The expected 111 = 114 - 3
            // means exactly one step had passed by then.
            if (answer_at < 0) answer_at = b.announce_times.at(0) + 1978 + 401 + 50;
            // Taking std::max keeps the press from being scheduled earlier than the current time.
            return Press{'0' + q.correct_answer, std::max(now, answer_at), [&] { answered = true; }};
        }
        return b.player()(s, now);
    };
    play(1);
    ASSERT_EQ(bot.final_screens.size(), 1u);
    EXPECT_EQ(final_score(bot.final_screens[0], 0), "111") << "one step: the timer waited for the handicap";
}

// ---- help in the answer wait ----------------------------------------------------------

// F1 while the answer timer runs: help stays open for 10 s and a key that
// does nothing comes 50 ms after it closes.  The counters and bars stand as
// they were, and the next step comes a full 0.4 s after the last one (or
// after the start), counting only the time before F1 and after help.
struct HelpPauseCase {
    const char* name;
    int steps_before;  // steps taken when F1 is pressed
    int f1_after_ms;   // F1 this long after the last step (or the start)
};

class HelpInTheAnswerWait : public Game, public ::testing::WithParamInterface<HelpPauseCase> {};

TEST_P(HelpInTheAnswerWait, TimerStandsStillWhileHelpIsOpen) {
    const HelpPauseCase& c = GetParam();
    // The same length is used for the Esc press and for the expected shift of the step grid.
    constexpr int kHelpMs = 10000;
    setup_game(1, 1, 1, 0, 2, 0, 0);
    std::vector<int> help_asked;
    whelpdef("TGVF1.HLP", keys::F1, 0x70, 0x71, 0x72, 0x73, nullptr);
    // The handler records the help category it was asked for, then reads keys until Esc to play
    // the part of the open help window.
    whelpset_handler([&](int category) {
        help_asked.push_back(category);
        while (getxch() != keys::Esc) {
        }
    });
    // When each timer step was taken: its tick sounds as it starts.
    const auto steps_at = [&] {
        std::vector<int64_t> at;
        for (const ToneRecord& t : env.backend.tones)
            if (t.hz == 50 || t.hz == 200) at.push_back(t.at_ms);
        return at;
    };
    enum class Stage { WaitForF1, InHelp, HelpClosed, Answer, Done } stage = Stage::WaitForF1;
    int64_t started = -1, f1_at = -1;
    std::optional<ui::Screen> at_close;  // the first screen after help closed
    // Converted once to size_t, so it can be compared with vector sizes below.
    const size_t before = static_cast<size_t>(c.steps_before);
    env.backend.player = [&](const ui::Screen& s, int64_t now) -> std::optional<Press> {
        if (stage == Stage::Done || !screen_has(s, "Please Enter Selection (1-4) ?")) return bot.player()(s, now);
        if (started < 0) started = now;
        const std::vector<int64_t> at = steps_at();
        switch (stage) {
        case Stage::WaitForF1:
            if (at.size() < before) return std::nullopt;
            // F1 waits until steps_before ticks have been recorded. It then comes f1_after_ms
            // after the last of them, or after the prompt appeared when none is wanted.
            f1_at = (before == 0 ? started : at[before - 1]) + c.f1_after_ms;
            return Press{keys::F1, f1_at, [&] { stage = Stage::InHelp; }};
        // Esc comes exactly kHelpMs after F1.
        case Stage::InHelp: return Press{keys::Esc, f1_at + kHelpMs, [&] { stage = Stage::HelpClosed; }};
        case Stage::HelpClosed:
            // Only the first screen after help is kept; its counters and bars are the ones
            // checked.
            if (!at_close) at_close = s;
            return Press{'x', now + 50, [&] { stage = Stage::Answer; }};
        default:
            // The answer waits for two more ticks after help, then comes 100 ms after the last
            // one.
            if (at.size() < before + 2) return std::nullopt;
            return Press{'0' + q.correct_answer, at.back() + 100, [&] { stage = Stage::Done; }};
        }
    };
    play(1);

    EXPECT_EQ(help_asked, std::vector<int>{trivia::help::kAnswerWait});
    // For steps_before 3, this is 114 - 9 = 105.
    const std::string stood = std::to_string(114 - 3 * c.steps_before);
    ASSERT_TRUE(at_close.has_value());
    EXPECT_EQ(inside_text(*at_close, 4, 3, 7, 0), stood) << "left counter as help closes";
    EXPECT_EQ(inside_text(*at_close, 4, 72, 76, 0), stood) << "right counter as help closes";
    EXPECT_EQ(bar_cells(*at_close, 1), std::string(before, '.') + std::string(19 - before, '#'));
    const std::vector<int64_t> at = steps_at();
    ASSERT_EQ(at.size(), before + 2);
    // Traced for steps_before 3: 10000 + 400 * 4 + 1 = 11601 ms after the prompt first appeared.
    EXPECT_EQ(at[before] - started, kHelpMs + 400 * (before + 1) + 1)
        << "the first step after help: the steps' grid moved on by the time in help";
    EXPECT_EQ(at[before + 1] - at[before], 400);
    ASSERT_EQ(bot.final_screens.size(), 1u);
    // Two more steps were taken after help, so for steps_before 3 the final score is 114 - 15 =
    // 99.
    EXPECT_EQ(final_score(bot.final_screens[0], 0), std::to_string(114 - 3 * (c.steps_before + 2)));
}

INSTANTIATE_TEST_SUITE_P(Play, HelpInTheAnswerWait,
                         ::testing::Values(HelpPauseCase{"before_the_first_step", 0, 200},
                                           HelpPauseCase{"just_after_a_step", 3, 40},
                                           HelpPauseCase{"just_before_a_step", 3, 390}),
                         case_name<HelpPauseCase>);

struct HintCase {
    const char* name;
    // The game type passed to play: 1, 2 or 3.
    int type;
    // Copied into g.gallow_hints.
    int16_t allow_hints;
    const char* score;
};

class Hints : public Game, public ::testing::WithParamInterface<HintCase> {};

TEST_P(Hints, HKeyShowsTheHintWhenAllowedAndAlwaysInTheCasino) {
    const HintCase& c = GetParam();
    // The casino game starts each player at 100.
    setup_game(c.type, 1, 1, 0, 2, 1, c.type == 3 ? 100 : 0);
    g.gallow_hints = c.allow_hints;
    AnswerPlan hinted;
    hinted.hint = true;
    const ui::Screen final = run(c.type, {hinted});
    EXPECT_EQ(final_score(final, 0), c.score);
}

// With hints allowed, the hint halves 114 to 57. When they are not allowed, h does nothing in the
// two plain games, so the score stays 114.
INSTANTIATE_TEST_SUITE_P(Play, Hints,
                         ::testing::Values(HintCase{"questions_allowed", 1, 1, "57"},
                                           HintCase{"questions_not_allowed", 1, 0, "114"},
                                           HintCase{"misses_not_allowed", 2, 0, "114"},
                                           // (114 + 25) / 2 on top of the 100.
                                           HintCase{"casino_not_allowed", 3, 0, "169"}),
                         case_name<HintCase>);

// ---- the status window --------------------------------------------------------------

TEST_F(Game, StatusWindowShowsNameScoreAndCounters) {
    setup_game(1, 1, 3, 0, 2, 0, 0);
    AnswerPlan wrong;
    wrong.right = false;
    run(1, {AnswerPlan{}, wrong});
    // The third announcement shows the counters after one right answer and one wrong one.
    ASSERT_EQ(bot.announce_screens.size(), 3u);
    const ui::Screen& s = bot.announce_screens[2];
    EXPECT_NE(row_text(s, 0).find("[ Number of Questions Game ]"), std::string::npos);
    EXPECT_EQ(inside_text(s, 0, 0, 79, 0).substr(0, 9), "Correct: ");
    EXPECT_EQ(row_text(s, 1, 1, 13), "Correct:   1 ");
    EXPECT_EQ(row_text(s, 2, 1, 13), "Remaining: 1 ");
    EXPECT_EQ(row_text(s, 1, 64, 12), "Missed:    1");
    // Centred in the 78 cells inside: 37 cells before a 3-character text.
    EXPECT_EQ(row_text(s, 1, 38, 3), "Ann");
    EXPECT_EQ(row_text(s, 1, 35, 6), "   Ann");
    EXPECT_EQ(row_text(s, 2, 37, 5), " 114 ");
    // The name cell's colour is pair 124.
    EXPECT_EQ(s.at(1, 1).attr, colors.pair(124));
}

// ---- bonus questions ------------------------------------------------------------------

struct BonusCase {
    const char* name;
    int questions, bonus, freq;
    // How many questions the bot sees in all.
    int asked;
};

class Bonus : public Game, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(Bonus, EveryFewCorrectAnswersEarnAQuestion) {
    const BonusCase& c = GetParam();
    setup_game(1, 1, c.questions, c.bonus, c.freq, 0, 0);
    run(1);
    EXPECT_EQ(bot.questions, c.asked);
}

// Traced: 3 right answers with a bonus every 2 give 1 bonus, so 4 are asked. 4 questions with 2
// bonuses allowed give 6. 5 right answers could earn 2 bonuses, but only 1 is allowed, so 6 are
// asked. 3 right answers never reach a frequency of 5, so 3 are asked.
INSTANTIATE_TEST_SUITE_P(Play, Bonus,
                         ::testing::Values(BonusCase{"one_bonus", 3, 1, 2, 4},
                                           BonusCase{"bonus_earns_bonus", 4, 2, 2, 6},
                                           BonusCase{"bonus_capped", 5, 1, 2, 6}, BonusCase{"no_bonus", 3, 0, 2, 3},
                                           BonusCase{"too_rare", 3, 2, 5, 3}),
                         case_name<BonusCase>);

TEST_F(Game, WrongAnswersEarnNoBonus) {
    setup_game(1, 1, 3, 1, 2, 0, 0);
    AnswerPlan wrong;
    wrong.right = false;
    run(1, {AnswerPlan{}, wrong, AnswerPlan{}});
    EXPECT_EQ(bot.questions, 4) << "two correct answers, not in a row, still earn the bonus";
}

// ---- the number-of-misses game ------------------------------------------------------

TEST_F(Game, MissesCountDownAndEndThePlayersGame) {
    setup_game(2, 1, 5, 0, 2, 2, 0);
    AnswerPlan wrong;
    wrong.right = false;
    // The plans are wrong, right, wrong, right; the fourth is never used because only three
    // questions are asked.
    const ui::Screen final = run(2, {wrong, AnswerPlan{}, wrong, AnswerPlan{}});
    EXPECT_EQ(bot.questions, 3) << "out after the second miss";
    ASSERT_EQ(bot.announce_screens.size(), 3u);
    const ui::Screen& s = bot.announce_screens[2];
    EXPECT_NE(row_text(s, 0).find("[ Number of Misses Game ]"), std::string::npos);
    EXPECT_EQ(row_text(s, 1, 60, 16), "Misses left:   1");
    // One right answer with no time passing gives 114.
    EXPECT_EQ(final_score(final, 0), "114");
}

TEST_F(Game, OneMissAllowedEndsAtTheFirstWrongAnswer) {
    // Ann misses first and is out at once, so every later turn is Bob's.
    setup_game(2, 2, 3, 0, 2, 1, 0);
    AnswerPlan wrong;
    wrong.right = false;
    run(2, {wrong, AnswerPlan{}, AnswerPlan{}, AnswerPlan{}});
    EXPECT_EQ(bot.announced, (std::vector<std::string>{"Ann", "Bob", "Bob", "Bob"}));
}

// ---- the casino game ----------------------------------------------------------------

struct BetCase {
    const char* name;
    // The player's score before the first bet.
    int32_t score;
    // The share of the score bet, in quarters from 1 to 4, as bet_amount takes it.
    int bet;
    bool right, hint;
    // The expected final score text.
    const char* final;
    // Whether the out-of-the-game screen must appear.
    bool out;
};

class Bets : public Game, public ::testing::WithParamInterface<BetCase> {};

TEST_P(Bets, WinOrLoseTheBet) {
    const BetCase& c = GetParam();
    setup_game(3, 1, 1, 0, 2, 0, 100);
    g.player_name[1].score = c.score;
    AnswerPlan p;
    p.bet = c.bet;
    p.right = c.right;
    p.hint = c.hint;
    const ui::Screen final = run(3, {p});
    EXPECT_EQ(final_score(final, 0), c.final);
    EXPECT_EQ(bot.out_screens.size(), c.out ? 1u : 0u);
}

// Traced: a quarter of 100 bet and won gives 100 + 25 + 114 = 239. A half lost gives 50. Three
// quarters of 101 bets 75, leaving 26. A whole bet with a hint gives 100 + (100 + 114) / 2 = 207.
// With a score of 3, the quarter and three-quarter bets come to 0, so they give 3 and 117. 40000
// all in gives 80114.
INSTANTIATE_TEST_SUITE_P(Play, Bets,
                         ::testing::Values(BetCase{"quarter_right", 100, 1, true, false, "239", false},
                                           BetCase{"half_wrong", 100, 2, false, false, "50", false},
                                           BetCase{"three_quarters_wrong", 101, 3, false, false, "26", false},
                                           BetCase{"all_wrong", 100, 4, false, false, "0", true},
                                           BetCase{"all_right_hint", 100, 4, true, true, "207", false},
                                           BetCase{"score_3_quarter_wrong", 3, 1, false, false, "3", false},
                                           BetCase{"score_3_three_quarters_right", 3, 3, true, false, "117", false},
                                           BetCase{"score_3_half_wrong", 3, 2, false, false, "2", false},
                                           BetCase{"big_all_right", 40000, 4, true, false, "80114", false},
                                           // Doubling stops at the largest 32-bit score.
                                           BetCase{"all_right_at_the_top", 2000000000, 4, true, false, "2147483647",
                                                   false}),
                         case_name<BetCase>);

TEST(BetAmount, RoundsDownPerShare) {
    // A quarter and three quarters of 103 give 25 and 75, a half gives 51, all four shares give
    // all 103, and share 0 gives 0.
    EXPECT_EQ(trivia::bet_amount(1, 103), 25);
    EXPECT_EQ(trivia::bet_amount(2, 103), 51);
    EXPECT_EQ(trivia::bet_amount(3, 103), 75);
    EXPECT_EQ(trivia::bet_amount(4, 103), 103);
    EXPECT_EQ(trivia::bet_amount(0, 103), 0);
    EXPECT_EQ(trivia::bet_amount(4, 100000), 100000) << "32-bit bets";
}

TEST_F(Game, CasinoScoresAbove32767AreShownInFull) {
    setup_game(3, 1, 2, 0, 2, 0, 100);
    g.player_name[1].score = 40000;
    AnswerPlan all;
    all.bet = 4;
    // The first win gives 40000 + 40000 + 114 = 80114, and the second 80114 * 2 + 114 = 160342.
    // The correct-answer screens show the bet plus the 114 points, 40114 and then 80228.
    const ui::Screen final = run(3, {all, all});
    ASSERT_EQ(bot.announce_screens.size(), 2u);
    EXPECT_NE(row_text(bot.announce_screens[0], 0).find("[ Casino Style Game ]"), std::string::npos);
    EXPECT_EQ(row_text(bot.announce_screens[0], 2, 36, 7), " 40000 ");
    EXPECT_EQ(row_text(bot.announce_screens[1], 2, 36, 7), " 80114 ");
    ASSERT_EQ(bot.correct_screens.size(), 2u);
    EXPECT_EQ(inside_text(bot.correct_screens[0], 16, 5, 74, 2), "40114");
    EXPECT_EQ(inside_text(bot.correct_screens[1], 16, 5, 74, 2), "80228");
    EXPECT_EQ(final_score(final, 0), "160342");
}

TEST_F(Game, CasinoPlayerAtZeroIsOutAndSkipped) {
    // Ann goes all in and answers wrong on her first question, so she drops to 0, and all three of
    // Bob's turns follow.
    setup_game(3, 2, 3, 0, 2, 0, 100);
    AnswerPlan all_wrong;
    all_wrong.bet = 4;
    all_wrong.right = false;
    const ui::Screen final = run(3, {all_wrong});
    ASSERT_EQ(bot.out_screens.size(), 1u);
    EXPECT_EQ(inside_text(bot.out_screens[0], 5, 20, 60, 0), "SORRY YOU'RE OUT OF THE GAME");
    EXPECT_EQ(inside_text(bot.out_screens[0], 5, 20, 60, 2), "Ann");
    EXPECT_EQ(inside_text(bot.out_screens[0], 5, 20, 60, 4), "Press any key when ready...");
    EXPECT_EQ(bot.announced, (std::vector<std::string>{"Ann", "Bob", "Bob", "Bob"}));
    // Ann ranks second with 0, below Bob.
    EXPECT_EQ(final_name(final, 1), "Ann");
    EXPECT_EQ(final_score(final, 1), "0");
}

// ---- whole games ------------------------------------------------------------------

class WholeGame : public Game, public ::testing::WithParamInterface<int> {};

TEST_P(WholeGame, OnePlayerPlaysToTheFinalScoresAndTheScreenComesBack) {
    const int type = GetParam();
    setup_game(type, 1, 3, 0, 2, 3, type == 3 ? 100 : 0);
    // What stands behind the game: a backdrop and a menu window.
    wfillch(178);
    wopen(0, 0, 24, 79, 1, 0x17, 0x17);
    wfillch(' ');
    wopen(10, 25, 17, 53, 1, 0x70, 0x70);
    wprints(0, 0, 0x70, " Play a Game of Trivia");
    // This screen is captured after the backdrop and menu are drawn; after the game, the screen
    // must match it cell for cell.
    const ui::Screen before = ui_screen();
    AnswerPlan wrong, hinted;
    wrong.right = false;
    hinted.hint = true;
    const ui::Screen final = run(type, {AnswerPlan{}, wrong, hinted});
    EXPECT_EQ(bot.questions, 3);
    EXPECT_EQ(bot.correct_screens.size(), 2u);
    EXPECT_EQ(bot.wrong_screens.size(), 1u);
    EXPECT_NE(row_text(final, 1).find("[ Final Scores ]"), std::string::npos);
    EXPECT_EQ(inside_text(final, 1, 16, 63, 0), "Player                       Score");
    EXPECT_EQ(final_name(final, 0), "Ann");
    EXPECT_EQ(ui_screen().cells, before.cells) << "every game window closed";
    for (int slot = 2; slot <= 10; ++slot) EXPECT_EQ(trivia::shell.w[slot], 0);
    // Players are ready for the next game with the same parameters.
    EXPECT_EQ(g.player_name[1].remaining, 3);
    EXPECT_EQ(g.player_name[1].num_correct, 0);
    EXPECT_EQ(g.player_name[1].score, type == 3 ? 100 : 0);
}

INSTANTIATE_TEST_SUITE_P(Play, WholeGame, ::testing::Values(1, 2, 3));

TEST_F(Game, PlayerWhoQuitsJustHimselfIsSkippedAndRanksWithZero) {
    // Three players, two questions each; Ann answers right, and Bob's first plan quits just
    // himself.
    setup_game(1, 3, 2, 0, 2, 0, 0);
    AnswerPlan quit;
    quit.quit_just_you = true;
    const ui::Screen final = run(1, {AnswerPlan{}, quit});
    // Bob's turns are skipped, so the 4 questions are Ann's 2 and Cy's 2, each answered right:
    // 228.
    EXPECT_EQ(bot.announced, (std::vector<std::string>{"Ann", "Bob", "Cy", "Ann", "Cy"}));
    EXPECT_EQ(bot.questions, 4);
    // Final window: rows 1 to 3 + 4, winner first and blinking, Bob last.
    EXPECT_NE(row_text(final, 7, 16, 48).find("[ Press any key to continue... ]"), std::string::npos);
    // Row 8 inside the final window is blank, so the window ends at row 7.
    EXPECT_EQ(row_text(final, 8, 18, 46), std::string(46, ' ')) << "nothing of the window below row 7";
    EXPECT_EQ(final_name(final, 2), "Bob");
    EXPECT_EQ(final_score(final, 2), "0");
    EXPECT_EQ(final_score(final, 0), "228");
    EXPECT_EQ(final_name(final, 0), "Ann") << "equal scores keep player order";
    EXPECT_EQ(final_name(final, 1), "Cy");
    // Only the winner's row carries the blink bit; row 5 has the plain pair.
    EXPECT_EQ(final.at(4, 18).attr, colors.pair(234) | 0x80) << "winner's name";
    EXPECT_EQ(final.at(4, 48).attr, colors.pair(234) | 0x80) << "winner's score";
    EXPECT_EQ(final.at(5, 18).attr, colors.pair(234));
    EXPECT_NE(row_text(final, 7).find("[ Press any key to continue... ]"), std::string::npos);
}

TEST_F(Game, CancelledQuitLetsTheTurnGoOn) {
    setup_game(1, 1, 1, 0, 2, 0, 0);
    bool cancelled = false;
    env.backend.player = [&](const ui::Screen& s, int64_t now) -> std::optional<Press> {
        if (screen_has(s, " Cancel Quit")) {
            cancelled = true;
            return Press{'C', now};
        }
        // Q is pressed only before the cancel, so the turn goes on the second time YOUR TURN
        // appears.
        if (screen_has(s, "YOUR TURN") && !cancelled) return Press{'q', now};
        return bot.player()(s, now);
    };
    play(1);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(bot.questions, 1);
    EXPECT_EQ(final_score(bot.final_screens.at(0), 0), "114");
}

TEST_F(Game, QuitEveryoneEndsTheProgram) {
    setup_game(1, 2, 1, 0, 2, 0, 0);
    env.backend.player = [](const ui::Screen& s, int64_t now) -> std::optional<Press> {
        if (screen_has(s, " Quit - Everyone")) return Press{'e', now};
        if (screen_has(s, "YOUR TURN")) return Press{'Q', now};
        if (screen_has(s, "Begin New Game")) return Press{0x1C0D, now};
        return std::nullopt;
    };
    try {
        play(1);
        FAIL() << "the game went on";
    } catch (const trivia::ProgramEnd& end) {
        // Choosing Quit - Everyone ends the program with status 0, reported by throwing
        // ProgramEnd.
        EXPECT_EQ(0, end.status) << end.message;
    }
}

// ---- the question order -------------------------------------------------------------

TEST_F(Game, OnePlayerCanUseAllOneHundredFiftyQuestions) {
    // 100 questions plus 50 bonus questions, at a frequency of 2, use all 150 positions of the
    // order.
    setup_game(1, 1, 100, 50, 2, 0, 0);
    std::set<int32_t> records;
    // The hook records the record number of each question as it is drawn, then loads the fixture
    // question in its place.
    trivia::set_question_loader([&] {
        records.insert(q.dbf_rec);
        load_fixture_question();
    });
    run(1);
    EXPECT_EQ(bot.questions, 150);
    EXPECT_EQ(records.size(), 150u) << "every question of the order, none twice";
    EXPECT_EQ(q.question_pointer, 150);
}

// A volume of 12 questions: the game ends when its questions are used up,
// and draws none from outside it, though the player had more to ask.
TEST_F(Game, AGameOfASmallerVolumeEndsWhenItsQuestionsAreUsedUp) {
    // The guard puts volume_count back even when an assertion leaves the test early, since its
    // destructor runs then as well.
    struct VolumeCount {
        VolumeCount() { q.volume_count = 12; }
        ~VolumeCount() { q.volume_count = trivia::kQuestionCount; }
    } twelve;
    setup_game(1, 1, 100, 0, 2, 0, 0);
    trivia::shuffle_pointers(4242);  // the order of the volume's 12
    std::set<int32_t> records;
    trivia::set_question_loader([&] {
        records.insert(q.dbf_rec);
        load_fixture_question();
    });
    run(1);
    EXPECT_EQ(bot.questions, 12);
    // Exactly the volume's 12 records, with none from outside it.
    EXPECT_EQ(records, (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(q.question_pointer, 12);
}

TEST_F(Game, TurnAtTheEndOfTheOrderEndsTheGameWithoutDrawing) {
    setup_game(1, 3, 10, 0, 2, 0, 0);
    std::vector<int32_t> records;
    trivia::set_question_loader([&] {
        records.push_back(q.dbf_rec);
        load_fixture_question();
    });
    // As a game restored at position 149 with player 1 to start.
    bot.on_announce = [&](const ui::Screen&) {
        // At the first announcement, the pointer jumps to 149. Ann draws that last question, and
        // the game ends instead of giving Bob a turn at position 150.
        if (bot.announced.size() == 1) q.question_pointer = 149;
    };
    run(1);
    EXPECT_EQ(bot.announced, (std::vector<std::string>{"Ann"})) << "no turn at position 150";
    ASSERT_EQ(records.size(), 1u);
    // The record number drawn is the order's entry at position 149, plus 1.
    EXPECT_EQ(records[0], q.index[149] + 1);
    EXPECT_EQ(q.question_pointer, 150);
}

TEST_F(Game, LastPlayerSkippedStillAdvancesTheRound) {
    setup_game(1, 2, 2, 0, 2, 0, 0);
    // Player 2 has no questions left, so every one of his turns is skipped.
    g.player_name[2].remaining = 0;
    std::vector<int16_t> positions;
    trivia::set_question_loader([&] {
        positions.push_back(q.question_pointer);
        load_fixture_question();
    });
    run(1);
    // The skipped turn's position 1 is passed over with the round, so Ann's second question is
    // drawn at position 2.
    EXPECT_EQ(positions, (std::vector<int16_t>{0, 2})) << "position 1 passed over with the round";
}

// ---- the ranking -----------------------------------------------------------------------

TEST(Ranking, HighestFirstEqualScoresInPlayerOrder) {
    g = trivia::GameState{};
    g.num_of_players = 5;
    // The scores include one past 16 bits (70000), a tie at 5 and a negative one.
    const int32_t scores[] = {5, 70000, 5, 70000, -1};
    const char* const names[] = {"P1", "P2", "P3", "P4", "P5"};
    for (int k = 0; k < 5; ++k) {
        g.player_name[k + 1].score = scores[k];
        std::snprintf(g.player_name[k + 1].name, 26, "%s", names[k]);
    }
    trivia::rank_players();
    std::vector<std::string> order;
    for (int k = 0; k < 5; ++k) order.push_back(g.my_pointers[k]->name);
    // Highest first, with the ties at 70000 and at 5 each kept in player order.
    EXPECT_EQ(order, (std::vector<std::string>{"P2", "P4", "P1", "P3", "P5"}));
    EXPECT_EQ(trivia::top_score(), 70000);
    EXPECT_EQ(g.score_data[0].score, 5) << "entries stay in player order; only pointers move";
}

}  // namespace

namespace {

// ---- halls of fame, saving and restoring ------------------------------------------

struct HallCase {
    const char* name;
    int type;
    // Copied into g.guse_hof; 0 turns the hall off.
    int16_t use_hof;
    // Copied into g.gmin_score_hof.
    int32_t minimum;
    // How often the hall for this game type must be offered; the other two halls must never be
    // offered.
    int calls;
};

class HallOfFame : public Game, public ::testing::WithParamInterface<HallCase> {};

TEST_P(HallOfFame, OfferedWhenTheTopScoreReachesTheMinimum) {
    const HallCase& c = GetParam();
    setup_game(c.type, 2, 1, 0, 2, 1, c.type == 3 ? 100 : 0);
    g.guse_hof = c.use_hof;
    g.gmin_score_hof = c.minimum;
    AnswerPlan wrong;
    wrong.right = false;
    run(c.type, {AnswerPlan{}, wrong});  // Ann 114 (casino 100 + 25 + 114), Bob 0 (casino 75)
    for (int kind = 1; kind <= 3; ++kind)
        EXPECT_EQ(persistence.hall[kind], kind == c.type ? c.calls : 0) << "hall " << kind;
}

// A top score equal to the minimum is offered (114, and 239 in the casino game); one a point below
// it is not.
INSTANTIATE_TEST_SUITE_P(Play, HallOfFame,
                         ::testing::Values(HallCase{"questions_equal_minimum", 1, 1, 114, 1},
                                           HallCase{"questions_below_minimum", 1, 1, 115, 0},
                                           HallCase{"questions_hall_off", 1, 0, 0, 0}, HallCase{"misses", 2, 1, 100, 1},
                                           HallCase{"casino_equal_minimum", 3, 1, 239, 1},
                                           HallCase{"casino_below_minimum", 3, 1, 240, 0}),
                         case_name<HallCase>);

// Chooses " Restore a Saved Game" in the opening menu, then plays as the bot.
Player restoring(GameBot& bot) {
    // The lambda keeps a reference to the bot, so the bot must outlive the player it returns.
    return [&bot](const ui::Screen& s, int64_t now) -> std::optional<Press> {
        if (screen_has(s, "Begin New Game")) return Press{'r', now};
        return bot.player()(s, now);
    };
}

TEST_F(Game, RestoredGameGoesOnWithTheSavedPlayerAndPosition) {
    setup_game(1, 2, 2, 0, 2, 0, 0);
    // Position 10 and player 2, so Bob starts, and the questions are drawn at positions 10 to 13.
    persistence.restored = std::make_pair(10, 2);
    std::vector<int16_t> positions;
    trivia::set_question_loader([&] {
        positions.push_back(q.question_pointer);
        load_fixture_question();
    });
    env.backend.player = restoring(bot);
    play(1);
    EXPECT_EQ(persistence.restores, 1);
    EXPECT_EQ(bot.announced, (std::vector<std::string>{"Bob", "Ann", "Bob", "Ann"}));
    EXPECT_EQ(positions, (std::vector<int16_t>{10, 11, 12, 13}));
}

TEST_F(Game, RestoredPlayerOutsideTheTableStartsWithPlayerOne) {
    setup_game(1, 2, 1, 0, 2, 0, 0);
    // A restored player of 0 and a negative position both fall outside what a game can hold.
    persistence.restored = std::make_pair(-5, 0);
    // Element 0 of the table is never a player, whatever it holds.
    g.player_name[0] = g.player_name[1];
    std::snprintf(g.player_name[0].name, 26, "Ghost");
    env.backend.player = restoring(bot);
    play(1);
    EXPECT_EQ(bot.announced, (std::vector<std::string>{"Ann", "Bob"}));
}

TEST_F(Game, RestoreThatRestoresNothingStartsANewGame) {
    setup_game(1, 2, 1, 0, 2, 0, 0);
    // Nothing is set in persistence.restored here, so the restore is counted, but play begins from
    // player 1.
    env.backend.player = restoring(bot);
    play(1);
    EXPECT_EQ(persistence.restores, 1);
    EXPECT_EQ(bot.announced, (std::vector<std::string>{"Ann", "Bob"}));
}

TEST_F(Game, SaveKeyInEitherCaseSavesAndUnsavedTurnGoesOn) {
    setup_game(1, 1, 2, 0, 2, 0, 0);
    AnswerPlan upper, lower;
    upper.announce_key = 'S';
    lower.announce_key = 's';
    // Both plans press a save key at the announcement, one in upper case and one in lower case;
    // each saves, and both turns are still played.
    run(1, {upper, lower});
    EXPECT_EQ(persistence.saves, 2);
    EXPECT_EQ(bot.questions, 2);
}

}  // namespace
