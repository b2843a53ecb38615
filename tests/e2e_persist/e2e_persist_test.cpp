// The game's files as a player meets them: the first start in an empty
// folder makes the four settings files with the factory records, and a game
// saved at the turn announcement comes back, with the same player and the
// same question, after the program is started again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "store/checker.h"
#include "store/record_store.h"
#include "tests/e2e/game_folder.h"
#include "tests/e2e/game_steps.h"
#include "tests/e2e/harness.h"
#include "trivia/files/layouts.h"

namespace {

namespace fs = std::filesystem;

class PersistE2E : public ::testing::Test {
protected:
    e2e::Options options() const { return folder_.start(TRIVIA_BIN); }

    std::string path(const char* name) const { return folder_.file(name); }

    e2e::GameFolder folder_{QUESTION_FILE};

    // The checker's problems with a store of the folder, empty when sound.
    std::string problems(const char* data_file, size_t* records = nullptr) const {
        const trivia::StoreLayout* l = trivia::find_store_layout(data_file);
        if (!l) return "no layout";
        CheckReport report;
        RecordImage image;
        check_store(path(data_file), l->record_size, l->field_count, l->fields, report, &image);
        if (records) *records = image.order.size();
        std::string out;
        for (const std::string& p : report.problems()) out += p + "\n";
        return out;
    }

    // Exit status of "tovrin-trivia-store check" on a store of the folder.
    int tool_check(const char* data_file) const { return e2e::store_check_status(STORE_TOOL, path(data_file)); }

    // The question lines as the question window shows them.
    static std::string question_rows(const e2e::Session& s) {
        return s.row_text(9) + "\n" + s.row_text(10) + "\n" + s.row_text(11);
    }
};

TEST_F(PersistE2E, FirstStartMakesTheFourSettingsFilesAndAMissesGameForPlayer1) {
    e2e::Session s(options());
    ASSERT_TRUE(s.wait_for_text("Play a Game of Trivia")) << s.screen_text();
    for (const char* name : {"tgvf1.def", "tgvf1.den", "tgvf1.col", "tgvf1.con"})
        EXPECT_TRUE(fs::exists(path(name))) << name;
    size_t records = 0;
    EXPECT_EQ("", problems("tgvf1.def", &records));
    EXPECT_EQ(1u, records);
    EXPECT_EQ("", problems("tgvf1.col", &records));
    EXPECT_EQ(1u, records);
    EXPECT_EQ(0, tool_check("tgvf1.def"));
    EXPECT_EQ(0, tool_check("tgvf1.col"));

    e2e::open_game(s, "b");
    ASSERT_TRUE(s.wait_for_text("YOUR TURN")) << s.screen_text();
    EXPECT_TRUE(s.screen_contains("[ Number of Misses Game ]")) << s.screen_text();
    EXPECT_TRUE(s.screen_contains("Player #1")) << s.screen_text();
    e2e::quit_everyone(s);
}

TEST_F(PersistE2E, ADamagedDefaultsFileIsRepairedAndItsValuesKept) {
    {
        e2e::Session s(options());
        ASSERT_TRUE(s.wait_for_text("Play a Game of Trivia")) << s.screen_text();
        s.type("q");
        ASSERT_TRUE(s.wait_exit());
    }
    // The update flag of the defaults record file, as an interrupted write
    // leaves it.
    {
        std::fstream f(path("tgvf1.def"), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(6);
        f.put(1);
    }
    ASSERT_NE("", problems("tgvf1.def"));
    e2e::Session s(options());
    ASSERT_TRUE(s.wait_for_text("The file tgvf1.def was damaged and has been repaired:")) << s.screen_text();
    EXPECT_TRUE(s.screen_contains("Your game defaults were kept.")) << s.screen_text();
    s.press(e2e::Key::Enter);
    ASSERT_TRUE(s.wait_for_text("Play a Game of Trivia")) << s.screen_text();
    EXPECT_EQ("", problems("tgvf1.def"));
    e2e::open_game(s, "b");
    ASSERT_TRUE(s.wait_for_text("YOUR TURN")) << s.screen_text();
    EXPECT_TRUE(s.screen_contains("[ Number of Misses Game ]")) << s.screen_text();
    e2e::quit_everyone(s);
}

// A save killed at the wrong moment leaves the saved-game file in the middle
// of an update: the next restore repairs it, says so, lists every slot,
// and the game restored from it plays on.
TEST_F(PersistE2E, ADamagedSavedGameFileIsRepairedAndItsGamesRestored) {
    {
        e2e::Session s(options());
        e2e::open_game(s, "b");
        ASSERT_TRUE(s.wait_for_text("YOUR TURN")) << s.screen_text();
        s.type("s");
        ASSERT_TRUE(s.wait_for_text("Saved Game #10")) << s.screen_text();
        s.type("3");  // the third row: "Saved Game #2"
        ASSERT_TRUE(s.wait_for_text("Enter Save Description:")) << s.screen_text();
        for (int k = 0; k < 13; ++k) s.press(e2e::Key::Backspace);
        s.type("Mine");
        s.press(e2e::Key::Enter);
        ASSERT_TRUE(s.wait_exit()) << "a save ends the program";
    }
    {
        std::fstream f(path("tgvf1sm.dat"), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(6);
        f.put(1);
    }
    ASSERT_NE("", problems("tgvf1sm.dat"));

    e2e::Session s(options());
    e2e::open_game(s, "r");
    ASSERT_TRUE(s.wait_for_text("The file tgvf1sm.dat was damaged and has been repaired:")) << s.screen_text();
    EXPECT_TRUE(s.screen_contains("10 saved games recovered.")) << s.screen_text();
    s.press(e2e::Key::Enter);
    ASSERT_TRUE(s.wait_for_text("Mine")) << s.screen_text();
    EXPECT_FALSE(s.screen_contains("Saved Game #2")) << s.screen_text();
    EXPECT_EQ("", problems("tgvf1sm.dat"));
    EXPECT_EQ(0, tool_check("tgvf1sm.dat"));
    s.type("0");  // "Mine" sorts after every "Saved Game"
    ASSERT_TRUE(s.wait_for_text("YOUR TURN")) << s.screen_text();
    s.press(e2e::Key::Enter);
    e2e::answer_and_go_on(s);
    e2e::quit_everyone(s);
}

// Another copy of the game holds the saved-game file: after a moment the
// game says so, the keys typed meanwhile are dropped (a "1" would have
// chosen a slot), and once the file is free the list comes up, waiting.
TEST_F(PersistE2E, AWaitForAnotherCopyIsShownAndTheKeysTypedMeanwhileAreDropped) {
    { std::ofstream(path("tgvf1sm.dat")); }                                  // made empty, as a new store starts
    const int held = open(path("tgvf1sm.dat").c_str(), O_RDWR | O_CLOEXEC);  // not the game's to inherit
    ASSERT_GE(held, 0);
    ASSERT_EQ(0, flock(held, LOCK_EX));
    e2e::Session s(options());
    e2e::open_game(s, "r");
    ASSERT_TRUE(s.wait_for_text("Another copy of the game in this folder")) << s.screen_text();
    EXPECT_TRUE(s.screen_contains("is working on tgvf1sm.dat.")) << s.screen_text();
    s.type("1");
    s.press(e2e::Key::Enter);
    s.settle(300);
    close(held);
    ASSERT_TRUE(s.wait_for_text("Saved Game #10")) << s.screen_text();
    s.settle(500);
    EXPECT_TRUE(s.screen_contains("Saved Game #10")) << "a key typed during the wait chose a slot\n" << s.screen_text();
    EXPECT_FALSE(s.screen_contains("Another copy of the game")) << s.screen_text();
    s.type("1");
    ASSERT_TRUE(s.wait_for_text("YOUR TURN")) << s.screen_text();
    s.press(e2e::Key::Enter);
    e2e::answer_and_go_on(s);
    e2e::quit_everyone(s);
}

TEST_F(PersistE2E, ASettingsFileThatCannotBeOpenedEndsWithAVisibleMessageAndStatus1) {
    fs::create_directory(path("tgvf1.col"));  // a folder where the colour file belongs
    fs::create_directory(path("tgvf1.col/x"));
    e2e::Session s(options());
    ASSERT_TRUE(s.wait_exit());
    EXPECT_TRUE(WIFEXITED(s.wait_status()) && WEXITSTATUS(s.wait_status()) == 1);
    EXPECT_FALSE(s.alt_screen());
    EXPECT_TRUE(s.screen_contains("*** Error")) << s.screen_text();
    EXPECT_TRUE(s.screen_contains("color file")) << s.screen_text();
}

TEST_F(PersistE2E, AGameSavedAtTheAnnouncementComesBackWithTheSamePlayerAndQuestion) {
    {
        e2e::Session s(options());
        e2e::open_game(s, "b");
        ASSERT_TRUE(s.wait_for_text("YOUR TURN")) << s.screen_text();
        s.type("s");
        ASSERT_TRUE(s.wait_for_text("Saved Game #10")) << s.screen_text();
        s.type("3");  // the third row: "Saved Game #2"
        ASSERT_TRUE(s.wait_for_text("Enter Save Description:")) << s.screen_text();
        s.press(e2e::Key::Enter);
        ASSERT_TRUE(s.wait_exit()) << "a save ends the program";
        EXPECT_TRUE(WIFEXITED(s.wait_status()) && WEXITSTATUS(s.wait_status()) == 0);
    }
    EXPECT_EQ("", problems("tgvf1sm.dat"));
    EXPECT_EQ(0, tool_check("tgvf1sm.dat"));

    // Restored twice: each start shuffles a new question order, so the same
    // question both times comes from the order that was saved.
    std::vector<std::string> questions;
    for (int run = 0; run < 2; ++run) {
        e2e::Session s(options());
        e2e::open_game(s, "r");
        ASSERT_TRUE(s.wait_for_text("Saved Game #10")) << s.screen_text();
        s.type("3");
        ASSERT_TRUE(s.wait_for_text("YOUR TURN")) << s.screen_text();
        EXPECT_TRUE(s.screen_contains("Player #1")) << s.screen_text();
        s.press(e2e::Key::Enter);
        ASSERT_TRUE(s.wait_for_text("Please Enter Selection (1-4) ?")) << s.screen_text();
        questions.push_back(question_rows(s));
        e2e::answer_and_go_on(s);
        e2e::quit_everyone(s);
    }
    EXPECT_EQ(questions[0], questions[1]);
    EXPECT_NE(std::string::npos, questions[0].find_first_not_of(" \n")) << "no question was shown";
}

}  // namespace
