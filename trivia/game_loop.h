// The three kinds of game: number of questions, number of misses and casino
// style.  One loop plays them all (opening menu, rounds of turns, the answer
// timer, judging, final ranking); each kind only adds its own rules.
#pragma once

#include <cstdint>
#include <functional>

namespace trivia {

// Answer timer: 38 steps of 0.4 s, each taking 3 of the 114 points.
constexpr int kTimerSteps = 38;
constexpr int kStepMs = 400;
constexpr int kFullPoints = 114;
constexpr int kStepPoints = 3;
constexpr int kBarRows = 19;  // blocks in each timer bar

// The games, as start_game calls them by g.game_type.
void play_game_num_quest();
void play_game_num_misses();
void play_game_casino_style();

// The casino bet: shows "Place your bet!" and sets g.selection_picked1 to
// 1-4 from the keys "1" to "4"; every other key is ignored.
void get_player_bet();

// Amount at stake for a bet choice (1/4, 1/2, 3/4 or ALL of `score`, integer
// division truncating; 0 for any other choice).
int32_t bet_amount(int selection, int32_t score);

// One question's answer: resets points_earned (114), selection_picked and
// hint_flag, then waits for "1" to "4" while the timer runs its steps; "H"
// shows the hint when hints are allowed (always when `hints_always`).
// Returns the choice and leaves it in g.selection_picked.
int answer_question(bool hints_always);

// Reads the text of question q.dbf_rec into the question buffers of q.  The
// program installs the question-volume reader at start-up; tests install a
// fixture.
void set_question_loader(std::function<void()> loader);

}  // namespace trivia
