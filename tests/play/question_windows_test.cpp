// The question windows: geometry, colours, texts (trimmed and centred), the
// order of the answers, blink, sounds and key waits.
#include <gtest/gtest.h>

#include "play_support.h"
#include "trivia/colors.h"
#include "trivia/game_state.h"
#include "trivia/question_windows.h"
#include "trivia/screen_parts.h"
#include "trivia/shuffle.h"
#include "ui/toolkit.h"

using namespace playtest;
using trivia::colors;
using trivia::g;
using trivia::q;

namespace {

// Every test starts from question record 7, whose texts carry the number 7 ("Topic 7", "Right 7"),
// with the number texts filled and a fixed answer order already in place.
class QuestionWindows : public ::testing::Test {
protected:
    void SetUp() override {
        q.dbf_rec = 7;
        load_fixture_question();
        trivia::fill_number_texts();
        // Position 2 shows the right answer.
        const int16_t order[4] = {2, 0, 3, 1};
        // Display row k shows answer text index_a[k], so the order {2, 0, 3, 1} puts text 0 on the
        // second row.
        for (int k = 0; k < 4; ++k) q.index_a[k] = order[k];
        // correct_answer is 1-based and must name the row that holds text 0: index_a[2 - 1] is 0,
        // the same rule shuffle_answers keeps.
        q.correct_answer = 2;
    }

    // Presses Space at every key wait, keeping the screen it saw.
    void press_space_and_keep_screen() {
        // Each window closes once its key arrives, so the only way to see it open is to copy the
        // screen handed to the player at the key wait. Returning the press at the same instant
        // `now` means no time passes between waits.
        env.backend.player = [this](const ui::Screen& s, int64_t now) -> std::optional<Press> {
            seen.push_back(s);
            return Press{0x3920, now};
        };
    }

    // Owns the backend whose player callback and tone records the tests use.
    PlayEnvironment env;
    // Screens the player saw, one per key wait, in order.
    std::vector<ui::Screen> seen;
};

// One row per lasting window: the function that shows it, its shell slot, its corner cells, the
// colour numbers that colors.pair turns into attributes, and whether it casts a shadow.
struct Geometry {
    const char* name;
    void (*show)();
    int slot, top, left, bottom, right, border_attr, text_attr;
    bool shadow;
};

// The four windows use separate rows (4-6, 8-12, 14-19 and 21-23), and only the selection window
// has no shadow.
const Geometry kLasting[] = {
    {"topic", trivia::show_topic, trivia::kTopicWin, 4, 28, 6, 52, 210, 212, true},
    {"question", trivia::show_question, trivia::kQuestionWin, 8, 10, 12, 70, 150, 152, true},
    {"answers", trivia::show_answer_choices, trivia::kAnswerWin, 14, 22, 19, 58, 160, 162, true},
    {"select", trivia::show_select_win, trivia::kSelectWin, 21, 20, 23, 60, 260, 262, false},
};

TEST_F(QuestionWindows, LastingWindowsHaveTheirCornersColoursShadowAndSlot) {
    for (const Geometry& w : kLasting) {
        SCOPED_TRACE(w.name);
        w.show();
        const ui::Screen& s = ui_screen();
        // A slot of 0 means no window, so a shown window must hold a non-zero handle, and that
        // handle must be the active one.
        EXPECT_NE(trivia::shell.w[w.slot], 0);
        EXPECT_EQ(trivia::shell.w[w.slot], wactive());
        EXPECT_EQ(s.at(w.top, w.left).attr, colors.pair(w.border_attr));
        EXPECT_EQ(s.at(w.bottom, w.right).attr, colors.pair(w.border_attr));
        // The shadow cell lies one row below and two columns right of the bottom-right corner. The
        // comparison is against the flag, so the selection window fails if that cell does carry
        // pair 250.
        EXPECT_EQ(s.at(w.bottom + 1, w.right + 2).attr == colors.pair(250), w.shadow) << "shadow";
        // A blank inside cell carries the text attribute of the window.
        EXPECT_EQ(s.at(w.bottom - 1, w.right - 1).attr, colors.pair(w.text_attr));
        EXPECT_FALSE(s.cursor_visible);
        // close_slot both closes the window and clears its slot back to 0.
        trivia::close_slot(w.slot);
        EXPECT_EQ(trivia::shell.w[w.slot], 0);
    }
}

TEST_F(QuestionWindows, TopicAndQuestionAreTrimmedAndCentred) {
    trivia::show_topic();
    trivia::show_question();
    const ui::Screen& s = ui_screen();
    EXPECT_TRUE(screen_has(s, "[ Topic ]"));
    // inside_text gives an inside row trimmed, which checks the text. The row_text call below
    // checks where the text starts.
    EXPECT_EQ(inside_text(s, 4, 28, 52, 0), "Topic 7");
    // Inside is columns 29-51 (23 cells); "Topic 7" starts 8 cells in.
    EXPECT_EQ(row_text(s, 5, 37, 7), "Topic 7");
    // Title text uses pair 214, while the border uses 210 and the blank inside cells use 212.
    EXPECT_EQ(s.at(5, 37).attr, colors.pair(214));

    EXPECT_NE(row_text(s, 8).find("[ Question ]"), std::string::npos);
    // The hint label sits on the bottom border row (12), not inside the window.
    EXPECT_NE(row_text(s, 12).find("[ H = Hint ]"), std::string::npos);
    EXPECT_EQ(inside_text(s, 8, 10, 70, 0), "What is question 7?");
    EXPECT_EQ(inside_text(s, 8, 10, 70, 1), "Second line 7");
    EXPECT_EQ(inside_text(s, 8, 10, 70, 2), "") << "an empty third line stays empty";
    // 59 cells inside (11-69); 19 characters centred leave 20 on the left.
    EXPECT_EQ(row_text(s, 9, 31, 19), "What is question 7?");
    EXPECT_EQ(s.at(9, 31).attr, colors.pair(154));
}

TEST_F(QuestionWindows, AnswersAreNumberedAndFollowTheAnswerOrder) {
    trivia::show_answer_choices();
    const ui::Screen& s = ui_screen();
    // These are texts 2, 0, 3 and 1 in turn, following index_a from SetUp.
    const char* const expected[] = {"Wrong 7 b", "Right 7", "Wrong 7 c", "Wrong 7 a"};
    for (int row = 0; row < 4; ++row) {
        // Row k's number is "k+1." at column 23. The text starts three cells later, at column 26.
        EXPECT_EQ(row_text(s, 15 + row, 23, 2), std::string(1, static_cast<char>('1' + row)) + ".");
        // Only a prefix as long as the expected text is compared, so whatever fills the rest of
        // the nine cells is ignored.
        EXPECT_EQ(row_text(s, 15 + row, 26, 9).substr(0, std::string(expected[row]).size()), expected[row]);
        EXPECT_EQ(s.at(15 + row, 26).attr, colors.pair(164));
    }
    EXPECT_NE(row_text(s, 14).find("[ Answers ]"), std::string::npos);
}

TEST_F(QuestionWindows, SelectionPromptIsCentred) {
    trivia::show_select_win();
    const ui::Screen& s = ui_screen();
    EXPECT_EQ(inside_text(s, 21, 20, 60, 0), "Please Enter Selection (1-4) ?");
    // The inside runs over columns 21-59 (39 cells). The 30 characters leave 9 cells, 4 of them on
    // the left, so the prompt starts at column 25.
    EXPECT_EQ(row_text(s, 22, 25, 30), "Please Enter Selection (1-4) ?");
    EXPECT_EQ(s.at(22, 25).attr, colors.pair(264));
}

TEST_F(QuestionWindows, HintSetsTheFlagBlinksAndClosesAfterAKey) {
    // Kept to prove that closing the hint window restores every cell it covered.
    const ui::Screen before = ui_screen();
    press_space_and_keep_screen();
    trivia::show_hint();
    EXPECT_EQ(g.hint_flag, 1);
    ASSERT_EQ(seen.size(), 1u) << "one key wait";
    const ui::Screen& s = seen[0];
    EXPECT_EQ(inside_text(s, 16, 5, 74, 0), "HINT!");
    EXPECT_EQ(inside_text(s, 16, 5, 74, 1), "Hint one 7");
    EXPECT_EQ(inside_text(s, 16, 5, 74, 2), "Hint two 7");
    EXPECT_EQ(inside_text(s, 16, 5, 74, 3), "Press any key to continue...");
    // Row 17 is inside row 0 of a window whose top is row 16. The column of the 'H' in "HINT!" is
    // found from column 6, the first inside column.
    const int hint_col = 6 + static_cast<int>(row_text(s, 17, 6, 68).find('H'));
    // Only the heading blinks: its attribute is the text pair with bit 0x80 set, while the hint
    // line below it has that bit clear.
    EXPECT_EQ(s.at(17, hint_col).attr, colors.pair(184) | 0x80);
    EXPECT_EQ(s.at(18, hint_col).attr & 0x80, 0);
    EXPECT_EQ(ui_screen().cells, before.cells) << "the hint window is gone";
}

// One result window case: the function that shows it, the score and the two flags it reads from g,
// the expected inside rows, and the number of tones it should play.
struct ResultCase {
    const char* name;
    void (*show)();
    int32_t points;
    int16_t sound, show_anyway;
    std::vector<std::string> rows;  // inside rows, trimmed
    size_t tones;
};

// Reuses the QuestionWindows setup, so "Right 7" is the correct text for every case.
class ResultWindows : public QuestionWindows, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultWindows, ShowTheirTextsPlayTheirSoundAndWaitForAKey) {
    const ResultCase& c = GetParam();
    g.points_earned = c.points;
    g.gsound_yn = c.sound;
    g.show_anyway = c.show_anyway;
    const ui::Screen before = ui_screen();
    press_space_and_keep_screen();
    c.show();
    ASSERT_EQ(seen.size(), 1u);
    const ui::Screen& s = seen[0];
    // A correct result has six inside rows and its window top is row 16. A wrong result has four
    // rows and its top is row 18.
    const int top = c.rows.size() == 6 ? 16 : 18;
    for (size_t row = 0; row < c.rows.size(); ++row)
        EXPECT_EQ(inside_text(s, top, 5, 74, static_cast<int>(row)), c.rows[row]) << "row " << row;
    EXPECT_NE(row_text(s, 23).find("[ Press any key to continue... ]"), std::string::npos);
    // The remark (correct: row 0, wrong: row 1) blinks.
    const int remark_row = top + 1 + (top == 16 ? 0 : 1);
    // The remark is centred, so its first cell is the first non-blank column from column 6.
    const int col = 6 + static_cast<int>(row_text(s, remark_row, 6, 68).find_first_not_of(' '));
    EXPECT_EQ(s.at(remark_row, col).attr & 0x80, 0x80);
    // With sound on, a correct result plays 5 tones and a wrong one plays 6. With sound off,
    // neither plays any.
    EXPECT_EQ(env.backend.tones.size(), c.tones);
    // The window is on the terminal before its tune starts.
    for (const ToneRecord& t : env.backend.tones) EXPECT_EQ(t.shown.cells, s.cells) << t.hz << " Hz";
    EXPECT_EQ(ui_screen().cells, before.cells) << "the window closed";
}

INSTANTIATE_TEST_SUITE_P(
    Play, ResultWindows,
    ::testing::Values(ResultCase{"correct",
                                 trivia::display_correct,
                                 57,
                                 1,
                                 0,
                                 {"Well done!", "Points Earned", "57", "Trivia one", "Trivia two", "Trivia three"},
                                 5},
                      ResultCase{"correct_silent",
                                 trivia::display_correct,
                                 114,
                                 0,
                                 0,
                                 {"Well done!", "Points Earned", "114", "Trivia one", "Trivia two", "Trivia three"},
                                 0},
                      // The casino window writes the full 32 bits.
                      ResultCase{"correct_full",
                                 trivia::display_correct_full,
                                 40000,
                                 1,
                                 0,
                                 {"Well done!", "Points Earned", "40000", "Trivia one", "Trivia two", "Trivia three"},
                                 5},
                      ResultCase{
                          "wrong_with_answer", trivia::display_wrong, 0, 1, 1, {"", "Sorry, no.", "Right 7", ""}, 6},
                      ResultCase{"wrong_remark_only", trivia::display_wrong, 0, 0, 0, {"", "Sorry, no.", "", ""}, 0}),
    case_name<ResultCase>);

// Both calls wait for a key, so the player must answer before either is made. The correct tune
// rises by 800 Hz from 600 over five tones. The wrong tune falls by 800 Hz from 4000 and ends on
// 200.
TEST_F(QuestionWindows, SoundEffectsAreTheRisingAndFallingTunes) {
    g.gsound_yn = 1;
    press_space_and_keep_screen();
    trivia::display_correct();
    trivia::display_wrong();
    std::vector<int> hz;
    for (const ToneRecord& t : env.backend.tones) hz.push_back(t.hz);
    EXPECT_EQ(hz, (std::vector<int>{600, 1400, 2200, 3000, 3800, 4000, 3200, 2400, 1600, 800, 200}));
}

}  // namespace
