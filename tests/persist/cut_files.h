// Shared by the tests that cut saves and hall-of-fame updates short (by a
// kill, by a simulated power cut): ten named slots each holding its own
// game, a hall whose nine upper entries never change, and ways to look at
// them slot by slot.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/persist/persist_support.h"
#include "trivia/record_codec.h"

namespace cuttest {

using Bytes = std::vector<uint8_t>;

constexpr const char* kSavedFile = "tgvf1sn.dat";
constexpr const char* kHallFile = "tgvf1ho.dat";
constexpr int32_t kHighScores = 2000000;  // the nine entries that must never change

// A number from the environment, or `fallback`.
unsigned env_number(const char* name, unsigned fallback);

std::string slot_name(int k);
bool is_seed_description(const std::string& d);

// The record a save of `seed`'s game state into slot `k` writes.
trivia::SavedGameRecord saved_record(int k, uint32_t seed);
// Saves `seed`'s game state into the slot listed as `description`, keeping
// the description.  False when the slot is not listed or nothing was saved.
bool save_into(const std::string& description, uint32_t seed);

// The saved games by description, the hall's entries by slot, as the store reads them.
std::map<std::string, Bytes> by_description();
std::map<std::string, Bytes> by_slot();

// Every file of the working folder; putting them back removes the others.
std::map<std::string, Bytes> folder_files();
void put_folder_back(const std::map<std::string, Bytes>& files);

class SlotFilesTest : public persisttest::PersistTest {
protected:
    // Ten named slots, each with its own game, and a hall whose nine upper
    // entries are far above the lowest one, the only one a later winner
    // replaces; a copy of every file is kept.
    void prepare_files();
    // Writes the copies back.
    void restore_pristine();

    std::map<std::string, Bytes> pristine_;
};

}  // namespace cuttest
