// Output inside the active window: positioned and centred text, the
// teletype-style wputs/wprintf with wrapping and scrolling, clearing,
// recolouring, scrolling and the error box.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ui/toolkit_state.h"

namespace ui {

// Clips at the right edge of the inside without wrapping. When col is past the width, n is
// negative and nothing is drawn. With width 20, col 15 and a 10-character text, five characters
// show. The cursor is not moved.
void draw_inner_text(Window& w, int row, int col, int attr, const std::string& text) {
    int n = std::min(static_cast<int>(text.size()), w.inner_width() - col);
    for (int i = 0; i < n; ++i)
        tk().put_inner(w, row, col + i, Cell{static_cast<uint8_t>(text[i]), static_cast<uint8_t>(attr)});
}

void clear_inner(Window& w, int attr) {
    for (int r = 0; r < w.inner_height(); ++r)
        for (int c = 0; c < w.inner_width(); ++c) tk().put_inner(w, r, c, Cell{' ', static_cast<uint8_t>(attr)});
}

namespace {

bool inside(const Window& w, int row, int col) {
    return row >= 0 && col >= 0 && row < w.inner_height() && col < w.inner_width();
}

// Moves rows of the inside up (`up`) or down by `lines`, blanking the rows
// that come free.
void scroll_inner(Window& w, int lines, bool up) {
    int h = w.inner_height(), wd = w.inner_width();
    lines = std::min(lines, h);
    for (int i = 0; i < h; ++i) {
        int r = up ? i : h - 1 - i;
        int from = up ? r + lines : r - lines;
        for (int c = 0; c < wd; ++c) {
            // Source cells are read through box, which includes the frame, so the frame offset is
            // added.
            Cell cell = (from >= 0 && from < h) ? w.box(from + w.frame(), c + w.frame())
                                                : Cell{' ', static_cast<uint8_t>(w.wattr)};
            tk().put_inner(w, r, c, cell);
        }
    }
}

void new_line(Window& w) {
    w.cur_col = 0;
    w.wrap_pending = false;
    if (w.cur_row == w.inner_height() - 1)
        scroll_inner(w, 1, true);
    else
        ++w.cur_row;
}

// The line break is delayed. A character written in the last column only sets wrap_pending, so
// filling the bottom-right cell does not scroll until more text follows. With width 10, a
// character at column 9 sets the flag; the next one calls new_line and lands at column 0.
void put_char(Window& w, uint8_t ch) {
    if (w.wrap_pending) new_line(w);
    tk().put_inner(w, w.cur_row, w.cur_col, Cell{ch, static_cast<uint8_t>(w.text_attr)});
    if (w.cur_col == w.inner_width() - 1)
        w.wrap_pending = true;  // wraps when the next character comes
    else
        ++w.cur_col;
}

void tab(Window& w) {
    if (w.wrap_pending) new_line(w);
    // Tab stops fall every 8 columns: column 3 goes to 8, and column 8 goes to 16. A stop at or
    // past the width starts a new line instead.
    int next = (w.cur_col / 8 + 1) * 8;
    if (next >= w.inner_width())
        new_line(w);
    else
        w.cur_col = next;
}

// Moves left without erasing, and never crosses back onto the previous row.
void back_space(Window& w) {
    if (w.wrap_pending)
        w.wrap_pending = false;  // the cursor is already on the last character
    else if (w.cur_col > 0)
        --w.cur_col;
}

}  // namespace
}  // namespace ui

using ui::tk;

// Returns 1 with no active window, a null text or a start outside the inside. The teletype cursor
// is untouched.
int wprints(int row, int col, int attr, const char* text) {
    ui::Window* w = tk().active();
    if (!w || !text || !ui::inside(*w, row, col)) return 1;
    ui::draw_inner_text(*w, row, col, attr, text);
    return 0;
}

int wcenters(int row, int attr, const char* text) {
    ui::Window* w = tk().active();
    if (!w || !text || !ui::inside(*w, row, 0)) return 1;
    int len = static_cast<int>(std::strlen(text));
    // Width 20 and length 6 give column 7. A text wider than the inside starts at column 0 and is
    // clipped.
    ui::draw_inner_text(*w, row, std::max(0, (w->inner_width() - len) / 2), attr, text);
    return 0;
}

int wputs(const char* text) {
    ui::Toolkit& t = tk();
    ui::Window* w = t.active();
    if (!w || !text) return 1;
    for (const char* p = text; *p; ++p) {
        auto ch = static_cast<uint8_t>(*p);
        switch (ch) {
        case '\n': ui::new_line(*w); break;
        case '\r': w->cur_col = 0, w->wrap_pending = false; break;
        case '\t': ui::tab(*w); break;
        case '\b': ui::back_space(*w); break;
        case '\a':
            if (t.backend) t.backend->bell();
            break;
        case 27:  // ESC 'A' <attribute>: later text in that attribute
            // ESC is dropped unless 'A' and a third byte follow. p += 2 and the loop's ++p then
            // skip all three bytes.
            if (p[1] == 'A' && p[2] != '\0') {
                w->text_attr = static_cast<uint8_t>(p[2]);
                p += 2;
            }
            break;
        default: ui::put_char(*w, ch);
        }
    }
    // The screen cursor is synced once, after the whole string.
    t.sync_cursor();
    return 0;
}

int wprintf(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    // Formats in two passes. The length is measured with a copy of the argument list because a
    // va_list can be consumed only once. A negative result (a format error) gives an empty string.
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::vector<char> text(static_cast<size_t>(std::max(n, 0)) + 1);
    std::vsnprintf(text.data(), text.size(), fmt, args);
    va_end(args);
    return wputs(text.data());
}

int wgotoxy(int row, int col) {
    ui::Window* w = tk().active();
    if (!w || !ui::inside(*w, row, col)) return 1;
    w->cur_row = row, w->cur_col = col, w->wrap_pending = false;
    tk().sync_cursor();
    return 0;
}

void wreadcur(int* row, int* col) {
    ui::Window* w = tk().active();
    // Reports 0, 0 when no window is active.
    if (row) *row = w ? w->cur_row : 0;
    if (col) *col = w ? w->cur_col : 0;
}

int wtextattr(int attr) {
    ui::Window* w = tk().active();
    if (!w) return 1;
    w->text_attr = attr & 0xFF;
    return 0;
}

int wcclear(int attr) {
    ui::Window* w = tk().active();
    if (!w) return 1;
    ui::clear_inner(*w, attr);
    w->cur_row = w->cur_col = 0, w->wrap_pending = false;
    tk().sync_cursor();
    return 0;
}

int wchgattr(int row, int col, int attr, int count) {
    ui::Window* w = tk().active();
    if (!w || !ui::inside(*w, row, col)) return 1;
    // The run is clipped at the right edge, and a count of zero or less changes nothing.
    // Characters are kept; only attributes change.
    int last = std::min(col + count, w->inner_width());
    for (int c = col; c < last; ++c) {
        ui::Cell cell = w->box(row + w->frame(), c + w->frame());
        cell.attr = static_cast<uint8_t>(attr);
        tk().put_inner(*w, row, c, cell);
    }
    return 0;
}

int wscroll(int lines, int direction) {
    ui::Window* w = tk().active();
    if (!w || lines <= 0) return 1;
    // Direction 1 scrolls up; any other value scrolls down.
    ui::scroll_inner(*w, lines, direction == 1);
    return 0;
}

void wperror(const char* text) {
    const char* shown = text ? text : "";
    int len = static_cast<int>(std::strlen(shown));
    // The box is the text plus 4 wide, at least 13 and at most the screen width. A 20-character
    // text gives width 24 at left 28, on rows 10 to 12.
    int width = std::min(std::max(len, 9) + 4, ui::kCols);
    int left = (ui::kCols - width) / 2;
    constexpr int kAttr = 0x4F;  // bright white on red
    int previous = tk().active_handle;
    WHandle h = wopen(10, left, 12, left + width - 1, 0, kAttr, kAttr);
    if (!h) return;
    wtitle("[ Error ]", 2, kAttr);
    wcenters(0, kAttr, shown);
    // Keys already waiting are discarded, so the box stays until a fresh key press.
    kbclear();
    getxch();
    tk().close_own(h, previous);
}
