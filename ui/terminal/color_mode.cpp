/*
 * Decides how many colours the terminal can show, and turns a sixteen-entry colour index into SGR
 * colour parameters. ColorEnvironment collects the relevant environment variables through a lookup
 * function, together with the terminfo colour count. choose_color_mode combines them into a
 * ColorMode. palette_color then maps a colour index and its RGB value to a Color of that mode's
 * kind. color_params renders that Color as foreground or background parameter text, such as
 * "38;5;n" or "38;2;r;g;b".
 */
#include "ui/terminal/color_mode.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

namespace ui::term {
namespace {

// Indexed by the low four bits of a colour index, through classic_rgb.
constexpr Rgb kClassic[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// Terminals that set these take 256 colours whatever their TERM entry lists
// (mlterm's own TERM, "mlterm", lists eight; xterm's "xterm" too).
constexpr const char* kTerminalsWith256[] = {"XTERM_VERSION", "VTE_VERSION", "KONSOLE_VERSION", "MLTERM"};

// Colour of entry 16-255 of the common 256-colour palette: a 6 x 6 x 6
// cube, then 24 greys.
Rgb palette_256(int index) {
    // Greys run from 8 in steps of 10: index 232 gives 8 and index 255 gives 238.
    if (index >= 232) {
        const auto grey = static_cast<uint8_t>(8 + 10 * (index - 232));
        return {grey, grey, grey};
    }
    // Each cube step is 0, 95, 135, 175, 215 or 255. For index 196, cube is 180, giving steps 5, 0
    // and 0, so the colour is (255, 0, 0).
    const int cube = index - 16;
    auto level = [](int step) { return static_cast<uint8_t>(step == 0 ? 0 : 55 + 40 * step); };
    return {level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
}

// Squared distance, with no square root, because the result is only compared.
int distance(Rgb a, Rgb b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// Any count below 8, including 0 or a negative count, gives kMono.
ColorMode mode_of_count(int colors) {
    if (colors >= 256) return ColorMode::k256;
    if (colors >= 16) return ColorMode::kSixteen;
    return colors >= 8 ? ColorMode::kEight : ColorMode::kMono;
}

// What the terminal's variables offer beyond its entry (kMono: nothing).
ColorMode offered_mode(const ColorEnvironment& env) {
    // Any other non-empty COLORTERM, or any of the known terminal variables, offers 256 colours.
    if (env.colorterm == "truecolor" || env.colorterm == "24bit") return ColorMode::kDirect;
    // COLORTERM is set only by terminals with colours to spare.
    if (!env.colorterm.empty() || env.known_terminal) return ColorMode::k256;
    return ColorMode::kMono;
}

// std::max and std::min compare the enumerators by their underlying values.
ColorMode richer(ColorMode a, ColorMode b) { return std::max(a, b); }
ColorMode poorer(ColorMode a, ColorMode b) { return std::min(a, b); }

bool set(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

ColorEnvironment ColorEnvironment::from_variables(const std::function<const char*(const char*)>& variable,
                                                  int terminfo_colors) {
    // A variable the lookup does not find becomes an empty string.
    auto value_of = [&](const char* name) {
        const char* value = variable(name);
        return std::string(value != nullptr ? value : "");
    };
    ColorEnvironment env;
    env.term = value_of("TERM");
    env.terminfo_colors = terminfo_colors;
    env.colorterm = value_of("COLORTERM");
    // True when at least one of the listed variables is set and non-empty.
    env.known_terminal = std::any_of(std::begin(kTerminalsWith256), std::end(kTerminalsWith256),
                                     [&](const char* name) { return set(variable(name)); });
    env.tmux = set(variable("TMUX"));
    env.screen = set(variable("STY"));
    env.palette = value_of("TRIVIA_PALETTE");
    return env;
}

ColorEnvironment ColorEnvironment::from_environment(int terminfo_colors) {
    return from_variables([](const char* name) { return std::getenv(name); }, terminfo_colors);
}

// TERM counts as screen when it is "screen" or starts with "screen-" or "screen.". With TMUX set,
// it counts only if STY is set too. So TERM=screen-256color with TMUX set and no STY gives false.
bool inside_screen(const ColorEnvironment& env) {
    const std::string_view term = env.term;
    const bool screen_entry = term == "screen" || term.rfind("screen-", 0) == 0 || term.rfind("screen.", 0) == 0;
    return screen_entry && (env.screen || !env.tmux);
}

// The terminfo count sets a floor that the variables can only raise. Inside screen, that raise is
// capped at kSixteen. TRIVIA_PALETTE=terminal then caps the final result at kSixteen, whatever the
// other inputs say.
ColorMode choose_color_mode(const ColorEnvironment& env) {
    ColorMode offered = offered_mode(env);
    if (inside_screen(env)) offered = poorer(offered, ColorMode::kSixteen);
    const ColorMode mode = richer(mode_of_count(env.terminfo_colors), offered);
    return env.palette == "terminal" ? poorer(mode, ColorMode::kSixteen) : mode;
}

Rgb classic_rgb(int cga) { return kClassic[cga & 15]; }

// Only entries 16 to 255 are ever returned. The strict comparison keeps the lowest index when two
// entries are equally close.
int nearest_256(Rgb colour) {
    int best = 16;
    for (int index = 17; index < 256; ++index) {
        if (distance(palette_256(index), colour) < distance(palette_256(best), colour)) best = index;
    }
    return best;
}

int nearest_256(int cga) {
    // Worked out once: every cell drawn asks.
    static const std::array<int, 16> nearest = [] {
        std::array<int, 16> table{};
        for (int c = 0; c < 16; ++c) table[static_cast<size_t>(c)] = nearest_256(classic_rgb(c));
        return table;
    }();
    return nearest[static_cast<size_t>(cga & 15)];
}

// Swaps bits 0 and 2 and keeps bits 1 and 3. For example, 1 becomes 4, 6 becomes 3 and 9 becomes
// 12.
int cga_to_ansi(int cga) {
    const int swapped = (cga & 1) << 2 | (cga & 2) | (cga & 4) >> 2;
    return (cga & 8) | swapped;
}

// Direct mode packs r, g and b into 24 bits. 256 mode matches the RGB value rather than the index.
// Eight-colour mode drops bit 3. kMono returns a value-initialised Color.
Color palette_color(int cga, Rgb rgb, ColorMode mode) {
    switch (mode) {
    case ColorMode::kDirect: return {Color::Kind::kRgb, static_cast<uint32_t>(rgb.r << 16 | rgb.g << 8 | rgb.b)};
    case ColorMode::k256: return {Color::Kind::kIndexed, static_cast<uint32_t>(nearest_256(rgb))};
    case ColorMode::kSixteen: return {Color::Kind::kAnsi, static_cast<uint32_t>(cga_to_ansi(cga & 15))};
    case ColorMode::kEight: return {Color::Kind::kAnsi, static_cast<uint32_t>(cga_to_ansi(cga & 7))};
    case ColorMode::kMono: break;
    }
    return {};
}

std::string color_params(const Color& c, bool foreground) {
    const char* base = foreground ? "3" : "4";
    switch (c.kind) {
    case Color::Kind::kDefault: return std::string(base) + "9";
    case Color::Kind::kAnsi:
        // Values 8 to 15 use the bright codes: foreground 12 gives "94" and background 12 gives
        // "104".
        if (c.value < 8) return base + std::to_string(c.value);
        return (foreground ? "9" : "10") + std::to_string(c.value - 8);
    case Color::Kind::kIndexed: return std::string(base) + "8;5;" + std::to_string(c.value);
    case Color::Kind::kRgb:
        return std::string(base) + "8;2;" + std::to_string(c.value >> 16) + ";" + std::to_string(c.value >> 8 & 0xFF) +
               ";" + std::to_string(c.value & 0xFF);
    }
    return {};
}

}  // namespace ui::term
