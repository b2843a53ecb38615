// Writes the seed inputs of every fuzz target into fuzz/corpus/<target>/:
// question files, store files and help files made by the game's own code
// (the volume writer, the settings loaders, the saved-game and hall-of-fame
// code, the help compiler) and short manual texts, in each target's input
// format.
//
//   fuzz-make-corpus fuzz/corpus
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/support.h"
#include "tools/help/source.h"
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

// Builds the path from out_root, which main makes absolute, because store_seeds moves into scratch
// folders between emits. Folders are created as needed, and the size is printed as a record of
// what was written.
void emit(const std::string& target, const std::string& name, const Bytes& bytes) {
    const fs::path folder = out_root / target;
    fs::create_directories(folder);
    fuzz::write_file((folder / name).string(), bytes);
    std::printf("%s/%s: %zu bytes\n", target.c_str(), name.c_str(), bytes.size());
}

// Concatenates the parts in the order given; an empty part adds nothing, so an optional piece can
// be passed as Bytes{}.
Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Two's complement, low byte first, as the targets' i32 reads it: 100 gives 64 00 00 00 and -1
// gives FF FF FF FF.
Bytes le32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
            static_cast<uint8_t>(u >> 24)};
}

// ---- question files ------------------------------------------------------------

void question_seeds() {
    using trivia::volume::Question;
    // Each volume fills every field of each question with text naming its field and question, e.g.
    // "Field 2 of question 3", so every field is distinct and non-empty.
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

// The same layout byte and packed files feed two targets. The store target takes the operation
// bytes after them, while the checker's input ends at the files. Both targets pick the layout by
// taking this byte modulo the layout count.
void store_seed(size_t layout_index, const std::string& name) {
    const trivia::StoreLayout& layout = trivia::kStoreLayouts[layout_index];
    const Bytes files = fuzz::pack_store_files(layout);
    const Bytes which = {static_cast<uint8_t>(layout_index)};
    emit("store", name, join({which, files, kStoreOperations}));
    emit("checker", name, join({which, files}));
}

void store_seeds() {
    // Static so the backend outlives every ui call made here, up to the ui_shutdown at the end.
    static fuzz::EnterBackend backend;
    ui_init(&backend);

    // A fresh folder and state come first, so the files that set_defaults leaves there are the
    // ones packed for layout 0.
    fuzz::enter_scratch_folder();
    fuzz::reset_game_state();
    trivia::set_defaults();
    store_seed(0, "defaults");
    emit("settings", "defaults", join({{0}, fuzz::pack_store_files(trivia::kStoreLayouts[0])}));
    // Bit 1 set, so the settings target stores the defaults back. It reads {7, 0} as handicap 7,
    // then le32(10) as a minimum hall-of-fame score of 10.
    emit("settings", "defaults-stored",
         join({{2}, fuzz::pack_store_files(trivia::kStoreLayouts[0]), {7, 0}, le32(10)}));
    trivia::set_def_colors();
    store_seed(1, "colours");
    emit("settings", "colours", join({{1}, fuzz::pack_store_files(trivia::kStoreLayouts[1])}));
    // The value 3 sets the colour and store bits. The target takes 20 % 266 = 20 as the colour
    // index and reads {14, 0} as the value 14.
    emit("settings", "colours-stored", join({{3}, fuzz::pack_store_files(trivia::kStoreLayouts[1]), {20, 14, 0}}));

    // Kinds 1 to 3 map to saved-game layouts 1 + kind (2 to 4) and hall layouts 4 + kind (5 to 7),
    // the same indexes the targets use.
    for (int kind = 1; kind <= 3; ++kind) {
        fuzz::enter_scratch_folder();
        fuzz::reset_game_state();
        sound_game(kind);
        // The slot picker always answers 3, and the description callback returns true with "Seed
        // game", so the save goes through.
        trivia::write_saved_game([](const auto&) { return 3; },
                                 [](std::string& d) {
                                     d = "Seed game";
                                     return true;
                                 });
        const size_t index = static_cast<size_t>(1 + kind);
        const std::string name = "saved-games-" + std::to_string(kind);
        store_seed(index, name);
        // The leading byte is kind - 1, because the target computes 1 + byte % 3 and so recovers
        // kind. Then come slot 10 to restore, slot 2 to save into, and the typed description.
        emit("saved_games", name,
             join({{static_cast<uint8_t>(kind - 1)},
                   fuzz::pack_store_files(trivia::kStoreLayouts[index]),
                   {10, 2},
                   text("Another game")}));

        // A second fresh folder keeps this kind's hall files apart from the saved-game files just
        // packed.
        fuzz::enter_scratch_folder();
        fuzz::reset_game_state();
        std::vector<trivia::HallEntry> entries;
        // Two entries at 120 and 80; the seed's winner Carol, at 100, falls between them.
        trivia::update_hall_of_fame(kind, "Ann", 120, &entries);
        trivia::update_hall_of_fame(kind, "Bob", 80, &entries);
        const size_t hall = static_cast<size_t>(4 + kind);
        const std::string hall_name = "hall-" + std::to_string(kind);
        store_seed(hall, hall_name);
        // The name is given without a terminator; the hall target reads at most 25 bytes and cuts
        // at the first NUL.
        emit("hall", hall_name,
             join({{static_cast<uint8_t>(kind - 1)},
                   fuzz::pack_store_files(trivia::kStoreLayouts[hall]),
                   le32(100),
                   text("Carol")}));
    }
    // Pairs with the ui_init above; it runs once, after all three kinds.
    ui_shutdown();
}

// ---- the help file --------------------------------------------------------------

namespace hf = ui::helpfile;

// Keeps only the low 16 bits, low byte first; fuzz::kNoFile becomes FF FF.
Bytes le16(int v) { return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF)}; }

// A help input: the category, the file (none when null), the keys.
Bytes help_input(int category, const Bytes* file, const Bytes& keys) {
    // A length of fuzz::kNoFile tells the target to write no file. A real file therefore has to be
    // shorter than that, or it would be read as absent.
    const Bytes length = le16(file ? static_cast<int>(file->size()) : fuzz::kNoFile);
    return join({le16(category), length, file ? *file : Bytes{}, keys});
}

// The help target's key bytes (its table kKeys); other bytes are characters.
enum HelpKey : uint8_t { kF1, kEsc, kPgUp, kPgDn, kUp, kDown, kLeft, kRight, kEnter, kClick };

// Every problem is printed before exiting with status 1, so a help source that does not compile
// stops the whole corpus run.
std::vector<hf::Category> compile_help(const std::string& source) {
    std::vector<hf::Category> categories;
    const std::vector<helpsource::Problem> problems = helpsource::compile(source, &categories);
    for (const helpsource::Problem& p : problems)
        std::fprintf(stderr, "%s\n", helpsource::describe("help source", p).c_str());
    if (!problems.empty()) std::exit(1);
    return categories;
}

constexpr char kTinyHelp[] =
    "@topic 1 Index\n"
    "Two topics: [[Pages]] and [[Carets]].\n"
    "@topic 2 Pages\n"
    "The first page.\n"
    "@page\n"
    "The second page, back to the [[Index]].\n"
    "@topic 3 Carets\n"
    "One caret: ^ and two: ^^.\n"
    "See [[Pages]], [[Index]].\n";

// The shipped help cut to its index and a few topics the index links to,
// so that the seed stays small; links to the topics left out say so.
std::vector<hf::Category> shipped_help_cut() {
    std::ifstream file(TRIVIA_HELP_SOURCE, std::ios::binary);
    const std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::vector<std::string> kept = {"Help Index", "Setup Trivia Game Play", "Play a Game of Trivia",
                                           "Help on Help", "Keys and Mouse"};
    std::vector<hf::Category> cut;
    for (const hf::Category& c : compile_help(source))
        if (std::find(kept.begin(), kept.end(), c.name) != kept.end()) cut.push_back(c);
    // The count check catches any kept name that has no compiled topic, which would otherwise
    // shrink the seed silently.
    if (cut.size() != kept.size()) {
        std::fprintf(stderr, "the shipped help has no topic of some of the names kept\n");
        std::exit(1);
    }
    return cut;
}

void help_seeds() {
    const Bytes tiny = hf::encode(compile_help(kTinyHelp));
    // The bytes below kClick pick keys from the target's table. 'c' is far past the table's size,
    // so the target sends it as a character.
    emit("help", "tiny", help_input(1, &tiny, {kDown, kEnter, kPgDn, kPgUp, kPgDn, kEnter, kEsc, kF1, 'c', kEnter}));
    // After kClick the target reads a row and a column: 8 % ui::kRows and 14 % ui::kCols.
    emit("help", "tiny-click", help_input(3, &tiny, {kClick, 8, 14, kPgDn, kLeft, kRight, kUp, kEnter}));
    // The tiny source defines only topics 1 to 3, so category 99 finds none.
    emit("help", "tiny-unknown-category", help_input(99, &tiny, {kEnter, kF1, kEsc}));
    emit("help", "no-category", help_input(0, &tiny, {kEnter}));
    emit("help", "no-file", help_input(1, nullptr, {kEnter}));
    Bytes not_help = tiny;
    not_help[1] = 'X';
    emit("help", "not-a-help-file", help_input(1, &not_help, {kEnter}));
    Bytes no_end = tiny;
    no_end.resize(no_end.size() - 3);  // the last topic's "*E" line
    emit("help", "no-end-mark", help_input(3, &no_end, {kPgDn, kPgUp}));

    const Bytes cut = hf::encode(shipped_help_cut());
    emit("help", "shipped-cut",
         help_input(1, &cut,
                    {kRight, kEnter, kPgDn, kPgUp, kEsc, kF1, kPgDn, kPgDn, kDown, kEnter, 'x', kPgUp, kPgUp, 'h',
                     kEnter, kPgDn, kEnter}));
}

// ---- the manual -----------------------------------------------------------------

// The manual target's key bytes (its table kKeys).
enum ManualKey : uint8_t { kMHome, kMEnd, kMPgUp, kMPgDn, kMUp, kMDown, kMLeft, kMRight, kMEnter, kMOther, kMResize };

// A manual input: the window's shape (0: the game's), the text (none when
// null), the keys.
Bytes manual_input(uint8_t shape, const std::string* text, const Bytes& keys) {
    // Laid out like help_input, except that the first byte chooses the window shape, which the
    // target takes modulo its shape count.
    const Bytes length = le16(text ? static_cast<int>(text->size()) : fuzz::kNoFile);
    return join({{shape}, length, text ? Bytes(text->begin(), text->end()) : Bytes{}, keys});
}

void manual_seeds() {
    const Bytes walk = {kMDown, kMPgDn, kMPgDn, kMUp, kMEnd, kMPgUp, kMHome, kMRight, kMLeft, kMOther};
    std::string numbered;
    for (int k = 1; k <= 60; ++k) numbered += "Line " + std::to_string(k) + " of the manual.\n";
    const std::string long_lines = std::string(200, 'a') + "\n" + std::string(127, 'b') + "\n" + std::string(126, 'c') +
                                   "\n" + std::string(128, 'd') + "\nshort\n";
    const std::string tabs = "Keys:\tHome\tEnd\n\tindented\n\t\t\n";
    const std::string crlf = "One\r\nTwo\r\n\r\nFour\r\n";
    const std::string no_end = "First\nSecond\nLast without its line end";
    const std::string empty;
    // kMResize consumes le16(300), so the file is cut to 300 bytes while the viewer shows it. The
    // keys after the first Enter run in a second visit, which reads the shortened file.
    emit("manual", "numbered",
         manual_input(0, &numbered,
                      join({walk, {kMEnter, kMPgDn, kMResize}, le16(300), {kMPgDn, kMEnd, kMUp, kMEnter}})));
    emit("manual", "long-lines", manual_input(0, &long_lines, join({walk, {kMEnter}})));
    emit("manual", "tabs-one-row", manual_input(1, &tabs, walk));
    emit("manual", "crlf-two-rows", manual_input(2, &crlf, walk));
    emit("manual", "no-final-end-no-border", manual_input(3, &no_end, walk));
    emit("manual", "numbered-narrow", manual_input(4, &numbered, walk));
    emit("manual", "empty", manual_input(0, &empty, walk));
    // With no file each visit ends on the key that closes its error box, so two Enters give two
    // visits.
    emit("manual", "no-file", manual_input(0, nullptr, {kMEnter, kMEnter}));
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the output folder, is accepted; anything else exits with status 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz-make-corpus FOLDER   (writes FOLDER/<target>/*)\n");
        return 2;
    }
    // Made absolute because the seed functions change the working folder before they emit.
    out_root = fs::absolute(argv[1]);
    question_seeds();
    store_seeds();
    help_seeds();
    manual_seeds();
    return 0;
}
