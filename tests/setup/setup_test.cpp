// The setup dialog run from a main menu, as a player meets it: scripted
// keys, the screen read while the dialog waits, and the game state it
// leaves behind.
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "tests/setup/setup_fixture.h"
#include "trivia/dialogs.h"

namespace {

using trivia::g;

// Drops trailing spaces only, so a name that is stored padded compares equal to the typed text;
// "Ann   " gives last = 2 and returns "Ann".
std::string trimmed(const char* s) {
    std::string t(s);
    const size_t last = t.find_last_not_of(' ');
    // An all-space or empty text has no non-space character, so find_last_not_of gives npos and
    // the result is empty.
    return last == std::string::npos ? std::string() : t.substr(0, last + 1);
}

// Screen positions: the inner origins of the dialog's windows.
constexpr int kPlayersRow = 3, kPlayersField = 57;  // number-of-players field
// Player 1 sits on row 4 and player 3 on row 6, the rows the later tests read names and handicaps
// from.
constexpr int kNameCol = 28, kHandicapCol = 57;     // player k on row k + 3
// Block k of the parameter form has its limits line and its field on row kFormRow + 1 + 3k, so
// block 0 is on row 4 and block 1 on row 7.
constexpr int kFormRow = 3, kFormLabelCol = 12, kFormFieldCol = 43;
constexpr int kConfirmRow = 21, kConfirmCol = 24, kConfirmY = 54;

// Each at_this_point lambda reads the screen at the key wait that comes after the keys scripted so
// far, but only while run_from_main_menu drives the dialog. The captured values are therefore
// checked after that call, and every local starts at -1 or false so that a lambda that never runs
// fails its check.
TEST_F(SetupTest, QuestionsGameAsAPlayerMeetsIt) {
    // The old handicap 9 must be overwritten: Bob's handicap is left blank below and must be
    // stored as 0.
    g.player_name[2].handicap = 9;  // left blank below: becomes 0
    // Player 4 lies past the count of three entered below, so its status must stay 0.
    g.player_name[4].status = 0;

    choose_setup();
    std::string prompt, first_item;
    int bar_attr = -1;
    bool welcome_hidden = false;
    at_this_point([&] {
        prompt = text(3, 11, 59);
        first_item = text(8, 27, 21);
        bar_attr = attr(8, 27);
        welcome_hidden = !shows("Welcome to the Tovrin Trivia Pro");
    });
    // "Q" is the hot key of the first item, "Number of Questions", and gives game_type
    // kNumQuestions.
    fb.type("Q");

    std::string players_label;
    int players_help = -1, cursor_row = -1, cursor_col = -1;
    at_this_point([&] {
        players_label = text(kPlayersRow, 20, 36);
        players_help = whelpcur();
        cursor_row = ui_screen().cursor_row, cursor_col = ui_screen().cursor_col;
    });
    // Three players, which sizes the name window and the per-player limits shown in the form.
    fill({"3"});

    std::string heading, labels[3];
    int line_char = -1, bottom_border = -1;
    at_this_point([&] {
        heading = text(2, 18, 44);
        line_char = cell(3, 20).ch;
        // Rows 4 to 6 carry the labels "# 1" to "# 3"; the border on row 7 shows that the window
        // ends right after the third player.
        for (int k = 0; k < 3; ++k) labels[k] = text(4 + k, 19, 3);
        bottom_border = cell(7, 30).ch;
    });
    // Ann 5 and Cy 12 are stored as typed, while Bob's blank handicap becomes 0.
    enter_players_rows({{"Ann", "5"}, {"Bob", ""}, {"Cy", "12"}});

    std::string question;
    int y_char = -1, y_attr = -1, confirm_help = -1;
    bool cursor_on_y = false;
    at_this_point([&] {
        question = text(kConfirmRow, kConfirmCol, 30);
        y_char = cell(kConfirmRow, kConfirmY).ch;
        y_attr = attr(kConfirmRow, kConfirmY);
        const ui::Screen& s = ui_screen();
        cursor_on_y = s.cursor_visible && s.cursor_row == kConfirmRow && s.cursor_col == kConfirmY;
        confirm_help = whelpcur();
    });
    fb.key(keys::Enter);  // Enter takes the proposed Y

    std::string title, form_rows[7];
    at_this_point([&] {
        title = text(2, 11, 36);
        for (int r = 0; r < 7; ++r) form_rows[r] = text(kFormRow + r, kFormLabelCol, 50);
    });
    // These are the questions, bonus and correct-answers fields, stored as numb_quest 10,
    // num_bonus 2 and bonus_freq 3; a lowercase 'y' confirms as well.
    fill({"10", "2", "3"});
    confirm('y');

    bool bar_on_play = false, welcome_back = false, cursor_hidden = false;
    at_this_point([&] {
        // After setup the main menu bar sits on row 12 and not on row 11, which is the item
        // run_from_main_menu reports as 2.
        bar_on_play = attr(12, 26) == pair(5) && attr(11, 26) != pair(5);
        welcome_back = shows("Welcome to the Tovrin Trivia Pro");
        cursor_hidden = !ui_screen().cursor_visible;
    });
    EXPECT_EQ(run_from_main_menu(), 2);  // the last Enter chose "Play a Game of Trivia"
    // Zero left means the dialog consumed every scripted key, with none left over and none
    // missing.
    EXPECT_EQ(fb.remaining(), 0u);

    // What the player saw.
    EXPECT_EQ(prompt, " Please select the type of game you would like to play.... ");
    EXPECT_EQ(first_item, "  Number of Questions");
    EXPECT_EQ(bar_attr, pair(5));
    EXPECT_TRUE(welcome_hidden);
    EXPECT_EQ(players_label, "Enter the number of players (1-10) :");
    EXPECT_EQ(players_help, 15);
    EXPECT_EQ(cursor_row, kPlayersRow);
    EXPECT_EQ(cursor_col, kPlayersField);
    EXPECT_EQ(heading, "Player    Name                      Handicap");
    EXPECT_EQ(line_char, 205);  // double line
    EXPECT_EQ(labels[0], "# 1");
    EXPECT_EQ(labels[2], "# 3");
    EXPECT_NE(bottom_border, ' ');  // the window ends below the third player
    EXPECT_EQ(question, " Is this information correct? ");
    EXPECT_EQ(y_char, 'Y');
    EXPECT_EQ(y_attr, 0x3E);
    EXPECT_TRUE(cursor_on_y);
    EXPECT_EQ(confirm_help, trivia::kConfirmHelp);
    EXPECT_EQ(title, "[ Game Setup - Number of Questions ]");
    EXPECT_EQ(form_rows[0].substr(0, 30), "How many questions per player?");
    // For three players the maximums follow the per-player split used in VolumeLimits: 100
    // questions / 3 = 33 and 50 bonus / 3 = 16.
    EXPECT_EQ(form_rows[1].substr(0, 27), "Minimum = 1   Maximum =  33");
    EXPECT_EQ(form_rows[3].substr(0, 36), "How many bonus questions per player?");
    EXPECT_EQ(form_rows[4].substr(0, 26), "Minimum = 0   Maximum = 16");
    EXPECT_EQ(form_rows[6].substr(0, 50), "How many correct answers to earn a bonus question?");
    EXPECT_TRUE(bar_on_play);
    EXPECT_TRUE(welcome_back);
    EXPECT_TRUE(cursor_hidden);

    // What the dialog stored.
    EXPECT_EQ(g.game_type, trivia::kNumQuestions);
    EXPECT_EQ(g.num_of_players, 3);
    EXPECT_EQ(trimmed(g.player_name[1].name), "Ann");
    EXPECT_EQ(trimmed(g.player_name[2].name), "Bob");
    EXPECT_EQ(trimmed(g.player_name[3].name), "Cy");
    EXPECT_EQ(g.player_name[1].handicap, 5);
    EXPECT_EQ(g.player_name[2].handicap, 0);
    EXPECT_EQ(g.player_name[3].handicap, 12);
    EXPECT_EQ(g.numb_quest, 10);
    EXPECT_EQ(g.num_bonus, 2);
    EXPECT_EQ(g.bonus_freq, 3);
    // A questions game asks neither for misses nor for starting points, so both stay 0.
    EXPECT_EQ(g.num_miss, 0);
    EXPECT_EQ(g.starting_points, 0);
    // Player records are indexed from 1. Each player in the game starts with the form's values and
    // a score of 0.
    for (int k = 1; k <= 3; ++k) {
        const trivia::PlayerRecord& p = g.player_name[k];
        EXPECT_EQ(p.status, 1);
        EXPECT_EQ(p.remaining, 10);
        EXPECT_EQ(p.bonus_left, 2);
        EXPECT_EQ(p.bonus_countdown, 3);
        EXPECT_EQ(p.misses_left, 0);
        EXPECT_EQ(p.score, 0);
    }
    EXPECT_EQ(g.player_name[4].status, 0);  // not in the game: untouched
}

// ---- the limits shown in the parameter form ----------------------------------

struct FormCase {
    // Used as the gtest case name through PrintTo and the name generator.
    const char* name;
    int players;
    // The hot key of the kind-of-game menu: 'Q', 'M' or 'C'.
    char hot;
    const char* title;
    std::vector<const char*> rows;  // "Minimum = ... Maximum = ..." of each block
    // The texts typed into the form's fields. Each one is the field's maximum, so the test also
    // shows that every maximum is accepted.
    std::vector<const char*> entries;
};

// Makes gtest print the case's name instead of its bytes.
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class ParameterFormTest : public SetupTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(ParameterFormTest, ShowsTheLimitsForTheNumberOfPlayers) {
    const FormCase& c = GetParam();
    choose_setup();
    fb.type(std::string(1, c.hot));
    players_named(c.players);
    confirm();
    std::string title;
    std::vector<std::string> shown;
    int cursor_row = -1, cursor_col = -1, field_help = -1;
    at_this_point([&] {
        title = text(2, 11, static_cast<int>(std::strlen(c.title)));
        // One limits line is read per block, three rows apart, each one read at the width of its
        // expected text.
        for (size_t k = 0; k < c.rows.size(); ++k)
            shown.push_back(
                text(kFormRow + 1 + 3 * static_cast<int>(k), kFormLabelCol, static_cast<int>(std::strlen(c.rows[k]))));
        cursor_row = ui_screen().cursor_row, cursor_col = ui_screen().cursor_col;
        field_help = whelpcur();
    });
    // If any maximum were rejected, a warning would wait for a key the script does not hold, and
    // the run would not return 2.
    fill({c.entries.begin(), c.entries.end()});
    confirm();
    EXPECT_EQ(run_from_main_menu(), 2);

    EXPECT_EQ(title, c.title);
    ASSERT_EQ(shown.size(), c.rows.size());
    for (size_t k = 0; k < c.rows.size(); ++k) EXPECT_EQ(shown[k], c.rows[k]) << "block " << k;
    EXPECT_EQ(cursor_row, kFormRow + 1);
    EXPECT_EQ(cursor_col, kFormFieldCol);
    // The first field's help category is 87 in the casino form and 19 in the other two forms.
    EXPECT_EQ(field_help, c.hot == 'C' ? 87 : 19);
    EXPECT_EQ(g.num_of_players, c.players);
    // The kinds map to 1, 2 and 3 in menu order.
    EXPECT_EQ(g.game_type, c.hot == 'Q' ? 1 : c.hot == 'M' ? 2 : 3);
}

// misses_1 and misses_10 show the per-player split: one player gets 100 misses, ten players get
// 10. The casino limits stay 10, 5 and 11 with seven players, and its fourth block, starting
// points, is 100 to 1000.
INSTANTIATE_TEST_SUITE_P(Forms, ParameterFormTest,
                         ::testing::Values(FormCase{"questions_3",
                                                    3,
                                                    'Q',
                                                    "[ Game Setup - Number of Questions ]",
                                                    {"Minimum = 1   Maximum =  33", "Minimum = 0   Maximum = 16",
                                                     "Minimum = 2   Maximum =  33"},
                                                    {"33", "16", "33"}},
                                           FormCase{"misses_10",
                                                    10,
                                                    'M',
                                                    "[ Game Setup - Number of Misses ]",
                                                    {"Minimum = 1   Maximum =  10", "Minimum = 0   Maximum =  5",
                                                     "Minimum = 2   Maximum =  10", "Minimum = 1   Maximum =  10"},
                                                    {"10", "5", "10", "10"}},
                                           FormCase{"misses_1",
                                                    1,
                                                    'M',
                                                    "[ Game Setup - Number of Misses ]",
                                                    {"Minimum = 1   Maximum = 100", "Minimum = 0   Maximum = 50",
                                                     "Minimum = 2   Maximum = 100", "Minimum = 1   Maximum = 100"},
                                                    {"100", "50", "100", "100"}},
                                           FormCase{"casino_7",
                                                    7,
                                                    'C',
                                                    "[ Game Setup - Casino Style ]",
                                                    {"Minimum = 1   Maximum = 10", "Minimum = 0   Maximum = 5",
                                                     "Minimum = 2   Maximum = 11", "Minimum = 100 Maximum = 1000"},
                                                    {"10", "5", "11", "1000"}}),
                         [](const ::testing::TestParamInfo<FormCase>& param) { return std::string(param.param.name); });

// ---- rejected entries ------------------------------------------------------------

class PlayerCountTest : public SetupTest, public ::testing::WithParamInterface<const char*> {};

// Each count tried here is rejected: "0" and "11" are out of range, "" is blank and " 0" is a
// right-aligned zero. The "x" dismisses the warning, after which the cursor is back on the count
// field.
TEST_P(PlayerCountTest, RejectedCountWarnsAndReturnsToTheField) {
    choose_setup();
    fb.type("Q");
    fill({GetParam()});
    std::string warning;
    at_this_point([&] { warning = text(8, 18, 43); });
    fb.type("x");
    int row = -1, col = -1;
    bool warning_gone = false;
    at_this_point([&] {
        row = ui_screen().cursor_row, col = ui_screen().cursor_col;
        warning_gone = !shows("Number of players must be");
    });
    // A trailing-space "2 " is accepted, so a count left-aligned in the two-column field counts as
    // well.
    fill({"2 "});
    enter_players_rows({{"Ann", ""}, {"Bob", ""}});
    confirm();
    // These are the smallest values the form accepts for two players.
    fill({"1", "0", "2"});
    confirm();
    EXPECT_EQ(run_from_main_menu(), 2);

    EXPECT_EQ(warning, "Number of players must be between 1 and 10.");
    EXPECT_TRUE(warning_gone);
    EXPECT_EQ(row, kPlayersRow);
    EXPECT_EQ(col, kPlayersField);  // back at the field's first position
    EXPECT_EQ(g.num_of_players, 2);
}

INSTANTIATE_TEST_SUITE_P(Counts, PlayerCountTest, ::testing::Values("0", "11", "", " 0"));

TEST_F(SetupTest, EitherPositionOfTheCountMeansTheNumber) {
    for (const char* typed : {"1", " 1"}) {
        SCOPED_TRACE(typed);
        // The state is reset so the second pass cannot pass on what the first pass stored.
        g = trivia::GameState{};
        choose_setup();
        fb.type("Q");
        fill({typed});
        enter_players_rows({{"Solo", ""}});
        confirm();
        fill({"5", "0", "2"});
        confirm();
        EXPECT_EQ(run_from_main_menu(), 2);
        EXPECT_EQ(g.num_of_players, 1);
        EXPECT_EQ(g.player_name[1].remaining, 5);
    }
}

// With three players the maximum is 33, so "34" is one too many. The warning reads in the warning
// window whose interior starts at row 16, column 16, and is 49 wide.
TEST_F(SetupTest, OutOfRangeParameterWarnsAndReturnsToTheField) {
    choose_setup();
    fb.type("Q");
    players_named(3);
    confirm();
    fill({"34"});
    std::string warning;
    at_this_point([&] { warning = text(16, 16, 49); });
    fb.type("x");
    int row = -1, col = -1;
    at_this_point([&] { row = ui_screen().cursor_row, col = ui_screen().cursor_col; });
    // After the warning the field is typed again, and the rest of the form is filled with the
    // maximums.
    fill({"33", "16", "33"});
    confirm();
    EXPECT_EQ(run_from_main_menu(), 2);

    EXPECT_NE(warning.find("Number of questions per player must be"), std::string::npos);
    EXPECT_EQ(row, kFormRow + 1);
    EXPECT_EQ(col, kFormFieldCol);
    EXPECT_EQ(g.numb_quest, 33);
    EXPECT_EQ(g.num_bonus, 16);
    EXPECT_EQ(g.bonus_freq, 33);
}

// ---- N and the first pass ---------------------------------------------------------

TEST_F(SetupTest, FirstPassIsBlankAndNBringsTheFormBackAsTyped) {
    // Stale texts are left in the state so the test can check that the first pass still shows
    // empty fields.
    std::strcpy(g.player_name[1].name, "Old name");
    std::strcpy(g.num_players, "7");
    std::strcpy(g.number_of_quest, "42");

    choose_setup();
    fb.type("M");
    std::string count_field;
    at_this_point([&] { count_field = text(kPlayersRow, kPlayersField, 2); });
    fill({"2"});
    std::string first_name;
    at_this_point([&] { first_name = text(4, kNameCol, 25); });
    enter_players_rows({{"Ann", "5"}, {"Bob", "7"}});
    // 'N' brings the name window back holding what was typed, with the cursor on the first name.
    confirm('N');
    std::string again[4];
    int row = -1, col = -1;
    at_this_point([&] {
        again[0] = text(4, kNameCol, 3);
        again[1] = text(4, kHandicapCol, 2);
        again[2] = text(5, kNameCol, 3);
        again[3] = text(5, kHandicapCol, 2);
        row = ui_screen().cursor_row, col = ui_screen().cursor_col;
    });
    fill({"", "", "", ""});  // Enter through the fields: kept as they are
    confirm();

    std::string first_quest;
    at_this_point([&] { first_quest = text(kFormRow + 1, kFormFieldCol, 3); });
    // A misses game has four blocks: questions, bonus, correct answers and misses.
    fill({"5", "1", "2", "3"});
    // A lowercase 'n' also brings the form back as it was typed.
    confirm('n');
    std::string kept[4];
    at_this_point([&] {
        for (int k = 0; k < 4; ++k) kept[k] = text(kFormRow + 1 + 3 * k, kFormFieldCol, 3);
    });
    fill({"", "", "", ""});
    confirm();
    EXPECT_EQ(run_from_main_menu(), 2);

    EXPECT_EQ(count_field, "  ");
    EXPECT_EQ(first_name, std::string(25, ' '));
    EXPECT_EQ(again[0], "Ann");
    // A handicap is shown left-aligned in its two columns, so "5" appears as "5 ".
    EXPECT_EQ(again[1], "5 ");
    EXPECT_EQ(again[2], "Bob");
    EXPECT_EQ(again[3], "7 ");
    EXPECT_EQ(row, 4);
    EXPECT_EQ(col, kNameCol);
    EXPECT_EQ(first_quest, "   ");
    EXPECT_EQ(kept[0], "5  ");
    EXPECT_EQ(kept[1], "1  ");
    EXPECT_EQ(kept[2], "2  ");
    EXPECT_EQ(kept[3], "3  ");

    EXPECT_EQ(trimmed(g.player_name[1].name), "Ann");
    EXPECT_EQ(g.player_name[2].handicap, 7);
    EXPECT_EQ(g.numb_quest, 5);
    // The misses value is copied into every player's misses_left.
    EXPECT_EQ(g.num_miss, 3);
    EXPECT_EQ(g.player_name[1].misses_left, 3);
    EXPECT_EQ(g.player_name[2].misses_left, 3);
}

// The shell traps Esc; should it ever reach the kind-of-game menu, the
// menu comes back until a kind is chosen.
TEST_F(SetupTest, EscapeReachingTheKindOfGameMenuShowsItAgain) {
    // With no handler bound to Esc, the key reaches the kind-of-game menu instead of being
    // trapped.
    setonkey(keys::Esc, nullptr, 0);
    choose_setup();
    fb.key(keys::Esc);
    bool menu_back = false;
    // The menu is seen again when its second item shows once more on row 9.
    at_this_point([&] { menu_back = text(9, 27, 18) == "  Number of Misses"; });
    fb.type("M");
    players_named(1);
    confirm();
    fill({"3", "0", "2", "4"});
    confirm();
    EXPECT_EQ(run_from_main_menu(), 2);
    EXPECT_TRUE(menu_back);
    EXPECT_EQ(g.game_type, trivia::kNumMisses);
    EXPECT_EQ(g.num_miss, 4);
}

// ---- what the players start with ----------------------------------------------

TEST_F(SetupTest, NoBonusQuestionsStoresMinusOneInEveryPlayer) {
    choose_setup();
    fb.type("Q");
    players_named(3);
    confirm();
    // A 5 is typed for correct answers, but with 0 bonus questions the stored value is -1 all the
    // same.
    fill({"4", "0", "5"});
    confirm();
    EXPECT_EQ(run_from_main_menu(), 2);

    EXPECT_EQ(g.num_bonus, 0);
    EXPECT_EQ(g.bonus_freq, -1);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(g.player_name[k].bonus_countdown, -1) << "player " << k;
        EXPECT_EQ(g.player_name[k].bonus_left, 0) << "player " << k;
    }
}

TEST_F(SetupTest, CasinoPlayersStartWithThePointsAndTheMissesText) {
    // The casino form has no misses field, its fourth block being starting points. num_miss is
    // therefore taken from this leftover text, which gives 7.
    std::strcpy(g.maximum_misses, "  7");  // left by an earlier form
    // Player 5 is filled in so the test can show that a player past the count of four is not
    // touched.
    std::strcpy(g.player_name[5].name, "Eve");
    g.player_name[5].score = 42;

    choose_setup();
    fb.key(keys::Esc).key(keys::CtrlC);  // nothing happens: a kind must be chosen
    fb.type("C");
    players_named(4);
    // An Esc at this point changes nothing that is stored, as the values checked below show.
    fb.key(keys::Esc);
    confirm();
    fill({"10", "5", "11", "1000"});
    confirm();
    EXPECT_EQ(run_from_main_menu(), 2);
    // Every key was used, including the three keys that were ignored.
    EXPECT_EQ(fb.remaining(), 0u);

    EXPECT_EQ(g.game_type, trivia::kCasino);
    EXPECT_EQ(g.starting_points, 1000);
    EXPECT_EQ(g.num_miss, 7);
    for (int k = 1; k <= 4; ++k) {
        const trivia::PlayerRecord& p = g.player_name[k];
        EXPECT_EQ(p.score, 1000) << "player " << k;
        EXPECT_EQ(p.misses_left, 7) << "player " << k;
        EXPECT_EQ(p.remaining, 10) << "player " << k;
        EXPECT_EQ(p.bonus_left, 5) << "player " << k;
        EXPECT_EQ(p.bonus_countdown, 11) << "player " << k;
    }
    // Player 5 takes no part: left as it was.
    EXPECT_EQ(g.player_name[5].score, 42);
    EXPECT_STREQ(g.player_name[5].name, "Eve");
    EXPECT_EQ(g.player_name[5].status, 0);
}

}  // namespace
