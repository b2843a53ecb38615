// Saved games: the ten seed slots, the save from the turn announcement and
// the restore of the opening menu, Esc in the slot lists, and files that are
// damaged or lost a slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/persist/persist_support.h"
#include "trivia/program_end.h"
#include "trivia/record_codec.h"
#include "trivia/saved_games.h"
#include "ui/toolkit.h"

namespace trivia {
namespace {

using persisttest::check_store;
using persisttest::records_by_key;
using persisttest::screen_row;
using persisttest::screen_shows;

constexpr const char* kMissesFile = "tgvf1sm.dat";

class SavedGamesTest : public persisttest::PersistTest {
protected:
    // The descriptions the slot menu shows, rows 3 to 12 of the screen.
    std::vector<std::string> menu_rows() {
        std::vector<std::string> rows;
        for (int row = 3; row <= 12; ++row) {
            std::string text = screen_row(row, 26, 54);
            text.erase(text.find_last_not_of(' ') + 1);
            rows.push_back(
                text.substr(text.find_first_not_of(' ') == std::string::npos ? 0 : text.find_first_not_of(' ')));
        }
        return rows;
    }

    // Runs the save; true when it ended the program (a completed save).
    bool run_save() {
        try {
            save_game();
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(0, end.status) << end.message;
            return true;
        }
        return false;
    }

    std::vector<std::string> descriptions(const char* file) {
        std::vector<std::string> out;
        for (const auto& bytes : records_by_key(file, 0)) {
            SavedGameRecord rec{};
            std::copy(bytes.begin(), bytes.end(), rec.begin());
            out.push_back(saved_description(rec));
        }
        return out;
    }
};

const std::vector<std::string> kSeedOrder = {
    "Saved Game #1", "Saved Game #10", "Saved Game #2", "Saved Game #3", "Saved Game #4",
    "Saved Game #5", "Saved Game #6",  "Saved Game #7", "Saved Game #8", "Saved Game #9",
};

TEST_F(SavedGamesTest, ANewFileListsItsSeedsAndHotKey2RestoresSeed10) {
    g.game_type = kCasino;
    std::vector<std::string> shown;
    fb_.then([&] { shown = menu_rows(); }).type("2");
    int position = -1, start = -1;
    ASSERT_TRUE(restore_saved_game(&position, &start));
    EXPECT_EQ(kSeedOrder, shown) << persisttest::screen_dump();
    EXPECT_EQ(0, position);
    EXPECT_EQ(1, start);
    EXPECT_EQ(kCasino, g.game_type);
    EXPECT_EQ(1, g.num_of_players);
    EXPECT_EQ(1000, g.player_name[1].score);
    EXPECT_STREQ("Player #10", g.player_name[10].name);
    EXPECT_EQ(kSeedOrder, descriptions("tgvf1sc.dat"));
    EXPECT_EQ("", check_store("tgvf1sc.dat"));
    EXPECT_FALSE(persisttest::file_exists("tgvf1sn.dat"));  // only the file of this kind
}

TEST_F(SavedGamesTest, ASavedGameComesBackWholeInTheSlotChosen) {
    GameState saved;
    QuestionRecord qsaved;
    persisttest::fill_random_game(42, saved, qsaved, kNumMisses);
    saved.game_type = kNumMisses;
    g = saved;
    q = qsaved;

    // Slot 3 ("Saved Game #2"), description replaced by "Zed's game".
    fb_.type("3");
    fb_.then([&] { EXPECT_TRUE(screen_shows("Enter Save Description:Saved Game #2")) << persisttest::screen_dump(); });
    for (int k = 0; k < 25; ++k) fb_.key(keys::Del);
    fb_.type("Zed's game").key(keys::Enter);
    ASSERT_TRUE(run_save());
    EXPECT_EQ(0u, fb_.remaining());
    EXPECT_EQ("", check_store(kMissesFile));

    std::vector<std::string> expected = kSeedOrder;
    expected.erase(expected.begin() + 2);
    expected.push_back("Zed's game");  // sorts after every "Saved Game"
    EXPECT_EQ(expected, descriptions(kMissesFile));

    // A new start: everything is different until the game is restored.
    g = GameState{};
    g.game_type = kNumMisses;
    q = QuestionRecord{};
    fb_.type("0");  // the tenth row
    int position = -1, start = -1;
    ASSERT_TRUE(restore_saved_game(&position, &start));
    EXPECT_EQ(qsaved.question_pointer, position);
    EXPECT_EQ(saved.player_up, start);
    persisttest::expect_same_saved_state(saved, qsaved, g, q);
}

TEST_F(SavedGamesTest, KeepingTheDescriptionKeepsTheSlotInPlace) {
    g.game_type = kNumQuestions;
    g.num_of_players = 1;
    g.player_up = 1;
    q.question_pointer = 17;
    fb_.type("1").key(keys::Enter);
    ASSERT_TRUE(run_save());
    EXPECT_EQ(kSeedOrder, descriptions("tgvf1sn.dat"));
    SavedGameRecord rec{};
    const auto first = records_by_key("tgvf1sn.dat", 0).front();
    std::copy(first.begin(), first.end(), rec.begin());
    EXPECT_EQ(17, saved_question_position(rec));
}

TEST_F(SavedGamesTest, EscCancelsBothListsAndChangesNothing) {
    g.game_type = kNumMisses;
    fb_.key(keys::Enter);  // lists once to make the file
    int position = 0, start = 0;
    ASSERT_TRUE(restore_saved_game(&position, &start));
    const auto before = persisttest::read_file(kMissesFile);
    const auto index_before = persisttest::read_file("tgvf1sm.ndx");

    g.game_type = kNumMisses;
    fb_.key(keys::Esc);
    EXPECT_FALSE(run_save()) << "Esc in the save list goes back to the turn";
    fb_.key(keys::Esc);
    position = 99;
    start = 99;
    EXPECT_FALSE(restore_saved_game(&position, &start)) << "Esc in the restore list starts a new game";
    EXPECT_EQ(99, position);
    EXPECT_EQ(0u, fb_.remaining());
    EXPECT_EQ(before, persisttest::read_file(kMissesFile));
    EXPECT_EQ(index_before, persisttest::read_file("tgvf1sm.ndx"));
}

TEST_F(SavedGamesTest, AFileThatLostASlotGetsItBackAsASeed) {
    g.game_type = kNumMisses;
    fb_.key(keys::Enter);
    int position = 0, start = 0;
    ASSERT_TRUE(restore_saved_game(&position, &start));
    // A save cut short between taking "Saved Game #1" out and putting the
    // new record in.
    persisttest::delete_first_record(kMissesFile, 0);
    ASSERT_EQ(9u, descriptions(kMissesFile).size());

    std::vector<std::string> shown;
    fb_.then([&] { shown = menu_rows(); }).key(keys::Esc);
    EXPECT_FALSE(restore_saved_game(&position, &start));
    EXPECT_EQ(kSeedOrder, shown);
    EXPECT_EQ(kSeedOrder, descriptions(kMissesFile));
    EXPECT_EQ("", check_store(kMissesFile));
}

// A damaged file is repaired: a warning names it and the saved games it
// kept, the slots come back (a slot that could not be kept as its seed),
// and a restore of a recovered slot plays on.
struct Damage {
    const char* what;
    void (*apply)();
    int recovered;
    bool keeps_saved_game;  // the slot saved before the damage is among them
    const char* lost;       // the warning's line naming what was lost, or nullptr
};

const Damage kDamages[] = {
    {"record_file_mid_update", [] { persisttest::set_record_file_update_flag("tgvf1sm.dat"); }, 10, true, nullptr},
    {"index_mid_update", [] { persisttest::set_index_file_update_flag("tgvf1sm.ndx"); }, 10, true, nullptr},
    {"index_missing", [] { std::remove("tgvf1sm.ndx"); }, 10, true, nullptr},
    // A replace cut short while the record file was being written: the
    // slot being written has no key yet and cannot be told from garbage.
    {"slot_being_written",
     [] {
         persisttest::drop_key("tgvf1sm.dat", 0, 0, "Zed's game");
         persisttest::set_record_file_update_flag("tgvf1sm.dat");
     },
     9, false, "Lost: Saved game \"Zed's game\""},
};

class DamagedSavedGamesTest : public SavedGamesTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedSavedGamesTest, IsRepairedAndItsSlotsComeBack) {
    const Damage& d = GetParam();
    GameState saved;
    QuestionRecord qsaved;
    persisttest::fill_random_game(7, saved, qsaved, kNumMisses);
    g = saved;
    q = qsaved;
    fb_.type("3");  // "Saved Game #2"
    for (int k = 0; k < 25; ++k) fb_.key(keys::Del);
    fb_.type("Zed's game").key(keys::Enter);
    ASSERT_TRUE(run_save());
    const std::vector<std::string> before = descriptions(kMissesFile);
    d.apply();

    bool warned = false;
    std::vector<std::string> shown;
    const std::string recovered = std::to_string(d.recovered) + " saved games recovered.";
    fb_.then([&] {
           warned = screen_shows("The file tgvf1sm.dat was damaged and has been repaired:") &&
                    screen_shows(recovered) && (d.lost ? screen_shows(d.lost) : !screen_shows("Lost:"));
       })
        .key(keys::Enter);
    fb_.then([&] { shown = menu_rows(); }).key(keys::Esc);
    g = GameState{};
    g.game_type = kNumMisses;
    int position = 0, start = 0;
    EXPECT_FALSE(restore_saved_game(&position, &start));
    EXPECT_TRUE(warned) << persisttest::screen_dump();
    EXPECT_EQ(d.keeps_saved_game ? before : kSeedOrder, shown);
    EXPECT_EQ("", check_store(kMissesFile));
    EXPECT_EQ(0u, fb_.remaining());

    // The next restore finds a sound file: no word about it, and the saved
    // game (the tenth row) plays on.
    if (!d.keeps_saved_game) return;
    fb_.type("0");
    ASSERT_TRUE(restore_saved_game(&position, &start));
    EXPECT_EQ(qsaved.question_pointer, position);
    persisttest::expect_same_saved_state(saved, qsaved, g, q);
    EXPECT_EQ(0u, fb_.remaining());
}

// A repair that loses a slot leaves a note naming it before it writes; a
// program that dies before its warning came up (here: one that repaired
// through the task alone and showed nothing) leaves the note to the next
// start, which names the lost game.  Once shown, the note is gone.
TEST_F(SavedGamesTest, ALossIsNamedAtTheNextStartWhenTheRepairingProgramDiedBeforeSayingIt) {
    g.game_type = kNumMisses;
    fb_.type("3");
    for (int k = 0; k < 25; ++k) fb_.key(keys::Del);
    fb_.type("Zed's game").key(keys::Enter);
    ASSERT_TRUE(run_save());
    persisttest::drop_key("tgvf1sm.dat", 0, 0, "Zed's game");
    persisttest::set_record_file_update_flag("tgvf1sm.dat");
    SavedGameRecord unused{};
    ASSERT_EQ(RestoreOutcome::kCancelled, read_saved_game(
                                              kNumMisses, [](const auto&) { return -1; }, &unused));
    EXPECT_EQ("", check_store(kMissesFile));

    bool named = false;
    fb_.then([&] {
           named = screen_shows("The file tgvf1sm.dat was damaged and has been repaired:") &&
                   screen_shows("Lost: Saved game \"Zed's game\"");
       })
        .key(keys::Enter)
        .key(keys::Esc);
    int position = 0, start = 0;
    EXPECT_FALSE(restore_saved_game(&position, &start));
    EXPECT_TRUE(named) << persisttest::screen_dump();

    bool warned_again = true;
    fb_.then([&] { warned_again = screen_shows("damaged"); }).key(keys::Esc);
    EXPECT_FALSE(restore_saved_game(&position, &start));
    EXPECT_FALSE(warned_again);
    EXPECT_EQ(0u, fb_.remaining());
}

// A disk that filled while the file was first made leaves part of the
// seeds and the update flag set: the file is made whole without a word.
TEST_F(SavedGamesTest, AFileHoldingOnlyPartOfItsSeedsIsRepairedWithoutAWord) {
    g.game_type = kNumMisses;
    fb_.key(keys::Esc);
    int position = 0, start = 0;
    EXPECT_FALSE(restore_saved_game(&position, &start));
    for (int k = 0; k < 4; ++k) persisttest::delete_first_record(kMissesFile, 0);
    persisttest::set_record_file_update_flag(kMissesFile);
    std::vector<std::string> shown;
    fb_.then([&] { shown = menu_rows(); }).key(keys::Esc);
    EXPECT_FALSE(restore_saved_game(&position, &start));
    EXPECT_EQ(kSeedOrder, shown);
    EXPECT_FALSE(screen_shows("damaged"));
    EXPECT_EQ("", check_store(kMissesFile));
}

std::string damage_name(const ::testing::TestParamInfo<Damage>& param) { return param.param.what; }

INSTANTIATE_TEST_SUITE_P(SavedGames, DamagedSavedGamesTest, ::testing::ValuesIn(kDamages), damage_name);

TEST_F(SavedGamesTest, FilesWhoseCreationWasCutShortAreMadeAgainSilently) {
    struct Case {
        const char* what;
        bool data_file, index_file;
    };
    const Case cases[] = {
        {"empty record file and empty index", true, true},
        {"empty record file, no index", true, false},
        {"index alone", false, true},
    };
    g.game_type = kNumMisses;
    for (const Case& c : cases) {
        std::remove("tgvf1sm.dat");
        std::remove("tgvf1sm.ndx");
        if (c.data_file) std::fclose(std::fopen("tgvf1sm.dat", "wb"));
        if (c.index_file) std::fclose(std::fopen("tgvf1sm.ndx", "wb"));
        std::vector<std::string> shown;
        fb_.then([&] { shown = menu_rows(); }).key(keys::Esc);
        int position = 0, start = 0;
        EXPECT_FALSE(restore_saved_game(&position, &start)) << c.what;
        EXPECT_EQ(kSeedOrder, shown) << c.what << "\n" << persisttest::screen_dump();
        EXPECT_EQ("", check_store(kMissesFile)) << c.what;
    }
}

TEST_F(SavedGamesTest, ARecordThatCannotBePlayedStartsANewGame) {
    g.game_type = kNumQuestions;
    g.num_of_players = 2;
    g.player_up = 2;
    for (int k = 0; k < kQuestionCount; ++k) q.index[k] = static_cast<int16_t>(k);
    q.index[5] = 4;  // a question order that names question 4 twice
    fb_.type("1").key(keys::Enter);
    ASSERT_TRUE(run_save());

    bool warned = false;
    fb_.type("1").then([&] { warned = screen_shows("cannot be played"); }).key(keys::Enter);
    g = GameState{};
    g.game_type = kNumQuestions;
    int position = 99, start = 99;
    EXPECT_FALSE(restore_saved_game(&position, &start));
    EXPECT_TRUE(warned);
    EXPECT_EQ(99, start);
    EXPECT_EQ(0, g.num_of_players);  // nothing of the record was loaded
}

// A volume's CSV changed after a game was saved: a saved order that names
// questions the volume no longer has is not restored; a warning says why and
// the slot becomes a fresh one.  A game saved with the volume as it is comes
// back.
TEST_F(SavedGamesTest, AGameSavedBeforeTheVolumeShrankStartsANewGame) {
    struct VolumeCount {
        ~VolumeCount() { q.volume_count = kQuestionCount; }
    } reset;
    const auto save_as = [&](const char* description, int16_t count) {
        persisttest::fill_random_game(7, g, q, kNumQuestions);
        g.game_type = kNumQuestions;
        q.volume_count = count;
        for (int k = 0; k < kQuestionCount; ++k) q.index[k] = static_cast<int16_t>(k < count ? count - 1 - k : k);
        q.question_pointer = 5;
        fb_.type("1");
        for (int k = 0; k < 25; ++k) fb_.key(keys::Del);
        fb_.type(description).key(keys::Enter);
        ASSERT_TRUE(run_save());
    };
    save_as("With 20 questions", 20);  // into the first slot, "Saved Game #1"
    save_as("With 12 questions", 12);  // into the first slot, now "Saved Game #10"
    EXPECT_EQ(0u, fb_.remaining());

    q.volume_count = 12;
    g = GameState{};
    g.game_type = kNumQuestions;
    bool warned = false;
    // "With 12 questions" and "With 20 questions" sort last: rows 9 and 10.
    fb_.type("0").then([&] { warned = screen_shows("does not fit the questions of"); }).key(keys::Enter);
    int position = 99, start = 99;
    EXPECT_FALSE(restore_saved_game(&position, &start));
    EXPECT_TRUE(warned) << persisttest::screen_dump();
    EXPECT_EQ(99, position);
    EXPECT_EQ(0, g.num_of_players);  // nothing of the record was loaded
    std::vector<std::string> slots = descriptions("tgvf1sn.dat");
    EXPECT_EQ(std::count(slots.begin(), slots.end(), "With 20 questions"), 0) << "its slot is a fresh one";
    EXPECT_EQ(slots.size(), 10u);
    EXPECT_EQ("", check_store("tgvf1sn.dat"));

    fb_.type("0");  // "With 12 questions", the last row now after "Saved Game #1" to "#9"
    ASSERT_TRUE(restore_saved_game(&position, &start));
    EXPECT_EQ(5, position);
    EXPECT_EQ(11, q.index[0]);
}

TEST_F(SavedGamesTest, AnUnknownKindOfGameEndsWithoutSaving) {
    g.game_type = 0;
    EXPECT_TRUE(run_save());
    int position = 0, start = 0;
    EXPECT_FALSE(restore_saved_game(&position, &start));
    for (const char* name : {"tgvf1sn.dat", "tgvf1sm.dat", "tgvf1sc.dat"}) EXPECT_FALSE(persisttest::file_exists(name));
}

}  // namespace
}  // namespace trivia
