// Loading the question on screen from the question volume.
#pragma once

#include <cstdint>
#include <string>

#include "trivia/dbf/dbf.h"

namespace trivia {

// Name of the question volume in the game folder.
constexpr const char* kQuestionFileName = "tgvf1.ovl";
// Name of the file that gives a volume of the player's own its title; the
// shipped volume has none.
constexpr const char* kVolumeTitleFileName = "tgvf1.ttl";
// The longest title shown: as long as the shipped volume's, so that the back
// drop's top border holds "Tovrin Trivia Pro - " and the title and still has
// room for the help notice beside them when the screen's last row is cut.
constexpr int kVolumeTitleLimit = 29;

// Reads record q.dbf_rec of the volume and copies its fields 1 to 15 into the
// question buffers of q, from topic to wrong, each cut to its buffer.  A record
// number outside the volume leaves the previous question in the buffers; a
// record the file no longer holds whole leaves them empty.
void load_question(dbf::DbfBlock* dbf_1);

// True when the open volume has what the game asks of it: the fifteen fields
// of a question and at least one question.
bool question_volume_complete(const dbf::DbfBlock& dbf_1);

// The questions a game plays from the open volume: its records, at most the
// 150 the question order has room for.
int16_t volume_question_count(const dbf::DbfBlock& dbf_1);

// The title in the file `file_name`: its first line, UTF-8, in the game's
// code page (a character it cannot show becomes '?'), without the blanks
// around it and cut to kVolumeTitleLimit characters.  Empty when there is no
// such file or no title in it.
std::string read_volume_title(const char* file_name);

// Sets q.dbf_rec to the record named by q.cards at the question order's
// position q.question_pointer (that is, q.index[q.question_pointer] + 1).
// Positions and entries outside the volume's questions leave it as it is.
void select_question();

}  // namespace trivia
