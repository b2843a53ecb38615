#include "trivia/game_loop.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "trivia/colors.h"
#include "trivia/game_state.h"
#include "trivia/hall_of_fame.h"
#include "trivia/help_categories.h"
#include "trivia/question_windows.h"
#include "trivia/questions.h"
#include "trivia/saved_games.h"
#include "trivia/scores.h"
#include "trivia/screen_parts.h"
#include "trivia/shuffle.h"
#include "trivia/turn.h"
#include "ui/toolkit.h"

namespace trivia {
namespace {

constexpr int kAnswerHelp = help::kAnswerWait;
constexpr int kHintHelp = help::kHint;
constexpr char kBlock[] = "\xFE";  // the full block of the timer bars
constexpr int kLeftBarTone = 50, kRightBarTone = 200, kTickMs = 30;

std::function<void()>& question_loader() {
    static std::function<void()> loader;
    return loader;
}

// ---- the kinds of game ----------------------------------------------------------

// What sets one kind of game apart from the number-of-questions game.
struct GameKind {
    const char* title;
    const char* counter_label;  // third counter of the status window, row 0
    int counter_column;
    int16_t PlayerRecord::*counter;
    bool (*in_game)(const PlayerRecord&);
    bool casino;  // bets before the question, hints always, casino scoring
    void (*judge_wrong)(PlayerRecord&);
    void (*hall_of_fame)();
};

int16_t dec(int16_t value) { return static_cast<int16_t>(value - 1); }
int16_t inc(int16_t value) { return static_cast<int16_t>(value + 1); }

// Scores are 32-bit: a casino player who keeps betting everything and winning
// would pass 2^31 - 1 after some twenty questions; the sum stops there
// instead of wrapping round to a negative score.
int32_t capped_sum(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

bool has_questions(const PlayerRecord& p) { return p.remaining > 0; }
bool has_questions_and_misses(const PlayerRecord& p) { return p.remaining > 0 && p.misses_left > 0; }
bool has_questions_and_score(const PlayerRecord& p) { return p.remaining > 0 && p.score > 0; }

void count_miss(PlayerRecord& p) {
    p.remaining = dec(p.remaining);
    p.num_missed = inc(p.num_missed);
}

void wrong_num_quest(PlayerRecord& p) {
    display_wrong();
    count_miss(p);
}

void wrong_num_misses(PlayerRecord& p) {
    display_wrong();
    p.misses_left = dec(p.misses_left);
    count_miss(p);
}

void show_out_of_game(const PlayerRecord& p) {
    static constexpr WindowSpec kOut = {5, 20, 11, 60, WindowKind::kInformational, true};
    const int attr = colors.pair(WindowKind::kInformational, Role::kText);
    open_window(kOut);
    whelpcat(help::kOutOfGame);
    wcenters(0, attr, "SORRY YOU'RE OUT OF THE GAME");
    center_trimmed(2, attr, p.name);
    wcenters(4, attr, "Press any key when ready...");
    wait_for_any_key();
    wclose();
}

void wrong_casino(PlayerRecord& p) {
    display_wrong();
    p.score -= bet_amount(g.selection_picked1, p.score);
    if (p.score <= 0) {
        p.score = 0;
        show_out_of_game(p);
    }
    count_miss(p);
}

// A kind a block, its fields in the order of GameKind.
// clang-format off
const GameKind kNumQuestGame = {"[ Number of Questions Game ]", "Missed:", 63,
                                &PlayerRecord::num_missed, has_questions, false,
                                wrong_num_quest, halloffame_numquest};
const GameKind kNumMissesGame = {"[ Number of Misses Game ]", "Misses left:", 59,
                                 &PlayerRecord::misses_left, has_questions_and_misses, false,
                                 wrong_num_misses, halloffame_misses};
const GameKind kCasinoGame = {"[ Casino Style Game ]", "Missed:", 63,
                              &PlayerRecord::num_missed, has_questions_and_score, true,
                              wrong_casino, halloffame_casino};
// clang-format on

// ---- the game screen --------------------------------------------------------------

void write_in_slot(int slot, int row, int col, int attr, const char* text) {
    wactiv(shell.w[slot]);
    wprints(row, col, attr, text);
}

void show_counters(const char* points) {
    for (int slot : {kLeftCounter, kRightCounter}) {
        wactiv(shell.w[slot]);
        wcclear(colors.pair(WindowKind::kPoints, Role::kArea));
        wprints(0, 0, colors.pair(WindowKind::kPoints, Role::kText), points);
    }
}

void fill_timer_bars() {
    for (int slot : {kLeftTimer, kRightTimer})
        for (int row = 0; row < kBarRows; ++row)
            write_in_slot(slot, row, 0, colors.pair(WindowKind::kTimers, Role::kText), kBlock);
}

void show_status(const GameKind& kind, const PlayerRecord& p) {
    const int attr = colors.pair(WindowKind::kPlayerStatus, Role::kText);
    char number[16];
    wactiv(shell.w[kStatusWin]);
    wcclear(colors.pair(WindowKind::kPlayerStatus, Role::kArea));
    center_trimmed(0, attr, p.name);
    std::snprintf(number, sizeof number, "%ld", static_cast<long>(p.score));
    wcenters(1, attr, number);
    const struct {
        int row, col;
        const char* label;
        int value;
    } counters[] = {
        {0, 0, "Correct:", p.num_correct},
        {1, 0, "Remaining:", p.remaining},
        {0, kind.counter_column, kind.counter_label, p.*kind.counter},
    };
    for (const auto& c : counters) {
        std::snprintf(number, sizeof number, "%d", c.value);
        wprints(c.row, c.col, attr, c.label);
        wprints(c.row, c.col == 0 ? 11 : 74, attr, number);
    }
}

void open_game_screen(const GameKind& kind) {
    open_main_status_win();
    wtitle(kind.title, 2, colors.pair(WindowKind::kPlayerStatus, Role::kBorder));
    open_timer_win();
    open_score_counter_win();
}

void close_game_screen() {
    for (int slot : {kStatusWin, kLeftTimer, kRightTimer, kLeftCounter, kRightCounter}) close_slot(slot);
}

// " Begin New Game" or " Restore a Saved Game": the question position and
// the player to start with.
std::pair<int, int> opening_menu() {
    static const std::vector<MenuChoice> kItems = {
        {" Begin New Game", 'B', 1, help::kBeginNewGame},
        {" Restore a Saved Game", 'R', 2, help::kRestoreSavedGame},
    };
    int position = 0, start_player = 1;
    if (run_selection_menu(5, 28, 8, 51, 24, kItems) == 2 && !restore_saved_game(&position, &start_player)) {
        position = 0;
        start_player = 1;
    }
    return {position, start_player};
}

// ---- the answer timer ---------------------------------------------------------------

// Steps are timed on the toolkit's microsecond clock, so "more than 0.4 s"
// is met as soon as it holds rather than at the next whole millisecond.  That
// clock stands still while the help window is open: after F1 the timer goes
// on where it stood, its next step as far off as when help was opened.
//
// Each step is due 0.4 s after the time the previous one was due, not after
// the moment it was taken: the few hundred microseconds a wake-up takes, and
// the tick's tone, do not add up over the 38 steps.  A step taken a whole
// step late or more (the hint window was open meanwhile) starts the 0.4 s
// afresh, so steps never come in a burst.
struct AnswerTimer {
    static constexpr int64_t kStepUs = int64_t{kStepMs} * 1000;

    int steps = 0;
    int64_t reference_us = 0;  // when the last step was due (the start for the first)

    // Microseconds to wait for a key before the next step is due; -1 after
    // the last step (wait for an answer without limit).
    int64_t wait_us(int64_t now_us) const {
        if (steps >= kTimerSteps) return -1;
        return std::max<int64_t>(0, reference_us + kStepUs + 1 - now_us);  // more than 0.4 s
    }
    bool step_due(int64_t now_us) const { return steps < kTimerSteps && now_us - reference_us > kStepUs; }
};

void take_timer_step(AnswerTimer& timer, int64_t now_us) {
    const int64_t due = timer.reference_us + AnswerTimer::kStepUs;
    timer.reference_us = now_us - due < AnswerTimer::kStepUs ? due : now_us;
    ++timer.steps;
    const bool timer_on = g.guse_timer == 1;
    if (timer_on) g.points_earned -= kStepPoints;
    char points[16];
    std::snprintf(points, sizeof points, "%ld", static_cast<long>(g.points_earned));
    show_counters(points);
    // With the timer off the bars stay full and silent; the steps still count.
    const bool left = timer.steps <= kBarRows;
    if (timer_on) {
        write_in_slot(left ? kLeftTimer : kRightTimer, left ? timer.steps - 1 : timer.steps - kBarRows - 1, 0,
                      colors.pair(WindowKind::kTimers, Role::kText), " ");
        if (g.gsound_yn == 1) ui_tone(left ? kLeftBarTone : kRightBarTone, kTickMs);
    }
    hidecur();
}

int read_answer_key(const AnswerTimer& timer) {
    const int64_t wait = timer.wait_us(ui_clock_us());
    return wait < 0 ? getxch() : getxcht_us(wait);
}

// ---- one turn -------------------------------------------------------------------------

void show_question_windows(const GameKind& kind) {
    select_question();
    if (question_loader()) question_loader()();
    shuffle_answers();
    show_topic();
    if (kind.casino) {
        whelpcat(help::kBet);
        get_player_bet();
        whelpcat(kAnswerHelp);
    }
    show_question();
    show_answer_choices();
    show_select_win();
}

void mark_choice(int choice) {
    const int attr = colors.pair(WindowKind::kChoices, Role::kText) | kBlink;
    const char number[] = {static_cast<char>('0' + choice), '.', '\0'};
    wactiv(shell.w[kAnswerWin]);
    wprints(choice - 1, 0, attr, number);
    wchgattr(choice - 1, 3, attr, 30);
    kbclear();
    hidecur();
    waitkeyt(25);
}

void credit_correct(PlayerRecord& p) {
    p.score = capped_sum(p.score, g.points_earned);
    p.num_correct = inc(p.num_correct);
    p.remaining = dec(p.remaining);
    if (p.bonus_left > 0 && g.bonus_freq > -1) {
        p.bonus_countdown = dec(p.bonus_countdown);
        if (p.bonus_countdown == 0) {
            p.bonus_left = dec(p.bonus_left);
            p.remaining = inc(p.remaining);
            p.bonus_countdown = g.bonus_freq;
        }
    }
}

void judge_correct(const GameKind& kind, PlayerRecord& p) {
    if (kind.casino) g.points_earned = capped_sum(g.points_earned, bet_amount(g.selection_picked1, p.score));
    if (g.hint_flag == 1) g.points_earned /= 2;
    if (kind.casino)
        display_correct_full();
    else
        display_correct();
    credit_correct(p);
}

void close_question_windows() {
    for (int slot : {kQuestionWin, kAnswerWin, kSelectWin, kTopicWin}) close_slot(slot);
}

void play_turn(const GameKind& kind) {
    g.player_quit = 0;
    PlayerRecord& p = g.player_name[g.player_up];
    if (!kind.in_game(p)) return;
    show_status(kind, p);
    char full[8];
    std::snprintf(full, sizeof full, "%d", kFullPoints);
    show_counters(full);
    fill_timer_bars();
    show_your_turn();
    if (g.player_quit == 1) return;
    show_question_windows(kind);
    if (p.handicap > 0) delay_(p.handicap * 18);
    const int choice = answer_question(kind.casino);
    mark_choice(choice);
    if (choice == q.correct_answer)
        judge_correct(kind, p);
    else
        kind.judge_wrong(p);
    if (g.player_up < g.num_of_players) ++q.question_pointer;
    close_question_windows();
}

// ---- the whole game -------------------------------------------------------------------

void end_game(const GameKind& kind) {
    close_game_screen();
    rank_players();
    show_final_scores();
    if (top_score() >= g.gmin_score_hof && g.guse_hof == 1) kind.hall_of_fame();
    init_players(g, 1, kMaxPlayers);
}

// Rounds until the volume's questions are used up.  Every turn played by a
// player other than the last moves the position on, and so does the end of
// every round.  A round that reaches the end of the order inside it ends
// there: the players after that point have no question left to draw.
void play_rounds(const GameKind& kind, int start_player) {
    const int count = q.volume_count;
    while (q.question_pointer < count) {
        for (int player = start_player; player <= g.num_of_players; ++player) {
            if (q.question_pointer >= count) break;
            g.player_up = static_cast<int16_t>(player);
            play_turn(kind);
        }
        start_player = 1;
        q.question_pointer = static_cast<int16_t>(std::min(q.question_pointer + 1, count));
    }
}

void play_game(const GameKind& kind) {
    open_game_screen(kind);
    const auto [position, start_player] = opening_menu();
    // A saved game names a position in the order and a player of the game;
    // anything outside them starts from the first player / the order's ends.
    q.question_pointer = static_cast<int16_t>(std::clamp(position, 0, static_cast<int>(q.volume_count)));
    play_rounds(kind, std::max(start_player, 1));
    end_game(kind);
}

}  // namespace

void set_question_loader(std::function<void()> loader) { question_loader() = std::move(loader); }

int32_t bet_amount(int selection, int32_t score) {
    switch (selection) {
    case 1: return score / 4;
    case 2: return score / 2;
    case 3: return (score / 4) * 3;
    case 4: return score;
    default: return 0;
    }
}

void get_player_bet() {
    static constexpr WindowSpec kBet = {9, 30, 16, 50, WindowKind::kPlayerBet, true};
    static constexpr const char* kChoices[] = {"1. 1/4 of score", "2. 1/2 of score", "3. 3/4 of score",
                                               "4. ALL of score"};
    const int attr = colors.pair(WindowKind::kPlayerBet, Role::kText);
    open_window(kBet);
    wcenters(0, attr, "Place your bet!");
    // The rule runs across the whole inside of the window.
    whline(1, 0, kBet.right - kBet.left - 1, colors.border(kBet.kind), colors.pair(kBet.kind, Role::kBorder));
    for (int k = 0; k < 4; ++k) wprints(k + 2, 1, attr, kChoices[k]);
    kbclear();
    int ch = 0;
    do {
        hidecur();
        ch = getxch() & 0xFF;
    } while (ch < '1' || ch > '4');
    g.selection_picked1 = static_cast<int16_t>(ch - '0');
    wclose();
}

int answer_question(bool hints_always) {
    g.selection_picked = 0;
    g.hint_flag = 0;
    g.points_earned = kFullPoints;
    AnswerTimer timer;
    timer.reference_us = ui_clock_us();
    kbclear();
    whelpcat(kAnswerHelp);
    const bool hints = hints_always || g.gallow_hints == 1;
    while (g.selection_picked == 0) {
        const int key = read_answer_key(timer);
        const int ch = key < 0 ? 0 : key & 0xFF;
        if (ch >= '1' && ch <= '4') {
            g.selection_picked = static_cast<int16_t>(ch - '0');
            break;
        }
        if ((ch == 'H' || ch == 'h') && hints && g.hint_flag != 1) {
            whelpcat(kHintHelp);
            show_hint();
            whelpcat(kAnswerHelp);
        }
        const int64_t now = ui_clock_us();
        if (timer.step_due(now)) take_timer_step(timer, now);
    }
    return g.selection_picked;
}

void play_game_num_quest() { play_game(kNumQuestGame); }
void play_game_num_misses() { play_game(kNumMissesGame); }
void play_game_casino_style() { play_game(kCasinoGame); }

}  // namespace trivia
