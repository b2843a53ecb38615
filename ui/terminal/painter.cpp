/*
 * Turns game screens into terminal bytes and sends nothing itself. The constructor fills a
 * 128-entry line-drawing table from the acsc pairs. frame() compares each cell with shown_, a copy
 * of the last frame, and calls put() only for cells that differ. put() tracks the pen and the
 * cursor so that moves and SGR codes go out only when they change. place() and notice() clear
 * have_shown_, so the next frame() clears the terminal and draws every cell.
 */
#include "ui/terminal/painter.h"

#include <algorithm>
#include <utility>

#include "ui/terminal/cp437.h"

namespace ui::term {
namespace {

// Keys of two line-drawing characters (ncurses' ACS_BLOCK, ACS_CKBOARD).
constexpr char kAcsBlock = '0', kAcsCheckerboard = 'a';

}  // namespace

// Picks one to four bytes by range, each continuation byte carrying six bits, e.g. 0x2591 (below
// 0x10000) gives E2 96 91.
std::string utf8_bytes(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

Painter::Painter(TerminalControls controls, ColorMode mode, bool utf8)
    : controls_(std::move(controls)), mode_(mode), utf8_(utf8) {
    // An empty clear string falls back to cursor home followed by erase-display.
    if (controls_.clear.empty()) controls_.clear = "\x1b[H\x1b[2J";
    const std::string& pairs = controls_.acsc;
    // acsc is read as key/character pairs; a trailing odd byte is ignored, and keys of 128 or more
    // are skipped because acs_ has only 128 slots.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const auto key = static_cast<unsigned char>(pairs[i]);
        if (key < 128) acs_[key] = pairs[i + 1];
    }
    // Many terminals (xterm among them) have no solid block in their set:
    // the checkerboard stands in, a bar of which still reads as a bar.
    if (acs_[static_cast<unsigned char>(kAcsBlock)] == 0) {
        acs_[static_cast<unsigned char>(kAcsBlock)] = acs_[static_cast<unsigned char>(kAcsCheckerboard)];
    }
}

void Painter::place(int top, int left, int rows, int cols) {
    top_ = top;
    left_ = left;
    rows_ = rows;
    cols_ = cols;
    have_shown_ = false;
}

void Painter::clear_terminal(std::string& out) {
    if (in_acs_) out += controls_.rmacs;
    out += controls_.sgr0;
    out += controls_.clear;
    // After a clear the pen is known to be plain and the cursor to be at the top left, so the
    // first put() needs no reset.
    pen_ = Look{};
    pen_known_ = true;
    in_acs_ = false;
    row_ = col_ = 0;
}

std::string Painter::frame(const Screen& screen) {
    std::string out;
    const bool whole = !have_shown_;
    if (whole) clear_terminal(out);
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            const Cell cell = screen.at(row, col);
            if (whole || cell != shown_.at(row, col)) put(out, row, col, cell);
        }
    }
    show_cursor(out, screen);
    // shown_ stores the game screen, not the terminal: cells that put() skipped off the edge still
    // count as shown.
    shown_ = screen;
    have_shown_ = true;
    return out;
}

std::string Painter::notice(const std::vector<std::string>& lines) {
    std::string out;
    clear_terminal(out);
    const int count = static_cast<int>(lines.size());
    // Example: three lines on 24 rows start at row 10; a line of 20 characters on 80 columns
    // starts at column 30 and is cut at the terminal's width.
    const int top = std::max(0, (rows_ - count) / 2);
    for (int i = 0; i < count && top + i < rows_; ++i) {
        const int width = static_cast<int>(lines[static_cast<size_t>(i)].size());
        out += controls_.move_to(top + i, std::max(0, (cols_ - width) / 2));
        out += lines[static_cast<size_t>(i)].substr(0, static_cast<size_t>(cols_));
    }
    if (cursor_shown_ != 0) out += controls_.civis;
    cursor_shown_ = 0;
    // The cursor's place is now unknown, and have_shown_ is false, so the next frame() clears and
    // redraws everything.
    row_ = col_ = -1;
    have_shown_ = false;
    return out;
}

std::string Painter::finish() {
    std::string out;
    if (in_acs_) out += controls_.rmacs;
    out += controls_.sgr0;
    in_acs_ = false;
    pen_ = Look{};
    return out;
}

void Painter::put(std::string& out, int row, int col, Cell cell) {
    const int y = top_ + row, x = left_ + col;
    // Cells past the terminal's edge are skipped without touching the pen or cursor state.
    if (y >= rows_ || x >= cols_) return;
    if (controls_.corner_scrolls && y == rows_ - 1 && x == cols_ - 1) return;
    // After each write col_ moves one cell right, so a run of adjacent changed cells needs only
    // one cursor move.
    if (y != row_ || x != col_) out += controls_.move_to(y, x);
    const Look look = look_of(cell.attr, mode_, is_shade(cell.ch));
    const std::string params = sgr_change(pen_, look, pen_known_);
    if (!params.empty()) out += "\x1b[" + params + "m";
    pen_ = look;
    pen_known_ = true;
    put_glyph(out, cell.ch);
    row_ = y;
    col_ = x + 1;
    if (col_ >= cols_) row_ = col_ = -1;  // the terminal may or may not have wrapped
}

void Painter::put_glyph(std::string& out, uint8_t ch) {
    if (utf8_) {
        out += utf8_bytes(cp437_to_unicode(ch));
        return;
    }
    const char key = cp437_acs_key(ch);
    // Key 0, or a key with no entry, falls through to the ASCII look-alike; the line-drawing set
    // is left first.
    const char drawn = key > 0 ? acs_[static_cast<unsigned char>(key)] : 0;
    if (drawn != 0) {
        if (!in_acs_) out += controls_.smacs;
        in_acs_ = true;
        out += drawn;
        return;
    }
    if (in_acs_) out += controls_.rmacs;
    in_acs_ = false;
    out += cp437_ascii(ch);
}

void Painter::show_cursor(std::string& out, const Screen& screen) {
    const bool inside = screen.cursor_row >= 0 && screen.cursor_row < kRows && screen.cursor_col >= 0 &&
                        screen.cursor_col < kCols && top_ + screen.cursor_row < rows_ &&
                        left_ + screen.cursor_col < cols_;
    const bool visible = screen.cursor_visible && inside;
    if (visible) {
        const int y = top_ + screen.cursor_row, x = left_ + screen.cursor_col;
        if (y != row_ || x != col_) out += controls_.move_to(y, x);
        row_ = y;
        col_ = x;
    }
    // Sent when visibility changes, or when the state is unknown (-1, as at the start).
    if (visible != (cursor_shown_ == 1) || cursor_shown_ < 0) out += visible ? controls_.cnorm : controls_.civis;
    cursor_shown_ = visible ? 1 : 0;
}

}  // namespace ui::term
