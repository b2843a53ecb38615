// Little-endian integers as they lie in the game's files (the record store
// and its journal, the question volume, the help file), read and written
// byte by byte so that the layout never depends on the host.  Header only,
// with no dependencies: every reader and writer of a file format uses these
// and no copy of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace le {

inline uint16_t get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline uint32_t get32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

inline uint64_t get64(const unsigned char* p) {
    return static_cast<uint64_t>(get32(p)) | (static_cast<uint64_t>(get32(p + 4)) << 32);
}

inline void put16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>(v >> 8);
}

inline void put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

inline void put64(unsigned char* p, uint64_t v) {
    put32(p, static_cast<uint32_t>(v & 0xFFFFFFFFu));
    put32(p + 4, static_cast<uint32_t>(v >> 32));
}

// Signed fields are stored in two's complement.
inline int16_t get_signed16(const unsigned char* p) { return static_cast<int16_t>(get16(p)); }
inline int32_t get_signed32(const unsigned char* p) { return static_cast<int32_t>(get32(p)); }
inline void put_signed16(unsigned char* p, int16_t v) { put16(p, static_cast<uint16_t>(v)); }
inline void put_signed32(unsigned char* p, int32_t v) { put32(p, static_cast<uint32_t>(v)); }

// Appending to a file being built.
inline void append16(std::vector<unsigned char>& out, uint16_t v) {
    out.resize(out.size() + 2);
    put16(&out[out.size() - 2], v);
}

inline void append32(std::vector<unsigned char>& out, uint32_t v) {
    out.resize(out.size() + 4);
    put32(&out[out.size() - 4], v);
}

inline void append64(std::vector<unsigned char>& out, uint64_t v) {
    out.resize(out.size() + 8);
    put64(&out[out.size() - 8], v);
}

}  // namespace le
