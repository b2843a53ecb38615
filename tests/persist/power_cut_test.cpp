// Saves and hall-of-fame updates cut by a simulated power cut.
//
// The store's files go through a layer that, at a cut point chosen by a
// seed, leaves on the disk what a machine losing power could leave: what
// the last fsync of each file made durable plus an arbitrary part of what
// was written since, writes torn at 512-byte sectors.  The next start of the
// game then lists the slots (or offers a score of 0 to the hall), repairing
// what it finds damaged.  Every slot and entry but the one being written
// must come back byte for byte; the one being written holds its old
// contents or its new contents, never its seed nor anything else (a
// replacement is atomic); the checker accepts the files.
//
// POWER_CUT_SEED=<n> replays a run, POWER_CUT_ROUNDS=<n> sets the number of
// cuts of each kind (thousands for a campaign); a failure names the seed
// and the round.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "tests/persist/persist_support.h"
#include "tests/persist/power_cut_fixture.h"
#include "trivia/game_state.h"
#include "trivia/hall_of_fame.h"
#include "trivia/record_codec.h"
#include "trivia/saved_games.h"

namespace trivia {
namespace {

using namespace cuttest;

class PowerCutTest : public PowerCutFilesTest {
protected:
    int old_ = 0, new_ = 0, seeded_ = 0;
};

TEST_F(PowerCutTest, ACutSaveLeavesEveryOtherSlotWholeAndItsOwnOldNewOrSeed) {
    prepare_files();
    const unsigned seed = env_number("POWER_CUT_SEED", 20261213);
    const unsigned rounds = env_number("POWER_CUT_ROUNDS", 150);
    std::mt19937_64 rng(seed);
    const long per_save = operations_of([] { ASSERT_TRUE(save_into(slot_name(0), 1)); });
    ASSERT_GT(per_save, 0);

    for (unsigned round = 0; round < rounds; ++round) {
        SCOPED_TRACE("POWER_CUT_SEED=" + std::to_string(seed) + " round " + std::to_string(round));
        const int target = static_cast<int>(rng() % 10);
        const long cut_at = static_cast<long>(rng() % static_cast<uint64_t>(per_save));
        const uint64_t cut_seed = rng();
        const uint32_t game = 5000 + round;
        const auto before = by_description();
        ASSERT_EQ(10u, before.size());

        io_.arm(cut_seed, cut_at);
        save_into(slot_name(target), game);
        ASSERT_TRUE(io_.cut());
        const std::string what_was_kept = io_.cut_log();
        io_.disarm();

        // The next start lists the slots.
        std::vector<std::string> listed;
        SavedGameRecord unused{};
        ASSERT_EQ(RestoreOutcome::kCancelled, read_saved_game(
                                                  kNumQuestions,
                                                  [&](const auto& slots) {
                                                      listed = slots;
                                                      return -1;
                                                  },
                                                  &unused))
            << what_was_kept;
        EXPECT_EQ("", persisttest::check_store(kSavedFile)) << what_was_kept;
        ASSERT_EQ(10u, listed.size());
        const auto after = by_description();
        for (const auto& [description, bytes] : before) {
            if (description == slot_name(target)) continue;
            ASSERT_EQ(1u, after.count(description)) << description << " was lost\n" << what_was_kept;
            EXPECT_EQ(bytes, after.at(description)) << description << " changed\n" << what_was_kept;
        }
        const auto now = after.find(slot_name(target));
        if (now == after.end()) {
            ADD_FAILURE() << slot_name(target) << " came back empty\n" << what_was_kept;
            ++seeded_;
        } else if (now->second == before.at(slot_name(target))) {
            ++old_;
        } else {
            const SavedGameRecord written = saved_record(target, game);
            EXPECT_TRUE(std::equal(written.begin(), written.end(), now->second.begin(), now->second.end()))
                << "the slot holds something that was never written\n"
                << what_was_kept;
            ++new_;
        }
        restore_pristine();
    }
    std::printf("saves cut: %u (seed %u, %ld operations per save): slot old %d, new %d, seed %d\n", rounds, seed,
                per_save, old_, new_, seeded_);
}

TEST_F(PowerCutTest, ACutHallUpdateLeavesEveryOtherEntryWholeAndItsOwnOldNewOrSeed) {
    prepare_files();
    const unsigned seed = env_number("POWER_CUT_SEED", 20261213) + 1;
    const unsigned rounds = env_number("POWER_CUT_ROUNDS", 150);
    std::mt19937_64 rng(seed);
    std::vector<HallEntry> shown;
    const long per_update = operations_of(
        [&] { ASSERT_EQ(HallOutcome::kEntered, update_hall_of_fame(kNumQuestions, "Runner", 2, &shown)); });
    ASSERT_GT(per_update, 0);

    for (unsigned round = 0; round < rounds; ++round) {
        SCOPED_TRACE("POWER_CUT_SEED=" + std::to_string(seed - 1) + " round " + std::to_string(round));
        const long cut_at = static_cast<long>(rng() % static_cast<uint64_t>(per_update));
        const uint64_t cut_seed = rng();
        const int32_t score = 2 + static_cast<int32_t>(round);
        const auto before = by_slot();
        ASSERT_EQ(10u, before.size());
        std::string target;  // the lowest entry, the only one the winner replaces
        for (const auto& [slot, bytes] : before) {
            HallOfFameRecord r{};
            std::copy(bytes.begin(), bytes.end(), r.begin());
            if (hof_score(r) < kHighScores) target = slot;
        }
        ASSERT_FALSE(target.empty());

        io_.arm(cut_seed, cut_at);
        update_hall_of_fame(kNumQuestions, "Runner", score, &shown);
        ASSERT_TRUE(io_.cut());
        const std::string what_was_kept = io_.cut_log();
        io_.disarm();

        // The next game's winner (score 0 enters nowhere) looks at the hall.
        ASSERT_EQ(HallOutcome::kNotEntered, update_hall_of_fame(kNumQuestions, "Nobody", 0, &shown)) << what_was_kept;
        EXPECT_EQ("", persisttest::check_store(kHallFile)) << what_was_kept;
        ASSERT_EQ(10u, shown.size());
        const auto after = by_slot();
        ASSERT_EQ(10u, after.size()) << what_was_kept;
        for (const auto& [slot, bytes] : before) {
            if (slot != target) {
                EXPECT_EQ(bytes, after.at(slot)) << "slot " << slot << " changed\n" << what_was_kept;
            }
        }

        HallOfFameRecord old_entry{}, new_entry{}, now{};
        std::copy(before.at(target).begin(), before.at(target).end(), old_entry.begin());
        new_entry = old_entry;
        set_hof_entry(new_entry, "Runner", score);
        std::copy(after.at(target).begin(), after.at(target).end(), now.begin());
        if (now == old_entry) {
            ++old_;
        } else if (now == new_entry) {
            ++new_;
        } else {
            if (now == seed_hall_of_fame(std::stoi(target))) ++seeded_;
            ADD_FAILURE() << "slot " << target << " holds '" << hof_name(now) << "' " << hof_score(now) << "\n"
                          << what_was_kept;
        }
        restore_pristine();
    }
    std::printf("hall updates cut: %u (seed %u, %ld operations per update): entry old %d, new %d, seed %d\n", rounds,
                seed - 1, per_update, old_, new_, seeded_);
}

}  // namespace
}  // namespace trivia
