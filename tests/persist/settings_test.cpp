// The settings files: made with the factory values on the first start,
// loaded at every start, re-made by the factory-restore entries and after
// damage, fatal when they can neither be opened nor created.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "tests/persist/persist_support.h"
#include "trivia/colors.h"
#include "trivia/record_codec.h"
#include "trivia/settings.h"
#include "ui/toolkit.h"

namespace trivia {
namespace {

using persisttest::check_store;
using persisttest::file_exists;
using persisttest::records_by_key;

class SettingsTest : public persisttest::PersistTest {};

// The defaults data file and its index, then the colour data file and its index; the damage cases
// below remove tgvf1.den for the defaults and tgvf1.con for the colours.
const char* const kSettingsFiles[] = {"tgvf1.def", "tgvf1.den", "tgvf1.col", "tgvf1.con"};

TEST_F(SettingsTest, FirstStartMakesBothFilesWithExactlyTheFactoryRecords) {
    // Each test must begin with none of the four files, or the first-start path would not be the
    // one taken.
    for (const char* name : kSettingsFiles) ASSERT_FALSE(file_exists(name));
    colors.tgcolor[1] = 3;  // must come back from the file
    set_defaults();
    set_def_colors();
    for (const char* name : kSettingsFiles) EXPECT_TRUE(file_exists(name)) << name;
    // check_store reports problems as text, so an empty string means both newly made stores passed
    // its checks.
    EXPECT_EQ("", check_store("tgvf1.def"));
    EXPECT_EQ("", check_store("tgvf1.col"));

    // Key 0 must hold exactly one record, and its leading bytes must equal the factory record; the
    // same holds for the colour record below.
    const auto defaults = records_by_key("tgvf1.def", 0);
    ASSERT_EQ(1u, defaults.size());
    const DefaultsRecord factory = factory_defaults_record();
    EXPECT_TRUE(std::equal(factory.begin(), factory.end(), defaults[0].begin()));
    const auto colours = records_by_key("tgvf1.col", 0);
    ASSERT_EQ(1u, colours.size());
    const ColourRecord factory_colours = make_colour_record(factory_colors());
    EXPECT_TRUE(std::equal(factory_colours.begin(), factory_colours.end(), colours[0].begin()));

    // Besides the files, the in-memory settings must be the factory ones, and a clean first start
    // must show no damage notice.
    persisttest::expect_factory_defaults(g);
    const ColourScheme expected = factory_colors();
    EXPECT_EQ(0, std::memcmp(&colors, &expected, sizeof colors));
    EXPECT_FALSE(persisttest::screen_shows("damaged"));
}

TEST_F(SettingsTest, StoredSettingsComeBackAtTheNextStartAndAreNeverOverwrittenByALoad) {
    set_defaults();
    set_def_colors();
    // Values unlike the factory ones, so a load that fell back to the factory record would show up
    // in the checks below.
    g.game_type = kCasino;
    g.numb_quest = 10;  // within the casino form's limits
    g.num_bonus = 5;
    g.starting_points = 500;
    g.gmin_score_hof = 1234;
    std::strcpy(g.player_name[1].name, "Zoe");
    ASSERT_TRUE(store_defaults());
    colors.tgcolor[20] = 14;
    colors.tgborder[22] = 4;
    ASSERT_TRUE(store_colors());

    // Memory is reset to value-initialised settings and factory colours, so the stored values can
    // only come back from the files.
    g = GameState{};
    colors = factory_colors();
    set_defaults();  // a new start
    set_def_colors();
    set_defaults();  // loading twice changes nothing
    EXPECT_EQ(kCasino, g.game_type);
    EXPECT_EQ(500, g.starting_points);
    // Player 1's score equals the stored starting points, so loading the defaults also seeds it:
    // 500 stored, 500 read back.
    EXPECT_EQ(500, g.player_name[1].score);
    EXPECT_EQ(1234, g.gmin_score_hof);
    EXPECT_STREQ("Zoe", g.player_name[1].name);
    EXPECT_EQ(14, colors.tgcolor[20]);
    EXPECT_EQ(4, colors.tgborder[22]);
    // Still one record under key 0: neither of the two loads added a copy.
    EXPECT_EQ(1u, records_by_key("tgvf1.def", 0).size());
    EXPECT_EQ(1, defaults_reserved_flag());
}

TEST_F(SettingsTest, FactoryRestoreMakesTheFilesAgain) {
    set_defaults();
    set_def_colors();
    // Non-factory values go into both files first, so the restores below must replace stored
    // records rather than fill empty ones.
    g.game_type = kNumQuestions;
    ASSERT_TRUE(store_defaults());
    colors.tgcolor[1] = 0;
    ASSERT_TRUE(store_colors());

    restore_factory_defaults();
    persisttest::expect_factory_defaults(g);
    restore_factory_colors();
    const ColourScheme expected = factory_colors();
    EXPECT_EQ(0, std::memcmp(&colors, &expected, sizeof colors));

    // With the files already gone it behaves like a first start.
    std::remove("tgvf1.col");
    std::remove("tgvf1.con");
    // With the colour data file and its index both gone, restore_factory_colors must make them
    // again, and the new store must pass the checks.
    restore_factory_colors();
    EXPECT_TRUE(file_exists("tgvf1.col"));
    EXPECT_EQ("", check_store("tgvf1.col"));
}

TEST_F(SettingsTest, AnEmptyDefaultsFileGetsTheFactoryRecord) {
    set_defaults();
    // This removes the only record under key 0, leaving a defaults file that still opens but holds
    // no record.
    persisttest::delete_first_record("tgvf1.def", 0);
    ASSERT_TRUE(records_by_key("tgvf1.def", 0).empty());
    // Memory is reset, so the factory values checked next can only come from set_defaults writing
    // and reading the factory record.
    g = GameState{};
    set_defaults();
    persisttest::expect_factory_defaults(g);
    EXPECT_EQ(1u, records_by_key("tgvf1.def", 0).size());
    // An empty file is not reported as damaged; it just gets the factory record.
    EXPECT_FALSE(persisttest::screen_shows("damaged"));
}

// A settings file damaged in any of these ways is repaired and reported by
// name: the player's record is kept when it reads back sound, the factory
// values are used when it does not; the game goes on.
struct Damage {
    // Label for the test; damage_name turns it into the generated test name.
    const char* what;
    // The data file that the repair notice must name; it also decides which settings are checked
    // afterwards.
    const char* data_file;
    // Damages the files after both sets of player settings have been stored.
    void (*apply)();
    // True when the player's stored record must survive the repair, false when the factory values
    // must replace it.
    bool kept;
};

// An ASSERT inside a void helper returns only from the helper, so the test body goes on after a
// failed truncate.
void cut_after(const char* name, long bytes) { ASSERT_EQ(0, truncate(name, bytes)); }

// The update-flag and missing-index cases leave the record bytes whole, so kept is true for them;
// the truncation cases cut the data file partway, so kept is false for them.
const Damage kDamages[] = {
    {"defaults record file left mid-update", "tgvf1.def", [] { persisttest::set_record_file_update_flag("tgvf1.def"); },
     true},
    {"defaults index left mid-update", "tgvf1.def", [] { persisttest::set_index_file_update_flag("tgvf1.den"); }, true},
    {"defaults index missing", "tgvf1.def", [] { std::remove("tgvf1.den"); }, true},
    {"defaults record cut short", "tgvf1.def", [] { cut_after("tgvf1.def", 20 + 30); }, false},
    {"colour record file left mid-update", "tgvf1.col", [] { persisttest::set_record_file_update_flag("tgvf1.col"); },
     true},
    {"colour index missing", "tgvf1.col", [] { std::remove("tgvf1.con"); }, true},
    {"colour record cut short", "tgvf1.col", [] { cut_after("tgvf1.col", 20 + 300); }, false},
};

class DamagedSettingsTest : public SettingsTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedSettingsTest, IsRepairedAndKeepsTheRecordWhenItIsSound) {
    const Damage& d = GetParam();
    set_defaults();
    set_def_colors();
    g.game_type = kCasino;  // something other than the factory value
    g.numb_quest = 10;      // with parameters the casino form accepts
    g.num_bonus = 5;
    g.starting_points = 100;
    ASSERT_TRUE(store_defaults());
    colors.tgcolor[1] = 2;
    ASSERT_TRUE(store_colors());
    // Damage comes only after both files hold the player's settings, so a kept record can be told
    // apart from the factory one.
    d.apply();

    // Which file was damaged picks both the expected outcome line and which settings are checked
    // afterwards.
    const bool defaults = std::strcmp(d.data_file, "tgvf1.def") == 0;
    const char* outcome = d.kept ? (defaults ? "Your game defaults were kept." : "Your colors were kept.")
                                 : (defaults ? "The factory game defaults are used." : "The factory colors are used.");
    bool warned = false;
    // The queued callback checks the screen for the notice that names the file and for the
    // expected outcome line, and Enter follows it.
    fb_.then([&] {
           warned = persisttest::screen_shows(std::string("The file ") + d.data_file +
                                              " was damaged and has been repaired:") &&
                    persisttest::screen_shows(outcome);
       })
        .key(keys::Enter);
    g = GameState{};
    // tgcolor[1] is set to 9, which is neither the stored 2 nor the factory 15 expected below, so
    // the reload has to set it.
    colors.tgcolor[1] = 9;
    set_defaults();
    set_def_colors();
    EXPECT_TRUE(warned) << persisttest::screen_dump();
    // No queued step may be left unused.
    EXPECT_EQ(0u, fb_.remaining());
    EXPECT_EQ("", check_store(d.data_file));
    if (defaults) {
        if (d.kept)
            EXPECT_EQ(kCasino, g.game_type);
        else
            persisttest::expect_factory_defaults(g);
        EXPECT_EQ(2, colors.tgcolor[1]);  // the other file is untouched
    } else {
        // After colour damage, tgcolor[1] is 2 when the stored colours were kept and 15 from the
        // factory scheme otherwise, while the untouched defaults still hold casino.
        EXPECT_EQ(d.kept ? 2 : 15, colors.tgcolor[1]);
        EXPECT_EQ(kCasino, g.game_type);
    }
}

// gtest test names allow only letters, digits and underscores, so every other character of the
// label becomes '_'. For example, "defaults index missing" becomes defaults_index_missing.
std::string damage_name(const ::testing::TestParamInfo<Damage>& param) {
    std::string name = param.param.what;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// Generates one test for each entry of kDamages, named by damage_name.
INSTANTIATE_TEST_SUITE_P(Settings, DamagedSettingsTest, ::testing::ValuesIn(kDamages), damage_name);

using SettingsDeathTest = SettingsTest;

// In the threadsafe death-test style, gtest runs the statement in a newly started copy of the test
// binary instead of a plain fork of this process.
TEST_F(SettingsDeathTest, AFileThatCannotBeOpenedEndsTheProgramWithStatus1) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // A directory by the file's name cannot be opened as the data file. The pattern accepts a
    // failure while either opening or creating, and an optional minus sign before the error
    // number.
    ASSERT_EQ(0, mkdir("tgvf1.def", 0700));  // a directory where the file should be
    // The regular expression is matched against what the child wrote to stderr before it exited
    // with status 1.
    EXPECT_EXIT(persisttest::run_as_the_program(set_defaults), ::testing::ExitedWithCode(1),
                "\\*\\*\\* Error -?[0-9]+ (opening|creating) default file");
}

TEST_F(SettingsDeathTest, AColourFileThatCannotBeCreatedEndsTheProgramWithStatus1) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // A directory with something in it where the index file should go.
    ASSERT_EQ(0, mkdir("tgvf1.con", 0700));
    // With an entry inside it, the directory cannot be removed with rmdir, so the index file's
    // path stays blocked.
    ASSERT_EQ(0, mkdir("tgvf1.con/inside", 0700));
    EXPECT_EXIT(persisttest::run_as_the_program(set_def_colors), ::testing::ExitedWithCode(1),
                "\\*\\*\\* Error -?[0-9]+ creating color file");
}

}  // namespace
}  // namespace trivia
