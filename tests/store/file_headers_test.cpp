// The record file's and the index file's headers: each field at the offset
// and width the file format gives (read back here byte by byte, not through
// the store's helpers), and decoding gives back what was encoded.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "store/btree.h"
#include "store/record_file.h"

namespace {

// One header field as the test expects it: a name for failure messages, the byte offset, the width
// in bytes (2 or 4 here), and the value that should sit there.
struct FieldAt {
    const char* name;
    std::size_t offset;
    int width;  // bytes
    uint32_t value;
};

// Builds the value from the highest byte down, shifting each byte in, so the byte at the offset
// ends up least significant; for example, bytes 04 03 02 01 at offset 0 with width 4 give
// 0x01020304.
uint32_t little_endian_at(const unsigned char* raw, const FieldAt& f) {
    uint32_t v = 0;
    for (int i = f.width - 1; i >= 0; --i) v = (v << 8) | raw[f.offset + static_cast<std::size_t>(i)];
    return v;
}

// Every byte of the header belongs to exactly one field.
void expect_fields_cover(const std::vector<FieldAt>& fields, std::size_t size) {
    // Counts how many fields claim each byte; at() throws when a field runs past the header size,
    // so an overlong table fails the test instead of writing out of bounds.
    std::vector<int> owners(size, 0);
    for (const FieldAt& f : fields)
        for (int i = 0; i < f.width; ++i) ++owners.at(f.offset + static_cast<std::size_t>(i));
    for (std::size_t at = 0; at < size; ++at) EXPECT_EQ(1, owners[at]) << "byte " << at;
}

TEST(FileHeaders, RecordFileHeaderFieldsLieWhereTheFormatSays) {
    // Every field gets a different byte pattern, so a field written at the wrong offset, with the
    // wrong width or with its bytes swapped shows as a mismatch.
    const RecordFileHeader h{0x01020304u, 0x0506, 0x0001, 0x0708090Au, 0x0B0C0D0Eu, 0x0F101112u};
    const std::vector<FieldAt> fields = {
        {"free head", 0, 4, h.free_head}, {"record size", 4, 2, h.record_size},
        {"flags", 6, 2, h.flags},         {"first", 8, 4, h.first},
        {"last", 12, 4, h.last},          {"count", 16, 4, h.count},
    };
    // The six widths add up to 4+2+2+4+4+4 = 20, and every byte must have exactly one owner, so
    // this passes only when kRecordHeaderSize is 20.
    expect_fields_cover(fields, kRecordHeaderSize);
    unsigned char raw[kRecordHeaderSize];
    h.encode(raw);
    for (const FieldAt& f : fields) EXPECT_EQ(f.value, little_endian_at(raw, f)) << f.name;
    // Ties the store's named flags offset to the 6 that the byte layout above uses.
    EXPECT_EQ(RecordFileHeader::kFlagsAt, fields[2].offset);

    const RecordFileHeader back = RecordFileHeader::decode(raw);
    EXPECT_EQ(h.free_head, back.free_head);
    EXPECT_EQ(h.record_size, back.record_size);
    EXPECT_EQ(h.flags, back.flags);
    EXPECT_EQ(h.first, back.first);
    EXPECT_EQ(h.last, back.last);
    EXPECT_EQ(h.count, back.count);
}

TEST(FileHeaders, IndexFileHeaderFieldsLieWhereTheFormatSays) {
    const IndexFileHeader h{0x01020304u, 0x0506,      0x0708,      0x0001,     0x090A0B0Cu,
                            0x0D0E0F10u, 0x11121314u, 0x15161718u, 0x191A1B1Cu};
    const std::vector<FieldAt> fields = {
        {"free head", 0, 4, h.free_head}, {"order", 4, 2, h.order}, {"key size", 6, 2, h.key_size},
        {"flags", 8, 2, h.flags},         {"root", 10, 4, h.root},  {"first leaf", 14, 4, h.first},
        {"last leaf", 18, 4, h.last},     {"keys", 22, 4, h.keys},  {"height", 26, 4, h.height},
    };
    // The nine widths add up to 4+2+2+2+4+4+4+4+4 = 30, so this passes only when kIndexHeaderSize
    // is 30.
    expect_fields_cover(fields, kIndexHeaderSize);
    unsigned char raw[kIndexHeaderSize];
    h.encode(raw);
    for (const FieldAt& f : fields) EXPECT_EQ(f.value, little_endian_at(raw, f)) << f.name;

    const IndexFileHeader back = IndexFileHeader::decode(raw);
    EXPECT_EQ(h.free_head, back.free_head);
    EXPECT_EQ(h.order, back.order);
    EXPECT_EQ(h.key_size, back.key_size);
    EXPECT_EQ(h.flags, back.flags);
    EXPECT_EQ(h.root, back.root);
    EXPECT_EQ(h.first, back.first);
    EXPECT_EQ(h.last, back.last);
    EXPECT_EQ(h.keys, back.keys);
    EXPECT_EQ(h.height, back.height);
}

}  // namespace
