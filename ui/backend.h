// The toolkit's view of the outside world: a place to show the screen, a
// source of keys, a monotonic clock and a tone generator.  The terminal
// implements it for play; tests implement it with scripted keys and a fake
// clock, so every window, menu and form can be driven without a terminal.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

#include "ui/screen.h"

namespace ui {

// One input event.  Keys carry the PC key code (scan code * 256 + character).
// A mouse click is delivered as a key too (left button = Enter, right = Esc)
// with `mouse` set and the screen cell that was clicked.
struct InputEvent {
    int key = -1;  // -1: nothing arrived before the deadline
    bool mouse = false;
    int row = -1, col = -1;  // 0-24, 0-79 when `mouse` is set
};

class Backend {
public:
    virtual ~Backend() = default;

    // Shows the screen.  Called before every wait, so it must send only what
    // changed since the previous call.
    virtual void present(const Screen& screen) = 0;

    // Waits until an event arrives or `timeout_ms` passes (-1: forever,
    // 0: just look).  Never spins: sleeps in poll().
    virtual InputEvent read_event(int timeout_ms) = 0;

    // The same with the timeout in microseconds, for waits that must end
    // when they are due rather than at a whole millisecond (the answer
    // timer).  A backend without finer waits keeps this default, which
    // rounds up so that a wait never ends early.
    virtual InputEvent read_event_us(int64_t timeout_us) {
        if (timeout_us < 0) return read_event(-1);
        return read_event(static_cast<int>(std::min<int64_t>((timeout_us + 999) / 1000, INT_MAX)));
    }

    // Drops every event already waiting.
    virtual void flush_input() = 0;

    // Monotonic time in milliseconds.
    virtual int64_t now_ms() = 0;

    // The same clock in microseconds, for timing finer than a millisecond
    // (the answer timer's steps).  A backend without a finer clock keeps
    // this default.
    virtual int64_t now_us() { return now_ms() * 1000; }

    // Sleeps for `ms` milliseconds on the monotonic clock (keys stay queued).
    virtual void sleep_ms(int ms) = 0;

    // Sounds a square-wave tone and returns after `ms` milliseconds; the
    // duration is kept by the clock whether or not a sound device exists.
    virtual void tone(int hz, int ms) = 0;

    // A short warning sound (the bell of wputs).
    virtual void bell() = 0;

    // The rows of the screen the player sees: kRows, or kRows - 1 where the
    // last row is left off.  A change is told as an event without a key.
    virtual int rows_shown() { return kRows; }

    // True when a pointing device can be used.
    virtual bool has_mouse() { return false; }

    // Gives the terminal back as it was found; afterwards nothing is shown
    // and no keys are read.  Text meant to stay visible after the program
    // ends is printed after this.
    virtual void shutdown() {}
};

}  // namespace ui
