// The one table from what the terminal delivers (characters and ncurses'
// function-key codes) to the PC key codes the game works with:
// scan code * 256 + character, e.g. Esc 0x011B, Enter 0x1C0D, F1 0x3B00.
#pragma once

namespace ui::term {

// PC key code for a character typed at the terminal: ASCII and control
// characters with their scan codes, other characters with their
// code-page-437 code and scan code 0.  -1 when the game has no such key.
int pc_key_from_char(char32_t ch);

// PC key code for one of ncurses' KEY_* codes (arrows, function keys,
// editing keys).  -1 when the game has no such key.
int pc_key_from_keycode(int keycode);

}  // namespace ui::term
