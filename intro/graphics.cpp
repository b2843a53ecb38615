#include "intro/graphics.hpp"

#include <algorithm>
#include <cstdlib>

namespace intro {

namespace {

// num / den * v, rounded half away from zero.
int scaled(int v, ScaleFactor f) {
    int p = v * f.num;
    return p >= 0 ? (p + f.den / 2) / f.den : -((-p + f.den / 2) / f.den);
}

constexpr int kDefaultFontCell = 8;

}  // namespace

Graphics::Graphics(Mode mode)
    : mode_(mode),
      width_(640),
      height_(mode == Mode::ega_high ? 350 : 200),
      pixels_(static_cast<std::size_t>(width_) * height_, 0),
      palette_(kDefaultEgaPalette) {
    viewport_ = Viewport{0, 0, max_x(), max_y(), true};
    colour_ = colour_count() - 1;
}

void Graphics::set_palette(int index, std::uint8_t ega_value) {
    if (index >= 0 && index < 16) palette_[index] = ega_value & 63;
}

void Graphics::set_all_palette(const std::array<std::uint8_t, 16>& values) {
    for (int i = 0; i < 16; ++i) set_palette(i, values[i]);
}

Rgb Graphics::colour_rgb(int index) const {
    if (mode_ == Mode::cga_high) {
        return (index & 1) ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
    }
    return ega_to_rgb(palette_[index & 15]);
}

void Graphics::clear_device() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    viewport_ = Viewport{0, 0, max_x(), max_y(), true};
}

void Graphics::set_viewport(int left, int top, int right, int bottom, bool clip) {
    left = std::clamp(left, 0, max_x());
    right = std::clamp(right, left, max_x());
    top = std::clamp(top, 0, max_y());
    bottom = std::clamp(bottom, top, max_y());
    viewport_ = Viewport{left, top, right, bottom, clip};
}

void Graphics::plot_abs(int x, int y, int colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (viewport_.clip && (x < viewport_.left || x > viewport_.right ||
                           y < viewport_.top || y > viewport_.bottom)) {
        return;
    }
    pixels_[y * width_ + x] = static_cast<std::uint8_t>(colour & (colour_count() - 1));
}

void Graphics::put_pixel(int x, int y, int colour) {
    plot_abs(viewport_.left + x, viewport_.top + y, colour);
}

int Graphics::get_pixel(int x, int y) const {
    int ax = viewport_.left + x;
    int ay = viewport_.top + y;
    if (ax < 0 || ay < 0 || ax >= width_ || ay >= height_) return 0;
    return pixels_[ay * width_ + ax];
}

void Graphics::line(int x1, int y1, int x2, int y2) {
    // Bresenham, every step one pixel in the faster-moving direction.
    int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        put_pixel(x1, y1, colour_);
        if (x1 == x2 && y1 == y2) break;
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x1 += sx; }
        if (e2 <= dx) { err += dx; y1 += sy; }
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
    int w = (block[0] | (block[1] << 8)) + 1;
    int h = (block[2] | (block[3] << 8)) + 1;
    if (image_block_size(w, h) > size) return false;
    const int row_bytes = (w + 7) / 8;
    const std::uint8_t* rows = block + 6;
    for (int r = 0; r < h; ++r) {
        const std::uint8_t* row = rows + static_cast<std::size_t>(r) * 4 * row_bytes;
        for (int c = 0; c < w; ++c) {
            int bit = 7 - (c & 7);
            int value = 0;
            for (int plane = 0; plane < 4; ++plane) {
                value |= ((row[plane * row_bytes + c / 8] >> bit) & 1) << plane;
            }
            if (value != 0) put_pixel(x + c, y + r, get_pixel(x + c, y + r) | value);
        }
    }
    return true;
}

void Graphics::set_text_style(Font font, int size) {
    font_ = font;
    text_size_ = std::clamp(size, 1, 10);
}

void Graphics::set_text_justify(HorizJustify h, VertJustify v) {
    hjust_ = h;
    vjust_ = v;
}

ScaleFactor Graphics::scale() const { return stroke_scale(text_size_); }

int Graphics::text_height(std::string_view) const {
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
    const int left = hjust_ == HorizJustify::centre ? x - width / 2 : x;
    return PixelRect{viewport_.left + left, viewport_.top + y, width, text_height(text)};
}

// The 8 x 8 font serves only for its metrics: the title measures with it but
// draws every text with the stroked font.
void Graphics::out_text_xy(int x, int y, std::string_view text) {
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
            int nx = left + scaled(pen_units + p.x, f);
            int ny = top + scaled(kTriplexFont.ascent - p.y, f);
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
    return kTable[std::clamp(size, 1, 10) - 1];
}

const StrokeGlyph* find_glyph(const StrokeFont& font, unsigned char code) {
    const StrokeGlyph* end = font.glyphs + font.glyph_count;
    const StrokeGlyph* it = std::lower_bound(
        font.glyphs, end, code,
        [](const StrokeGlyph& g, unsigned char c) { return g.code < c; });
    return (it != end && it->code == code) ? it : nullptr;
}

}  // namespace intro
