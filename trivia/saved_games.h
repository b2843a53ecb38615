// Saving a game from the turn announcement and restoring one from the opening
// menu of a game loop.  The saved-game file is chosen by g.game_type.
//
// Each kind of game has its own file of ten slots, listed in the order of
// their descriptions.  A file found damaged is never written: the restore
// starts a new game instead and the save says that it could not be made.
// A file that lost slots (a save cut short between taking the old record out
// and putting the new one in) gets them back as seed slots.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "trivia/record_codec.h"

namespace trivia {

struct RepairSummary;

// Lets the players pick a slot and a description and writes the whole game
// state there; a completed save ends the program (raises players_done(),
// trivia/program_end.h).  Returns when nothing was saved, and the turn goes
// on.
void save_game();

// Lets the players pick a saved game and loads it into the game state.
// Returns true with the saved question position and the player to start
// with; false when no game was restored (the game then starts new).
bool restore_saved_game(int* question_position, int* start_player);

// ---- the work under the dialogs, with the choices as callbacks ---------------

// kChanged: the slot chosen was changed by another copy of the game while
// the list was shown (nothing was written; list again).
enum class SaveOutcome { kSaved, kCancelled, kChanged, kDamaged, kFailed };

// Picks a slot from the ten descriptions: 1 to 10, or anything else to
// cancel.
using ChooseSlot = std::function<int(const std::vector<std::string>& descriptions)>;
// Edits the description (at most 25 characters) of the chosen slot; false
// cancels the save.
using EditDescription = std::function<bool(std::string& description)>;

// The saved-game file of a kind of game: its record file name, or nullptr
// for an unknown kind.
const char* saved_game_file_name(int game_type);

// Writes the game state (g, q) into the slot chosen in the file of
// g.game_type.  Shows no window of its own.  The file is locked only while
// it is read or written, never while `choose` or `edit` wait for the
// player, so another copy of the game in the same folder never waits on
// this one's dialogs; a slot it changed meanwhile gives kChanged.  When the file was found
// damaged and repaired (and held more than seeds), `repaired` says so
// before `choose` is called.
SaveOutcome write_saved_game(const ChooseSlot& choose, const EditDescription& edit, RepairSummary* repaired = nullptr);

enum class RestoreOutcome { kRestored, kCancelled, kChanged, kDamaged, kUnplayable, kOtherQuestions };

// Reads the record of the slot chosen in the file of `game_type` (making
// the file, or the slots it lost, as needed).  A record holding values the
// game cannot use is kUnplayable; one whose question order does not fit the
// volume's q.volume_count questions (saved before the volume changed) is
// kOtherQuestions; either way its slot is set back to a seed.  Shows no
// window of its own and changes no game state.  `repaired` as for
// write_saved_game.
RestoreOutcome read_saved_game(int game_type, const ChooseSlot& choose, SavedGameRecord* record,
                               RepairSummary* repaired = nullptr);

}  // namespace trivia
