// The three halls of fame, one per kind of game: offered to the winner at the
// end of a game when the top score reaches the minimum and the hall is in use.
#pragma once

namespace trivia {

void halloffame_numquest();
void halloffame_misses();
void halloffame_casino();

}  // namespace trivia
