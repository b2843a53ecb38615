/*
 * Tests for the intro's terminal handling: adapter detection from terminal facts, parsing of the
 * device- and graphics-attributes answers, removal of those answers from typed input, the choice
 * of pixel protocol, and the rendering of frames and the title as coloured symbols or as sixel,
 * kitty and iTerm2 images. Detection tests feed literal answer strings to the parsers. Output
 * tests build an OutputPlan, draw onto a Graphics surface, call render_frame or render_title, and
 * pick the result apart with small helpers. Those helpers read SGR colour codes, UTF-8 characters,
 * sixel raster sizes and colour registers out of the escape stream.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "intro/terminal.h"

namespace intro {
namespace {

using ui::term::ColorMode;

// No terminal, or an unset, empty or "dumb" TERM, gives no adapter. A mono colour mode gives cga,
// and every colour mode gives vga, whether or not the program runs inside tmux.
TEST(IntroDetection, TerminalBecomesAnAdapter) {
    struct Case {
        const char* what;
        // Built positionally; as the case names show, the fields are: is a terminal, TERM is set,
        // the TERM value, the colour mode, inside tmux.
        TerminalFacts facts;
        Adapter adapter;
    };
    const Case cases[] = {
        {"not a terminal", {false, true, "xterm-256color", ColorMode::k256, false}, Adapter::none},
        {"TERM unset", {true, false, "", ColorMode::kMono, false}, Adapter::none},
        {"TERM empty", {true, true, "", ColorMode::kMono, false}, Adapter::none},
        {"TERM dumb", {true, true, "dumb", ColorMode::kMono, false}, Adapter::none},
        {"two colours", {true, true, "vt100", ColorMode::kMono, false}, Adapter::cga},
        {"eight colours", {true, true, "xterm", ColorMode::kEight, false}, Adapter::vga},
        {"sixteen colours", {true, true, "screen", ColorMode::kSixteen, false}, Adapter::vga},
        {"256 colours", {true, true, "xterm-256color", ColorMode::k256, false}, Adapter::vga},
        {"direct colour", {true, true, "xterm-256color", ColorMode::kDirect, false}, Adapter::vga},
        {"in tmux", {true, true, "tmux-256color", ColorMode::k256, true}, Adapter::vga},
    };
    for (const Case& c : cases) EXPECT_EQ(detect_adapter(c.facts), c.adapter) << c.what;
}

// attributes_list(answer, 4) tells whether 4 appears as a whole parameter of the device-attributes
// answer. "14;24" does not count, and an answer lacking its final 'c' does not count. A leading
// graphics answer ending in 'S' is skipped even when its own parameters contain 4, as in
// "2;0;4;4S".
TEST(IntroDetection, DeviceAttributesAnswer) {
    struct Case {
        const char* answer;
        bool sixel;
    };
    const Case cases[] = {
        {"\033[?62;4;22c", true},
        {"\033[?4c", true},
        {"\033[?63;1;2;4c", true},
        {"\033[?64;1;2;6;9;15;18;21;22c", false},
        {"\033[?1;2c", false},
        {"\033[?14;24c", false},
        {"\033[?62;4", false},  // cut short
        {"", false},
        {"4c", false},
        // The graphics-attributes answer comes first and is not mistaken
        // for the attributes.
        {"\033[?2;0;1000;1000S\033[?62;22c", false},
        {"\033[?2;0;1000;1000S\033[?62;4;22c", true},
        {"\033[?2;0;4;4S\033[?1;2c", false},
    };
    for (const Case& c : cases) {
        // The leading ESC is dropped from the failure message so it prints readably; for the empty
        // answer the offset stays 0.
        EXPECT_EQ(attributes_list(c.answer, 4), c.sixel) << std::string(c.answer + (c.answer[0] ? 1 : 0));
    }
}

// sixel_limit takes the item-2 answer with status 0 and two positive sizes, even when another
// item's answer comes first. A non-zero status, a missing height, zero sizes or a cut-short answer
// give no limit.
TEST(IntroDetection, GraphicsAttributesAnswer) {
    struct Case {
        const char* answer;
        bool limited;
        int width, height;
    };
    const Case cases[] = {
        {"\033[?2;0;1000;1000S", true, 1000, 1000},
        {"\033[?2;0;4096;2048S\033[?62;4c", true, 4096, 2048},
        {"\033[?1;0;256S\033[?2;0;800;480S\033[?63;4c", true, 800, 480},  // colour registers first
        {"\033[?2;3;0S\033[?62;4c", false, 0, 0},                         // failure
        {"\033[?2;0;1000S", false, 0, 0},                                 // no height
        {"\033[?2;0;0;0S", false, 0, 0},
        {"\033[?2;0;1000;10", false, 0, 0},  // cut short
        {"\033[?62;4;22c", false, 0, 0},     // only the attributes
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto limit = sixel_limit(c.answer);
        // ASSERT ends the test at the first case whose presence of a limit is wrong.
        ASSERT_EQ(limit.has_value(), c.limited) << std::string(c.answer + (c.answer[0] ? 1 : 0));
        if (!limit) continue;
        EXPECT_EQ(limit->width, c.width);
        EXPECT_EQ(limit->height, c.height);
    }
}

// without_answers keeps every byte that is not part of a complete answer, so a key typed before,
// between or after the answers survives. An arrow key's escape sequence, which has no answer form,
// is kept whole.
TEST(IntroDetection, KeysTypedAmongTheAnswersAreKept) {
    struct Case {
        const char* input;
        const char* typed;
    };
    const Case cases[] = {
        {"\033[?2;0;1000;1000S\033[?62;4c", ""},
        {"x\033[?2;0;1000;1000S\033[?62;4c", "x"},
        {"\033[?2;0;1000;1000Sy\033[?62;4c", "y"},
        {"\033[?62;4c\r", "\r"},
        {"\033[A", "\033[A"},  // an arrow key
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(without_answers(c.input), c.typed) << testing::PrintToString(std::string(c.input));
    }
}

// tmux forces symbols even when every protocol is available. Otherwise sixel wins over kitty, and
// kitty over iTerm2, with symbols when none is available.
TEST(IntroDetection, PixelOutputChoice) {
    struct Case {
        bool tmux, sixel, kitty, iterm2;
        PixelOutput out;
    };
    const Case cases[] = {
        {true, true, true, true, PixelOutput::symbols},     {false, true, true, false, PixelOutput::sixel},
        {false, false, true, false, PixelOutput::kitty},    {false, false, false, true, PixelOutput::iterm2},
        {false, false, false, false, PixelOutput::symbols},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choose_pixel_output(c.tmux, c.sixel, c.kitty, c.iterm2), c.out);
    }
}

// Fills every pixel of an ega_high surface with one palette index, after setting the viewport to
// the whole surface, so each rendered cell carries only that colour.
Graphics solid(int colour) {
    Graphics g(Mode::ega_high);
    g.set_viewport(0, 0, g.max_x(), g.max_y(), false);
    for (int y = 0; y <= g.max_y(); ++y) {
        for (int x = 0; x <= g.max_x(); ++x) g.put_pixel(x, y, colour);
    }
    return g;
}

// Builds the SGR parameter and final 'm' for an ANSI colour 0-15 without the leading ESC[, so it
// matches both a lone code and one following another parameter. Example: ansi 12 as background
// gives 100 + (12 & 7) = "104m".
std::string sgr(int ansi, bool background) {
    int base = ansi < 8 ? (background ? 40 : 30) : (background ? 100 : 90);
    return std::to_string(base + (ansi & 7)) + "m";
}

// In sixteen-colour mode a solid frame of palette index i must show as cga_to_ansi(i), either as
// foreground or as background.
TEST(IntroOutput, SixteenColourTerminalGetsThePaletteIndexDirectly) {
    OutputPlan plan;
    plan.pixels = PixelOutput::symbols;
    plan.colours = ColorMode::kSixteen;
    plan.cols = 40;
    plan.rows = 12;
    for (int i = 1; i < 16; ++i) {
        const std::string out = render_frame(solid(i), plan);
        const int ansi = ui::term::cga_to_ansi(i);
        const bool has = out.find(sgr(ansi, false)) != std::string::npos ||
                         out.find(sgr(ansi, true)) != std::string::npos ||
                         out.find(";" + sgr(ansi, true)) != std::string::npos;
        EXPECT_TRUE(has) << "index " << i << " should show as ANSI " << ansi;
        // Dark colours stay dark: no bright code appears for them.
        if (ansi < 8) {
            EXPECT_EQ(out.find(sgr(ansi + 8, false)), std::string::npos) << i;
            EXPECT_EQ(out.find(sgr(ansi + 8, true)), std::string::npos) << i;
        }
    }
}

// Every SGR colour code in the output.
std::vector<int> colour_codes(const std::string& out) {
    // Splits each SGR parameter list on ';' and keeps only basic and bright foreground or
    // background codes. Example: "1;31" yields just 31. An empty list ends the loop at once,
    // because start moves past the end.
    std::vector<int> codes;
    static const std::regex sgr("\033\\[([0-9;]*)m");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), sgr); it != std::sregex_iterator(); ++it) {
        const std::string params = (*it)[1];
        std::size_t start = 0;
        // The <= lets the last parameter, which has no ';' after it, be read; semi then equals the
        // size.
        while (start <= params.size()) {
            const std::size_t semi = std::min(params.find(';', start), params.size());
            if (semi > start) {
                const int n = std::stoi(params.substr(start, semi - start));
                const bool colour =
                    (n >= 30 && n <= 37) || (n >= 40 && n <= 47) || (n >= 90 && n <= 97) || (n >= 100 && n <= 107);
                if (colour) codes.push_back(n);
            }
            start = semi + 1;
        }
    }
    return codes;
}

// Eight-colour output may only use codes 30-37 and 40-47. For each index the expected table gives
// the one ANSI colour it may show as: grey (8) and white (15) both become 7, and the bright
// indices take their dark counterparts.
TEST(IntroOutput, EightColourTerminalKeepsGreyGreyAndUsesNoOtherColour) {
    // Palette index -> the one ANSI colour it may show as.
    const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 7, 4, 2, 6, 1, 5, 3, 7};
    OutputPlan plan;
    plan.colours = ColorMode::kEight;
    plan.cols = 40;
    plan.rows = 12;
    for (int i = 1; i < 16; ++i) {
        // A checkerboard of the colour and black: cells mix the two.
        Graphics g(Mode::ega_high);
        g.set_viewport(0, 0, g.max_x(), g.max_y(), false);
        for (int y = 0; y <= g.max_y(); ++y) {
            // Blocks 7 pixels wide and 5 high alternate between index i and black, so cells
            // straddle both. Example: x = 7, y = 0 gives (1 + 0) % 2 = 1, which is colour i.
            for (int x = 0; x <= g.max_x(); ++x) g.put_pixel(x, y, ((x / 7 + y / 5) % 2) ? i : 0);
        }
        const std::vector<int> codes = colour_codes(render_frame(g, plan));
        ASSERT_FALSE(codes.empty()) << i;
        bool shown = false;
        for (int code : codes) {
            EXPECT_TRUE((code >= 30 && code <= 37) || (code >= 40 && code <= 47)) << "index " << i << ": " << code;
            // code % 10 gives the colour whether the code is a foreground (3x) or a background
            // (4x).
            shown = shown || code % 10 == expected[i];
        }
        EXPECT_TRUE(shown) << "index " << i << " shows as ANSI " << expected[i];
    }
    // The argument is an ANSI colour. Bright ones drop to their dark form (11 to 3), 8 and 15 both
    // become 7 rather than black, and a dark one such as 4 stays as it is.
    EXPECT_EQ(ansi_in_eight(8), 7);
    EXPECT_EQ(ansi_in_eight(15), 7);
    EXPECT_EQ(ansi_in_eight(11), 3);
    EXPECT_EQ(ansi_in_eight(4), 4);
}

// Every colour an SGR sequence of the output sets, as its parameters
// ("31", "48;5;16", "38;2;255;255;255").
std::set<std::string> colour_settings(const std::string& out) {
    // Empty parameters count as 0. A 38 or 48 takes four more parameters after "2" (38;2;r;g;b)
    // and two otherwise (48;5;n). i then jumps past them, so their numbers are not read as basic
    // codes.
    std::set<std::string> found;
    static const std::regex sgr("\033\\[([0-9;]*)m");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), sgr); it != std::sregex_iterator(); ++it) {
        std::vector<std::string> params;
        std::stringstream all((*it)[1].str());
        for (std::string p; std::getline(all, p, ';');) params.push_back(p);
        for (std::size_t i = 0; i < params.size(); ++i) {
            const int n = params[i].empty() ? 0 : std::stoi(params[i]);
            if ((n == 38 || n == 48) && i + 1 < params.size()) {
                const std::size_t count = params[i + 1] == "2" ? 5 : 3;
                std::string setting = params[i];
                for (std::size_t k = i + 1; k < i + count && k < params.size(); ++k) setting += ";" + params[k];
                found.insert(setting);
                i += count - 1;
            } else if ((n >= 30 && n <= 37) || (n >= 40 && n <= 47) || (n >= 90 && n <= 97) || (n >= 100 && n <= 107)) {
                found.insert(params[i]);
            }
        }
    }
    return found;
}

// The settings of palette index i of g as the game sends it in the mode.
std::string game_setting(const Graphics& g, int i, ColorMode mode, bool foreground) {
    // Reads the RGB of palette index i from the surface and passes it through
    // ui::term::palette_color and color_params. The result is the exact parameter string expected
    // for that colour in that mode.
    const Rgb c = g.colour_rgb(i);
    return ui::term::color_params(ui::term::palette_color(i, {c.r, c.g, c.b}, mode), foreground);
}

// In each mode, a solid frame must use index i's own setting, and the rendered title may use only
// the sixteen palette settings as foreground or background.
TEST(IntroOutput, SymbolsTakeThePaletteAsTheGameSendsItInTheSameTerminal) {
    for (ColorMode mode : {ColorMode::kDirect, ColorMode::k256, ColorMode::kSixteen}) {
        OutputPlan plan;
        plan.colours = mode;
        plan.cols = 40;
        plan.rows = 12;
        const std::string what = "mode " + std::to_string(static_cast<int>(mode));
        // A frame of one colour shows as that colour, in the mode's form.
        for (int i = 1; i < 16; ++i) {
            const Graphics g = solid(i);
            const std::set<std::string> used = colour_settings(render_frame(g, plan));
            const bool shown =
                used.count(game_setting(g, i, mode, true)) > 0 || used.count(game_setting(g, i, mode, false)) > 0;
            EXPECT_TRUE(shown) << what << ", index " << i;
        }
        // The whole title: every colour is one of its palette's as the game
        // would send it, texts included (white on black).
        const ScreenChoice choice = *choose_screen(Adapter::vga);
        Graphics g(choice.mode);
        draw_title_picture(g, choice.layout);
        std::set<std::string> allowed;
        for (int i = 0; i < 16; ++i) {
            allowed.insert(game_setting(g, i, mode, true));
            allowed.insert(game_setting(g, i, mode, false));
        }
        const std::set<std::string> used = colour_settings(render_title(choice, plan));
        for (const std::string& setting : used) EXPECT_EQ(allowed.count(setting), 1u) << what << ": " << setting;
        EXPECT_EQ(used.count(game_setting(g, 15, mode, true)), 1u) << what << ": the texts' white";
        // At least eight distinct settings show that the title's colours are not collapsed into a
        // few.
        EXPECT_GE(used.size(), 8u) << what;
    }
}

// Every character above ASCII in UTF-8 text.
std::set<char32_t> non_ascii(const std::string& out) {
    // Decodes UTF-8 by its lead byte: below 0x80 one byte, below 0xE0 two, below 0xF0 three, else
    // four. The lead keeps 0xFF >> (length + 1) of its bits. Example: E2 96 80 gives (0x2 << 12) |
    // (0x16 << 6) | 0 = U+2580. A sequence cut off by the end of the text is skipped.
    std::set<char32_t> found;
    for (std::size_t i = 0; i < out.size();) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (length > 1 && i + static_cast<std::size_t>(length) <= out.size()) {
            char32_t cp = c & (0xFF >> (length + 1));
            for (int k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(out[i + k]) & 0x3F);
            found.insert(cp);
        }
        i += static_cast<std::size_t>(length);
    }
    return found;
}

// The Unicode braille patterns block, U+2800 to U+28FF.
bool braille(char32_t c) { return c >= 0x2800 && c <= 0x28FF; }

// With the console font only the listed block and box characters may appear. Braille stars appear
// exactly when the font is not the console's and the terminal has colour. The blank braille U+2800
// never appears in any case.
TEST(IntroOutput, SymbolsSuitTheTerminalsFont) {
    // The Linux console's font: half blocks, the full block and the box
    // lines of the frame, nothing else.
    const std::set<char32_t> console = {0x2580, 0x2584, 0x2588, 0x258C, 0x2590, 0x250C,
                                        0x2510, 0x2514, 0x2518, 0x2500, 0x2502};
    struct Case {
        bool console_font;
        ColorMode colours;
        bool stars_as_braille;
    };
    const Case cases[] = {
        {true, ColorMode::kEight, false}, {true, ColorMode::kSixteen, false}, {false, ColorMode::kDirect, true},
        {false, ColorMode::k256, true},   {false, ColorMode::kSixteen, true}, {false, ColorMode::kEight, true},
        {false, ColorMode::kMono, false},
    };
    for (const Case& c : cases) {
        OutputPlan plan;
        plan.console_font = c.console_font;
        plan.colours = c.colours;
        // Mono uses the cga screen choice and every colour mode the vga one, matching what
        // detect_adapter gives them.
        const Adapter adapter = c.colours == ColorMode::kMono ? Adapter::cga : Adapter::vga;
        const std::set<char32_t> used = non_ascii(render_title(*choose_screen(adapter), plan));
        const std::string what =
            std::string(c.console_font ? "console " : "") + std::to_string(static_cast<int>(c.colours));
        if (c.console_font) {
            for (char32_t ch : used) {
                EXPECT_EQ(console.count(ch), 1u) << what << ": U+" << std::hex << static_cast<int>(ch);
            }
        }
        EXPECT_EQ(std::any_of(used.begin(), used.end(), braille), c.stars_as_braille) << what;
        EXPECT_EQ(used.count(0x2800), 0u) << what << ": empty cells are blanks";
    }
}

// set_for_cells spaces out all-capital text when the spaced form fits the cells. It puts one space
// between letters and three between words. "CLASSIC" spaced takes 13 cells, so it fits in 13 but
// not in 12. "CLASSIC VOIDFARER" takes 13 + 3 + 17 = 33 cells. Text with lower case or no letters
// is left as it is.
TEST(IntroOutput, HeadlineCapitalsAreSpacedOutWhenThereIsRoom) {
    struct Case {
        const char* text;
        int cells;
        const char* set;
    };
    const Case cases[] = {
        {"CLASSIC", 13, "C L A S S I C"},
        {"CLASSIC", 40, "C L A S S I C"},
        {"CLASSIC", 12, "CLASSIC"},
        {"CLASSIC VOIDFARER", 33, "C L A S S I C   V O I D F A R E R"},
        {"CLASSIC VOIDFARER", 32, "CLASSIC VOIDFARER"},
        {"Presents:", 40, "Presents:"},
        {"( Skyreel - I )", 40, "( Skyreel - I )"},
        {"...", 40, "..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(set_for_cells(c.text, c.cells), c.set) << c.text << " in " << c.cells;
    }
}

// Each row holds two pixel rows, so 25 rows give 50, and 50 × 4/3 is about 66.7 cells of width.
// Centring gives (100 - 66) / 2 + 1 = 18 or (100 - 67) / 2 + 1 = 17.
TEST(IntroOutput, SymbolsAreFittedAndCentred) {
    OutputPlan plan;
    plan.cols = 100;
    plan.rows = 25;
    const std::string out = render_frame(solid(15), plan);
    // 25 rows of half-height cells hold a 4:3 picture 66 or 67 cells wide,
    // centred: it starts in column 17 or 18 (1-based) of every row.
    for (int row : {1, 13, 25}) {
        const std::string at = "\033[" + std::to_string(row) + ";";
        const std::size_t pos = out.find(at);
        ASSERT_NE(pos, std::string::npos) << "row " << row;
        // The first cursor move to the row is read; stoi stops at the ';' or 'H' after the column.
        const int col = std::stoi(out.substr(pos + at.size()));
        EXPECT_TRUE(col == 17 || col == 18) << "column " << col;
    }
    EXPECT_EQ(out.find("\033[26;"), std::string::npos) << "nothing below the last row";
}

// A 512 × 384 image takes 64 × 24 cells of 8 × 16. It sits at row (25 - 24) / 2 + 1 = 1 and column
// (80 - 64) / 2 + 1 = 9, and the output must begin with that cursor move.
TEST(IntroOutput, EachPixelProtocolGetsItsImage) {
    struct Case {
        PixelOutput pixels;
        const char* start;
    };
    const Case cases[] = {
        {PixelOutput::sixel, "\033P"},
        {PixelOutput::kitty, "\033_Ga=T,f=32,s=512,v=384"},  // 4:3, 64 x 24 cells of 8 x 16
        {PixelOutput::iterm2, "\033]1337;File=inline=1;width=64;height=24"},
    };
    Graphics g(Mode::ega_high);
    draw_title(g, Layout::large);
    for (const Case& c : cases) {
        OutputPlan plan;
        plan.pixels = c.pixels;
        plan.cols = 80;
        plan.rows = 25;
        plan.cell_w = 8;
        plan.cell_h = 16;
        const std::string out = render_frame(g, plan);
        // Centred: 8 columns free on each side, the image starts in column 9.
        EXPECT_EQ(out.rfind("\033[1;9H", 0), 0u) << int(c.pixels);
        EXPECT_NE(out.find(c.start), std::string::npos) << int(c.pixels);
    }
}

// Colour register definitions of a sixel image: register -> "r;g;b" in percent.
std::map<int, std::string> sixel_registers(const std::string& out) {
    // A register defined twice keeps its last definition.
    std::map<int, std::string> regs;
    static const std::regex def("#([0-9]+);2;([0-9]+;[0-9]+;[0-9]+)");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), def); it != std::sregex_iterator(); ++it) {
        regs[std::stoi((*it)[1])] = (*it)[2];
    }
    return regs;
}

// Rounds v × 100 / 255 to the nearest percent. Example: 170 gives (17000 + 127) / 255 = 67, and
// 255 gives 100.
std::string percent(Rgb c) {
    auto p = [](int v) { return std::to_string((v * 100 + 127) / 255); };
    return p(c.r) + ";" + p(c.g) + ";" + p(c.b);
}

// Sixteen registers are defined, one per palette index, numbered cga_to_ansi(i). Each holds that
// index's surface colour in percent.
TEST(IntroOutput, SixelsCarryTheFramesExactColours) {
    OutputPlan plan;
    plan.pixels = PixelOutput::sixel;
    plan.cols = 80;
    plan.rows = 25;
    plan.cell_w = 8;
    plan.cell_h = 16;
    Graphics g(Mode::ega_high);
    draw_title(g, Layout::large);
    const std::string out = render_frame(g, plan);
    ASSERT_NE(out.find("\033P"), std::string::npos) << "a sixel image starts";
    EXPECT_NE(out.find("\033\\"), std::string::npos) << "and ends";
    // 64 x 24 cells of 8 x 16 pixels: the 4:3 area that fits 80 x 24.
    EXPECT_NE(out.find("\"1;1;512;384"), std::string::npos);
    const std::map<int, std::string> regs = sixel_registers(out);
    ASSERT_EQ(regs.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        auto it = regs.find(ui::term::cga_to_ansi(i));
        ASSERT_NE(it, regs.end()) << "register for palette index " << i;
        EXPECT_EQ(it->second, percent(g.colour_rgb(i))) << "palette index " << i;
    }
}

}  // namespace
}  // namespace intro

namespace intro {
namespace {

// Width and height of the first sixel image's raster attributes.
PixelSize sixel_raster(const std::string& out) {
    // Matches the first raster attributes without requiring the ESC P before them.
    static const std::regex raster("\"1;1;([0-9]+);([0-9]+)");
    std::smatch m;
    if (!std::regex_search(out, m, raster)) return {};
    return PixelSize{std::stoi(m[1]), std::stoi(m[2])};
}

// The image must fit both the terminal's limit and the window minus one row, keep 4:3, be as large
// as that room allows, and start with a cursor move that centres it. Example: 80 × 25 cells of 8 ×
// 16 with a 4096 limit gives room 640 × 384, an image 512 × 384 and a move to "1;9H".
TEST(IntroOutput, SixelsStayWithinTheTerminalsLimitKeepingTheShape) {
    struct Case {
        int cols, rows, cell_w, cell_h;
        PixelSize limit;
    };
    const Case cases[] = {
        {160, 50, 8, 16, {600, 400}},     // the height limits
        {160, 50, 8, 16, {300, 1000}},    // the width limits
        {240, 70, 10, 20, {1000, 1000}},  // xterm's default on a large screen
        {80, 25, 8, 16, {4096, 4096}},    // the screen limits
        {40, 12, 7, 13, {64, 48}},        // tiny
    };
    Graphics g(Mode::ega_high);
    draw_title(g, Layout::large);
    for (const Case& c : cases) {
        OutputPlan plan;
        plan.pixels = PixelOutput::sixel;
        plan.cols = c.cols;
        plan.rows = c.rows;
        plan.cell_w = c.cell_w;
        plan.cell_h = c.cell_h;
        plan.sixel_limit = c.limit;
        const std::string out = render_frame(g, plan);
        const PixelSize size = sixel_raster(out);
        const std::string what = std::to_string(c.cols) + "x" + std::to_string(c.rows) + " within " +
                                 std::to_string(c.limit.width) + "x" + std::to_string(c.limit.height);
        ASSERT_GT(size.width, 0) << what;
        // Width is bounded by the smaller of the limit and all columns' pixels.
        EXPECT_LE(size.width, std::min(c.limit.width, c.cols * c.cell_w)) << what;
        // Height is bounded by the smaller of the limit and all rows but one.
        EXPECT_LE(size.height, std::min(c.limit.height, (c.rows - 1) * c.cell_h)) << what;
        // 4:3 to within one cell (and the six-pixel bands of sixels).
        EXPECT_NEAR(size.width * 3.0 / 4.0, size.height, c.cell_h + 6) << what;
        // As large as allowed: one more cell of height would not fit.
        const int room_w = std::min(c.limit.width, c.cols * c.cell_w);
        const int room_h = std::min(c.limit.height, (c.rows - 1) * c.cell_h);
        // Either two more cells of width or one more cell of height would exceed the room, so the
        // image is not smaller than it needs to be.
        EXPECT_TRUE(size.width + 2 * c.cell_w > room_w || size.height + c.cell_h > room_h) << what;
        // Centred.
        const int image_cols = size.width / c.cell_w;
        const int image_rows = (size.height + c.cell_h - 1) / c.cell_h;
        const std::string at = "\033[" + std::to_string((c.rows - image_rows) / 2 + 1) + ";" +
                               std::to_string((c.cols - image_cols) / 2 + 1) + "H";
        EXPECT_EQ(out.rfind(at, 0), 0u) << what << ": " << out.substr(1, 10);
    }
}

// The colour registers a sixel image draws with (not the definitions).
std::set<int> sixel_registers_used(const std::string& out) {
    std::set<int> used;
    // The lookahead requires a character other than a digit or ';' after the number. A selection
    // such as "#15!" therefore counts, while a definition "#15;2;..." does not.
    static const std::regex select("#([0-9]+)(?=[^0-9;])");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), select); it != std::sregex_iterator(); ++it) {
        used.insert(std::stoi((*it)[1]));
    }
    return used;
}

// For each cell height the raster must equal pixel_image_size exactly, and that height must be
// whole six-pixel bands. The surface has lines on every fifth row in its drawing colour, and the
// image may select only registers 0 and 15.
TEST(IntroOutput, SixelImageIsTheDrawnSurfacePixelForPixel) {
    // Cells whose rows do not add up to whole six-pixel bands (18 rows of
    // 13 pixels, 17 for the picture: 221) as well as ones that do: the image
    // is the surface as drawn, never scaled into the bands, which would
    // blend one-pixel white lines on black into greys.
    const int cell_heights[] = {13, 16, 17};
    for (int cell_h : cell_heights) {
        OutputPlan plan;
        plan.pixels = PixelOutput::sixel;
        plan.cols = 53;
        plan.rows = 18;
        plan.cell_w = 6;
        plan.cell_h = cell_h;
        const PixelSize size = pixel_image_size(plan);
        // The surface is made the size of the image, so render_frame has nothing to scale.
        Graphics g(Mode::ega_high, size);
        g.set_viewport(0, 0, g.max_x(), g.max_y(), false);
        for (int y = 0; y < g.height(); y += 5) g.line(0, y, g.max_x(), y);
        const std::string out = render_frame(g, plan);
        const PixelSize raster = sixel_raster(out);
        EXPECT_EQ(raster.width, size.width) << cell_h;
        EXPECT_EQ(raster.height, size.height) << cell_h;
        EXPECT_EQ(size.height % 6, 0) << cell_h;
        EXPECT_EQ(sixel_registers_used(out), (std::set<int>{0, 15})) << cell_h << ": only black and white";
    }
}

}  // namespace
}  // namespace intro
