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

namespace trivia {

using RangeProblems = std::vector<std::string>;

// The limits of one game parameter, as its form gives them.  With
// `per_player` the maximum is divided (integer division) by the number of
// players, as the setup forms do.
struct ParamRange {
    int16_t min;
    int16_t max;
    bool per_player;
    int16_t max_for(int players) const {
        return per_player ? static_cast<int16_t>(max / players) : max;
    }
};

// The parameters of one kind of game (1 number of questions, 2 number of
// misses, 3 casino).
struct KindRanges {
    ParamRange questions;
    ParamRange bonus;
    ParamRange frequency;  // -1 is also accepted when there are no bonus questions
    ParamRange misses;
    int32_t starting_min, starting_max;
};

// The ranges of kind `game_type`, or nullptr for an unknown kind.
const KindRanges* kind_ranges(int game_type);

// Colour slots: a foreground 0 to 15, a background 16 x (0 to 7); border
// types 0 to 4.
bool foreground_in_range(int value);
bool background_in_range(int value);
bool border_type_in_range(int value);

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
