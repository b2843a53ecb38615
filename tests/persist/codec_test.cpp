// The records of the settings, saved-game and hall-of-fame files: byte
// layout, round trips through the game state, seeds and plausibility.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "bytes/little_endian.h"
#include "tests/persist/persist_support.h"
#include "trivia/record_codec.h"

namespace trivia {
namespace {

// Each value is paired with its four bytes, lowest first. -1 fills all four with 0xFF, and
// INT32_MIN sets only the top bit of the last byte. Both directions are checked: putting must
// produce these bytes, and getting must give the value back.
TEST(RecordBytes, IntegersAreLittleEndianWhateverTheSign) {
    struct Case {
        int32_t value;
        uint8_t bytes[4];
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0}},
        {1000, {0xE8, 0x03, 0, 0}},
        {-1, {0xFF, 0xFF, 0xFF, 0xFF}},
        {0x12345678, {0x78, 0x56, 0x34, 0x12}},
        {INT32_MIN, {0, 0, 0, 0x80}},
    };
    for (const Case& c : cases) {
        uint8_t out[4] = {};
        le::put_signed32(out, c.value);
        EXPECT_EQ(0, std::memcmp(out, c.bytes, 4)) << c.value;
        EXPECT_EQ(c.value, le::get_signed32(c.bytes));
    }
    // The 16-bit form keeps the same order. -2 is 0xFFFE, so 0xFE comes first, and 0x1234 is
    // written as 0x34 then 0x12.
    uint8_t two[2];
    le::put_signed16(two, -2);
    EXPECT_EQ(0xFE, two[0]);
    EXPECT_EQ(0xFF, two[1]);
    EXPECT_EQ(-2, le::get_signed16(two));
    le::put_signed16(two, 0x1234);
    EXPECT_EQ(0x34, two[0]);
    EXPECT_EQ(0x12, two[1]);
}

TEST(RecordBytes, TextsStayInsideTheirFieldWithATerminatingZero) {
    uint8_t field[6];
    // Filling with 0xAA first makes any byte that put_text leaves untouched stand out in the
    // checks below.
    std::memset(field, 0xAA, sizeof field);
    put_text(field, 6, "abcdefgh");  // too long: five characters and the zero
    EXPECT_EQ("abcde", get_text(field, 6));
    EXPECT_EQ(0, field[5]);
    // Writing "ab" over the five-character text must zero bytes 2-5. Leftover 'c', 'd' or 'e'
    // would fail the comparison.
    put_text(field, 6, "ab");
    const uint8_t expected[6] = {'a', 'b', 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(field, expected, 6));

    // A field without a zero (written by someone else) is read to its end.
    const uint8_t full[3] = {'1', '0', '0'};
    EXPECT_EQ("100", get_text(full, 3));
    // A three-byte destination holds two characters and the terminating zero, so the unterminated
    // "100" comes out as "10".
    char small[3];
    copy_text(small, sizeof small, full, 3);
    EXPECT_STREQ("10", small);
}

// ---- saved game ---------------------------------------------------------------

TEST(SavedGameRecord, EveryFieldOfTheGameStateSurvivesTheRoundTrip) {
    GameState before;
    QuestionRecord qbefore;
    // A fixed seed gives the same random game on every run, so a failure can be reproduced.
    persisttest::fill_random_game(0xC0FFEE, before, qbefore);

    SavedGameRecord rec{};
    // The description is set before the game fields are filled and is still read back at the end,
    // so fill_saved_game leaves the description field as it was.
    set_saved_description(rec, "Round trip");
    fill_saved_game(rec, before, qbefore);

    GameState after;
    QuestionRecord qafter;
    load_saved_game(rec, after, qafter);
    EXPECT_EQ(qbefore.question_pointer, saved_question_position(rec));
    EXPECT_EQ(before.player_up, saved_player_up(rec));
    persisttest::expect_same_saved_state(before, qbefore, after, qafter);
    EXPECT_EQ("Round trip", saved_description(rec));
}

TEST(SavedGameRecord, FieldsLieAtTheirFixedOffsets) {
    GameState gs;
    QuestionRecord qr;
    persisttest::fill_random_game(7, gs, qr);
    // Multi-byte values have a different byte in each position, so a swapped or shifted field
    // shows up.
    gs.game_type = kCasino;
    gs.num_of_players = 9;
    gs.player_name[10].score = 0x01020304;
    gs.player_name[10].bonus_left = 0x0506;
    std::strcpy(gs.player_name[1].name, "Ann");
    std::strcpy(gs.starting_score, "1000");
    qr.question_pointer = 0x0A0B;
    qr.index[149] = 0x0708;
    SavedGameRecord rec{};
    fill_saved_game(rec, gs, qr);

    // Player records start at 73 and are 47 bytes long, so player 10 starts at 73+423=496. Its
    // bonus_left lies at 537-538 and its score at 539-542. The question order follows at 543, two
    // bytes per entry, so entry 149 lies at 543+298=841.
    struct Expect {
        size_t offset;
        std::vector<uint8_t> bytes;
    };
    const Expect expects[] = {
        {26, {0x0B, 0x0A}},                            // question position
        {30, {3, 0}},                                  // game_type
        {36, {9, 0}},                                  // num_of_players
        {65, {'1', '0', '0', '0', 0}},                 // starting_score text
        {73, {'A', 'n', 'n', 0}},                      // player 1 name
        {73 + 47 * 9 + 41, {0x06, 0x05}},              // player 10 bonus_left
        {73 + 47 * 9 + 43, {0x04, 0x03, 0x02, 0x01}},  // player 10 score
        {543 + 2 * 149, {0x08, 0x07}},                 // last question of the order
    };
    // Each byte is compared on its own and reports its own offset.
    for (const Expect& e : expects)
        for (size_t k = 0; k < e.bytes.size(); ++k)
            EXPECT_EQ(e.bytes[k], rec[e.offset + k]) << "offset " << e.offset + k;
}

TEST(SavedGameRecord, SeedsAreOnePlayerGamesOfTheirKind) {
    int16_t order[kQuestionCount];
    // The order runs from 149 down to 0, so the final memcmp shows that the seed stores the order
    // it was given.
    for (int k = 0; k < kQuestionCount; ++k) order[k] = static_cast<int16_t>(149 - k);

    struct Case {
        int slot;
        int16_t game_type;
        const char* description;
        const char* starting_text;
        int32_t score;
    };
    // Slots 1 and 10 check the number in the description. The casino seed at slot 4 starts at 1000
    // points and the other kinds at 0.
    const Case cases[] = {
        {1, kNumQuestions, "Saved Game #1", "0", 0},
        {10, kNumMisses, "Saved Game #10", "0", 0},
        {4, kCasino, "Saved Game #4", "1000", 1000},
    };
    for (const Case& c : cases) {
        const SavedGameRecord rec = seed_saved_game(c.slot, c.game_type, order);
        GameState gs;
        QuestionRecord qr;
        load_saved_game(rec, gs, qr);
        SCOPED_TRACE(c.description);
        EXPECT_EQ(c.description, saved_description(rec));
        EXPECT_EQ(0, saved_question_position(rec));
        EXPECT_EQ(1, saved_player_up(rec));
        EXPECT_EQ(c.game_type, gs.game_type);
        EXPECT_EQ(1, gs.num_of_players);
        EXPECT_STREQ("1", gs.num_players);
        EXPECT_EQ(10, gs.numb_quest);
        EXPECT_STREQ("10", gs.number_of_quest);
        EXPECT_EQ(2, gs.num_bonus);
        EXPECT_STREQ("2", gs.number_of_bonus_quest);
        EXPECT_EQ(5, gs.bonus_freq);
        EXPECT_STREQ("5", gs.freq_bonus_quest);
        EXPECT_EQ(3, gs.num_miss);
        EXPECT_STREQ("3", gs.maximum_misses);
        EXPECT_EQ(c.score, gs.starting_points);
        EXPECT_STREQ(c.starting_text, gs.starting_score);
        // Every player slot up to kMaxPlayers is seeded, not only the one active player.
        for (int k = 1; k <= kMaxPlayers; ++k) {
            const PlayerRecord& p = gs.player_name[k];
            EXPECT_EQ("Player #" + std::to_string(k), std::string(p.name));
            EXPECT_EQ(0, p.handicap);
            EXPECT_EQ(1, p.status);
            EXPECT_EQ(0, p.num_correct);
            EXPECT_EQ(3, p.misses_left);
            EXPECT_EQ(0, p.num_missed);
            EXPECT_EQ(10, p.remaining);
            EXPECT_EQ(5, p.bonus_countdown);
            EXPECT_EQ(2, p.bonus_left);
            EXPECT_EQ(c.score, p.score);
        }
        EXPECT_EQ(0, std::memcmp(order, qr.index, sizeof order));
        EXPECT_TRUE(saved_game_playable(rec));
    }
}

TEST(SavedGameRecord, OnlyPlayableRecordsAreAccepted) {
    int16_t order[kQuestionCount];
    for (int k = 0; k < kQuestionCount; ++k) order[k] = static_cast<int16_t>(k);
    struct Case {
        const char* what;
        size_t offset;
        int16_t value;
        bool playable;
    };
    // The offsets are 26 for question position, 28 for player up, 30 for game type, 36 for player
    // count, and 543+20 for order entry 10. A position of 150 is accepted but 151 is not. Because
    // the seed's order is 0-149 in sequence, writing 11 into entry 10 repeats the value held by
    // entry 11.
    const Case cases[] = {
        {"unchanged seed", 26, 0, true},
        {"last question position", 26, 150, true},
        {"question position past the order", 26, 151, false},
        {"negative question position", 26, -1, false},
        {"player 0 announced", 28, 0, false},
        {"player beyond the players", 28, 2, false},
        {"unknown kind of game", 30, 4, false},
        {"no players", 36, 0, false},
        {"eleven players", 36, 11, false},
        {"question number out of range", 543 + 20, 150, false},
        {"question listed twice", 543 + 20, 11, false},
    };
    for (const Case& c : cases) {
        SavedGameRecord rec = seed_saved_game(1, kNumQuestions, order);
        // Each case changes one 16-bit field of a fresh seed, so that field alone decides the
        // result.
        le::put_signed16(&rec[c.offset], c.value);
        EXPECT_EQ(c.playable, saved_game_playable(rec)) << c.what;
    }
}

// ---- defaults and colours ------------------------------------------------------

TEST(DefaultsRecord, FactoryRecordLoadsTheFactoryGame) {
    // The factory record holds 2 at offset 0, the player name in 27 bytes from 18, 100 at 47, and
    // starting points as a 32-bit 0 at 55.
    const DefaultsRecord rec = factory_defaults_record();
    EXPECT_EQ(2, le::get_signed16(&rec[0]));
    EXPECT_EQ(1, defaults_reserved_flag(rec));
    EXPECT_EQ("Player #1", get_text(&rec[18], 27));
    EXPECT_EQ(100, le::get_signed16(&rec[47]));
    EXPECT_EQ(0, le::get_signed32(&rec[55]));

    GameState gs;
    load_defaults_record(rec, gs);
    persisttest::expect_factory_defaults(gs);
}

TEST(DefaultsRecord, NameIsTrimmedAndStartingPointsCutTo16Bits) {
    GameState gs;
    std::strcpy(gs.player_name[1].name, "  Zed  ");
    gs.starting_points = 0;
    DefaultsRecord rec = make_defaults_record(gs, 7);
    // 40000 is 0x9C40, whose low 16 bits read as signed give 40000-65536=-25536. That value is
    // what starting points and player 1's score must load as.
    le::put_signed32(&rec[55], 40000);  // above 32767: only the low 16 bits count
    // Offset 14 feeds gmin_score_hof, and the negative value must come back unchanged.
    le::put_signed32(&rec[14], -5);

    GameState loaded;
    load_defaults_record(rec, loaded);
    EXPECT_STREQ("Zed", loaded.player_name[1].name);
    EXPECT_EQ(static_cast<int16_t>(40000), loaded.starting_points);
    EXPECT_EQ(static_cast<int16_t>(40000), loaded.player_name[1].score);  // sign-extended
    EXPECT_EQ(-5, loaded.gmin_score_hof);
    EXPECT_EQ(7, defaults_reserved_flag(rec));
    // Trimming happens only on load; make_defaults_record stores the name with its blanks.
    EXPECT_EQ("  Zed  ", get_text(&rec[18], 27));  // the record keeps the blanks
}

TEST(ColourRecord, FieldsFollowTheSlotNumbersThenTheBorders) {
    const ColourScheme factory = factory_colors();
    const ColourRecord rec = make_colour_record(factory);
    struct Case {
        int field;
        int16_t value;
    };
    // Field k sits at byte 2k. Field 9 holds tgcolor[10] but field 10 holds tgcolor[20], so slots
    // 11-19 are not in the record. Fields 144-165 hold borders 1-22.
    const Case cases[] = {
        {0, factory.tgcolor[1]},     {9, factory.tgcolor[10]},   {10, factory.tgcolor[20]},
        {143, factory.tgcolor[265]}, {144, factory.tgborder[1]}, {165, factory.tgborder[22]},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value, le::get_signed16(&rec[2 * c.field])) << c.field;
    EXPECT_EQ(112, le::get_signed16(&rec[2 * 11]));  // tgcolor_21: light grey background of the back drop

    ColourScheme loaded;
    load_colour_record(rec, loaded);
    // The comparison covers the whole scheme, so every slot and border must survive the round
    // trip.
    EXPECT_EQ(0, std::memcmp(&loaded, &factory, sizeof loaded));
}

// ---- hall of fame ------------------------------------------------------------------

TEST(HallOfFameRecord, SeedsAndEntries) {
    // A slot-10 seed has "10" as its slot, a 25-blank name and a score of 0.
    HallOfFameRecord rec = seed_hall_of_fame(10);
    EXPECT_EQ("10", hof_slot(rec));
    EXPECT_EQ(std::string(25, ' '), hof_name(rec));
    EXPECT_EQ(0, hof_score(rec));
    // The name is cut to its first 25 characters. The score occupies bytes 29-32, lowest first, so
    // the first and last bytes are checked.
    set_hof_entry(rec, "A name longer than twenty-five characters", -70000);
    EXPECT_EQ("A name longer than twenty", hof_name(rec));
    EXPECT_EQ(-70000, hof_score(rec));
    EXPECT_EQ("10", hof_slot(rec));
    EXPECT_EQ(0x90, rec[29]);  // -70000 = 0xFFFEEE90
    EXPECT_EQ(0xFF, rec[32]);
}

}  // namespace
}  // namespace trivia
