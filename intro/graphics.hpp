// The title's drawing layer: an in-memory frame of palette indices with the
// few operations the title needs (viewport with clipping, pixel, rectangle,
// stroked and 8 x 8 text metrics, image blocks put with OR, palette).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "intro/stroke_font.hpp"

namespace intro {

// The two screens the title can be drawn on.
enum class Mode { ega_high, cga_high };

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// One EGA colour register value (6 bits, rgbRGB: upper case the 2/3 bits,
// lower case the 1/3 bits) as a true colour.
Rgb ega_to_rgb(std::uint8_t value);

// The register values an EGA card starts with.
extern const std::array<std::uint8_t, 16> kDefaultEgaPalette;

struct Viewport {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool clip = true;
};

// An area of the frame in absolute pixels.
struct PixelRect {
    int left = 0, top = 0, width = 0, height = 0;
};

enum class Font { default8x8, triplex };
enum class HorizJustify { left, centre };
enum class VertJustify { top };

class Graphics {
public:
    explicit Graphics(Mode mode);

    Mode mode() const { return mode_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int max_x() const { return width_ - 1; }
    int max_y() const { return height_ - 1; }
    int colour_count() const { return mode_ == Mode::ega_high ? 16 : 2; }

    // Palette (16-colour mode only; the 2-colour mode is black and white).
    const std::array<std::uint8_t, 16>& palette() const { return palette_; }
    void set_palette(int index, std::uint8_t ega_value);
    void set_all_palette(const std::array<std::uint8_t, 16>& values);
    Rgb colour_rgb(int index) const;

    // Clears the whole frame to colour 0 and resets the viewport.
    void clear_device();
    void set_colour(int colour) { colour_ = colour & (colour_count() - 1); }
    int colour() const { return colour_; }

    void set_viewport(int left, int top, int right, int bottom, bool clip);
    const Viewport& viewport() const { return viewport_; }

    // Coordinates below are relative to the viewport's top-left corner.
    void put_pixel(int x, int y, int colour);
    int get_pixel(int x, int y) const;
    void line(int x1, int y1, int x2, int y2);
    void rectangle(int left, int top, int right, int bottom);
    // Puts an image block (16-bit width - 1, 16-bit height - 1, then per row
    // four bit planes of ceil(width / 8) bytes) ORed onto the frame.
    // Returns false, drawing nothing, when the block is shorter than its
    // dimensions say.
    bool put_image_or(int x, int y, const std::uint8_t* block, std::size_t size);

    void set_text_style(Font font, int size);
    void set_text_justify(HorizJustify h, VertJustify v);
    int text_height(std::string_view text) const;
    int text_width(std::string_view text) const;
    void out_text_xy(int x, int y, std::string_view text);
    // Where out_text_xy would put the text, in absolute frame pixels.
    PixelRect text_box(int x, int y, std::string_view text) const;

    // Raw access to the frame: row-major palette indices.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    int pixel_abs(int x, int y) const { return pixels_[y * width_ + x]; }

private:
    void plot_abs(int x, int y, int colour);
    ScaleFactor scale() const;

    Mode mode_;
    int width_, height_;
    std::vector<std::uint8_t> pixels_;
    std::array<std::uint8_t, 16> palette_;
    Viewport viewport_;
    int colour_ = 0;
    Font font_ = Font::default8x8;
    int text_size_ = 1;
    HorizJustify hjust_ = HorizJustify::left;
    VertJustify vjust_ = VertJustify::top;
};

// Block length in bytes for an image of the given size.
std::size_t image_block_size(int width, int height);

}  // namespace intro
