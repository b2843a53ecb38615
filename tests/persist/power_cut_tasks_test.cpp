// Power cuts (tests/persist/power_cut_io.h) inside the tasks around a save:
// the repair of a damaged store, the making of a new one, storing the
// settings, Restore Factory; a cut during the recovery from a cut; and a
// sync that fails, which the task must report; and a save reported done,
// cut right after.  Each is cut at every operation of the task.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include "tests/persist/persist_support.h"
#include "tests/persist/power_cut_fixture.h"
#include "trivia/game_state.h"
#include "trivia/program_end.h"
#include "trivia/saved_games.h"
#include "trivia/settings.h"

namespace trivia {
namespace {

using namespace cuttest;

class PowerCutTaskTest : public PowerCutFilesTest {
protected:
    // A start of the game that lists the slots (and is cut short).
    static void start_lists() {
        SavedGameRecord unused{};
        read_saved_game(
            kNumQuestions, [](const auto&) { return -1; }, &unused);
    }
    // The slots as the next start lists them (repairing what it must).
    std::map<std::string, Bytes> next_start_lists() {
        SavedGameRecord unused{};
        EXPECT_EQ(RestoreOutcome::kCancelled, read_saved_game(
                                                  kNumQuestions, [](const auto&) { return -1; }, &unused));
        EXPECT_EQ("", persisttest::check_store(kSavedFile));
        return by_description();
    }

    // Runs `task` cut at operation `at` in a child process, as a game whose
    // power went off there (a task that meets the cut may end the program);
    // returns what the cut kept.
    std::string cut_in_child(const std::function<void()>& task, uint64_t seed, long at) {
        int log_pipe[2];
        if (pipe(log_pipe) != 0) return "no pipe";
        const pid_t child = fork();
        if (child == 0) {
            close(log_pipe[0]);
            io_.arm(seed, at);
            try {
                task();
            } catch (const ProgramEnd&) {
                // The game ends here, as its top would end it.
            }
            const std::string& log = io_.cut_log();
            if (write(log_pipe[1], log.data(), log.size()) < 0) _exit(2);
            _exit(0);
        }
        close(log_pipe[1]);
        std::string log;
        char buf[4096];
        for (ssize_t n; (n = read(log_pipe[0], buf, sizeof buf)) > 0;) log.append(buf, static_cast<std::size_t>(n));
        close(log_pipe[0]);
        int status = 0;
        waitpid(child, &status, 0);
        return log;
    }

    // Cuts `task` at every operation, POWER_CUT_SEEDS_PER_POINT times each
    // (1 unless set); `expect`
    // looks at the files after the cut (the test's files are put back after).
    void cut_everywhere(const std::function<void()>& task, const std::function<void(const std::string&)>& expect) {
        const long ops = operations_of(task);
        ASSERT_GT(ops, 0);
        std::mt19937_64 rng(20261213);
        const unsigned seeds = env_number("POWER_CUT_SEEDS_PER_POINT", 1);
        for (long at = 0; at < ops; ++at) {
            for (unsigned k = 0; k < seeds; ++k) {
                fb_.type("    ");  // for any warning the cut task or the next start shows
                const std::string log = cut_in_child(task, rng(), at);
                expect("cut at operation " + std::to_string(at) + " of " + std::to_string(ops) + "\n" + log);
                restore_pristine();
            }
        }
    }
};

TEST_F(PowerCutTaskTest, ACutRepairIsDoneAgainAndLosesNoSlot) {
    prepare_files();
    const auto before = by_description();
    persisttest::set_record_file_update_flag(kSavedFile);  // as a kill in the middle of an update leaves it
    pristine_ = folder_files();
    cut_everywhere(start_lists, [&](const std::string& log) { EXPECT_EQ(before, next_start_lists()) << log; });
}

TEST_F(PowerCutTaskTest, ACutCreationLeavesTenFreshSlotsAtTheNextStart) {
    prepare_files();
    for (const char* name : {"tgvf1sn.dat", "tgvf1sn.ndx"}) {
        std::remove(name);
        pristine_.erase(name);
    }
    cut_everywhere(start_lists, [&](const std::string& log) {
        const auto after = next_start_lists();
        EXPECT_EQ(10u, after.size()) << log;
        for (const auto& [description, bytes] : after) EXPECT_TRUE(is_seed_description(description)) << log;
    });
}

// The next start loads player 1's name: the one stored before, or the new one.
TEST_F(PowerCutTaskTest, ACutSettingsStoreKeepsTheOldOrTheNewValues) {
    set_defaults();
    std::strcpy(g.player_name[1].name, "Before");
    ASSERT_TRUE(store_defaults());
    prepare_files();
    const auto store_after = [] {
        set_defaults();
        std::strcpy(g.player_name[1].name, "After");
        store_defaults();
    };
    cut_everywhere(store_after, [](const std::string& log) {
        std::strcpy(g.player_name[1].name, "");
        set_defaults();
        const std::string name = g.player_name[1].name;
        EXPECT_TRUE(name == "Before" || name == "After") << "player 1 is '" << name << "'\n" << log;
        EXPECT_EQ("", persisttest::check_store("tgvf1.def")) << log;
    });
}

TEST_F(PowerCutTaskTest, ACutRestoreFactoryKeepsTheOldOrTheFactoryValues) {
    set_defaults();
    const std::string factory = g.player_name[1].name;
    ASSERT_NE("Before", factory);
    std::strcpy(g.player_name[1].name, "Before");
    ASSERT_TRUE(store_defaults());
    prepare_files();
    cut_everywhere([] { restore_factory_defaults(); },
                   [&](const std::string& log) {
                       std::strcpy(g.player_name[1].name, "");
                       set_defaults();
                       const std::string name = g.player_name[1].name;
                       EXPECT_TRUE(name == "Before" || name == factory) << "player 1 is '" << name << "'\n" << log;
                       EXPECT_EQ("", persisttest::check_store("tgvf1.def")) << log;
                   });
}

// A cut, then another during the next start's recovery from it.
TEST_F(PowerCutTaskTest, ACutDuringTheRecoveryFromACutLosesNothingMore) {
    prepare_files();
    const auto before = by_description();
    const int target = 3;
    const long per_save = operations_of([] { save_into(slot_name(target), 1); });
    std::mt19937_64 rng(777);
    for (long at = 0; at < per_save; ++at) {
        io_.arm(rng(), at);
        save_into(slot_name(target), 9);
        const std::string first = io_.cut_log();
        io_.disarm();
        const auto cut_files = folder_files();
        const long recovery = operations_of(start_lists);
        for (long again = 0; again < recovery; ++again) {
            put_folder_back(cut_files);
            io_.arm(rng(), again);
            start_lists();
            const std::string log =
                first + "then cut at " + std::to_string(again) + " of the recovery\n" + io_.cut_log();
            io_.disarm();
            const auto after = next_start_lists();
            for (const auto& [description, bytes] : before) {
                if (description == slot_name(target)) {
                    const SavedGameRecord written = saved_record(target, 9);
                    EXPECT_TRUE(after.at(description) == bytes ||
                                std::equal(written.begin(), written.end(), after.at(description).begin()))
                        << log;
                } else {
                    EXPECT_EQ(bytes, after.at(description)) << description << "\n" << log;
                }
            }
            restore_pristine();
        }
    }
}

// A save the game reported done is there after the power goes off right after it.
TEST_F(PowerCutTaskTest, ASaveReportedDoneSurvivesACutRightAfterIt) {
    prepare_files();
    const auto before = by_description();
    const int target = 7;
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        io_.arm(seed, -1);
        ASSERT_TRUE(save_into(slot_name(target), 4));
        io_.cut_now();
        const std::string log = io_.cut_log();
        io_.disarm();
        const auto after = next_start_lists();
        const SavedGameRecord written = saved_record(target, 4);
        EXPECT_TRUE(std::equal(written.begin(), written.end(), after.at(slot_name(target)).begin())) << log;
        for (const auto& [description, bytes] : before) {
            if (description != slot_name(target)) {
                EXPECT_EQ(bytes, after.at(description)) << description << "\n" << log;
            }
        }
        restore_pristine();
    }
}

// Whichever sync fails, the save is reported failed; the next start finds
// the slot old or new and every other slot whole.
TEST_F(PowerCutTaskTest, ASaveWhoseSyncFailsIsReportedFailed) {
    prepare_files();
    const auto before = by_description();
    const int target = 5;
    const long syncs = syncs_of([] { ASSERT_TRUE(save_into(slot_name(target), 1)); });
    ASSERT_GT(syncs, 0);
    for (long s = 0; s < syncs; ++s) {
        io_.arm(0, -1, s);
        EXPECT_FALSE(save_into(slot_name(target), 2)) << "sync " << s << " of " << syncs << " failed";
        io_.disarm();
        const auto after = next_start_lists();
        const SavedGameRecord written = saved_record(target, 2);
        for (const auto& [description, bytes] : before) {
            if (description != slot_name(target)) {
                EXPECT_EQ(bytes, after.at(description)) << description;
            } else {
                EXPECT_TRUE(after.at(description) == bytes ||
                            std::equal(written.begin(), written.end(), after.at(description).begin()));
            }
        }
        restore_pristine();
    }
}

}  // namespace
}  // namespace trivia
