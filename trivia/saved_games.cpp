// The saved games are kept here: the save writes the game state into one of
// the ten slots of the saved-game file of its kind and ends the program, the
// restore reads one back.  Until the saved-game files are written, a save
// saves nothing (the turn goes on) and a restore restores nothing (a new game
// starts).
#include "trivia/saved_games.h"

namespace trivia {

void save_game() {}

bool restore_saved_game(int* /*question_position*/, int* /*start_player*/) { return false; }

}  // namespace trivia
