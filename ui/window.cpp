// Windows: opening with a border, closing, hiding, activating, titles,
// border messages and shadows.
#include <algorithm>
#include <cstring>

#include "ui/border_chars.h"
#include "ui/toolkit_state.h"

namespace ui {

int open_window(int top, int left, int bottom, int right, int border, int battr, int wattr, int fill) {
    if (border < 0 || border > 5) border = 0;
    int need = border == 5 ? 0 : 2;  // a border needs one inner cell at least
    if (top < 0 || left < 0 || bottom >= kRows || right >= kCols) return 0;
    if (bottom - top < need || right - left < need) return 0;

    Toolkit& t = tk();
    auto w = std::make_unique<Window>();
    w->handle = t.next_handle++;
    w->top = top, w->left = left, w->bottom = bottom, w->right = right;
    w->border = border, w->battr = battr, w->wattr = wattr, w->fill = fill;
    w->text_attr = wattr;
    w->cells.assign(w->width() * w->height(), Cell{static_cast<uint8_t>(fill), static_cast<uint8_t>(wattr)});
    if (border != 5) {
        const BorderChars& b = kBorders[border];
        auto battr8 = static_cast<uint8_t>(battr);
        int h = w->height() - 1, wd = w->width() - 1;
        for (int c = 1; c < wd; ++c) {
            w->box(0, c) = Cell{b.top, battr8};
            w->box(h, c) = Cell{b.bottom, battr8};
        }
        for (int r = 1; r < h; ++r) {
            w->box(r, 0) = Cell{b.left, battr8};
            w->box(r, wd) = Cell{b.right, battr8};
        }
        w->box(0, 0) = Cell{b.tl, battr8};
        w->box(0, wd) = Cell{b.tr, battr8};
        w->box(h, 0) = Cell{b.bl, battr8};
        w->box(h, wd) = Cell{b.br, battr8};
    }
    int handle = w->handle;
    Window* opened = w.get();
    t.stack.push_back(std::move(w));
    t.needs_compose = true;
    t.activate(opened);
    return handle;
}

namespace {

// Writes `text` of `kind` (a title or a message) on border row `which`
// (0 top, 1 bottom) of `w` from box column `from`, keeping clear of the
// corners; the border under an earlier text of the same kind on that row is
// put back first, so a title and a message share a border row.
int border_text(Window* w, BorderText kind, const char* text, int which, int from, int attr) {
    Toolkit& t = tk();
    if (!w || w->border == 5 || !text) return 1;
    int row = which == 0 ? 0 : w->height() - 1;
    uint8_t line = which == 0 ? kBorders[w->border].top : kBorders[w->border].bottom;
    Window::Span& span = w->border_texts[static_cast<int>(kind)][which];
    for (int c = span.from; c >= 0 && c <= span.to; ++c) t.put(*w, row, c, Cell{line, static_cast<uint8_t>(w->battr)});
    span = Window::Span{};

    int len = static_cast<int>(std::strlen(text));
    int first = std::max(from, 1);
    int last = std::min(from + len - 1, w->width() - 2);
    for (int c = first; c <= last; ++c)
        t.put(*w, row, c, Cell{static_cast<uint8_t>(text[c - from]), static_cast<uint8_t>(attr)});
    if (last >= first) span = Window::Span{first, last};
    return 0;
}

}  // namespace
}  // namespace ui

using ui::tk;

WHandle wopen(int top, int left, int bottom, int right, int border, int battr, int wattr) {
    return ui::open_window(top, left, bottom, right, border, battr, wattr, tk().fill_ch);
}

int wclose() {
    ui::Window* w = tk().active();
    if (!w) return 1;
    tk().close(w->handle);
    return 0;
}

void wcloseall() {
    ui::Toolkit& t = tk();
    while (!t.stack.empty()) t.close(t.stack.back()->handle);
}

// Output goes to the window from now on; it keeps its place in the stack
// (covered or hidden, it shows its new contents when it is uncovered).
int wactiv(WHandle handle) {
    ui::Window* w = tk().find(handle);
    if (!w) return 1;
    tk().activate(w);
    return 0;
}

WHandle whide() {
    ui::Window* w = tk().active();
    if (!w || w->hidden) return 0;
    tk().hide(*w);
    return w->handle;
}

int wunhide(WHandle handle) {
    ui::Toolkit& t = tk();
    if (handle == 0) {
        if (t.hidden_order.empty()) return 1;
        handle = t.hidden_order.back();
    }
    ui::Window* w = t.find(handle);
    if (!w || !w->hidden) return 1;
    t.raise(*w);
    return 0;
}

WHandle wactive() {
    ui::Window* w = tk().active();
    return w ? w->handle : 0;
}

void wfillch(int ch) { tk().fill_ch = ch & 0xFF; }

int wtitle(const char* text, int pos, int attr) {
    ui::Window* w = tk().active();
    if (!w || !text) return 1;
    int len = static_cast<int>(std::strlen(text));
    int from = 1;                                 // left
    if (pos == 2) from = (w->width() - len) / 2;  // centred
    if (pos == 3) from = w->width() - 1 - len;    // right
    from = std::max(from, 1);                     // too long: keep its start
    return ui::border_text(w, ui::BorderText::kTitle, text, 0, from, attr);
}

int wmessage(const char* text, int where, int offset, int attr) {
    return wmessage_in(wactive(), text, where, offset, attr);
}

int wmessage_in(WHandle handle, const char* text, int where, int offset, int attr) {
    return ui::border_text(tk().find(handle), ui::BorderText::kMessage, text, where == 0 ? 0 : 1, offset, attr);
}

int wshadow(int attr) {
    ui::Window* w = tk().active();
    if (!w) return 1;
    w->shadow_attr = attr < 0 ? -1 : (attr & 0xFF);
    tk().needs_compose = true;
    return 0;
}
