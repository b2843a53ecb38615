// The names a repair's note gives lost records, and the warning's line that
// lists them within the window's width.
#include <gtest/gtest.h>

#include "tests/persist/persist_support.h"
#include "trivia/files/layouts.h"
#include "trivia/record_codec.h"
#include "trivia/repair_note.h"

namespace trivia {
namespace {

TEST(RepairNote, NamesEachRecordAsThePlayerKnowsIt) {
    SavedGameRecord saved{};
    set_saved_description(saved, "Friday night");
    // Entry 3 gets a player name and score, so its lost name carries the name in parentheses.
    HallOfFameRecord ann = seed_hall_of_fame(3);
    set_hof_entry(ann, "Ann", 120);
    // Seed 4 stays unnamed, so its lost name is only the entry number.
    const HallOfFameRecord blank = seed_hall_of_fame(4);
    const DefaultsRecord defaults = factory_defaults_record();
    struct Case {
        const char* file;
        const unsigned char* record;
        std::size_t size;
        const char* name;
    };
    const Case cases[] = {
        {"tgvf1sm.dat", saved.data(), saved.size(), "Saved game \"Friday night\""},
        {"tgvf1ho.dat", ann.data(), ann.size(), "hall of fame entry 3 (Ann)"},
        {"tgvf1hf.dat", blank.data(), blank.size(), "hall of fame entry 4"},
        {"tgvf1.def", defaults.data(), defaults.size(), "the game defaults"},
    };
    // Streaming the file name shows which case failed.
    for (const Case& c : cases) EXPECT_EQ(c.name, lost_record_name(c.file, c.record, c.size)) << c.file;
}

TEST(RepairNote, TheLineNamesWhatFitsAndCountsTheRest) {
    const std::vector<std::string> names = {"Saved game \"A\"", "Saved game \"Bee\"", "Saved game \"Sea\""};
    // At width 60 all three fit: 6 for "Lost: ", 14, 16 and 16 for the names and 2 for each
    // separator give 56.
    EXPECT_EQ("Lost: Saved game \"A\", Saved game \"Bee\", Saved game \"Sea\"", lost_line(names, 60));
    // At width 40, adding the second name takes the line to 38, and its " and 1 more" would reach
    // 49. So only the first name stays, with " and 2 more" (31 characters).
    EXPECT_EQ("Lost: Saved game \"A\" and 2 more", lost_line(names, 40));
    // An empty list gives an empty line, not a bare "Lost:".
    EXPECT_EQ("", lost_line({}, 60));
}

class RepairNoteFile : public persisttest::PersistTest {};

TEST_F(RepairNoteFile, NotesAddUpUntilForgotten) {
    EXPECT_TRUE(noted_lost_records("tgvf1sm.dat").empty());
    ASSERT_EQ(0, note_lost_records("tgvf1sm.dat", {"Saved game \"A\""}));
    ASSERT_EQ(0, note_lost_records("tgvf1sm.dat", {"Saved game \"B\""}));
    EXPECT_EQ((std::vector<std::string>{"Saved game \"A\"", "Saved game \"B\""}), noted_lost_records("tgvf1sm.dat"));
    EXPECT_TRUE(noted_lost_records("tgvf1sn.dat").empty()) << "each store has its own note";
    forget_lost_records("tgvf1sm.dat");
    EXPECT_TRUE(noted_lost_records("tgvf1sm.dat").empty());
}

}  // namespace
}  // namespace trivia
