/*
 * Helpers for the persistence tests that work on files in the current folder. They build
 * saved-game records from seeded random games, save a game into the slot whose description
 * matches, and read the saved-game and hall-of-fame files back as maps keyed by description or
 * slot. They also take and put back a snapshot of the folder's regular files. prepare_files fills
 * the slots and the hall of fame and then takes the snapshot, so restore_pristine only works after
 * it has run.
 */
#include "tests/persist/cut_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "trivia/game_state.h"
#include "trivia/hall_of_fame.h"
#include "trivia/saved_games.h"

namespace cuttest {

using namespace trivia;

// An unset or empty variable gives the fallback. Any other text goes through strtoul in base 10,
// so text that does not start with digits reads as 0, not as the fallback.
unsigned env_number(const char* name, unsigned fallback) {
    const char* v = std::getenv(name);
    return v && *v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : fallback;
}

std::string slot_name(int k) { return "Slot " + std::to_string(k); }

// rfind starting at position 0 is a prefix test: it is true only when d begins with "Saved Game
// #".
bool is_seed_description(const std::string& d) { return d.rfind("Saved Game #", 0) == 0; }

SavedGameRecord saved_record(int k, uint32_t seed) {
    GameState gs;
    QuestionRecord qr;
    persisttest::fill_random_game(seed, gs, qr, kNumQuestions);
    SavedGameRecord rec{};
    set_saved_description(rec, slot_name(k).c_str());
    fill_saved_game(rec, gs, qr);
    return rec;
}

// The chooser returns the 1-based position of the slot whose description equals the one given, or
// -1 when no slot matches. The function is true only when write_saved_game reports kSaved.
bool save_into(const std::string& description, uint32_t seed) {
    QuestionRecord qr;
    persisttest::fill_random_game(seed, g, qr, kNumQuestions);
    q = qr;
    const auto choose = [&](const std::vector<std::string>& slots) {
        const auto at = std::find(slots.begin(), slots.end(), description);
        return at == slots.end() ? -1 : static_cast<int>(at - slots.begin()) + 1;
    };
    return write_saved_game(choose, [&](std::string& d) {
               d = description;
               return true;
           }) == SaveOutcome::kSaved;
}

// Keys are the stored descriptions, so when two records share a description the later one
// overwrites the earlier.
std::map<std::string, Bytes> by_description() {
    std::map<std::string, Bytes> out;
    for (const Bytes& rec : persisttest::records_by_key(kSavedFile, 0)) {
        SavedGameRecord r{};
        std::copy(rec.begin(), rec.end(), r.begin());
        out[saved_description(r)] = rec;
    }
    return out;
}

std::map<std::string, Bytes> by_slot() {
    std::map<std::string, Bytes> out;
    for (const Bytes& rec : persisttest::records_by_key(kHallFile, 0)) {
        HallOfFameRecord r{};
        std::copy(rec.begin(), rec.end(), r.begin());
        out[hof_slot(r)] = rec;
    }
    return out;
}

// Each save takes the first slot still described as a seed, so the ten saves fill successive
// seeded slots with "Slot 0" to "Slot 9".
void SlotFilesTest::prepare_files() {
    for (int k = 0; k < 10; ++k) {
        const auto choose = [&](const std::vector<std::string>& slots) {
            const auto at = std::find_if(slots.begin(), slots.end(), is_seed_description);
            return at == slots.end() ? -1 : static_cast<int>(at - slots.begin()) + 1;
        };
        QuestionRecord qr;
        persisttest::fill_random_game(static_cast<uint32_t>(k), g, qr, kNumQuestions);
        q = qr;
        ASSERT_EQ(SaveOutcome::kSaved, write_saved_game(choose, [k](std::string& d) {
                      d = slot_name(k);
                      return true;
                  }));
    }
    std::vector<HallEntry> shown;
    // Nine entries score kHighScores+0 to +8, and "Runner" with a score of 1 must still be
    // reported as entered.
    for (int k = 0; k < 9; ++k)
        update_hall_of_fame(kNumQuestions, ("Keeper " + std::to_string(k)).c_str(), kHighScores + k, &shown);
    ASSERT_EQ(HallOutcome::kEntered, update_hall_of_fame(kNumQuestions, "Runner", 1, &shown));
    // The snapshot is taken last so that it holds every file written above.
    pristine_ = folder_files();
}

std::map<std::string, Bytes> folder_files() {
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = persisttest::read_file(entry.path().filename().string());
    return files;
}

// Files missing from the snapshot are deleted first. Then every snapshot file is rewritten in
// full, since "wb" truncates it. An empty file is recreated empty because fwrite is skipped.
void put_folder_back(const std::map<std::string, Bytes>& files) {
    std::vector<std::string> made;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.is_regular_file() && !files.count(entry.path().filename().string()))
            made.push_back(entry.path().filename().string());
    for (const std::string& name : made) std::remove(name.c_str());
    for (const auto& [name, bytes] : files) {
        FILE* f = std::fopen(name.c_str(), "wb");
        ASSERT_NE(nullptr, f);
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// Files made since (a journal, a note of a repair) go.
void SlotFilesTest::restore_pristine() { put_folder_back(pristine_); }

}  // namespace cuttest
