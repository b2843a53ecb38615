// Field values as text: numbers in decimal, reals with %g, far pointers as
// segment:offset, strings quoted up to their terminating zero with C-style
// escapes for bytes that are not printable, raw bytes in hexadecimal.
#include "tools/store/format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bytes/little_endian.h"

namespace {

using le::get16;
using le::get32;
using le::get64;

// One element kind of a field: its width in bytes and the function that turns one element at a
// pointer into text.
struct Kind {
    std::size_t width;
    std::string (*one)(const unsigned char*);
};

std::string text(long long v) { return std::to_string(v); }

std::string real(long double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%Lg", v);
    return buf;
}

std::string s8(const unsigned char* p) { return text(static_cast<int8_t>(*p)); }
std::string u8(const unsigned char* p) { return text(*p); }
std::string s16(const unsigned char* p) { return text(static_cast<int16_t>(get16(p))); }
std::string u16(const unsigned char* p) { return text(get16(p)); }
std::string s32(const unsigned char* p) { return text(static_cast<int32_t>(get32(p))); }
std::string u32(const unsigned char* p) { return text(get32(p)); }
// The bits are copied into the float, not reinterpreted through a cast of the pointer.
std::string f32(const unsigned char* p) {
    uint32_t bits = get32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return real(f);
}
std::string f64(const unsigned char* p) {
    uint64_t bits = get64(p);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return real(d);
}
// A ten-byte extended real: a 64-bit mantissa with an explicit integer bit, then the sign and a
// 15-bit exponent. An all-ones exponent gives inf or -inf when the bits below the integer bit are
// zero, and nan otherwise. Exponent 0 is scaled as 1. The value is mantissa × 2^(exponent − 16383
// − 63), so exponent 16383 with mantissa 2^63 gives 1.
std::string f80(const unsigned char* p) {
    uint64_t mantissa = get64(p);
    int exponent = get16(p + 8) & 0x7FFF;
    bool negative = (get16(p + 8) & 0x8000) != 0;
    if (exponent == 0x7FFF) return (mantissa << 1) ? "nan" : (negative ? "-inf" : "inf");
    long double v = std::ldexp(static_cast<long double>(mantissa), (exponent ? exponent : 1) - 16383 - 63);
    return real(negative ? -v : v);
}
// The offset is the first word and the segment the second: bytes 34 12 00 B8 print as B800:1234.
std::string far_pointer(const unsigned char* p) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X:%04X", get16(p + 2), get16(p));
    return buf;
}

// Type codes 0 to 23 in pairs: the element kind, single then array.
const Kind kKinds[12] = {{1, s8},  {1, u8},  {2, s16}, {2, u16}, {2, s16},  {2, u16},
                         {4, s32}, {4, u32}, {4, f32}, {8, f64}, {10, f80}, {4, far_pointer}};

// Stops at length or at the first zero byte, whichever comes first. Quote and backslash get a
// backslash, and bytes outside 32 to 126 become \xNN.
std::string quoted(const unsigned char* p, std::size_t length) {
    std::string out = "\"";
    for (std::size_t i = 0; i < length && p[i] != 0; ++i) {
        unsigned char c = p[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out + "\"";
}

}  // namespace

// Bytes are separated by single spaces with none at the start; buf fits a space, two digits and
// the terminator.
std::string format_hex(const unsigned char* bytes, std::size_t length) {
    std::string out;
    char buf[4];
    for (std::size_t i = 0; i < length; ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", bytes[i]);
        out += buf;
    }
    return out;
}

// Types 24 and 25 are strings. Other types outside 0 to 23, and values shorter than one element,
// fall back to hex. Even types print one element and odd types an array: type 5 with bytes 01 00
// 02 00 03 00 gives [1 2 3]. Bytes left over after the last whole element are not printed.
std::string format_field(int type, const unsigned char* value, std::size_t length) {
    if (type == 24 || type == 25) return quoted(value, length);
    if (type < 0 || type > 23) return format_hex(value, length);
    const Kind& kind = kKinds[type / 2];
    if (length < kind.width) return format_hex(value, length);
    if (type % 2 == 0) return kind.one(value);
    std::string out = "[";
    for (std::size_t i = 0; i + kind.width <= length; i += kind.width) {
        if (i) out += ' ';
        out += kind.one(value + i);
    }
    return out + "]";
}
