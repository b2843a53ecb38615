// The values the game's records may hold.  A record read from a file is
// only loaded when every field lies where the game itself could have put
// it: the ranges the setup forms and the defaults editor accept, the colour
// editor's steps, and what play does to the counters.  A record with any
// value outside is treated as damaged, like a file left half-written.
//
// The game's loaders and `tovrin-trivia-store check` use these same rules, so the
// tool calls a record damaged exactly when the game would.
//
// Each function takes the raw bytes of one record (the record sizes of
// layouts.h) and lists what is wrong, one line per value; an empty list
// means the record can be loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "trivia/files/layouts.h"
#include "trivia/game_state.h"

namespace trivia {

using RangeProblems = std::vector<std::string>;

// How the largest value of a parameter follows the size of the volume
// played.  The limits' numbers are those of the shipped volume of 150
// questions: at most 100 questions, with room left for 50 bonus questions.
enum class VolumeShare : uint8_t {
    kFixed,      // the same for every volume
    kQuestions,  // the volume's questions, at most `max`: max * min(questions, 100) / 100
    kBonus,      // a third of the volume's questions: max * questions / 150
};

// The accepted values of one game parameter: the setup forms and the
// defaults editor accept them, and the records the game reads are held to
// them.  `max` is the largest value with the shipped volume; with
// `per_player` it is divided (integer division) by the number of players.
// `share` says how a form's largest value follows a smaller volume (a
// record is held to the shipped volume's).
struct ParamRange {
    int16_t min;
    int16_t max;
    bool per_player;
    VolumeShare share = VolumeShare::kFixed;
    constexpr int16_t max_for(int players) const { return per_player ? static_cast<int16_t>(max / players) : max; }
};

// The parameters of one kind of game (1 number of questions, 2 number of
// misses, 3 casino).
struct KindRanges {
    ParamRange questions;
    ParamRange bonus;
    ParamRange frequency;  // -1 is also accepted when there are no bonus questions
    ParamRange misses;
    ParamRange starting_points;
};

// Indexed by game_type - 1.
inline constexpr KindRanges kKindRanges[] = {
    // Number of questions: the setup form divides questions, bonus questions
    // and the bonus frequency among the players (the defaults editor has one
    // player); misses are not asked (the form stores 0, the seed records
    // hold 3); no starting points.
    {{1, 100, true, VolumeShare::kQuestions},
     {0, 50, true, VolumeShare::kBonus},
     {2, 100, true, VolumeShare::kQuestions},
     {0, 100, false},
     {0, 0, false}},
    // Number of misses: the misses too are divided among the players.
    {{1, 100, true, VolumeShare::kQuestions},
     {0, 50, true, VolumeShare::kBonus},
     {2, 100, true, VolumeShare::kQuestions},
     {1, 100, true, VolumeShare::kQuestions},
     {0, 0, false}},
    // Casino: fixed limits; ten players of 10 questions and 5 bonus
    // questions each fill the shipped volume of 150.  Misses are not asked:
    // the number left in the misses text by an earlier form (0 when never
    // filled).
    {{1, 10, false, VolumeShare::kQuestions},
     {0, 5, false, VolumeShare::kBonus},
     {2, 11, false},
     {0, 100, false},
     {100, 1000, false}},
};

// The number of players and a player's handicap.
constexpr ParamRange kPlayersRange{1, kMaxPlayers, false};
constexpr ParamRange kHandicapRange{0, 99, false};

// The ranges of kind `game_type`, or nullptr for an unknown kind.
const KindRanges* kind_ranges(int game_type);

RangeProblems defaults_record_problems(const uint8_t* record);  // kDefaultsRecordSize bytes
RangeProblems colour_record_problems(const uint8_t* record);    // kColorsRecordSize bytes
RangeProblems saved_game_problems(const uint8_t* record);       // kSavedGameRecordSize bytes
RangeProblems hall_entry_problems(const uint8_t* record);       // kHallOfFameRecordSize bytes

// The rules of the store `layout` describes, applied to one of its records.
RangeProblems record_problems(const StoreLayout& layout, const uint8_t* record);

// The same as a yes or no, in the form a store repair asks for the records
// it may keep: `layout` is the store's StoreLayout, `size` the record size.
// The game and `tovrin-trivia-store repair` both keep only records that pass.
bool record_usable(const unsigned char* record, std::size_t size, void* layout);

}  // namespace trivia
