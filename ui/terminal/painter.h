// Turns the game's cell screen into the bytes that show it on a terminal:
// code page 437 as Unicode (or the terminal's line-drawing set, or ASCII
// look-alikes, where the locale is not UTF-8), each attribute through
// colors.h, and only the cells that changed since the last frame.
//
// The painter writes nothing itself; the caller sends the bytes in one go.
// It needs the terminal's own control strings (from its terminfo entry) for
// clearing, resetting the pen, the cursor and the line-drawing set, and a
// way to place the cursor.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/screen.h"
#include "ui/terminal/colors.h"

namespace ui::term {

struct TerminalControls {
    std::string clear;         // clear the screen, cursor to the top left
    std::string sgr0;          // plain pen
    std::string civis, cnorm;  // hide and show the cursor
    std::string smacs, rmacs;  // into and out of the line-drawing set
    std::string acsc;          // line-drawing pairs: key, character sent
    // Writing the terminal's bottom right cell scrolls the screen (automatic
    // margins without the delayed wrap): that one cell is left alone.
    bool corner_scrolls = false;
    std::function<std::string(int row, int col)> move_to;  // cursor to a cell (from 0)
};

class Painter {
public:
    Painter(TerminalControls controls, ColorMode mode, bool utf8);

    // Where the game screen's top left corner is on a terminal of `rows` x
    // `cols`.  Forgets what the terminal shows (the next frame is whole).
    void place(int top, int left, int rows, int cols);

    // The bytes that bring the terminal from the last frame to `screen`:
    // the whole screen after clearing the terminal for the first frame and
    // after place() or notice(), afterwards only the cells that changed,
    // then the cursor.
    std::string frame(const Screen& screen);

    // The bytes that clear the terminal and show `lines` of plain text, each
    // centred, the block in the middle, the cursor hidden.
    std::string notice(const std::vector<std::string>& lines);

    // The bytes that leave the pen plain and the line-drawing set off.
    std::string finish();

    ColorMode mode() const { return mode_; }

private:
    void clear_terminal(std::string& out);
    void put(std::string& out, int row, int col, Cell cell);
    void put_glyph(std::string& out, uint8_t ch);
    void show_cursor(std::string& out, const Screen& screen);

    TerminalControls controls_;
    ColorMode mode_;
    bool utf8_;
    char acs_[128] = {};  // line-drawing character sent for each key; 0 = none

    int top_ = 0, left_ = 0, rows_ = kRows, cols_ = kCols;
    Screen shown_{};
    bool have_shown_ = false;
    Look pen_{};
    bool pen_known_ = false;
    bool in_acs_ = false;
    int row_ = -1, col_ = -1;  // where the terminal's cursor is; -1: unknown
    int cursor_shown_ = -1;    // 1 shown, 0 hidden, -1 unknown
};

// The UTF-8 bytes of a code point.
std::string utf8_bytes(char32_t cp);

}  // namespace ui::term
