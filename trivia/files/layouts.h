// Record layouts of the game's eight keyed record stores: the field tables
// the game opens them with, their record sizes and file names, and a lookup
// by file name for the tools that inspect them.
#pragma once

#include <array>
#include <cstdint>

#include "store/record_store.h"

namespace trivia {

// Record sizes and field counts.
constexpr uint16_t kDefaultsRecordSize = 59;
constexpr int kDefaultsFields = 15;
constexpr uint16_t kColorsRecordSize = 332;
constexpr int kColorsFields = 166;
constexpr uint16_t kSavedGameRecordSize = 843;
constexpr int kSavedGameFields = 117;
constexpr uint16_t kHallOfFameRecordSize = 33;
constexpr int kHallOfFameFields = 3;

// Game defaults ("tgvf1.def" + "tgvf1.den") and colour scheme ("tgvf1.col" + "tgvf1.con").
extern const std::array<CBFIELD, kDefaultsFields> defldv;
extern const std::array<CBFIELD, kColorsFields> dcfldv;

// Saved games: number of questions, number of misses, casino.
extern const std::array<CBFIELD, kSavedGameFields> nqfldv;
extern const std::array<CBFIELD, kSavedGameFields> nmfldv;
extern const std::array<CBFIELD, kSavedGameFields> cgfldv;

// Halls of fame: field 0 slot (unique key), 1 name, 2 score (key).
extern const std::array<CBFIELD, kHallOfFameFields> hofldv;
extern const std::array<CBFIELD, kHallOfFameFields> hmfldv;
extern const std::array<CBFIELD, kHallOfFameFields> hcfldv;

struct StoreLayout {
    const char* record_file;  // e.g. "tgvf1ho.dat"
    const char* title;        // what the store holds, for people
    uint16_t record_size;
    int field_count;
    const CBFIELD* fields;
};

// The eight stores, in the order above.
extern const std::array<StoreLayout, 8> kStoreLayouts;

// The layout of the store whose record file has this name (the directory
// part is ignored, letter case too), or NULL.
const StoreLayout* find_store_layout(const char* path);

}  // namespace trivia
