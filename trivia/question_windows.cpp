/*
 * Builds the windows of a turn from fixed WindowSpec boxes. The topic, question, answer and
 * selection windows keep their handles in shell.w slots, so close_slot can later make them active
 * and close them. The hint and result pop-ups have slot 0, wait for a key and close themselves.
 * Result windows also set a help category and print a key prompt on their bottom border. Both
 * correct-answer entry points format the points their own way and then share one display routine.
 */
#include "trivia/question_windows.h"

#include <cstdio>

#include "trivia/colors.h"
#include "trivia/game_state.h"
#include "trivia/help_categories.h"
#include "trivia/screen_parts.h"

namespace trivia {
namespace {

// The seven question windows.  `slot` is the window-table slot that keeps
// the handle (0: a pop-up closed by the routine that opened it).
struct QuestionWindow {
    // 0 stores the handle nowhere; such a window is closed while it is still the active one.
    int slot;
    WindowSpec box;
};

constexpr QuestionWindow kTopic = {kTopicWin, {4, 28, 6, 52, WindowKind::kTopic, true}};
constexpr QuestionWindow kQuestion = {kQuestionWin, {8, 10, 12, 70, WindowKind::kQuestion, true}};
constexpr QuestionWindow kAnswers = {kAnswerWin, {14, 22, 19, 58, WindowKind::kChoices, true}};
// The selection prompt is the only box without a shadow.
constexpr QuestionWindow kSelect = {kSelectWin, {21, 20, 23, 60, WindowKind::kSelectChoice, false}};
constexpr QuestionWindow kHint = {0, {16, 5, 21, 74, WindowKind::kHint, true}};
constexpr QuestionWindow kCorrect = {0, {16, 5, 23, 74, WindowKind::kCorrect, true}};
constexpr QuestionWindow kWrong = {0, {18, 5, 23, 74, WindowKind::kWrong, true}};

constexpr const char* kPressAnyKey = "Press any key to continue...";
constexpr const char* kPressAnyKeyLabel = "[ Press any key to continue... ]";

// Opens a question window, keeps its handle in its slot and clears it in its
// area colours.
void open_question_window(const QuestionWindow& qw) {
    const WHandle handle = open_window(qw.box);
    // A pop-up skips this, so it never overwrites a stored handle.
    if (qw.slot) shell.w[qw.slot] = handle;
    wcclear(colors.pair(qw.box.kind, Role::kArea));
}

// Opens a result window: its help category and the key prompt on its
// bottom border.
void open_result_window(const QuestionWindow& qw, int help) {
    // Opening comes first so that the help category and the bottom-border prompt apply to the new
    // window.
    open_question_window(qw);
    whelpcat(help);
    wmessage(kPressAnyKeyLabel, 1, 2, colors.pair(qw.box.kind, Role::kBorder));
}

// The answer text shown at screen position p (1-4): the number written in
// answers[index_a[p - 1]] names answer, choice2, choice3 or choice4.
const char* answer_text_at(int position) {
    // The order matches the numbers 1-4 stored in q.answers.
    const char* const texts[] = {q.answer, q.choice2, q.choice3, q.choice4};
    // Example: position 2, index_a[1] = 3, answers[3] holds "1", so the text is q.answer; an entry
    // or number out of range shows an empty line instead of reading outside either array.
    const int entry = q.index_a[position - 1];
    if (entry < 0 || entry > 3) return "";
    const int number = cvtci(q.answers[entry]);
    if (number < 1 || number > 4) return "";
    return texts[number - 1];
}

// The correct-answer window around an already formatted points text.
void show_correct_window(const char* points) {
    const int attr = colors.pair(WindowKind::kCorrect, Role::kText);
    open_result_window(kCorrect, help::kCorrect);
    // The remark blinks on row 0, with the points on row 2 and three trivia lines under them.
    center_trimmed(0, attr | kBlink, q.correct);
    wcenters(1, attr, "Points Earned");
    center_trimmed(2, attr, points);
    center_trimmed(3, attr, q.trivia1);
    center_trimmed(4, attr, q.trivia2);
    center_trimmed(5, attr, q.trivia3);
    if (g.gsound_yn == 1) sound_up();
    wait_for_any_key();
    // The result window was opened last, so it is the one closed here.
    wclose();
}

}  // namespace

WHandle open_window(const WindowSpec& box) {
    const WHandle handle = open_kind_window(box.top, box.left, box.bottom, box.right, box.kind);
    if (box.shadow) add_shadow();
    return handle;
}

void center_trimmed(int row, int attr, const char* text) {
    // Text longer than 127 characters is cut before trimming.
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%s", text);
    strtrim(buffer);
    wcenters(row, attr, buffer);
}

int wait_for_any_key() {
    // Dropping pending keys stops a key typed earlier from dismissing the window at once.
    kbclear();
    hidecur();
    return getxch();
}

void close_slot(int slot) {
    // An empty slot is skipped, so a second call for the same slot closes nothing.
    if (!shell.w[slot]) return;
    wactiv(shell.w[slot]);
    wclose();
    // Zero marks the slot as free again for the next check.
    shell.w[slot] = 0;
}

void show_topic() {
    open_question_window(kTopic);
    wtitle("[ Topic ]", 2, colors.pair(WindowKind::kTopic, Role::kBorder));
    center_trimmed(0, colors.pair(WindowKind::kTopic, Role::kText), q.topic);
    hidecur();
}

void show_question() {
    open_question_window(kQuestion);
    wtitle("[ Question ]", 2, colors.pair(WindowKind::kQuestion, Role::kBorder));
    wmessage("[ H = Hint ]", 1, 4, colors.pair(WindowKind::kQuestion, Role::kBorder));
    const char* const lines[] = {q.question_line1, q.question_line2, q.question_line3};
    for (int row = 0; row < 3; ++row) center_trimmed(row, colors.pair(WindowKind::kQuestion, Role::kText), lines[row]);
    hidecur();
}

void show_answer_choices() {
    const int attr = colors.pair(WindowKind::kChoices, Role::kText);
    open_question_window(kAnswers);
    wtitle("[ Answers ]", 2, colors.pair(WindowKind::kChoices, Role::kBorder));
    const char* const numbers[] = {"1.", "2.", "3.", "4."};
    // Numbers sit in column 0 and the texts start at column 3.
    for (int row = 0; row < 4; ++row) wprints(row, 0, attr, numbers[row]);
    for (int position = 1; position <= 4; ++position) wprints(position - 1, 3, attr, answer_text_at(position));
    hidecur();
}

void show_select_win() {
    open_question_window(kSelect);
    wcenters(0, colors.pair(WindowKind::kSelectChoice, Role::kText), "Please Enter Selection (1-4) ?");
}

void show_hint() {
    const int attr = colors.pair(WindowKind::kHint, Role::kText);
    // The flag is set before the window opens and stays set after the key.
    g.hint_flag = 1;
    open_question_window(kHint);
    wcenters(0, attr | kBlink, "HINT!");
    center_trimmed(1, attr, q.hint1);
    center_trimmed(2, attr, q.hint2);
    wcenters(3, attr, kPressAnyKey);
    wait_for_any_key();
    wclose();
}

void display_correct() {
    // The low 16 bits, right-aligned in 4 (trimmed when shown).
    char points[16];
    // Example: 70000 becomes 4464 (70000 - 65536), and 25 becomes "  25", which center_trimmed
    // trims again.
    std::snprintf(points, sizeof points, "%4d", static_cast<int>(static_cast<int16_t>(g.points_earned)));
    show_correct_window(points);
}

void display_correct_full() {
    char points[16];
    // The whole value is written, so 70000 shows as "70000".
    std::snprintf(points, sizeof points, "%ld", static_cast<long>(g.points_earned));
    show_correct_window(points);
}

void display_wrong() {
    const int attr = colors.pair(WindowKind::kWrong, Role::kText);
    open_result_window(kWrong, help::kWrong);
    center_trimmed(1, attr | kBlink, q.wrong);
    // The right answer is shown only when show_anyway is 1.
    if (g.show_anyway == 1) center_trimmed(2, attr, q.answer);
    if (g.gsound_yn == 1) sound_down();
    wait_for_any_key();
    wclose();
}

}  // namespace trivia
