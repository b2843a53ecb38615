// Index file: B+-tree search, insertion with redistribution and splits,
// deletion with redistribution and merges, and the key cursor.
#include "store/btree.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "bytes/little_endian.h"
#include "store/block_file.h"
#include "store/errors.h"
#include "store/slots.h"

namespace {

constexpr int kRead = 1;
constexpr int kWrite = 2;
constexpr int kLocked = 8;
constexpr int kWriteLocked = 16;

constexpr uint16_t kUpdating = IndexFileHeader::kUpdating;
constexpr uint32_t kMaxHeight = 64;

// A node in memory has room for one key and one child more than on disk,
// for the moment it overflows.
struct Node {
    uint32_t prev = 0;
    uint32_t next = 0;
    uint16_t n = 0;
    std::vector<unsigned char> keys;  // key i at (i - 1) * key size, i = 1 to m
    std::vector<uint32_t> child;      // children 0 to m
};

struct PathEntry {
    uint32_t block = 0;
    uint16_t pos = 0;
};

// Keys and children of two neighbours (and their separator) laid end to end
// while keys move between them: keys 1 to count, children 0 to count.
struct Sequence {
    std::vector<unsigned char> keys;
    std::vector<uint32_t> child;
    uint32_t count = 0;
};

}  // namespace

IndexFileHeader IndexFileHeader::decode(const unsigned char* raw) {
    IndexFileHeader h;
    h.free_head = le::get32(raw);
    h.order = le::get16(raw + 4);
    h.key_size = le::get16(raw + 6);
    h.flags = le::get16(raw + 8);
    h.root = le::get32(raw + 10);
    h.first = le::get32(raw + 14);
    h.last = le::get32(raw + 18);
    h.keys = le::get32(raw + 22);
    h.height = le::get32(raw + 26);
    return h;
}

void IndexFileHeader::encode(unsigned char* raw) const {
    le::put32(raw, free_head);
    le::put16(raw + 4, order);
    le::put16(raw + 6, key_size);
    le::put16(raw + 8, flags);
    le::put32(raw + 10, root);
    le::put32(raw + 14, first);
    le::put32(raw + 18, last);
    le::put32(raw + 22, keys);
    le::put32(raw + 26, height);
}

struct BTREE {
    IndexFileHeader head;  // as last read or written

    BFILE* bf = nullptr;
    int flags = 0;  // 0 = free slot
    std::vector<BTKEYPART> parts;

    uint32_t cur_block = 0;
    uint16_t cur_index = 0;
    Node cur;
    std::vector<PathEntry> path;  // leaf level first, height + 1 entries

    // Working memory, sized on the first lock.
    bool sized = false;
    Node node, parent, next_sib, prev_sib, fresh;
    Sequence seq;
    std::vector<unsigned char> io, carry, separator;
};

namespace {

BTREE g_trees[store_slots::kSlots];

int fail(int err) {
    errno = err;
    return -1;
}

bool usable(const BTREE* bt) {
    if (store_slots::slot_index(bt, g_trees) < 0) {
        errno = EINVAL;
        return false;
    }
    if (bt->flags == 0) {
        errno = BTERR_MODE;
        return false;
    }
    return true;
}

bool locked(const BTREE* bt, bool write) {
    if (!usable(bt)) return false;
    if (!(bt->flags & (write ? kWriteLocked : kLocked))) {
        errno = BTERR_LOCK;
        return false;
    }
    return true;
}

bool parts_valid(int count, const BTKEYPART* parts, std::size_t key_size) {
    if (count < 1 || !parts) return false;
    for (int i = 0; i < count; ++i) {
        const BTKEYPART& p = parts[i];
        if (p.length == 0 || !p.cmp || p.flags >= 4) return false;
        if (static_cast<std::size_t>(p.offset) + p.length > key_size) return false;
    }
    return true;
}

std::size_t ks(const BTREE* bt) { return bt->head.key_size; }

unsigned char* key_at(BTREE* bt, Node& nd, std::size_t i) { return nd.keys.data() + (i - 1) * ks(bt); }

int compare(const BTREE* bt, const unsigned char* a, const unsigned char* b) {
    return bt_compare_keys(static_cast<int>(bt->parts.size()), bt->parts.data(), a, b);
}

void reset_node(Node& nd) {
    nd.prev = nd.next = 0;
    nd.n = 0;
    std::fill(nd.keys.begin(), nd.keys.end(), 0);
    std::fill(nd.child.begin(), nd.child.end(), 0);
}

void size_node(const BTREE* bt, Node& nd) {
    nd.keys.assign(static_cast<std::size_t>(bt->head.order) * ks(bt), 0);
    nd.child.assign(static_cast<std::size_t>(bt->head.order) + 1, 0);
}

// ---- node blocks ----------------------------------------------------------

std::size_t child_offset(const BTREE* bt) { return 10 + static_cast<std::size_t>(bt->head.order - 1) * ks(bt); }

int read_node(BTREE* bt, uint32_t block, Node& nd) {
    if (block == 0) return fail(BTERR_INTERNAL);
    if (bgetb(bt->bf, block, bt->io.data()) != 0) return -1;
    const unsigned char* p = bt->io.data();
    nd.prev = le::get32(p);
    nd.next = le::get32(p + 4);
    nd.n = le::get16(p + 8);
    if (nd.n > bt->head.order - 1) return fail(BERR_BLOCK);  // a damaged node
    std::size_t key_bytes = static_cast<std::size_t>(bt->head.order - 1) * ks(bt);
    std::memcpy(nd.keys.data(), p + 10, key_bytes);
    std::fill(nd.keys.begin() + static_cast<std::ptrdiff_t>(key_bytes), nd.keys.end(), 0);
    const unsigned char* c = p + child_offset(bt);
    for (std::size_t i = 0; i < bt->head.order; ++i) nd.child[i] = le::get32(c + 4 * i);
    nd.child[bt->head.order] = 0;
    return 0;
}

// Writes a node; key and child slots past n go out as zeros.
int write_node(BTREE* bt, uint32_t block, const Node& nd) {
    unsigned char* p = bt->io.data();
    std::memset(p, 0, bt->io.size());
    le::put32(p, nd.prev);
    le::put32(p + 4, nd.next);
    le::put16(p + 8, nd.n);
    std::memcpy(p + 10, nd.keys.data(), nd.n * ks(bt));
    unsigned char* c = p + child_offset(bt);
    for (std::size_t i = 0; i <= nd.n; ++i) le::put32(c + 4 * i, nd.child[i]);
    return bputb(bt->bf, block, p);
}

int put_link(BTREE* bt, uint32_t block, std::size_t offset, uint32_t value) {
    unsigned char raw[4];
    le::put32(raw, value);
    return bputbf(bt->bf, block, offset, raw, 4);
}

// ---- keys within a node ----------------------------------------------------

// Position of the first key equal to key (found) or greater than it, or n + 1.
uint16_t node_search(BTREE* bt, Node& nd, const unsigned char* key, bool* found) {
    *found = false;
    for (uint16_t i = 1; i <= nd.n; ++i) {
        int c = compare(bt, key, key_at(bt, nd, i));
        if (c == 0) *found = true;
        if (c <= 0) return i;
    }
    return static_cast<uint16_t>(nd.n + 1);
}

// Stores key at i with its right-hand child, shifting keys and children i..n up.
void node_insert(BTREE* bt, Node& nd, uint16_t i, const unsigned char* key, uint32_t right) {
    for (uint16_t j = nd.n; j >= i; --j) {
        std::memcpy(key_at(bt, nd, j + 1u), key_at(bt, nd, j), ks(bt));
        nd.child[j + 1u] = nd.child[j];
    }
    std::memcpy(key_at(bt, nd, i), key, ks(bt));
    nd.child[i] = right;
    ++nd.n;
}

// Removes key i with its right-hand child.
void node_remove(BTREE* bt, Node& nd, uint16_t i) {
    for (uint16_t j = i; j < nd.n; ++j) {
        std::memcpy(key_at(bt, nd, j), key_at(bt, nd, j + 1u), ks(bt));
        nd.child[j] = nd.child[j + 1u];
    }
    std::memset(key_at(bt, nd, nd.n), 0, ks(bt));
    nd.child[nd.n] = 0;
    --nd.n;
}

// ---- header, update flag, cursor -------------------------------------------

// Header bytes 4 to 29 from the handle to the block file (the free-list
// head before them is the block file's).
int put_header(BTREE* bt) {
    constexpr std::size_t kOwn = 4;
    unsigned char raw[kIndexHeaderSize];
    bt->head.encode(raw);
    return bputhf(bt->bf, kOwn, raw + kOwn, sizeof raw - kOwn);
}

int read_header(BTREE* bt) {
    unsigned char raw[kIndexHeaderSize];
    b_drop_header(bt->bf);
    if (bgethf(bt->bf, 0, raw, sizeof raw) != 0) return -1;
    bt->head = IndexFileHeader::decode(raw);
    return 0;
}

// The record files written earlier reach the disk before the index
// changes.  The index itself is not synced until it is unlocked: every task
// checks the whole store when it opens it and rebuilds an index that does
// not hold from the records, which costs less than the syncs would (see
// bench-persist): on the disk the index's flag is a hint, the check is the
// promise.
int mark_updating(BTREE* bt, bool on) {
    if (on) {
        bt->head.flags |= kUpdating;
        if (put_header(bt) != 0) return -1;
        return bbarrier(bt->bf);
    }
    if (bsync(bt->bf) != 0) return -1;
    bt->head.flags &= static_cast<uint16_t>(~kUpdating);
    if (put_header(bt) != 0) return -1;
    return bsync(bt->bf);
}

void clear_cursor(BTREE* bt) {
    bt->cur_block = 0;
    bt->cur_index = 0;
}

// After a failure inside an update: the flag stays set for the next write-back.
int abandon_update(BTREE* bt) {
    int err = errno;
    bt->head.flags |= kUpdating;
    put_header(bt);
    clear_cursor(bt);
    errno = err;
    return -1;
}

int resize_path(BTREE* bt) {
    try {
        bt->path.resize(bt->head.height + 1);
    } catch (const std::bad_alloc&) {
        return fail(ENOMEM);
    }
    return 0;
}

// ---- search ----------------------------------------------------------------

// Descends from the root recording the path; the cursor ends on the leaf at
// the key's position (the key itself when found). 1 found, 0 not, -1 error.
int search_root(BTREE* bt, const unsigned char* key) {
    clear_cursor(bt);
    if (bt->head.root == 0) return 0;
    uint32_t block = bt->head.root;
    bool found = false;
    uint16_t pos = 0;
    for (uint32_t level = bt->head.height; level-- > 0;) {
        if (read_node(bt, block, bt->cur) != 0) return -1;
        pos = node_search(bt, bt->cur, key, &found);
        if (found) ++pos;
        bt->path[level] = PathEntry{block, pos};
        if (level > 0) {
            block = bt->cur.child[pos - 1u];
            if (block == 0) return fail(BTERR_INTERNAL);
        }
    }
    bt->cur_block = block;
    bt->cur_index = static_cast<uint16_t>(found ? pos - 1 : pos);
    return found ? 1 : 0;
}

int cursor_to_leaf(BTREE* bt, uint32_t block, uint16_t index) {
    if (read_node(bt, block, bt->cur) != 0) {
        clear_cursor(bt);
        return -1;
    }
    bt->cur_block = block;
    bt->cur_index = index;
    return 0;
}

// ---- moving keys between nodes ---------------------------------------------

// Lays out left, the separator (inner nodes only) and right end to end.
void gather(BTREE* bt, Node& left, const unsigned char* sep, Node& right, bool inner) {
    Sequence& s = bt->seq;
    std::size_t k = ks(bt);
    s.count = 0;
    auto add_key = [&](const unsigned char* key) {
        ++s.count;
        std::memcpy(s.keys.data() + (s.count - 1) * k, key, k);
    };
    s.child[0] = left.child[0];
    for (uint16_t i = 1; i <= left.n; ++i) {
        add_key(key_at(bt, left, i));
        s.child[s.count] = left.child[i];
    }
    if (inner) {
        add_key(sep);
        s.child[s.count] = right.child[0];
    }
    for (uint16_t i = 1; i <= right.n; ++i) {
        add_key(key_at(bt, right, i));
        s.child[s.count] = right.child[i];
    }
}

// Gives left the first left_count keys of the sequence and right the rest;
// the separator between them goes to bt->separator (for inner nodes it
// leaves the sequence, for leaves it is a copy of right's first key).
void scatter(BTREE* bt, Node& left, Node& right, uint32_t left_count, bool inner) {
    const Sequence& s = bt->seq;
    std::size_t k = ks(bt);
    auto seq_key = [&](uint32_t i) { return s.keys.data() + (i - 1) * k; };
    uint32_t lprev = left.prev, lnext = left.next, rprev = right.prev, rnext = right.next;
    reset_node(left);
    reset_node(right);
    left.prev = lprev;
    left.next = lnext;
    right.prev = rprev;
    right.next = rnext;
    left.n = static_cast<uint16_t>(left_count);
    std::memcpy(left.keys.data(), seq_key(1), left_count * k);
    uint32_t from = left_count + 1;  // first key of right
    if (inner) {
        for (uint32_t i = 0; i <= left_count; ++i) left.child[i] = s.child[i];
        std::memcpy(bt->separator.data(), seq_key(from), k);
        right.child[0] = s.child[from];
        ++from;
    }
    right.n = static_cast<uint16_t>(s.count - from + 1);
    if (right.n) std::memcpy(right.keys.data(), seq_key(from), right.n * k);
    if (inner) {
        for (uint32_t i = 1; i <= right.n; ++i) right.child[i] = s.child[from + i - 1];
    } else {
        std::memcpy(bt->separator.data(), right.keys.data(), k);
    }
}

// How many keys the left node keeps when keys are shared out between a left
// node of a keys and a right node of b: an inner separator first comes down
// into the node with fewer keys, half the difference moves across, and the
// new inner separator leaves the fuller side.
uint32_t shared_left_count(uint32_t a, uint32_t b, bool inner) {
    if (inner) {
        if (a < b)
            ++a;
        else
            ++b;
    }
    uint32_t d = (a > b ? a - b : b - a) / 2;
    if (a > b) {
        a -= d;
        b += d;
    } else {
        b -= d;
        a += d;
    }
    if (inner && a > b) --a;
    return a;
}

// Redistributes keys between neighbours under parent key sep_index and
// writes all three nodes.
int redistribute(BTREE* bt, Node& left, uint32_t lblock, Node& right, uint32_t rblock, Node& parent, uint32_t pblock,
                 uint16_t sep_index, bool inner) {
    uint32_t a = left.n, b = right.n;
    gather(bt, left, key_at(bt, parent, sep_index), right, inner);
    scatter(bt, left, right, shared_left_count(a, b, inner), inner);
    std::memcpy(key_at(bt, parent, sep_index), bt->separator.data(), ks(bt));
    if (write_node(bt, lblock, left) != 0 || write_node(bt, rblock, right) != 0) return -1;
    return write_node(bt, pblock, parent);
}

// Left absorbs right; right leaves its level and goes to the free list, and
// their separator leaves the parent (which the caller writes).
int merge(BTREE* bt, Node& left, uint32_t lblock, Node& right, uint32_t rblock, Node& parent, uint16_t sep_index,
          bool inner) {
    gather(bt, left, key_at(bt, parent, sep_index), right, inner);
    uint32_t total = bt->seq.count;
    uint32_t lprev = left.prev;
    reset_node(left);
    left.prev = lprev;
    left.next = right.next;
    left.n = static_cast<uint16_t>(total);
    std::memcpy(left.keys.data(), bt->seq.keys.data(), total * ks(bt));
    if (inner)
        for (uint32_t i = 0; i <= total; ++i) left.child[i] = bt->seq.child[i];
    if (right.next) {
        if (put_link(bt, right.next, 0, lblock) != 0) return -1;
    } else if (!inner) {
        bt->head.last = lblock;
    }
    if (write_node(bt, lblock, left) != 0) return -1;
    if (bflpush(bt->bf, &rblock) != 0) return -1;
    node_remove(bt, parent, sep_index);
    return 0;
}

// Splits an overflowing node: keys c to n (leaf) or c + 1 to n (inner, key c
// goes up) move to a new node linked after it. The separator goes to
// bt->separator and the new block to *new_block.
int split(BTREE* bt, Node& nd, uint32_t block, bool leaf, uint32_t* new_block) {
    uint32_t fresh_block = 0;
    if (bflpop(bt->bf, &fresh_block) != 0) return -1;
    Node& fresh = bt->fresh;
    reset_node(fresh);
    std::size_t k = ks(bt);
    uint16_t n = nd.n;
    uint16_t c = static_cast<uint16_t>(n / 2 + 1);
    std::memcpy(bt->separator.data(), key_at(bt, nd, c), k);
    uint16_t from = leaf ? c : static_cast<uint16_t>(c + 1);
    fresh.n = static_cast<uint16_t>(n - from + 1);
    std::memcpy(fresh.keys.data(), key_at(bt, nd, from), fresh.n * k);
    if (!leaf)
        for (uint16_t i = 0; i <= fresh.n; ++i) fresh.child[i] = nd.child[c + i];
    for (uint16_t i = c; i <= n; ++i) {
        std::memset(key_at(bt, nd, i), 0, k);
        nd.child[i] = 0;
    }
    nd.n = static_cast<uint16_t>(c - 1);
    fresh.prev = block;
    fresh.next = nd.next;
    nd.next = fresh_block;
    bool ok = write_node(bt, fresh_block, fresh) == 0;
    if (ok && fresh.next)
        ok = put_link(bt, fresh.next, 0, fresh_block) == 0;
    else if (ok && leaf)
        bt->head.last = fresh_block;
    if (ok) ok = write_node(bt, block, nd) == 0;
    if (!ok) {
        int err = errno;
        bflpush(bt->bf, &fresh_block);
        errno = err;
        return -1;
    }
    *new_block = fresh_block;
    return 0;
}

// A new root: a leaf holding the first key of an empty tree, or an inner
// node over the old root and the node split off it.
int grow(BTREE* bt, const unsigned char* key, uint32_t right) {
    uint32_t block = 0;
    if (bflpop(bt->bf, &block) != 0) return -1;
    Node& r = bt->fresh;
    reset_node(r);
    bool empty = bt->head.root == 0;
    r.child[0] = empty ? 0 : bt->head.root;
    node_insert(bt, r, 1, key, right);
    if (write_node(bt, block, r) != 0) {
        int err = errno;
        bflpush(bt->bf, &block);
        errno = err;
        return -1;
    }
    bt->head.root = block;
    ++bt->head.height;
    if (empty) {
        bt->head.first = bt->head.last = block;
        bt->cur = r;
        bt->cur_block = block;
        bt->cur_index = 1;
    }
    return resize_path(bt);
}

// Tries to pass keys of the overflowing node to a sibling under the same
// parent. 1 done, 0 no sibling has room, -1 error.
int insert_redistribute(BTREE* bt, Node& nd, uint32_t block, uint32_t level) {
    const PathEntry& up = bt->path[level + 1];
    Node& parent = bt->parent;
    if (read_node(bt, up.block, parent) != 0) return -1;
    bool inner = level > 0;
    uint16_t ci = static_cast<uint16_t>(up.pos - 1);
    uint32_t room = 2u * (bt->head.order - 1u);
    if (ci < parent.n) {
        uint32_t sib = parent.child[ci + 1u];
        if (read_node(bt, sib, bt->next_sib) != 0) return -1;
        if (nd.n + bt->next_sib.n <= room) {
            if (redistribute(bt, nd, block, bt->next_sib, sib, parent, up.block, static_cast<uint16_t>(ci + 1),
                             inner) != 0)
                return -1;
            return 1;
        }
    }
    if (ci > 0) {
        uint32_t sib = parent.child[ci - 1u];
        if (read_node(bt, sib, bt->prev_sib) != 0) return -1;
        if (nd.n + bt->prev_sib.n <= room) {
            if (redistribute(bt, bt->prev_sib, sib, nd, block, parent, up.block, ci, inner) != 0) return -1;
            return 1;
        }
    }
    return 0;
}

// Steps 4 to 6 of an insertion: from the leaf upwards until a node has room.
// *cursor_set tells whether the cursor already rests on the new key.
int insert_upwards(BTREE* bt, bool* cursor_set) {
    uint32_t level = 0;
    uint32_t block = bt->path[0].block;
    uint32_t right = 0;
    Node* nd = &bt->node;
    if (read_node(bt, block, *nd) != 0) return -1;
    for (;;) {
        uint16_t pos = bt->path[level].pos;
        node_insert(bt, *nd, pos, bt->carry.data(), right);
        if (nd->n <= bt->head.order - 1) {
            if (write_node(bt, block, *nd) != 0) return -1;
            if (level == 0) {
                bt->cur = *nd;
                bt->cur_block = block;
                bt->cur_index = pos;
                *cursor_set = true;
            }
            return 0;
        }
        bool leaf = level == 0;
        if (level + 1 == bt->head.height) {
            if (split(bt, *nd, block, leaf, &right) != 0) return -1;
            return grow(bt, bt->separator.data(), right);
        }
        int moved = insert_redistribute(bt, *nd, block, level);
        if (moved != 0) return moved < 0 ? -1 : 0;
        if (split(bt, *nd, block, leaf, &right) != 0) return -1;
        std::memcpy(bt->carry.data(), bt->separator.data(), ks(bt));
        ++level;
        block = bt->path[level].block;
        std::swap(bt->node, bt->parent);  // the parent read above becomes the node
        nd = &bt->node;
    }
}

// Walks up from a leaf that lost a key. Ends at the first node that keeps
// enough keys, after a redistribution, or after shrinking the root.
int delete_upwards(BTREE* bt) {
    uint32_t level = 0;
    uint32_t block = bt->path[0].block;
    uint32_t minimum = (bt->head.order + 1u) / 2u - 1u;
    for (;;) {
        Node& nd = bt->node;
        bool inner = level > 0;
        if (level + 1 == bt->head.height) {
            if (nd.n >= 1) return write_node(bt, block, nd);
            uint32_t old_root = block;
            bt->head.root = nd.child[0];
            --bt->head.height;
            if (bt->head.height == 0) bt->head.first = bt->head.last = 0;
            return bflpush(bt->bf, &old_root);
        }
        if (nd.n >= minimum) return write_node(bt, block, nd);
        const PathEntry& up = bt->path[level + 1];
        Node& parent = bt->parent;
        if (read_node(bt, up.block, parent) != 0) return -1;
        uint16_t ci = static_cast<uint16_t>(up.pos - 1);
        bool has_next = ci<parent.n, has_prev = ci> 0;
        uint32_t next = has_next ? parent.child[ci + 1u] : 0;
        uint32_t prev = has_prev ? parent.child[ci - 1u] : 0;
        if (has_next) {
            if (read_node(bt, next, bt->next_sib) != 0) return -1;
            if (nd.n + bt->next_sib.n >= 2 * minimum)
                return redistribute(bt, nd, block, bt->next_sib, next, parent, up.block, static_cast<uint16_t>(ci + 1),
                                    inner);
        }
        if (has_prev) {
            if (read_node(bt, prev, bt->prev_sib) != 0) return -1;
            if (nd.n + bt->prev_sib.n >= 2 * minimum)
                return redistribute(bt, bt->prev_sib, prev, nd, block, parent, up.block, ci, inner);
        }
        int rc = has_next   ? merge(bt, nd, block, bt->next_sib, next, parent, static_cast<uint16_t>(ci + 1), inner)
                 : has_prev ? merge(bt, bt->prev_sib, prev, nd, block, parent, ci, inner)
                            : fail(BERR_INTERNAL);
        if (rc != 0) return -1;
        ++level;
        block = up.block;
        std::swap(bt->node, bt->parent);
    }
}

// ---- locking ---------------------------------------------------------------

// The sizes must make a node block; checked before the cache is set up.
bool header_sizes_sound(const BTREE* bt) {
    if (bt->head.order < 3 || bt->head.key_size == 0) return false;
    if (bt_node_size(bt->head.order, bt->head.key_size) > UINT16_MAX) return false;
    return parts_valid(static_cast<int>(bt->parts.size()), bt->parts.data(), bt->head.key_size);
}

// Root, leaves and height must fit the blocks the file holds; checked once
// the block size is the node size.
bool header_tree_sound(const BTREE* bt) {
    uint32_t end = b_endblock(bt->bf);
    if ((bt->head.root == 0) != (bt->head.height == 0)) return false;
    if (bt->head.root == 0) return bt->head.first == 0 && bt->head.last == 0 && bt->head.keys == 0;
    if (bt->head.height > kMaxHeight || bt->head.height >= end) return false;
    return bt->head.root < end && bt->head.first < end && bt->head.last < end && bt->head.first && bt->head.last;
}

int size_work(BTREE* bt) {
    std::size_t node_size = bt_node_size(bt->head.order, bt->head.key_size);
    if (bt->sized) {
        if (bt->io.size() != node_size) return fail(BERR_BLOCK);
        return 0;
    }
    try {
        for (Node* nd : {&bt->cur, &bt->node, &bt->parent, &bt->next_sib, &bt->prev_sib, &bt->fresh})
            size_node(bt, *nd);
        bt->seq.keys.assign((2u * bt->head.order + 1u) * ks(bt), 0);
        bt->seq.child.assign(2u * bt->head.order + 2u, 0);
        bt->io.assign(node_size, 0);
        bt->carry.assign(ks(bt), 0);
        bt->separator.assign(ks(bt), 0);
    } catch (const std::bad_alloc&) {
        return fail(ENOMEM);
    }
    bt->sized = true;
    return bsetvbuf(bt->bf, nullptr, static_cast<uint16_t>(node_size), kIndexBuffers);
}

int lock_level(BTREE* bt, int level) {
    bool write = level == 2 || level == 4;
    if ((write && !(bt->flags & kWrite)) || (!write && !(bt->flags & kRead))) return fail(BTERR_MODE);
    if (lockb(bt->bf, level, 0, 0) != 0) return -1;
    if (!(bt->flags & kLocked)) {
        if (read_header(bt) != 0) return -1;
        if (bt->head.flags & kUpdating) return fail(BTERR_DAMAGED);
        if (!header_sizes_sound(bt)) return fail(BERR_BLOCK);
        if (size_work(bt) != 0) return -1;
        if (!header_tree_sound(bt)) return fail(BERR_BLOCK);
        if (resize_path(bt) != 0) return -1;
    }
    bt->flags &= ~(kLocked | kWriteLocked);
    bt->flags |= write ? (kLocked | kWriteLocked) : kLocked;
    return 0;
}

}  // namespace

// ---- public operations -------------------------------------------------------

std::size_t bt_node_size(uint16_t order, uint16_t key_size) {
    return static_cast<std::size_t>(order - 1) * key_size + 4u * order + 10u;
}

int bt_compare_keys(int part_count, const BTKEYPART* parts, const void* a, const void* b) {
    auto pa = static_cast<const unsigned char*>(a);
    auto pb = static_cast<const unsigned char*>(b);
    for (int i = 0; i < part_count; ++i) {
        const BTKEYPART& p = parts[i];
        int c = p.cmp(pa + p.offset, pb + p.offset, p.length);
        if (c != 0) {
            if (p.flags & kBtDescending) return c < 0 ? 1 : -1;
            return c < 0 ? -1 : 1;
        }
    }
    return 0;
}

uint16_t bt_keysize(const BTREE* bt) { return bt->head.key_size; }

int btcreate(const char* name, uint16_t order, uint16_t key_size, int part_count, const BTKEYPART* parts) {
    if (!name || order < 3 || key_size == 0 || !parts_valid(part_count, parts, key_size) ||
        bt_node_size(order, key_size) > UINT16_MAX)
        return fail(EINVAL);
    BFILE* bf = bopen(name, "c", kIndexHeaderSize, 1, 0);
    if (!bf) return -1;
    IndexFileHeader head;
    head.order = order;
    head.key_size = key_size;
    unsigned char raw[kIndexHeaderSize];
    head.encode(raw);
    int rc = bputh(bf, raw);
    int err = errno;
    if (bclose(bf) != 0 && rc == 0) return -1;
    errno = err;
    return rc;
}

BTREE* btopen(const char* name, const char* mode, int part_count, const BTKEYPART* parts) {
    int access = 0;
    if (mode && std::strcmp(mode, "r") == 0) access = kRead;
    if (mode && std::strcmp(mode, "r+") == 0) access = kRead | kWrite;
    if (!name || access == 0 || !parts_valid(part_count, parts, UINT16_MAX)) {
        errno = EINVAL;
        return nullptr;
    }
    BTREE* bt = nullptr;
    for (BTREE& slot : g_trees) {
        if (slot.flags == 0) {
            bt = &slot;
            break;
        }
    }
    if (!bt) {
        errno = BTERR_NOSLOT;
        return nullptr;
    }
    try {
        bt->parts.assign(parts, parts + part_count);
    } catch (const std::bad_alloc&) {
        *bt = BTREE{};
        errno = ENOMEM;
        return nullptr;
    }
    bt->bf = bopen(name, mode, kIndexHeaderSize, 1, 0);
    if (!bt->bf) {
        int err = errno;
        *bt = BTREE{};
        errno = err;
        return nullptr;
    }
    b_set_derived(bt->bf);
    bt->flags = access;
    return bt;
}

int btclose(BTREE* bt) {
    if (!usable(bt)) return -1;
    int rc = btlock(bt, 0);
    int err = errno;
    if (bclose(bt->bf) != 0 && rc == 0) {
        rc = -1;
        err = errno;
    }
    *bt = BTREE{};
    errno = err;
    return rc;
}

int btlock(BTREE* bt, int level) {
    if (!usable(bt)) return -1;
    if (level < 0 || level > 4) return fail(EINVAL);
    if (level != 0) return lock_level(bt, level);
    clear_cursor(bt);
    bt->flags &= ~(kLocked | kWriteLocked);
    return lockb(bt->bf, 0, 0, 0);
}

int btsearch(BTREE* bt, const void* key) {
    if (!locked(bt, false)) return -1;
    if (!key) return fail(EINVAL);
    int rc = search_root(bt, static_cast<const unsigned char*>(key));
    if (rc == 0 && bt->cur_block != 0 && bt->cur_index > bt->cur.n) {
        if (btnext(bt) != 0) return -1;
    }
    return rc;
}

int btinsert(BTREE* bt, const void* key) {
    if (!locked(bt, true)) return -1;
    if (!key) return fail(EINVAL);
    int found = search_root(bt, static_cast<const unsigned char*>(key));
    if (found < 0) return -1;
    if (found > 0) return fail(BTERR_EXISTS);
    std::memcpy(bt->carry.data(), key, ks(bt));
    if (mark_updating(bt, true) != 0) return abandon_update(bt);
    bool cursor_set = false;
    int rc = 0;
    if (bt->head.root == 0) {
        rc = grow(bt, bt->carry.data(), 0);
        cursor_set = true;
    } else {
        rc = insert_upwards(bt, &cursor_set);
    }
    if (rc != 0) return abandon_update(bt);
    ++bt->head.keys;
    if (mark_updating(bt, false) != 0) return abandon_update(bt);
    if (!cursor_set && search_root(bt, static_cast<const unsigned char*>(key)) < 0) return -1;
    return 0;
}

int btdelete(BTREE* bt, const void* key) {
    if (!locked(bt, true)) return -1;
    if (!key) return fail(EINVAL);
    int found = search_root(bt, static_cast<const unsigned char*>(key));
    if (found < 0) return -1;
    if (found == 0) {
        clear_cursor(bt);
        return fail(BTERR_NOTFOUND);
    }
    uint16_t index = bt->cur_index;
    clear_cursor(bt);
    if (mark_updating(bt, true) != 0) return abandon_update(bt);
    if (read_node(bt, bt->path[0].block, bt->node) != 0) return abandon_update(bt);
    node_remove(bt, bt->node, index);
    if (delete_upwards(bt) != 0) return abandon_update(bt);
    --bt->head.keys;
    if (mark_updating(bt, false) != 0) return abandon_update(bt);
    return 0;
}

int btfirst(BTREE* bt) {
    if (!locked(bt, false)) return -1;
    clear_cursor(bt);
    if (bt->head.root == 0) return fail(BTERR_NOTFOUND);
    if (cursor_to_leaf(bt, bt->head.first, 1) != 0) return -1;
    if (bt->cur.n == 0) {
        clear_cursor(bt);
        return fail(BTERR_NOTFOUND);
    }
    return 0;
}

int btnext(BTREE* bt) {
    if (!locked(bt, false)) return -1;
    if (bt->cur_block == 0) return btfirst(bt);
    if (bt->cur_index < bt->cur.n) {
        ++bt->cur_index;
        return 0;
    }
    uint32_t next = bt->cur.next;
    if (bt->cur_block == bt->head.last || next == 0) {
        clear_cursor(bt);
        return 0;
    }
    if (cursor_to_leaf(bt, next, 1) != 0) return -1;
    if (bt->cur.n == 0) clear_cursor(bt);
    return 0;
}

int btgetk(BTREE* bt, void* key) {
    if (!locked(bt, false)) return -1;
    if (!key) return fail(EINVAL);
    std::memset(key, 0, ks(bt));
    if (bt->cur_block == 0 || bt->cur_index < 1 || bt->cur_index > bt->cur.n) return fail(BTERR_NOTFOUND);
    std::memcpy(key, key_at(bt, bt->cur, bt->cur_index), ks(bt));
    return 0;
}

BFILE* bt_bfile(const BTREE* bt) { return bt->bf; }
