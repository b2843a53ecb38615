// The note a repair that loses records leaves beside the store
// ("<record file>-lost"): one line per lost record, naming it as the player
// knows it (a saved game by its description, a hall-of-fame entry by its
// place).  It is written and made durable before the repair changes
// anything, and removed only once the player has seen the warning, so a
// program that dies in between (killed during the repair, or before the
// warning came up) does not lose a save in silence: the next start finds
// the note and says what was lost.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace trivia {

// How the player knows a record of the store `data_file` ("Saved game
// "Friday"", "hall of fame entry 3", "the game defaults").
std::string lost_record_name(const char* data_file, const unsigned char* record, std::size_t size);

// Adds `names` to the note of `data_file` (made durable).  0 on success,
// -1 with errno set.
int note_lost_records(const char* data_file, const std::vector<std::string>& names);
// The names the note holds; none when there is no note.
std::vector<std::string> noted_lost_records(const char* data_file);
// Removes the note (after the player was told).
void forget_lost_records(const char* data_file);

// "Lost: <name>, <name>..." within `width` columns.
std::string lost_line(const std::vector<std::string>& names, std::size_t width);

}  // namespace trivia
