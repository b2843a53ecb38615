// The manual as shipped: plain ASCII text whose every line fits the
// viewer's 78 columns in one read, so no line is cut or split on screen,
// and long enough to need paging.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "trivia/manual_viewer.h"

namespace {

TEST(ShippedManual, IsPlainAsciiWithinTheViewersWidth) {
    std::ifstream in(MANUAL_FILE, std::ios::binary);
    ASSERT_TRUE(in) << MANUAL_FILE;
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ('\n', all.back()) << "the last line ends with a line end";

    std::istringstream lines(all);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        EXPECT_LE(line.size(), 78u) << "line " << number;
        for (char ch : line) {
            const auto c = static_cast<unsigned char>(ch);
            EXPECT_TRUE(c >= 32 && c < 127) << "line " << number << " has character " << int(c);
        }
    }
    EXPECT_GT(number, 22 * 10) << "a manual of many pages";
}

}  // namespace
