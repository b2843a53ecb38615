// The terminal layer's tables, checked as a whole where the end-to-end
// tests only sample them.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <vector>

#include "ui/terminal/cp437.h"
#include "ui/terminal/tone.h"

namespace {

using namespace ui::term;

TEST(Cp437Table, EveryCharacterHasItsOwnCodePointAndMapsBack) {
    std::set<char32_t> seen;
    for (int ch = 1; ch < 256; ++ch) {
        const char32_t cp = cp437_to_unicode(static_cast<uint8_t>(ch));
        EXPECT_TRUE(seen.insert(cp).second) << "code " << ch << " repeats U+" << std::hex << cp;
        EXPECT_EQ(cp437_from_unicode(cp), ch) << "code " << ch;
    }
    EXPECT_EQ(cp437_from_unicode(U'€'), -1);
}

TEST(Cp437Table, LookAlikesArePrintableAndLinesHaveLineDrawing) {
    for (int ch = 0; ch < 256; ++ch) {
        EXPECT_TRUE(std::isprint(static_cast<unsigned char>(cp437_ascii(static_cast<uint8_t>(ch)))))
            << "code " << ch;
    }
    for (int ch = 179; ch <= 218; ++ch) {  // every single and double line piece
        EXPECT_NE(cp437_acs_key(static_cast<uint8_t>(ch)), 0) << "code " << ch;
    }
    EXPECT_EQ(cp437_ascii('A'), 'A');
    EXPECT_EQ(cp437_acs_key('A'), 0);
}

TEST(SquareWave, HasTheLengthAndFrequencyAsked) {
    const struct {
        int hz, ms;
    } cases[] = {{200, 90}, {600, 90}, {3800, 90}, {4000, 90}, {440, 1000}, {37, 500}};
    std::vector<short> wave;
    for (const auto& c : cases) {
        fill_square_wave(wave, c.hz, 48000, c.ms);
        ASSERT_EQ(wave.size(), 48000u * c.ms / 1000) << c.hz << " Hz";
        int changes = 0;
        for (size_t i = 1; i < wave.size(); ++i) changes += (wave[i] > 0) != (wave[i - 1] > 0);
        EXPECT_NEAR(changes, 2 * c.hz * c.ms / 1000, 1) << c.hz << " Hz";
    }
}

TEST(SquareWave, NoFrequencyIsSilence) {
    std::vector<short> wave;
    fill_square_wave(wave, 0, 48000, 50);
    ASSERT_EQ(wave.size(), 2400u);
    for (short sample : wave) ASSERT_EQ(sample, 0);
}

}  // namespace
