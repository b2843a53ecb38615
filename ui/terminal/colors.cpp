#include "ui/terminal/colors.h"

namespace ui::term {
namespace {

// Rough brightness of a colour for a terminal without colours:
// black, the dark colours, light grey and dark grey, the bright colours.
int brightness(int cga) {
    if (cga == 0) return 0;
    if (cga < 7) return 1;
    if (cga < 9) return 2;
    return 3;
}

void add(std::string& params, const std::string& p) {
    if (!params.empty()) params += ';';
    params += p;
}

}  // namespace

bool is_shade(uint8_t ch) { return (ch >= 176 && ch <= 178) || (ch >= 219 && ch <= 223) || ch == 254; }

Look look_of(uint8_t attr, ColorMode mode, bool shade) {
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x07;
    Look look;
    look.blink = (attr & 0x80) != 0;
    look.fg = palette_color(fg, classic_rgb(fg), mode);
    look.bg = palette_color(bg, classic_rgb(bg), mode);
    // With eight colours or none, bright letters are bold; a shade keeps
    // its pattern in the dark colour.
    const bool few = mode == ColorMode::kEight || mode == ColorMode::kMono;
    look.bold = few && fg >= 8 && !shade;
    look.reverse = mode == ColorMode::kMono && brightness(bg) > brightness(fg);
    return look;
}

std::string sgr_change(const Look& from, const Look& to, bool from_known) {
    const bool reset =
        !from_known || (from.bold && !to.bold) || (from.blink && !to.blink) || (from.reverse && !to.reverse);
    if (!reset && from == to) return {};
    const Look base = reset ? Look{} : from;
    std::string params = reset ? "0" : "";
    if (to.bold && !base.bold) add(params, "1");
    if (to.blink && !base.blink) add(params, "5");
    if (to.reverse && !base.reverse) add(params, "7");
    if (to.fg != base.fg) add(params, color_params(to.fg, true));
    if (to.bg != base.bg) add(params, color_params(to.bg, false));
    return params;
}

}  // namespace ui::term
