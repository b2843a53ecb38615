// Number/text conversions and trimming.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ui/toolkit.h"

namespace {

// Each case formats a value into a buffer filled with 'Z' beforehand. The test expects the text to
// be right-justified in exactly `width` characters. A value too wide for the width, such as 1000
// in width 3, is expected to come out as all stars. A width of 0 is expected to give "".
TEST(Strings, CvticRightJustifiesInExactlyTheWidth) {
    const struct {
        int value, width;
        const char* text;
    } cases[] = {
        {114, 4, " 114"}, {0, 3, "  0"},    {-5, 3, " -5"},
        {100, 3, "100"},  {1000, 3, "***"},  // does not fit: never wider than asked
        {33, 1, "*"},     {7, 0, ""},
    };
    for (const auto& c : cases) {
        char buf[16];
        std::memset(buf, 'Z', sizeof buf);
        EXPECT_STREQ(cvtic(buf, c.value, c.width), c.text) << c.value << " in " << c.width;
        // The text takes buf[0..width-1] and its zero takes buf[width], so buf[width+1] keeps its
        // 'Z' unless something was written past the end.
        EXPECT_EQ(buf[c.width + 1], 'Z');  // nothing written past width + 1
    }
}

TEST(Strings, CvtciReadsLeadingDigitsAfterBlanks) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"  ", 0},
        {"", 0},
        {" 1", 1},
        {"1 ", 1},
        {" 33 ", 33},
        {"12x4", 12},
        {"x12", 0},
        {"-7", -7},
        {"+8", 8},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    // Expected results: leading blanks are skipped, an optional sign is read, and reading stops at
    // the first non-digit. Values out of range are clamped to the int limits, and text with no
    // digits gives 0.
    for (const auto& c : cases) EXPECT_EQ(cvtci(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(cvtci(nullptr), 0);
}

TEST(Strings, TrimmingInPlace) {
    const struct {
        const char* in;
        const char* both;
        const char* left;
    } cases[] = {
        {"  Player #1   ", "Player #1", "Player #1   "},
        {"none", "none", "none"},
        {"    ", "", ""},
        {"", "", ""},
        {"\tTab\n", "Tab", "Tab\n"},
    };
    for (const auto& c : cases) {
        char a[32], b[32];
        std::strcpy(a, c.in);
        std::strcpy(b, c.in);
        // strtrim is expected to trim both ends in place and return its argument. strltrim is
        // expected to return left-trimmed text, with tabs and newlines counted as blanks.
        EXPECT_EQ(strtrim(a), a);
        EXPECT_STREQ(a, c.both);
        EXPECT_STREQ(strltrim(b), c.left);
    }
}

}  // namespace
