/*
 * Checks the intro's graphics layer: EGA register values to true colours, mode sizes and palettes,
 * viewport-relative clipped drawing, rectangle outlines, OR-ing planar image blocks onto the
 * frame, and text measures for the default and stroke fonts. Each test builds its own Graphics for
 * a mode, draws through viewport-relative calls and reads back with pixel_abs, which takes frame
 * coordinates.
 */
#include <gtest/gtest.h>

#include <vector>

#include "intro/graphics.h"

namespace intro {
namespace {

TEST(IntroEgaColours, RegisterValuesBecomeTrueColours) {
    struct Case {
        std::uint8_t value;
        Rgb rgb;
    };
    // Bits 1, 2 and 4 add 170 to blue, green and red, and bits 8, 16 and 32 add 85. So 20 = 16 + 4
    // gives 170,85,0, and 62 = 32+16+8+4+2 gives 255,255,85.
    const Case cases[] = {
        {0, {0, 0, 0}},       {1, {0, 0, 170}},     {4, {170, 0, 0}},      {20, {170, 85, 0}},
        {7, {170, 170, 170}}, {56, {85, 85, 85}},   {9, {0, 0, 255}},      {18, {0, 255, 0}},
        {36, {255, 0, 0}},    {62, {255, 255, 85}}, {63, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        Rgb got = ega_to_rgb(c.value);
        EXPECT_EQ(got, c.rgb) << "value " << int(c.value) << " gave " << int(got.r) << "," << int(got.g) << ","
                              << int(got.b);
    }
}

TEST(IntroGraphics, ModesHaveTheirSizeAndColours) {
    Graphics ega(Mode::ega_high), cga(Mode::cga_high);
    EXPECT_EQ(ega.max_x(), 639);
    EXPECT_EQ(ega.max_y(), 349);
    EXPECT_EQ(ega.colour_count(), 16);
    EXPECT_EQ(cga.max_x(), 639);
    EXPECT_EQ(cga.max_y(), 199);
    EXPECT_EQ(cga.colour_count(), 2);
    EXPECT_EQ(cga.colour_rgb(1), (Rgb{255, 255, 255}));
    EXPECT_EQ(cga.colour_rgb(0), (Rgb{0, 0, 0}));
}

TEST(IntroGraphics, PaletteChangesTheTrueColourOfAnIndex) {
    Graphics g(Mode::ega_high);
    // Before the change, 85,85,255 equals register value 57 (32+16+8+1). After set_palette(9, 9),
    // only bits 1 and 8 remain, which gives pure blue 255.
    EXPECT_EQ(g.colour_rgb(9), (Rgb{85, 85, 255}));
    g.set_palette(9, 9);
    EXPECT_EQ(g.colour_rgb(9), (Rgb{0, 0, 255}));
}

TEST(IntroGraphics, ViewportCoordinatesAreRelativeAndClipped) {
    Graphics g(Mode::ega_high);
    // The corners are inclusive, so the viewport is 21 by 21 and relative 20,20 lands on absolute
    // 30,40.
    g.set_viewport(10, 20, 30, 40, true);
    g.put_pixel(0, 0, 5);
    g.put_pixel(20, 20, 6);  // the bottom-right corner, still inside
    g.put_pixel(21, 0, 7);   // one right of the viewport: clipped
    g.put_pixel(0, -1, 7);   // one above: clipped
    EXPECT_EQ(g.pixel_abs(10, 20), 5);
    EXPECT_EQ(g.pixel_abs(30, 40), 6);
    EXPECT_EQ(g.pixel_abs(31, 20), 0);
    EXPECT_EQ(g.pixel_abs(10, 19), 0);

    // With clipping off, coordinates stay relative but may reach past the viewport. For example,
    // -10,-20 reaches the frame's origin.
    g.set_viewport(10, 20, 30, 40, false);
    g.put_pixel(21, 0, 7);
    EXPECT_EQ(g.pixel_abs(31, 20), 7);
    g.put_pixel(-10, -20, 3);  // the frame's own corner
    EXPECT_EQ(g.pixel_abs(0, 0), 3);
    g.put_pixel(700, 0, 3);  // off the frame: ignored, no fault
}

TEST(IntroGraphics, TwoColourModeKeepsOnlyTheLowBit) {
    Graphics g(Mode::cga_high);
    // Only bit 0 is kept, so 3 stores 1 and 2 stores 0.
    g.put_pixel(1, 1, 3);
    g.put_pixel(2, 1, 2);
    EXPECT_EQ(g.pixel_abs(1, 1), 1);
    EXPECT_EQ(g.pixel_abs(2, 1), 0);
}

TEST(IntroGraphics, RectangleOutlinesItsAreaInTheDrawingColour) {
    Graphics g(Mode::ega_high);
    g.set_viewport(100, 100, 200, 200, true);
    g.set_colour(12);
    // The corners are relative and inclusive, so the outline spans absolute x 100 to 110 and y 100
    // to 105.
    g.rectangle(0, 0, 10, 5);
    for (int x = 100; x <= 110; ++x) {
        EXPECT_EQ(g.pixel_abs(x, 100), 12);
        EXPECT_EQ(g.pixel_abs(x, 105), 12);
    }
    for (int y = 100; y <= 105; ++y) {
        EXPECT_EQ(g.pixel_abs(100, y), 12);
        EXPECT_EQ(g.pixel_abs(110, y), 12);
    }
    EXPECT_EQ(g.pixel_abs(105, 102), 0) << "a rectangle is not filled";
    EXPECT_EQ(g.pixel_abs(111, 100), 0);
}

TEST(IntroGraphics, RectangleIsClippedToTheViewport) {
    Graphics g(Mode::ega_high);
    g.set_viewport(100, 100, 200, 200, true);
    g.set_colour(15);
    // In absolute terms this is 95,95 to 150,250. The top and left edges fall outside the viewport
    // and the bottom edge at y 250 is below it, so only x 150 from y 100 to 200 remains, which is
    // 101 pixels.
    g.rectangle(-5, -5, 50, 150);  // only the right edge is inside
    int lit = 0;
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (g.pixel_abs(x, y) != 0) {
                ++lit;
                EXPECT_TRUE(x >= 100 && x <= 200 && y >= 100 && y <= 200) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(lit, 101) << "the right edge, x 150, from y 100 to 200";
}

// A 10 x 2 block: row 0 has colour 5 (planes 0 and 2) at x 0 and colour 8
// at x 9; row 1 has colour 1 at x 3.
std::vector<std::uint8_t> small_block() {
    // The header holds width - 1 = 9 and height - 1 = 1 as little-endian words, then a zero word.
    // Each row then has four planes of (10 + 7) / 8 = 2 bytes.
    std::vector<std::uint8_t> b = {9, 0, 1, 0, 0, 0};
    b.resize(image_block_size(10, 2), 0);
    const int row_bytes = 2;
    auto set = [&](int row, int plane, int x) {
        // Bit 0x80 is the leftmost pixel of a byte. For example, row 1, plane 0, x 3 sets byte 6 +
        // 4 * 2 + 0 = 14 with mask 0x10.
        b[6 + (row * 4 + plane) * row_bytes + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    };
    set(0, 0, 0);
    set(0, 2, 0);
    set(0, 3, 9);
    set(1, 0, 3);
    return b;
}

TEST(IntroGraphics, ImageBlockIsOredOntoTheFrame) {
    Graphics g(Mode::ega_high);
    g.set_viewport(50, 60, 400, 300, true);
    g.put_pixel(10, 10, 2);  // under the colour-5 pixel: 2 | 5 = 7
    g.put_pixel(19, 10, 3);  // under colour 8: 11
    g.put_pixel(14, 11, 6);  // under a clear pixel: stays 6
    const std::vector<std::uint8_t> b = small_block();
    ASSERT_EQ(b.size(), 6u + 2 * 4 * 2);
    // Relative 10,10 is absolute 60,70, and each set bit ORs into the pixel already there: 2 | 5 =
    // 7 and 3 | 8 = 11.
    ASSERT_TRUE(g.put_image_or(10, 10, b.data(), b.size()));
    EXPECT_EQ(g.pixel_abs(60, 70), 7);
    EXPECT_EQ(g.pixel_abs(69, 70), 11);
    EXPECT_EQ(g.pixel_abs(53 + 10, 71), 1);
    EXPECT_EQ(g.pixel_abs(64, 71), 6);
    // This pixel was neither drawn beforehand nor covered by a set bit in the block.
    EXPECT_EQ(g.pixel_abs(61, 70), 0);
}

TEST(IntroGraphics, ShortImageBlockIsRefused) {
    Graphics g(Mode::ega_high);
    std::vector<std::uint8_t> b = small_block();
    // One byte short of image_block_size, and then a length shorter than the 6-byte header, must
    // both be refused without drawing anything.
    b.pop_back();
    EXPECT_FALSE(g.put_image_or(0, 0, b.data(), b.size()));
    EXPECT_FALSE(g.put_image_or(0, 0, b.data(), 5));
    for (std::uint8_t p : g.pixels()) ASSERT_EQ(p, 0);
}

TEST(IntroGraphics, DefaultFontIsEightPixelsPerSize) {
    Graphics g(Mode::ega_high);
    g.set_text_style(Font::default8x8, 1);
    // The default font measures 8 pixels per size step for each character, so "Hi" is 2 * 8 = 16
    // wide.
    EXPECT_EQ(g.text_height("H"), 8);
    EXPECT_EQ(g.text_width("Hi"), 16);
    g.set_text_style(Font::default8x8, 3);
    EXPECT_EQ(g.text_height("H"), 24);
}

TEST(IntroStrokeFont, SizesScaleByTheirFactors) {
    struct Case {
        int size, num, den, height;
    };
    // Height = 31 font units (24 above, 7 below the baseline) scaled.
    const Case cases[] = {{1, 3, 5, 19}, {2, 2, 3, 21}, {4, 1, 1, 31}, {6, 5, 3, 52}};
    Graphics g(Mode::ega_high);
    for (const Case& c : cases) {
        ScaleFactor f = stroke_scale(c.size);
        // Cross-multiplying accepts an unreduced fraction, such as 6/10 for 3/5.
        EXPECT_EQ(f.num * c.den, c.num * f.den) << "size " << c.size;
        g.set_text_style(Font::triplex, c.size);
        EXPECT_EQ(g.text_height("Hg"), c.height) << "size " << c.size;
    }
}

TEST(IntroStrokeFont, HasEveryPrintableCharacter) {
    // This covers printable ASCII from space to '~'. A glyph other than space needs at least two
    // points, since one point draws no line.
    for (int c = 0x20; c < 0x7f; ++c) {
        const StrokeGlyph* g = find_glyph(kTriplexFont, static_cast<unsigned char>(c));
        ASSERT_NE(g, nullptr) << "no glyph for '" << char(c) << "'";
        EXPECT_GT(g->advance, 0);
        if (c != ' ') {
            EXPECT_GT(g->count, 1) << "'" << char(c) << "' draws nothing";
        }
    }
    EXPECT_EQ(kTriplexFont.ascent, 24);
    EXPECT_EQ(kTriplexFont.descent, 7);
}

TEST(IntroStrokeFont, GlyphsStayInsideTheirCell) {
    for (std::size_t i = 0; i < kTriplexFont.glyph_count; ++i) {
        const StrokeGlyph& g = kTriplexFont.glyphs[i];
        for (std::uint16_t k = 0; k < g.count; ++k) {
            const StrokePoint& p = kTriplexFont.points[g.first + k];
            // Points are in font units, with y between -descent and ascent and x between 0 and the
            // glyph's advance.
            EXPECT_LE(p.y, kTriplexFont.ascent) << "glyph " << int(g.code);
            EXPECT_GE(p.y, -kTriplexFont.descent) << "glyph " << int(g.code);
            EXPECT_GE(p.x, 0) << "glyph " << int(g.code);
            EXPECT_LE(p.x, g.advance) << "glyph " << int(g.code);
        }
    }
}

TEST(IntroStrokeFont, CentreJustifiedTextIsCentredOnX) {
    Graphics g(Mode::ega_high);
    g.set_text_style(Font::triplex, 4);
    g.set_text_justify(HorizJustify::centre, VertJustify::top);
    // The whole frame is scanned below for lit pixels, and the midpoint of the lit span must fall
    // within 3 pixels of x 320.
    g.out_text_xy(320, 100, "HH");
    int left = 640, right = -1;
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (g.pixel_abs(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // left starts at 640 and right at -1, so a frame with nothing drawn fails here.
    ASSERT_GE(right, left);
    EXPECT_NEAR((left + right) / 2.0, 320.0, 3.0);
}

}  // namespace
}  // namespace intro
