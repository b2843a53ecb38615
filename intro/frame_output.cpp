#include "intro/frame_output.h"

#include <chafa.h>
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace intro {

namespace {

using ui::term::cga_to_ansi;
using ui::term::ColorMode;

// The ANSI colours chafa itself uses for its 16-colour palette, read from
// a canvas so the frame can be fed those exact values.
std::vector<std::uint32_t> chafa_ansi_palette() {
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_INDEXED_16);
    chafa_canvas_config_set_geometry(config, 16, 1);
    ChafaCanvas* canvas = chafa_canvas_new(config);
    std::vector<std::uint32_t> out(16, 0);
    for (int k = 0; k < 16; ++k) {
        chafa_canvas_set_raw_colors_at(canvas, k, 0, k, k);
        gint fg = 0, bg = 0;
        chafa_canvas_get_colors_at(canvas, k, 0, &fg, &bg);
        out[k] = static_cast<std::uint32_t>(fg);
    }
    chafa_canvas_unref(canvas);
    chafa_canvas_config_unref(config);
    return out;
}

// How palette indices are fed to chafa: as their true colours, or as
// chafa's own ANSI colours so that its fixed 16-colour palette picks exactly
// the ANSI colour of the index (on 8-colour terminals, one of the first 8).
enum class Feed { true_colour, ansi16, ansi8 };

Feed feed_for(const OutputPlan& plan) {
    switch (plan.pixels) {
    case PixelOutput::sixel: return Feed::ansi16;
    case PixelOutput::kitty:
    case PixelOutput::iterm2: return Feed::true_colour;
    case PixelOutput::symbols: break;
    }
    switch (plan.colours) {
    case ColorMode::kMono: return Feed::true_colour;
    case ColorMode::kEight: return Feed::ansi8;
    case ColorMode::kSixteen:
    case ColorMode::k256:
    case ColorMode::kDirect: break;
    }
    // chafa picks each cell's two colours among the sixteen; the codes it
    // prints are then turned into the terminal's (recoloured below).
    return Feed::ansi16;
}

std::uint32_t packed(Rgb c) { return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b; }

std::vector<std::uint32_t> frame_colours(const Graphics& g, Feed feed) {
    std::vector<std::uint32_t> out(16, 0);
    const std::vector<std::uint32_t> ansi =
        feed == Feed::true_colour ? std::vector<std::uint32_t>{} : chafa_ansi_palette();
    for (int i = 0; i < g.colour_count(); ++i) {
        const int a = cga_to_ansi(i);
        switch (feed) {
        case Feed::ansi16: out[i] = ansi[a]; break;
        case Feed::ansi8: out[i] = ansi[ansi_in_eight(a)]; break;
        case Feed::true_colour: out[i] = packed(g.colour_rgb(i)); break;
        }
    }
    return out;
}

// Sixels through chafa's fixed 16-colour palette land every pixel in the
// colour register of its index's ANSI number; the registers are then
// defined with the frame's true colours (in percent), so the picture's
// colours are exact rather than chafa's approximation of rare ones.
std::string retinted_sixels(const std::string& printed, const Graphics& g) {
    std::string out;
    std::size_t pos = 0;
    while (pos < printed.size()) {
        std::size_t hash = printed.find('#', pos);
        if (hash == std::string::npos) break;
        std::size_t p = hash + 1;
        int reg = 0;
        while (p < printed.size() && std::isdigit(static_cast<unsigned char>(printed[p]))) {
            reg = reg * 10 + (printed[p++] - '0');
        }
        if (p == hash + 1 || printed.compare(p, 3, ";2;") != 0 || reg > 15) {
            out.append(printed, pos, p - pos);
            pos = p;
            continue;
        }
        std::size_t end = p + 3;
        for (int fields = 0; fields < 3 && end < printed.size(); ++end) {
            if (!std::isdigit(static_cast<unsigned char>(printed[end])) && ++fields == 3) break;
        }
        out.append(printed, pos, hash - pos);
        const Rgb c = g.colour_rgb(cga_to_ansi(reg) & (g.colour_count() - 1));
        auto pct = [](std::uint8_t v) { return std::to_string((v * 100 + 127) / 255); };
        out += "#" + std::to_string(reg) + ";2;" + pct(c.r) + ";" + pct(c.g) + ";" + pct(c.b);
        pos = end;
    }
    out.append(printed, pos, std::string::npos);
    return out;
}

struct RgbaImage {
    int width, height;
    std::vector<std::uint8_t> bytes;
};

// The frame's surface as RGBA pixels of the given size, each taken from the
// nearest surface pixel (the very pixel when the surface has that size): in
// pixel output the terminal gets exactly the pixels it shows, with no
// blending of neighbouring colours.
RgbaImage frame_rgba(const Graphics& g, const std::vector<std::uint32_t>& colours, int width, int height) {
    RgbaImage img{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    const std::vector<std::uint8_t>& px = g.pixels();
    const PixelSize surface = g.surface();
    std::size_t i = 0;
    for (int y = 0; y < height; ++y) {
        const int sy = static_cast<int>(static_cast<long>(y) * surface.height / height);
        for (int x = 0; x < width; ++x, i += 4) {
            const int sx = static_cast<int>(static_cast<long>(x) * surface.width / width);
            const std::uint32_t c = colours[px[static_cast<std::size_t>(sy) * surface.width + sx] & 15];
            img.bytes[i + 0] = static_cast<std::uint8_t>(c >> 16);
            img.bytes[i + 1] = static_cast<std::uint8_t>(c >> 8);
            img.bytes[i + 2] = static_cast<std::uint8_t>(c);
            img.bytes[i + 3] = 255;
        }
    }
    return img;
}

ChafaCanvasMode canvas_mode(const OutputPlan& plan) {
    if (plan.pixels == PixelOutput::sixel) return CHAFA_CANVAS_MODE_INDEXED_16;
    if (plan.pixels != PixelOutput::symbols) return CHAFA_CANVAS_MODE_TRUECOLOR;
    // Eight colours go through the 16-colour palette too (chafa's own
    // 8-colour matching strays into unrelated colours), then lose their
    // bright codes.
    return plan.colours == ColorMode::kMono ? CHAFA_CANVAS_MODE_FGBG : CHAFA_CANVAS_MODE_INDEXED_16;
}

ChafaPixelMode pixel_mode(PixelOutput p) {
    switch (p) {
    case PixelOutput::sixel: return CHAFA_PIXEL_MODE_SIXELS;
    case PixelOutput::kitty: return CHAFA_PIXEL_MODE_KITTY;
    case PixelOutput::iterm2: return CHAFA_PIXEL_MODE_ITERM2;
    case PixelOutput::symbols: break;
    }
    return CHAFA_PIXEL_MODE_SYMBOLS;
}

struct CanvasSize {
    int cols, rows;
};

// Rows of pixels in one band of a sixel image.
constexpr int kSixelBand = 6;

// A cell's size in pixels; where the terminal does not tell, a common one
// for pixel output, and for symbols the usual 1:2 shape.
PixelSize cell_size(const OutputPlan& plan) {
    const bool pixels = plan.pixels != PixelOutput::symbols;
    return PixelSize{plan.cell_w > 0 ? plan.cell_w : (pixels ? 10 : 1),
                     plan.cell_h > 0 ? plan.cell_h : (pixels ? 20 : 2)};
}

// The largest 4:3 area that fits, in cells. A sixel image also stays
// within the largest image the terminal accepts: a larger one is dropped.
CanvasSize fit_canvas(const OutputPlan& plan, int cell_w, int cell_h) {
    gint w = std::max(plan.cols, 1);
    gint h = std::max(plan.pixels == PixelOutput::symbols ? plan.rows : plan.rows - 1, 1);
    if (plan.pixels == PixelOutput::sixel) {
        w = std::max(std::min(w, plan.sixel_limit.width / cell_w), 1);
        h = std::max(std::min(h, plan.sixel_limit.height / cell_h), 1);
    }
    chafa_calc_canvas_geometry(640, 480, &w, &h, static_cast<gfloat>(cell_w) / static_cast<gfloat>(cell_h), TRUE,
                               FALSE);
    return CanvasSize{std::max(w, 1), std::max(h, 1)};
}

// The symbols the picture is made of. The Linux console's font has only
// the half blocks; elsewhere eighth blocks, quarters and line pieces, and
// with colours Braille dots too, which show the dot field as small stars
// (with two colours they would only fill the empty cells).
ChafaSymbolTags symbol_tags(const OutputPlan& plan) {
    int tags = CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID | CHAFA_SYMBOL_TAG_HALF;
    if (plan.console_font) return static_cast<ChafaSymbolTags>(tags);
    tags |= CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_BORDER | CHAFA_SYMBOL_TAG_QUAD;
    if (plan.colours != ColorMode::kMono) tags |= CHAFA_SYMBOL_TAG_BRAILLE;
    return static_cast<ChafaSymbolTags>(tags);
}

// chafa's entry for the terminal the environment names.
ChafaTermInfo* detected_term_info() {
    gchar** env = g_get_environ();
    ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), env);
    g_strfreev(env);
    return info;
}

ChafaTermInfo* make_term_info() {
    ChafaTermDb* db = chafa_term_db_get_default();
    ChafaTermInfo* info = detected_term_info();
    // Whatever the entry lacks (sixels on a terminal chafa does not know to
    // have them) comes from the complete fallback set.
    ChafaTermInfo* fallback = chafa_term_db_get_fallback_info(db);
    chafa_term_info_supplement(info, fallback);
    chafa_term_info_unref(fallback);
    return info;
}

std::string cursor_to(int row, int col) {
    return "\033[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

struct CellPos {
    int row, col;
};

// Top-left cell of the centred picture.
CellPos canvas_origin(const OutputPlan& plan, CanvasSize size) {
    return CellPos{std::max((plan.rows - size.rows) / 2, 0), std::max((plan.cols - size.cols) / 2, 0)};
}

// Puts each printed row at its place so the picture is centred.
std::string place(const std::string& printed, const OutputPlan& plan, CanvasSize size) {
    const int top = canvas_origin(plan, size).row;
    const int left = canvas_origin(plan, size).col;
    if (plan.pixels != PixelOutput::symbols) return cursor_to(top, left) + printed;
    std::string out;
    std::size_t start = 0;
    for (int row = 0; start <= printed.size(); ++row) {
        std::size_t end = printed.find('\n', start);
        if (end == std::string::npos) end = printed.size();
        out += cursor_to(top + row, left);
        out.append(printed, start, end - start);
        start = end + 1;
    }
    return out + "\033[0m";
}

// The select-graphic-rendition parameters of palette index `index` of the
// frame as the terminal is sent it: the game's way for its colour mode (the
// frame's exact colour, its nearest 256-colour entry or its ANSI colour),
// except that with eight colours dark grey stays grey and bright colours
// become their normal ones (the picture has no bold to brighten them).
std::string index_params(const Graphics& g, int index, bool foreground, ColorMode mode) {
    if (mode == ColorMode::kEight) {
        const auto ansi = static_cast<std::uint32_t>(ansi_in_eight(cga_to_ansi(index)));
        return ui::term::color_params({ui::term::Color::Kind::kAnsi, ansi}, foreground);
    }
    const Rgb c = g.colour_rgb(index);
    return ui::term::color_params(ui::term::palette_color(index, {c.r, c.g, c.b}, mode), foreground);
}

// The colour of an SGR code of chafa's 16-colour output as the palette
// index it stands for, or -1 for any other code.
struct CodedColour {
    int index;
    bool foreground;
};
CodedColour coded_colour(int code) {
    if (code >= 30 && code <= 37) return {cga_to_ansi(code - 30), true};
    if (code >= 40 && code <= 47) return {cga_to_ansi(code - 40), false};
    if (code >= 90 && code <= 97) return {cga_to_ansi(code - 90 + 8), true};
    if (code >= 100 && code <= 107) return {cga_to_ansi(code - 100 + 8), false};
    return {-1, false};
}

// chafa's 16-colour output with every colour code turned into the
// terminal's code for the same palette index.
std::string recoloured(const std::string& printed, const Graphics& g, ColorMode mode) {
    // Worked out once per index: the output holds thousands of codes.
    std::array<std::array<std::string, 2>, 16> codes;
    for (int i = 0; i < 16; ++i) {
        for (int foreground = 0; foreground < 2; ++foreground) {
            codes[i][foreground] = index_params(g, i, foreground != 0, mode);
        }
    }
    std::string out;
    out.reserve(printed.size());
    std::size_t pos = 0;
    while (pos < printed.size()) {
        const std::size_t csi = printed.find("\033[", pos);
        if (csi == std::string::npos) break;
        std::size_t end = csi + 2;
        while (end < printed.size() &&
               (std::isdigit(static_cast<unsigned char>(printed[end])) || printed[end] == ';')) {
            ++end;
        }
        out.append(printed, pos, csi + 2 - pos);
        pos = csi + 2;
        if (end >= printed.size() || printed[end] != 'm') continue;
        const std::string params = printed.substr(csi + 2, end - csi - 2);
        std::size_t start = 0;
        for (;;) {
            const std::size_t semi = params.find(';', start);
            const std::string code = params.substr(start, semi - start);
            const CodedColour colour = coded_colour(code.empty() || code.size() > 3 ? 0 : std::stoi(code));
            out += colour.index < 0 ? code : codes[colour.index][colour.foreground ? 1 : 0];
            if (semi == std::string::npos) break;
            out += ';';
            start = semi + 1;
        }
        out += 'm';
        pos = end + 1;
    }
    out.append(printed, pos, std::string::npos);
    return out;
}

// chafa fills some empty cells with the Braille pattern without dots: a
// space shows the same in a third of the bytes.
std::string blank_braille_as_spaces(const std::string& printed) {
    static const std::string kBlankBraille = "\u2800";
    std::string out;
    out.reserve(printed.size());
    std::size_t pos = 0;
    for (std::size_t at = printed.find(kBlankBraille); at != std::string::npos; at = printed.find(kBlankBraille, pos)) {
        out.append(printed, pos, at - pos);
        out += ' ';
        pos = at + kBlankBraille.size();
    }
    out.append(printed, pos, std::string::npos);
    return out;
}

// SGR for the texts: the frame's brightest colour on its background, or
// the terminal's own colours when it has only two, which keeps them
// readable on light and dark backgrounds alike.
std::string text_style(const Graphics& g, const OutputPlan& plan, bool emphasised) {
    std::string sgr = "\033[0";
    if (plan.colours != ColorMode::kMono) {
        sgr += ";" + index_params(g, g.colour_count() - 1, true, plan.colours);
        sgr += ";" + index_params(g, 0, false, plan.colours);
    }
    if (emphasised) sgr += ";1";
    return sgr + "m";
}

// The cell a frame pixel falls in, on the canvas.
CellPos cell_of(const Graphics& g, CanvasSize size, long x, long y) {
    return CellPos{static_cast<int>(y * size.rows / g.height()), static_cast<int>(x * size.cols / g.width())};
}

std::string repeated(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// A rectangle of box-drawing characters through the cells its lines fall in.
std::string written_outline(const PixelRect& r, const Graphics& g, CanvasSize size, CellPos origin) {
    const CellPos a = cell_of(g, size, r.left, r.top);
    const CellPos b = cell_of(g, size, r.left + r.width - 1, r.top + r.height - 1);
    if (b.row <= a.row || b.col <= a.col) return {};
    const std::string across = repeated("\u2500", b.col - a.col - 1);
    std::string out = cursor_to(origin.row + a.row, origin.col + a.col) + "\u250c" + across + "\u2510";
    for (int row = a.row + 1; row < b.row; ++row) {
        out += cursor_to(origin.row + row, origin.col + a.col) + "\u2502";
        out += cursor_to(origin.row + row, origin.col + b.col) + "\u2502";
    }
    return out + cursor_to(origin.row + b.row, origin.col + a.col) + "\u2514" + across + "\u2518";
}

// Each text on the row through the middle of its box, from the column
// where its box starts (a spaced-out text centred on the columns its box
// covers), kept off the frame's sides; a text that would land on the row
// of the one before goes one row lower.
std::string written_overlay(const SymbolOverlay& overlay, const Graphics& g, const OutputPlan& plan, CanvasSize size) {
    const CellPos origin = canvas_origin(plan, size);
    std::string out;
    if (!overlay.outlines.empty()) out += text_style(g, plan, false);
    for (const PixelRect& r : overlay.outlines) out += written_outline(r, g, size, origin);
    int previous_row = -1;
    for (const FrameText& t : overlay.texts) {
        const long mid_y = t.box.top + t.box.height / 2;
        int row = static_cast<int>(mid_y * size.rows / g.height());
        row = std::min(std::max(row, previous_row + 1), size.rows - 1);
        previous_row = row;
        const long right = t.box.left + t.box.width;
        const int first = static_cast<int>(static_cast<long>(t.box.left) * size.cols / g.width());
        const int end = static_cast<int>((right * size.cols + g.width() - 1) / g.width());
        std::string text = set_for_cells(t.text, end - first);
        const bool spaced = text != t.text;
        const int inside = std::max(size.cols - 2, 1);
        if (static_cast<int>(text.size()) > inside) text.resize(static_cast<std::size_t>(inside));
        const int length = static_cast<int>(text.size());
        const int wanted = spaced ? first + (end - first - length) / 2 : first;
        const int col = std::max(std::min(wanted, size.cols - 1 - length), std::min(1, size.cols - length));
        out += cursor_to(origin.row + row, origin.col + col) + text_style(g, plan, t.emphasised) + text;
    }
    return out.empty() ? out : out + "\033[0m";
}

}  // namespace

std::string set_for_cells(std::string_view text, int cells) {
    auto is_lower = [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; };
    auto is_upper = [](char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; };
    if (std::any_of(text.begin(), text.end(), is_lower) || std::none_of(text.begin(), text.end(), is_upper)) {
        return std::string(text);
    }
    std::string spaced;
    bool word_break = false;
    for (char c : text) {
        if (c == ' ') {
            word_break = true;
            continue;
        }
        if (!spaced.empty()) spaced += word_break ? "   " : " ";
        spaced += c;
        word_break = false;
    }
    return static_cast<int>(spaced.size()) <= cells ? spaced : std::string(text);
}

int ansi_in_eight(int ansi) { return ansi == 8 ? 7 : ansi & 7; }

PixelSize pixel_image_size(const OutputPlan& plan) {
    const PixelSize cell = cell_size(plan);
    const CanvasSize size = fit_canvas(plan, cell.width, cell.height);
    const int height = size.rows * cell.height;
    // A sixel image is sent in bands of six rows: only whole bands.
    const int band = plan.pixels == PixelOutput::sixel ? kSixelBand : 1;
    return PixelSize{size.cols * cell.width, std::max(height - height % band, band)};
}

std::string render_frame(const Graphics& g, const OutputPlan& plan, const SymbolOverlay& overlay) {
    const bool pixels = plan.pixels != PixelOutput::symbols;
    const PixelSize cell = cell_size(plan);
    const CanvasSize size = fit_canvas(plan, cell.width, cell.height);
    const PixelSize image = pixels ? pixel_image_size(plan) : g.surface();

    ChafaCanvasConfig* config = chafa_canvas_config_new();
    if (plan.pixels == PixelOutput::sixel) {
        // chafa makes a sixel image of the canvas's whole bands, scaling
        // (and so blurring) the picture into them; a canvas of cells one
        // band high is exactly the image, taken as it is.
        chafa_canvas_config_set_geometry(config, size.cols, image.height / kSixelBand);
        chafa_canvas_config_set_cell_geometry(config, cell.width, kSixelBand);
    } else {
        chafa_canvas_config_set_geometry(config, size.cols, size.rows);
        if (pixels) chafa_canvas_config_set_cell_geometry(config, cell.width, cell.height);
    }
    chafa_canvas_config_set_pixel_mode(config, pixel_mode(plan.pixels));
    chafa_canvas_config_set_canvas_mode(config, canvas_mode(plan));
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_fg_color(config, 0xFFFFFF);
    chafa_canvas_config_set_bg_color(config, 0x000000);
    ChafaSymbolMap* symbols = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(symbols, symbol_tags(plan));
    chafa_canvas_config_set_symbol_map(config, symbols);

    ChafaCanvas* canvas = chafa_canvas_new(config);
    std::string out;
    if (canvas != nullptr) {
        const RgbaImage img = frame_rgba(g, frame_colours(g, feed_for(plan)), image.width, image.height);
        chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, img.bytes.data(), img.width, img.height,
                                     img.width * 4);
        ChafaTermInfo* info = make_term_info();
        GString* printed = chafa_canvas_print(canvas, info);
        std::string text(printed->str, printed->len);
        if (plan.pixels == PixelOutput::sixel) text = retinted_sixels(text, g);
        if (!pixels && plan.colours != ColorMode::kMono) text = recoloured(text, g, plan.colours);
        if (!pixels) text = blank_braille_as_spaces(text);
        out = place(text, plan, size);
        if (!pixels) out += written_overlay(overlay, g, plan, size);
        g_string_free(printed, TRUE);
        chafa_term_info_unref(info);
        chafa_canvas_unref(canvas);
    }
    chafa_symbol_map_unref(symbols);
    chafa_canvas_config_unref(config);
    return out;
}
PixelProtocols detect_pixel_protocols() {
    ChafaTermInfo* info = detected_term_info();
    PixelProtocols p;
    p.kitty = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1);
    p.iterm2 = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE);
    chafa_term_info_unref(info);
    return p;
}

}  // namespace intro
