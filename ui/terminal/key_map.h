// The one table from what the terminal sends to the PC key codes the game
// works with: scan code * 256 + character, e.g. Esc 0x011B, Enter 0x1C0D,
// F1 0x3B00.
//
// Keys are decoded here rather than by the terminal database, because
// terminals send keys in more ways than their TERM entry lists: every
// common encoding is accepted whatever TERM says (the CSI and SS3 forms of
// the cursor and editing keys, the vt220, rxvt and Linux-console forms,
// modifier parameters ignored), and an escape sequence that is not a key of
// the game is swallowed whole, never delivered as typed characters.
#pragma once

#include <cstddef>
#include <string>

#include "ui/backend.h"
#include "ui/terminal/paste.h"  // the markers around pasted text

namespace ui::term {

// PC key code for a character typed at the terminal: ASCII and control
// characters with their scan codes, other characters with their
// code-page-437 code and scan code 0.  -1 when the game has no such key.
int pc_key_from_char(char32_t ch);

// Turns the bytes read from the terminal into events.  Characters are
// decoded in the locale's character set (set LC_CTYPE first).  A click's
// row and column are the terminal's cell, counted from 0: the backend
// places them on the game screen.
//
// Nothing the player did not mean as a key acts: pasted text (between the
// paste markers, however many reads it spans) is dropped, and so is an
// Alt-key (Esc followed at once by a printable character).
class KeyDecoder {
public:
    void feed(const char* bytes, size_t length);

    // Takes the next event.  False when nothing complete is left: either
    // nothing at all, or the start of an escape sequence (or of a
    // multi-byte character) whose rest has not arrived yet, or a paste
    // whose end has not arrived yet (see pending()).
    bool next(InputEvent& event);

    // True when the bytes kept are the start of something unfinished, or a
    // paste is under way.
    bool pending() const { return in_paste_ || !buffer_.empty(); }

    // True while the text of a paste is arriving.
    bool in_paste() const { return in_paste_; }

    // True when all that is kept is an Esc: the Esc key, or the first byte
    // of a sequence.
    bool lone_esc() const { return !in_paste_ && buffer_ == "\x1b"; }

    // The unfinished start has waited long enough: a lone Esc becomes the
    // Esc key (returned in `event`, true); anything else is dropped, and a
    // paste whose end never came counts as ended.
    bool expire(InputEvent& event);

    // Drops every byte kept.  A paste under way stays under way: the rest
    // of it is still to come from the terminal.
    void clear();

private:
    void skip_paste();

    std::string buffer_;
    bool in_paste_ = false;
};

}  // namespace ui::term
