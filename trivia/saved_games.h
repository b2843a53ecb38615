// Saving a game from the turn announcement and restoring one from the opening
// menu of a game loop.  The saved-game file is chosen by g.game_type.
#pragma once

namespace trivia {

// Lets the players pick a slot and a description and writes the whole game
// state there; a completed save ends the program.  Returns when nothing was
// saved, and the turn goes on.
void save_game();

// Lets the players pick a saved game and loads it into the game state.
// Returns true with the saved question position and the player to start
// with; false when no game was restored (the game then starts new).
bool restore_saved_game(int* question_position, int* start_player);

}  // namespace trivia
