// The final ranking at the end of a game and the window that shows it.
#pragma once

#include <cstdint>

namespace trivia {

// Copies the scores and names of players 1 to num_of_players into
// g.score_data and points g.my_pointers at them, then sorts the pointers.
void rank_players();

// Orders g.my_pointers[0 .. num_of_players-1] by score, highest first.
// Players with equal scores keep their player order.
void sort_scores();

// Shows the ranked scores ("[ Final Scores ]", the winner's row blinking)
// until a key is pressed.
void show_final_scores();

// The highest score of the ranking (call after rank_players).
int32_t top_score();

}  // namespace trivia
