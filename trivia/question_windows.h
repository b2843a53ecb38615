// The windows that put a question on screen: topic, question, the four
// numbered answers and the selection prompt stay up while the player thinks;
// the hint and the two result windows pop up, wait for a key and close.
//
// Every window of the play screens is opened the same way, from a WindowSpec:
// corners, kind of window (its border and colours), shadow.  The helpers
// below are shared by the game loops and the turn announcement.
#pragma once

#include "trivia/colors.h"
#include "ui/toolkit.h"

namespace trivia {

// Geometry and kind of one window.
struct WindowSpec {
    int top, left, bottom, right;
    WindowKind kind;
    bool shadow;
};

// Opens the window of `box` with its kind's border type and its border and
// area colours (and its shadow); returns the handle.
WHandle open_window(const WindowSpec& box);

// Centres `text` on `row` of the active window after trimming its blanks.
void center_trimmed(int row, int attr, const char* text);

// Discards pending keys, hides the cursor and waits for a key; returns it.
int wait_for_any_key();

// Makes window-table slot `slot` active and closes it.
void close_slot(int slot);

// The windows that stay up during a turn (slots 10, 7, 8, 9 of shell.w).
void show_topic();
void show_question();
void show_answer_choices();
void show_select_win();

// Sets hint_flag and shows the two hint lines until a key is pressed.
void show_hint();

// The correct-answer window with the settled points: display_correct writes
// the low 16 bits of points_earned (the timer points of the question and
// misses games), display_correct_full the full 32-bit value (the casino
// game, whose winnings include the bet).
void display_correct();
void display_correct_full();

// The wrong-answer window: the remark, and the right answer when
// show_anyway is 1.
void display_wrong();

}  // namespace trivia
