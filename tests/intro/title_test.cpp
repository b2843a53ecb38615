/*
 * Tests for the intro's title drawing: which mode and layout each adapter gets, where the frame
 * sits, the seeded dot field, the embedded pictures and their header, where each text lands, the
 * symbol overlay, and the sixel path. Most tests take a ScreenChoice from choose_screen, draw into
 * a Graphics of that mode, and compare pixels with the same pieces drawn one by one: draw_frame,
 * draw_dot_field, draw_picture and draw_texts, in that order. Others compare with values worked
 * out here independently. Both layouts put the frame's top edge on row 12, so the drawing area
 * starts at absolute (1, 13), and several tests hard-code that offset and a 640-pixel row stride.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "intro/frame_output.h"
#include "intro/graphics.h"
#include "intro/pictures.h"
#include "intro/title.h"

namespace intro {
namespace {

// Adapters with no choice return an empty optional, so the title is not started for them; the mode
// and layout in those rows are never read because the loop skips them.
TEST(IntroScreenChoice, FollowsTheAdapter) {
    struct Case {
        Adapter adapter;
        bool started;
        Mode mode;
        Layout layout;
    };
    const Case cases[] = {
        {Adapter::cga, true, Mode::cga_high, Layout::small},   {Adapter::mcga, true, Mode::cga_high, Layout::small},
        {Adapter::ega, true, Mode::ega_high, Layout::large},   {Adapter::vga, true, Mode::ega_high, Layout::large},
        {Adapter::none, false, Mode::ega_high, Layout::large}, {Adapter::other, false, Mode::ega_high, Layout::large},
    };
    for (const Case& c : cases) {
        auto choice = choose_screen(c.adapter);
        // The adapter is cast to int only so a failure message can print it.
        ASSERT_EQ(choice.has_value(), c.started) << int(c.adapter);
        if (!choice) continue;
        EXPECT_EQ(choice->mode, c.mode);
        EXPECT_EQ(choice->layout, c.layout);
    }
}

struct LayoutCase {
    Adapter adapter;
    int frame_top, frame_bottom;  // absolute rows of the frame rectangle
};

// VGA's frame spans rows 12 to 337 and MCGA's rows 12 to 187. The matching top row is why later
// tests convert to drawing coordinates by subtracting 13.
const LayoutCase kLayouts[] = {{Adapter::vga, 12, 337}, {Adapter::mcga, 12, 187}};

// The optional is dereferenced unchecked, so only adapters that start the title may be passed.
Graphics drawn_title(Adapter adapter) {
    ScreenChoice c = *choose_screen(adapter);
    Graphics g(c.mode);
    draw_title(g, c.layout);
    return g;
}

TEST(IntroTitle, FrameRectangleIsWhereTheLayoutPutsIt) {
    for (const LayoutCase& lc : kLayouts) {
        Graphics g = drawn_title(lc.adapter);
        // The frame is drawn in the highest palette index of the mode.
        const int bright = g.colour_count() - 1;
        // The frame spans the full 640 columns, so both edge columns are fixed at 0 and 639.
        for (int x = 0; x <= 639; ++x) {
            ASSERT_EQ(g.pixel_abs(x, lc.frame_top), bright) << "top edge at x " << x;
            ASSERT_EQ(g.pixel_abs(x, lc.frame_bottom), bright) << "bottom edge at x " << x;
        }
        for (int y = lc.frame_top; y <= lc.frame_bottom; ++y) {
            ASSERT_EQ(g.pixel_abs(0, y), bright) << "left edge at y " << y;
            ASSERT_EQ(g.pixel_abs(639, y), bright) << "right edge at y " << y;
        }
        // Nothing above or below the frame.
        for (int y = 0; y <= g.max_y(); ++y) {
            if (y >= lc.frame_top && y <= lc.frame_bottom) continue;
            for (int x = 0; x <= 639; ++x) ASSERT_EQ(g.pixel_abs(x, y), 0) << x << "," << y;
        }
        // Later drawing is relative to the inside of the frame.
        const Viewport& vp = g.viewport();
        EXPECT_EQ(vp.left, 1);
        EXPECT_EQ(vp.top, lc.frame_top + 1);
        EXPECT_EQ(vp.right, 638);
        EXPECT_EQ(vp.bottom, lc.frame_bottom - 1);
        EXPECT_TRUE(vp.clip);
    }
}

struct Dot {
    int x, y, colour;
};

// The dot field worked out from its definition, without the program's
// generator: s = s * 22695477 + 1 (mod 2^32), numbers (s >> 16) & 32767.
std::vector<Dot> expected_dots(int width, int height, int colours) {
    // The seed and the multiplier must match the program's generator exactly. Each call keeps the
    // state mod 2^32 and returns 15 bits, from 0 to 32767.
    std::uint64_t s = 1958;
    auto next = [&s]() {
        s = (s * 22695477ull + 1ull) % 4294967296ull;
        return static_cast<long long>((s >> 16) & 32767);
    };
    std::vector<Dot> dots;
    for (int i = 0; i < 3000; ++i) {
        long long r1 = next(), r2 = next(), r3 = next();
        // Each dot takes three draws, in the order x, y, colour. x = (width-1)*r1/32768 + 1 stays
        // in 1..width-1: with width 637, r1 = 32767 gives 636*32767/32768 = 635, plus 1, which is
        // 636. The colour falls in 0..colours-1.
        dots.push_back(Dot{static_cast<int>((width - 1) * r1 / 32768 + 1),
                           static_cast<int>((height - 1) * r2 / 32768 + 1), static_cast<int>(colours * r3 / 32768)});
    }
    return dots;
}

TEST(IntroTitle, DotFieldFollowsTheGenerator) {
    for (const LayoutCase& lc : kLayouts) {
        ScreenChoice c = *choose_screen(lc.adapter);
        Graphics g(c.mode);
        draw_frame(g);
        draw_dot_field(g);
        // The interior height is the frame's rows less its two edges, minus one more. That is 336
        // - 13 = 323 for VGA and 186 - 13 = 173 for MCGA.
        const int width = 637, height = (lc.frame_bottom - 1) - (lc.frame_top + 1);
        const std::vector<Dot> dots = expected_dots(width, height, g.colour_count());
        // A later dot on the same place wins.
        std::map<std::pair<int, int>, int> last;
        // Dots whose final colour is 0 leave the pixel dark, so they count as unlit below.
        for (const Dot& d : dots) last[{d.x, d.y}] = d.colour;
        // Only the first 200 dots are checked one by one. The lit count below covers the rest,
        // because it must equal the number of distinct places whose last colour is nonzero.
        for (int i = 0; i < 200; ++i) {
            const Dot& d = dots[i];
            ASSERT_EQ(g.pixel_abs(1 + d.x, lc.frame_top + 1 + d.y), (last[{d.x, d.y}])) << "dot " << i;
        }
        // And nothing else inside the frame.
        int lit = 0;
        for (int y = lc.frame_top + 1; y < lc.frame_bottom; ++y) {
            for (int x = 1; x < 639; ++x) lit += g.pixel_abs(x, y) != 0;
        }
        int expected_lit = 0;
        for (const auto& [pos, colour] : last) expected_lit += colour != 0;
        EXPECT_EQ(lit, expected_lit);
    }
}

TEST(IntroTitle, TwoRunsDrawTheSameTitle) {
    for (Adapter a : {Adapter::vga, Adapter::cga}) {
        // Equal pixels from two fresh draws mean the dot field takes nothing from an earlier
        // draw's generator state.
        Graphics g = drawn_title(a);
        Graphics again = drawn_title(a);
        EXPECT_EQ(g.pixels(), again.pixels());
    }
}

// The picture's pixel at (x, y), read from the record's bit planes.
int picture_pixel(const PictureRecord& p, int x, int y) {
    // The picture block follows the 28-byte header. Its first two bytes hold width-1 in
    // little-endian order, and the pixel rows start 6 bytes in.
    const std::uint8_t* block = p.bytes + 28;
    const int w = (block[0] | (block[1] << 8)) + 1;
    // Each row stores four planes, one after another, each row_bytes long, with the leftmost pixel
    // in bit 7. For width 331, row_bytes is 42, and pixel x = 10 of plane 2 on row y is bit 5 of
    // byte 6 + (4y+2)*42 + 1.
    const int row_bytes = (w + 7) / 8;
    int v = 0;
    for (int plane = 0; plane < 4; ++plane) {
        const std::uint8_t byte = block[6 + (y * 4 + plane) * row_bytes + x / 8];
        v |= ((byte >> (7 - x % 8)) & 1) << plane;
    }
    return v;
}

// The header has an 8-byte signature that includes its terminating NUL, then a little-endian block
// length at bytes 8-9, a count of 16 at byte 10, the 16 palette bytes and the value 15 at byte 27.
// The block length is 6 + 4*row_bytes*height: 6 + 4*42*126 = 21174 for 331 x 126, and 6 + 4*54*98
// = 21174 for 431 x 98.
TEST(IntroPictures, RecordsCarryTheHeaderAndSizes) {
    struct Case {
        const PictureRecord* picture;
        int width, height;
    };
    const Case cases[] = {{&kPicture1, 331, 126}, {&kPicture2, 431, 98}};
    for (const Case& c : cases) {
        const std::uint8_t* b = c.picture->bytes;
        ASSERT_EQ(c.picture->size, 28u + 21174u);
        EXPECT_EQ(std::memcmp(b, "PCX2BGI", 8), 0);
        EXPECT_EQ(b[8] | (b[9] << 8), 21174);
        EXPECT_EQ(b[10], 16);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(b[11 + i], kPicturePalette[i]);
        EXPECT_EQ(b[27], 15);
        EXPECT_EQ((b[28] | (b[29] << 8)) + 1, c.width);
        EXPECT_EQ((b[30] | (b[31] << 8)) + 1, c.height);
        int coloured = 0, colours_used = 0;
        std::vector<int> seen(16, 0);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                int v = picture_pixel(*c.picture, x, y);
                coloured += v != 0;
                seen[v] = 1;
            }
        }
        for (int s : seen) colours_used += s;
        // These bounds only rule out a blank or nearly flat image: more than a twentieth of the
        // pixels must be nonzero, and at least 8 of the 16 indices must be used.
        EXPECT_GT(coloured, c.width * c.height / 20) << "a picture, not an empty block";
        EXPECT_GE(colours_used, 8);
    }
}

TEST(IntroPictures, PictureIsOredOntoTheDotsAndLoadsItsPalette) {
    Graphics g(Mode::ega_high);
    draw_frame(g);
    draw_dot_field(g);
    const std::vector<std::uint8_t> before = g.pixels();
    const PicturePlace& place = title_pictures()[0];
    ASSERT_TRUE(draw_picture(g, *place.picture, place.x, place.y));
    EXPECT_EQ(g.palette(), kPicturePalette);
    int dots_kept_under = 0;
    for (int y = 0; y < 126; ++y) {
        for (int x = 0; x < 331; ++x) {
            // The picture's place is relative to the frame's inside, so the absolute position adds
            // 1 to x and 13 to y.
            const int ax = 1 + place.x + x, ay = 13 + place.y + y;
            const int under = before[ay * 640 + ax];
            const int pic = picture_pixel(*place.picture, x, y);
            // Each pixel must be the bitwise OR of what was under it and the picture's index, so
            // picture pixels of 0 leave the dots as they were.
            ASSERT_EQ(g.pixel_abs(ax, ay), under | pic) << x << "," << y;
            dots_kept_under += (under != 0 && pic == 0);
        }
    }
    EXPECT_GT(dots_kept_under, 0) << "dots show through the picture's black";
}

TEST(IntroPictures, WrongSignatureIsSkipped) {
    std::vector<std::uint8_t> copy(kPicture1.bytes, kPicture1.bytes + kPicture1.size);
    // Changing byte 3 breaks the signature. draw_picture must then return false and change neither
    // the pixels nor the palette.
    copy[3] = 'Z';
    const PictureRecord bad{copy.data(), copy.size()};
    Graphics g(Mode::ega_high);
    draw_frame(g);
    const std::vector<std::uint8_t> before = g.pixels();
    EXPECT_FALSE(draw_picture(g, bad, 10, 140));
    EXPECT_EQ(g.pixels(), before);
    EXPECT_EQ(g.palette(), kDefaultEgaPalette) << "the palette is not loaded either";

    // A record cut to 100 bytes, shorter than its header and block, must also be refused without
    // drawing. This check reuses g from the signature case.
    const PictureRecord truncated{kPicture1.bytes, 100};
    EXPECT_FALSE(draw_picture(g, truncated, 10, 140));
    EXPECT_EQ(g.pixels(), before);
}

TEST(IntroTitle, EachTextStartsAtItsPositionWithItsScaledHeight) {
    for (Layout layout : {Layout::large, Layout::small}) {
        for (const TitleText& t : title_texts(layout)) {
            Graphics g(layout == Layout::large ? Mode::ega_high : Mode::cga_high);
            draw_frame(g);
            const std::vector<std::uint8_t> frame = g.pixels();
            g.set_text_justify(HorizJustify::left, VertJustify::top);
            g.set_text_style(Font::triplex, t.size);
            // Width and height are measured under the same justification and style that
            // out_text_xy draws with.
            const int height = g.text_height(t.text);
            const int width = g.text_width(t.text);
            g.out_text_xy(t.x, t.y, t.text);
            int top = 1000, bottom = -1, left = 1000, right = -1;
            for (int y = 0; y <= g.max_y(); ++y) {
                for (int x = 0; x <= g.max_x(); ++x) {
                    // Ink is any pixel that differs from the frame-only drawing.
                    if (g.pixel_abs(x, y) == frame[y * 640 + x]) continue;
                    // Subtracting 1 and 13 converts to drawing coordinates, which is where t.x and
                    // t.y are given.
                    const int rx = x - 1, ry = y - 13;
                    top = std::min(top, ry);
                    bottom = std::max(bottom, ry);
                    left = std::min(left, rx);
                    right = std::max(right, rx);
                }
            }
            const ScaleFactor f = stroke_scale(t.size);
            SCOPED_TRACE(t.text);
            // The font's full height is 31 units, scaled and rounded to the nearest pixel. For a
            // scale of 3/2 that is (93 + 1) / 2 = 47.
            EXPECT_EQ(height, (31 * f.num + f.den / 2) / f.den);
            EXPECT_GE(top, t.y);
            // The top may sit below t.y by at most 3 units scaled and rounded up, which is (3*num
            // + den - 1) / den.
            EXPECT_LE(top, t.y + (3 * f.num + f.den - 1) / f.den) << "capitals reach 21 of 24 units";
            EXPECT_LE(bottom, t.y + height) << "descenders end on the box's bottom edge";
            EXPECT_GE(left, t.x);
            // Letters may start up to 3 pixels right of the text's x, which allows for a glyph's
            // own left bearing.
            EXPECT_LE(left, t.x + 3);
            EXPECT_LE(right, t.x + width);
        }
    }
}

TEST(IntroTitle, SmallLayoutHasNoPictures) {
    for (Adapter a : {Adapter::cga, Adapter::mcga}) {
        Graphics g = drawn_title(a);
        Graphics expected(Mode::cga_high);
        draw_frame(expected);
        draw_dot_field(expected);
        draw_texts(expected, Layout::small);
        // The small layout must be exactly frame, dots and texts. Its palette stays the default,
        // and every pixel is 0 or 1.
        EXPECT_EQ(g.pixels(), expected.pixels());
        EXPECT_EQ(g.palette(), kDefaultEgaPalette);
        for (std::uint8_t p : g.pixels()) ASSERT_LE(p, 1);
    }
}

TEST(IntroTitle, LargeLayoutHasBothPictures) {
    Graphics g = drawn_title(Adapter::vga);
    Graphics without(Mode::ega_high);
    draw_frame(without);
    draw_dot_field(without);
    draw_texts(without, Layout::large);
    for (const PicturePlace& p : title_pictures()) {
        int differing = 0;
        // A 300 x 20 band starting 40 rows into each picture must differ from the same composition
        // without pictures, which shows that both were drawn.
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 300; ++x) {
                const int ax = 1 + p.x + x, ay = 13 + p.y + 40 + y;
                differing += g.pixel_abs(ax, ay) != without.pixel_abs(ax, ay);
            }
        }
        EXPECT_GT(differing, 0) << "picture at " << p.x << "," << p.y;
    }
    EXPECT_EQ(g.palette(), kPicturePalette);
}

TEST(IntroTitle, SymbolOverlayHasTheFrameAndEveryTextAtItsPlace) {
    for (const LayoutCase& lc : kLayouts) {
        const ScreenChoice c = *choose_screen(lc.adapter);
        Graphics g(c.mode);
        draw_title_picture(g, c.layout);
        // title_overlay is called on a picture drawn without texts, and the texts' boxes are still
        // expected where draw_texts would place them.
        const SymbolOverlay overlay = title_overlay(g, c.layout);
        // The outline is the frame's rectangle as drawn.
        ASSERT_EQ(overlay.outlines.size(), 1u);
        const PixelRect& r = overlay.outlines[0];
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, lc.frame_top);
        // The rectangle is given as left, top, width and height, so its last column and row are
        // left + width - 1 and top + height - 1.
        EXPECT_EQ(r.left + r.width - 1, 639);
        EXPECT_EQ(r.top + r.height - 1, lc.frame_bottom);
        // The texts, in order, where draw_texts puts them; only the
        // headline sizes are emphasised.
        const std::vector<TitleText>& texts = title_texts(c.layout);
        ASSERT_EQ(overlay.texts.size(), texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const FrameText& t = overlay.texts[i];
            SCOPED_TRACE(texts[i].text);
            EXPECT_EQ(t.text, texts[i].text);
            EXPECT_EQ(t.box.left, 1 + texts[i].x);
            EXPECT_EQ(t.box.top, 13 + texts[i].y);
            g.set_text_style(Font::triplex, texts[i].size);
            EXPECT_EQ(t.box.width, g.text_width(texts[i].text));
            EXPECT_EQ(t.box.height, g.text_height(texts[i].text));
            // Texts of size 4 and up count as headlines.
            EXPECT_EQ(t.emphasised, texts[i].size >= 4);
        }
    }
}

TEST(IntroTitle, SymbolOutputLeavesTheTextsOutOfThePicture) {
    // The picture under the texts holds only frame, dots and pictures: the
    // texts are written as terminal text instead of being drawn.
    for (const LayoutCase& lc : kLayouts) {
        const ScreenChoice c = *choose_screen(lc.adapter);
        // draw_title_picture must equal the composition without texts, and must differ from
        // draw_title, so the texts really are left out.
        Graphics with_texts(c.mode), picture(c.mode);
        draw_title(with_texts, c.layout);
        draw_title_picture(picture, c.layout);
        Graphics expected(c.mode);
        draw_frame(expected);
        draw_dot_field(expected);
        if (c.layout == Layout::large) {
            for (const PicturePlace& p : title_pictures()) draw_picture(expected, *p.picture, p.x, p.y);
        }
        EXPECT_EQ(picture.pixels(), expected.pixels());
        EXPECT_NE(picture.pixels(), with_texts.pixels());
        OutputPlan plan;
        const std::string out = render_title(c, plan);
        for (const TitleText& t : title_texts(c.layout)) {
            const bool plain = out.find(t.text) != std::string::npos;
            // A text may appear in the output either as it stands or in the form set_for_cells
            // gives it for 1000 cells.
            const bool spaced = out.find(set_for_cells(t.text, 1000)) != std::string::npos;
            EXPECT_TRUE(plain || spaced) << t.text;
        }
    }
}

}  // namespace
}  // namespace intro

namespace intro {
namespace {

// ---- the title's letters in a scaled sixel image ---------------------------------

// Palette indices of a picture, row by row.
struct Image {
    // The pixels are row-major, width entries per row, and at does no bounds check.
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The surface's own size is used, which can differ from the screen size when a Graphics is built
// with a PixelSize.
Image image_of(const Graphics& g) { return Image{g.surface().width, g.surface().height, g.pixels()}; }

// A frame drawn at the screen's size scaled to `size` by taking the nearest
// pixel: how the title used to reach a sixel image smaller than the screen.
Image nearest_copy(const Graphics& g, PixelSize size) {
    // Sampling floors x*width/size.width, so shrinking 640 columns to 484 skips some source
    // columns. x = 102 reads column 134 and x = 103 reads column 136, so a one-pixel stem in
    // column 135 vanishes.
    Image out{size.width, size.height, {}};
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            out.pixels.push_back(
                static_cast<std::uint8_t>(g.pixel_abs(x * g.width() / size.width, y * g.height() / size.height)));
        }
    }
    return out;
}

// The surface column or row showing the middle of a screen column or row.
int scaled_centre(int at, int surface, int screen) { return (2 * at + 1) * surface / (2 * screen); }

// The title's frame with its texts (or without them) and nothing else, so
// that where the two differ is the texts' ink.
void draw_lettering(Graphics& g, Layout layout, bool with_texts) {
    // Both the with-texts and without-texts drawings go through this one function, so their
    // difference holds nothing but the texts.
    draw_frame(g);
    if (with_texts) draw_texts(g, layout);
}

// The glyphs of the title's texts that lost a stroke on the way to an image
// of the lettering (`with`, and `without` its texts): for each glyph, every
// screen column and row in which the texts put ink must keep ink in the
// image's column or row at that place.  Lists them as "CLASSIC: L" (a lost
// stem reads "C ASSIC").
std::vector<std::string> broken_glyphs(const ScreenChoice& choice, const Image& with, const Image& without) {
    // The reference is always the lettering at the screen's own size, and its ink is the
    // difference between the two screen drawings.
    Graphics screen(choice.mode), screen_without(choice.mode);
    draw_lettering(screen, choice.layout, true);
    draw_lettering(screen_without, choice.layout, false);
    auto screen_ink = [&](int x, int y) { return screen.pixel_abs(x, y) != screen_without.pixel_abs(x, y); };
    auto image_ink = [&](int x, int y) { return with.at(x, y) != without.at(x, y); };
    // scaled_centre maps the middle of screen column x into the image and stays inside it. For a
    // 640-wide screen and a 484-wide image, column 0 maps to 1*484/1280 = 0, and column 639 maps
    // to 1279*484/1280 = 483.
    auto ix = [&](int x) { return scaled_centre(x, with.width, screen.width()); };
    auto iy = [&](int y) { return scaled_centre(y, with.height, screen.height()); };

    std::vector<std::string> broken;
    screen.set_text_justify(HorizJustify::left, VertJustify::top);
    for (const TitleText& t : title_texts(choice.layout)) {
        screen.set_text_style(Font::triplex, t.size);
        // The glyph boxes are taken with left and top justification, the same as out_text_xy uses
        // in the tests above.
        const PixelRect box = screen.text_box(t.x, t.y, t.text);
        const int top = box.top, bottom = box.top + box.height;
        const std::string text = t.text;
        for (std::size_t k = 0; k < text.size(); ++k) {
            // Each glyph's columns run from the width of the text before it to the width including
            // it, minus 1. Spaces put no ink, so they are never listed.
            const int left = box.left + screen.text_width(text.substr(0, k));
            const int right = box.left + screen.text_width(text.substr(0, k + 1)) - 1;
            bool whole = true;
            for (int x = left; x <= right && whole; ++x) {
                bool inked = false, kept = false;
                for (int y = top; y <= bottom; ++y) inked = inked || screen_ink(x, y);
                // The image is searched only when the screen column had ink, and only within the
                // box's rows mapped into the image.
                for (int y = iy(top); y <= iy(bottom) && inked; ++y) kept = kept || image_ink(ix(x), y);
                whole = !inked || kept;
            }
            for (int y = top; y <= bottom && whole; ++y) {
                bool inked = false, kept = false;
                for (int x = left; x <= right; ++x) inked = inked || screen_ink(x, y);
                // The row check runs only if every column passed, so each glyph is listed at most
                // once.
                for (int x = ix(left); x <= ix(right) && inked; ++x) kept = kept || image_ink(x, iy(y));
                whole = !inked || kept;
            }
            if (!whole) broken.push_back(text + ": " + text[k]);
        }
    }
    return broken;
}

// Sixel windows from the smallest the title must read in up.
struct SixelWindow {
    // `what` appears only in failure messages; the image size itself comes from pixel_image_size
    // applied to the plan.
    const char* what;
    int cols, rows, cell_w, cell_h;
};
const SixelWindow kSixelWindows[] = {
    {"320 x 240", 40, 21, 8, 12}, {"xterm's 6 x 13 font at 80 x 25 (484 x 329)", 80, 25, 6, 13},
    {"400 x 300", 50, 21, 8, 15}, {"80 x 25 of 8 x 16", 80, 25, 8, 16},
    {"640 x 480", 80, 25, 8, 20}, {"1000 x 750, larger than the screen", 125, 38, 8, 20},
};

OutputPlan sixel_plan(const SixelWindow& w) {
    // Only the pixel output and the cell geometry are set; every other field keeps OutputPlan's
    // default.
    OutputPlan plan;
    plan.pixels = PixelOutput::sixel;
    plan.cols = w.cols;
    plan.rows = w.rows;
    plan.cell_w = w.cell_w;
    plan.cell_h = w.cell_h;
    return plan;
}

TEST(IntroTitle, SixelLettersKeepEveryStrokeAtEverySize) {
    for (const LayoutCase& lc : kLayouts) {
        const ScreenChoice choice = *choose_screen(lc.adapter);
        for (const SixelWindow& w : kSixelWindows) {
            // The title is drawn at the size of the image sent; its
            // lettering drawn the same way keeps every stroke.
            const OutputPlan plan = sixel_plan(w);
            const PixelSize size = pixel_image_size(plan);
            // The title sent as sixels must be drawn at the image's own size, not drawn at the
            // screen size and then scaled.
            ASSERT_TRUE(pixel_title(choice, plan).surface() == size) << w.what;
            Graphics with(choice.mode, size), without(choice.mode, size);
            draw_lettering(with, choice.layout, true);
            draw_lettering(without, choice.layout, false);
            const std::vector<std::string> broken = broken_glyphs(choice, image_of(with), image_of(without));
            EXPECT_TRUE(broken.empty()) << w.what << ", " << size.width << " x " << size.height << ": "
                                        << testing::PrintToString(broken);
        }
    }
}

TEST(IntroTitle, ScalingTheScreensPixelsDownBreaksLetters) {
    // What the check above guards against: the frame drawn at the screen's
    // size and scaled to xterm's 484 x 329 window loses strokes, as in
    // "C ASSIC" and "Press ary key".
    const ScreenChoice choice = *choose_screen(Adapter::vga);
    // Index 1 is xterm's 6 x 13 font at 80 x 25.
    const PixelSize size = pixel_image_size(sixel_plan(kSixelWindows[1]));
    Graphics with(choice.mode), without(choice.mode);
    draw_lettering(with, choice.layout, true);
    draw_lettering(without, choice.layout, false);
    const std::vector<std::string> broken =
        broken_glyphs(choice, nearest_copy(with, size), nearest_copy(without, size));
    // At least three lost glyphs must show up, which proves that broken_glyphs can detect scaling
    // loss at all.
    EXPECT_GE(broken.size(), 3u) << testing::PrintToString(broken);
}

TEST(IntroTitle, PixelTitleAtTheScreensSizeIsTheScreenItself) {
    for (const LayoutCase& lc : kLayouts) {
        const ScreenChoice choice = *choose_screen(lc.adapter);
        Graphics screen(choice.mode);
        draw_title(screen, choice.layout);
        // A surface given the screen's own size must draw exactly what the default-sized Graphics
        // draws.
        Graphics surface(choice.mode, PixelSize{screen.width(), screen.height()});
        draw_title(surface, choice.layout);
        EXPECT_EQ(surface.pixels(), screen.pixels());
    }
}

}  // namespace
}  // namespace intro
