// The field tables of the game's stores, built at compile time from the
// record layouts: offsets, lengths, type codes, key flags and index names.
#include "trivia/files/layouts.h"

#include <strings.h>
#include <cstring>

namespace trivia {

namespace {

// Non-key fields default to no flags and no index file.
constexpr CBFIELD field(uint16_t offset, uint16_t length, int16_t type, uint16_t flags = 0,
                        const char* index = nullptr) {
    return CBFIELD{offset, length, type, flags, index};
}

constexpr std::array<CBFIELD, kDefaultsFields> defaults_fields() {
    std::array<CBFIELD, kDefaultsFields> f{};
    // The defaults record is packed: the options fill 2 to 13, the long 14 to 17, the name 18 to
    // 44, five ints 45 to 54 and the starting points 55 to 58.
    f[0] = field(0, 2, CB_INT, CB_KEYED, "tgvf1.den");                                        // kind of game
    for (uint16_t i = 1; i <= 6; ++i) f[i] = field(static_cast<uint16_t>(2 * i), 2, CB_INT);  // options
    f[7] = field(14, 4, CB_LONG);     // lowest score for the hall of fame
    f[8] = field(18, 27, CB_STRING);  // name of player 1
    for (uint16_t i = 9; i <= 13; ++i) f[i] = field(static_cast<uint16_t>(45 + 2 * (i - 9)), 2, CB_INT);
    f[14] = field(55, 4, CB_LONG);  // starting points
    return f;
}

constexpr std::array<CBFIELD, kColorsFields> colors_fields() {
    std::array<CBFIELD, kColorsFields> f{};
    for (uint16_t i = 0; i < kColorsFields; ++i) f[i] = field(static_cast<uint16_t>(2 * i), 2, CB_INT);
    // Every colour field is a 2-byte int at offset 2 * i; only the first is keyed and indexed.
    f[0].flags = CB_KEYED;
    f[0].index_name = "tgvf1.con";
    return f;
}

constexpr std::array<CBFIELD, kSavedGameFields> saved_game_fields(const char* index) {
    std::array<CBFIELD, kSavedGameFields> f{};
    f[0] = field(0, 26, CB_STRING, CB_KEYED, index);  // description
    f[1] = field(26, 2, CB_INT);                      // question position
    f[2] = field(28, 2, CB_INT);                      // player announced
    f[3] = field(30, 2, CB_INT);                      // kind of game
    // Parameters: each text, then its number.
    constexpr uint16_t text_lengths[6] = {4, 5, 4, 5, 5, 6};
    // The offsets run 32, 36, 38, 43, 45, 49, 51, 56, 58, 63, 65 and 71, so the last number ends
    // at 73, where player 1 begins.
    uint16_t offset = 32;
    for (int p = 0; p < 6; ++p) {
        f[4 + 2 * p] = field(offset, text_lengths[p], CB_STRING);
        offset = static_cast<uint16_t>(offset + text_lengths[p]);
        f[5 + 2 * p] = field(offset, 2, CB_INT);
        offset = static_cast<uint16_t>(offset + 2);
    }
    // Players 1 to 10: name, eight counters, score (47 bytes each).
    for (int k = 0; k < 10; ++k) {
        // Each player takes 27 + 8 * 2 + 4 = 47 bytes, so base + 43 holds the score; player 10
        // starts at 73 + 47 * 9 = 496 and ends at 543.
        uint16_t base = static_cast<uint16_t>(73 + 47 * k);
        f[16 + 10 * k] = field(base, 27, CB_STRING);
        for (int j = 0; j < 8; ++j) f[17 + 10 * k + j] = field(static_cast<uint16_t>(base + 27 + 2 * j), 2, CB_INT);
        f[25 + 10 * k] = field(static_cast<uint16_t>(base + 43), 4, CB_LONG);
    }
    // The question order follows the last player directly and fills bytes 543 to 842.
    f[116] = field(543, 300, CB_INT_ARRAY);  // question order
    return f;
}

constexpr std::array<CBFIELD, kHallOfFameFields> hall_of_fame_fields(const char* slot_index, const char* score_index) {
    // The slot key is unique but the score key is not, so equal scores can both be stored; a
    // record is 3 + 26 + 4 = 33 bytes.
    return {{
        field(0, 3, CB_STRING, CB_KEYED | CB_UNIQUE, slot_index),  // slot "1" to "10"
        field(3, 26, CB_STRING),                                   // name
        field(29, 4, CB_LONG, CB_KEYED, score_index),              // score
    }};
}

}  // namespace

const std::array<CBFIELD, kDefaultsFields> defldv = defaults_fields();
const std::array<CBFIELD, kColorsFields> dcfldv = colors_fields();
// The three saved-game stores share one layout and differ only in their index file.
const std::array<CBFIELD, kSavedGameFields> nqfldv = saved_game_fields("tgvf1sn.ndx");
const std::array<CBFIELD, kSavedGameFields> nmfldv = saved_game_fields("tgvf1sm.ndx");
const std::array<CBFIELD, kSavedGameFields> cgfldv = saved_game_fields("tgvf1sc.ndx");
const std::array<CBFIELD, kHallOfFameFields> hofldv = hall_of_fame_fields("tgvf1ho1.ndx", "tgvf1ho.ndx");
const std::array<CBFIELD, kHallOfFameFields> hmfldv = hall_of_fame_fields("tgvf1hm1.ndx", "tgvf1hm.ndx");
const std::array<CBFIELD, kHallOfFameFields> hcfldv = hall_of_fame_fields("tgvf1hf1.ndx", "tgvf1hf.ndx");

// Each entry points into one of the tables above; all of them are namespace-scope objects, so the
// pointers stay valid for the whole run.
const std::array<StoreLayout, 8> kStoreLayouts = {{
    {"tgvf1.def", "game defaults", kDefaultsRecordSize, kDefaultsFields, defldv.data()},
    {"tgvf1.col", "colour scheme", kColorsRecordSize, kColorsFields, dcfldv.data()},
    {"tgvf1sn.dat", "saved games, number of questions", kSavedGameRecordSize, kSavedGameFields, nqfldv.data()},
    {"tgvf1sm.dat", "saved games, number of misses", kSavedGameRecordSize, kSavedGameFields, nmfldv.data()},
    {"tgvf1sc.dat", "saved games, casino", kSavedGameRecordSize, kSavedGameFields, cgfldv.data()},
    {"tgvf1ho.dat", "hall of fame, number of questions", kHallOfFameRecordSize, kHallOfFameFields, hofldv.data()},
    {"tgvf1hm.dat", "hall of fame, number of misses", kHallOfFameRecordSize, kHallOfFameFields, hmfldv.data()},
    {"tgvf1hf.dat", "hall of fame, casino", kHallOfFameRecordSize, kHallOfFameFields, hcfldv.data()},
}};

const StoreLayout* find_store_layout(const char* path) {
    if (!path) return nullptr;
    // Only the part after the last '/' is compared, and case is ignored, so "games/TGVF1SC.DAT"
    // finds the casino saved-game layout; a null path or an unknown name gives nullptr.
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    for (const StoreLayout& layout : kStoreLayouts)
        if (strcasecmp(name, layout.record_file) == 0) return &layout;
    return nullptr;
}

}  // namespace trivia
