// term_probe: a small program over the terminal layer for the end-to-end
// tests.  It draws known cells (every text colour, blink, boxes, all 256
// characters), echoes the PC code of every key and every mouse click it
// reads, and acts on a few upper-case command keys:
//   Q  end normally (shutdown, status 0)
//   E  shut the terminal down, print a line that must stay visible, status 0
//   X  exit(3) without shutting down (the exit hook restores the terminal)
//   S  crash with a memory fault          A  abort()
//   O  crash by overflowing the stack
//   T  a 440 Hz tone of 200 ms            W  sleep 300 ms (keys stay queued)
//   R  wait 200 ms for a key               C  show or hide the cursor
//   F  sleep 300 ms, then drop every key typed meanwhile
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/screen.h"
#include "ui/terminal/terminal_backend.h"

namespace {

// Rows of the probe's screen; the tests know them.
constexpr int kTitleRow = 0, kForegroundRow = 2, kBackgroundRow = 3, kBlinkRow = 4, kShadeRow = 5;
constexpr int kBoxTop = 6, kCharsTop = 10, kKeyRow = 20, kMouseRow = 21, kStatusRow = 22;

ui::Screen screen;
int events = 0;

void put(int row, int col, const std::string& text, uint8_t attr) {
    for (size_t i = 0; i < text.size() && col + static_cast<int>(i) < ui::kCols; ++i) {
        screen.at(row, col + static_cast<int>(i)) = ui::Cell{static_cast<uint8_t>(text[i]), attr};
    }
}

void put_code(int row, int col, int ch, uint8_t attr) {
    screen.at(row, col) = ui::Cell{static_cast<uint8_t>(ch), attr};
}

// A box of width 5 and height 3 from code-page-437 line characters:
// corners top-left, top-right, bottom-left, bottom-right, then the lines.
void draw_box(int col, const int (&c)[6]) {
    put_code(kBoxTop, col, c[0], 0x07);
    put_code(kBoxTop, col + 4, c[1], 0x07);
    put_code(kBoxTop + 2, col, c[2], 0x07);
    put_code(kBoxTop + 2, col + 4, c[3], 0x07);
    for (int i = 1; i < 4; ++i) {
        put_code(kBoxTop, col + i, c[4], 0x07);
        put_code(kBoxTop + 2, col + i, c[4], 0x07);
    }
    put_code(kBoxTop + 1, col, c[5], 0x07);
    put_code(kBoxTop + 1, col + 4, c[5], 0x07);
}

void draw_fixture() {
    put(kTitleRow, 0, std::string(ui::kCols, ' '), 0x1F);
    put(kTitleRow, 0, "TERM PROBE", 0x1F);
    for (int i = 0; i < 16; ++i) put_code(kForegroundRow, i, '#', static_cast<uint8_t>(i));
    for (int i = 0; i < 8; ++i) put_code(kBackgroundRow, i, 'o', static_cast<uint8_t>(i << 4 | 0x07));
    put_code(kBlinkRow, 0, 'B', 0x8E);
    put_code(kBlinkRow, 1, 'N', 0x0E);
    put_code(kBlinkRow, 2, 'R', 0x70);
    // Shade and block characters in bright colours, then a bright letter.
    const int shades[] = {176, 177, 178, 219, 220, 221, 222, 223, 254};
    for (int i = 0; i < 9; ++i) put_code(kShadeRow, i, shades[i], i % 2 ? 0x7F : 0x78);
    put_code(kShadeRow, 10, 'L', 0x0F);
    draw_box(0, {218, 191, 192, 217, 196, 179});
    draw_box(6, {201, 187, 200, 188, 205, 186});
    for (int ch = 0; ch < 256; ++ch) put_code(kCharsTop + ch / 32, (ch % 32) * 2, ch, 0x07);
    put(kKeyRow, 0, "KEY ----  #0", 0x07);
    put(kMouseRow, 0, "MOUSE -", 0x07);
    put_code(ui::kRows - 1, ui::kCols - 1, '*', 0x07);
    screen.cursor_visible = false;
    screen.cursor_row = kStatusRow;
    screen.cursor_col = 40;
}

void status(const std::string& text) { put(kStatusRow, 0, text + std::string(20, ' '), 0x07); }

void echo(const ui::InputEvent& event) {
    char line[64];
    std::snprintf(line, sizeof line, "KEY %04X  #%d   ", event.key, ++events);
    put(kKeyRow, 0, line, 0x07);
    if (event.mouse) {
        std::snprintf(line, sizeof line, "MOUSE %d,%d %04X   ", event.row, event.col, event.key);
        put(kMouseRow, 0, line, 0x07);
    }
}

[[noreturn]] void crash() {
    volatile int* bad = reinterpret_cast<int*>(std::strtoul("16", nullptr, 10));
    *bad = 1;
    std::abort();
}

// Recurses until the stack runs out (n never goes negative).
int overflow_stack(int n) {
    volatile char frame[4096];
    frame[0] = static_cast<char>(n);
    if (n < 0) return 0;
    return overflow_stack(n + 1) + frame[0];
}

// Acts on a command key; other keys were only echoed.
void command(ui::TerminalBackend& terminal, int key) {
    switch (key & 0xFF) {
    case 'Q': terminal.shutdown(); std::exit(0);
    case 'E':
        terminal.shutdown();
        std::printf("probe says goodbye\n");
        std::exit(0);
    case 'X': std::exit(3);
    case 'S': crash();
    case 'A': std::abort();
    case 'O': std::exit(overflow_stack(0));
    case 'T':
        terminal.tone(440, 200);
        status("TONE DONE");
        return;
    case 'W':
        terminal.sleep_ms(300);
        status("SLEPT");
        return;
    case 'F':
        terminal.sleep_ms(300);
        terminal.flush_input();
        status("FLUSHED");
        return;
    case 'R': {
        const ui::InputEvent event = terminal.read_event(200);
        status(event.key < 0 ? "TIMEOUT" : "NO TIMEOUT");
        if (event.key >= 0) echo(event);
        return;
    }
    case 'C': screen.cursor_visible = !screen.cursor_visible; return;
    default: return;
    }
}

}  // namespace

int main() {
    ui::TerminalBackend terminal;
    draw_fixture();
    terminal.present(screen);
    for (;;) {
        const ui::InputEvent event = terminal.read_event(-1);
        if (event.key < 0) continue;
        echo(event);
        if (!event.mouse) command(terminal, event.key);
        terminal.present(screen);
    }
}
