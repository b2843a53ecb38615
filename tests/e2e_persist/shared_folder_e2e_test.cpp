// A game folder a family shares: two Unix users in one group, the folder
// group-owned and setgid, each playing with umask 002 through the launcher.
// Each plays a game into the hall of fame and saves one; each sees the
// other's saves and hall entries, and every file either made can be written
// by the other.  Playing as two users needs root (setpriv); otherwise the
// test is skipped.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/game_steps.h"
#include "tests/e2e/harness.h"
#include "tests/e2e_play/play_driver.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr gid_t kFamily = 47110;  // a group of the test's own: no entry in /etc/group is needed
constexpr uid_t kAnn = 47111, kBob = 47112;

class SharedFolderE2E : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "playing as two Unix users needs root (setpriv); not run as root";
        if (std::system("command -v setpriv >/dev/null 2>&1") != 0) GTEST_SKIP() << "setpriv is not installed";
        // The scratch folder is private to root; the family folder inside it
        // is reached through it.
        ASSERT_EQ(0, chmod(scratch_.dir().c_str(), 0755));
        ASSERT_EQ(0, mkdir(folder_.c_str(), 0775));
        ASSERT_EQ(0, chown(folder_.c_str(), 0, kFamily));
        ASSERT_EQ(0, chmod(folder_.c_str(), 02775));
        // A question volume whose right answers read "Right n", in place of
        // the shipped one (a copy the launcher leaves alone: it is newer).
        ASSERT_TRUE(volume_.ok()) << "could not build the fixture volume";
        fs::copy_file(volume_.dir() + "/tgvf1.ovl", folder_ + "/tgvf1.ovl");
        ASSERT_EQ(0, chown((folder_ + "/tgvf1.ovl").c_str(), 0, kFamily));
        ASSERT_EQ(0, chmod((folder_ + "/tgvf1.ovl").c_str(), 0664));
        // Every folder on the way to the programs must let the players through.
        for (fs::path p = fs::path(LAUNCHER).parent_path(); p != p.root_path(); p = p.parent_path()) {
            struct stat st {};
            if (stat(p.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0)
                GTEST_SKIP() << p << " cannot be entered by other users";
        }
    }

    // The launcher started as `uid` of the family group with umask 002.
    e2e::Options as(uid_t uid) const {
        e2e::Options o;
        o.argv = {"setpriv",
                  "--reuid=" + std::to_string(uid),
                  "--regid=" + std::to_string(kFamily),
                  "--clear-groups",
                  "sh",
                  "-c",
                  "umask 002 && exec \"$0\" \"$@\"",
                  LAUNCHER,
                  "--no-title",
                  "--folder",
                  folder_};
        o.cwd = scratch_.dir();
        o.env = {{"HOME", folder_}};
        return o;
    }

    playdrive::GameFolder volume_{TRIVIA_QUESTIONS_TOOL};
    testsupport::ScratchDir scratch_{"trivia-family"};
    std::string folder_ = scratch_.path("family");
};

// One game of two questions for `name` (the questions game, no bonus), both
// answered right, its final scores, and the hall of fame, which shows every
// name in `hall_names`; then the program is left.
void play_into_hall(e2e::Session& s, const std::string& name, const std::vector<std::string>& hall_names) {
    using namespace playdrive;
    std::string where;
    ASSERT_TRUE(setup_game(s, Kind{"questions", 0, "", "[ Number of Questions Game ]"}, &where, name)) << where;
    press_key(s, Key::Enter);  // "Play a Game of Trivia"
    ASSERT_TRUE(s.wait_for_text("Begin New Game")) << s.screen_text();
    press_key(s, Key::Enter);
    for (int question = 0; question < 2; ++question) {
        ASSERT_TRUE(start_turn(s, false, &where)) << where;
        ASSERT_TRUE(s.wait_for([&] { return answer_row(s, "Right") >= 15; })) << s.screen_text();
        type_keys(s, std::string(1, static_cast<char>('0' + answer_row(s, "Right") - 14)));
        ASSERT_TRUE(s.wait_for_text("Points Earned")) << s.screen_text();
        dismiss_result_window(s, "Points Earned");
    }
    ASSERT_TRUE(s.wait_for_text("[ Final Scores ]")) << s.screen_text();
    type_keys(s, " ");
    ASSERT_TRUE(s.wait_for_text("[ Hall of Fame ]")) << s.screen_text();
    for (const std::string& n : hall_names) EXPECT_TRUE(s.screen_contains(n)) << n << "\n" << s.screen_text();
    type_keys(s, " ");
    ASSERT_TRUE(s.wait_for_text(" Play a Game of Trivia")) << s.screen_text();
    type_keys(s, "q");
    ASSERT_TRUE(s.wait_exit());
}

// A new game of the factory kind, saved at its first announcement into the
// slot on row `row` of the list as `description`; the list showed every
// one of `listed` first.  The save ends the program.
void save_game(e2e::Session& s, const char* row, const std::string& description,
               const std::vector<std::string>& listed) {
    e2e::open_game(s, "b");
    ASSERT_TRUE(s.wait_for_text("YOUR TURN")) << s.screen_text();
    playdrive::type_keys(s, "s");
    ASSERT_TRUE(s.wait_for_text("Saved Game #10")) << s.screen_text();
    for (const std::string& d : listed) EXPECT_TRUE(s.screen_contains(d)) << d << "\n" << s.screen_text();
    playdrive::type_keys(s, row);
    ASSERT_TRUE(s.wait_for_text("Enter Save Description:")) << s.screen_text();
    for (int k = 0; k < 25; ++k) s.press(e2e::Key::Backspace);
    s.type(description + "\r");
    ASSERT_TRUE(s.wait_exit()) << "a save ends the program\n" << s.screen_text();
    EXPECT_TRUE(WIFEXITED(s.wait_status()) && WEXITSTATUS(s.wait_status()) == 0) << s.screen_text();
}

TEST_F(SharedFolderE2E, TwoUsersOfOneGroupSeeEachOthersSavesAndHalls) {
    {
        e2e::Session ann(as(kAnn));
        play_into_hall(ann, "Ann", {"Ann"});
    }
    {
        e2e::Session ann(as(kAnn));
        save_game(ann, "1", "Ann's game", {});
    }
    {
        e2e::Session bob(as(kBob));
        play_into_hall(bob, "Bob", {"Ann", "Bob"});
    }
    {
        e2e::Session bob(as(kBob));
        // "Ann's game" sorts first; the third row is "Saved Game #2".
        save_game(bob, "3", "Bob's game", {"Ann's game"});
    }
    {
        e2e::Session ann(as(kAnn));
        e2e::open_game(ann, "r");
        ASSERT_TRUE(ann.wait_for_text("Bob's game")) << ann.screen_text();
        EXPECT_TRUE(ann.screen_contains("Ann's game")) << ann.screen_text();
    }
    // Every file in the folder belongs to the family group and its members
    // may write it; nothing is private to one player.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder_)) {
        struct stat st {};
        ASSERT_EQ(0, lstat(entry.path().c_str(), &st));
        ++files;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << entry.path();
        EXPECT_EQ(kFamily, st.st_gid) << entry.path();
        EXPECT_EQ(0664u, st.st_mode & 07777) << entry.path();
    }
    EXPECT_GT(files, 10);
}

}  // namespace
