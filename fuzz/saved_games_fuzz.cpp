// The game's saved-game loader on any files: the slot list, a restore of
// the slot the input picks (loaded into the game state when playable), and
// a save into a slot.  Input: a byte for the kind of game, the store files
// of that kind, then the slot to restore, the slot to save into and the
// description typed.
#include <string>

#include "fuzz/support.h"
#include "trivia/files/layouts.h"
#include "trivia/game_state.h"
#include "trivia/program_end.h"
#include "trivia/record_codec.h"
#include "trivia/saved_games.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_scratch_folder();
    fuzz::reset_game_state();
    fuzz::Reader in(data, size);
    const int kind = 1 + in.byte() % 3;
    fuzz::write_store_files(in, trivia::kStoreLayouts[static_cast<size_t>(1 + kind)]);  // sn, sm, sc
    const int restore_tag = in.byte() % 12, save_tag = in.byte() % 12;
    const std::vector<uint8_t> typed = in.bytes(30);

    try {
        trivia::SavedGameRecord rec{};
        const auto pick = [](int tag) { return [tag](const std::vector<std::string>&) { return tag; }; };
        if (trivia::read_saved_game(kind, pick(restore_tag), &rec) == trivia::RestoreOutcome::kRestored)
            trivia::load_saved_game(rec, trivia::g, trivia::q);
        trivia::g.game_type = static_cast<int16_t>(kind);
        trivia::write_saved_game(pick(save_tag), [&](std::string& description) {
            description.assign(typed.begin(), typed.end());
            description.resize(description.find('\0') == std::string::npos ? description.size()
                                                                           : description.find('\0'));
            if (description.size() > 25) description.resize(25);
            return !typed.empty();
        });
    } catch (const trivia::ProgramEnd&) {
    }
    return 0;
}
