// Block file: bounds of block and header access, appending, the free list,
// handle checks, and write-back of the cache.
#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "store/block_file.h"
#include "store/errors.h"
#include "tests/store/store_test_util.h"

namespace {

// Fixture with an 8-byte header and 16-byte blocks, so block n (from 1) starts at file offset
// kHeader + (n - 1) * kBlock; block 2, for example, starts at 8 + 16 = 24.
class BlockFileTest : public StoreDirTest {
protected:
    static constexpr uint16_t kHeader = 8;
    static constexpr uint16_t kBlock = 16;

    // Opens b.dat in "w+" mode and writes an all-zero header. Until a header is written, header
    // reads fail with BERR_BLOCK (see HeaderBoundsAndFileWithoutHeader), so every test built on
    // this helper starts with block 1 as the end block.
    BFILE* create(uint16_t buffers) {
        BFILE* bf = bopen("b.dat", "w+", kHeader, kBlock, buffers);
        EXPECT_NE(bf, nullptr);
        std::vector<unsigned char> header(kHeader, 0);
        EXPECT_EQ(bputh(bf, header.data()), 0);
        return bf;
    }
    static std::vector<unsigned char> block_of(unsigned char fill) { return std::vector<unsigned char>(kBlock, fill); }
};

TEST_F(BlockFileTest, WholeBlockAtEndAppendsButNotPastIt) {
    // Runs once with no cache buffers and once with three, so the direct path and the cached path
    // must enforce the same bounds and errno values.
    for (uint16_t buffers : {uint16_t{0}, uint16_t{3}}) {
        SCOPED_TRACE(buffers);
        BFILE* bf = create(buffers);
        auto data = block_of(7);
        EXPECT_EQ(bputb(bf, 1, data.data()), 0);
        // Writing block 1 at the end block appended it, so the end block moves from 1 to 2. Block
        // 3 is then past the end, while block 2 may be appended only by a whole-block write.
        EXPECT_EQ(b_endblock(bf), 2u);
        EXPECT_EQ(bputb(bf, 3, data.data()), -1);
        EXPECT_EQ(errno, BERR_BLOCK);
        EXPECT_EQ(bputbf(bf, 2, 0, data.data(), 4), -1);  // a partial write cannot append
        EXPECT_EQ(errno, BERR_BLOCK);
        unsigned char got[kBlock];
        EXPECT_EQ(bgetb(bf, 2, got), -1);
        EXPECT_EQ(errno, BERR_BLOCK);
        EXPECT_EQ(bgetbf(bf, 1, 10, got, 7), -1);  // 10 + 7 > 16
        EXPECT_EQ(errno, BERR_RANGE);
        EXPECT_EQ(bgetb(bf, 0, got), -1);  // block 0 is the header
        EXPECT_EQ(errno, EINVAL);
        EXPECT_EQ(bclose(bf), 0);
        // None of the rejected calls grew the file: 8 header bytes plus the single 16-byte block.
        EXPECT_EQ(file_size("b.dat"), kHeader + kBlock);
    }
}

// With a fresh "w+" file, reading the header fails with BERR_BLOCK. A header write at offset 6 for
// 4 bytes runs past the 8-byte header and gives BERR_RANGE, but the same range on a read gives
// EINVAL. After bputh the end block is 1 and the file is exactly the header.
TEST_F(BlockFileTest, HeaderBoundsAndFileWithoutHeader) {
    BFILE* bf = bopen("h.dat", "w+", kHeader, kBlock, 2);
    ASSERT_NE(bf, nullptr);
    unsigned char buf[kHeader] = {};
    EXPECT_EQ(bgethf(bf, 0, buf, 4), -1);  // no header yet
    EXPECT_EQ(errno, BERR_BLOCK);
    EXPECT_EQ(bputhf(bf, 6, buf, 4), -1);
    EXPECT_EQ(errno, BERR_RANGE);
    EXPECT_EQ(bgethf(bf, 6, buf, 4), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(bputh(bf, buf), 0);
    EXPECT_EQ(b_endblock(bf), 1u);
    EXPECT_EQ(bclose(bf), 0);
    EXPECT_EQ(file_size("h.dat"), kHeader);
}

// Pops on an empty list hand out the end block: 1, 2, 3, 4, each written before the next pop.
// Pushing 2, 4, 1 and popping back gives 1, 4, 2, last pushed first, and then 5, the end block
// again.
TEST_F(BlockFileTest, FreeListReusesLastFreedFirst) {
    BFILE* bf = create(2);
    uint32_t n = 0;
    for (uint32_t want = 1; want <= 4; ++want) {
        ASSERT_EQ(bflpop(bf, &n), 0);
        EXPECT_EQ(n, want);  // empty list: the end block
        auto data = block_of(static_cast<unsigned char>(want));
        ASSERT_EQ(bputb(bf, n, data.data()), 0);
    }
    for (uint32_t freed : {2u, 4u, 1u}) ASSERT_EQ(bflpush(bf, &freed), 0);
    for (uint32_t want : {1u, 4u, 2u, 5u}) {
        ASSERT_EQ(bflpop(bf, &n), 0);
        EXPECT_EQ(n, want);
        // Block 5 is popped but never written, so the end block stays 5 and pushing block 7 is
        // rejected as past it.
        if (n == 5) break;
        auto data = block_of(9);
        ASSERT_EQ(bputb(bf, n, data.data()), 0);
    }
    uint32_t past = 7;
    EXPECT_EQ(bflpush(bf, &past), -1);
    EXPECT_EQ(errno, BERR_BLOCK);
    ASSERT_EQ(bclose(bf), 0);
}

// After 0xAA fills two blocks and blocks 1 and 2 are freed in that order, the header's first four
// bytes hold head 2. Block 2 starts with a little-endian link to 1, and block 1 ends the list.
TEST_F(BlockFileTest, FreedBlockIsZeroedWithLinkAndHeadInHeader) {
    BFILE* bf = create(0);
    auto data = block_of(0xAA);
    ASSERT_EQ(bputb(bf, 1, data.data()), 0);
    ASSERT_EQ(bputb(bf, 2, data.data()), 0);
    uint32_t one = 1, two = 2;
    ASSERT_EQ(bflpush(bf, &one), 0);
    ASSERT_EQ(bflpush(bf, &two), 0);
    ASSERT_EQ(bclose(bf), 0);
    auto bytes = read_bytes("b.dat");
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kHeader + 2 * kBlock));
    EXPECT_EQ(le::get32(bytes.data()), 2u);                     // head
    EXPECT_EQ(le::get32(bytes.data() + kHeader + kBlock), 1u);  // block 2 -> block 1
    // The link value 1 has only its low byte set, so every other byte of both freed blocks must
    // read zero. That includes block 1's whole link and the remaining 0xAA bytes.
    for (std::size_t i = kHeader; i < bytes.size(); ++i) {
        bool link_byte = i == kHeader + kBlock;
        if (!link_byte) {
            EXPECT_EQ(bytes[i], 0) << i;
        }
    }
}

// A 2-byte header has no room for a 4-byte free-list head, so even a pop on an empty list fails
// with BERR_FREELIST.
TEST_F(BlockFileTest, FreeListNeedsRoomForALink) {
    BFILE* bf = bopen("s.dat", "w+", 2, kBlock, 0);
    ASSERT_NE(bf, nullptr);
    uint32_t n = 0;
    EXPECT_EQ(bflpop(bf, &n), -1);
    EXPECT_EQ(errno, BERR_FREELIST);
    bclose(bf);
}

TEST_F(BlockFileTest, CacheWritesBackOnlyOnSyncAndEvictsLeastRecentlyUsed) {
    BFILE* bf = create(2);
    for (unsigned char b = 1; b <= 3; ++b) {
        auto data = block_of(b);
        ASSERT_EQ(bputb(bf, b, data.data()), 0);
    }
    // Block 1 was least recently used when block 3 came in: it is on disk,
    // blocks 2 and 3 (and the header) are still only in the cache.
    EXPECT_EQ(file_size("b.dat"), kHeader + kBlock);
    // bsync writes back every buffered block, so the file reaches 8 + 3 * 16 = 56 bytes. Block 3
    // starts at offset 8 + 32 and holds the fill value 3.
    ASSERT_EQ(bsync(bf), 0);
    EXPECT_EQ(file_size("b.dat"), kHeader + 3 * kBlock);
    auto bytes = read_bytes("b.dat");
    EXPECT_EQ(bytes[kHeader + 2 * kBlock], 3);
    ASSERT_EQ(bclose(bf), 0);
}

// The caller's area is kHeader plus two blocks, filled with 0xEE. bsetvbuf installs it as two
// buffers of kBlock bytes. The test expects block data at offset kHeader or kHeader + kBlock,
// after room the size of the header.
TEST_F(BlockFileTest, CallersCacheMemoryIsUsedAndNeverFreed) {
    BFILE* bf = create(0);
    auto data = block_of(5);
    ASSERT_EQ(bputb(bf, 1, data.data()), 0);
    std::vector<unsigned char> memory(kHeader + 2 * kBlock, 0xEE);
    ASSERT_EQ(bsetvbuf(bf, memory.data(), kBlock, 2), 0);
    unsigned char got[kBlock];
    ASSERT_EQ(bgetb(bf, 1, got), 0);
    EXPECT_EQ(got[0], 5);
    // The block now sits in the caller's memory, in one of the two buffers.
    EXPECT_TRUE(memory[kHeader] == 5 || memory[kHeader + kBlock] == 5);
    auto more = block_of(6);
    ASSERT_EQ(bputb(bf, 2, more.data()), 0);
    // Block 2 was only cached until bclose. The file size and byte 6 at block 2's offset show that
    // closing wrote it back through the caller's buffers.
    ASSERT_EQ(bclose(bf), 0);  // writes back; must not free the vector's memory
    EXPECT_EQ(file_size("b.dat"), kHeader + 2 * kBlock);
    EXPECT_EQ(read_bytes("b.dat")[kHeader + kBlock], 6);
}

// A pointer one byte inside a valid handle and a null pointer both give EINVAL. A handle that was
// valid but is now closed gives BERR_ACCESS instead.
TEST_F(BlockFileTest, HandlesMustPointExactlyAtASlot) {
    BFILE* bf = create(1);
    auto* inside = reinterpret_cast<BFILE*>(reinterpret_cast<char*>(bf) + 1);
    unsigned char buf[kBlock];
    EXPECT_EQ(bgetb(inside, 1, buf), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(bsync(nullptr), -1);
    EXPECT_EQ(errno, EINVAL);
    ASSERT_EQ(bclose(bf), 0);
    EXPECT_EQ(bsync(bf), -1);  // closed slot
    EXPECT_EQ(errno, BERR_ACCESS);
}

TEST_F(BlockFileTest, ModesAndLockLevels) {
    BFILE* bf = create(1);
    ASSERT_EQ(bclose(bf), 0);
    // Mode "c" refuses an existing file with EEXIST. Mode "a" and a zero block size give EINVAL,
    // and "r" on a missing file gives ENOENT.
    EXPECT_EQ(bopen("b.dat", "c", kHeader, kBlock, 0), nullptr);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(bopen("b.dat", "a", kHeader, kBlock, 0), nullptr);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(bopen("b.dat", "r", kHeader, 0, 0), nullptr);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(bopen("missing.dat", "r", kHeader, kBlock, 0), nullptr);
    EXPECT_EQ(errno, ENOENT);
    bf = bopen("b.dat", "r", kHeader, kBlock, 1);
    ASSERT_NE(bf, nullptr);
    // On a file opened "r", lock level 1 is granted and level 2 is refused with BERR_ACCESS, while
    // 5 is not a level at all (EINVAL). Block writes are refused with BERR_ACCESS.
    EXPECT_EQ(lockb(bf, 1, 0, 0), 0);
    EXPECT_EQ(lockb(bf, 2, 0, 0), -1);
    EXPECT_EQ(errno, BERR_ACCESS);
    EXPECT_EQ(lockb(bf, 5, 0, 0), -1);
    EXPECT_EQ(errno, EINVAL);
    auto data = block_of(1);
    EXPECT_EQ(bputb(bf, 1, data.data()), -1);
    EXPECT_EQ(errno, BERR_ACCESS);
    EXPECT_EQ(bclose(bf), 0);
}

// Sixty handles can be open at once. The sixty-first bopen fails with BERR_NOSLOT, and all sixty
// then close cleanly.
TEST_F(BlockFileTest, SixtySlotsThenNoSlot) {
    std::vector<BFILE*> open;
    for (int i = 0; i < 60; ++i) {
        BFILE* bf = bopen(("f" + std::to_string(i)).c_str(), "w+", kHeader, kBlock, 0);
        ASSERT_NE(bf, nullptr) << i;
        open.push_back(bf);
    }
    EXPECT_EQ(bopen("one-more", "w+", kHeader, kBlock, 0), nullptr);
    EXPECT_EQ(errno, BERR_NOSLOT);
    for (BFILE* bf : open) EXPECT_EQ(bclose(bf), 0);
}

}  // namespace
