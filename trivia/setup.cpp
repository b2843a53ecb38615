#include "trivia/setup.h"

#include <algorithm>
#include <array>

#include "trivia/colors.h"
#include "trivia/dialogs.h"
#include "trivia/game_state.h"
#include "trivia/help_categories.h"
#include "trivia/screen_parts.h"
#include "ui/toolkit.h"

namespace trivia {

namespace {

// The number-of-misses game asks all four parameters below, the
// number-of-questions game the first three, in the same ranges.
constexpr const KindRanges& kCounted = kKindRanges[kNumMisses - 1];
constexpr Limit kPlayersLimit{kPlayersRange, Warning::kPlayers};
constexpr Limit kQuestionsLimit{kCounted.questions, Warning::kQuestions};
constexpr Limit kBonusLimit{kCounted.bonus, Warning::kBonus};
constexpr Limit kFreqLimit{kCounted.frequency, Warning::kFreq};
constexpr Limit kMissesLimit{kCounted.misses, Warning::kMisses};

// The number-of-questions form shows the first three blocks, the
// number-of-misses form all four.
const ParamField kCountFields[] = {
    {0, "How many questions per player?", kQuestionsLimit, g.number_of_quest, kDigitFields[3], check_num_questions,
     help::kSetupQuestions},
    {3, "How many bonus questions per player?", kBonusLimit, g.number_of_bonus_quest, kDigitFields[2], check_num_bonus,
     help::kSetupBonus},
    {6, "How many correct answers to earn a bonus question?", kFreqLimit, g.freq_bonus_quest, kDigitFields[3],
     check_num_freq, help::kSetupFreq},
    {9, "How many answers may a player miss?", kMissesLimit, g.maximum_misses, kDigitFields[3], check_max_misses,
     help::kSetupMisses},
};

const std::array<ParamField, 4> kCasinoFields = casino_fields(check_starting_score, help::kSetupStartingPoints);

// Indexed by game type - 1.
const ParamForm kSetupForms[] = {
    {2, 10, 11, 69, "[ Game Setup - Number of Questions ]", kCountFields, 3},
    {2, 10, 14, 69, "[ Game Setup - Number of Misses ]", kCountFields, 4},
    {2, 10, 14, 69, "[ Game Setup - Casino Style ]", kCasinoFields.data(), 4},
};

void run_setup_form(GameType type) {
    run_param_form(kSetupForms[type - 1]);
    store_parameters(type);
}

// The menu of the three kinds of game; returns the tag chosen, or -1 when
// Esc reached it.
int run_game_type_menu() {
    static const std::vector<MenuChoice> kTypeItems = {
        {"  Number of Questions", 'Q', kNumQuestions, help::kSetupTypeQuestions},
        {"  Number of Misses", 'M', kNumMisses, help::kSetupTypeMisses},
        {"  Casino Style", 'C', kCasino, help::kSetupTypeCasino},
    };
    return run_selection_menu(7, 26, 11, 53, 28, kTypeItems);
}

// The prompt and the menu of the three kinds of game; returns the one chosen.
int16_t choose_game_type() {
    const WHandle prompt = open_heading(2, 10, 4, 70, {"Please select the type of game you would like to play...."});
    // One of the three must be chosen: should Esc ever reach the menu, it
    // is shown again.
    int tag = 0;
    while (tag < kNumQuestions || tag > kCasino) tag = run_game_type_menu();
    wactiv(prompt);
    wclose();
    return static_cast<int16_t>(tag);
}

// Reads the number of players into num_players and num_of_players.
void read_number_of_players() {
    const FormColours fc = form_colours();
    open_form_window(2, 18, 4, 60, nullptr);
    winpbeg(fc.field, fc.text);
    wprints(0, 1, fc.label, "Enter the number of players (1-10) :");
    winpdef(0, 38, g.num_players, kDigitFields[2], 0, 0, check_num_players, 15);
    winpread();
    wclose();
    // The validator admits only 1 to 10; the clamp keeps the player table
    // safe should a form ever end without it.
    g.num_of_players = static_cast<int16_t>(std::clamp(cvtci(g.num_players), 1, kMaxPlayers));
}

}  // namespace

int check_num_players(const char* text) { return check_limit(kPlayersLimit, text); }
int check_num_questions(const char* text) { return check_limit(kQuestionsLimit, text); }
int check_num_bonus(const char* text) { return check_limit(kBonusLimit, text); }
int check_num_freq(const char* text) { return check_limit(kFreqLimit, text); }
int check_max_misses(const char* text) { return check_limit(kMissesLimit, text); }
int check_starting_score(const char* text) { return check_limit(kStartingScoreLimit, text); }
int check_handicap(const char* text) { return check_limit(kHandicapLimit, text); }

void enter_the_players() {
    read_number_of_players();
    const int players = g.num_of_players;

    // Handicap texts of this form only; kept across N, blank on each setup.
    char handicap_text[kMaxPlayers + 1][4] = {};
    open_form_window(1, 16, players + 4, 63, nullptr);
    run_player_form(players, handicap_text, {help::kPlayerName, help::kPlayerHandicap, check_handicap});
    for (int k = 1; k <= players; ++k) g.player_name[k].handicap = static_cast<int16_t>(cvtci(handicap_text[k]));
    wclose();
    hidecur();
}

void number_of_questions() { run_setup_form(kNumQuestions); }
void number_of_misses() { run_setup_form(kNumMisses); }
void casino_style() { run_setup_form(kCasino); }

void setup_game_play() {
    whide();  // the main menu
    whide();  // the welcome window

    g.game_type = choose_game_type();
    enter_the_players();
    static void (*const kParameterForms[])() = {number_of_questions, number_of_misses, casino_style};
    kParameterForms[g.game_type - 1]();
    init_players(g, 1, g.num_of_players);

    wunhide(0);     // the welcome window
    wunhide(0);     // the main menu
    wmenuinext(2);  // the bar rests on "Play a Game of Trivia"
    hidecur();
}

}  // namespace trivia
