// The game's hall-of-fame loader on any files: a winner offered to the hall
// and the ten entries read back.  Input: a byte for the kind of game, the
// store files of that hall, the winner's score and name.
#include <string>

#include "fuzz/support.h"
#include "trivia/hall_of_fame.h"
#include "trivia/program_end.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_scratch_folder();
    fuzz::reset_game_state();
    fuzz::Reader in(data, size);
    const int kind = 1 + in.byte() % 3;
    fuzz::write_store_files(in, trivia::kStoreLayouts[static_cast<size_t>(4 + kind)]);  // ho, hm, hf
    const int32_t score = in.i32();
    const std::vector<uint8_t> name_bytes = in.bytes(25);
    std::string name(name_bytes.begin(), name_bytes.end());
    name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));

    try {
        std::vector<trivia::HallEntry> entries;
        trivia::update_hall_of_fame(kind, name.c_str(), score, &entries);
    } catch (const trivia::ProgramEnd&) {
    }
    return 0;
}
