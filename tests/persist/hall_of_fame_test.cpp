// Halls of fame: ten fixed slots per kind of game, entry of a winner above
// the lowest entry, the list highest first, the conditions under which a
// hall is offered, and damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "tests/persist/persist_support.h"
#include "trivia/hall_of_fame.h"
#include "trivia/record_codec.h"
#include "ui/toolkit.h"

namespace trivia {
namespace {

using persisttest::check_store;
using persisttest::records_by_key;
using persisttest::screen_row;

constexpr int kFirstEntryRow = 6;  // window row 2 on the screen
constexpr int kLastEntryRow = 15;  // window row 11

class HallOfFameTest : public persisttest::PersistTest {
protected:
    HallOfFameTest() {
        g.guse_hof = 1;
        g.gmin_score_hof = 0;
    }

    struct Shown {
        std::string name;
        std::string score;
    };

    // Ends a game with this winner and runs the hall of `type`; returns the
    // ten rows of the hall as shown (empty when no hall was shown).
    std::vector<Shown> finish_game(void (*hall)(), const char* winner, int32_t score) {
        g.score_data[0].score = score;
        std::strncpy(g.score_data[0].name, winner, sizeof g.score_data[0].name - 1);
        g.my_pointers[0] = &g.score_data[0];
        std::vector<Shown> rows;
        fb_.then([&] {
               if (!persisttest::screen_shows("[ Hall of Fame ]")) return;
               for (int row = kFirstEntryRow; row <= kLastEntryRow; ++row)
                   rows.push_back({trim(screen_row(row, 18, 46)), trim(screen_row(row, 48, 60))});
           })
            .key(keys::Enter);
        hall();
        return rows;
    }

    static std::string trim(std::string s) {
        const size_t first = s.find_first_not_of(' ');
        if (first == std::string::npos) return {};
        return s.substr(first, s.find_last_not_of(' ') - first + 1);
    }

    // Slot -> (name, score) as the file holds them.
    std::map<std::string, std::pair<std::string, int32_t>> entries(const char* file) {
        std::map<std::string, std::pair<std::string, int32_t>> out;
        for (const auto& bytes : records_by_key(file, 0)) {
            HallOfFameRecord rec{};
            std::copy(bytes.begin(), bytes.end(), rec.begin());
            out[hof_slot(rec)] = {trim(hof_name(rec)), hof_score(rec)};
        }
        return out;
    }
};

TEST_F(HallOfFameTest, AFirstWinnerShowsOnTopOfAFreshHall) {
    const auto rows = finish_game(halloffame_numquest, "Ann", 1);
    ASSERT_EQ(10u, rows.size()) << persisttest::screen_dump();
    EXPECT_EQ("Ann", rows[0].name);
    EXPECT_EQ("1", rows[0].score);
    for (size_t k = 1; k < rows.size(); ++k) {
        EXPECT_EQ("", rows[k].name);
        EXPECT_EQ("0", rows[k].score);
    }
    EXPECT_EQ(0u, fb_.remaining());
    EXPECT_EQ("", check_store("tgvf1ho.dat"));
    EXPECT_EQ(10u, entries("tgvf1ho.dat").size());
    EXPECT_EQ("Ann", entries("tgvf1ho.dat")["1"].first);  // the lowest position of the equal zeros
}

TEST_F(HallOfFameTest, OnlyAScoreAboveTheLowestEntersAndTheListIsHighestFirst) {
    const int32_t scores[] = {500, 20, 300, 40, 100, 60, 700, 80, 90, 10};
    for (int k = 0; k < 10; ++k) finish_game(halloffame_casino, ("P" + std::to_string(k)).c_str(), scores[k]);
    // The lowest is now 10: 10 does not enter, 11 replaces it.
    auto rows = finish_game(halloffame_casino, "Equal", 10);
    ASSERT_EQ(10u, rows.size());
    EXPECT_EQ("P9", rows[9].name);
    EXPECT_EQ("10", rows[9].score);
    rows = finish_game(halloffame_casino, "Above", 11);
    ASSERT_EQ(10u, rows.size());
    const char* expected[] = {"700", "500", "300", "100", "90", "80", "60", "40", "20", "11"};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(expected[k], rows[k].score) << k;
    EXPECT_EQ("Above", rows[9].name);
    EXPECT_EQ("P6", rows[0].name);
    EXPECT_EQ("", check_store("tgvf1hf.dat"));
}

TEST_F(HallOfFameTest, TheThreeHallsAreIndependentFiles) {
    finish_game(halloffame_numquest, "Quest", 5);
    finish_game(halloffame_misses, "Miss", 6);
    finish_game(halloffame_casino, "Cas", 7);
    EXPECT_EQ(std::make_pair(std::string("Quest"), 5), entries("tgvf1ho.dat")["1"]);
    EXPECT_EQ(std::make_pair(std::string("Miss"), 6), entries("tgvf1hm.dat")["1"]);
    EXPECT_EQ(std::make_pair(std::string("Cas"), 7), entries("tgvf1hf.dat")["1"]);
    for (const char* file : {"tgvf1ho.dat", "tgvf1hm.dat", "tgvf1hf.dat"}) {
        int entered = 0;
        for (const auto& e : entries(file)) entered += e.second.second != 0;
        EXPECT_EQ(1, entered) << file;
    }
    for (const char* index :
         {"tgvf1ho1.ndx", "tgvf1ho.ndx", "tgvf1hm1.ndx", "tgvf1hm.ndx", "tgvf1hf1.ndx", "tgvf1hf.ndx"})
        EXPECT_TRUE(persisttest::file_exists(index)) << index;
}

TEST_F(HallOfFameTest, NoHallWithoutItsConditions) {
    struct Case {
        const char* what;
        int16_t use_hof;
        int32_t minimum;
        int32_t score;
    };
    const Case cases[] = {
        {"hall of fame not in use", 0, 0, 50},
        {"hall of fame option neither 0 nor 1", 2, 0, 50},
        {"winner below the minimum", 1, 51, 50},
    };
    g.score_data[0].score = 50;
    std::strcpy(g.score_data[0].name, "Nobody");
    g.my_pointers[0] = &g.score_data[0];
    for (const Case& c : cases) {
        g.guse_hof = c.use_hof;
        g.gmin_score_hof = c.minimum;
        g.score_data[0].score = c.score;
        // The script is empty: waiting for a key would throw.
        EXPECT_NO_THROW(halloffame_misses()) << c.what;
        EXPECT_FALSE(persisttest::screen_shows("[ Hall of Fame ]")) << c.what;
        EXPECT_FALSE(persisttest::file_exists("tgvf1hm.dat")) << c.what;
    }
}

// Ways a hall file is found damaged: an index left mid-update, an entry
// that lost its slot key while a replacement took its keys out, the record
// file left mid-update.  Each is repaired with all ten entries, said so, and
// the winner enters as usual.
struct HallDamage {
    const char* what;
    void (*apply)();
};

const HallDamage kHallDamages[] = {
    {"score_index_mid_update", [] { persisttest::set_index_file_update_flag("tgvf1hm.ndx"); }},
    {"entry_without_slot_key", [] { persisttest::drop_key("tgvf1hm.dat", 0, 0, "1"); }},
    {"record_file_mid_update", [] { persisttest::set_record_file_update_flag("tgvf1hm.dat"); }},
};

class DamagedHallTest : public HallOfFameTest, public ::testing::WithParamInterface<HallDamage> {};

std::string hall_damage_name(const ::testing::TestParamInfo<HallDamage>& param) { return param.param.what; }

INSTANTIATE_TEST_SUITE_P(HallOfFame, DamagedHallTest, ::testing::ValuesIn(kHallDamages), hall_damage_name);

TEST_P(DamagedHallTest, IsRepairedSaidSoAndTheWinnerEnters) {
    finish_game(halloffame_misses, "Kept", 9);
    GetParam().apply();

    bool warned = false;
    fb_.then([&] {
           warned = persisttest::screen_shows("The file tgvf1hm.dat was damaged and has been repaired:") &&
                    persisttest::screen_shows("10 hall of fame entries recovered.");
       })
        .key(keys::Enter);
    const auto rows = finish_game(halloffame_misses, "Lost", 100);
    EXPECT_TRUE(warned) << persisttest::screen_dump();
    ASSERT_EQ(10u, rows.size());
    EXPECT_EQ("Lost", rows[0].name);
    EXPECT_EQ("Kept", rows[1].name);
    EXPECT_EQ(0u, fb_.remaining());
    EXPECT_EQ("", persisttest::check_store("tgvf1hm.dat"));
}

TEST_F(HallOfFameTest, AnEntryLostByAnInterruptedReplaceComesBackAsASeed) {
    finish_game(halloffame_numquest, "First", 30);
    finish_game(halloffame_numquest, "Second", 20);
    // Slot "1" taken out and never put back.
    persisttest::delete_first_record("tgvf1ho.dat", 0);
    ASSERT_EQ(9u, entries("tgvf1ho.dat").size());

    const auto rows = finish_game(halloffame_numquest, "Third", 10);
    ASSERT_EQ(10u, rows.size());
    EXPECT_EQ("Second", rows[0].name);
    EXPECT_EQ("Third", rows[1].name);
    auto held = entries("tgvf1ho.dat");
    EXPECT_EQ(10u, held.size());
    EXPECT_EQ("", check_store("tgvf1ho.dat"));
    EXPECT_EQ(20, held["2"].second);  // the other entries are untouched
}

TEST_F(HallOfFameTest, AnEntryTheScoreOrderLostIsPutBackWithItsNameAndScore) {
    finish_game(halloffame_misses, "Alpha", 30);  // slot "1"
    finish_game(halloffame_misses, "Beta", 20);   // slot "2"
    // A replacement killed after entering the slot key of "Beta" and before
    // its score key.
    persisttest::drop_key("tgvf1hm.dat", 2, 0, "2");

    bool warned = false;
    fb_.then([&] { warned = persisttest::screen_shows("10 hall of fame entries recovered."); }).key(keys::Enter);
    const auto rows = finish_game(halloffame_misses, "Gamma", 10);
    EXPECT_TRUE(warned);
    ASSERT_EQ(10u, rows.size()) << persisttest::screen_dump();
    EXPECT_EQ("Alpha", rows[0].name);
    EXPECT_EQ("Beta", rows[1].name);
    EXPECT_EQ("20", rows[1].score);
    EXPECT_EQ("Gamma", rows[2].name);
    auto held = entries("tgvf1hm.dat");
    EXPECT_EQ(10u, held.size());
    EXPECT_EQ(std::make_pair(std::string("Beta"), 20), held["2"]);
}

}  // namespace
}  // namespace trivia
