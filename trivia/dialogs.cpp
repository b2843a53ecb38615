/*
 * Carries out the warning, range-check, confirmation and form helpers that the setup dialogs and
 * the defaults editor share. A parameter form starts in run_param_form, which opens the window and
 * hands run_confirmed_form a callback that calls define_param_field for each row. Each row's
 * validator calls check_limit, which compares the typed number with limit_max and, when it is out
 * of range, shows a warning through show_warning. limit_max reads the globals q.volume_count and
 * g.num_of_players at every call, so a maximum shown or checked follows the current volume and
 * player count. store_parameters then turns the edited texts into numbers.
 */
#include "trivia/dialogs.h"

#include <algorithm>
#include <cstdio>

#include "trivia/colors.h"
#include "trivia/screen_parts.h"

namespace trivia {

namespace {

// A warning window: its corners and up to three lines.  The first line is
// centred unless `first_col` gives its column.
struct WarningWindow {
    int top, left, bottom, right;
    int first_col;  // -1: centred
    // A null entry ends the list early; the players warning uses only two of the three lines.
    const char* lines[3];
};

constexpr int kCentred = -1;

// Indexed by Warning.
const WarningWindow kWarnings[] = {
    {7, 16, 10, 62, 1, {"Number of players must be between 1 and 10.", kPressAnyKey, nullptr}},
    {15,
     15,
     19,
     65,
     kCentred,
     {"Number of questions per player must be", "between [Minimum] and [Maximum]", kPressAnyKey}},
    {15,
     15,
     19,
     65,
     kCentred,
     {"Number of bonus questions per player must be", "between [Minimum] and [Maximum]", kPressAnyKey}},
    {15,
     15,
     19,
     65,
     kCentred,
     {"Number of correct answers to earn bonus questions", "must be between [Minimum] and [Maximum]", kPressAnyKey}},
    {15,
     15,
     19,
     65,
     kCentred,
     {"Number of misses per player must be", "between [Minimum] and [Maximum]", kPressAnyKey}},
    {15, 15, 19, 65, kCentred, {"Starting points per player must be", "between [Minimum] and [Maximum]", kPressAnyKey}},
    {15, 15, 19, 65, kCentred, {"Players handicap must be between", "0 and 99", kPressAnyKey}},
};

// Each value column sits just past its 10-character label (1 + 10 = 11, 15 + 10 = 25), and the
// maximum must end before the field at column 32.
constexpr int kMinColumn = 1, kMinValueColumn = 11, kMaxColumn = 15, kMaxValueColumn = 25, kParamFieldColumn = 32;

// Writes the prompts of one question block and defines its field.
void define_param_field(const ParamField& f, int mode, int label_attr) {
    wprints(f.row, kMinColumn, label_attr, f.question);
    // Twelve bytes hold any int, including "-2147483648" (11 characters) and its NUL.
    char number[12];
    std::snprintf(number, sizeof number, "%d", f.limit.range.min);
    wprints(f.row + 1, kMinColumn, label_attr, "Minimum = ");
    wprints(f.row + 1, kMinValueColumn, label_attr, number);
    // The maximum is recomputed on every pass, so after N it reflects any change in the player
    // count.
    cvtic(number, limit_max(f.limit), template_width(f.templ));
    wprints(f.row + 1, kMaxColumn, label_attr, "Maximum = ");
    wprints(f.row + 1, kMaxValueColumn, label_attr, number);
    winpdef(f.row + 1, kParamFieldColumn, f.text, f.templ, 0, mode, f.validate, f.help);
}

int16_t number_of(const char* text) { return static_cast<int16_t>(cvtci(text)); }

}  // namespace

int show_warning(Warning w) {
    const WarningWindow& win = kWarnings[static_cast<int>(w)];
    // Saved so the caller's help category comes back once the key is pressed.
    const int previous_help = whelpcur();
    const int attr = colors.pair(WindowKind::kWarning, Role::kText);
    open_kind_window(win.top, win.left, win.bottom, win.right, WindowKind::kWarning);
    add_shadow();
    whelpcat(kWarningHelp);
    for (int row = 0; row < 3 && win.lines[row]; ++row) {
        if (row == 0 && win.first_col != kCentred)
            wprints(row, win.first_col, attr, win.lines[row]);
        else
            wcenters(row, attr, win.lines[row]);
    }
    // Keys typed before the window appeared are dropped, so they cannot dismiss it unseen.
    kbclear();
    waitkey();
    wclose();
    whelpcat(previous_help);
    return 1;
}

int limit_max(const Limit& limit) {
    // A smaller volume than the shipped one: the players may share all its
    // questions, and earn bonus questions of a third of them, as they share
    // 100 of the 150 and earn up to 50 with the shipped volume.  A game
    // ends when the volume's questions are used up.
    constexpr int kShippedQuestionShare = 100;
    // A count of 0 is raised to 1, and a volume larger than kQuestionCount never pushes the result
    // above range.max.
    const int count = std::clamp<int>(q.volume_count, 1, kQuestionCount);
    const ParamRange& range = limit.range;
    int max = range.max;
    // Integer arithmetic truncates: for example, a range maximum of 100 with a 60-question volume
    // gives 100 * 60 / 100 = 60, and with 4 players that becomes 60 / 4 = 15.
    if (range.share == VolumeShare::kQuestions)
        max = max * std::min(count, kShippedQuestionShare) / kShippedQuestionShare;
    else if (range.share == VolumeShare::kBonus)
        max = max * count / kQuestionCount;
    // Setup sets the number of players before any per-player limit is
    // asked for; never divide by less than one player.
    if (range.per_player && limit.players == Players::kThisGame) max /= g.num_of_players > 0 ? g.num_of_players : 1;
    return std::max<int>(max, range.min);
}

int check_limit(const Limit& limit, const char* text) {
    const int value = cvtci(text);
    if (value >= limit.range.min && value <= limit_max(limit)) return 0;
    return show_warning(limit.warning);
}

bool confirm_correct() {
    const int previous_help = whelpcur();
    open_kind_window(19, 23, 23, 56, WindowKind::kConfirmation);
    add_shadow();
    whelpcat(kConfirmHelp);
    write_confirm_question();
    kbclear();
    // The answer is tested only against 'N', so the proposed 'Y' and Enter both confirm.
    const int answer = wgetchf("YN", 'Y');
    wclose();
    whelpcat(previous_help);
    return answer != 'N';
}

void write_confirm_question() {
    // The proposed answer in yellow on cyan, the cursor left on it.
    wputs(
        "\n Is this information correct? \x1b"
        "A"
        "\x3e"
        "Y\b");
}

FormColours form_colours() {
    constexpr WindowKind kForm = WindowKind::kInputForm;
    // Aggregate order matters here: the values fill border_type, border, area, field, text and
    // label in that order, so text comes from the kFormStart role and label from kText.
    return {colors.border(kForm),
            colors.pair(kForm, Role::kBorder),
            colors.pair(kForm, Role::kArea),
            colors.pair(kForm, Role::kField),
            colors.pair(kForm, Role::kFormStart),
            colors.pair(kForm, Role::kText)};
}

WHandle open_form_window(int top, int left, int bottom, int right, const char* title) {
    const FormColours fc = form_colours();
    const WHandle handle = wopen(top, left, bottom, right, fc.border_type, fc.border, fc.area);
    add_shadow();
    if (title) wtitle(title, 1, fc.border);
    return handle;
}

void run_confirmed_form(const std::function<void(int mode)>& define) {
    const FormColours fc = form_colours();
    // The loop has no other exit than confirmation: each pass restarts field definition with
    // winpbeg before define, and every pass after the first keeps what was typed.
    for (int mode = 0;; mode = 1) {
        winpbeg(fc.field, fc.text);
        define(mode);
        winpread();
        if (confirm_correct()) return;
    }
}

// For example, "< 0123456789>< 0123456789>" gives 2, "%%" gives 2 and a run of 25 asterisks gives
// 25; a '<' with no closing '>' counts as one position running to the end of the template.
int template_width(const char* templ) {
    int width = 0;
    for (const char* p = templ; *p; ++p, ++width) {
        if (*p != '<') continue;
        while (p[1] && p[1] != '>') ++p;
        // This steps onto the '>' so that the loop's ++p moves past it and the whole group is
        // counted once.
        if (p[1]) ++p;
    }
    return width;
}

void run_param_form(const ParamForm& form) {
    open_form_window(form.top, form.left, form.bottom, form.right, form.title);
    // The label colour is read once and captured by value; `form` is captured by reference, which
    // is valid because the callback runs only inside this call.
    const int label = form_colours().label;
    run_confirmed_form([&form, label](int mode) {
        for (int k = 0; k < form.count; ++k) define_param_field(form.fields[k], mode, label);
    });
    wclose();
}

void store_parameters(GameType type) {
    g.numb_quest = number_of(g.number_of_quest);
    g.num_bonus = number_of(g.number_of_bonus_quest);
    g.bonus_freq = number_of(g.freq_bonus_quest);
    g.num_miss = type == kNumQuestions ? int16_t{0} : number_of(g.maximum_misses);
    g.starting_points = type == kCasino ? number_of(g.starting_score) : int16_t{0};
}

void run_player_form(int count, char (*handicap_text)[4], const PlayerFormHelp& help) {
    const FormColours fc = form_colours();
    // The heading and the rule are written once, outside the callback, and rows 0 and 1 keep them;
    // player k's row is k + 1.
    wprints(0, 1, fc.label, "Player    Name                      Handicap");
    whline(1, 0, 49, 1, fc.border);
    run_confirmed_form([&](int mode) {
        for (int k = 1; k <= count; ++k) {
            char label[12];
            std::snprintf(label, sizeof label, "#%2d", k);
            wprints(k + 1, 2, fc.label, label);
            // Players are numbered from 1, so both player_name and handicap_text need count + 1
            // entries.
            winpdef(k + 1, 11, g.player_name[k].name, "*************************", 0, mode, nullptr, help.name_help);
            winpdef(k + 1, 40, handicap_text[k], "%%", 0, mode, help.check_handicap, help.handicap_help);
        }
    });
}

int def_ck_quest_cs(const char* text) { return check_limit(kCasinoQuestionsLimit, text); }
int def_ck_bonus_cs(const char* text) { return check_limit(kCasinoBonusLimit, text); }
int def_ck_freq_cs(const char* text) { return check_limit(kCasinoFreqLimit, text); }

std::array<ParamField, 4> casino_fields(int (*check_starting_points)(const char* text), int starting_points_help) {
    // Question rows are three apart because each block takes its row and the next, leaving one
    // blank row between blocks; each field edits a text in g directly.
    return {{
        {0, "How many questions per play?", kCasinoQuestionsLimit, g.number_of_quest, kDigitFields[2], def_ck_quest_cs,
         help::kQuestions},
        {3, "How many bonus questions per play?", kCasinoBonusLimit, g.number_of_bonus_quest, kDigitFields[1],
         def_ck_bonus_cs, help::kBonus},
        {6, "How many correct answers to earn a bonus question?", kCasinoFreqLimit, g.freq_bonus_quest, kDigitFields[2],
         def_ck_freq_cs, help::kFreq},
        {9, "How many points should each player start with?", kStartingScoreLimit, g.starting_score, kDigitFields[4],
         check_starting_points, starting_points_help},
    }};
}

}  // namespace trivia
