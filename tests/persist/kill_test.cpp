// Saves and hall-of-fame updates killed (SIGKILL) at random moments.
//
// A child process writes one saved-game slot, or the lowest hall-of-fame
// entry, over and over; the parent kills it after a random delay and then
// looks at the files the way the next start of the game does.  Whatever
// moment the kill hits, no other slot or entry may change or go missing,
// and the game must list nothing but what was written: the target itself
// holds its old contents or one of the contents being written, never its
// seed (a replacement is atomic).  A file left in the middle of an update is repaired by
// the next task, which must then find every other slot and entry and leave
// a store the checker accepts; a file that could not be repaired is a
// failure.
//
// The delays come from a seeded generator: PERSIST_KILL_SEED=<n> replays a
// run, PERSIST_KILL_ROUNDS=<n> changes the number of kills of each kind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>

#include "tests/persist/cut_files.h"
#include "tests/persist/persist_support.h"
#include "trivia/game_state.h"
#include "trivia/hall_of_fame.h"
#include "trivia/record_codec.h"
#include "trivia/saved_games.h"

namespace trivia {
namespace {

using namespace cuttest;

bool raw_file_holds(const Bytes& file, const Bytes& record) {
    return std::search(file.begin(), file.end(), record.begin(), record.end()) != file.end();
}

// Runs `work` in a child and kills it `delay_us` after the child started
// working.
void kill_during(const std::function<void()>& work, long delay_us) {
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(ready[0]);
        const char go = 1;
        if (write(ready[1], &go, 1) != 1) _exit(4);
        try {
            work();
        } catch (...) {
            // A task that ends the game is no way out for the child either.
        }
        _exit(3);  // work never returns
    }
    close(ready[1]);
    char go = 0;
    ASSERT_EQ(1, read(ready[0], &go, 1));
    close(ready[0]);
    timespec ts{delay_us / 1000000, (delay_us % 1000000) * 1000};
    nanosleep(&ts, nullptr);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself";
}

class KillTest : public cuttest::SlotFilesTest {
protected:
    // Microseconds one call of `op` takes, to spread the kills over it.
    static long time_per_call(const std::function<void(int)>& op) {
        const auto start = std::chrono::steady_clock::now();
        constexpr int kCalls = 5;
        for (int i = 0; i < kCalls; ++i) op(i);
        const auto us =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
        return std::max<long>(50, static_cast<long>(us / kCalls));
    }

    // What the store's checker may still find once the game has looked at
    // the files: nothing, or (a replace killed between putting the new record
    // in and entering its key) a record that no key leads to, which the game
    // never lists.
    void expect_checker_accepts(const char* data_file) {
        std::string problems = persisttest::check_store(data_file);
        size_t line_start = 0;
        while (line_start < problems.size()) {
            const size_t end = problems.find('\n', line_start);
            const std::string line = problems.substr(line_start, end - line_start);
            if (line.find("record(s) have no key") != std::string::npos) {
                ++unkeyed_;
            } else {
                ADD_FAILURE() << "checker: " << line;
            }
            line_start = end == std::string::npos ? problems.size() : end + 1;
        }
    }

    // A file the game calls damaged is one the checker finds mid-update, or
    // (a hall) with an entry that lost one of its keys.
    static void expect_checker_sees_damage(const char* data_file) {
        const std::string problems = persisttest::check_store(data_file);
        EXPECT_TRUE(problems.find("update flag set") != std::string::npos ||
                    problems.find("have no key") != std::string::npos)
            << problems;
    }

    int damaged_ = 0, lost_target_ = 0, clean_ = 0, unkeyed_ = 0;
};

TEST_F(KillTest, AKilledSaveNeverLosesAnotherSlotAndNothingButWhatWasWrittenIsListed) {
    prepare_files();
    const unsigned seed = env_number("PERSIST_KILL_SEED", 20261212);
    const unsigned rounds = env_number("PERSIST_KILL_ROUNDS", 100);
    std::mt19937 rng(seed);
    const long per_save = time_per_call([](int i) { save_into(slot_name(0), 900 + i % 2); });
    restore_pristine();

    for (unsigned round = 0; round < rounds; ++round) {
        SCOPED_TRACE("PERSIST_KILL_SEED=" + std::to_string(seed) + " round " + std::to_string(round));
        const int target = static_cast<int>(rng() % 10);
        const uint32_t seed_a = 1000 + 2 * round, seed_b = seed_a + 1;
        const long delay = static_cast<long>(rng() % static_cast<unsigned>(4 * per_save));
        const auto before = by_description();
        ASSERT_EQ(10u, before.size());

        kill_during(
            [&] {
                for (uint32_t n = 0;; ++n) save_into(slot_name(target), n % 2 ? seed_b : seed_a);
            },
            delay);

        // The next start lists the slots.
        const Bytes raw = persisttest::read_file(kSavedFile);
        std::vector<std::string> listed;
        SavedGameRecord unused{};
        const RestoreOutcome outcome = read_saved_game(
            kNumQuestions,
            [&](const auto& slots) {
                listed = slots;
                return -1;
            },
            &unused);
        if (outcome == RestoreOutcome::kDamaged) {
            ADD_FAILURE() << "the saved-game file could not be repaired";
            ++damaged_;
            EXPECT_EQ(raw, persisttest::read_file(kSavedFile)) << "a damaged file was written";
            expect_checker_sees_damage(kSavedFile);
            for (const auto& [description, bytes] : before) {
                if (description != slot_name(target)) {
                    EXPECT_TRUE(raw_file_holds(raw, bytes)) << description << " is gone from the disk";
                }
            }
            restore_pristine();
            continue;
        }
        ASSERT_EQ(RestoreOutcome::kCancelled, outcome);
        expect_checker_accepts(kSavedFile);
        ASSERT_EQ(10u, listed.size());
        const auto after = by_description();
        for (const auto& [description, bytes] : before) {
            if (description == slot_name(target)) continue;
            ASSERT_EQ(1u, after.count(description)) << description << " was lost";
            EXPECT_EQ(bytes, after.at(description)) << description << " changed";
        }
        for (const std::string& d : listed) EXPECT_TRUE(before.count(d) || is_seed_description(d)) << "listed: " << d;
        if (after.count(slot_name(target))) {
            const Bytes& now = after.at(slot_name(target));
            const SavedGameRecord a = saved_record(target, seed_a), b = saved_record(target, seed_b);
            EXPECT_TRUE(now == before.at(slot_name(target)) || std::equal(a.begin(), a.end(), now.begin()) ||
                        std::equal(b.begin(), b.end(), now.begin()))
                << "the target holds something that was never written";
            ++clean_;
        } else {
            ADD_FAILURE() << slot_name(target) << " came back empty";
            ++lost_target_;
            restore_pristine();
        }
    }
    std::printf(
        "saves killed: %u (seed %u, %ld us per save): target whole %d, target lost and re-seeded %d, "
        "file damaged %d, checks that found a record no key leads to %d\n",
        rounds, seed, per_save, clean_, lost_target_, damaged_, unkeyed_);
}

TEST_F(KillTest, AKilledHallOfFameUpdateNeverLosesAnotherEntry) {
    prepare_files();
    const unsigned seed = env_number("PERSIST_KILL_SEED", 20261212) + 1;
    const unsigned rounds = env_number("PERSIST_KILL_ROUNDS", 100);
    std::mt19937 rng(seed);
    std::vector<HallEntry> shown;
    const long per_update = time_per_call([&](int i) { update_hall_of_fame(kNumQuestions, "Runner", 2 + i, &shown); });
    restore_pristine();

    for (unsigned round = 0; round < rounds; ++round) {
        SCOPED_TRACE("PERSIST_KILL_SEED=" + std::to_string(seed - 1) + " round " + std::to_string(round));
        const long delay = static_cast<long>(rng() % static_cast<unsigned>(4 * per_update));
        const auto before = by_slot();
        ASSERT_EQ(10u, before.size());
        std::string target;  // the lowest entry, the only one a winner below the keepers replaces
        for (const auto& [slot, bytes] : before) {
            HallOfFameRecord r{};
            std::copy(bytes.begin(), bytes.end(), r.begin());
            if (hof_score(r) < kHighScores) target = slot;
        }
        ASSERT_FALSE(target.empty());

        kill_during(
            [&] {
                std::vector<HallEntry> entries;
                for (int32_t score = 2;; ++score) update_hall_of_fame(kNumQuestions, "Runner", score, &entries);
            },
            delay);

        // The next game's winner (score 0 enters nowhere) looks at the hall.
        const Bytes raw = persisttest::read_file(kHallFile);
        const HallOutcome outcome = update_hall_of_fame(kNumQuestions, "Nobody", 0, &shown);
        if (outcome == HallOutcome::kDamaged) {
            ADD_FAILURE() << "the hall of fame could not be repaired";
            ++damaged_;
            EXPECT_EQ(raw, persisttest::read_file(kHallFile)) << "a damaged file was written";
            expect_checker_sees_damage(kHallFile);
            for (const auto& [slot, bytes] : before) {
                if (slot != target) {
                    EXPECT_TRUE(raw_file_holds(raw, bytes)) << "slot " << slot << " is gone";
                }
            }
            restore_pristine();
            continue;
        }
        ASSERT_EQ(HallOutcome::kNotEntered, outcome);
        expect_checker_accepts(kHallFile);
        ASSERT_EQ(10u, shown.size());
        const auto after = by_slot();
        ASSERT_EQ(10u, after.size());
        for (const auto& [slot, bytes] : before) {
            if (slot != target) {
                EXPECT_EQ(bytes, after.at(slot)) << "slot " << slot << " changed";
            }
        }
        HallOfFameRecord now{};
        std::copy(after.at(target).begin(), after.at(target).end(), now.begin());
        const bool runner = hof_name(now) == "Runner" && hof_score(now) >= 1;
        const bool seed_entry = hof_name(now) == std::string(25, ' ') && hof_score(now) == 0;
        EXPECT_TRUE(runner) << "slot " << target << " holds '" << hof_name(now) << "' " << hof_score(now);
        if (seed_entry) {
            ++lost_target_;
        } else {
            ++clean_;
        }
        for (const HallEntry& e : shown)
            EXPECT_TRUE(e.name == "Runner" || e.name.rfind("Keeper ", 0) == 0 || e.name == std::string(25, ' '))
                << "shown: '" << e.name << "'";
        if (seed_entry) restore_pristine();
    }
    std::printf(
        "hall updates killed: %u (seed %u, %ld us per update): entry whole %d, entry lost and "
        "re-seeded %d, file damaged %d, checks that found a record no key leads to %d\n",
        rounds, seed - 1, per_update, clean_, lost_target_, damaged_, unkeyed_);
}

}  // namespace
}  // namespace trivia
