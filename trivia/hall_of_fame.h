// The three halls of fame, one per kind of game: offered to the winner at the
// end of a game when the top score reaches the minimum and the hall is in use.
// Each hall keeps ten entries in fixed slots; a winner whose score is greater
// than the lowest entry takes that entry's place, and the hall is then shown
// highest first.  A hall file found damaged is left as it is and not shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trivia {

struct RepairSummary;

void halloffame_numquest();
void halloffame_misses();
void halloffame_casino();

// ---- the work under the window ------------------------------------------------

struct HallEntry {
    std::string name;
    int32_t score;
};

// kReset: entries holding values the game cannot use (see
// trivia/files/record_ranges.h) were set back to their seeds first; the
// winner was then offered as usual.
enum class HallOutcome { kEntered, kNotEntered, kDamaged, kFailed, kReset };

// The hall-of-fame record file of a kind of game (1 to 3), nullptr otherwise.
const char* hall_of_fame_file_name(int game_type);

// Offers (name, score) to the hall of `game_type` and reads the ten entries
// back, highest first, into `entries`.  Shows no window of its own.  When
// the file was found damaged and repaired (and held more than seed
// entries), `repaired` says so.
HallOutcome update_hall_of_fame(int game_type, const char* name, int32_t score, std::vector<HallEntry>* entries,
                                RepairSummary* repaired = nullptr);

}  // namespace trivia
