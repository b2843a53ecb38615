// A stroked font: each glyph is a list of pen moves in font units, x to the
// right from the glyph's origin, y upwards from the baseline.
#pragma once

#include <cstddef>
#include <cstdint>

namespace intro {

struct StrokePoint {
    std::int8_t x;
    std::int8_t y;
    bool draw;  // false: move the pen up to here; true: draw a line to here
};

struct StrokeGlyph {
    unsigned char code;
    std::uint8_t advance;
    std::uint16_t first;  // index into the font's points
    std::uint16_t count;
};

struct StrokeFont {
    const StrokeGlyph* glyphs;
    std::size_t glyph_count;
    const StrokePoint* points;
    int ascent;   // units above the baseline
    int descent;  // units below the baseline
};

// A size is drawn scaled by num / den.
struct ScaleFactor {
    int num;
    int den;
};

// Scale factor of a stroked-font size (1 to 10; out-of-range sizes clamp).
ScaleFactor stroke_scale(int size);

// The glyph for a character, or nullptr when the font has none.
const StrokeGlyph* find_glyph(const StrokeFont& font, unsigned char code);

// The triplex font built from data/intro at build time.
extern const StrokeFont kTriplexFont;

}  // namespace intro
