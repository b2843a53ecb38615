#include "trivia/questions.h"

#include <cstddef>

#include "trivia/game_state.h"
#include "trivia/shuffle.h"

namespace trivia {
namespace {

// The question buffers in field order, each with the characters it holds
// before its terminating NUL.
struct QuestionField {
    char* text;
    std::size_t capacity;
};

template <std::size_t N>
QuestionField field(char (&buffer)[N]) {
    return {buffer, N - 1};
}

}  // namespace

void load_question(dbf::DbfBlock* dbf_1) {
    const QuestionField fields[] = {
        field(q.topic),   field(q.question_line1), field(q.question_line2),
        field(q.question_line3), field(q.answer), field(q.choice2),
        field(q.choice3), field(q.choice4), field(q.hint1),
        field(q.hint2),   field(q.trivia1), field(q.trivia2),
        field(q.trivia3), field(q.correct), field(q.wrong),
    };
    dbf::d_getrec(dbf_1, static_cast<uint32_t>(q.dbf_rec));
    int number = 1;
    for (const QuestionField& f : fields) dbf::d_getfld(dbf_1, number++, f.text, f.capacity);
}

bool question_volume_complete(const dbf::DbfBlock& dbf_1) {
    constexpr int kQuestionFields = 15;
    return dbf_1.status == 1 && dbf_1.field_count >= kQuestionFields &&
           dbf_1.record_count() >= static_cast<uint32_t>(kQuestionCount);
}

void select_question() {
    const int16_t position = q.question_pointer;
    if (position < 0 || position >= kQuestionCount) return;
    const int16_t entry = q.index[position];
    if (entry < 0 || entry >= kQuestionCount) return;
    q.dbf_rec = text_to_number(q.cards[entry]);
}

}  // namespace trivia
