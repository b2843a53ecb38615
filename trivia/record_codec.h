// The on-disk records of the game's files and their translation to and from
// the program's variables: the defaults record, the colour record, the saved
// game and the hall-of-fame entry.
//
// A record is a plain array of bytes.  Integers are written little-endian,
// one byte at a time (bytes/little_endian.h), and texts are zero-terminated
// inside their field, so the files read the same on every machine whatever
// the layout of the structures in memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "trivia/colors.h"
#include "trivia/files/layouts.h"  // record sizes and field counts
#include "trivia/game_state.h"

namespace trivia {

// ---- texts ------------------------------------------------------------------
// Writes `text` into a field of `width` bytes: at most width - 1 characters,
// the rest zero.
void put_text(uint8_t* field, size_t width, const char* text);
// The text of a field: up to its first zero, at most `width` bytes.
std::string get_text(const uint8_t* field, size_t width);
// Copies the text of a field into a zero-terminated buffer of `size` bytes.
void copy_text(char* out, size_t size, const uint8_t* field, size_t width);

// ---- defaults record (59 bytes, 15 fields) ----------------------------------
using DefaultsRecord = std::array<uint8_t, kDefaultsRecordSize>;

DefaultsRecord factory_defaults_record();
// Writes the options, player 1 and the parameters; `reserved` goes into the
// field that is carried unchanged from the record that was loaded.
DefaultsRecord make_defaults_record(const GameState& gs, int16_t reserved);
// Loads the record into the variables: kind of game, options, parameters and
// player 1 (name trimmed, counters reset); num_of_players becomes 1.
void load_defaults_record(const DefaultsRecord& rec, GameState& gs);
int16_t defaults_reserved_flag(const DefaultsRecord& rec);

// ---- colour record (332 bytes, 166 fields) ----------------------------------
using ColourRecord = std::array<uint8_t, kColorsRecordSize>;

ColourRecord make_colour_record(const ColourScheme& scheme);
void load_colour_record(const ColourRecord& rec, ColourScheme& scheme);

// ---- saved game (843 bytes, 117 fields) -------------------------------------
constexpr size_t kDescriptionWidth = 26;  // 25 characters and the zero
using SavedGameRecord = std::array<uint8_t, kSavedGameRecordSize>;

std::string saved_description(const SavedGameRecord& rec);
void set_saved_description(SavedGameRecord& rec, const char* text);
// Every field but the description, from the game state: the question
// position, the player being announced, the parameters with their texts, the
// ten players and the question order.
void fill_saved_game(SavedGameRecord& rec, const GameState& gs, const QuestionRecord& qr);
// The reverse for everything after the question position and the player,
// which the caller takes with the two accessors below.
void load_saved_game(const SavedGameRecord& rec, GameState& gs, QuestionRecord& qr);
int16_t saved_question_position(const SavedGameRecord& rec);
int16_t saved_player_up(const SavedGameRecord& rec);
// True when the record can be played: every value within the ranges of
// trivia/files/record_ranges.h (a known kind of game, 1 to 10 players, the
// announced player among them, a question position within the order, an
// order that names each question exactly once, parameters and counters the
// game could have made).
bool saved_game_playable(const SavedGameRecord& rec);
// True when a playable record's question order fits a volume of
// `volume_count` questions: its first volume_count entries name those
// questions and its question position lies within them.  A record saved
// while the volume held more questions does not.
bool saved_game_fits_volume(const SavedGameRecord& rec, int volume_count);
// Seed record i (1 to 10) of the file of `game_type`, with `order` as the
// question order.
SavedGameRecord seed_saved_game(int i, int16_t game_type, const int16_t (&order)[kQuestionCount]);

// ---- hall-of-fame entry (33 bytes, 3 fields) --------------------------------
constexpr size_t kHofSlotWidth = 3;
using HallOfFameRecord = std::array<uint8_t, kHallOfFameRecordSize>;

std::string hof_slot(const HallOfFameRecord& rec);
std::string hof_name(const HallOfFameRecord& rec);
int32_t hof_score(const HallOfFameRecord& rec);
void set_hof_entry(HallOfFameRecord& rec, const char* name, int32_t score);
// Seed entry i (1 to 10): slot "i", 25 blanks, score 0.
HallOfFameRecord seed_hall_of_fame(int i);

}  // namespace trivia
