// Menus: defined with wmenubeg / wmenuitem / wmenuend, run by wmenuget.
// A menu opens its own window when it runs and closes it when it ends;
// select functions run with the menu kept on screen, and may build and run
// further menus (the running menus form a stack).
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "ui/toolkit_state.h"

namespace ui {
namespace {

bool selectable(const MenuItem& item) { return (item.fmask & MENU_NOSELECT) == 0; }

int text_length(const MenuItem& item) { return static_cast<int>(item.text.size()); }

// A positive barwidth gives every item a highlight of the same width; otherwise the bar covers
// just the item's text.
int bar_length(const Menu& m, const MenuItem& item) { return m.barwidth > 0 ? m.barwidth : text_length(item); }

// Where the hot letter shows: its first occurrence (same case first).
int hot_position(const MenuItem& item) {
    // A hot value of zero or below means the item has no hot letter. An exact-case match wins;
    // otherwise the first case-insensitive match counts. For example, hot 'f' in "File" has no
    // exact match and falls back to 'F' at 0.
    if (item.hot <= 0) return -1;
    size_t at = item.text.find(static_cast<char>(item.hot));
    if (at != std::string::npos) return static_cast<int>(at);
    for (size_t i = 0; i < item.text.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(item.text[i])) == std::toupper(item.hot & 0xFF))
            return static_cast<int>(i);
    return -1;
}

// Paints max(text, bar) cells. While the bar is shown, the first bar_len cells take barattr. Cells
// past the text are spaces in wattr. Text of an item that cannot be selected takes nonselattr, and
// the hot position takes hotattr. For "Open" with barwidth 10 and the bar on, all ten cells take
// barattr, and cells 4 to 9 are spaces. Cells beyond the window's inside are skipped.
void draw_item(Window& w, const Menu& m, int index, bool bar) {
    const MenuItem& item = m.items[static_cast<size_t>(index)];
    int len = text_length(item), bar_len = bar_length(m, item);
    int hot = hot_position(item);
    for (int i = 0; i < std::max(len, bar_len); ++i) {
        int attr;
        if (bar && i < bar_len)
            attr = m.barattr;
        else if (i >= len)
            attr = m.wattr;
        else if (!selectable(item))
            attr = m.nonselattr;
        else
            attr = i == hot ? m.hotattr : m.textattr;
        auto ch = static_cast<uint8_t>(i < len ? item.text[static_cast<size_t>(i)] : ' ');
        if (item.col + i < w.inner_width() && item.row < w.inner_height())
            tk().put_inner(w, item.row, item.col + i, Cell{ch, static_cast<uint8_t>(attr)});
    }
}

int index_of_tag(const Menu& m, int tag) {
    for (size_t i = 0; i < m.items.size(); ++i)
        if (m.items[i].tag == tag && selectable(m.items[i])) return static_cast<int>(i);
    return -1;
}

// Visits each item at most once, wrapping around with step +1 or -1. Adding n keeps the modulo
// non-negative: with n = 5, stepping back from 0 goes to 4. Returns -1 when nothing is selectable.
int first_selectable(const Menu& m, int from, int step) {
    int n = static_cast<int>(m.items.size());
    for (int k = 0, i = from; k < n; ++k, i = (i + step + n) % n)
        if (selectable(m.items[static_cast<size_t>(i)])) return i;
    return -1;
}

// The nearest selectable item from `cur` in a direction (four-way menus):
// rows first, then the nearest column.  -1 when there is none.
int nearest(const Menu& m, int cur, int drow, int dcol) {
    const MenuItem& at = m.items[static_cast<size_t>(cur)];
    int best = -1;
    long best_score = 0;
    for (size_t i = 0; i < m.items.size(); ++i) {
        const MenuItem& it = m.items[i];
        if (!selectable(it) || static_cast<int>(i) == cur) continue;
        int dr = it.row - at.row, dc = it.col - at.col;
        // Up and Down accept any item on a row beyond the current one in that direction; Left and
        // Right accept only items on the same row.
        bool ok = drow != 0 ? (dr * drow > 0) : (dr == 0 && dc * dcol > 0);
        if (!ok) continue;
        // The row gap outweighs the column gap. One row away and 50 columns across scores 1050,
        // which beats two rows away in the same column (2000). On equal scores the earlier item is
        // kept.
        long score = drow != 0 ? std::abs(dr) * 1000L + std::abs(dc) : std::abs(dc);
        if (best < 0 || score < best_score) best = static_cast<int>(i), best_score = score;
    }
    return best;
}

// Home and End jump to the first or last selectable item. Type 7 moves by screen position; other
// types step through the item list and wrap around, and Left and Right do nothing there. A key
// with no target leaves cur unchanged.
int moved(const Menu& m, int cur, int key) {
    int n = static_cast<int>(m.items.size());
    int target = -1;
    if (key == keys::Home) target = first_selectable(m, 0, 1);
    if (key == keys::End) target = first_selectable(m, n - 1, -1);
    if (m.type == 7) {
        if (key == keys::Up) target = nearest(m, cur, -1, 0);
        if (key == keys::Down) target = nearest(m, cur, 1, 0);
        if (key == keys::Left) target = nearest(m, cur, 0, -1);
        if (key == keys::Right) target = nearest(m, cur, 0, 1);
    } else {
        if (key == keys::Up) target = first_selectable(m, (cur - 1 + n) % n, -1);
        if (key == keys::Down) target = first_selectable(m, (cur + 1) % n, 1);
    }
    return target < 0 ? cur : target;
}

// An item's hotkey must equal the whole key, while a hot letter is compared case-insensitively
// with the key's low byte. The first selectable item that matches either way wins. A key whose low
// byte is zero never matches a hot letter.
int hot_match(const Menu& m, int key) {
    int ch = std::toupper(key & 0xFF);
    for (size_t i = 0; i < m.items.size(); ++i) {
        const MenuItem& it = m.items[i];
        if (!selectable(it)) continue;
        if (it.hotkey != 0 && it.hotkey == key) return static_cast<int>(i);
        if (it.hot > 0 && ch != 0 && std::toupper(it.hot & 0xFF) == ch) return static_cast<int>(i);
    }
    return -1;
}

// Item positions are turned into screen coordinates by adding the window origin and frame width,
// so row and col are compared as screen positions.
int item_at(const Window& w, const Menu& m, int row, int col) {
    for (size_t i = 0; i < m.items.size(); ++i) {
        const MenuItem& it = m.items[i];
        int r = w.top + w.frame() + it.row, c = w.left + w.frame() + it.col;
        int span = std::max(text_length(it), bar_length(m, it));
        if (selectable(it) && row == r && col >= c && col < c + span) return static_cast<int>(i);
    }
    return -1;
}

// Runs one menu that sits on the running stack. The current index, window handle and pending next
// tag live in the Menu itself, which is where wmenuinext writes.
class MenuRun {
public:
    explicit MenuRun(Menu& m) : m_(m) {}
    int run();

private:
    // Looks the window up again each time, because an open or select function may close it. run
    // checks for null after each such step.
    Window* window() { return tk().find(m_.window); }
    void move_to(int index);
    int choose(int index, bool* done);
    int target_of(int key, bool* choose_it);
    Menu& m_;
};

// Redraws the old item without the bar and the new one with it. An index of -1, as from an unknown
// tag, is ignored.
void MenuRun::move_to(int index) {
    Window* w = window();
    if (!w || index < 0) return;
    draw_item(*w, m_, m_.current, false);
    m_.current = index;
    draw_item(*w, m_, m_.current, true);
}

// Runs the item's select function, or ends the menu with its tag.
int MenuRun::choose(int index, bool* done) {
    // The bar moves first, so the chosen item shows highlighted while its select function runs.
    move_to(index);
    const MenuItem& item = m_.items[static_cast<size_t>(index)];
    int tag = item.tag;
    if (!item.select) {
        *done = true;
        return tag;
    }
    // The tag and a copy of the function are taken first, so the call does not depend on `item`
    // remaining a valid reference while it runs. When the window survives, the menu stays up and
    // the loop goes on.
    std::function<void()> fn = item.select;
    fn();
    *done = !window();  // the select function closed the menu's window
    return tag;
}

// The item a key leads to; `choose_it` tells whether it is chosen too.
int MenuRun::target_of(int key, bool* choose_it) {
    *choose_it = false;
    int row, col;
    // An Enter produced by the mouse chooses the selectable item under the pointer, or returns -1
    // when the click hit no item. A keyboard Enter chooses the current item.
    if (key == keys::Enter && last_key_mouse(&row, &col)) {
        int hit = item_at(*window(), m_, row, col);
        *choose_it = hit >= 0;
        return hit;
    }
    if (key == keys::Enter) {
        *choose_it = true;
        return m_.current;
    }
    // A hot key chooses its item at once. Any other key only moves the bar; a key that moves
    // nothing returns the current index.
    int hot = hot_match(m_, key);
    if (hot >= 0) {
        *choose_it = true;
        return hot;
    }
    return moved(m_, m_.current, key);
}

// The bar starts on a tag set beforehand by wmenuinext, then on first_tag, then on the first
// selectable item. A menu with no selectable item returns -1 straight after opening.
int MenuRun::run() {
    Toolkit& t = tk();
    m_.window = open_window(m_.top, m_.left, m_.bottom, m_.right, m_.border, m_.battr, m_.wattr, t.fill_ch);
    if (!m_.window || first_selectable(m_, 0, 1) < 0) return -1;
    int start = index_of_tag(m_, m_.next_tag >= 0 ? m_.next_tag : m_.first_tag);
    // Cleared here so the loop below does not act on the same tag again.
    m_.next_tag = -1;
    m_.current = start >= 0 ? start : first_selectable(m_, 0, 1);
    for (size_t i = 0; i < m_.items.size(); ++i) draw_item(*window(), m_, static_cast<int>(i), false);
    // The open function runs after the items are drawn but before the bar appears, and it may
    // close the window.
    if (m_.open_fn) {
        std::function<void()> show = m_.open_fn;
        show();
    }
    if (!window()) return -1;
    draw_item(*window(), m_, m_.current, true);
    for (;;) {
        Window* w = window();
        if (!w) return -1;
        if (m_.next_tag >= 0) {  // wmenuinext from a select function
            move_to(index_of_tag(m_, m_.next_tag));
            m_.next_tag = -1;
        }
        int help = m_.items[static_cast<size_t>(m_.current)].help;
        if (help != 0) t.set_help(help, w);
        int key = t.read_key(-1);
        // Esc ends the menu with -1, and so does the window disappearing while a key was awaited.
        if (key == keys::Esc || !window()) return -1;
        bool choose_it;
        int target = target_of(key, &choose_it);
        // Only a mouse click that hit no item gets here.
        if (target < 0) continue;
        if (!choose_it) {
            move_to(target);
            continue;
        }
        bool done = false;
        int tag = choose(target, &done);
        if (done) return tag;
    }
}

// Takes the menu off the running stack and closes its window, however
// wmenuget ends.
struct RunningGuard {
    // Closes the window first and frees the menu second, because closing reads menu->window.
    // Erasing the owning entry from running destroys the Menu.
    Menu* menu;
    int previous;  // the window active before the menu
    ~RunningGuard() {
        Toolkit& t = tk();
        // The window is closed only if it still exists, and the window active before the menu is
        // passed to close_own.
        if (menu->window && t.find(menu->window)) t.close_own(menu->window, previous);
        auto& r = t.running;
        r.erase(std::remove_if(r.begin(), r.end(), [&](const auto& p) { return p.get() == menu; }), r.end());
    }
};

}  // namespace
}  // namespace ui

using ui::tk;

// Pushes a new menu onto the building stack. Nested wmenubeg calls stack up, and the following
// wmenuitem and wmenuend calls apply to the newest menu.
int wmenubeg(int top, int left, int bottom, int right, int border, int battr, int wattr,
             std::function<void()> open_fn) {
    auto m = std::make_unique<ui::Menu>();
    m->top = top, m->left = left, m->bottom = bottom, m->right = right;
    m->border = border, m->battr = battr, m->wattr = wattr;
    m->open_fn = std::move(open_fn);
    tk().building.push_back(std::move(m));
    return 0;
}

int wmenuitem(int row, int col, const char* text, int hot, int tag, int fmask, std::function<void()> select, int hotkey,
              int help) {
    // Returns 1 when no wmenubeg is open. A null text becomes an empty string.
    if (tk().building.empty()) return 1;
    ui::MenuItem item;
    item.row = row, item.col = col, item.text = text ? text : "";
    item.hot = hot, item.tag = tag, item.fmask = fmask;
    item.select = std::move(select);
    item.hotkey = hotkey, item.help = help;
    tk().building.back()->items.push_back(std::move(item));
    return 0;
}

// Moves the newest menu under construction to the ready stack. wmenuget takes from the back, so
// menus ended one after another run last-first.
int wmenuend(int first_tag, int type, int barwidth, int pos, int textattr, int hotattr, int nonselattr, int barattr) {
    ui::Toolkit& t = tk();
    if (t.building.empty()) return 1;
    ui::Menu& m = *t.building.back();
    m.first_tag = first_tag, m.type = type, m.barwidth = barwidth, m.pos = pos;
    m.textattr = textattr, m.hotattr = hotattr, m.nonselattr = nonselattr, m.barattr = barattr;
    t.ready.push_back(std::move(t.building.back()));
    t.building.pop_back();
    return 0;
}

// Returns -1 when no menu is ready or there is no backend. Otherwise it returns the chosen item's
// tag, or -1 on Esc, on a closed window or when nothing is selectable.
int wmenuget() {
    ui::Toolkit& t = tk();
    if (t.ready.empty() || !t.backend) return -1;
    t.running.push_back(std::move(t.ready.back()));
    t.ready.pop_back();
    ui::Menu* menu = t.running.back().get();
    // Declared after the menu is moved onto running, so it cleans up however run returns.
    ui::RunningGuard guard{menu, t.active_handle};
    return ui::MenuRun(*menu).run();
}

// Targets the menu at the earliest stage that exists: building, then ready, then running. On a
// running menu, the run loop moves the bar to the tag before the next key.
void wmenuinext(int tag) {
    ui::Toolkit& t = tk();
    if (!t.building.empty())
        t.building.back()->next_tag = tag;
    else if (!t.ready.empty())
        t.ready.back()->next_tag = tag;
    else if (!t.running.empty())
        t.running.back()->next_tag = tag;
}
