// The 80 x 25 text screen as cells: a code-page-437 character and a PC text
// attribute (background * 16 + foreground, bit 0x80 blink).
#pragma once

#include <array>
#include <cstdint>

namespace ui {

constexpr int kRows = 25;
constexpr int kCols = 80;

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
    bool operator==(const Cell& o) const { return ch == o.ch && attr == o.attr; }
    bool operator!=(const Cell& o) const { return !(*this == o); }
};

struct Screen {
    std::array<std::array<Cell, kCols>, kRows> cells{};
    int cursor_row = 0, cursor_col = 0;
    bool cursor_visible = true;

    Cell& at(int row, int col) { return cells[row][col]; }
    const Cell& at(int row, int col) const { return cells[row][col]; }
};

}  // namespace ui
