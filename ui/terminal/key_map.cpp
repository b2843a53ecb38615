#include "ui/terminal/key_map.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "ui/key_codes.h"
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
    {0x02, "1!"}, {0x03, "2@"}, {0x04, "3#"},  {0x05, "4$"}, {0x06, "5%"},  {0x07, "6^"}, {0x08, "7&"}, {0x09, "8*"},
    {0x0A, "9("}, {0x0B, "0)"}, {0x0C, "-_"},  {0x0D, "=+"}, {0x10, "qQ"},  {0x11, "wW"}, {0x12, "eE"}, {0x13, "rR"},
    {0x14, "tT"}, {0x15, "yY"}, {0x16, "uU"},  {0x17, "iI"}, {0x18, "oO"},  {0x19, "pP"}, {0x1A, "[{"}, {0x1B, "]}"},
    {0x1E, "aA"}, {0x1F, "sS"}, {0x20, "dD"},  {0x21, "fF"}, {0x22, "gG"},  {0x23, "hH"}, {0x24, "jJ"}, {0x25, "kK"},
    {0x26, "lL"}, {0x27, ";:"}, {0x28, "'\""}, {0x29, "`~"}, {0x2B, "\\|"}, {0x2C, "zZ"}, {0x2D, "xX"}, {0x2E, "cC"},
    {0x2F, "vV"}, {0x30, "bB"}, {0x31, "nN"},  {0x32, "mM"}, {0x33, ",<"},  {0x34, ".>"}, {0x35, "/?"}, {0x39, " "},
};

// Control characters that are keys of their own on the PC rather than
// Ctrl plus a letter.  A line feed counts as Enter: some terminals send it.
struct Fixed {
    int from;
    int code;
};
constexpr Fixed kControlKeys[] = {
    {0, 0x0300},  {8, keys::Backspace}, {9, keys::Tab}, {10, keys::Enter}, {13, keys::Enter},      {27, keys::Esc},
    {28, 0x2B1C}, {29, 0x1B1D},         {30, 0x071E},   {31, 0x0C1F},      {127, keys::Backspace},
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

namespace {

// Every escape sequence the game takes as a key, by its form: what follows
// the Esc with the parameters that carry modifiers left out.  "[n~" stands
// for ESC [ n ~ and for rxvt's ESC [ n ^, ESC [ n @ and ESC [ n $ (the same
// key with Ctrl or Shift); "[X" for ESC [ X with any parameters (ESC [ 1 ; 5 A
// is Ctrl-Up); "OX" for ESC O X, also with a modifier digit (old xterms).
// The keypad in application mode counts as the PC keypad without Num Lock.
struct Sequence {
    const char* form;
    int code;
};
// One line a key, its encodings side by side.
// clang-format off
constexpr Sequence kSequences[] = {
    // Cursor keys: normal and application mode; rxvt's Shift and Ctrl forms.
    {"[A", keys::Up},    {"OA", keys::Up},    {"[a", keys::Up},    {"Oa", keys::Up},
    {"[B", keys::Down},  {"OB", keys::Down},  {"[b", keys::Down},  {"Ob", keys::Down},
    {"[C", keys::Right}, {"OC", keys::Right}, {"[c", keys::Right}, {"Oc", keys::Right},
    {"[D", keys::Left},  {"OD", keys::Left},  {"[d", keys::Left},  {"Od", keys::Left},
    // Home and End: xterm, vt220 and tmux, rxvt.
    {"[H", keys::Home},  {"OH", keys::Home},  {"[1~", keys::Home}, {"[7~", keys::Home},
    {"[F", keys::End},   {"OF", keys::End},   {"[4~", keys::End},  {"[8~", keys::End},
    // Editing keys, keypad 5, Shift-Tab.
    {"[2~", keys::Ins},  {"[3~", keys::Del},  {"[5~", keys::PgUp}, {"[6~", keys::PgDn},
    {"[E", keys::Centre}, {"OE", keys::Centre}, {"[G", keys::Centre}, {"[Z", keys::ShiftTab},
    // Function keys: vt100 and xterm, vt220, the Linux console.
    {"OP", keys::F1},    {"OQ", keys::F2},    {"OR", keys::F3},    {"OS", keys::F4},
    {"[P", keys::F1},    {"[Q", keys::F2},    {"[R", keys::F3},    {"[S", keys::F4},
    {"[11~", keys::F1},  {"[12~", keys::F2},  {"[13~", keys::F3},  {"[14~", keys::F4},
    {"[15~", keys::F5},  {"[17~", keys::F6},  {"[18~", keys::F7},  {"[19~", keys::F8},
    {"[20~", keys::F9},  {"[21~", keys::F10}, {"[23~", keys::F11}, {"[24~", keys::F12},
    {"[[A", keys::F1},   {"[[B", keys::F2},   {"[[C", keys::F3},   {"[[D", keys::F4},
    {"[[E", keys::F5},
    // The keypad in application mode.
    {"OM", keys::Enter}, {"Oj", keys::PadStar}, {"Ok", keys::PadPlus}, {"Ol", keys::PadComma},
    {"Om", keys::PadMinus}, {"Oo", keys::PadSlash}, {"OX", keys::PadEquals}, {"On", keys::Del},
    {"Op", keys::Ins},   {"Oq", keys::End},   {"Or", keys::Down},  {"Os", keys::PgDn},
    {"Ot", keys::Left},  {"Ou", keys::Centre}, {"Ov", keys::Right}, {"Ow", keys::Home},
    {"Ox", keys::Up},    {"Oy", keys::PgUp},
};
// clang-format on

int key_of_form(const std::string& form) {
    for (const Sequence& s : kSequences) {
        if (form == s.form) return s.code;
    }
    return -1;
}

// Longest escape sequence kept while waiting for its end; anything longer
// is not a key and is dropped.
constexpr size_t kLongest = 64;

bool is_parameter(char c) { return c >= 0x30 && c <= 0x3F; }
bool is_intermediate(char c) { return c >= 0x20 && c <= 0x2F && c != '$'; }
bool is_final(char c) { return (c >= 0x40 && c <= 0x7E) || c == '$'; }

// The leading number of a parameter list ("5;2" -> 5); `fallback` when
// there is none.
int first_number(const std::string& params, int fallback) {
    if (params.empty() || params[0] < '0' || params[0] > '9') return fallback;
    return std::atoi(params.c_str());
}

// A mouse report: the left button pressed acts as Enter, the right as Esc;
// releases, the middle button, the wheel and motion do nothing.
void mouse_click(int buttons, bool press, int x, int y, InputEvent& event) {
    if (!press || (buttons & (32 | 64)) != 0) return;
    const int button = buttons & 3;
    if (button != 0 && button != 2) return;
    event.key = button == 0 ? keys::Enter : keys::Esc;
    event.mouse = true;
    event.row = y;
    event.col = x;
}

// "ESC [ < b ; x ; y M" (press) or "... m" (release), cells counted from 1.
void sgr_mouse(const std::string& params, char final, InputEvent& event) {
    int values[3] = {0, 0, 0};
    size_t at = 1;
    for (int& value : values) {
        if (at > params.size()) return;
        value = std::atoi(params.c_str() + at);
        const size_t semicolon = params.find(';', at);
        at = semicolon == std::string::npos ? params.size() + 1 : semicolon + 1;
    }
    mouse_click(values[0], final == 'M', values[1] - 1, values[2] - 1, event);
}

void decode_csi(const std::string& params, bool intermediates, char final, InputEvent& event) {
    if (!params.empty() && params[0] == '<') {
        if (!intermediates && (final == 'M' || final == 'm')) sgr_mouse(params, final, event);
        return;
    }
    // Private markers belong to the terminal's answers, never to keys.
    if (intermediates || (!params.empty() && params[0] >= '<')) return;
    if (final == '~' || final == '^' || final == '@' || final == '$') {
        event.key = key_of_form("[" + std::to_string(first_number(params, 0)) + "~");
    } else {
        event.key = key_of_form(std::string("[") + final);
    }
}

// Length of the "ESC [" sequence at the start of `b` (its event in
// `event`), or 0 while it is unfinished.
size_t parse_csi(const std::string& b, InputEvent& event) {
    if (b.size() < 3) return 0;
    if (b[2] == '[') {  // the Linux console's function keys
        if (b.size() < 4) return 0;
        event.key = key_of_form(b.substr(1, 3));
        return 4;
    }
    if (b[2] == 'M') {  // a mouse report in the original encoding: three bytes + 32
        if (b.size() < 6) return 0;
        const auto byte = [&](size_t i) { return static_cast<unsigned char>(b[i]) - 32; };
        mouse_click(byte(3), (byte(3) & 3) != 3, byte(4) - 1, byte(5) - 1, event);
        return 6;
    }
    size_t i = 2;
    while (i < b.size() && is_parameter(b[i])) ++i;
    const size_t params_end = i;
    while (i < b.size() && is_intermediate(b[i])) ++i;
    if (i == b.size()) return b.size() > kLongest ? b.size() : 0;
    if (!is_final(b[i])) return i;  // broken off: dropped up to the stray byte
    decode_csi(b.substr(2, params_end - 2), i > params_end, b[i], event);
    return i + 1;
}

// Length of the "ESC O" sequence at the start of `b`, or 0 while unfinished.
size_t parse_ss3(const std::string& b, InputEvent& event) {
    size_t i = 2;
    while (i < b.size() && is_parameter(b[i])) ++i;  // old xterms put modifiers here
    if (i == b.size()) return b.size() > kLongest ? b.size() : 0;
    if (!is_final(b[i])) return i;
    event.key = key_of_form(std::string("O") + b[i]);
    return i + 1;
}

// Length of the character at the start of `b`, or 0 while unfinished.
size_t parse_character(const std::string& b, InputEvent& event) {
    std::mbstate_t state{};
    wchar_t wc = 0;
    const size_t n = std::mbrtowc(&wc, b.data(), b.size(), &state);
    if (n == static_cast<size_t>(-2)) return 0;
    if (n == static_cast<size_t>(-1)) {
        // A single-byte character set without a name for the byte: read it
        // as Latin-1, as such terminals mostly send; in a multi-byte set a
        // broken byte is dropped.
        if (MB_CUR_MAX == 1) event.key = pc_key_from_char(static_cast<unsigned char>(b[0]));
        return 1;
    }
    event.key = pc_key_from_char(static_cast<char32_t>(wc));
    return n == 0 ? 1 : n;
}

// Length of the escape sequence at the start of `b`, or 0 while unfinished.
// Esc followed at once by a printable character is that key with Alt held
// (terminals send Alt that way): the game has no Alt-keys, so both go.  An
// Esc followed by anything else is the Esc key on its own.
size_t parse_escape(const std::string& b, InputEvent& event) {
    if (b.size() < 2) return 0;
    if (b[1] == '[') return parse_csi(b, event);
    if (b[1] == 'O') return parse_ss3(b, event);
    const auto next = static_cast<unsigned char>(b[1]);
    if (next >= 0x20 && next != 0x7F) {
        InputEvent alt;
        const size_t length = parse_character(b.substr(1), alt);
        return length == 0 ? 0 : 1 + length;
    }
    event.key = keys::Esc;
    return 1;
}

}  // namespace

void KeyDecoder::feed(const char* bytes, size_t length) { buffer_.append(bytes, length); }

// Drops the pasted text at the start of the buffer up to and including the
// paste's end marker.  Until the marker comes only its possible start is
// kept, so a long paste costs no memory.
void KeyDecoder::skip_paste() {
    const size_t end = buffer_.find(kPasteEnd);
    if (end != std::string::npos) {
        buffer_.erase(0, end + std::strlen(kPasteEnd));
        in_paste_ = false;
        return;
    }
    const size_t tail = buffer_.size() - std::min(buffer_.size(), std::strlen(kPasteEnd) - 1);
    const size_t marker = buffer_.find('\x1b', tail);
    buffer_.erase(0, marker == std::string::npos ? buffer_.size() : marker);
}

bool KeyDecoder::next(InputEvent& event) {
    while (!buffer_.empty()) {
        if (in_paste_) {
            skip_paste();
            if (in_paste_) return false;
            continue;
        }
        if (buffer_.compare(0, std::strlen(kPasteStart), kPasteStart) == 0) {
            buffer_.erase(0, std::strlen(kPasteStart));
            in_paste_ = true;
            continue;
        }
        InputEvent found;
        const size_t used = buffer_[0] == '\x1b' ? parse_escape(buffer_, found) : parse_character(buffer_, found);
        if (used == 0) return false;
        buffer_.erase(0, used);
        if (found.key >= 0) {
            event = found;
            return true;
        }
    }
    return false;
}

bool KeyDecoder::expire(InputEvent& event) {
    const bool lone_esc = buffer_ == "\x1b" && !in_paste_;
    buffer_.clear();
    in_paste_ = false;
    if (!lone_esc) return false;
    event = InputEvent{};
    event.key = keys::Esc;
    return true;
}

void KeyDecoder::clear() { buffer_.clear(); }

}  // namespace ui::term
