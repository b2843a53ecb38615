// Number/text conversions and trimming used by forms and displays.
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include "ui/toolkit.h"

// Right-aligns value in exactly width characters plus a terminator, so buffer needs width + 1
// bytes. 42 in width 5 gives "   42". A number too wide is shown as asterisks: -1234 in width 4
// gives "****".
char* cvtic(char* buffer, int value, int width) {
    if (!buffer) return buffer;
    if (width <= 0) {
        buffer[0] = '\0';
        return buffer;
    }
    char digits[16];
    int n = std::snprintf(digits, sizeof digits, "%d", value);
    if (n > width) {
        std::memset(buffer, '*', static_cast<size_t>(width));
    } else {
        std::memset(buffer, ' ', static_cast<size_t>(width - n));
        std::memcpy(buffer + (width - n), digits, static_cast<size_t>(n));
    }
    buffer[width] = '\0';
    return buffer;
}

// Skips leading blanks and one sign, then reads digits up to the first non-digit. No digits gives
// 0.
int cvtci(const char* text) {
    if (!text) return 0;
    while (*text == ' ' || *text == '\t') ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        value = value * 10 + (*text - '0');
        // Capping at INT_MAX + 1 lets the most negative int survive negation. Larger magnitudes
        // saturate at INT_MIN or INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

char* strltrim(char* text) {
    if (!text) return text;
    char* start = text;
    while (*start && std::isspace(static_cast<unsigned char>(*start))) ++start;
    if (start != text) std::memmove(text, start, std::strlen(start) + 1);
    return text;
}

// Trims in place and returns the same pointer; an all-blank text becomes empty.
char* strtrim(char* text) {
    if (!text) return text;
    strltrim(text);
    size_t n = std::strlen(text);
    while (n > 0 && std::isspace(static_cast<unsigned char>(text[n - 1]))) text[--n] = '\0';
    return text;
}
