// Turning the frame into what a terminal shows, through chafa: pixels
// (sixel, kitty, iTerm2) or Unicode symbols in the frame's colours, sent
// the way the game sends its palette in the same terminal (exact, nearest
// 256-colour entries, ANSI colours, or the terminal's own two).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "intro/graphics.h"
#include "ui/terminal/color_mode.h"

namespace intro {

enum class PixelOutput { symbols, sixel, kitty, iterm2 };

// An ANSI colour number (0-15) on a terminal of 8 colours: bright colours
// become their normal ones, and dark grey stays grey rather than black.
int ansi_in_eight(int ansi);

// What xterm accepts unless configured otherwise; terminals that do not
// answer the graphics-attributes query are held to it.
constexpr PixelSize kDefaultSixelLimit{1000, 1000};

struct OutputPlan {
    PixelOutput pixels = PixelOutput::symbols;
    // How symbols and texts are coloured: the game's choice for the terminal.
    ui::term::ColorMode colours = ui::term::ColorMode::kSixteen;
    int cols = 80, rows = 24;                    // terminal size in cells
    int cell_w = 0, cell_h = 0;                  // cell size in pixels, 0 when unknown
    PixelSize sixel_limit = kDefaultSixelLimit;  // largest sixel image shown
    bool console_font = false;                   // the Linux console: its font has few symbols
};

// A text written as terminal text over a symbol picture, at the place of
// its box on the frame (absolute frame pixels); emphasised texts are bold.
struct FrameText {
    std::string text;
    PixelRect box;
    bool emphasised = false;
};

// What symbol output writes over the picture as terminal text, in the
// frame's brightest colour: outlines (rectangles of one-pixel lines, drawn
// with box-drawing characters, which stay lines at any size) and texts.
struct SymbolOverlay {
    std::vector<PixelRect> outlines;
    std::vector<FrameText> texts;
};

// The size in pixels of the image a pixel output sends (a sixel image in
// whole bands of six rows): the frame is best drawn at this size (a
// Graphics surface), since scaling it would lose or blur its lines.
PixelSize pixel_image_size(const OutputPlan& plan);

// The escape text that shows the frame, fitted and centred in the terminal
// with the 4:3 shape of the screen it was drawn for; symbol output adds
// the overlay, pixel output shows the frame alone. Empty on failure.
std::string render_frame(const Graphics& g, const OutputPlan& plan, const SymbolOverlay& overlay = {});

// The text as written over the picture: a text in capitals is spaced out
// (one blank between letters, three between words) when that fits in the
// given number of cells, as a large title word would be set.
std::string set_for_cells(std::string_view text, int cells);

// Pixel protocols chafa knows the terminal named by the environment to have.
struct PixelProtocols {
    bool kitty = false;
    bool iterm2 = false;
};
PixelProtocols detect_pixel_protocols();

}  // namespace intro
