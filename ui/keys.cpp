// Key reading: every wait shows the screen and then sleeps in the backend
// until an event or its deadline.  Trapped keys (setonkey) and the help key
// are taken out here, wherever a key is read.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "ui/toolkit_state.h"

namespace ui {

int ticks_to_ms(int ticks) {
    // The PC clock ticks 18.2 times a second: 10000 / 182 ms per tick.
    if (ticks <= 0) return 0;
    return static_cast<int>((static_cast<int64_t>(ticks) * 10000 + 91) / 182);
}

InputEvent Toolkit::next_event(int64_t timeout_us) {
    if (!pending.empty()) {
        InputEvent ev = pending.front();
        pending.pop_front();
        return ev;
    }
    return backend->read_event_us(timeout_us);
}

namespace {

// A click of a button the mouse mode does not use is dropped.
bool mouse_wanted(const Toolkit& t, const InputEvent& ev) {
    if (!ev.mouse) return true;
    if (ev.key == keys::Enter) return (t.mouse_mode & 1) != 0;
    if (ev.key == keys::Esc) return (t.mouse_mode & 2) != 0;
    return true;
}

// The handler reads keys itself: no traps and no nested help meanwhile,
// the mouse acting only as keys (left button Enter, right button Esc).
// However the handler ends, the category, traps, mouse mode, active window
// and cursor come back as they were, and the time it took is counted so
// timed waits and the toolkit's clock leave it out.
void run_help(Toolkit& t) {
    struct Restore {
        Toolkit& t;
        int category;
        bool suspended;
        int mouse_mode;
        int active;
        int cursor_row, cursor_col;
        bool cursor_visible;
        ~Restore() {
            if (Window* w = t.find(active)) t.activate(w);
            t.screen.cursor_row = cursor_row;
            t.screen.cursor_col = cursor_col;
            t.screen.cursor_visible = cursor_visible;
            t.mouse_mode = mouse_mode;
            t.traps_suspended = suspended;
            t.in_help = false;
            t.help_category = category;
            t.help_us += t.backend->now_us() - t.help_started_us;
        }
    } restore{t,
              t.help_category,
              t.traps_suspended,
              t.mouse_mode,
              t.active_handle,
              t.screen.cursor_row,
              t.screen.cursor_col,
              t.screen.cursor_visible};
    t.help_started_us = t.backend->now_us();
    t.in_help = true;
    t.traps_suspended = true;
    t.mouse_mode = 3;
    std::function<void(int)> handler = t.help_handler;
    handler(restore.category);
}

}  // namespace

bool Toolkit::dispatch_special(const InputEvent& ev) {
    if (!mouse_wanted(*this, ev)) return true;
    if (!traps_suspended) {
        auto it = traps.find(ev.key);
        if (it != traps.end()) {
            std::function<void()> fn = it->second;  // the trap may remove itself
            fn();
            return true;
        }
    }
    if (help.key != 0 && ev.key == help.key && help_handler) {
        if (!in_help) run_help(*this);
        return true;  // the help key does nothing inside help
    }
    return false;
}

// Timed on a clock that leaves out the help handler's time, so reading help
// does not count against a wait it interrupted.
// The deadline is kept in microseconds, so a wait ends when it is due
// rather than at the next whole millisecond.
int Toolkit::read_key_us(int64_t timeout_us) {
    const int64_t deadline = timeout_us < 0 ? -1 : wait_clock_us() + timeout_us;
    for (;;) {
        show();
        int64_t wait = -1;
        if (deadline >= 0) wait = std::max<int64_t>(0, deadline - wait_clock_us());
        InputEvent ev = next_event(wait);
        if (ev.key < 0) {
            if (deadline >= 0 && wait_clock_us() >= deadline) return -1;
            continue;
        }
        if (dispatch_special(ev)) continue;
        last_mouse = ev.mouse;
        mouse_row = ev.mouse ? ev.row : -1;
        mouse_col = ev.mouse ? ev.col : -1;
        return ev.key;
    }
}

}  // namespace ui

using ui::tk;

int64_t ui_clock_us() { return tk().clock_us(); }

int getxch() { return tk().backend ? tk().read_key(-1) : -1; }

int getxcht(int timeout_ms) { return getxcht_us(int64_t{std::max(timeout_ms, 0)} * 1000); }

int getxcht_us(int64_t timeout_us) {
    if (!tk().backend) return -1;
    return tk().read_key_us(std::max<int64_t>(timeout_us, 0));
}

bool kbhit() {
    ui::Toolkit& t = tk();
    if (!t.backend) return false;
    t.show();
    for (;;) {
        if (t.pending.empty()) {
            ui::InputEvent ev = t.backend->read_event(0);
            if (ev.key < 0) return false;
            t.pending.push_back(ev);
        }
        ui::InputEvent front = t.pending.front();
        if (!t.dispatch_special(front)) return true;
        t.pending.pop_front();
        // (if the trap or help pushed events, they stay queued in order)
    }
}

void kbclear() {
    ui::Toolkit& t = tk();
    t.pending.clear();
    if (t.backend) t.backend->flush_input();
}

int waitkey() {
    kbclear();
    int key = getxch();
    return key < 0 ? key : key & 0xFF;
}

int waitkeyt(int ticks) {
    kbclear();
    int key = getxcht(ui::ticks_to_ms(ticks));
    return key < 0 ? -1 : key & 0xFF;
}

int wgetchf(const char* letters, int def) {
    ui::Toolkit& t = tk();
    bool visible = t.screen.cursor_visible;
    t.sync_cursor();
    t.screen.cursor_visible = true;
    int chosen = 0;
    while (chosen == 0) {
        int key = getxch();
        if (key < 0) break;
        int ch = key == keys::Enter ? def : key & 0xFF;
        ch = std::toupper(ch & 0xFF);
        for (const char* p = letters ? letters : ""; *p; ++p)
            if (ch != 0 && std::toupper(static_cast<unsigned char>(*p)) == ch) chosen = ch;
    }
    if (chosen != 0) {
        char echo[2] = {static_cast<char>(chosen), '\0'};
        wputs(echo);
    }
    t.screen.cursor_visible = visible;
    return chosen;
}

void setonkey(int key, std::function<void()> fn, int /*unused*/) {
    if (fn)
        tk().traps[key] = std::move(fn);
    else
        tk().traps.erase(key);
}

void delay_(int ticks) {
    ui::Toolkit& t = tk();
    if (!t.backend) return;
    t.show();
    int64_t deadline = t.backend->now_ms() + ui::ticks_to_ms(ticks);
    for (;;) {
        int64_t left = deadline - t.backend->now_ms();
        if (left <= 0) return;
        // Keys typed meanwhile stay queued for the next read.
        ui::InputEvent ev = t.backend->read_event(static_cast<int>(left));
        if (ev.key >= 0) t.pending.push_back(ev);
    }
}

bool last_key_mouse(int* row, int* col) {
    if (row) *row = tk().mouse_row;
    if (col) *col = tk().mouse_col;
    return tk().last_mouse;
}
