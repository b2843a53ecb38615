// Values read from the game's files: every field of the defaults, colour,
// saved-game and hall-of-fame records against the ranges the game could
// have written, and what the loaders do with a record holding one outside.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bytes/little_endian.h"
#include "tests/persist/persist_support.h"
#include "trivia/colors.h"
#include "trivia/files/record_ranges.h"
#include "trivia/hall_of_fame.h"
#include "trivia/program_end.h"
#include "trivia/record_codec.h"
#include "trivia/saved_games.h"
#include "trivia/settings.h"
#include "ui/toolkit.h"

namespace trivia {
namespace {

// ---- the range table ----------------------------------------------------------------

// One change to a record: a 16- or 32-bit number, or a text, at an offset.
struct Edit {
    // Byte offset of the field from the start of the record.
    size_t offset;
    int width;  // 2, 4, or 0 for a text
    // Used when width is 2 or 4; for width 2 it is cut to 16 bits.
    int32_t value;
    // Copied with its terminating NUL; field bytes after the NUL keep whatever the base record
    // held there.
    const char* text;
};
// num16 and num32 write a little-endian number of that width; text writes a string.
Edit num16(size_t offset, int32_t value) { return {offset, 2, value, nullptr}; }
Edit num32(size_t offset, int32_t value) { return {offset, 4, value, nullptr}; }
Edit text(size_t offset, const char* value) { return {offset, 0, 0, value}; }

struct RangeCase {
    const char* what;
    std::vector<Edit> edits;
    // True when the problems function must find nothing in the edited record.
    bool in_range;
};

void apply(uint8_t* rec, const Edit& e) {
    if (e.width == 2) le::put_signed16(rec + e.offset, static_cast<int16_t>(e.value));
    if (e.width == 4) le::put_signed32(rec + e.offset, e.value);
    // Writes strlen plus one bytes and does not check the field's size. A longer text runs into
    // the next field, which is why, for example, a 26-letter name is rejected.
    if (e.width == 0) std::memcpy(rec + e.offset, e.text, std::strlen(e.text) + 1);
}

template <class Record>
void expect_cases(const Record& base, RangeProblems (*problems)(const uint8_t*), const std::vector<RangeCase>& cases) {
    // The base must pass first, so each case's result comes from its own edits alone.
    ASSERT_EQ(RangeProblems{}, problems(base.data())) << "the record every case starts from";
    for (const RangeCase& c : cases) {
        Record rec = base;
        // Edits are applied in order, so a later edit of the same offset wins.
        for (const Edit& e : c.edits) apply(rec.data(), e);
        const RangeProblems found = problems(rec.data());
        // Only the first problem found is shown, naming the field that failed.
        EXPECT_EQ(c.in_range, found.empty()) << c.what << (found.empty() ? "" : ": " + found.front());
    }
}

const char* const k26 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";  // one more than a form field holds
// Twenty-five letters, the most a field holds; used where a text must still pass.
const char* const k25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";

// Offsets used by the cases: kind at 0, 16-bit flags at 2 to 12, the hall minimum as 32 bits at
// 14, the name at 18, then 16-bit handicap 45, questions 47, bonus 49, frequency 51, misses 53,
// and 32-bit starting points at 55.
TEST(RecordRanges, DefaultsRecordHoldsOnlyWhatTheDefaultsEditorWrites) {
    // Factory record: misses game, options 1 1 (reserved 1) 0 1 1, minimum 0,
    // "Player #1", handicap 0, 100 questions, 50 bonus, every 5, 3 misses, 0 points.
    const std::vector<RangeCase> cases = {
        {"kind 0", {num16(0, 0)}, false},
        {"kind 4", {num16(0, 4)}, false},
        {"kind 9", {num16(0, 9)}, false},
        {"number-of-questions kind", {num16(0, 1)}, true},
        {"sound 2", {num16(2, 2)}, false},
        {"sound -1", {num16(2, -1)}, false},
        {"sound 0", {num16(2, 0)}, true},
        {"hints 2", {num16(4, 2)}, false},
        {"reserved flag, carried unchanged", {num16(6, 32767)}, true},
        {"show anyway 2", {num16(8, 2)}, false},
        {"hall of fame 7", {num16(10, 7)}, false},
        {"timer 2", {num16(12, 2)}, false},
        {"hall minimum -1", {num32(14, -1)}, false},
        {"hall minimum 2^31 - 1", {num32(14, INT32_MAX)}, true},
        {"name of 25", {text(18, k25)}, true},
        {"name of 26", {text(18, k26)}, false},
        {"name with a control character", {text(18, "Ann\x1b[2J")}, false},
        {"handicap 99", {num16(45, 99)}, true},
        {"handicap 100", {num16(45, 100)}, false},
        {"handicap 32767", {num16(45, 32767)}, false},
        {"handicap -1", {num16(45, -1)}, false},
        {"questions 0", {num16(47, 0)}, false},
        {"questions 101", {num16(47, 101)}, false},
        {"bonus 51", {num16(49, 51)}, false},
        {"bonus -1", {num16(49, -1)}, false},
        {"no bonus, frequency -1", {num16(49, 0), num16(51, -1)}, true},
        {"no bonus, frequency 5", {num16(49, 0)}, true},
        {"bonus with frequency -1", {num16(51, -1)}, false},
        {"frequency 1", {num16(51, 1)}, false},
        {"frequency 101", {num16(51, 101)}, false},
        {"misses 0 in the misses game", {num16(53, 0)}, false},
        {"misses 101", {num16(53, 101)}, false},
        {"misses 0 in the questions game", {num16(0, 1), num16(53, 0)}, true},
        {"starting points outside the casino", {num32(55, 1)}, false},
        {"casino with the misses game's numbers", {num16(0, 3)}, false},
        {"casino at its limits",
         {num16(0, 3), num16(47, 10), num16(49, 5), num16(51, 11), num16(53, 0), num32(55, 1000)},
         true},
        {"casino starting points 99", {num16(0, 3), num16(47, 10), num16(49, 5), num16(51, 11), num32(55, 99)}, false},
        {"casino starting points 70000 (1000 + 65536 x 1)",
         {num16(0, 3), num16(47, 10), num16(49, 5), num16(51, 11), num32(55, 66536)},
         false},
        {"casino questions 11", {num16(0, 3), num16(47, 11), num16(49, 5), num16(51, 11), num32(55, 100)}, false},
        {"casino bonus 6", {num16(0, 3), num16(47, 10), num16(49, 6), num16(51, 11), num32(55, 100)}, false},
        {"casino frequency 12", {num16(0, 3), num16(47, 10), num16(49, 5), num16(51, 12), num32(55, 100)}, false},
    };
    // Each case edits one copy of the factory record. A casino case must also set questions,
    // bonus, frequency and starting points, since the factory values lie outside the casino's
    // limits, as the case with the misses game's numbers shows.
    expect_cases(factory_defaults_record(), defaults_record_problems, cases);
}

TEST(RecordRanges, EveryColourFieldHoldsOnlyWhatTheColourEditorSteps) {
    const ColourRecord base = make_colour_record(factory_colors());
    ASSERT_EQ(RangeProblems{}, colour_record_problems(base.data()));
    // Each of the 166 fields, one at a time, just outside its range and at its ends.
    for (int field = 0; field < kColorsFields; ++field) {
        // Fields from kColourSlotCount on are borders. Below it, odd fields are backgrounds and
        // even ones foregrounds.
        const bool border = field >= kColourSlotCount, background = !border && field % 2 == 1;
        // Each bad value must give exactly one problem, so a wrong field is reported once and no
        // other field is blamed.
        const std::vector<int16_t> bad = border       ? std::vector<int16_t>{-1, 5}
                                         : background ? std::vector<int16_t>{-16, 8, 113, 128, 144}
                                                      : std::vector<int16_t>{-1, 16, 0x8F};
        // Both ends of each range must pass.
        const std::vector<int16_t> good = border       ? std::vector<int16_t>{0, 4}
                                          : background ? std::vector<int16_t>{0, 112}
                                                       : std::vector<int16_t>{0, 15};
        for (const int16_t value : bad) {
            ColourRecord rec = base;
            // Field k is the 16-bit little-endian number at byte 2k.
            le::put_signed16(&rec[2 * static_cast<size_t>(field)], value);
            EXPECT_EQ(1u, colour_record_problems(rec.data()).size()) << "field " << field << " = " << value;
        }
        for (const int16_t value : good) {
            ColourRecord rec = base;
            le::put_signed16(&rec[2 * static_cast<size_t>(field)], value);
            EXPECT_TRUE(colour_record_problems(rec.data()).empty()) << "field " << field << " = " << value;
        }
    }
}

// Offsets of a saved game (see record_codec.cpp).
constexpr size_t kPlayer1 = 73, kPlayerSize = 47, kCounters = 27, kScore = 43, kOrder = 543;
size_t counter_at(int player, int counter) {
    // Player 1's block starts at byte 73 and each block is 47 bytes. For example, counter 3 of
    // player 2 is at 73 + 47 + 27 + 6 = 153.
    return kPlayer1 + kPlayerSize * static_cast<size_t>(player - 1) + kCounters + 2 * static_cast<size_t>(counter);
}

SavedGameRecord seed_record(int16_t kind) {
    int16_t order[kQuestionCount];
    // The order is 0, 1, 2 and so on, each question named once, as the range check requires.
    for (int k = 0; k < kQuestionCount; ++k) order[k] = static_cast<int16_t>(k);
    return seed_saved_game(1, kind, order);
}

// Cases on the order write byte kOrder + 20, which is entry 10 of the 16-bit order. Writing 11
// there names question 11 twice, since entry 11 already holds it.
TEST(RecordRanges, SavedGameHoldsOnlyWhatTheGameCouldHaveSaved) {
    // Seed: 1 player, 10 questions, 2 bonus every 5, 3 misses, 0 points; the
    // ten players at their start; the order 0 to 149.
    const std::vector<RangeCase> cases = {
        {"description of 25", {text(0, k25)}, true},
        {"description of 26", {text(0, k26)}, false},
        {"description with a control character", {text(0, "Game\x07")}, false},
        {"position 150", {num16(26, 150)}, true},
        {"position 151", {num16(26, 151)}, false},
        {"position -1", {num16(26, -1)}, false},
        {"player 0 announced", {num16(28, 0)}, false},
        {"player 2 of 1 announced", {num16(28, 2)}, false},
        {"kind 0", {num16(30, 0)}, false},
        {"kind 4", {num16(30, 4)}, false},
        {"players text of 3", {text(32, "100")}, false},
        {"players text with a letter", {text(32, "1x")}, false},
        {"questions text of 4", {text(38, "1000")}, false},
        {"questions text, blanks and digits", {text(38, " 9 ")}, true},
        {"bonus text of 3", {text(45, "100")}, false},
        {"frequency text with a sign", {text(51, "-1")}, false},
        {"misses text of 4", {text(58, "1000")}, false},
        {"starting text of 5", {text(65, "10000")}, false},
        {"players text 11", {text(32, "11")}, false},
        {"misses text 101", {text(58, "101")}, false},
        {"misses text 100 and a blank", {text(58, "100")}, true},
        {"starting text 1001", {text(65, "1001")}, false},
        {"starting text blank", {text(65, "    ")}, true},
        {"questions text 105", {text(38, "105")}, false},
        {"bonus text 5 and a blank", {text(45, "5 ")}, true},
        {"0 players", {num16(36, 0)}, false},
        {"11 players", {num16(36, 11)}, false},
        {"10 players", {num16(36, 10)}, true},
        {"questions 0", {num16(43, 0)}, false},
        {"questions 101", {num16(43, 101)}, false},
        {"questions 51 for 2 players", {num16(36, 2), num16(43, 51)}, false},
        {"questions 50 for 2 players", {num16(36, 2), num16(43, 50)}, true},
        {"bonus 51", {num16(49, 51)}, false},
        {"bonus 6 for 10 players", {num16(36, 10), num16(49, 6)}, false},
        {"frequency 1", {num16(56, 1)}, false},
        {"frequency -1 with bonus", {num16(56, -1)}, false},
        {"no bonus, frequency -1", {num16(49, 0), num16(56, -1)}, true},
        {"misses 101", {num16(63, 101)}, false},
        {"misses 0 in the misses game", {num16(30, 2), num16(63, 0)}, false},
        {"starting points outside the casino", {num16(71, 1000)}, false},
        {"casino at 1000 points", {num16(30, 3), num16(71, 1000)}, true},
        {"casino at 99 points", {num16(30, 3), num16(71, 99)}, false},
        {"casino with 11 questions", {num16(30, 3), num16(71, 100), num16(43, 11)}, false},
        {"name of player 10 of 26", {text(kPlayer1 + 9 * kPlayerSize, k26)}, false},
        {"name with a control character", {text(kPlayer1, "\x01")}, false},
        {"score -1 of player 1", {num32(kPlayer1 + kScore, -1)}, false},
        {"score -1 of player 10", {num32(kPlayer1 + 9 * kPlayerSize + kScore, -1)}, false},
        {"score 2^31 - 1", {num32(kPlayer1 + kScore, INT32_MAX)}, true},
        {"question 150 in the order", {num16(kOrder + 20, 150)}, false},
        {"question -1 in the order", {num16(kOrder + 20, -1)}, false},
        {"question named twice", {num16(kOrder + 20, 11)}, false},
    };
    // The base is a one-player seed of the numbered-questions kind, so the misses and casino cases
    // first change the kind at offset 30.
    expect_cases(seed_record(kNumQuestions), saved_game_problems, cases);
}

TEST(RecordRanges, EveryCounterOfEveryPlayerHasItsBounds) {
    // handicap, status, correct, misses left, missed, remaining, countdown, bonus left
    const int16_t low[] = {-1, -1, -1, -1, -1, -1, -2, -1};
    // Each value is one past the upper end of the counter at the same index in ends; low holds
    // values one below the lower end.
    const int16_t high[] = {100, 2, 151, 101, 151, 101, 101, 51};
    const int16_t ends[][2] = {{0, 99}, {0, 1}, {0, 150}, {0, 100}, {0, 150}, {0, 100}, {-1, 100}, {0, 50}};
    // Every case edits one counter of this misses-game seed and leaves the rest as the seed holds
    // them.
    const SavedGameRecord base = seed_record(kNumMisses);
    // Covers all kMaxPlayers blocks, not just the seed's one player, so the bounds hold for unused
    // players too.
    for (int player = 1; player <= kMaxPlayers; ++player) {
        for (int counter = 0; counter < 8; ++counter) {
            // 32767, the largest 16-bit value, must be refused by every counter, as must each
            // counter's bad low and high value.
            for (const int16_t value : {low[counter], high[counter], int16_t{32767}}) {
                SavedGameRecord rec = base;
                le::put_signed16(&rec[counter_at(player, counter)], value);
                EXPECT_EQ(1u, saved_game_problems(rec.data()).size())
                    << "player " << player << " counter " << counter << " = " << value;
            }
            for (const int16_t value : ends[counter]) {
                SavedGameRecord rec = base;
                le::put_signed16(&rec[counter_at(player, counter)], value);
                EXPECT_TRUE(saved_game_problems(rec.data()).empty())
                    << "player " << player << " counter " << counter << " = " << value;
            }
        }
    }
}

TEST(RecordRanges, HallEntryHoldsASlotANameAndAScoreOfZeroOrMore) {
    // Slot text is at 0, the name at 3 and the 32-bit score at 29; the slot must be "1" to "10"
    // with no leading zero.
    const std::vector<RangeCase> cases = {
        {"slot 10", {text(0, "10")}, true},    {"slot 0", {text(0, "0")}, false},
        {"slot 11", {text(0, "11")}, false},   {"slot 01", {text(0, "01")}, false},
        {"no slot", {text(0, "")}, false},     {"name of 25", {text(3, k25)}, true},
        {"name of 26", {text(3, k26)}, false}, {"name with a control character", {text(3, "Ann\n")}, false},
        {"score 0", {num32(29, 0)}, true},     {"score 2^31 - 1", {num32(29, INT32_MAX)}, true},
        {"score -1", {num32(29, -1)}, false},
    };
    // The base is the seed entry of slot 1.
    expect_cases(seed_hall_of_fame(1), hall_entry_problems, cases);
}

TEST(RecordRanges, RecordsTheGameMakesAreAlwaysInRange) {
    EXPECT_TRUE(defaults_record_problems(factory_defaults_record().data()).empty());
    EXPECT_TRUE(colour_record_problems(make_colour_record(factory_colors()).data()).empty());
    // For each kind, both the seed and 200 random games written by fill_saved_game must pass.
    for (int16_t kind : {kNumQuestions, kNumMisses, kCasino}) {
        EXPECT_TRUE(saved_game_problems(seed_record(kind).data()).empty()) << kind;
        for (uint32_t seed = 1; seed <= 200; ++seed) {
            GameState gs;
            QuestionRecord qr;
            persisttest::fill_random_game(seed, gs, qr);
            SavedGameRecord rec{};
            fill_saved_game(rec, gs, qr);
            const RangeProblems found = saved_game_problems(rec.data());
            // The message, and so found.front(), is evaluated only when the check fails, that is,
            // when found is not empty.
            EXPECT_TRUE(found.empty()) << seed << ": " << found.front();
            // Stops at the first bad seed of a kind so that one fault does not give 200 failures.
            if (!found.empty()) break;
        }
    }
    // All ten seed entries of the hall must pass.
    for (int i = 1; i <= 10; ++i) EXPECT_TRUE(hall_entry_problems(seed_hall_of_fame(i).data()).empty());
}

// ---- the loaders --------------------------------------------------------------------

class OutOfRangeTest : public persisttest::PersistTest {};

// A settings record with a value out of range is damage: the warning, then
// the factory values, in the file too.
struct SettingsCase {
    const char* what;
    // The store file whose only record gets the edit.
    const char* file;
    Edit edit;
};

TEST_F(OutOfRangeTest, SettingsWithAValueOutOfRangeAreMadeAgainFromTheFactoryValues) {
    const SettingsCase cases[] = {
        {"handicap 32767", "tgvf1.def", num16(45, 32767)},
        {"kind of game 9", "tgvf1.def", num16(0, 9)},
        {"foreground 16", "tgvf1.col", num16(0, 16)},
        {"border type 9", "tgvf1.col", num16(2 * 150, 9)},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from factory files, so its own edit is the only damage.
        restore_factory_defaults();
        restore_factory_colors();
        // The key under which change_record finds the record differs between the two files.
        const std::string key =
            std::string(c.file) == "tgvf1.def" ? std::string("\x02\x00", 2) : std::string("\x0f\x00", 2);
        persisttest::change_record(c.file, 0, key, [&](std::vector<uint8_t>& rec) { apply(rec.data(), c.edit); });

        bool warned = false;
        fb_.then([&] { warned = persisttest::screen_shows(std::string("The file ") + c.file + " is damaged."); })
            .key(keys::Enter);
        g = GameState{};
        // A value the factory colours do not hold, so the 15 checked below must come from loading.
        colors.tgcolor[1] = 9;
        set_defaults();
        set_def_colors();
        EXPECT_TRUE(warned) << persisttest::screen_dump();
        // No input is left, so exactly one warning waited for a key.
        EXPECT_EQ(0u, fb_.remaining());
        persisttest::expect_factory_defaults(g);
        EXPECT_EQ(15, colors.tgcolor[1]);
        EXPECT_EQ(0, colors.border(1));
        EXPECT_EQ("", persisttest::check_store(c.file));
        const auto stored = persisttest::records_by_key(c.file, 0);
        ASSERT_EQ(1u, stored.size());
        // The file was written again with one record that passes its layout's range check.
        EXPECT_TRUE(record_problems(*find_store_layout(c.file), stored[0].data()).empty());
    }
}

// A file left mid-update whose record is also out of range: the repair
// drops the record, so one warning says the factory values are used.
TEST_F(OutOfRangeTest, ARepairDropsARecordOutOfRangeWithOneWarning) {
    restore_factory_defaults();
    // The record is both out of range and left mid-update.
    persisttest::change_record("tgvf1.def", 0, std::string("\x02\x00", 2),
                               [&](std::vector<uint8_t>& rec) { apply(rec.data(), num16(45, 32767)); });
    persisttest::set_record_file_update_flag("tgvf1.def");

    bool repaired = false;
    fb_.then([&] {
           repaired = persisttest::screen_shows("The file tgvf1.def was damaged and has been repaired:") &&
                      persisttest::screen_shows("The factory game defaults are used.");
       })
        .key(keys::Enter);
    g = GameState{};
    set_defaults();
    EXPECT_TRUE(repaired) << persisttest::screen_dump();
    EXPECT_EQ(0u, fb_.remaining()) << "a second warning waited for a key";
    persisttest::expect_factory_defaults(g);
    EXPECT_EQ("", persisttest::check_store("tgvf1.def"));
}

// A saved game with a handicap of 32767 would make each of that player's
// turns wait nine hours: the warning, a new game, and the slot gets a seed
// back.
TEST_F(OutOfRangeTest, ASavedGameOutOfRangeIsNotLoadedAndItsSlotGetsASeedBack) {
    GameState saved;
    QuestionRecord qsaved;
    // A random game of the misses kind, so the record differs from every seed.
    persisttest::fill_random_game(5, saved, qsaved, kNumMisses);
    g = saved;
    q = qsaved;
    // Saved in the third row ("Saved Game #2") as "Zed's game", the last in key order.
    fb_.type("3");
    // Twenty-five Dels clear the description field before the new name is typed.
    for (int k = 0; k < 25; ++k) fb_.key(keys::Del);
    fb_.type("Zed's game").key(keys::Enter);
    try {
        // The save ends the program through ProgramEnd; status 0 means the save itself was not an
        // error.
        save_game();
        FAIL() << "the save did not end the program";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(0, end.status) << end.message;
    }
    persisttest::change_record("tgvf1sm.dat", 0, "Zed's game",
                               [](std::vector<uint8_t>& rec) { le::put_signed16(&rec[counter_at(1, 0)], 32767); });

    bool warned = false;
    fb_.type("0")
        .then([&] {
            warned = persisttest::screen_shows("The file tgvf1sm.dat is damaged.") &&
                     persisttest::screen_shows("cannot be played");
        })
        .key(keys::Enter);
    g = GameState{};
    g.game_type = kNumMisses;
    // 99 is a sentinel; start keeping it shows the refused restore left the start position
    // untouched.
    int position = 99, start = 99;
    EXPECT_FALSE(restore_saved_game(&position, &start));
    EXPECT_TRUE(warned) << persisttest::screen_dump();
    EXPECT_EQ(99, start);
    // Still the handicap of a fresh GameState, so no field of the bad record was loaded.
    EXPECT_EQ(0, g.player_name[1].handicap);  // nothing of the record was loaded
    EXPECT_EQ("", persisttest::check_store("tgvf1sm.dat"));

    // The slot is "Saved Game #2" again, a seed the game can play.
    const auto records = persisttest::records_by_key("tgvf1sm.dat", 0);
    // Records come in key order; index 2 is the row the save overwrote.
    ASSERT_EQ(10u, records.size());
    SavedGameRecord rec{};
    std::copy(records[2].begin(), records[2].end(), rec.begin());
    EXPECT_EQ("Saved Game #2", saved_description(rec));
    EXPECT_TRUE(saved_game_playable(rec));
    // Each of the ten slots must pass the range check after the repair.
    for (const auto& bytes : records) EXPECT_TRUE(saved_game_problems(bytes.data()).empty());
}

// A hall entry out of range (a negative score, a name with a control
// character, a slot that is none of "1" to "10") is set back to a blank
// entry of its slot after the warning; the winner then enters as usual.
TEST_F(OutOfRangeTest, HallEntriesOutOfRangeAreMadeBlankAndTheHallIsShown) {
    g.guse_hof = 1;
    g.score_data[0].score = 50;
    std::strncpy(g.score_data[0].name, "Ann", sizeof g.score_data[0].name - 1);
    g.my_pointers[0] = &g.score_data[0];
    fb_.key(keys::Enter);
    halloffame_numquest();  // makes the hall, Ann enters
    // Entry "3" gets a negative score at offset 29.
    persisttest::change_record("tgvf1ho.dat", 0, "3",
                               [](std::vector<uint8_t>& rec) { le::put_signed32(&rec[29], -7); });
    // The first byte of entry "4"'s name becomes an escape character.
    persisttest::change_record("tgvf1ho.dat", 0, "4", [](std::vector<uint8_t>& rec) { rec[3] = 0x1b; });
    // The slot text of entry "7" no longer reads as any of "1" to "10".
    persisttest::change_record("tgvf1ho.dat", 0, "7", [](std::vector<uint8_t>& rec) { rec[0] = 'x'; });

    std::strncpy(g.score_data[0].name, "Bob", sizeof g.score_data[0].name - 1);
    // 40 is below Ann's 50, so Bob enters without moving her.
    g.score_data[0].score = 40;
    bool warned = false, shown = false;
    fb_.then([&] { warned = persisttest::screen_shows("The file tgvf1ho.dat is damaged."); })
        .key(keys::Enter)
        .then([&] { shown = persisttest::screen_shows("[ Hall of Fame ]"); })
        .key(keys::Enter);
    halloffame_numquest();
    EXPECT_TRUE(warned);
    EXPECT_TRUE(shown);
    EXPECT_EQ(0u, fb_.remaining());
    EXPECT_EQ("", persisttest::check_store("tgvf1ho.dat"));
    int ann = 0, bob = 0;
    std::vector<std::string> slots;
    for (const auto& bytes : persisttest::records_by_key("tgvf1ho.dat", 0)) {
        EXPECT_TRUE(hall_entry_problems(bytes.data()).empty());
        HallOfFameRecord rec{};
        std::copy(bytes.begin(), bytes.end(), rec.begin());
        slots.push_back(hof_slot(rec));
        // Names are compared by prefix, so anything stored after the typed name does not matter;
        // each of Ann and Bob must appear once with their score.
        ann += hof_name(rec).rfind("Ann", 0) == 0 && hof_score(rec) == 50;
        bob += hof_name(rec).rfind("Bob", 0) == 0 && hof_score(rec) == 40;
    }
    // The slots sort as text in key order, so "10" comes right after "1"; all ten are present
    // once.
    EXPECT_EQ((std::vector<std::string>{"1", "10", "2", "3", "4", "5", "6", "7", "8", "9"}), slots);
    EXPECT_EQ(1, ann);
    EXPECT_EQ(1, bob);
}

}  // namespace
}  // namespace trivia
