// The game's screen, keyboard, mouse, clock and tones in the terminal the
// player started it from.  ncurses reads the terminal's description,
// sets its modes, switches to the alternate screen and turns mouse reports
// on and off; the screen is drawn by painter.h in the colours colors.h
// chooses, keys are decoded by key_map.h, tones play on ALSA (tone.h).
//
// The 80 x 25 screen is centred in a larger terminal; one of exactly 24 rows
// shows it with its last row left off (rows_shown() tells the game); a
// smaller one shows a notice asking for a larger terminal and the game waits
// (its clock stands still) until the terminal is resized.  Keys arrive as PC key codes, the
// left mouse button as Enter and the right as Esc.  Ctrl-C, Ctrl-\ and
// Ctrl-Z are keys, not signals.
//
// The terminal is put back as found on every way out: shutdown(), the
// destructor, exit() (an atexit hook), SIGTERM, SIGHUP, SIGINT, SIGQUIT and
// crashes.  Text that must stay visible after the game ends is printed
// after shutdown() (or terminal_restore()).
#pragma once

#include <cstdint>
#include <memory>

#include "ui/backend.h"

namespace ui {

class TerminalBackend : public Backend {
public:
    // Takes over the terminal on standard input and output.  When that is
    // impossible (not a terminal, unknown TERM) it prints why on standard
    // error and ends the program with status 1.
    TerminalBackend();
    ~TerminalBackend() override;
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;

    void present(const Screen& screen) override;
    InputEvent read_event(int timeout_ms) override;
    InputEvent read_event_us(int64_t timeout_us) override;
    void flush_input() override;
    int64_t now_ms() override;
    int64_t now_us() override;
    void sleep_ms(int ms) override;
    void tone(int hz, int ms) override;
    void bell() override;
    bool has_mouse() override;
    int rows_shown() override;

    // Puts the terminal back as found (primary screen, cursor, modes).
    // Safe to call more than once; afterwards the backend shows nothing and
    // reads no keys.
    void shutdown() override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Puts the terminal back as found if a TerminalBackend holds it, from
// anywhere (error paths that end the program print their message after
// this).  Does nothing otherwise.
void terminal_restore();

}  // namespace ui
