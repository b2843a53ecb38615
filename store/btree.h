// Index file: a B+-tree of fixed-size keys in a block file. All keys live in
// the leaves, chained in key order; inner nodes hold separators (keys equal
// to a separator lie to its right). Nodes pass keys to a neighbour before
// they split or merge, and every change is bracketed by an update flag in
// the header so that an interrupted change is detected.
//
// Header (30 bytes): 0 first free block (32), 4 order m (16), 6 key size
// (16), 8 flags (16, bit 0 = update in progress), 10 root (32), 14 first
// leaf (32), 18 last leaf (32), 22 number of keys (32), 26 height (32).
// Node block ((m - 1) * key size + 4 * m + 10 bytes): 0 previous node on the
// level (32), 4 next node (32), 8 key count n (16), 10 keys 1 to m - 1, then
// children 0 to m - 1 (32 each, all 0 in a leaf). Unused slots are zero.
//
// Results are 0 (or a handle) on success, -1 (or NULL) with errno set.
#pragma once

#include <cstddef>
#include <cstdint>

struct BTREE;

using btcmp_fn = int (*)(const void* a, const void* b, std::size_t length);

// One part of a key: compared with cmp over length bytes at offset; flags
// bit 1 (value 2) sorts the part in descending order. Flags must be below 4.
struct BTKEYPART {
    uint16_t offset;
    uint16_t length;
    btcmp_fn cmp;
    uint16_t flags;
};

constexpr uint16_t kIndexHeaderSize = 30;
constexpr int kIndexBuffers = 12;
constexpr uint16_t kBtDescending = 2;

// The index file's header (layout above), shared by the index, the checker
// and repair.  The free-list head belongs to the block file under the
// nodes: the index reads it but never writes it.
struct IndexFileHeader {
    static constexpr uint16_t kUpdating = 1;  // flags: an insertion or deletion in progress

    uint32_t free_head = 0;
    uint16_t order = 0;
    uint16_t key_size = 0;
    uint16_t flags = 0;
    uint32_t root = 0;
    uint32_t first = 0;  // first and last leaf
    uint32_t last = 0;
    uint32_t keys = 0;
    uint32_t height = 0;

    // From and to the kIndexHeaderSize bytes at the start of the file.
    static IndexFileHeader decode(const unsigned char* raw);
    void encode(unsigned char* raw) const;
};

int btcreate(const char* name, uint16_t order, uint16_t key_size, int part_count, const BTKEYPART* parts);
BTREE* btopen(const char* name, const char* mode, int part_count, const BTKEYPART* parts);
int btclose(BTREE* bt);
int btlock(BTREE* bt, int level);
int btsearch(BTREE* bt, const void* key);  // 1 found, 0 not found, -1 error
int btinsert(BTREE* bt, const void* key);
int btdelete(BTREE* bt, const void* key);
int btfirst(BTREE* bt);
int btnext(BTREE* bt);
int btgetk(BTREE* bt, void* key);

// Internals: key size from the header (known after the first lock), and the
// node block size of an index of order m.
uint16_t bt_keysize(const BTREE* bt);
std::size_t bt_node_size(uint16_t order, uint16_t key_size);
struct BFILE* bt_bfile(const BTREE* bt);
// Compares two keys by the parts as btopen got them (negative, 0, positive).
int bt_compare_keys(int part_count, const BTKEYPART* parts, const void* a, const void* b);
