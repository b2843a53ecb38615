// Horizontal and vertical lines inside a window.  A line that crosses or
// meets another line, or touches a line border, joins it: the cell becomes
// the matching T, corner or cross character.
#include <algorithm>

#include "ui/border_chars.h"
#include "ui/toolkit_state.h"

namespace ui {
namespace {

struct BoxChar {
    uint8_t ch;
    Arms arms;  // up, down, left, right
};

constexpr BoxChar kBoxChars[] = {
    {179, {1, 1, 0, 0}}, {180, {1, 1, 1, 0}}, {181, {1, 1, 2, 0}}, {182, {2, 2, 1, 0}}, {183, {0, 2, 1, 0}},
    {184, {0, 1, 2, 0}}, {185, {2, 2, 2, 0}}, {186, {2, 2, 0, 0}}, {187, {0, 2, 2, 0}}, {188, {2, 0, 2, 0}},
    {189, {2, 0, 1, 0}}, {190, {1, 0, 2, 0}}, {191, {0, 1, 1, 0}}, {192, {1, 0, 0, 1}}, {193, {1, 0, 1, 1}},
    {194, {0, 1, 1, 1}}, {195, {1, 1, 0, 1}}, {196, {0, 0, 1, 1}}, {197, {1, 1, 1, 1}}, {198, {1, 1, 0, 2}},
    {199, {2, 2, 0, 1}}, {200, {2, 0, 0, 2}}, {201, {0, 2, 0, 2}}, {202, {2, 0, 2, 2}}, {203, {0, 2, 2, 2}},
    {204, {2, 2, 0, 2}}, {205, {0, 0, 2, 2}}, {206, {2, 2, 2, 2}}, {207, {1, 0, 2, 2}}, {208, {2, 0, 1, 1}},
    {209, {0, 1, 2, 2}}, {210, {0, 2, 1, 1}}, {211, {2, 0, 0, 1}}, {212, {1, 0, 0, 2}}, {213, {0, 1, 0, 2}},
    {214, {0, 2, 0, 1}}, {215, {2, 2, 1, 1}}, {216, {1, 1, 2, 2}}, {217, {1, 0, 1, 0}}, {218, {0, 1, 0, 1}},
};

bool same(const Arms& a, const Arms& b) {
    return a.up == b.up && a.down == b.down && a.left == b.left && a.right == b.right;
}

Arms merge(const Arms& a, const Arms& b) {
    return {std::max(a.up, b.up), std::max(a.down, b.down), std::max(a.left, b.left), std::max(a.right, b.right)};
}

// Line weights of a line type: 0 single, 1 double, and the border types 2
// and 3 drawn as their own horizontal and vertical lines.
int horizontal_weight(int type) { return (type == 1 || type == 3) ? 2 : 1; }
int vertical_weight(int type) { return (type == 1 || type == 2) ? 2 : 1; }

// Merges `add` into the border cell (r, c) if it holds a line character
// (a title or message written there is left alone).
void join_border(Window& w, int r, int c, Arms add) {
    Arms have;
    Cell cell = w.box(r, c);
    if (!arms_of(cell.ch, &have)) return;
    cell.ch = char_of(merge(have, add));
    tk().put(w, r, c, cell);
}

bool line_border(const Window& w) { return w.border <= 3; }

}  // namespace

bool arms_of(uint8_t ch, Arms* arms) {
    for (const BoxChar& b : kBoxChars)
        if (b.ch == ch) {
            *arms = b.arms;
            return true;
        }
    return false;
}

uint8_t char_of(Arms a) {
    // Code page 437 has no character whose two opposite arms differ, and
    // none with a single arm: even them out first.
    int v = std::max(a.up, a.down), h = std::max(a.left, a.right);
    if (a.up && a.down) a.up = a.down = v;
    if (a.left && a.right) a.left = a.right = h;
    if (!a.left && !a.right && (a.up == 0) != (a.down == 0)) a.up = a.down = v;
    if (!a.up && !a.down && (a.left == 0) != (a.right == 0)) a.left = a.right = h;
    // A corner or T mixing weights on one axis pair is in the table; when it
    // is not, fall back to the heavier weight on both axes.
    for (const BoxChar& b : kBoxChars)
        if (same(b.arms, a)) return b.ch;
    Arms even{a.up ? v : 0, a.down ? v : 0, a.left ? h : 0, a.right ? h : 0};
    for (const BoxChar& b : kBoxChars)
        if (same(b.arms, even)) return b.ch;
    return ' ';
}

namespace {

// Plain characters of the line types that do not join (half-block, none).
int plain_line(int type, bool horizontal) {
    if (type == 4) return horizontal ? 223 : 219;
    return ' ';
}

// A line inside a window, in box coordinates: positions `start`..`end`
// along it, at `fixed` across it.
struct Line {
    Window* w;
    bool horizontal;
    int fixed, start, end;
    bool joins_first, joins_last;  // runs into the border at that end

    Cell& cell(int pos, int* r, int* c) const {
        *r = horizontal ? fixed : pos;
        *c = horizontal ? pos : fixed;
        return w->box(*r, *c);
    }
    // The arms of the line in the cell at `pos`.
    Arms arms_at(int pos, int weight) const {
        int before = (pos > start || joins_first) ? weight : 0;
        int after = (pos < end || joins_last) ? weight : 0;
        if (!before && !after) before = after = weight;  // a line one cell long
        Arms a;
        if (horizontal)
            a.left = before, a.right = after;
        else
            a.up = before, a.down = after;
        return a;
    }
};

void draw_plain(const Line& line, int type, int attr) {
    auto ch = static_cast<uint8_t>(plain_line(type, line.horizontal));
    for (int p = line.start; p <= line.end; ++p) {
        int r, c;
        line.cell(p, &r, &c);
        tk().put(*line.w, r, c, Cell{ch, static_cast<uint8_t>(attr)});
    }
}

// The line owns its cells: text under it is replaced, lines it meets are
// joined; then the border cells at its ends are joined to it.
void draw_joined(const Line& line, int type, int attr) {
    int weight = line.horizontal ? horizontal_weight(type) : vertical_weight(type);
    for (int p = line.start; p <= line.end; ++p) {
        int r, c;
        Arms have;
        if (!arms_of(line.cell(p, &r, &c).ch, &have)) have = Arms{};
        tk().put(*line.w, r, c, Cell{char_of(merge(have, line.arms_at(p, weight))), static_cast<uint8_t>(attr)});
    }
    if (line.joins_first) {
        Arms into;
        (line.horizontal ? into.right : into.down) = weight;
        int r, c;
        line.cell(line.start - 1, &r, &c);
        join_border(*line.w, r, c, into);
    }
    if (line.joins_last) {
        Arms into;
        (line.horizontal ? into.left : into.up) = weight;
        int r, c;
        line.cell(line.end + 1, &r, &c);
        join_border(*line.w, r, c, into);
    }
}

int draw_line(int row, int col, int length, int type, int attr, bool horizontal) {
    Window* w = tk().active();
    if (!w || length <= 0) return 1;
    int along = horizontal ? w->inner_width() : w->inner_height();
    int across = horizontal ? w->inner_height() : w->inner_width();
    int fixed = horizontal ? row : col, start = horizontal ? col : row;
    if (fixed < 0 || fixed >= across || start < 0 || start >= along) return 1;
    int end = std::min(start + length - 1, along - 1);  // clipped at the border
    int f = w->frame();
    bool joins = f && line_border(*w);
    Line line{w, horizontal, fixed + f, start + f, end + f, joins && start == 0, joins && end == along - 1};
    if (type >= 4 || type < 0)
        draw_plain(line, type, attr);
    else
        draw_joined(line, type, attr);
    return 0;
}

}  // namespace
}  // namespace ui

int whline(int row, int col, int length, int type, int attr) {
    return ui::draw_line(row, col, length, type, attr, true);
}

int wvline(int row, int col, int length, int type, int attr) {
    return ui::draw_line(row, col, length, type, attr, false);
}
