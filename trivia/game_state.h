// The program-wide state of the game in progress: the player table, the
// parameters of the chosen kind of game with the texts the forms edit, the
// turn state, the options, the question on screen and the question order.
//
// There is one game at a time and one thread, so every module reads and
// writes these variables directly through `g` (game state) and `q` (the
// question record and order); the shell owns both for the whole run.
#pragma once

#include <cstdint>

namespace trivia {

constexpr int kMaxPlayers = 10;
// The question order has room for 150 questions, the most a volume holds
// (and the number the shipped volume has); a volume may hold fewer.
constexpr int kQuestionCount = 150;

enum GameType : int16_t { kNumQuestions = 1, kNumMisses = 2, kCasino = 3 };

struct PlayerRecord {
    char name[26] = {};
    int16_t handicap = 0;
    int16_t status = 0;
    int16_t num_correct = 0;
    int16_t misses_left = 0;
    int16_t num_missed = 0;
    int16_t remaining = 0;
    int16_t bonus_countdown = 0;
    int16_t bonus_left = 0;
    int32_t score = 0;
};

struct ScoreEntry {
    int32_t score = 0;
    char name[26] = {};
};

struct GameState {
    // Player table, players 1 to 10; element 0 is never used.
    PlayerRecord player_name[kMaxPlayers + 1];

    // Final ranking: entries filled from the players, pointers reordered.
    ScoreEntry score_data[kMaxPlayers];
    ScoreEntry* my_pointers[kMaxPlayers] = {};

    // Game parameters and the texts the setup forms edit.
    int16_t game_type = 0;
    int16_t num_of_players = 0;
    char num_players[4] = {};
    int16_t numb_quest = 0;
    char number_of_quest[4] = {};
    int16_t num_bonus = 0;
    char number_of_bonus_quest[3] = {};
    int16_t bonus_freq = 0;
    char freq_bonus_quest[4] = {};
    int16_t num_miss = 0;
    char maximum_misses[4] = {};
    int16_t starting_points = 0;
    char starting_score[6] = {};

    // Turn state.
    int16_t player_up = 0;
    int16_t player_quit = 0;
    int32_t points_earned = 0;
    int16_t selection_picked = 0;
    int16_t selection_picked1 = 0;
    int16_t hint_flag = 0;

    // Options from the defaults file; any value but 1 means "no".
    int16_t gsound_yn = 0;
    int16_t gallow_hints = 0;
    int16_t guse_timer = 0;
    int16_t guse_hof = 0;
    int32_t gmin_score_hof = 0;
    int16_t show_anyway = 0;
    int16_t player_handicap1s = 0;
};

// The question on screen (each buffer holds its capacity plus the NUL), the
// question order and the answer order.
struct QuestionRecord {
    char topic[21] = {};
    char question_line1[56] = {};
    char question_line2[56] = {};
    char question_line3[56] = {};
    char answer[31] = {};
    char choice2[31] = {};
    char choice3[31] = {};
    char choice4[31] = {};
    char hint1[41] = {};
    char hint2[41] = {};
    char trivia1[41] = {};
    char trivia2[41] = {};
    char trivia3[41] = {};
    char correct[41] = {};
    char wrong[41] = {};

    int16_t volume_count = kQuestionCount;  // questions in the volume played, 1 to 150
    int32_t dbf_rec = 0;                    // record number of the question on screen
    // Question order: record index[k] + 1.  Entries from volume_count on
    // are unused and hold their own position, so the whole order is always
    // a permutation of 0 to 149.
    int16_t index[kQuestionCount] = {};
    int16_t question_pointer = 0;        // position of the next question in `index`
    char cards[kQuestionCount][4] = {};  // "  1" .. "150"
    int16_t index_a[4] = {};             // answer order: position p shows text index_a[p-1]
    char answers[4][4] = {};             // "  1" .. "  4"
    int16_t correct_answer = 0;          // position (1-4) of the right answer
};

extern GameState g;
extern QuestionRecord q;

// Initialises one player record from the game parameters (name and handicap
// are kept).
void init_player(PlayerRecord& p, const GameState& gs);
// Sets bonus_freq to -1 when there are no bonus questions, then initialises
// players first..last.
void init_players(GameState& gs, int first, int last);

}  // namespace trivia
