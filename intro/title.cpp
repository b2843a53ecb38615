/*
 * Draws the title screen onto a Graphics surface and turns it into terminal text for the chosen
 * output. draw_frame must run first: it leaves the viewport set to the inside of the frame with
 * clipping on, and the dots, pictures and texts are all placed relative to that viewport. The two
 * pictures appear only in the large layout on the EGA high mode. Pixel output draws the texts into
 * the image, while symbol output draws the title without its texts and hands their boxes and the
 * frame's rectangle to render_frame as an overlay, so the terminal writes them as text.
 */
#include "intro/title.h"

#include <algorithm>
#include <cstring>

#include "bytes/little_endian.h"

namespace intro {

// CGA and MCGA get the small layout in the CGA high mode, EGA and VGA the large one in the EGA
// high mode; none and other give no screen at all.
std::optional<ScreenChoice> choose_screen(Adapter adapter) {
    switch (adapter) {
    case Adapter::cga:
    case Adapter::mcga: return ScreenChoice{Mode::cga_high, Layout::small};
    case Adapter::ega:
    case Adapter::vga: return ScreenChoice{Mode::ega_high, Layout::large};
    case Adapter::none:
    case Adapter::other: break;
    }
    return std::nullopt;
}

// Each entry is the text, its triplex size, then x and y inside the frame's viewport; the small
// layout puts CLASSIC and VOIDFARER on one line at a smaller size.
const std::vector<TitleText>& title_texts(Layout layout) {
    static const std::vector<TitleText> kLarge = {
        {"The Tovrin Trivia Pro", 4, 10, 5},
        {"Presents:", 4, 10, 40},
        {"CLASSIC", 6, 90, 75},
        {"VOIDFARER", 6, 295, 125},
        {"( Skyreel - I )", 2, 240, 200},
        {"Press any key to begin...", 1, 210, 250},
    };
    static const std::vector<TitleText> kSmall = {
        {"The Tovrin Trivia Pro", 2, 10, 5},        {"Presents:", 2, 10, 25},
        {"CLASSIC VOIDFARER", 4, 165, 60},          {"( Skyreel - I )", 1, 250, 95},
        {"Press any key to begin...", 1, 220, 125},
    };
    return layout == Layout::large ? kLarge : kSmall;
}

const std::vector<PicturePlace>& title_pictures() {
    static const std::vector<PicturePlace> kPlaces = {
        {&kPicture1, 10, 140},
        {&kPicture2, 200, 40},
    };
    return kPlaces;
}

// The frame sits one default-font line plus 4 pixels from the top and bottom edges; with h = 8 its
// viewport runs from y 12 to max_y - 12, and the final viewport, from y 13 and x 1, keeps later
// drawing off the rectangle's lines.
void draw_frame(Graphics& g) {
    g.clear_device();
    g.set_colour(g.colour_count() - 1);
    g.set_viewport(0, 0, g.max_x(), g.max_y(), true);
    g.set_text_style(Font::default8x8, 1);
    const int h = g.text_height("H");
    g.set_text_justify(HorizJustify::centre, VertJustify::top);
    g.set_viewport(0, h + 4, g.max_x(), g.max_y() - (h + 4), true);
    const Viewport& vp = g.viewport();
    g.rectangle(0, 0, vp.right - vp.left, vp.bottom - vp.top);
    g.set_viewport(1, h + 5, g.max_x() - 1, g.max_y() - (h + 5), true);
}

// Three draws per dot, in this order, so the same seed always gives the same field. Each value is
// 0 to 32767; for a width of 637, r1 = 32767 gives 636 * 32767 / 32768 + 1 = 636, so x stays in 1
// to width - 1, never on the viewport's edge, and the colour stays below colour_count.
void draw_dot_field(Graphics& g) {
    Rng15 rng(kDotSeed);
    const Viewport& vp = g.viewport();
    const std::int32_t width = vp.right - vp.left;
    const std::int32_t height = vp.bottom - vp.top;
    const std::int32_t colours = g.colour_count();
    for (int i = 0; i < kDotCount; ++i) {
        std::int32_t r1 = rng.next();
        std::int32_t r2 = rng.next();
        std::int32_t r3 = rng.next();
        int x = static_cast<int>((width - 1) * r1 / 32768 + 1);
        int y = static_cast<int>((height - 1) * r2 / 32768 + 1);
        g.put_pixel(x, y, static_cast<int>(colours * r3 / 32768));
    }
}

// The signature check covers its terminating NUL, all 8 bytes.
bool draw_picture(Graphics& g, const PictureRecord& picture, int x, int y) {
    static const char kSignature[8] = "PCX2BGI";
    if (picture.bytes == nullptr || picture.size < kPictureHeaderSize) return false;
    std::uint8_t header[kPictureHeaderSize];
    std::memcpy(header, picture.bytes, kPictureHeaderSize);
    if (std::memcmp(header, kSignature, sizeof kSignature) != 0) return false;
    const std::size_t block_size = le::get16(&header[8]);
    // The first test keeps the unsigned subtraction from wrapping when the record is exactly the
    // 27-byte header; a 1000-byte record may hold a block of up to 972 bytes.
    if (picture.size < kPictureBlockOffset || block_size > picture.size - kPictureBlockOffset) return false;
    // Registers past the record's palette length keep their current values; the new palette
    // applies to the whole screen, not only to the picture.
    const int palette_length = std::min<int>(header[10], 16);
    std::array<std::uint8_t, 16> palette = g.palette();
    for (int i = 0; i < palette_length; ++i) palette[i] = header[kPicturePaletteOffset + i];
    g.set_all_palette(palette);
    return g.put_image_or(x, y, picture.bytes + kPictureBlockOffset, block_size);
}

// draw_frame left the justification centred, so it is reset for the left-top positions in the text
// table.
void draw_texts(Graphics& g, Layout layout) {
    g.set_text_justify(HorizJustify::left, VertJustify::top);
    for (const TitleText& t : title_texts(layout)) {
        g.set_text_style(Font::triplex, t.size);
        g.out_text_xy(t.x, t.y, t.text);
    }
}

// Whether a picture was drawn is not checked; a bad record leaves that picture out and the rest of
// the title as it is.
void draw_title_picture(Graphics& g, Layout layout) {
    draw_frame(g);
    draw_dot_field(g);
    if (layout == Layout::large && g.mode() == Mode::ega_high) {
        for (const PicturePlace& p : title_pictures()) draw_picture(g, *p.picture, p.x, p.y);
    }
}

void draw_title(Graphics& g, Layout layout) {
    draw_title_picture(g, layout);
    draw_texts(g, layout);
}

// Must follow draw_frame (or draw_title_picture), since it reads the viewport that draw_frame
// leaves and sets each text's style so text_box measures it at its own size.
SymbolOverlay title_overlay(Graphics& g, Layout layout) {
    // The sizes that make the headline words; the rest is the smaller print.
    constexpr int kHeadlineSize = 4;
    SymbolOverlay out;
    // The frame's rectangle runs one pixel outside the viewport.
    const Viewport& vp = g.viewport();
    // The inside is one pixel in from the rectangle on each side, so the span right - left + 1
    // grows by 2; a viewport from 1 to 638 gives a rectangle from 0 that is 640 pixels wide.
    out.outlines.push_back(PixelRect{vp.left - 1, vp.top - 1, vp.right - vp.left + 3, vp.bottom - vp.top + 3});
    g.set_text_justify(HorizJustify::left, VertJustify::top);
    for (const TitleText& t : title_texts(layout)) {
        g.set_text_style(Font::triplex, t.size);
        out.texts.push_back(FrameText{t.text, g.text_box(t.x, t.y, t.text), t.size >= kHeadlineSize});
    }
    return out;
}

Graphics pixel_title(const ScreenChoice& choice, const OutputPlan& plan) {
    Graphics g(choice.mode, pixel_image_size(plan));
    draw_title(g, choice.layout);
    return g;
}

// Symbol output draws at the mode's own size and leaves out the texts, which the overlay carries
// instead.
std::string render_title(const ScreenChoice& choice, const OutputPlan& plan) {
    if (plan.pixels != PixelOutput::symbols) return render_frame(pixel_title(choice, plan), plan);
    Graphics g(choice.mode);
    draw_title_picture(g, choice.layout);
    return render_frame(g, plan, title_overlay(g, choice.layout));
}

}  // namespace intro
