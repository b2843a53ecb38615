// The question reader on any file: the input is the whole question file.
// Opens it as the game does, checks it as the game does at start, then
// reads records by number (the first two bytes pick up to 16 more numbers
// from the end of the input) and copies every field, as load_question does
// and past both ends of the field table.
#include <cstring>

#include "fuzz/support.h"
#include "trivia/dbf/dbf.h"
#include "trivia/game_state.h"
#include "trivia/questions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_scratch_folder();
    fuzz::write_file(trivia::kQuestionFileName, std::vector<uint8_t>(data, data + size));
    fuzz::reset_game_state();

    trivia::dbf::DbfBlock block;
    std::snprintf(block.file_name, sizeof block.file_name, "%s", trivia::kQuestionFileName);
    if (trivia::dbf::d_open(&block) != trivia::dbf::kOk) return 0;
    trivia::question_volume_complete(block);

    // Record numbers: the first, the last, one past, and some from the input.
    std::vector<uint32_t> numbers = {1, block.record_count(), block.record_count() + 1, 0};
    fuzz::Reader in(data, size);
    for (int k = 0; k < 16 && in.left() >= 4; ++k) numbers.push_back(static_cast<uint32_t>(in.i32()) % 200);
    char text[300];
    for (const uint32_t number : numbers) {
        trivia::q.dbf_rec = static_cast<int32_t>(number);
        trivia::load_question(&block);
        for (int field = 0; field <= block.field_count + 1; ++field)
            trivia::dbf::d_getfld(&block, field, text, sizeof text - 1);
    }
    trivia::dbf::d_close(&block);
    return 0;
}
