// The pieces every form of the game is built from: the red warning window of
// a rejected entry, the "Is this information correct?" question, range checks
// on number texts, and the form pattern (prompts and fields defined from a
// table, read, confirmed, shown again with the entries kept on N).
//
// The setup dialogs and the defaults editor both use them, so a parameter
// form is described once as data (ParamForm) and run by run_param_form.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "trivia/files/record_ranges.h"
#include "trivia/game_state.h"
#include "trivia/help_categories.h"
#include "ui/toolkit.h"

namespace trivia {

// ---- warnings --------------------------------------------------------------

// The warning windows of rejected entries.
enum class Warning { kPlayers, kQuestions, kBonus, kFreq, kMisses, kStartingScore, kHandicap };

constexpr int kWarningHelp = help::kWarning;
constexpr const char* kPressAnyKey = "Press any key to continue...";

// Shows the warning window of `w` (help category 94), discards pending keys,
// waits for a key, closes the window and puts the help category back.
// Returns 1, the validators' "rejected, resume at the first position".
int show_warning(Warning w);

// ---- range checks ------------------------------------------------------------

// Whose players divide a per-player range: those of the game being set
// up, or the one player of the defaults editor.
enum class Players : uint8_t { kThisGame, kOne };

// Accepted values of a number field: the parameter's range (its largest
// value follows the volume played and, per player, the number of players;
// it never falls below the range's minimum, so every form can be filled)
// and the warning shown for anything else.
struct Limit {
    ParamRange range;
    Warning warning;
    Players players = Players::kThisGame;
};

// The largest value `limit` accepts with the current number of players and
// the volume played.
int limit_max(const Limit& limit);
// 0 when the number in `text` is within `limit`; otherwise shows the warning
// and returns 1.
int check_limit(const Limit& limit, const char* text);

// ---- confirmation ------------------------------------------------------------

constexpr int kConfirmHelp = help::kConfirm;

// "Is this information correct?" with the cursor on the proposed "Y".
// Returns true for Y or Enter, false for N.
bool confirm_correct();
// Writes the question of confirm_correct into the active window, the
// proposed "Y" in yellow on cyan with the cursor on it.
void write_confirm_question();

// ---- form pattern ----------------------------------------------------------

// Colours of form windows, taken from the colour scheme when called.
struct FormColours {
    int border_type, border, area, field, text, label;
};
FormColours form_colours();

// Opens a form window with the form border and colours and the standard
// shadow; `title`, when given, goes at the left of the top border.
WHandle open_form_window(int top, int left, int bottom, int right, const char* title);

// Runs a form in the active window until it is confirmed.  `define` writes
// the prompts and defines the fields; it is given the toolkit's field mode:
// 0 on the first pass (fields start blank), 1 after N (fields keep what was
// typed).
void run_confirmed_form(const std::function<void(int mode)>& define);

// Templates of number fields of 1 to 4 positions, each a digit or a blank;
// indexed by the number of positions.
constexpr const char* kDigitFields[] = {
    "",
    "< 0123456789>",
    "< 0123456789>< 0123456789>",
    "< 0123456789>< 0123456789>< 0123456789>",
    "< 0123456789>< 0123456789>< 0123456789>< 0123456789>",
};

// Number of positions of a field template ("<...>" is one position).
int template_width(const char* templ);

// One question block of a parameter form: the question at (row, 1), below
// it "Minimum = " and "Maximum = " with the limits, and the field at
// (row + 1, 32).  The maximum is right-aligned in the field's width.
struct ParamField {
    int row;
    const char* question;
    Limit limit;
    char* text;  // the parameter text the field edits
    const char* templ;
    int (*validate)(const char* text);
    int help;
};

struct ParamForm {
    int top, left, bottom, right;
    const char* title;
    const ParamField* fields;
    int count;
};

// Opens the form window, runs the form until confirmed, closes the window.
// The entries are left in the parameter texts.
void run_param_form(const ParamForm& form);

// Stores the numbers of the parameter texts as a form of `type` stores them:
// questions, bonus and frequency always; misses from its text except in the
// number-of-questions game (0); starting points only in the casino game.
void store_parameters(GameType type);

// ---- player form -------------------------------------------------------------

// The player form in the active window: a heading and a line, then for each
// player k from 1 to `count` a name field on player k's name and a handicap
// field on handicap_text[k].  Runs until confirmed.
struct PlayerFormHelp {
    int name_help;
    int handicap_help;
    int (*check_handicap)(const char* text);
};
void run_player_form(int count, char (*handicap_text)[4], const PlayerFormHelp& help);

// ---- casino limits -------------------------------------------------------------

// Limits that do not depend on the number of players, shared by the setup
// forms and the defaults editor.
constexpr Limit kCasinoQuestionsLimit{kKindRanges[kCasino - 1].questions, Warning::kQuestions};
constexpr Limit kCasinoBonusLimit{kKindRanges[kCasino - 1].bonus, Warning::kBonus};
constexpr Limit kCasinoFreqLimit{kKindRanges[kCasino - 1].frequency, Warning::kFreq};
constexpr Limit kStartingScoreLimit{kKindRanges[kCasino - 1].starting_points, Warning::kStartingScore};
constexpr Limit kHandicapLimit{kHandicapRange, Warning::kHandicap};

// The casino game's validators, on the limits above.  Each returns 0, or
// shows its warning and returns 1.
int def_ck_quest_cs(const char* text);
int def_ck_bonus_cs(const char* text);
int def_ck_freq_cs(const char* text);

// The casino form of setup and of the defaults editor: the same questions,
// bonus and frequency rows, and the starting points row with the form's own
// validator and help.
std::array<ParamField, 4> casino_fields(int (*check_starting_points)(const char* text), int starting_points_help);

}  // namespace trivia
