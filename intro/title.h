// The title screen drawn onto a Graphics frame: the choice of screen from
// the detected adapter, the frame, the dot field, the pictures and texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "intro/frame_output.h"
#include "intro/graphics.h"
#include "intro/pictures.h"

namespace intro {

enum class Adapter { none, cga, mcga, ega, vga, other };
enum class Layout { small, large };

struct ScreenChoice {
    Mode mode;
    Layout layout;
};

// The screen started for an adapter; nothing for none or an unknown kind.
std::optional<ScreenChoice> choose_screen(Adapter adapter);

// The generator with 15-bit output: s = s * 22695477 + 1 (mod 2^32),
// yielding (s >> 16) & 32767.
class Rng15 {
public:
    explicit Rng15(std::uint32_t seed) : state_(seed) {}
    int next() {
        state_ = state_ * 22695477u + 1u;
        return static_cast<int>((state_ >> 16) & 32767u);
    }

private:
    std::uint32_t state_;
};

constexpr std::uint32_t kDotSeed = 1958;
constexpr int kDotCount = 3000;

struct TitleText {
    const char* text;
    int size;
    int x, y;
};

const std::vector<TitleText>& title_texts(Layout layout);

struct PicturePlace {
    const PictureRecord* picture;
    int x, y;
};

// Pictures of the large layout, in drawing order.
const std::vector<PicturePlace>& title_pictures();

// Clears the screen, draws the frame rectangle and leaves the viewport set
// to its inside with clipping on.
void draw_frame(Graphics& g);
// 3000 dots from the generator seeded with 1958, inside the viewport.
void draw_dot_field(Graphics& g);
// Checks the record's header; when the signature matches, loads its palette
// and ORs its image block onto the frame at (x, y). Returns whether drawn.
bool draw_picture(Graphics& g, const PictureRecord& picture, int x, int y);
void draw_texts(Graphics& g, Layout layout);

// The title without its texts: frame, dots, pictures (large layout only).
void draw_title_picture(Graphics& g, Layout layout);

// Everything the title shows, in order: frame, dots, pictures, texts.
void draw_title(Graphics& g, Layout layout);

// The frame's rectangle and the title's texts with the boxes they take on
// the frame, for symbol output; g must have its frame drawn (the viewport
// is the frame's inside).
SymbolOverlay title_overlay(Graphics& g, Layout layout);

// The title as pixel output sends it: drawn onto a surface the size of the
// image (pixel_image_size), so that its lines and letters are drawn at the
// size they are seen rather than scaled down from the screen's pixels.
Graphics pixel_title(const ScreenChoice& choice, const OutputPlan& plan);

// The title for the output plan: in pixels as drawn, or as symbols with
// the texts written as terminal text so that they stay legible. Empty on
// failure.
std::string render_title(const ScreenChoice& choice, const OutputPlan& plan);

}  // namespace intro
