// The two settings files: the game defaults ("tgvf1.def" with its index
// "tgvf1.den") and the colour scheme ("tgvf1.col" with "tgvf1.con").  Each
// holds one record; it is made with the factory values the first time the
// game starts and loaded into the program's variables at every start.
//
// A settings file found damaged is made again with the factory values, after
// a warning that names it.  One whose repair fails for a passing reason (no
// space, no permission, a file too large to check) is never deleted: the
// warning says why, the values it holds are used (else the factory ones),
// and the next start repairs it.
#pragma once

#include <cstdint>

namespace trivia {

// Loads the defaults file (making it when missing) into the kind of game,
// the options, the parameters and player 1.
void set_defaults();
// Fills the defaults record with the factory values and inserts it into the
// defaults file opened by set_defaults.
void create_default_file();
// Loads the colour file (making it when missing) into every colour and
// border slot.
void set_def_colors();
// Fills the colour record with the factory scheme and inserts it into the
// colour file opened by set_def_colors.
void create_def_color_file();
// Deletes the settings file and loads it again, which makes it anew with the
// factory values.
void restore_factory_defaults();
void restore_factory_colors();

// Writes the variables back into the settings files and loads them again
// (the editors' "store"): the defaults record from the kind of game, the
// options, player 1 and the parameters; the colour record from every slot.
// False when the file was found damaged or the record could not be written;
// a warning has then been shown, and the values stay in play unwritten.
bool store_defaults();
bool store_colors();

// The defaults record's reserved field as it was loaded, written back
// unchanged by store_defaults.
int16_t defaults_reserved_flag();

}  // namespace trivia
