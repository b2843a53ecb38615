// intro-render: draws the title of each layout and writes it as a PPM image,
// so the title can be looked at without a terminal.
//
//   intro-render [--raw] <folder>
//
// Writes title-large.ppm (the 640 x 350 sixteen-colour screen) and
// title-small.ppm (the 640 x 200 two-colour screen). By default rows are
// repeated to the 640 x 480 shape of the screen they were drawn for; --raw
// writes one image pixel per frame pixel.
#include <cstdio>
#include <fstream>
#include <string>

#include "intro/graphics.h"
#include "intro/title.h"

namespace {

bool write_ppm(const intro::Graphics& g, const std::string& path, bool raw) {
    const int out_h = raw ? g.height() : 480;
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << g.width() << " " << out_h << "\n255\n";
    for (int y = 0; y < out_h; ++y) {
        const int src_y = raw ? y : y * g.height() / out_h;
        for (int x = 0; x < g.width(); ++x) {
            const intro::Rgb c = g.colour_rgb(g.pixel_abs(x, src_y));
            const char px[3] = {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
            out.write(px, 3);
        }
    }
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    bool raw = false;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--raw") {
            raw = true;
        } else {
            folder = arg;
        }
    }
    if (folder.empty()) {
        std::fprintf(stderr, "usage: intro-render [--raw] <folder>\n");
        return 2;
    }
    struct Output {
        intro::Adapter adapter;
        const char* name;
    };
    const Output outputs[] = {{intro::Adapter::vga, "title-large.ppm"}, {intro::Adapter::cga, "title-small.ppm"}};
    for (const Output& o : outputs) {
        const intro::ScreenChoice choice = *intro::choose_screen(o.adapter);
        intro::Graphics g(choice.mode);
        intro::draw_title(g, choice.layout);
        const std::string path = folder + "/" + o.name;
        if (!write_ppm(g, path, raw)) {
            std::fprintf(stderr, "intro-render: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
