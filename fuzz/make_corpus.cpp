// Writes the seed inputs of every fuzz target into fuzz/corpus/<target>/:
// question files and store files made by the game's own code (the volume
// writer, the settings loaders, the saved-game and hall-of-fame code), in
// each target's input format.
//
//   fuzz-make-corpus fuzz/corpus
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/support.h"
#include "tools/questions/volume.h"
#include "trivia/game_state.h"
#include "trivia/hall_of_fame.h"
#include "trivia/saved_games.h"
#include "trivia/settings.h"
#include "ui/toolkit.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

fs::path out_root;

void emit(const std::string& target, const std::string& name, const Bytes& bytes) {
    const fs::path folder = out_root / target;
    fs::create_directories(folder);
    fuzz::write_file((folder / name).string(), bytes);
    std::printf("%s/%s: %zu bytes\n", target.c_str(), name.c_str(), bytes.size());
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes le32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
            static_cast<uint8_t>(u >> 24)};
}

// ---- question files ------------------------------------------------------------

void question_seeds() {
    using trivia::volume::Question;
    for (const int count : {1, 3, 12}) {
        std::vector<Question> questions;
        for (int k = 1; k <= count; ++k) {
            Question q;
            for (int f = 0; f < trivia::volume::kFieldCount; ++f)
                q[static_cast<size_t>(f)] = "Field " + std::to_string(f + 1) + " of question " + std::to_string(k);
            questions.push_back(q);
        }
        emit("questions", "volume-" + std::to_string(count), trivia::volume::encode_table(questions, {2026, 12, 12}));
    }
}

// ---- stores -------------------------------------------------------------------------

// A state the game could save: the factory defaults of `kind`.
void sound_game(int kind) {
    trivia::set_defaults();
    trivia::g.game_type = static_cast<int16_t>(kind);
    if (kind == trivia::kCasino) {
        trivia::g.numb_quest = 10;
        trivia::g.num_bonus = 5;
        trivia::g.starting_points = 1000;
    }
    trivia::init_players(trivia::g, 1, trivia::kMaxPlayers);
    trivia::g.player_up = 1;  // saves are made at a turn announcement
}

// Operations for the store target: walk key 0, read, change and put back,
// insert, delete, walk the last key, count.
const Bytes kStoreOperations = {1, 0, 3, 0, 2, 0, 3, 0, 12, 0, 5, 200, 7, 5, 0, 6, 0, 1, 1, 2, 1, 0, 0};

void store_seed(size_t layout_index, const std::string& name) {
    const trivia::StoreLayout& layout = trivia::kStoreLayouts[layout_index];
    const Bytes files = fuzz::pack_store_files(layout);
    const Bytes which = {static_cast<uint8_t>(layout_index)};
    emit("store", name, join({which, files, kStoreOperations}));
    emit("checker", name, join({which, files}));
}

void store_seeds() {
    static fuzz::EnterBackend backend;
    ui_init(&backend);

    fuzz::enter_scratch_folder();
    fuzz::reset_game_state();
    trivia::set_defaults();
    store_seed(0, "defaults");
    emit("settings", "defaults", join({{0}, fuzz::pack_store_files(trivia::kStoreLayouts[0])}));
    emit("settings", "defaults-stored", join({{2}, fuzz::pack_store_files(trivia::kStoreLayouts[0]), {7, 0}, le32(10)}));
    trivia::set_def_colors();
    store_seed(1, "colours");
    emit("settings", "colours", join({{1}, fuzz::pack_store_files(trivia::kStoreLayouts[1])}));
    emit("settings", "colours-stored", join({{3}, fuzz::pack_store_files(trivia::kStoreLayouts[1]), {20, 14, 0}}));

    for (int kind = 1; kind <= 3; ++kind) {
        fuzz::enter_scratch_folder();
        fuzz::reset_game_state();
        sound_game(kind);
        trivia::write_saved_game([](const auto&) { return 3; },
                                 [](std::string& d) {
                                     d = "Seed game";
                                     return true;
                                 });
        const size_t index = static_cast<size_t>(1 + kind);
        const std::string name = "saved-games-" + std::to_string(kind);
        store_seed(index, name);
        emit("saved_games", name,
             join({{static_cast<uint8_t>(kind - 1)}, fuzz::pack_store_files(trivia::kStoreLayouts[index]), {10, 2},
                   text("Another game")}));

        fuzz::enter_scratch_folder();
        fuzz::reset_game_state();
        std::vector<trivia::HallEntry> entries;
        trivia::update_hall_of_fame(kind, "Ann", 120, &entries);
        trivia::update_hall_of_fame(kind, "Bob", 80, &entries);
        const size_t hall = static_cast<size_t>(4 + kind);
        const std::string hall_name = "hall-" + std::to_string(kind);
        store_seed(hall, hall_name);
        emit("hall", hall_name,
             join({{static_cast<uint8_t>(kind - 1)}, fuzz::pack_store_files(trivia::kStoreLayouts[hall]), le32(100),
                   text("Carol")}));
    }
    ui_shutdown();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz-make-corpus FOLDER   (writes FOLDER/<target>/*)\n");
        return 2;
    }
    out_root = fs::absolute(argv[1]);
    question_seeds();
    store_seeds();
    return 0;
}
