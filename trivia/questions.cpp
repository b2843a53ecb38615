/*
 * Fills the global question buffers from the open question volume. load_question reads the record
 * that select_question last put in q.dbf_rec. The other functions check that a volume is usable,
 * cap its playable questions, and read a volume title of the player's own.
 */
#include "trivia/questions.h"

#include <algorithm>
#include <cstddef>

#include <fstream>

#include "trivia/game_state.h"
#include "trivia/shuffle.h"
#include "ui/terminal/cp437_text.h"

namespace trivia {
namespace {

// The question buffers in field order, each with the characters it holds
// before its terminating NUL.
struct QuestionField {
    char* text;
    std::size_t capacity;
};

// Capacity leaves room for the NUL: a char[41] buffer takes 40 characters.
template <std::size_t N>
QuestionField field(char (&buffer)[N]) {
    return {buffer, N - 1};
}

}  // namespace

void load_question(dbf::DbfBlock* dbf_1) {
    // The order must match the volume's field numbers: topic is field 1, wrong field 15.
    const QuestionField fields[] = {
        field(q.topic),   field(q.question_line1), field(q.question_line2), field(q.question_line3), field(q.answer),
        field(q.choice2), field(q.choice3),        field(q.choice4),        field(q.hint1),          field(q.hint2),
        field(q.trivia1), field(q.trivia2),        field(q.trivia3),        field(q.correct),        field(q.wrong),
    };
    dbf::d_getrec(dbf_1, static_cast<uint32_t>(q.dbf_rec));
    int number = 1;
    for (const QuestionField& f : fields) dbf::d_getfld(dbf_1, number++, f.text, f.capacity);
}

bool question_volume_complete(const dbf::DbfBlock& dbf_1) {
    constexpr int kQuestionFields = 15;
    // A good open status, at least 15 fields and one record are all required.
    return dbf_1.status == 1 && dbf_1.field_count >= kQuestionFields && dbf_1.record_count() >= 1;
}

int16_t volume_question_count(const dbf::DbfBlock& dbf_1) {
    // Larger volumes are capped at kQuestionCount, which the question order has room for.
    return static_cast<int16_t>(std::min<uint32_t>(dbf_1.record_count(), kQuestionCount));
}

std::string read_volume_title(const char* file_name) {
    std::ifstream in(file_name, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    // This drops the CR that a CRLF file leaves at the end of the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string title = ui::term::cp437_from_utf8(line);
    const std::size_t first = title.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    // The last non-blank exists here because a first one was found.
    title = title.substr(first, title.find_last_not_of(' ') - first + 1);
    if (title.size() > static_cast<std::size_t>(kVolumeTitleLimit)) title.resize(kVolumeTitleLimit);
    return title;
}

void select_question() {
    const int16_t position = q.question_pointer;
    // Both the position and the entry it names are checked, so a bad shuffle leaves q.dbf_rec
    // unchanged.
    if (position < 0 || position >= q.volume_count) return;
    const int16_t entry = q.index[position];
    if (entry < 0 || entry >= q.volume_count) return;
    q.dbf_rec = text_to_number(q.cards[entry]);
}

}  // namespace trivia
