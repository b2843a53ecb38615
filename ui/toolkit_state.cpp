// The toolkit object, the composition of the screen and the window stack.
#include "ui/toolkit_state.h"

#include <algorithm>

namespace ui {
// The one toolkit object.  It is never destroyed, only emptied by
// ui_shutdown: the program may exit() from inside a menu's select function,
// and nothing running at exit may find the toolkit gone.
Toolkit& tk() {
    static Toolkit* const toolkit = new Toolkit();
    return *toolkit;
}

// The shadow falls two columns to the right (from the second row down to one
// row below) and one row below (from the third column to two past the right).
bool Window::in_shadow(int row, int col) const {
    if (shadow_attr < 0 || covers(row, col)) return false;
    bool right_band = col > right && col <= right + 2 && row > top && row <= bottom + 1;
    bool bottom_band = row == bottom + 1 && col >= left + 2 && col <= right + 2;
    return right_band || bottom_band;
}

void Toolkit::compose() {
    for (int r = 0; r < kRows; ++r) screen.cells[r] = base[r];
    for (const auto& w : stack) {
        if (w->hidden) continue;
        for (int r = 0; r < w->height(); ++r)
            for (int c = 0; c < w->width(); ++c) screen.at(w->top + r, w->left + c) = w->box(r, c);
        if (w->shadow_attr < 0) continue;
        for (int r = w->top + 1; r <= std::min(w->bottom + 1, kRows - 1); ++r)
            for (int c = w->left + 2; c <= std::min(w->right + 2, kCols - 1); ++c)
                if (w->in_shadow(r, c)) screen.at(r, c).attr = static_cast<uint8_t>(w->shadow_attr);
    }
    needs_compose = false;
}

// A write into the top visible window goes straight to the screen; anywhere
// else the screen is composed again before it is next looked at.
void Toolkit::put(Window& w, int r, int c, Cell cell) {
    if (r < 0 || c < 0 || r >= w.height() || c >= w.width()) return;
    w.box(r, c) = cell;
    if (w.hidden) return;
    if (&w == top_visible() && !needs_compose)
        screen.at(w.top + r, w.left + c) = cell;
    else
        needs_compose = true;
}

Window* Toolkit::find(int handle) {
    if (handle == 0) return nullptr;
    for (auto& w : stack)
        if (w->handle == handle) return w.get();
    return nullptr;
}

Window* Toolkit::top_visible() {
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (!(*it)->hidden) return it->get();
    return nullptr;
}

void Toolkit::sync_cursor() {
    Window* w = active();
    if (!w) return;
    screen.cursor_row = w->top + w->frame() + w->cur_row;
    screen.cursor_col = w->left + w->frame() + w->cur_col;
}

// When another window becomes active the cursor follows it, and the help
// category it recorded (if any) becomes current again.
void Toolkit::show() {
    const int rows = backend->rows_shown();
    if (rows != rows_shown) {
        rows_shown = rows;
        if (rows_handler) rows_handler(rows);
    }
    settle();
    backend->present(screen);
}

void Toolkit::activate(Window* w) {
    int handle = w ? w->handle : 0;
    if (handle == active_handle) return;
    active_handle = handle;
    if (!w) return;
    sync_cursor();
    if (w->help != 0) help_category = w->help;
}

void Toolkit::raise(Window& w) {
    auto it = std::find_if(stack.begin(), stack.end(), [&](const auto& p) { return p.get() == &w; });
    std::unique_ptr<Window> keep = std::move(*it);
    stack.erase(it);
    keep->hidden = false;
    hidden_order.erase(std::remove(hidden_order.begin(), hidden_order.end(), keep->handle), hidden_order.end());
    stack.push_back(std::move(keep));
    needs_compose = true;
    activate(&w);
}

void Toolkit::hide(Window& w) {
    w.hidden = true;
    hidden_order.push_back(w.handle);
    needs_compose = true;
    if (w.handle == active_handle) activate(top_visible());
}

void Toolkit::close(int handle) {
    stack.erase(std::remove_if(stack.begin(), stack.end(), [&](const auto& p) { return p->handle == handle; }),
                stack.end());
    hidden_order.erase(std::remove(hidden_order.begin(), hidden_order.end(), handle), hidden_order.end());
    needs_compose = true;
    if (handle == active_handle) {
        active_handle = 0;
        activate(top_visible());
    }
}

void Toolkit::close_own(int handle, int previous) {
    close(handle);
    if (Window* w = find(previous)) activate(w);
}

}  // namespace ui

using ui::tk;

void ui_init(ui::Backend* backend) {
    ui_shutdown();
    tk().backend = backend;
}

void ui_shutdown() {
    // Everything the toolkit owns goes with it: windows, menus, forms, traps.
    ui::Toolkit& t = tk();
    ui::Toolkit fresh;
    std::swap(t, fresh);
}

ui::Screen& ui_screen() {
    tk().settle();
    return tk().screen;
}

void ui_refresh() {
    ui::Toolkit& t = tk();
    if (t.backend) {
        t.show();
    } else {
        t.settle();
    }
}

int ui_rows_shown() {
    ui::Toolkit& t = tk();
    return t.backend ? t.backend->rows_shown() : ui::kRows;
}

void ui_on_rows_shown(std::function<void(int rows)> fn) { tk().rows_handler = std::move(fn); }

void ui_tone(int hz, int ms) {
    ui_refresh();
    if (tk().backend) tk().backend->tone(hz, ms);
}
