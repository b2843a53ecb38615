// The colour editor: the player picks a kind of window from a list, sees a
// sample of it drawn with the current colour slots, and steps one slot at a
// time from the editing menu under it.  Leaving the list writes every slot
// into the colour file and loads it again.  There is no undo: every step
// stays.
//
// The 23 kinds are one table (the slots each editing-menu item changes, the
// sample windows, the layout of the editing menu); every kind runs the same
// editing loop on its row of the table.
#pragma once

#include <cstdint>

namespace trivia {

// The action of the customize menu's " Customize Game Colors": runs the list
// of window kinds until " Exit THIS Menu", then stores the colour file.
void customize_game_colors();

// The kinds of the list, in list order (0 is " Selection Menus", 22 is
// " Window Shadows z").
constexpr int kColourKindCount = 23;
// The list entry of a kind, as the list shows it.
const char* colour_kind_entry(int kind);
// The editing loop of a kind: samples and editing menu, one step per choice,
// until its Exit item.  Hides the list and its heading meanwhile.
void color_window_kind(int kind);

// The value that follows `value` in each kind of slot: a foreground colour
// (0 to 15), a background colour (0, 16, ... 112) or a border type (0 to 4).
// Anything outside the range starts the cycle again at 0.
int16_t next_foreground(int16_t value);
int16_t next_background(int16_t value);
int16_t next_border_type(int16_t value);

}  // namespace trivia
