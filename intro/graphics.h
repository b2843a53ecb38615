// The title's drawing layer: an in-memory frame of palette indices with the
// few operations the title needs (viewport with clipping, pixel, rectangle,
// stroked and 8 x 8 text metrics, image blocks put with OR, palette).
//
// The frame may be drawn straight onto a surface of another size, the size
// of the image a terminal is sent: coordinates stay the screen's, but lines
// and stroked text are drawn at the surface's resolution, so a one-pixel
// stroke stays whole at any size instead of falling between the pixels a
// scaled-down copy keeps.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "intro/stroke_font.h"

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

struct PixelSize {
    int width = 0, height = 0;
    bool operator==(const PixelSize& o) const { return width == o.width && height == o.height; }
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
    // The screen of the mode, drawn pixel for pixel.
    explicit Graphics(Mode mode);
    // The screen of the mode drawn onto a surface of the given size (at
    // least one pixel each way).  Pixels and image blocks are sampled: a
    // surface pixel shows the screen pixel its centre falls in, as a scaled
    // copy would.  Lines (and so stroked text) are drawn on the surface
    // between the centres of their end pixels, as wide as a pixel is there
    // and never less than one surface pixel, so they stay whole.
    Graphics(Mode mode, PixelSize surface);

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

    // Raw access to the surface: row-major palette indices.
    PixelSize surface() const { return surface_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    int pixel_abs(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * surface_.width + x]; }

private:
    // The surface pixels [first, end) whose centres fall in a screen column
    // or row: what a pixel of the screen covers (nothing, where the surface
    // is smaller and a neighbour has this one's share).
    struct Span {
        int first, end;
    };
    Span column_span(int x) const;
    Span row_span(int y) const;
    // The surface pixel holding the centre of a screen column or row.
    int surface_x(int x) const;
    int surface_y(int y) const;
    // The surface pixels lines may take within the viewport, when it clips.
    Span clip_columns() const;
    Span clip_rows() const;
    bool inside_viewport(int x, int y) const;  // absolute screen pixel
    void plot_abs(int x, int y, int colour);
    // Fills the surface pixels of columns x rows that lie within clip_x x clip_y.
    void plot_surface(Span columns, Span rows, int colour, Span clip_x, Span clip_y);
    ScaleFactor scale() const;

    Mode mode_;
    int width_, height_;
    PixelSize surface_;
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
