// The customize menu and the defaults editor as a player meets them: the
// forms, their validators and warnings, what is stored in "tgvf1.def" and
// what the game holds once it is loaded again.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "bytes/little_endian.h"
#include "tests/customize/customize_fixture.h"
#include "trivia/customize.h"
#include "trivia/dialogs.h"
#include "trivia/files/layouts.h"
#include "trivia/game_state.h"
#include "trivia/help_categories.h"
#include "trivia/record_codec.h"
#include "trivia/settings.h"

namespace {

using trivia::g;
namespace help = trivia::help;

// Screen positions: the inner origins of the editor's windows.
constexpr int kNameRow = 4, kNameCol = 28, kHandicapCol = 57;  // player form
// The options form puts its six prompts on consecutive rows from row 3, with the answer fields in
// column 50 of the same rows.
constexpr int kOptionRow = 3, kOptionPromptCol = 12, kOptionFieldCol = 50;
// Each block of the parameter form takes three rows: the prompt on kFormRow + 3k, then the limits
// line and the entry field on the row below it. Label text starts at column 12 and the field at
// column 43.
constexpr int kFormRow = 3, kFormLabelCol = 12, kFormFieldCol = 43;
// The warning window's three centred lines sit on rows 16 to 18. They are read from column 16, 49
// characters wide.
constexpr int kWarningRow = 16;

// The defaults record as stored in the file.
trivia::DefaultsRecord stored_defaults() {
    // Key 0 selects the defaults records of the store; a correct store holds exactly one.
    const auto records = persisttest::records_by_key("tgvf1.def", 0);
    // Value-initialised, so when there is no record or more than one, the result is all zero bytes
    // and the byte checks fail rather than read garbage.
    trivia::DefaultsRecord rec{};
    if (records.size() == 1) std::memcpy(rec.data(), records[0].data(), rec.size());
    return rec;
}

// ---- one run of the whole editor per kind of game -------------------------------

struct EditorCase {
    // Used as the gtest name suffix and by PrintTo.
    const char* name;
    // The hot key typed into the game-type menu.
    char hot;                      // kind of game
    // Copied into g.maximum_misses before the run. The casino cases show the editor reuses this
    // text as the misses count: "  7" loads as 7 and "" as 0.
    const char* misses_left_over;  // maximum_misses text from an earlier form
    std::string player_name, handicap;
    // Typed into the options form in order; an empty entry is a blank field, which is read as No.
    std::vector<std::string> options;  // five yes/no answers and the minimum score
    // One entry per block of the parameter form: three for the questions kind, four for the
    // others.
    std::vector<std::string> params;
    const char* title;
    // Compared, block by block, with the line under each prompt.
    std::vector<const char*> limits;  // "Minimum = ... Maximum = ..." of each block
    std::vector<const char*> prompts;
    // Expected.
    int16_t game_type, numb_quest, num_bonus, bonus_freq, num_miss, starting_points, handicap_value;
    int16_t sound, hints, hof, timer, show;
    int32_t min_score;
    // The name as loaded, with leading blanks trimmed.
    const char* loaded_name;
    // Help categories of the parameter fields, appended to the nine fixed ones before comparing.
    std::vector<int> param_helps;
};

// Without this, gtest would print the whole struct as raw bytes in its messages.
void PrintTo(const EditorCase& c, std::ostream* os) { *os << c.name; }

class DefaultsEditorTest : public CustomizeTest, public ::testing::WithParamInterface<EditorCase> {};

TEST_P(DefaultsEditorTest, StoresWhatWasTypedAndLoadsItAgain) {
    const EditorCase& c = GetParam();
    // Stands in for the misses text an earlier form left behind; the casino form stores it
    // unchanged.
    std::strcpy(g.maximum_misses, c.misses_left_over);
    // Loading must replace this with 1, which is checked further down.
    g.num_of_players = 10;  // the ranges do not depend on it
    std::string heading, first_item, player_heading, number_label, options_title, title;
    std::vector<std::string> option_prompts, limits, prompts;
    // -1 stays if the game-type hook never ran, so the check against pair(5) fails.
    int type_bar = -1;

    // Queued first, so it fires at the game-type menu's wait. It reads the heading, the first item
    // and the bar's attribute, and notes the menu's help (the first entry of helps).
    at_this_point([&] {
        heading = text(3, 11, 59);
        first_item = text(8, 27, 21);
        type_bar = attr(8, 27);
        helps.push_back(whelpcur());
    });
    // A single hot-key character chooses the kind without Enter.
    fb_.type(std::string(1, c.hot));
    // Queued before the name entry, so it reads the player form before anything is typed.
    at_this_point([&] {
        player_heading = text(2, 18, 44);
        number_label = text(4, 19, 3);
    });
    // Each entry also notes its field's help: kDefaultName, then kDefaultHandicap.
    enter_all({c.player_name, c.handicap});
    // The Y answers the form's confirmation and moves on to the options form.
    confirm();
    at_this_point([&] {
        options_title = text(2, 11, 17);
        // Six prompt rows starting at row 3, each 37 characters wide.
        for (int k = 0; k < 6; ++k) option_prompts.push_back(text(kOptionRow + k, kOptionPromptCol, 37));
    });
    enter_all(c.options);
    confirm();
    at_this_point([&] {
        // The title's width depends on the kind, so it is read at the length of the expected text.
        title = text(2, 11, static_cast<int>(std::strlen(c.title)));
        for (size_t k = 0; k < c.limits.size(); ++k) {
            // Block k's prompt row: rows 3, 6, 9 and 12 for four blocks.
            const int row = kFormRow + 3 * static_cast<int>(k);
            prompts.push_back(text(row, kFormLabelCol, static_cast<int>(std::strlen(c.prompts[k]))));
            limits.push_back(text(row + 1, kFormLabelCol, static_cast<int>(std::strlen(c.limits[k]))));
        }
    });
    enter_all(c.params);
    // A lower-case y is also taken as Yes.
    confirm('y');
    // Runs the whole scripted session; every hook and key queued above is consumed inside this
    // call.
    trivia::customize_game_play();
    // Nothing left over shows that no form asked for fewer entries than the script gave.
    EXPECT_EQ(fb_.remaining(), 0u);

    // What the player saw.
    EXPECT_EQ(heading, " Please select the default type of game you would like.... ");
    EXPECT_EQ(first_item, "  Number of Questions");
    // The bar is drawn in pair 5 on the menu's first item.
    EXPECT_EQ(type_bar, pair(5));
    EXPECT_EQ(player_heading, "Player    Name                      Handicap");
    EXPECT_EQ(number_label, "# 1");
    EXPECT_EQ(options_title, "[ Game Defaults ]");
    const char* const kPrompts[] = {"Do you want sound effect on (Y or N)?", "Do you want to allow hints  (Y or N)?",
                                    "Use the Hall of Fame        (Y or N)?", "Use the game timer          (Y or N)?",
                                    "Show correct answer anyway  (Y or N)?", "Minimum score to enter Hall of Fame :"};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(option_prompts[static_cast<size_t>(k)], kPrompts[k]);
    EXPECT_EQ(title, c.title);
    for (size_t k = 0; k < c.limits.size(); ++k) {
        EXPECT_EQ(prompts[k], c.prompts[k]) << "block " << k;
        EXPECT_EQ(limits[k], c.limits[k]) << "block " << k;
    }
    // The game-type menu's bar starts on the first kind, whichever is chosen.
    std::vector<int> expected_helps = {help::kDefaultTypeQuestions, help::kDefaultName,      help::kDefaultHandicap,
                                       help::kOptionSound,          help::kOptionHints,      help::kOptionHallOfFame,
                                       help::kOptionTimer,          help::kOptionShowAnswer, help::kOptionMinimumScore};
    // The first three entries come from the menu and player form, then six from the options form,
    // then one per parameter block.
    expected_helps.insert(expected_helps.end(), c.param_helps.begin(), c.param_helps.end());
    EXPECT_EQ(helps, expected_helps);

    // What the game holds, loaded again from the file.
    EXPECT_EQ(g.game_type, c.game_type);
    EXPECT_EQ(g.numb_quest, c.numb_quest);
    EXPECT_EQ(g.num_bonus, c.num_bonus);
    EXPECT_EQ(g.bonus_freq, c.bonus_freq);
    EXPECT_EQ(g.num_miss, c.num_miss);
    EXPECT_EQ(g.starting_points, c.starting_points);
    // Index 1 is the first player.
    EXPECT_EQ(g.player_name[1].handicap, c.handicap_value);
    EXPECT_EQ(g.gsound_yn, c.sound);
    EXPECT_EQ(g.gallow_hints, c.hints);
    EXPECT_EQ(g.guse_hof, c.hof);
    EXPECT_EQ(g.guse_timer, c.timer);
    EXPECT_EQ(g.show_anyway, c.show);
    EXPECT_EQ(g.gmin_score_hof, c.min_score);
    EXPECT_STREQ(g.player_name[1].name, c.loaded_name);
    // Loading resets the player count from 10 to one player.
    EXPECT_EQ(g.num_of_players, 1);
    // The first player's score starts at the starting points and the bonus countdown at the
    // frequency, so it is -1 when no bonus questions are allowed.
    EXPECT_EQ(g.player_name[1].score, c.starting_points);
    EXPECT_EQ(g.player_name[1].bonus_countdown, c.bonus_freq);

    // What the file holds: one sound record, the name as typed.
    EXPECT_EQ("", persisttest::check_store("tgvf1.def"));
    const trivia::DefaultsRecord rec = stored_defaults();
    // The name is stored as typed, padded with blanks to 25 characters. For "  Ann" the leading
    // blanks are in the file, although loading trims them to "Ann".
    EXPECT_EQ(trivia::get_text(&rec[18], 27), c.player_name + std::string(25 - c.player_name.size(), ' '));
    // The minimum score is a little-endian 32-bit value at offset 14. In the misses case,
    // 9999999999 is stored as 2147483647.
    EXPECT_EQ(le::get_signed32(&rec[14]), c.min_score);
    // A 16-bit value at offset 6, expected as 1 even though the editor has no field for it.
    EXPECT_EQ(le::get_signed16(&rec[6]), 1);  // the reserved flag, carried over
}

// The questions kind has three parameter blocks; the misses and casino kinds add a fourth, for
// misses or starting points.
const std::vector<int> kCountHelps = {help::kQuestions, help::kBonus, help::kFreq};
const std::vector<int> kMissesHelps = {help::kQuestions, help::kBonus, help::kFreq, help::kDefaultMisses};
const std::vector<int> kCasinoHelps = {help::kQuestions, help::kBonus, help::kFreq, help::kDefaultStartingPoints};
const std::vector<const char*> kCountPrompts = {"How many questions per play?", "How many bonus questions per play?",
                                                "How many correct answers to earn a bonus question?",
                                                "How many answers may a player miss?"};
const std::vector<const char*> kCasinoPrompts = {"How many questions per play?", "How many bonus questions per play?",
                                                 "How many correct answers to earn a bonus question?",
                                                 "How many points should each player start with?"};

// Four runs, named by their first field. "questions" types 55 as the frequency with 0 bonus
// questions, yet expects -1. The two casino runs differ only in the misses text left over ("  7"
// gives 7, "" gives 0) and in a blank bonus entry read as 0.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DefaultsEditorTest,
    ::testing::Values(
        // Leading blanks stored, trimmed when loaded; ten digits within 32
        // bits kept in full; no bonus questions store -1 as frequency; a
        // blank yes/no is No.
        EditorCase{"questions",
                   'Q',
                   "  7",
                   "  Ann",
                   "7",
                   {"Y", "n", "", "y", "N", "1234567890"},
                   {"100", "0", "55"},
                   "[ Game Default - Number of Questions ]",
                   {"Minimum = 1   Maximum = 100", "Minimum = 0   Maximum = 50", "Minimum = 2   Maximum = 100"},
                   kCountPrompts,
                   1,
                   100,
                   0,
                   -1,
                   0,
                   0,
                   7,
                   1,
                   0,
                   0,
                   1,
                   0,
                   1234567890,
                   "Ann",
                   kCountHelps},
        // A minimum score beyond 32 bits is held at the largest score.
        EditorCase{"misses",
                   'M',
                   "",
                   "Bob",
                   "",
                   {"Y", "Y", "Y", "Y", "Y", "9999999999"},
                   {"1", "50", "2", "100"},
                   "[ Game Default - Number of Misses ]",
                   {"Minimum = 1   Maximum = 100", "Minimum = 0   Maximum = 50", "Minimum = 2   Maximum = 100",
                    "Minimum = 1   Maximum = 100"},
                   kCountPrompts,
                   2,
                   1,
                   50,
                   2,
                   100,
                   0,
                   0,
                   1,
                   1,
                   1,
                   1,
                   1,
                   2147483647,
                   "Bob",
                   kMissesHelps},
        // The casino form keeps the misses text of the form that edited it last.
        EditorCase{"casino",
                   'C',
                   "  7",
                   "Cy",
                   "99",
                   {"N", "N", "N", "N", "N", ""},
                   {"10", "5", "11", "1000"},
                   "[ Game Default - Casino Style ]",
                   {"Minimum = 1   Maximum = 10", "Minimum = 0   Maximum = 5", "Minimum = 2   Maximum = 11",
                    "Minimum = 100 Maximum = 1000"},
                   kCasinoPrompts,
                   3,
                   10,
                   5,
                   11,
                   7,
                   1000,
                   99,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   "Cy",
                   kCasinoHelps},
        // Never filled: no misses; a blank bonus field is 0 and accepted.
        EditorCase{"casino_first",
                   'C',
                   "",
                   "Dee",
                   "0",
                   {"y", "y", "n", "n", "y", "0"},
                   {"1", " ", "2", "100"},
                   "[ Game Default - Casino Style ]",
                   {"Minimum = 1   Maximum = 10", "Minimum = 0   Maximum = 5", "Minimum = 2   Maximum = 11",
                    "Minimum = 100 Maximum = 1000"},
                   kCasinoPrompts,
                   3,
                   1,
                   0,
                   -1,
                   0,
                   100,
                   0,
                   1,
                   1,
                   0,
                   0,
                   1,
                   0,
                   "Dee",
                   kCasinoHelps}),
    [](const ::testing::TestParamInfo<EditorCase>& param) { return std::string(param.param.name); });

// ---- N and the first pass ------------------------------------------------------------

TEST_F(CustomizeTest, EveryFormStartsBlankAndNBringsItBackAsTyped) {
    // Stale values in g; the checks of first[...] show each form opens blank regardless of them.
    std::strcpy(g.player_name[1].name, "Old name");
    std::strcpy(g.number_of_quest, "42");
    std::strcpy(g.maximum_misses, "  9");
    std::string first[4], again[4];

    // M selects the misses kind, which has four parameter blocks.
    fb_.type("M");
    // The name field is 25 characters wide at row 4, column 28.
    at_this_point([&] { first[0] = text(kNameRow, kNameCol, 25); });
    enter_all({"Zed", "12"});
    // Answering N reopens the same form with what was typed.
    confirm('N');
    // Reads the 3-character name and the 2-digit handicap, joined by "|".
    at_this_point([&] { again[0] = text(kNameRow, kNameCol, 3) + "|" + text(kNameRow, kHandicapCol, 2); });
    // Empty entries keep the values the reopened form shows, so "Zed" and 12 are what get stored.
    enter_all({"", ""});
    confirm();
    // The first yes/no field, plus the 10-character minimum-score field on the sixth row.
    at_this_point([&] { first[1] = text(kOptionRow, kOptionFieldCol, 1) + text(kOptionRow + 5, kOptionFieldCol, 10); });
    enter_all({"y", "n", "y", "n", "y", "500"});
    confirm('n');
    at_this_point([&] {
        // Five yes/no fields, then the minimum-score field.
        for (int k = 0; k < 5; ++k) again[1] += text(kOptionRow + k, kOptionFieldCol, 1);
        again[1] += "|" + text(kOptionRow + 5, kOptionFieldCol, 10);
    });
    // Again blank entries, which keep the shown answers rather than becoming No.
    enter_all({"", "", "", "", "", ""});
    confirm();
    at_this_point([&] {
        // Each block's field on row kFormRow + 1 + 3k, 3 characters wide.
        for (int k = 0; k < 4; ++k) first[2] += text(kFormRow + 1 + 3 * k, kFormFieldCol, 3);
    });
    // All in range: 5 questions, 1 bonus, frequency 2 (the minimum) and 3 misses.
    enter_all({"5", "1", "2", "3"});
    confirm('N');
    at_this_point([&] {
        for (int k = 0; k < 4; ++k) again[2] += text(kFormRow + 1 + 3 * k, kFormFieldCol, 3);
    });
    enter_all({"", "", "", ""});
    confirm();
    trivia::customize_game_play();
    EXPECT_EQ(fb_.remaining(), 0u);

    EXPECT_EQ(first[0], std::string(25, ' '));
    EXPECT_EQ(again[0], "Zed|12");
    EXPECT_EQ(first[1], std::string(11, ' '));
    // Lower-case answers come back in upper case; the score is left-aligned in its 10-character
    // field.
    EXPECT_EQ(again[1], "YNYNY|500       ");
    EXPECT_EQ(first[2], std::string(12, ' '));
    EXPECT_EQ(again[2], "5  1  2  3  ");
    EXPECT_STREQ(g.player_name[1].name, "Zed");
    EXPECT_EQ(g.player_name[1].handicap, 12);
    EXPECT_EQ(g.gmin_score_hof, 500);
    EXPECT_EQ(g.gsound_yn, 1);
    EXPECT_EQ(g.gallow_hints, 0);
    EXPECT_EQ(g.numb_quest, 5);
    EXPECT_EQ(g.num_miss, 3);
}

// Each hook notes the help of the item the bar is on before the next Down moves it.
TEST_F(CustomizeTest, EachKindOfGameInTheMenuHasItsHelp) {
    note_help();
    fb_.key(keys::Down);
    note_help();
    fb_.key(keys::Down);
    note_help();
    // Two Downs from the first item lead to the third kind.
    fb_.key(keys::Enter);  // "  Casino Style"
    enter_all({"Al", ""});
    confirm();
    enter_all({"", "", "", "", "", ""});
    confirm();
    // A blank bonus entry is accepted as 0; 2 and 100 are the smallest allowed frequency and
    // starting points.
    enter_all({"1", "", "2", "100"});
    confirm();
    trivia::customize_game_play();
    EXPECT_EQ(fb_.remaining(), 0u);
    // Asserted first so that begin() + 3 stays within the vector.
    ASSERT_GE(helps.size(), 3u);
    EXPECT_EQ(std::vector<int>(helps.begin(), helps.begin() + 3),
              (std::vector<int>{help::kDefaultTypeQuestions, help::kDefaultTypeMisses, help::kDefaultTypeCasino}));
    EXPECT_EQ(g.game_type, trivia::kCasino);
}

// ---- validators ------------------------------------------------------------------------

struct ValidatorCase {
    const char* name;
    // Returns 0 to accept the text and 1 after showing a warning.
    int (*validate)(const char*);
    const char* text;
    int expected;
    // Empty for accepted cases, where no warning is read.
    const char* line0;  // warning lines when rejected
    const char* line1;
};

// Adds the text to the name so a failing case shows its input.
void PrintTo(const ValidatorCase& c, std::ostream* os) { *os << c.name << " \"" << c.text << "\""; }

class DefaultsValidatorTest : public CustomizeTest, public ::testing::WithParamInterface<ValidatorCase> {};

TEST_P(DefaultsValidatorTest, AcceptsItsRangeOnlyAndWarnsOtherwise) {
    const ValidatorCase& c = GetParam();
    // A larger player count would shrink no range here, since the ranges do not depend on it.
    g.num_of_players = 10;  // the ranges are fixed: no division by players
    // Windows for the warning to open over and close off again.
    open_two_windows();
    std::string lines[3];
    int warning_help = -1, line_attr = -1;
    // Only a rejection waits for a key. An accepted case queues nothing, so remaining() == 0 also
    // proves it never waited.
    if (c.expected) {
        at_this_point([&] {
            for (int k = 0; k < 3; ++k) lines[k] = text(kWarningRow + k, 16, 49);
            warning_help = whelpcur();
            line_attr = attr(kWarningRow + 2, 25);
        });
        fb_.key(keys::Enter);
    }
    char buffer[16];
    // The case's text is copied into a local 16-byte array, ample for the four-character texts
    // used.
    std::snprintf(buffer, sizeof buffer, "%s", c.text);
    EXPECT_EQ(c.validate(buffer), c.expected);
    EXPECT_EQ(fb_.remaining(), 0u);
    // Checked for both outcomes: after a rejection the Enter has closed the warning.
    EXPECT_FALSE(shows("Press any key")) << "the warning is closed";
    if (!c.expected) return;
    auto centred = [](const std::string& s) {
        // Left padding is half the spare width, rounded down. For the 28-character "Press any key
        // to continue..." that is 10 blanks on the left and 11 on the right.
        const size_t left = (49 - s.size()) / 2;
        return std::string(left, ' ') + s + std::string(49 - left - s.size(), ' ');
    };
    EXPECT_EQ(lines[0], centred(c.line0));
    EXPECT_EQ(lines[1], centred(c.line1));
    EXPECT_EQ(lines[2], centred("Press any key to continue..."));
    EXPECT_EQ(warning_help, help::kWarning);
    // The third line, at column 25, is drawn in pair 74.
    EXPECT_EQ(line_attr, pair(74));
}

constexpr const char* kQuestionsLine = "Number of questions per player must be";
constexpr const char* kBonusLine = "Number of bonus questions per player must be";
// The frequency's first line lacks "must be", so its second line carries it (kMustBetween).
constexpr const char* kFreqLine = "Number of correct answers to earn bonus questions";
constexpr const char* kMissesLine = "Number of misses per player must be";
constexpr const char* kPointsLine = "Starting points per player must be";
constexpr const char* kBetween = "between [Minimum] and [Maximum]";
constexpr const char* kMustBetween = "must be between [Minimum] and [Maximum]";

// Each range is probed at both bounds and just outside them. A blank field is rejected for
// questions, frequency, misses and starting points, but taken as 0 for bonus questions and
// handicap. The casino limits are 1 to 10, 0 to 5 and 2 to 11.
INSTANTIATE_TEST_SUITE_P(
    Ranges, DefaultsValidatorTest,
    ::testing::Values(ValidatorCase{"quest_blank", trivia::def_check_num_quest, "   ", 1, kQuestionsLine, kBetween},
                      ValidatorCase{"quest_0", trivia::def_check_num_quest, "0  ", 1, kQuestionsLine, kBetween},
                      ValidatorCase{"quest_1", trivia::def_check_num_quest, "1  ", 0, "", ""},
                      ValidatorCase{"quest_100", trivia::def_check_num_quest, "100", 0, "", ""},
                      ValidatorCase{"quest_101", trivia::def_check_num_quest, "101", 1, kQuestionsLine, kBetween},
                      ValidatorCase{"bonus_blank", trivia::def_ck_num_bonus, "  ", 0, "", ""},
                      ValidatorCase{"bonus_50", trivia::def_ck_num_bonus, "50", 0, "", ""},
                      ValidatorCase{"bonus_51", trivia::def_ck_num_bonus, "51", 1, kBonusLine, kBetween},
                      ValidatorCase{"freq_blank", trivia::def_ck_num_freq, "   ", 1, kFreqLine, kMustBetween},
                      ValidatorCase{"freq_1", trivia::def_ck_num_freq, "1  ", 1, kFreqLine, kMustBetween},
                      ValidatorCase{"freq_2", trivia::def_ck_num_freq, "2  ", 0, "", ""},
                      ValidatorCase{"freq_100", trivia::def_ck_num_freq, "100", 0, "", ""},
                      ValidatorCase{"freq_101", trivia::def_ck_num_freq, "101", 1, kFreqLine, kMustBetween},
                      ValidatorCase{"misses_blank", trivia::def_ck_max_misses, "   ", 1, kMissesLine, kBetween},
                      ValidatorCase{"misses_1", trivia::def_ck_max_misses, "  1", 0, "", ""},
                      ValidatorCase{"misses_100", trivia::def_ck_max_misses, "100", 0, "", ""},
                      ValidatorCase{"misses_101", trivia::def_ck_max_misses, "101", 1, kMissesLine, kBetween},
                      ValidatorCase{"points_blank", trivia::def_ck_starting_score, "    ", 1, kPointsLine, kBetween},
                      ValidatorCase{"points_99", trivia::def_ck_starting_score, "99  ", 1, kPointsLine, kBetween},
                      ValidatorCase{"points_100", trivia::def_ck_starting_score, "100 ", 0, "", ""},
                      ValidatorCase{"points_1000", trivia::def_ck_starting_score, "1000", 0, "", ""},
                      ValidatorCase{"points_1001", trivia::def_ck_starting_score, "1001", 1, kPointsLine, kBetween},
                      ValidatorCase{"handicap_blank", trivia::def_ck_handicap, "  ", 0, "", ""},
                      ValidatorCase{"handicap_99", trivia::def_ck_handicap, "99", 0, "", ""},
                      ValidatorCase{"casino_quest_blank", trivia::def_ck_quest_cs, "  ", 1, kQuestionsLine, kBetween},
                      ValidatorCase{"casino_quest_10", trivia::def_ck_quest_cs, "10", 0, "", ""},
                      ValidatorCase{"casino_quest_11", trivia::def_ck_quest_cs, "11", 1, kQuestionsLine, kBetween},
                      ValidatorCase{"casino_bonus_blank", trivia::def_ck_bonus_cs, " ", 0, "", ""},
                      ValidatorCase{"casino_bonus_5", trivia::def_ck_bonus_cs, "5", 0, "", ""},
                      ValidatorCase{"casino_bonus_6", trivia::def_ck_bonus_cs, "6", 1, kBonusLine, kBetween},
                      ValidatorCase{"casino_freq_1", trivia::def_ck_freq_cs, "1 ", 1, kFreqLine, kMustBetween},
                      ValidatorCase{"casino_freq_2", trivia::def_ck_freq_cs, "2 ", 0, "", ""},
                      ValidatorCase{"casino_freq_11", trivia::def_ck_freq_cs, "11", 0, "", ""},
                      ValidatorCase{"casino_freq_12", trivia::def_ck_freq_cs, "12", 1, kFreqLine, kMustBetween}),
    [](const ::testing::TestParamInfo<ValidatorCase>& param) { return std::string(param.param.name); });

// None of the table's handicap texts is rejected, so the rejection and its own two-line wording
// are tested here with -1.
TEST_F(CustomizeTest, TheHandicapWarningHasItsOwnText) {
    at_this_point([&] {
        EXPECT_TRUE(shows("Players handicap must be between"));
        EXPECT_TRUE(shows("0 and 99"));
    });
    fb_.key(keys::Enter);
    char text_in[] = "-1";
    EXPECT_EQ(trivia::def_ck_handicap(text_in), 1);
    EXPECT_EQ(fb_.remaining(), 0u);
}

TEST_F(CustomizeTest, ARejectedEntryIsEditedAgainFromTheFieldsFirstPosition) {
    fb_.type("Q");
    enter_all({"Ann", ""});
    confirm();
    enter_all({"", "", "", "", "", ""});
    confirm();
    // 0 is below the questions minimum of 1, so the warning opens.
    fb_.type("0").key(keys::Enter);
    bool warned = false;
    at_this_point([&] { warned = shows(kQuestionsLine); });
    // Dismisses the warning; the next wait is the questions field again.
    fb_.key(keys::Enter);
    int row = -1, col = -1;
    // Where the cursor sits when the field is edited again: its first position, not after the
    // rejected text.
    at_this_point([&] { row = ui_screen().cursor_row, col = ui_screen().cursor_col; });
    // 12 questions, a blank bonus (read as 0) and frequency 2. With no bonus questions the stored
    // frequency is -1.
    enter_all({"12", "", "2"});
    confirm();
    trivia::customize_game_play();
    EXPECT_TRUE(warned);
    EXPECT_EQ(row, kFormRow + 1);
    EXPECT_EQ(col, kFormFieldCol);
    EXPECT_EQ(g.numb_quest, 12);
    EXPECT_EQ(g.num_bonus, 0);
    EXPECT_EQ(g.bonus_freq, -1);
}

// ---- the store ---------------------------------------------------------------------------

// Scripts the editor through a questions game of 3 questions for "Kim".
void script_small_questions_game(fake::FakeBackend& fb) {
    // Same order as the editor's forms: kind, player form, options, parameters, with a Y after
    // each form.
    fb.type("Q");
    for (const char* s : {"Kim", ""}) fb.type(s).key(keys::Enter);
    fb.type("Y");
    for (const char* s : {"", "", "", "", "", ""}) fb.type(s).key(keys::Enter);
    fb.type("Y");
    // 3 questions, 1 bonus question, a frequency of 2.
    for (const char* s : {"3", "1", "2"}) fb.type(s).key(keys::Enter);
    fb.type("Y");
}

TEST_F(CustomizeTest, AMissingDefaultsFileIsMadeAndThenWritten) {
    // The scratch folder starts empty, so the editor must create the store before writing.
    ASSERT_FALSE(persisttest::file_exists("tgvf1.def"));
    script_small_questions_game(fb_);
    trivia::customize_game_play();
    EXPECT_EQ("", persisttest::check_store("tgvf1.def"));
    EXPECT_EQ(persisttest::records_by_key("tgvf1.def", 0).size(), 1u);
    // A fresh GameState followed by set_defaults reads the values back as a new start would.
    g = trivia::GameState{};
    trivia::set_defaults();  // the next start
    EXPECT_EQ(g.game_type, trivia::kNumQuestions);
    EXPECT_EQ(g.numb_quest, 3);
    EXPECT_STREQ(g.player_name[1].name, "Kim");
}

TEST_F(CustomizeTest, ADamagedDefaultsFileIsRepairedNamedAndGetsTheNewValues) {
    // Creates the defaults store so there is one to damage.
    trivia::set_defaults();
    // Removes only the index file.
    std::remove("tgvf1.den");  // the index gone, as a cut-short write leaves it
    script_small_questions_game(fb_);
    bool warned = false;
    at_this_point([&] {
        warned = shows("The file tgvf1.def was damaged and has been repaired:") &&
                 shows("Your new game defaults are written to it.");
    });
    // Dismisses the repair notice, which is shown before the editor returns.
    fb_.key(keys::Enter);
    trivia::customize_game_play();
    // The screen dump helps explain a missing notice.
    EXPECT_TRUE(warned) << persisttest::screen_dump();
    EXPECT_EQ(fb_.remaining(), 0u);
    EXPECT_EQ("", persisttest::check_store("tgvf1.def"));
    g = trivia::GameState{};
    trivia::set_defaults();
    EXPECT_EQ(g.numb_quest, 3);
    EXPECT_STREQ(g.player_name[1].name, "Kim");
}

// ---- the customize menu ------------------------------------------------------------------

// A main menu whose bar starts on " Customize the Game", which runs
// customize_game; its other item ends it.  Returns the tag it ended with.
int run_from_main_menu() {
    using trivia::colors;
    // The welcome window the customize menu should hide and give back.
    wopen(2, 12, 8, 67, colors.border(3), colors.pair(30), colors.pair(32));
    wcenters(0, colors.pair(34), "Welcome to the Tovrin Trivia Pro");
    // The main menu's window; its items are added below and it is closed by wmenuend.
    wmenubeg(10, 25, 17, 53, colors.border(1), colors.pair(7), colors.pair(9), trivia::pre_menu1);
    // Tag 4, with customize_game run as the item's action; the menu keeps going after it returns.
    wmenuitem(0, 0, " Customize the Game", 'C', 4, 0, trivia::customize_game, 0, help::kMainCustomize);
    // No action, so choosing it ends wmenuget with tag 5.
    wmenuitem(1, 0, " Quit", 'Q', 5, 0, nullptr, 0, help::kMainQuit);
    wmenuend(4, 2, 28, 0, colors.pair(1), colors.pair(3), 0, colors.pair(5));
    // Returns the tag of the item that ended the menu.
    return wmenuget();
}

TEST_F(CustomizeTest, TheMenuShowsItsItemsAndHelpAndGivesTheMainMenuBack) {
    // The bar starts on the customize item, so Enter opens the customize menu.
    fb_.key(keys::Enter);  // " Customize the Game"
    std::string heading[2], items[5];
    bool welcome_hidden = false;
    int bar_row = -1;
    at_this_point([&] {
        heading[0] = text(3, 13, 54);
        heading[1] = text(4, 13, 54);
        // Five items on rows 11 to 15, read from column 26 at 28 characters each.
        for (int k = 0; k < 5; ++k) items[k] = text(11 + k, 26, 28);
        welcome_hidden = !shows("Welcome to the Tovrin Trivia Pro");
        // The bar row is the one whose first cell uses pair 5.
        for (int r = 11; r < 16; ++r)
            if (attr(r, 26) == pair(5)) bar_row = r;
        // The first help noted is that of the item the bar starts on.
        helps.push_back(whelpcur());
    });
    // Each Up moves the bar one item toward the top and notes that item's help, giving helps in
    // reverse menu order.
    for (int k = 0; k < 4; ++k) {
        fb_.key(keys::Up);
        note_help();
    }
    // End returns the bar to the last item before Enter.
    fb_.key(keys::End);
    fb_.key(keys::Enter);  // " Exit Customize"
    bool welcome_back = false;
    // Fires at the main menu's next wait, after the customize menu has closed and the welcome
    // window is shown again.
    at_this_point(
        [&] { welcome_back = shows("Welcome to the Tovrin Trivia Pro") && !shows("Please select the action"); });
    // Down moves from the customize item to Quit, ending run_from_main_menu with tag 5.
    fb_.key(keys::Down).key(keys::Enter);  // " Quit" of the main menu
    EXPECT_EQ(run_from_main_menu(), 5);
    EXPECT_EQ(fb_.remaining(), 0u);

    EXPECT_NE(heading[0].find("Please select the action"), std::string::npos);
    EXPECT_NE(heading[1].find("desired from the list below."), std::string::npos);
    const char* const kItems[] = {" Restore Factory Defaults", " Restore Factory Colors", " Customize Game Play",
                                  " Customize Game Colors", " Exit Customize"};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(items[k].substr(0, std::strlen(kItems[k])), kItems[k]);
    EXPECT_TRUE(welcome_hidden);
    EXPECT_EQ(bar_row, 15);  // on " Exit Customize"
    EXPECT_EQ(helps, (std::vector<int>{help::kExitCustomize, help::kCustomizeColors, help::kCustomizePlay,
                                       help::kRestoreColors, help::kRestoreDefaults}));
    EXPECT_TRUE(welcome_back);
}

TEST_F(CustomizeTest, TheRestoreEntriesActAtOnceAndTheMenuStays) {
    trivia::set_defaults();
    trivia::set_def_colors();
    // A casino game the defaults editor could have stored.
    g.game_type = trivia::kCasino;
    g.numb_quest = 7;
    g.num_bonus = 2;
    g.bonus_freq = 3;
    g.starting_points = 500;
    // Stores a non-factory casino game, so restoring defaults visibly changes both the file and g.
    ASSERT_TRUE(trivia::store_defaults());
    // Colour 23 is set to 0 and stored, so the later restore to 112 can be told apart.
    trivia::colors.tgcolor[23] = 0;
    ASSERT_TRUE(trivia::store_colors());

    fb_.key(keys::Enter);  // " Customize the Game"
    // The d hot key restores factory defaults at once; the menu is still open at the next wait.
    fb_.type("d");
    bool menu_stays = false;
    int16_t type_after = -1, colour_after = -1;
    at_this_point([&] {
        menu_stays = shows(" Restore Factory Colors");
        type_after = g.game_type;
        colour_after = trivia::colors.tgcolor[23];
    });
    // The r hot key restores the factory colours.
    fb_.type("r");
    int16_t colour_restored = -1;
    at_this_point([&] { colour_restored = trivia::colors.tgcolor[23]; });
    // The e hot key leaves the customize menu.
    fb_.type("e");
    fb_.key(keys::Down).key(keys::Enter);  // " Quit" of the main menu
    EXPECT_EQ(run_from_main_menu(), 5);

    EXPECT_TRUE(menu_stays);
    // Restoring the defaults gives the misses kind in place of the stored casino game.
    EXPECT_EQ(type_after, trivia::kNumMisses);
    EXPECT_EQ(colour_after, 0);  // colours untouched by the defaults entry
    EXPECT_EQ(colour_restored, 112);
    // Both restores also reach the files: reloading into a reset g, with colour 23 set to 5, gives
    // the factory values again.
    persisttest::expect_factory_defaults(g);
    g = trivia::GameState{};
    trivia::colors.tgcolor[23] = 5;
    trivia::set_defaults();  // the next start
    trivia::set_def_colors();
    persisttest::expect_factory_defaults(g);
    EXPECT_EQ(trivia::colors.tgcolor[23], 112);
}

}  // namespace
