// Two copies of the game saving and entering halls of fame in one folder
// at the same time.  Each store task locks the store's files, so the copies
// take turns: afterwards the checker accepts both stores, every slot holds
// the last game its copy saved into it, and the hall holds the ten highest
// scores offered by either copy.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <set>

#include "tests/persist/cut_files.h"
#include "tests/persist/persist_support.h"
#include "trivia/hall_of_fame.h"
#include "trivia/record_codec.h"

namespace trivia {
namespace {

using namespace cuttest;

constexpr int kRounds = 25;

// Copy `copy` (0 or 1) saves into slots copy, copy + 2, ... and offers one
// score per round.
uint32_t game_of(int copy, int round) { return static_cast<uint32_t>(7000 + 2 * round + copy); }
int slot_of(int copy, int round) { return copy + 2 * (round % 5); }
int32_t score_of(int copy, int round) { return kHighScores + 100 + 2 * round + copy; }
std::string name_of(int copy, int round) { return "Copy " + std::to_string(copy) + " #" + std::to_string(round); }

// Runs one copy in a child process; its exit status counts the tasks that failed.
pid_t start_copy(int copy) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    int failed = 0;
    try {
        for (int round = 0; round < kRounds; ++round) {
            if (!save_into(slot_name(slot_of(copy, round)), game_of(copy, round))) ++failed;
            std::vector<HallEntry> shown;
            const HallOutcome outcome =
                update_hall_of_fame(kNumQuestions, name_of(copy, round).c_str(), score_of(copy, round), &shown);
            if (outcome == HallOutcome::kDamaged || outcome == HallOutcome::kFailed) ++failed;
        }
    } catch (...) {
        _exit(101);  // a task ended the game: never the gtest run that follows
    }
    _exit(std::min(failed, 100));
}

class TwoCopiesTest : public SlotFilesTest {};

TEST_F(TwoCopiesTest, TakeTurnsAndLoseNothing) {
    prepare_files();
    const auto before = by_slot();
    const pid_t a = start_copy(0), b = start_copy(1);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    for (const pid_t pid : {a, b}) {
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a copy's save or hall update failed";
    }

    EXPECT_EQ("", persisttest::check_store(kSavedFile));
    EXPECT_EQ("", persisttest::check_store(kHallFile));

    const auto slots = by_description();
    ASSERT_EQ(10u, slots.size());
    for (int copy = 0; copy < 2; ++copy) {
        for (int round = kRounds - 5; round < kRounds; ++round) {
            const std::string slot = slot_name(slot_of(copy, round));
            const SavedGameRecord last = saved_record(slot_of(copy, round), game_of(copy, round));
            ASSERT_EQ(1u, slots.count(slot)) << slot << " was lost";
            EXPECT_TRUE(std::equal(last.begin(), last.end(), slots.at(slot).begin(), slots.at(slot).end()))
                << slot << " does not hold the last game saved into it";
        }
    }

    // The ten highest of every score the hall ever saw.
    std::multiset<int32_t> offered;
    for (const auto& [slot, bytes] : before) {
        HallOfFameRecord r{};
        std::copy(bytes.begin(), bytes.end(), r.begin());
        offered.insert(hof_score(r));
    }
    for (int copy = 0; copy < 2; ++copy)
        for (int round = 0; round < kRounds; ++round) offered.insert(score_of(copy, round));
    std::multiset<int32_t> expected(std::prev(offered.end(), 10), offered.end());
    std::multiset<int32_t> held;
    for (const auto& [slot, bytes] : by_slot()) {
        HallOfFameRecord r{};
        std::copy(bytes.begin(), bytes.end(), r.begin());
        held.insert(hof_score(r));
    }
    EXPECT_EQ(expected, held);
}

}  // namespace
}  // namespace trivia
