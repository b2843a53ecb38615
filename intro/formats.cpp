// The data formats the title shares with its build-time generator: EGA
// colour register values and the size of an image block.
#include "intro/graphics.h"

namespace intro {

const std::array<std::uint8_t, 16> kDefaultEgaPalette = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

Rgb ega_to_rgb(std::uint8_t value) {
    // Each gun has a 2/3 bit (bits 2, 1, 0 for red, green, blue) and a 1/3
    // bit (bits 5, 4, 3).
    auto gun = [value](int strong, int weak) {
        int level = ((value >> strong) & 1) * 2 + ((value >> weak) & 1);
        return static_cast<std::uint8_t>(level * 85);
    };
    return Rgb{gun(2, 5), gun(1, 4), gun(0, 3)};
}

std::size_t image_block_size(int width, int height) {
    return 6 + static_cast<std::size_t>(height) * 4 * ((width + 7) / 8);
}

}  // namespace intro
