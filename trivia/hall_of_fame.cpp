// The halls of fame are kept here: each routine will list the hall of its
// kind of game, let the winner enter it and show it.  Until the record files
// of the halls are written, the end of a game shows no hall.
#include "trivia/hall_of_fame.h"

namespace trivia {

void halloffame_numquest() {}
void halloffame_misses() {}
void halloffame_casino() {}

}  // namespace trivia
