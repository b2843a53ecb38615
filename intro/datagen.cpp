// Build-time generator: turns the title's editable art (the stroke list of
// the triplex font and the two XPM pictures) into a C++ source file.
//
//   intro-datagen <font.strokes> <picture1.xpm> <picture2.xpm> <out.cpp>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "intro/graphics.h"
#include "intro/pictures.h"

namespace {

// A point of a stroke; draw is false for the first point of each stroke, meaning move there
// without drawing.
struct Point {
    int x, y;
    bool draw;
};

// The points of all the glyph's strokes in one list, told apart by the draw flags.
struct Glyph {
    int code;
    int advance;
    std::vector<Point> points;
};

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Every error is thrown as runtime_error and reported by main.
    if (!in) throw std::runtime_error("cannot open " + path);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Messages take the form "path:line: what".
[[noreturn]] void fail(const std::string& where, int line, const std::string& what) {
    throw std::runtime_error(where + ":" + std::to_string(line) + ": " + what);
}

// Stroke list: "glyph <hex code> <advance>" starts a glyph (anything after
// '#' is a comment); each following line is one stroke, points "x,y"
// separated by blanks.
std::vector<Glyph> parse_strokes(const std::string& path) {
    std::istringstream in(read_text(path));
    std::vector<Glyph> glyphs;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // With no '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string first;
        // Blank and comment-only lines are skipped.
        if (!(words >> first)) continue;
        if (first == "glyph") {
            std::string code;
            Glyph g{};
            if (!(words >> code >> g.advance)) fail(path, number, "glyph needs a code and an advance");
            // Read as hex, so "41" gives 65; a code that is not hex makes stoi throw, and main
            // catches that too.
            g.code = std::stoi(code, nullptr, 16);
            if (g.code < 32 || g.code > 255 || g.advance < 0 || g.advance > 127) {
                fail(path, number, "glyph code or advance out of range");
            }
            // The order must be strictly ascending, so a repeated code is rejected as well.
            if (!glyphs.empty() && glyphs.back().code >= g.code) {
                fail(path, number, "glyphs must come in ascending code order");
            }
            glyphs.push_back(g);
            continue;
        }
        if (glyphs.empty()) fail(path, number, "stroke before the first glyph");
        std::istringstream points(line);
        std::string token;
        // Reset for each line, so "0,0 5,10 10,0" gives a move followed by two draws.
        bool draw = false;
        while (points >> token) {
            int x = 0, y = 0;
            char comma = 0;
            std::istringstream pt(token);
            if (!(pt >> x >> comma >> y) || comma != ',') fail(path, number, "bad point " + token);
            if (x < -64 || x > 127 || y < -16 || y > 40) fail(path, number, "point out of range");
            glyphs.back().points.push_back(Point{x, y, draw});
            draw = true;
        }
    }
    return glyphs;
}

// All C string literals of an XPM file, in order.
std::vector<std::string> xpm_strings(const std::string& text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while ((pos = text.find('"', pos)) != std::string::npos) {
        std::size_t end = text.find('"', pos + 1);
        // An opening quote with no closing quote ends the scan.
        if (end == std::string::npos) break;
        out.push_back(text.substr(pos + 1, end - pos - 1));
        pos = end + 1;
    }
    return out;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> index;  // palette index per pixel
};

int palette_index_of(const std::string& hex, const std::string& path) {
    if (hex.size() != 7 || hex[0] != '#') throw std::runtime_error(path + ": colour " + hex + " is not #RRGGBB");
    // "#FF5555" gives r 255, g 85, b 85; the first of the 16 palette entries whose EGA value maps
    // to exactly that RGB is used.
    unsigned long v = std::stoul(hex.substr(1), nullptr, 16);
    intro::Rgb rgb{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    for (int i = 0; i < 16; ++i) {
        if (intro::ega_to_rgb(intro::kPicturePalette[i]) == rgb) return i;
    }
    throw std::runtime_error(path + ": colour " + hex + " is not in the title palette");
}

Picture parse_xpm(const std::string& path) {
    std::vector<std::string> s = xpm_strings(read_text(path));
    if (s.empty()) throw std::runtime_error(path + ": no XPM values");
    Picture p;
    int colours = 0, cpp = 0;
    std::istringstream head(s[0]);
    // The first string holds width, height, colour count and characters per pixel; any further
    // fields are ignored.
    if (!(head >> p.width >> p.height >> colours >> cpp) || cpp < 1) {
        throw std::runtime_error(path + ": bad XPM header");
    }
    // Checks that all colour and row strings exist, so the indexing below stays in bounds.
    if (s.size() < static_cast<std::size_t>(1 + colours + p.height)) {
        throw std::runtime_error(path + ": XPM is shorter than its header says");
    }
    std::map<std::string, int> keys;
    for (int i = 0; i < colours; ++i) {
        const std::string& entry = s[1 + i];
        std::istringstream rest(entry.substr(cpp));
        std::string kind, value;
        // Skips key/value pairs until the "c" one, so "a m white c #000000" yields #000000.
        while (rest >> kind >> value && kind != "c") {
        }
        if (kind != "c") throw std::runtime_error(path + ": colour entry without c: " + entry);
        // If a key repeats, the later entry wins.
        keys[entry.substr(0, cpp)] = palette_index_of(value, path);
    }
    for (int r = 0; r < p.height; ++r) {
        const std::string& row = s[1 + colours + r];
        // Each row must hold exactly width keys of cpp characters, for example 320 characters for
        // width 320 with cpp 1.
        if (row.size() != static_cast<std::size_t>(p.width * cpp)) {
            throw std::runtime_error(path + ": row " + std::to_string(r) + " has the wrong length");
        }
        for (int c = 0; c < p.width; ++c) {
            auto it = keys.find(row.substr(c * cpp, cpp));
            if (it == keys.end()) throw std::runtime_error(path + ": unknown pixel key");
            p.index.push_back(static_cast<std::uint8_t>(it->second));
        }
    }
    return p;
}

void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// Header, then the image block: width - 1, height - 1, a 16-bit word the
// block keeps for the display library, then per row four bit planes.
std::vector<std::uint8_t> picture_record(const Picture& p) {
    // Rounds up to whole bytes, so a width of 12 gives 2 bytes per plane row.
    const int row_bytes = (p.width + 7) / 8;
    const std::size_t block_size = intro::image_block_size(p.width, p.height);
    // An eight-byte tag, then the block size, the count 16, the 16 palette bytes and a byte 15
    // come before the image block.
    std::vector<std::uint8_t> out = {'P', 'C', 'X', '2', 'B', 'G', 'I', 0};
    put16(out, static_cast<unsigned>(block_size));
    out.push_back(16);
    out.insert(out.end(), intro::kPicturePalette.begin(), intro::kPicturePalette.end());
    out.push_back(15);
    put16(out, static_cast<unsigned>(p.width - 1));
    put16(out, static_cast<unsigned>(p.height - 1));
    put16(out, 0);
    for (int r = 0; r < p.height; ++r) {
        for (int plane = 0; plane < 4; ++plane) {
            for (int b = 0; b < row_bytes; ++b) {
                unsigned byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    int c = b * 8 + bit;
                    // Plane k takes bit k of each pixel's index, leftmost pixel in the high bit;
                    // index 5 sets its bit in planes 0 and 2. Bits past the width stay 0.
                    if (c < p.width && ((p.index[r * p.width + c] >> plane) & 1)) byte |= 0x80u >> bit;
                }
                out.push_back(static_cast<std::uint8_t>(byte));
            }
        }
    }
    return out;
}

void write_bytes(std::ostream& out, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    out << "const std::uint8_t " << name << "Bytes[] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Starts a new indented line every 24 values.
        out << (i % 24 == 0 ? "\n    " : "") << static_cast<unsigned>(bytes[i]) << ",";
    }
    out << "\n};\n";
}

void write_source(std::ostream& out, const std::vector<Glyph>& glyphs, const std::vector<std::uint8_t>& pic1,
                  const std::vector<std::uint8_t>& pic2) {
    out << "// Generated by intro-datagen from data/intro; edit the sources there.\n"
           "#include \"intro/pictures.h\"\n#include \"intro/stroke_font.h\"\n\n"
           "namespace intro {\nnamespace {\n\nconst StrokePoint kPoints[] = {\n";
    // The running offset into kPoints where the next glyph's points begin.
    std::size_t first = 0;
    std::ostringstream table;
    for (const Glyph& g : glyphs) {
        for (const Point& p : g.points) {
            out << "    {" << p.x << ", " << p.y << ", " << (p.draw ? "true" : "false") << "},\n";
        }
        if (g.points.empty()) out << "";
        // Each table row is code, advance, offset of the first point, and point count.
        table << "    {" << g.code << ", " << g.advance << ", " << first << ", " << g.points.size() << "},\n";
        first += g.points.size();
    }
    // C++ allows no array of length zero, so one placeholder point keeps kPoints valid when no
    // glyph has points.
    if (first == 0) out << "    {0, 0, false},\n";
    out << "};\n\nconst StrokeGlyph kGlyphs[] = {\n" << table.str() << "};\n\n";
    write_bytes(out, "kPicture1", pic1);
    write_bytes(out, "kPicture2", pic2);
    out << "\n}  // namespace\n\n"
           "const StrokeFont kTriplexFont = {kGlyphs, sizeof kGlyphs / sizeof kGlyphs[0], kPoints, 24, 7};\n"
           "const PictureRecord kPicture1 = {kPicture1Bytes, sizeof kPicture1Bytes};\n"
           "const PictureRecord kPicture2 = {kPicture2Bytes, sizeof kPicture2Bytes};\n\n"
           "}  // namespace intro\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: intro-datagen <font.strokes> <picture1.xpm> <picture2.xpm> <out.cpp>\n";
        return 2;
    }
    try {
        std::vector<Glyph> glyphs = parse_strokes(argv[1]);
        // An empty font is rejected even when the file itself parses.
        if (glyphs.empty()) throw std::runtime_error(std::string(argv[1]) + ": no glyphs");
        std::vector<std::uint8_t> pic1 = picture_record(parse_xpm(argv[2]));
        std::vector<std::uint8_t> pic2 = picture_record(parse_xpm(argv[3]));
        std::ostringstream text;
        // The whole source is built in memory first, so a bad input throws before the output file
        // is opened or truncated.
        write_source(text, glyphs, pic1, pic2);
        std::ofstream out(argv[4], std::ios::binary | std::ios::trunc);
        out << text.str();
        // Checked after the write, so a failure to open or to write both report here.
        if (!out) throw std::runtime_error(std::string("cannot write ") + argv[4]);
    } catch (const std::exception& e) {
        std::cerr << "intro-datagen: " << e.what() << "\n";
        // Exits with 1 on any error and 2 on wrong usage.
        return 1;
    }
    return 0;
}
