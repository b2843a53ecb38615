// Index file: the node layout after the first key and the first split,
// redistribution to a sibling with room, emptying the tree, the key cursor,
// error paths and interrupted updates.
#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "store/block_file.h"
#include "store/btree.h"
#include "store/compare.h"
#include "store/errors.h"
#include "store/record_store.h"
#include "tests/store/store_test_util.h"

namespace {

constexpr uint16_t kOrder = 11;
constexpr uint16_t kKey = 4;
// Node layout: prev (4), next (4), key count (2), room for 10 four-byte keys, then 11 four-byte
// children: 8 + 2 + 40 + 44 = 94 bytes.
constexpr std::size_t kNode = 10 * kKey + 4 * kOrder + 10;  // 94

// Decoded copy of one node as read from disk. keys has n entries and child has n + 1.
struct NodeView {
    uint32_t prev, next;
    uint16_t n;
    std::vector<int32_t> keys;
    std::vector<uint32_t> child;
};

class BtreeTest : public StoreDirTest {
protected:
    // One key part covering the whole 4-byte key at offset 0, compared as a long. The last field
    // is the part's flags, which open_tree overwrites.
    BTKEYPART part{0, kKey, cbcmpv[CB_LONG], 0};
    BTREE* bt = nullptr;

    // Creates t.ndx, reopens it "r+", and takes lock level 2. ErrorPaths shows that level 1
    // refuses inserts and level 0 refuses even btfirst.
    void open_tree(uint16_t flags = 0) {
        part.flags = flags;
        ASSERT_EQ(btcreate("t.ndx", kOrder, kKey, 1, &part), 0);
        bt = btopen("t.ndx", "r+", 1, &part);
        ASSERT_NE(bt, nullptr);
        ASSERT_EQ(btlock(bt, 2), 0);
    }
    void TearDown() override {
        if (bt) btclose(bt);
        StoreDirTest::TearDown();
    }
    // Keys are stored little-endian, which the comparison on CB_LONG parts is expected to order
    // numerically.
    static std::vector<unsigned char> key(int32_t v) {
        std::vector<unsigned char> k(kKey);
        le::put32(k.data(), static_cast<uint32_t>(v));
        return k;
    }
    int insert(int32_t v) { return btinsert(bt, key(v).data()); }
    int remove(int32_t v) { return btdelete(bt, key(v).data()); }
    // Returns -999 as a sentinel when btgetk reports no current key, so tests can compare
    // positions as plain numbers.
    int32_t current() {
        unsigned char k[kKey];
        if (btgetk(bt, k) != 0) return -999;
        return static_cast<int32_t>(le::get32(k));
    }
    // Rereads the file on each call. The file header is 30 bytes and node n starts at 30 + (n - 1)
    // * 94, so block 3 is at 218. Children start after room for 10 keys, not after the n keys in
    // use.
    static NodeView node(uint32_t block) {
        auto b = read_bytes("t.ndx");
        const unsigned char* p = b.data() + 30 + (block - 1) * kNode;
        NodeView v{le::get32(p), le::get32(p + 4), le::get16(p + 8), {}, {}};
        for (int i = 0; i < v.n; ++i) v.keys.push_back(static_cast<int32_t>(le::get32(p + 10 + 4 * i)));
        for (int i = 0; i <= v.n; ++i) v.child.push_back(le::get32(p + 10 + 10 * kKey + 4 * i));
        return v;
    }
    struct Header {
        uint32_t root, first, last, keys, height;
    };
    // File header layout as used by these tests: free-list head at 0, order at 4, key length at 6,
    // update flag at 8, then root, first leaf, last leaf, key count and height as 32-bit values
    // from offset 10 to 29.
    static Header header() {
        return {u32_at("t.ndx", 10), u32_at("t.ndx", 14), u32_at("t.ndx", 18), u32_at("t.ndx", 22),
                u32_at("t.ndx", 26)};
    }
    // Runs the index checker over the whole file. Besides tree order, it checks that every unused
    // block is on the free list (see the deletion test).
    void expect_sound() {
        CheckReport report;
        IndexImage im;
        ASSERT_TRUE(check_index_file("t.ndx", kKey, 1, &part, im, report));
        EXPECT_TRUE(report.ok()) << problems(report);
    }
};

TEST_F(BtreeTest, NewFileAndFirstKeyMakeAOneLeafTree) {
    open_tree();
    // A new index is only its 30-byte header. The first insert adds node 1 as root, first leaf and
    // last leaf, giving height 1.
    EXPECT_EQ(file_size("t.ndx"), 30);
    EXPECT_EQ(u16_at("t.ndx", 4), kOrder);
    EXPECT_EQ(u16_at("t.ndx", 6), kKey);
    ASSERT_EQ(insert(42), 0);
    EXPECT_EQ(current(), 42);
    EXPECT_EQ(file_size("t.ndx"), static_cast<long>(30 + kNode));
    Header h = header();
    EXPECT_EQ(h.root, 1u);
    EXPECT_EQ(h.first, 1u);
    EXPECT_EQ(h.last, 1u);
    EXPECT_EQ(h.keys, 1u);
    EXPECT_EQ(h.height, 1u);
    EXPECT_EQ(u16_at("t.ndx", 8), 0u);  // update flag cleared
}

// Leaves hold at most 10 keys, so the 11th key splits the lone leaf: 5 keys stay in block 1, 6 go
// to new block 2, and new root block 3 points to both.
TEST_F(BtreeTest, EleventhKeySplitsTheLoneLeafFivePlusSixUnderANewRoot) {
    open_tree();
    for (int v = 1; v <= 11; ++v) ASSERT_EQ(insert(v * 10), 0);
    EXPECT_EQ(current(), 110);
    Header h = header();
    EXPECT_EQ(h.root, 3u);
    EXPECT_EQ(h.first, 1u);
    EXPECT_EQ(h.last, 2u);
    EXPECT_EQ(h.keys, 11u);
    EXPECT_EQ(h.height, 2u);
    NodeView left = node(1), right = node(2), root = node(3);
    EXPECT_EQ(left.keys, (std::vector<int32_t>{10, 20, 30, 40, 50}));
    EXPECT_EQ(right.keys, (std::vector<int32_t>{60, 70, 80, 90, 100, 110}));
    EXPECT_EQ(left.next, 2u);
    EXPECT_EQ(right.prev, 1u);
    EXPECT_EQ(root.keys, (std::vector<int32_t>{60}));  // a copy of the right leaf's first key
    EXPECT_EQ(root.child, (std::vector<uint32_t>{1, 2}));
    expect_sound();
}

TEST_F(BtreeTest, OverflowingLeafPassesKeysToASiblingWithRoom) {
    open_tree();
    for (int v = 1; v <= 11; ++v) ASSERT_EQ(insert(v * 10), 0);
    // Keys 11 to 16 sort below the separator 60, so all six land in the left leaf, bringing it to
    // 5 + 6 = 11 keys.
    for (int v = 11; v <= 16; ++v) ASSERT_EQ(insert(v), 0);  // into the left leaf
    EXPECT_EQ(current(), 16);
    // 11 keys against the right leaf's 6: two move across, no new node.
    EXPECT_EQ(file_size("t.ndx"), static_cast<long>(30 + 3 * kNode));
    EXPECT_EQ(node(1).keys, (std::vector<int32_t>{10, 11, 12, 13, 14, 15, 16, 20, 30}));
    EXPECT_EQ(node(2).keys, (std::vector<int32_t>{40, 50, 60, 70, 80, 90, 100, 110}));
    // 40 and 50 moved right, giving 9 and 8 keys. The root's separator becomes 40, the right
    // leaf's new first key.
    EXPECT_EQ(node(3).keys, (std::vector<int32_t>{40}));
    expect_sound();
}

TEST_F(BtreeTest, DeletingEveryKeyLeavesAnEmptyTreeWithAllNodesFree) {
    open_tree();
    // 211 is prime, so (v * 37) % 211 gives 200 distinct nonzero keys. The removal order (v * 7) %
    // 200 + 1 visits each v from 1 to 200 exactly once, because 7 and 200 share no factor.
    for (int v = 1; v <= 200; ++v) ASSERT_EQ(insert((v * 37) % 211), 0);
    EXPECT_GE(header().height, 3u);
    long size = file_size("t.ndx");
    for (int v = 1; v <= 200; ++v) {
        int u = (v * 7) % 200 + 1;  // another order than the insertions
        ASSERT_EQ(remove((u * 37) % 211), 0) << u;
        EXPECT_EQ(current(), -999);  // no current key after a delete
    }
    Header h = header();
    EXPECT_EQ(h.root, 0u);
    EXPECT_EQ(h.first, 0u);
    EXPECT_EQ(h.last, 0u);
    EXPECT_EQ(h.keys, 0u);
    EXPECT_EQ(h.height, 0u);
    // Emptying the tree does not shrink the file. The nodes stay as blocks on the free list, whose
    // head at offset 0 is nonzero.
    EXPECT_EQ(file_size("t.ndx"), size);
    expect_sound();  // also checks that every block is on the free list
    EXPECT_NE(u32_at("t.ndx", 0), 0u);
}

TEST_F(BtreeTest, NextAfterTheLastKeyLeavesNoCurrentKeyThenStartsAgain) {
    open_tree();
    for (int v : {5, 3, 9}) ASSERT_EQ(insert(v), 0);
    ASSERT_EQ(btfirst(bt), 0);
    std::vector<int32_t> seen{current()};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(btnext(bt), 0);
        seen.push_back(current());
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{3, 5, 9}));
    // Stepping past the last key still returns 0 but leaves no current key and sets errno to
    // BTERR_NOTFOUND. The next btnext starts over at the smallest key.
    EXPECT_EQ(btnext(bt), 0);
    EXPECT_EQ(current(), -999);
    EXPECT_EQ(errno, BTERR_NOTFOUND);
    EXPECT_EQ(btnext(bt), 0);
    EXPECT_EQ(current(), 3);
}

TEST_F(BtreeTest, SearchLandsOnTheSmallestKeyNotBelow) {
    open_tree();
    for (int v = 1; v <= 30; ++v) ASSERT_EQ(insert(v * 2), 0);
    // Keys are 2, 4, ..., 60. An exact match returns 1 and any other search returns 0 at the
    // smallest key not below the target: 21 lands on 22 and 0 on 2. 61 is above every key, so it
    // leaves no current key.
    EXPECT_EQ(btsearch(bt, key(20).data()), 1);
    EXPECT_EQ(current(), 20);
    EXPECT_EQ(btsearch(bt, key(21).data()), 0);
    EXPECT_EQ(current(), 22);
    EXPECT_EQ(btsearch(bt, key(0).data()), 0);
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(btsearch(bt, key(61).data()), 0);
    EXPECT_EQ(current(), -999);
}

TEST_F(BtreeTest, DescendingPartReversesTheOrder) {
    // kBtDescending reverses the part's comparison, so btfirst lands on 25 and btnext moves down
    // to 24.
    open_tree(kBtDescending);
    for (int v = 1; v <= 25; ++v) ASSERT_EQ(insert(v), 0);
    ASSERT_EQ(btfirst(bt), 0);
    EXPECT_EQ(current(), 25);
    ASSERT_EQ(btnext(bt), 0);
    EXPECT_EQ(current(), 24);
    expect_sound();
}

TEST_F(BtreeTest, ErrorPaths) {
    open_tree();
    EXPECT_EQ(btfirst(bt), -1);
    EXPECT_EQ(errno, BTERR_NOTFOUND);
    ASSERT_EQ(insert(1), 0);
    EXPECT_EQ(insert(1), -1);
    EXPECT_EQ(errno, BTERR_EXISTS);
    EXPECT_EQ(remove(2), -1);
    EXPECT_EQ(errno, BTERR_NOTFOUND);
    ASSERT_EQ(btlock(bt, 1), 0);
    EXPECT_EQ(insert(3), -1);
    EXPECT_EQ(errno, BTERR_LOCK);
    ASSERT_EQ(btlock(bt, 0), 0);
    EXPECT_EQ(btfirst(bt), -1);
    EXPECT_EQ(errno, BTERR_LOCK);
    EXPECT_EQ(btcreate("t.ndx", kOrder, kKey, 1, &part), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(btcreate("u.ndx", 2, kKey, 1, &part), -1);
    EXPECT_EQ(errno, EINVAL);
    // Offset 2 plus length 4 runs past the 4-byte key, so btcreate rejects the part. Flags value 4
    // is rejected at btopen.
    BTKEYPART outside{2, kKey, cbcmpv[CB_LONG], 0};
    EXPECT_EQ(btcreate("u.ndx", kOrder, kKey, 1, &outside), -1);
    EXPECT_EQ(errno, EINVAL);
    BTKEYPART bad_flags{0, kKey, cbcmpv[CB_LONG], 4};
    EXPECT_EQ(btopen("t.ndx", "r+", 1, &bad_flags), nullptr);
    EXPECT_EQ(errno, EINVAL);
}

// Ten keys fill the single leaf, so inserting 55 forces a split, while deleting 50 changes the
// leaf in place.
TEST_F(BtreeTest, InterruptedUpdateIsDetectedAtTheNextLock) {
    open_tree();
    for (int v = 1; v <= 10; ++v) ASSERT_EQ(insert(v * 10), 0);
    ASSERT_EQ(btclose(bt), 0);
    bt = nullptr;
    auto pristine = read_bytes("t.ndx");
    int interrupted = 0;
    for (bool deleting : {false, true}) {
        for (long n = 0; n < 10; ++n) {
            SCOPED_TRACE((deleting ? "delete, write " : "insert (split), write ") + std::to_string(n));
            write_bytes("t.ndx", pristine);
            BTREE* t = btopen("t.ndx", "r+", 1, &part);
            ASSERT_NE(t, nullptr);
            ASSERT_EQ(btlock(t, 2), 0);
            // Each run resets the file, calls b_fail_write_after(n) for n from 0 to 9, and resets
            // it with -1 afterward. Whenever the update returns an error, the reopened file must
            // refuse a level-2 lock with BTERR_DAMAGED. Whenever it succeeds, the lock must be
            // granted.
            b_fail_write_after(n);
            int rc = deleting ? btdelete(t, key(50).data()) : btinsert(t, key(55).data());
            b_fail_write_after(-1);
            // Closing succeeds even after a failed update, so the damage shows only at the next
            // level-2 lock.
            EXPECT_EQ(btclose(t), 0);
            t = btopen("t.ndx", "r+", 1, &part);
            ASSERT_NE(t, nullptr);
            if (rc == 0) {
                EXPECT_EQ(btlock(t, 2), 0);
            } else {
                ++interrupted;
                EXPECT_EQ(btlock(t, 2), -1);
                EXPECT_EQ(errno, BTERR_DAMAGED);
            }
            EXPECT_EQ(btclose(t), 0);
        }
    }
    // At least four of the twenty runs must end with a failed update.
    EXPECT_GE(interrupted, 4);
}

}  // namespace
