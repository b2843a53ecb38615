// A Backend for tests: scripted keys and clicks, a fake monotonic clock, and
// a record of what the program showed and sounded.  Header-only; include it
// as "tests/support/fake_backend.h".
//
//   fake::FakeBackend fb;
//   ui_init(&fb);
//   fb.type("42").key(keys::Enter);          // what the player will type
//   fb.click(12, 40);                        // a left click on row 12, column 40
//   fb.idle(500);                            // half a second with no key
//   fb.then([&] { /* look at fb.presented while the program waits */ });
//   ... run the code under test ...
//   EXPECT_EQ(fb.remaining(), 0u);           // every scripted key was read
//
// The script: each entry is handed out by one read_event, in order.  An
// entry typed with a delay arrives that many milliseconds after the program
// starts waiting for it; a read whose timeout runs out first returns
// nothing and moves the clock on by the timeout (the delay still owed
// shrinks by as much).  Reading past the end of the script with no timeout
// would wait forever: it throws fake::ScriptExhausted instead, so a test
// that expected the code to stop waiting fails rather than hangs.
//
// The clock starts at 0 and moves only by read_event timeouts, entry
// delays, sleep_ms and tone durations.
//
// flush_input drops the entries marked `typed_ahead` at the front of the
// script (keys already waiting when the program discards pending input);
// ordinary entries are typed after the flush, while the program waits.
#pragma once

#include <cctype>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/backend.h"

namespace fake {

struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("the program waited for a key the script does not have") {}
};

struct Tone {
    int hz = 0, ms = 0;
    int64_t at_ms = 0;  // clock when it started
};

// PC key code (scan code * 256 + character) of a printable character.
inline int pc_key(char ch) {
    static const char* const kRows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
    static const int kFirstScan[] = {0x02, 0x10, 0x1E, 0x2B};
    static const std::string kShifted = "!@#$%^&*()_+";
    auto u = static_cast<unsigned char>(ch);
    char base = static_cast<char>(std::tolower(u));
    size_t shifted = kShifted.find(ch);
    if (shifted != std::string::npos) base = "1234567890-="[shifted];
    if (ch == ' ') return 0x3900 | u;
    for (int r = 0; r < 4; ++r) {
        std::string row = kRows[r];
        size_t at = row.find(base);
        if (at != std::string::npos) return ((kFirstScan[r] + static_cast<int>(at)) << 8) | u;
    }
    return u;  // no scan code known: the character alone
}

class FakeBackend : public ui::Backend {
public:
    // ---- the script --------------------------------------------------------------
    FakeBackend& key(int code, int delay_ms = 0) {
        Entry e;
        e.event.key = code;
        e.delay_ms = delay_ms;
        script_.push_back(std::move(e));
        return *this;
    }
    FakeBackend& keys(std::initializer_list<int> codes) {
        for (int c : codes) key(c);
        return *this;
    }
    // Each character as its PC key code.
    FakeBackend& type(const std::string& text) {
        for (char ch : text) key(pc_key(ch));
        return *this;
    }
    // A mouse click on a screen cell: left = Enter, right = Esc.
    FakeBackend& click(int row, int col, bool right = false, int delay_ms = 0) {
        key(right ? 0x011B : 0x1C0D, delay_ms);
        ui::InputEvent& ev = script_.back().event;
        ev.mouse = true, ev.row = row, ev.col = col;
        return *this;
    }
    // Time passing with no key: the read that reaches it returns nothing
    // after `ms` (or after its own timeout, if shorter).
    FakeBackend& idle(int ms) { return key(-1, ms); }
    // A key that is already waiting: flush_input drops it.
    FakeBackend& typed_ahead(int code) {
        key(code);
        script_.back().ahead = true;
        return *this;
    }
    // Runs `fn` when the program's reading reaches this point (after the
    // screen was presented for that wait), then goes on with the script.
    FakeBackend& then(std::function<void()> fn) {
        Entry e;
        e.action = std::move(fn);
        script_.push_back(std::move(e));
        return *this;
    }
    size_t remaining() const { return script_.size(); }

    // ---- what the program did -------------------------------------------------
    int rows = ui::kRows;  // what rows_shown() answers
    int presents = 0;      // present() calls
    ui::Screen presented;  // the screen as last presented
    int flushes = 0;       // flush_input() calls
    int bells = 0;
    int reads = 0;  // read_event() calls
    std::vector<Tone> tones;
    int64_t clock_ms = 0;
    bool mouse = false;  // what has_mouse() answers

    // ---- ui::Backend ----------------------------------------------------------------
    void present(const ui::Screen& screen) override {
        ++presents;
        presented = screen;
    }

    ui::InputEvent read_event(int timeout_ms) override {
        ++reads;
        run_actions();
        if (script_.empty()) {
            if (timeout_ms < 0) throw ScriptExhausted();
            clock_ms += timeout_ms;
            return {};
        }
        Entry& next = script_.front();
        if (timeout_ms >= 0 && next.delay_ms > timeout_ms) {
            clock_ms += timeout_ms;
            next.delay_ms -= timeout_ms;
            return {};
        }
        clock_ms += next.delay_ms;
        ui::InputEvent ev = next.event;
        script_.pop_front();
        return ev;
    }

    void flush_input() override {
        ++flushes;
        while (!script_.empty() && script_.front().ahead) script_.pop_front();
    }

    int64_t now_ms() override { return clock_ms; }
    int rows_shown() override { return rows; }
    void sleep_ms(int ms) override { clock_ms += ms > 0 ? ms : 0; }
    void tone(int hz, int ms) override {
        tones.push_back(Tone{hz, ms, clock_ms});
        sleep_ms(ms);
    }
    void bell() override { ++bells; }
    bool has_mouse() override { return mouse; }

private:
    struct Entry {
        ui::InputEvent event;
        int delay_ms = 0;
        bool ahead = false;
        std::function<void()> action;
    };

    void run_actions() {
        while (!script_.empty() && script_.front().action) {
            std::function<void()> fn = std::move(script_.front().action);
            script_.pop_front();
            fn();
        }
    }

    std::deque<Entry> script_;
};

}  // namespace fake
