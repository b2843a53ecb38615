// Loading the question on screen from the question volume.
#pragma once

#include <cstdint>

#include "trivia/dbf/dbf.h"

namespace trivia {

// Name of the question volume in the game folder.
constexpr const char* kQuestionFileName = "tgvf1.ovl";

// Reads record q.dbf_rec of the volume and copies its fields 1 to 15 into the
// question buffers of q, from topic to wrong, each cut to its buffer.  A record
// number outside the volume leaves the previous question in the buffers; a
// record the file no longer holds whole leaves them empty.
void load_question(dbf::DbfBlock* dbf_1);

// True when the open volume has what the game asks of it: the fifteen fields
// of a question and a record for every position of the question order.
bool question_volume_complete(const dbf::DbfBlock& dbf_1);

// Sets q.dbf_rec to the record named by q.cards at the question order's
// position q.question_pointer (that is, q.index[q.question_pointer] + 1).
void select_question();

}  // namespace trivia
