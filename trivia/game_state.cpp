/*
 * Defines the one game state and question record every module shares, and resets player records
 * from the chosen game's parameters before play.
 */
#include "trivia/game_state.h"

namespace trivia {

GameState g;
QuestionRecord q;

void init_player(PlayerRecord& p, const GameState& gs) {
    p.status = 1;
    p.num_correct = 0;
    p.misses_left = gs.num_miss;
    p.remaining = gs.numb_quest;
    p.score = gs.starting_points;  // sign-extended to 32 bits
    p.num_missed = 0;
    p.bonus_left = gs.num_bonus;
    p.bonus_countdown = gs.bonus_freq;
}

void init_players(GameState& gs, int first, int last) {
    // With no bonus questions, every initialised player's bonus_countdown then starts at -1
    // instead of the entered frequency.
    if (gs.num_bonus == 0) gs.bonus_freq = -1;
    for (int k = first; k <= last; ++k) init_player(gs.player_name[k], gs);
}

}  // namespace trivia
