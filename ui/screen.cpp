// The whole screen: saving and restoring it, the cursor, recolouring from
// the cursor on, and the mouse settings.
#include "ui/toolkit_state.h"

using ui::tk;

void videoinit() { tk().settle(); }

int ssave() {
    ui::Toolkit& t = tk();
    t.settle();
    size_t slot = 0;
    while (slot < t.saved.size() && t.saved[slot].used) ++slot;
    if (slot == t.saved.size()) t.saved.emplace_back();
    t.saved[slot].screen = t.screen;
    t.saved[slot].used = true;
    return static_cast<int>(slot) + 1;
}

// The image becomes the screen and also what lies under the windows, so
// that it stays when windows open and close later.
void srestore(int handle) {
    ui::Toolkit& t = tk();
    if (handle < 1 || handle > static_cast<int>(t.saved.size())) return;
    ui::SavedScreen& s = t.saved[static_cast<size_t>(handle - 1)];
    if (!s.used) return;
    t.screen = s.screen;
    t.base = s.screen.cells;
    t.needs_compose = false;
    s.used = false;
}

void readcur(int* row, int* col) {
    if (row) *row = tk().screen.cursor_row;
    if (col) *col = tk().screen.cursor_col;
}

void gotoxy_(int row, int col) {
    if (row < 0 || row >= ui::kRows || col < 0 || col >= ui::kCols) return;
    tk().screen.cursor_row = row;
    tk().screen.cursor_col = col;
}

void hidecur() { tk().screen.cursor_visible = false; }

void showcur() { tk().screen.cursor_visible = true; }

// Recolours `count` cells from the cursor on, row after row, in whatever
// shows there: the topmost window covering the cell, or the screen beneath.
void setattr(int attr, int count) {
    ui::Toolkit& t = tk();
    int pos = t.screen.cursor_row * ui::kCols + t.screen.cursor_col;
    for (int i = 0; i < count && pos + i < ui::kRows * ui::kCols; ++i) {
        int row = (pos + i) / ui::kCols, col = (pos + i) % ui::kCols;
        ui::Window* owner = nullptr;
        for (auto it = t.stack.rbegin(); it != t.stack.rend() && !owner; ++it)
            if (!(*it)->hidden && (*it)->covers(row, col)) owner = it->get();
        if (owner) {
            ui::Cell cell = owner->box(row - owner->top, col - owner->left);
            cell.attr = static_cast<uint8_t>(attr);
            t.put(*owner, row - owner->top, col - owner->left, cell);
        } else {
            t.base[row][col].attr = static_cast<uint8_t>(attr);
        }
    }
    t.needs_compose = true;
}

int msinit() { return tk().backend && tk().backend->has_mouse() ? 1 : 0; }

void mssupport(int mode) { tk().mouse_mode = mode; }

void msgotoxy(int row, int col) {
    tk().pointer_row = row;
    tk().pointer_col = col;
}

void mshidecur() { tk().pointer_hidden = true; }
