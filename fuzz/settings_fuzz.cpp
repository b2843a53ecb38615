// The game's settings loaders on any files.  Input: a byte (bit 0: the
// colour file instead of the defaults file; bit 1: store the settings back
// after loading, as the editors do), the file's store files, then bytes
// that change the loaded variables before the store.
#include "fuzz/support.h"
#include "trivia/colors.h"
#include "trivia/files/layouts.h"
#include "trivia/game_state.h"
#include "trivia/program_end.h"
#include "trivia/settings.h"
#include "ui/toolkit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::EnterBackend backend;
    fuzz::enter_scratch_folder();
    fuzz::reset_game_state();
    fuzz::Reader in(data, size);
    const uint8_t how = in.byte();
    const bool colours = how & 1, store = how & 2;
    fuzz::write_store_files(in, trivia::kStoreLayouts[colours ? 1 : 0]);

    ui_init(&backend);
    try {
        if (colours) {
            trivia::set_def_colors();
            if (store) {
                trivia::colors.tgcolor[in.byte() % 266] = static_cast<int16_t>(in.u16());
                trivia::store_colors();
            }
        } else {
            trivia::set_defaults();
            if (store) {
                trivia::g.player_name[1].handicap = static_cast<int16_t>(in.u16());
                trivia::g.gmin_score_hof = in.i32();
                trivia::store_defaults();
            }
        }
    } catch (const trivia::ProgramEnd&) {
        // "*** Error %d opening ..." and the end of the program: documented.
    }
    ui_shutdown();
    return 0;
}
