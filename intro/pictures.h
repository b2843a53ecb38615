// The two title pictures, each one record: the 27-byte header ("PCX2BGI",
// NUL, 16-bit little-endian block size, palette length 16, sixteen EGA
// colour register values, 15) followed by the image block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace intro {

constexpr std::size_t kPictureHeaderSize = 27;
constexpr std::size_t kPicturePaletteOffset = 11;
constexpr std::size_t kPictureBlockOffset = 28;  // after the header and one byte 15

// The palette both pictures carry.
constexpr std::array<std::uint8_t, 16> kPicturePalette = {0, 1, 2, 3, 4, 5, 20, 7, 56, 9, 18, 27, 36, 45, 54, 63};

struct PictureRecord {
    const std::uint8_t* bytes;
    std::size_t size;
};

// Built from data/intro at build time.
extern const PictureRecord kPicture1;  // 331 x 126
extern const PictureRecord kPicture2;  // 431 x 98

}  // namespace intro
