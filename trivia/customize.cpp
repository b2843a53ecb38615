#include "trivia/customize.h"

#include <array>
#include <cctype>
#include <vector>

#include "trivia/color_editor.h"
#include "trivia/colors.h"
#include "trivia/dialogs.h"
#include "trivia/game_state.h"
#include "trivia/help_categories.h"
#include "trivia/screen_parts.h"
#include "trivia/settings.h"
#include "ui/toolkit.h"

namespace trivia {

namespace {

// ---- the parameter forms ---------------------------------------------------------

// The ranges of the setup forms, for the one player of the defaults.
constexpr const KindRanges& kCounted = kKindRanges[kNumMisses - 1];
constexpr Limit kQuestionsLimit{kCounted.questions, Warning::kQuestions, Players::kOne};
constexpr Limit kBonusLimit{kCounted.bonus, Warning::kBonus, Players::kOne};
constexpr Limit kFreqLimit{kCounted.frequency, Warning::kFreq, Players::kOne};
constexpr Limit kMissesLimit{kCounted.misses, Warning::kMisses, Players::kOne};

// The number-of-questions form shows the first three blocks, the
// number-of-misses form all four.
const ParamField kCountFields[] = {
    {0, "How many questions per play?", kQuestionsLimit, g.number_of_quest, kDigitFields[3], def_check_num_quest,
     help::kQuestions},
    {3, "How many bonus questions per play?", kBonusLimit, g.number_of_bonus_quest, kDigitFields[2], def_ck_num_bonus,
     help::kBonus},
    {6, "How many correct answers to earn a bonus question?", kFreqLimit, g.freq_bonus_quest, kDigitFields[3],
     def_ck_num_freq, help::kFreq},
    {9, "How many answers may a player miss?", kMissesLimit, g.maximum_misses, kDigitFields[3], def_ck_max_misses,
     help::kDefaultMisses},
};

const std::array<ParamField, 4> kCasinoFields = casino_fields(def_ck_starting_score, help::kDefaultStartingPoints);

// Indexed by game type - 1.
const ParamForm kDefaultForms[] = {
    {2, 10, 11, 69, "[ Game Default - Number of Questions ]", kCountFields, 3},
    {2, 10, 14, 69, "[ Game Default - Number of Misses ]", kCountFields, 4},
    {2, 10, 14, 69, "[ Game Default - Casino Style ]", kCasinoFields.data(), 4},
};

void run_default_form(GameType type) {
    run_param_form(kDefaultForms[type - 1]);
    store_parameters(type);
}

// ---- the options form --------------------------------------------------------------

// One yes/no question of the options form and the option it sets.
struct OptionRow {
    const char* prompt;
    int16_t GameState::*option;
    int help;
};

const OptionRow kOptionRows[] = {
    {"Do you want sound effect on (Y or N)?", &GameState::gsound_yn, help::kOptionSound},
    {"Do you want to allow hints  (Y or N)?", &GameState::gallow_hints, help::kOptionHints},
    {"Use the Hall of Fame        (Y or N)?", &GameState::guse_hof, help::kOptionHallOfFame},
    {"Use the game timer          (Y or N)?", &GameState::guse_timer, help::kOptionTimer},
    {"Show correct answer anyway  (Y or N)?", &GameState::show_anyway, help::kOptionShowAnswer},
};
constexpr int kOptionCount = sizeof kOptionRows / sizeof kOptionRows[0];
constexpr int kPromptColumn = 1, kOptionFieldColumn = 39;
constexpr const char* kYesNoField = "<YyNn>";
constexpr const char* kMinScoreField = "%%%%%%%%%%";
constexpr int kMinScoreWidth = 10;

// ---- the kind of game ----------------------------------------------------------------

// The heading and the menu of the three kinds of game; returns the one chosen.
int16_t choose_default_game_type() {
    const WHandle heading = open_heading(2, 10, 4, 70, {"Please select the default type of game you would like...."});
    static const std::vector<MenuChoice> kTypeItems = {
        {"  Number of Questions", 'Q', kNumQuestions, help::kDefaultTypeQuestions},
        {"  Number of Misses", 'M', kNumMisses, help::kDefaultTypeMisses},
        {"  Casino Style", 'C', kCasino, help::kDefaultTypeCasino},
    };
    // A kind must be chosen: should Esc ever reach the menu, it comes back.
    int tag = 0;
    while (tag < kNumQuestions || tag > kCasino) tag = run_selection_menu(7, 26, 11, 53, 28, kTypeItems);
    wactiv(heading);
    wclose();
    return static_cast<int16_t>(tag);
}

// Writes the defaults record from the variables and loads it again.
void store_new_defaults() {
    if (g.num_bonus == 0) g.bonus_freq = -1;
    // The record takes player 1's handicap from the player table.
    g.player_name[1].handicap = g.player_handicap1s;
    hidecur();
    store_defaults();
}

// ---- the customize menu ----------------------------------------------------------------

constexpr int kExitCustomize = 5;

}  // namespace

int def_check_num_quest(const char* text) { return check_limit(kQuestionsLimit, text); }
int def_ck_num_bonus(const char* text) { return check_limit(kBonusLimit, text); }
int def_ck_num_freq(const char* text) { return check_limit(kFreqLimit, text); }
int def_ck_max_misses(const char* text) { return check_limit(kMissesLimit, text); }
int def_ck_starting_score(const char* text) { return check_limit(kStartingScoreLimit, text); }
int def_ck_handicap(const char* text) { return check_limit(kHandicapLimit, text); }

void def_player() {
    // The handicap text of this form only: blank on each visit, kept across N.
    char handicap_text[2][4] = {};
    open_form_window(1, 16, 5, 63, nullptr);
    run_player_form(1, handicap_text, {help::kDefaultName, help::kDefaultHandicap, def_ck_handicap});
    // The name stays in player 1 as typed, blanks included.
    g.player_handicap1s = static_cast<int16_t>(cvtci(handicap_text[1]));
    wclose();
    hidecur();
}

void def_other_defaults() {
    char answers[kOptionCount][2] = {};
    char min_score[kMinScoreWidth + 1] = {};
    open_form_window(2, 10, 14, 69, "[ Game Defaults ]");
    const int label = form_colours().label;
    run_confirmed_form([&](int mode) {
        int row = 0;
        for (const OptionRow& o : kOptionRows) {
            wprints(row, kPromptColumn, label, o.prompt);
            winpdef(row, kOptionFieldColumn, answers[row], kYesNoField, 'U', mode, nullptr, o.help);
            ++row;
        }
        wprints(row, kPromptColumn, label, "Minimum score to enter Hall of Fame :");
        winpdef(row, kOptionFieldColumn, min_score, kMinScoreField, 0, mode, nullptr, help::kOptionMinimumScore);
    });
    // A blank answer is No.
    for (int k = 0; k < kOptionCount; ++k)
        g.*kOptionRows[k].option = std::toupper(static_cast<unsigned char>(answers[k][0])) == 'Y' ? 1 : 0;
    // Ten digits can go past the 32-bit score: the number saturates at the
    // largest score there is, as every score of the game does.
    g.gmin_score_hof = cvtci(min_score);
    wclose();
}

void def_num_of_quest() { run_default_form(kNumQuestions); }
void def_num_of_misses() { run_default_form(kNumMisses); }
void def_casino_style() { run_default_form(kCasino); }

void customize_game_play() {
    g.game_type = choose_default_game_type();
    def_player();
    def_other_defaults();
    static void (*const kParameterForms[])() = {def_num_of_quest, def_num_of_misses, def_casino_style};
    kParameterForms[g.game_type - 1]();
    store_new_defaults();
}

void customize_game() {
    whide();  // the main menu
    whide();  // the welcome window

    const WHandle heading = open_heading(2, 12, 5, 67, {"Please select the action", "desired from the list below."});

    const std::vector<MenuChoice> items = {
        {" Restore Factory Defaults", 'D', 1, help::kRestoreDefaults, restore_factory_defaults},
        {" Restore Factory Colors", 'R', 2, help::kRestoreColors, restore_factory_colors},
        {" Customize Game Play", 'P', 3, help::kCustomizePlay, customize_game_play},
        {" Customize Game Colors", 'C', 4, help::kCustomizeColors, customize_game_colors},
        {" Exit Customize", 'E', kExitCustomize, help::kExitCustomize},
    };
    // Every item but the last keeps the menu; should Esc ever reach it, the
    // menu comes back.
    while (run_selection_menu(10, 25, 16, 53, 28, items, kExitCustomize) != kExitCustomize) {
    }

    wactiv(heading);
    wclose();
    wunhide(0);  // the welcome window
    wunhide(0);  // the main menu
    hidecur();
}

}  // namespace trivia
