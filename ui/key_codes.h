// The PC key codes the game works with: scan code * 256 + character.  Keys
// without a character (the cursor and function keys) have 0 there.  The
// toolkit reads them and the terminal's key table produces them.
#pragma once

namespace keys {
constexpr int Esc = 0x011B, Enter = 0x1C0D, Tab = 0x0F09, ShiftTab = 0x0F00, Backspace = 0x0E08, CtrlC = 0x2E03;
constexpr int Up = 0x4800, Down = 0x5000, Left = 0x4B00, Right = 0x4D00, Home = 0x4700, End = 0x4F00, PgUp = 0x4900,
              PgDn = 0x5100, Ins = 0x5200, Del = 0x5300;
constexpr int F1 = 0x3B00, F2 = 0x3C00, F3 = 0x3D00, F4 = 0x3E00, F5 = 0x3F00, F6 = 0x4000, F7 = 0x4100, F8 = 0x4200,
              F9 = 0x4300, F10 = 0x4400, F11 = 0x8500, F12 = 0x8600;
// The keypad without Num Lock: its 5 (between the cursor keys) and the keys
// that keep their character.
constexpr int Centre = 0x4C00, PadStar = 0x372A, PadPlus = 0x4E2B, PadMinus = 0x4A2D, PadSlash = 0x352F,
              PadComma = 0x332C, PadEquals = 0x0D3D;
}  // namespace keys
