#include "ui/terminal/colors.h"

#include <array>
#include <cstdlib>

namespace ui::term {
namespace {

constexpr Rgb kClassic[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// Colour of entry 16-255 of the common 256-colour palette: a 6 x 6 x 6
// cube, then 24 greys.
Rgb palette_256(int index) {
    if (index >= 232) {
        const auto grey = static_cast<uint8_t>(8 + 10 * (index - 232));
        return {grey, grey, grey};
    }
    const int cube = index - 16;
    auto level = [](int step) { return static_cast<uint8_t>(step == 0 ? 0 : 55 + 40 * step); };
    return {level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
}

int distance(Rgb a, Rgb b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// Rough brightness of a colour for a terminal without colours:
// black, the dark colours, light grey and dark grey, the bright colours.
int brightness(int cga) {
    if (cga == 0) return 0;
    if (cga < 7) return 1;
    if (cga < 9) return 2;
    return 3;
}

bool set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

std::string value_of(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

Color ansi(int number) { return {Color::Kind::kAnsi, static_cast<uint32_t>(number)}; }

Color classic(int cga, ColorMode mode) {
    if (mode == ColorMode::kDirect) {
        const Rgb c = kClassic[cga];
        return {Color::Kind::kRgb, static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b)};
    }
    return {Color::Kind::kIndexed, static_cast<uint32_t>(nearest_256(cga))};
}

void add(std::string& params, const std::string& p) {
    if (!params.empty()) params += ';';
    params += p;
}

// "38;2;r;g;b", "38;5;n", "3n" / "9n" (foreground) and the like.
std::string color_params(const Color& c, bool foreground) {
    const char* base = foreground ? "3" : "4";
    switch (c.kind) {
    case Color::Kind::kDefault: return std::string(base) + "9";
    case Color::Kind::kAnsi:
        if (c.value < 8) return base + std::to_string(c.value);
        return (foreground ? "9" : "10") + std::to_string(c.value - 8);
    case Color::Kind::kIndexed: return std::string(base) + "8;5;" + std::to_string(c.value);
    case Color::Kind::kRgb:
        return std::string(base) + "8;2;" + std::to_string(c.value >> 16) + ";" +
               std::to_string(c.value >> 8 & 0xFF) + ";" + std::to_string(c.value & 0xFF);
    }
    return {};
}

}  // namespace

ColorEnvironment ColorEnvironment::from_environment(int terminfo_colors) {
    ColorEnvironment env;
    env.terminfo_colors = terminfo_colors;
    env.colorterm = value_of("COLORTERM");
    env.known_terminal = set("XTERM_VERSION") || set("VTE_VERSION") || set("KONSOLE_VERSION");
    env.palette = value_of("TRIVIA_PALETTE");
    return env;
}

ColorMode choose_color_mode(const ColorEnvironment& env) {
    // COLORTERM is set only by terminals with colours to spare.
    const bool rich = env.known_terminal || !env.colorterm.empty();
    const int colors = env.terminfo_colors;
    if (env.palette == "terminal") {
        if (colors >= 16 || rich) return ColorMode::kSixteen;
        return colors >= 8 ? ColorMode::kEight : ColorMode::kMono;
    }
    if (env.colorterm == "truecolor" || env.colorterm == "24bit") return ColorMode::kDirect;
    if (colors >= 256 || rich) return ColorMode::k256;
    if (colors >= 16) return ColorMode::kSixteen;
    return colors >= 8 ? ColorMode::kEight : ColorMode::kMono;
}

Rgb classic_rgb(int cga) { return kClassic[cga & 15]; }

namespace {

int search_nearest_256(int cga) {
    const Rgb want = classic_rgb(cga);
    int best = 16;
    for (int index = 17; index < 256; ++index) {
        if (distance(palette_256(index), want) < distance(palette_256(best), want)) best = index;
    }
    return best;
}

}  // namespace

int nearest_256(int cga) {
    // Worked out once: every cell drawn asks.
    static const std::array<int, 16> nearest = [] {
        std::array<int, 16> table{};
        for (int c = 0; c < 16; ++c) table[static_cast<size_t>(c)] = search_nearest_256(c);
        return table;
    }();
    return nearest[static_cast<size_t>(cga & 15)];
}

int cga_to_ansi(int cga) {
    const int swapped = (cga & 1) << 2 | (cga & 2) | (cga & 4) >> 2;
    return (cga & 8) | swapped;
}

bool is_shade(uint8_t ch) { return (ch >= 176 && ch <= 178) || (ch >= 219 && ch <= 223) || ch == 254; }

Look look_of(uint8_t attr, ColorMode mode, bool shade) {
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x07;
    Look look;
    look.blink = (attr & 0x80) != 0;
    switch (mode) {
    case ColorMode::kDirect:
    case ColorMode::k256:
        look.fg = classic(fg, mode);
        look.bg = classic(bg, mode);
        break;
    case ColorMode::kSixteen:
        look.fg = ansi(cga_to_ansi(fg));
        look.bg = ansi(cga_to_ansi(bg));
        break;
    case ColorMode::kEight:
        // Bright letters are bold; a shade keeps its pattern in the dark colour.
        look.fg = ansi(cga_to_ansi(fg & 7));
        look.bg = ansi(cga_to_ansi(bg));
        look.bold = fg >= 8 && !shade;
        break;
    case ColorMode::kMono:
        look.reverse = brightness(bg) > brightness(fg);
        look.bold = fg >= 8 && !shade;
        break;
    }
    return look;
}

std::string sgr_change(const Look& from, const Look& to, bool from_known) {
    const bool reset = !from_known || (from.bold && !to.bold) || (from.blink && !to.blink) ||
                       (from.reverse && !to.reverse);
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
