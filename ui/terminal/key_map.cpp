#include "ui/terminal/key_map.h"

#include <curses.h>

#include <cstddef>
#include <cstring>

#include "ui/terminal/cp437.h"

namespace ui::term {
namespace {

// The characters on each key of the PC keyboard, unshifted then shifted,
// by scan code.  Upper and lower case share the scan code.
struct KeyCaps {
    int scan;
    const char* chars;
};
constexpr KeyCaps kKeyCaps[] = {
    {0x02, "1!"},  {0x03, "2@"},  {0x04, "3#"}, {0x05, "4$"},  {0x06, "5%"},
    {0x07, "6^"},  {0x08, "7&"},  {0x09, "8*"}, {0x0A, "9("},  {0x0B, "0)"},
    {0x0C, "-_"},  {0x0D, "=+"},  {0x10, "qQ"}, {0x11, "wW"},  {0x12, "eE"},
    {0x13, "rR"},  {0x14, "tT"},  {0x15, "yY"}, {0x16, "uU"},  {0x17, "iI"},
    {0x18, "oO"},  {0x19, "pP"},  {0x1A, "[{"}, {0x1B, "]}"},  {0x1E, "aA"},
    {0x1F, "sS"},  {0x20, "dD"},  {0x21, "fF"}, {0x22, "gG"},  {0x23, "hH"},
    {0x24, "jJ"},  {0x25, "kK"},  {0x26, "lL"}, {0x27, ";:"},  {0x28, "'\""},
    {0x29, "`~"},  {0x2B, "\\|"}, {0x2C, "zZ"}, {0x2D, "xX"},  {0x2E, "cC"},
    {0x2F, "vV"},  {0x30, "bB"},  {0x31, "nN"}, {0x32, "mM"},  {0x33, ",<"},
    {0x34, ".>"},  {0x35, "/?"},  {0x39, " "},
};

// Control characters that are keys of their own on the PC rather than
// Ctrl plus a letter.  A line feed counts as Enter: some terminals send it.
struct Fixed {
    int from;
    int code;
};
constexpr Fixed kControlKeys[] = {
    {0, 0x0300},  {8, 0x0E08},  {9, 0x0F09},  {10, 0x1C0D}, {13, 0x1C0D},
    {27, 0x011B}, {28, 0x2B1C}, {29, 0x1B1D}, {30, 0x071E}, {31, 0x0C1F},
    {127, 0x0E08},
};

// ncurses function-key codes; keypad keys count as the keys they stand for.
constexpr Fixed kFunctionKeys[] = {
    {KEY_UP, 0x4800},    {KEY_DOWN, 0x5000},  {KEY_LEFT, 0x4B00},
    {KEY_RIGHT, 0x4D00}, {KEY_HOME, 0x4700},  {KEY_END, 0x4F00},
    {KEY_PPAGE, 0x4900}, {KEY_NPAGE, 0x5100}, {KEY_IC, 0x5200},
    {KEY_DC, 0x5300},    {KEY_BTAB, 0x0F00},  {KEY_BACKSPACE, 0x0E08},
    {KEY_ENTER, 0x1C0D}, {KEY_A1, 0x4700},    {KEY_A3, 0x4900},
    {KEY_B2, 0x4C00},    {KEY_C1, 0x4F00},    {KEY_C3, 0x5100},
    {KEY_F(11), 0x8500}, {KEY_F(12), 0x8600}, {KEY_F(23), 0x8700},
    {KEY_F(24), 0x8800},
};

int scan_code_of(char ch) {
    for (const KeyCaps& key : kKeyCaps) {
        if (std::strchr(key.chars, ch) != nullptr) return key.scan;
    }
    return 0;
}

template <size_t N>
int lookup(const Fixed (&table)[N], int from) {
    for (const Fixed& entry : table) {
        if (entry.from == from) return entry.code;
    }
    return -1;
}

}  // namespace

int pc_key_from_char(char32_t ch) {
    const int fixed = lookup(kControlKeys, static_cast<int>(ch));
    if (fixed >= 0) return fixed;
    if (ch >= 1 && ch <= 26) {  // Ctrl plus a letter: the letter's scan code
        return scan_code_of(static_cast<char>('a' + ch - 1)) * 256 + static_cast<int>(ch);
    }
    if (ch >= 0x20 && ch < 0x7F) {
        return scan_code_of(static_cast<char>(ch)) * 256 + static_cast<int>(ch);
    }
    const int cp = cp437_from_unicode(ch);
    return cp >= 0x80 ? cp : -1;
}

int pc_key_from_keycode(int keycode) {
    // F1-F10, then the same with Shift (ncurses' F13-F22) and with Ctrl
    // (F25-F34), each a run of consecutive PC codes.
    struct Run {
        int first_keycode;
        int first_code;
    };
    constexpr Run kRuns[] = {{KEY_F(1), 0x3B00}, {KEY_F(13), 0x5400}, {KEY_F(25), 0x5E00}};
    for (const Run& run : kRuns) {
        if (keycode >= run.first_keycode && keycode < run.first_keycode + 10) {
            return run.first_code + (keycode - run.first_keycode) * 256;
        }
    }
    return lookup(kFunctionKeys, keycode);
}

}  // namespace ui::term
