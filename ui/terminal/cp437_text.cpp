#include "ui/terminal/cp437_text.h"

#include <cstdint>
#include <cstdio>

#include "ui/terminal/cp437.h"

namespace ui::term {
namespace {

// Characters the code page lacks but whose meaning it can write plainly.
struct Equivalent {
    char32_t from;
    const char* to;  // in code page 437
};

constexpr Equivalent kEquivalents[] = {
    {0x00A0, " "},    {0x2002, " "},    {0x2003, " "},  {0x2004, " "},  {0x2005, " "},  {0x2006, " "},  {0x2007, " "},
    {0x2008, " "},    {0x2009, " "},    {0x200A, " "},  {0x202F, " "},  {0x2018, "'"},  {0x2019, "'"},  {0x201A, "'"},
    {0x201B, "'"},    {0x2032, "'"},    {0x201C, "\""}, {0x201D, "\""}, {0x201E, "\""}, {0x201F, "\""}, {0x2033, "\""},
    {0x2010, "-"},    {0x2011, "-"},    {0x2012, "-"},  {0x2013, "-"},  {0x2014, "-"},  {0x2015, "-"},  {0x2212, "-"},
    {0x2026, "..."},  {0x03BC, "\xE6"},  // Greek mu, shown as the micro sign
    {0x03B2, "\xE1"},                    // Greek beta, shown as the sharp s the code page draws alike
    {0x2126, "\xEA"},                    // ohm sign, shown as Greek omega
    {0x2022, "\xF9"},                    // bullet, shown as the bullet operator
};

// Names for the control characters an author is most likely to meet.
struct ControlName {
    char32_t cp;
    const char* name;
};

constexpr ControlName kControlNames[] = {
    {0x09, "a tab"},
    {0x0A, "a line break"},
    {0x0D, "a line break"},
};

// One character decoded from UTF-8: its code point and its bytes, or
// cp == -1 for a byte that starts no valid sequence.
struct Decoded {
    long cp;
    std::size_t length;
};

Decoded decode(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    long cp = 0, least = 0;
    if ((lead & 0xE0) == 0xC0)
        length = 2, cp = lead & 0x1F, least = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, cp = lead & 0x0F, least = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, cp = lead & 0x07, least = 0x10000;
    else
        return {-1, 1};
    if (at + length > text.size()) return {-1, 1};
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) return {-1, 1};
        cp = (cp << 6) | (byte(at + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not UTF-8.
    if (cp < least || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return {-1, 1};
    return {cp, length};
}

std::string hex(unsigned long value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*lX", digits, value);
    return text;
}

std::string name_of(const std::string& text, std::size_t at, const Decoded& d) {
    if (d.cp < 0) return "byte 0x" + hex(static_cast<unsigned char>(text[at]), 2) + " (not UTF-8)";
    for (const ControlName& c : kControlNames)
        if (c.cp == static_cast<char32_t>(d.cp)) return c.name;
    if (d.cp < 0x20 || d.cp == 0x7F) return "the control character U+" + hex(static_cast<unsigned long>(d.cp), 4);
    return "'" + text.substr(at, d.length) + "' (U+" + hex(static_cast<unsigned long>(d.cp), 4) + ")";
}

// The code-page-437 text for one code point, or nullptr when it has none.
// The code page's glyphs for 1 to 31 and 127 stand for control characters
// in texts, so they are never used; 255 is its no-break space.
const char* cp437_for(char32_t cp, char (&single)[2]) {
    for (const Equivalent& e : kEquivalents)
        if (e.from == cp) return e.to;
    const int ch = cp437_from_unicode(cp);
    if (ch < 0x20 || ch == 0x7F || ch == 0xFF) return nullptr;
    single[0] = static_cast<char>(ch);
    single[1] = '\0';
    return single;
}

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string cp437_from_utf8(const std::string& text, std::vector<Unshowable>* unshowable) {
    std::string out;
    int column = 0;
    for (std::size_t at = 0; at < text.size();) {
        const Decoded d = decode(text, at);
        ++column;
        char single[2];
        const char* shown = d.cp < 0 ? nullptr : cp437_for(static_cast<char32_t>(d.cp), single);
        if (shown) {
            out += shown;
        } else {
            out += '?';
            if (unshowable) unshowable->push_back({column, name_of(text, at, d)});
        }
        at += d.length;
    }
    return out;
}

std::string cp437_to_utf8(const std::string& text) {
    std::string out;
    for (char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x80)
            out += ch;
        else
            append_utf8(out, cp437_to_unicode(byte));
    }
    return out;
}

}  // namespace ui::term
