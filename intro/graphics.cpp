/*
 * Implements the title's frame of palette indices: screen coordinates (640 wide, 350 or 200 high)
 * are mapped onto a surface of any size by pixel-centre sampling. Pixels and image blocks fill the
 * surface pixels whose centres fall in the screen pixel they set, while lines and stroked text run
 * Bresenham on the surface itself with a pen one screen pixel big. The viewport offsets every
 * relative coordinate and, when it clips, bounds all drawing. The colour, font, size and
 * justification kept by the setters are read later by line, the text metrics and out_text_xy.
 */
#include "intro/graphics.h"

#include <algorithm>
#include <cstdlib>

#include "bytes/little_endian.h"

namespace intro {

namespace {

// num / den * v, rounded half away from zero.
int scaled(int v, ScaleFactor f) {
    // Example: v = 10 at 2/3 gives p = 20 and (20 + 1) / 3 = 7; v = -10 gives -7, so rounding is
    // the same on both sides of zero.
    int p = v * f.num;
    return p >= 0 ? (p + f.den / 2) / f.den : -((-p + f.den / 2) / f.den);
}

constexpr int kDefaultFontCell = 8;

constexpr int screen_height(Mode mode) { return mode == Mode::ega_high ? 350 : 200; }

// a / b rounded down and up, for b > 0.
long floor_div(long a, long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
long ceil_div(long a, long b) { return -floor_div(-a, b); }

// The first surface pixel whose centre lies at or after screen position
// `edge` (a pixel's left or top edge).
int sampled_boundary(long edge, int surface, int screen) {
    // Surface pixel s has its centre at screen position (2s + 1) * screen / (2 * surface); solving
    // for the first s at or past `edge` gives this ceiling. Example: surface 320, screen 640: edge
    // 0 gives ceil(-0.5) = 0 and edge 1 gives 0, so column 0 covers nothing; edge 2 gives 1, so
    // column 1 covers surface pixel 0. The `long` edge keeps the products out of int range.
    return static_cast<int>(ceil_div(2 * edge * surface - screen, 2L * screen));
}

// The surface pixel holding the centre of screen pixel `at`.
int centre_of(int at, int surface, int screen) {
    // Example: surface 320, screen 640, at = 1: floor(3 * 320 / 1280) = 0.
    return static_cast<int>(floor_div((2L * at + 1) * surface, 2L * screen));
}

}  // namespace

Graphics::Graphics(Mode mode) : Graphics(mode, PixelSize{640, screen_height(mode)}) {}

Graphics::Graphics(Mode mode, PixelSize surface)
    : mode_(mode),
      width_(640),
      height_(screen_height(mode)),
      surface_{std::max(surface.width, 1), std::max(surface.height, 1)},
      pixels_(static_cast<std::size_t>(surface_.width) * surface_.height, 0),
      palette_(kDefaultEgaPalette) {
    viewport_ = Viewport{0, 0, max_x(), max_y(), true};
    // The pen starts at the mode's highest colour: 15 in 16-colour mode, 1 in 2-colour mode.
    colour_ = colour_count() - 1;
}

Graphics::Span Graphics::column_span(int x) const {
    return Span{sampled_boundary(x, surface_.width, width_), sampled_boundary(x + 1L, surface_.width, width_)};
}

Graphics::Span Graphics::row_span(int y) const {
    return Span{sampled_boundary(y, surface_.height, height_), sampled_boundary(y + 1L, surface_.height, height_)};
}

int Graphics::surface_x(int x) const { return centre_of(x, surface_.width, width_); }
int Graphics::surface_y(int y) const { return centre_of(y, surface_.height, height_); }

Graphics::Span Graphics::clip_columns() const {
    if (!viewport_.clip) return Span{0, surface_.width};
    // The clip runs from the surface pixel at the centre of the viewport's first column to the one
    // at the centre of its last column; + 1 makes the end exclusive.
    return Span{surface_x(viewport_.left), surface_x(viewport_.right) + 1};
}

Graphics::Span Graphics::clip_rows() const {
    if (!viewport_.clip) return Span{0, surface_.height};
    return Span{surface_y(viewport_.top), surface_y(viewport_.bottom) + 1};
}

bool Graphics::inside_viewport(int x, int y) const {
    return !viewport_.clip ||
           (x >= viewport_.left && x <= viewport_.right && y >= viewport_.top && y <= viewport_.bottom);
}

void Graphics::set_palette(int index, std::uint8_t ega_value) {
    // Indices outside 0-15 are ignored, and only the six register bits are kept.
    if (index >= 0 && index < 16) palette_[index] = ega_value & 63;
}

void Graphics::set_all_palette(const std::array<std::uint8_t, 16>& values) {
    for (int i = 0; i < 16; ++i) set_palette(i, values[i]);
}

Rgb Graphics::colour_rgb(int index) const {
    if (mode_ == Mode::cga_high) {
        return (index & 1) ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
    }
    // Masking with 15 keeps any index inside palette_.
    return ega_to_rgb(palette_[index & 15]);
}

void Graphics::clear_device() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    // The viewport is reset as well, so one set earlier has to be set again after a clear.
    viewport_ = Viewport{0, 0, max_x(), max_y(), true};
}

void Graphics::set_viewport(int left, int top, int right, int bottom, bool clip) {
    left = std::clamp(left, 0, max_x());
    // Right is clamped to at least left (and bottom to at least top), so the viewport is never
    // inverted: set_viewport(700, 0, 10, 0, true) gives left = right = 639.
    right = std::clamp(right, left, max_x());
    top = std::clamp(top, 0, max_y());
    bottom = std::clamp(bottom, top, max_y());
    viewport_ = Viewport{left, top, right, bottom, clip};
}

void Graphics::plot_abs(int x, int y, int colour) {
    // Bounds and viewport are checked in screen pixels, so the surface clip passed on is the whole
    // surface.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || !inside_viewport(x, y)) return;
    plot_surface(column_span(x), row_span(y), colour, Span{0, surface_.width}, Span{0, surface_.height});
}

void Graphics::plot_surface(Span columns, Span rows, int colour, Span clip_x, Span clip_y) {
    const auto value = static_cast<std::uint8_t>(colour & (colour_count() - 1));
    // The fill is the intersection of the span, the clip and the surface; an empty span such as
    // [1, 1) writes nothing.
    const int left = std::max({columns.first, clip_x.first, 0});
    const int right = std::min({columns.end, clip_x.end, surface_.width});
    const int top = std::max({rows.first, clip_y.first, 0});
    const int bottom = std::min({rows.end, clip_y.end, surface_.height});
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) pixels_[static_cast<std::size_t>(y) * surface_.width + x] = value;
    }
}

void Graphics::put_pixel(int x, int y, int colour) { plot_abs(viewport_.left + x, viewport_.top + y, colour); }

int Graphics::get_pixel(int x, int y) const {
    int ax = viewport_.left + x;
    int ay = viewport_.top + y;
    // Outside the screen the result is 0; the viewport clip is not applied to reads.
    if (ax < 0 || ay < 0 || ax >= width_ || ay >= height_) return 0;
    return pixel_abs(surface_x(ax), surface_y(ay));
}

void Graphics::line(int x1, int y1, int x2, int y2) {
    // On the surface, from the centre of the first pixel to the centre of
    // the last, with a pen as wide and high as a pixel is there (rounded,
    // at least one surface pixel).
    const int pen_w = std::max(1, (surface_.width + width_ / 2) / width_);
    const int pen_h = std::max(1, (surface_.height + height_ / 2) / height_);
    const Span clip_x = clip_columns(), clip_y = clip_rows();
    int x = surface_x(viewport_.left + x1), y = surface_y(viewport_.top + y1);
    const int end_x = surface_x(viewport_.left + x2), end_y = surface_y(viewport_.top + y2);
    // Bresenham, every step one pixel in the faster-moving direction.
    int dx = std::abs(end_x - x), sx = x < end_x ? 1 : -1;
    int dy = -std::abs(end_y - y), sy = y < end_y ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        // The pen is centred on the Bresenham point: with pen_w 2 it covers x - 1 and x.
        const int left = x - pen_w / 2, top = y - pen_h / 2;
        plot_surface(Span{left, left + pen_w}, Span{top, top + pen_h}, colour_, clip_x, clip_y);
        // The end test comes after plotting, so the last pixel is drawn and a zero-length line
        // plots one pen.
        if (x == end_x && y == end_y) break;
        int e2 = 2 * err;
        // Both branches can fire in one pass, making a diagonal step.
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void Graphics::rectangle(int left, int top, int right, int bottom) {
    line(left, top, right, top);
    line(right, top, right, bottom);
    line(right, bottom, left, bottom);
    line(left, bottom, left, top);
}

bool Graphics::put_image_or(int x, int y, const std::uint8_t* block, std::size_t size) {
    if (block == nullptr || size < 6) return false;
    int w = le::get16(&block[0]) + 1;
    int h = le::get16(&block[2]) + 1;
    // The whole length is checked before any row is read, so a short block draws nothing.
    if (image_block_size(w, h) > size) return false;
    const int row_bytes = (w + 7) / 8;
    const std::uint8_t* rows = block + 6;
    const int left = viewport_.left + x, top = viewport_.top + y;
    // Each surface pixel whose centre falls in the block shows the block's
    // pixel there (the very pixel when the surface is the screen's size).
    auto sample = [](int at, int surface, int screen, int first) {
        // Maps a surface pixel back to the screen pixel holding its centre, minus the block's
        // origin, giving the block column or row it shows.
        return static_cast<int>(floor_div((2L * at + 1) * screen, 2L * surface)) - first;
    };
    const Span columns = column_span(left), last_column = column_span(left + w - 1);
    const Span block_rows = row_span(top), last_row = row_span(top + h - 1);
    for (int sy = std::max(block_rows.first, 0); sy < std::min(last_row.end, surface_.height); ++sy) {
        const int r = sample(sy, surface_.height, height_, top);
        // Each block row stores four planes of row_bytes each.
        const std::uint8_t* row = rows + static_cast<std::size_t>(r) * 4 * row_bytes;
        for (int sx = std::max(columns.first, 0); sx < std::min(last_column.end, surface_.width); ++sx) {
            const int c = sample(sx, surface_.width, width_, left);
            if (left + c < 0 || top + r < 0 || left + c >= width_ || top + r >= height_ ||
                !inside_viewport(left + c, top + r)) {
                continue;
            }
            // Bit 7 is the leftmost pixel of a byte and plane i gives colour bit i: c = 10 reads
            // byte 1, bit 5.
            int bit = 7 - (c & 7);
            int value = 0;
            for (int plane = 0; plane < 4; ++plane) {
                value |= ((row[plane * row_bytes + c / 8] >> bit) & 1) << plane;
            }
            std::uint8_t& pixel = pixels_[static_cast<std::size_t>(sy) * surface_.width + sx];
            // Colour 0 is transparent; other values are ORed in and masked, so in 2-colour mode
            // only plane 0 can change a pixel.
            if (value != 0) pixel = static_cast<std::uint8_t>((pixel | value) & (colour_count() - 1));
        }
    }
    return true;
}

void Graphics::set_text_style(Font font, int size) {
    font_ = font;
    // Sizes are clamped to 1-10, the range of stroke_scale's table.
    text_size_ = std::clamp(size, 1, 10);
}

void Graphics::set_text_justify(HorizJustify h, VertJustify v) {
    hjust_ = h;
    vjust_ = v;
}

ScaleFactor Graphics::scale() const { return stroke_scale(text_size_); }

int Graphics::text_height(std::string_view) const {
    // The text is not read: the height depends only on the font and size.
    if (font_ == Font::default8x8) return kDefaultFontCell * text_size_;
    return scaled(kTriplexFont.ascent + kTriplexFont.descent, scale());
}

int Graphics::text_width(std::string_view text) const {
    if (font_ == Font::default8x8) {
        return kDefaultFontCell * text_size_ * static_cast<int>(text.size());
    }
    int units = 0;
    for (unsigned char ch : text) {
        if (const StrokeGlyph* g = find_glyph(kTriplexFont, ch)) units += g->advance;
    }
    return scaled(units, scale());
}

PixelRect Graphics::text_box(int x, int y, std::string_view text) const {
    const int width = text_width(text);
    // Only horizontal centring shifts the box; y is always its top.
    const int left = hjust_ == HorizJustify::centre ? x - width / 2 : x;
    return PixelRect{viewport_.left + left, viewport_.top + y, width, text_height(text)};
}

// The 8 x 8 font serves only for its metrics: the title measures with it but
// draws every text with the stroked font.
void Graphics::out_text_xy(int x, int y, std::string_view text) {
    // The 8 x 8 font draws nothing here.
    if (font_ != Font::triplex) return;
    const ScaleFactor f = scale();
    int left = hjust_ == HorizJustify::centre ? x - text_width(text) / 2 : x;
    int top = y;
    int pen_units = 0;
    for (unsigned char ch : text) {
        const StrokeGlyph* g = find_glyph(kTriplexFont, ch);
        if (g == nullptr) continue;
        int px = 0, py = 0;
        for (std::uint16_t i = 0; i < g->count; ++i) {
            const StrokePoint& p = kTriplexFont.points[g->first + i];
            // Scaling the accumulated pen position, not each advance, keeps rounding from piling
            // up along the text.
            int nx = left + scaled(pen_units + p.x, f);
            // Glyph y grows upwards from the baseline; ascent - y turns it into a distance down
            // from the top of the text.
            int ny = top + scaled(kTriplexFont.ascent - p.y, f);
            // A point without draw only moves the pen.
            if (p.draw) line(px, py, nx, ny);
            px = nx;
            py = ny;
        }
        pen_units += g->advance;
    }
}

ScaleFactor stroke_scale(int size) {
    static const ScaleFactor kTable[] = {{3, 5}, {2, 3}, {3, 4}, {1, 1}, {4, 3},
                                         {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1}};
    // Size 4 is one to one; size 1 is 3/5 and size 10 is 4 times.
    return kTable[std::clamp(size, 1, 10) - 1];
}

const StrokeGlyph* find_glyph(const StrokeFont& font, unsigned char code) {
    const StrokeGlyph* end = font.glyphs + font.glyph_count;
    // lower_bound needs the glyphs sorted by ascending code; a code without a glyph gives null.
    const StrokeGlyph* it =
        std::lower_bound(font.glyphs, end, code, [](const StrokeGlyph& g, unsigned char c) { return g.code < c; });
    return (it != end && it->code == code) ? it : nullptr;
}

}  // namespace intro
