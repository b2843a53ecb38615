// Internal to the toolkit: the one object that holds every window, menu,
// form, key trap and saved screen, and the helpers the ui/*.cpp files share.
//
// The screen is kept as a composition: a base layer (what lies under every
// window) with the visible windows painted over it from the bottom of the
// stack to the top, each followed by its shadow.  A window owns the cells of
// its whole box (border included), so hiding or closing any window, wherever
// it sits in the stack, is just a matter of composing the screen again.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/toolkit.h"

namespace ui {

// ---- windows -------------------------------------------------------------------
enum class BorderText { kTitle, kMessage };  // index into Window::border_texts

struct Window {
    int handle = 0;
    int top = 0, left = 0, bottom = 0, right = 0;  // the box, border included
    int border = 0;                                // 0-5, 5 = none
    int battr = 0, wattr = 0;
    int fill = ' ';
    int text_attr = 0;             // attribute of wputs/wprintf text
    int cur_row = 0, cur_col = 0;  // output cursor inside the window
    bool wrap_pending = false;     // the last wputs character filled the row
    bool hidden = false;
    int shadow_attr = -1;     // -1: no shadow
    int help = 0;             // help category recorded with this window
    std::vector<Cell> cells;  // row-major over the box
    // Span of the border texts written by wtitle and by wmessage, per
    // border row (top, bottom), so that a later one of the same kind can put
    // the border back first.
    struct Span {
        int from = -1, to = -1;
    };
    Span border_texts[2][2];

    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    int frame() const { return border == 5 ? 0 : 1; }  // border thickness
    int inner_width() const { return width() - 2 * frame(); }
    int inner_height() const { return height() - 2 * frame(); }
    Cell& box(int r, int c) { return cells[r * width() + c]; }
    const Cell& box(int r, int c) const { return cells[r * width() + c]; }
    bool covers(int row, int col) const { return row >= top && row <= bottom && col >= left && col <= right; }
    bool in_shadow(int row, int col) const;
};

// ---- menus ---------------------------------------------------------------------
struct MenuItem {
    int row = 0, col = 0;
    std::string text;
    int hot = 0, tag = 0, fmask = 0;
    std::function<void()> select;
    int hotkey = 0, help = 0;
};

struct Menu {
    int top = 0, left = 0, bottom = 0, right = 0, border = 0, battr = 0, wattr = 0;
    std::function<void()> open_fn;
    std::vector<MenuItem> items;
    int first_tag = 0, type = 2, barwidth = 0, pos = 0;
    int textattr = 0, hotattr = 0, nonselattr = 0, barattr = 0;
    int next_tag = -1;  // set by wmenuinext: where the bar goes next
    int window = 0;     // handle while the menu runs
    int current = 0;    // index of the item under the bar
};

// ---- forms ---------------------------------------------------------------------
struct Field {
    int row = 0, col = 0;
    char* buffer = nullptr;
    std::vector<std::string> templ;  // one element (a set of characters) per position
    bool upper = false;
    Validator validate;
    int help = 0;
    std::string text;  // the text being edited
    int length() const { return static_cast<int>(templ.size()); }
};

struct Form {
    int window = 0;
    int fieldattr = 0, textattr = 0;
    std::vector<Field> fields;
};

// ---- the toolkit -----------------------------------------------------------------
struct SavedScreen {
    Screen screen;
    bool used = false;
};

struct Toolkit {
    Backend* backend = nullptr;
    Screen screen;                                      // what is shown
    std::array<std::array<Cell, kCols>, kRows> base{};  // under every window
    bool needs_compose = false;

    std::vector<std::unique_ptr<Window>> stack;  // bottom to top, hidden ones included
    int active_handle = 0;                       // may be covered, or hidden
    std::vector<int> hidden_order;               // handles, the last hidden last
    int next_handle = 1;
    int fill_ch = ' ';

    std::vector<std::unique_ptr<Menu>> building;  // wmenubeg .. wmenuend
    std::vector<std::unique_ptr<Menu>> ready;     // ended, waiting for wmenuget
    std::vector<std::unique_ptr<Menu>> running;   // wmenuget in progress, innermost last

    std::vector<std::unique_ptr<Form>> forms;  // winpbeg .. winpread, innermost last

    std::deque<InputEvent> pending;         // events read ahead (delay_, kbhit)
    int rows_shown = kRows;                 // as last told to rows_handler
    std::function<void(int)> rows_handler;  // ui_on_rows_shown
    std::map<int, std::function<void()>> traps;
    bool traps_suspended = false;
    bool last_mouse = false;
    int mouse_row = -1, mouse_col = -1;
    int mouse_mode = 3;
    int pointer_row = 0, pointer_col = 0;  // where msgotoxy put the pointer
    bool pointer_hidden = false;

    HelpDefinition help;
    int help_category = 0;
    bool in_help = false;
    int64_t help_us = 0;          // time spent in the help handler, finished runs
    int64_t help_started_us = 0;  // backend time when the running one began
    std::function<void(int)> help_handler;

    std::vector<SavedScreen> saved;

    // composition
    void compose();
    void settle() {
        if (needs_compose) compose();
    }
    // Composes and presents the screen, first telling the rows handler
    // when the rows the player sees have changed.  Needs a backend.
    void show();
    void put(Window& w, int r, int c, Cell cell);  // box coordinates
    void put_inner(Window& w, int r, int c, Cell cell) { put(w, r + w.frame(), c + w.frame(), cell); }

    // the stack
    Window* find(int handle);
    Window* active() { return find(active_handle); }
    Window* top_visible();
    void activate(Window* w);  // makes `w` (or none) active
    void raise(Window& w);     // to the top of the stack, visible and active
    void hide(Window& w);
    void close(int handle);
    // Closes a window the toolkit opened for itself (menu, error box) and
    // makes `previous` active again if it is still there.
    void close_own(int handle, int previous);
    void sync_cursor();  // screen cursor to the active window's cursor

    // The backend's clock less the help handler's finished runs: timed key
    // waits run on it, so one inside help times out as it should, and one
    // that help interrupted goes on after it as if no time had passed.
    int64_t wait_clock_us() { return backend->now_us() - help_us; }
    // ui_clock_us: the same clock, held where it was while help is open.
    int64_t clock_us() {
        if (!backend) return 0;
        return (in_help ? help_started_us : backend->now_us()) - help_us;
    }

    // keys
    InputEvent next_event(int64_t timeout_us);
    bool dispatch_special(const InputEvent& ev);  // traps and the help key
    int read_key_us(int64_t timeout_us);          // -1 forever; -1 result on timeout
    int read_key(int timeout_ms) { return read_key_us(timeout_ms < 0 ? -1 : int64_t{timeout_ms} * 1000); }
    void set_help(int category, Window* w);
};

Toolkit& tk();

// ---- shared helpers --------------------------------------------------------------
int open_window(int top, int left, int bottom, int right, int border, int battr, int wattr, int fill);
void draw_inner_text(Window& w, int row, int col, int attr, const std::string& text);
void clear_inner(Window& w, int attr);
int ticks_to_ms(int ticks);

}  // namespace ui
