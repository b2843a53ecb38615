// Block file: fixed table of handles, file access, the LRU block cache, the
// free list and lock levels.
#include "store/block_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "bytes/little_endian.h"
#include "store/errors.h"
#include "store/file_io.h"
#include "store/own_file.h"
#include "store/slots.h"

namespace {

// Access bits kept in BFILE::flags; kUserMemory marks a cache the caller supplied, which
// free_cache must not delete.
constexpr int kRead = 1;
constexpr int kWrite = 2;
constexpr int kUserMemory = 4;

constexpr uint16_t kHolds = 1;    // the buffer holds its block
constexpr uint16_t kChanged = 2;  // changed since it was read or written

// Entries form a doubly linked recently-used list by index: index 0 is the header's entry and also
// means none, which is why buffers are numbered from 1.
struct BufEntry {
    uint32_t block = 0;
    uint16_t flags = 0;
    uint16_t more = 0;  // next more recently used buffer, 0 = none
    uint16_t less = 0;  // next less recently used buffer, 0 = none
};

// Below zero: no failures. At n, n writes go through and the next one fails with EIO, after which
// the countdown stays off; with 2, the third write fails.
long g_fail_countdown = -1;

}  // namespace

// The header occupies the first header_size bytes and block 1 follows it. end_block is the first
// block number past the file's end, so block end_block can only be appended; it is 0 while the
// file is shorter than its header. A slot is free exactly when flags is 0.
struct BFILE {
    int fd = -1;
    int flags = 0;  // 0 = free slot
    uint16_t header_size = 0;
    uint16_t block_size = 0;
    uint16_t buffer_count = 0;
    uint32_t end_block = 0;
    uint16_t mru = 0;
    uint16_t lru = 0;
    BufEntry* table = nullptr;       // buffer_count + 1 entries, 0 = header
    unsigned char* cache = nullptr;  // header copy, then the buffers
    bool unsynced = false;           // written since the last fsync
    bool created = false;            // made by this open: its name is not durable yet
    bool derived = false;            // its contents can be rebuilt from other files
    bool capturing = false;          // writes are kept in `captured`, not written
    off_t disk_size = 0;             // the file's length when the capture began
    BRanges captured;
    std::string name;
};

namespace {

BFILE g_files[store_slots::kSlots];

int fail(int err) {
    errno = err;
    return -1;
}

// Checks a handle: EINVAL when it is not exactly a slot, BERR_ACCESS when the
// slot is not open or lacks the access asked for (0 = any).
bool usable(const BFILE* bf, int access) {
    if (store_slots::slot_index(bf, g_files) < 0) {
        errno = EINVAL;
        return false;
    }
    if (bf->flags == 0 || (bf->flags & access) != access) {
        errno = BERR_ACCESS;
        return false;
    }
    return true;
}

// Block 1 starts right after the header: with a 16-byte header and 512-byte blocks, block 3 is at
// 16 + 2 * 512 = 1040. Block 0 would wrap, so every caller rejects it first.
off_t block_offset(const BFILE* bf, uint32_t block) {
    return static_cast<off_t>(bf->header_size) + static_cast<off_t>(block - 1) * static_cast<off_t>(bf->block_size);
}

// The cache holds the header copy first, then buffer 1, buffer 2 and so on, each block_size bytes.
unsigned char* buffer_data(BFILE* bf, uint16_t i) {
    return bf->cache + bf->header_size + static_cast<std::size_t>(i - 1) * bf->block_size;
}

off_t range_end(const BRanges::value_type& r) { return r.first + static_cast<off_t>(r.second.size()); }

// Keeps a write in the capture: merged with the ranges it overlaps, so each
// byte is held once, with the latest value written to it.
int capture_put(BFILE* bf, const unsigned char* data, std::size_t length, off_t off) {
    BRanges& ranges = bf->captured;
    const off_t end = off + static_cast<off_t>(length);
    // The range starting before off is included only if it reaches past off; ranges that merely
    // touch the write, at either end, are kept apart.
    auto first = ranges.upper_bound(off);
    if (first != ranges.begin() && range_end(*std::prev(first)) > off) --first;
    auto last = first;
    while (last != ranges.end() && last->first < end) ++last;
    try {
        if (first == last) {
            ranges.emplace(off, std::vector<unsigned char>(data, data + length));
            return 0;
        }
        // One range already covering the whole write is overwritten in place.
        if (std::next(first) == last && first->first <= off && range_end(*first) >= end) {
            std::memcpy(first->second.data() + (off - first->first), data, length);
            return 0;
        }
        // Several ranges, or a partial overlap: they are merged into one span. Every gap between
        // them lies inside the write, so copying the old ranges first and the new data last leaves
        // no byte unset and the latest value on top.
        const off_t from = std::min(off, first->first);
        const off_t to = std::max(end, range_end(*std::prev(last)));
        std::vector<unsigned char> merged(static_cast<std::size_t>(to - from));
        for (auto it = first; it != last; ++it)
            std::memcpy(merged.data() + (it->first - from), it->second.data(), it->second.size());
        std::memcpy(merged.data() + (off - from), data, length);
        ranges.erase(first, last);
        ranges.emplace(from, std::move(merged));
    } catch (const std::bad_alloc&) {
        return fail(ENOMEM);
    }
    return 0;
}

// Writes all of data at off. A short write is retried with one byte to learn
// the system's reason; when that byte goes through, the reason is unknown.
int write_all(BFILE* bf, const unsigned char* data, std::size_t length, off_t off) {
    // The injected failure counts every write, captured ones too.
    if (g_fail_countdown >= 0 && g_fail_countdown-- == 0) return fail(EIO);
    if (bf->capturing) return capture_put(bf, data, length, off);
    // Set before the attempt, so that a later sync still fsyncs after a partly failed write.
    bf->unsynced = true;
    ssize_t n = store_io().pwrite(bf->fd, data, length, off);
    if (n < 0) return -1;
    if (static_cast<std::size_t>(n) == length) return 0;
    ssize_t one = store_io().pwrite(bf->fd, data + n, 1, off + n);
    if (one < 0) return -1;
    return fail(BERR_INTERNAL);
}

// The map is ordered by start and its ranges do not overlap, so the last range holds the highest
// end; a capture that extends the file makes it longer than disk_size.
off_t captured_size(const BFILE* bf) {
    if (bf->captured.empty()) return bf->disk_size;
    return std::max(bf->disk_size, range_end(*bf->captured.rbegin()));
}

// The file's bytes as the disk holds them, with what is captured laid over them.
int read_all(const BFILE* bf, unsigned char* data, std::size_t length, off_t off) {
    const off_t end = off + static_cast<off_t>(length);
    // While capturing, bytes past the end the file would have after the capture count as missing;
    // bytes between the disk's end and that end read as zeros, then the captured data covers them.
    if (bf->capturing && end > captured_size(bf)) return fail(BERR_BLOCK);
    ssize_t n = store_io().pread(bf->fd, data, length, off);
    if (n < 0) return -1;
    if (!bf->capturing) return static_cast<std::size_t>(n) != length ? fail(BERR_BLOCK) : 0;
    std::memset(data + n, 0, length - static_cast<std::size_t>(n));
    b_lay_over(bf->captured, off, data, length);
    return 0;
}

// The end block as the file's length gives it, raised past any appended
// block still waiting in the cache.
int compute_end_block(BFILE* bf) {
    struct stat st;
    if (store_io().fstat(bf->fd, &st) != 0) return -1;
    const off_t size = bf->capturing ? captured_size(bf) : st.st_size;
    uint64_t end = 0;
    // With a 16-byte header and 512-byte blocks, 1552 or 1600 bytes both give 4: a partial last
    // block does not count, so block 4 can only be written whole.
    if (size >= bf->header_size) {
        end = static_cast<uint64_t>(size - bf->header_size) / bf->block_size + 1;
        if (end > UINT32_MAX) end = UINT32_MAX;
    }
    for (uint16_t i = 1; i <= bf->buffer_count; ++i) {
        const BufEntry& e = bf->table[i];
        if ((e.flags & kHolds) && e.block >= end) end = static_cast<uint64_t>(e.block) + 1;
    }
    bf->end_block = static_cast<uint32_t>(end);
    return 0;
}

// Forgets every cached block and the header copy without writing them; callers write back first
// unless the contents are meant to be dropped. Buffer 1 becomes the most and the last buffer the
// least recently used.
void init_cache(BFILE* bf) {
    for (uint16_t i = 0; i <= bf->buffer_count; ++i) bf->table[i] = BufEntry{};
    for (uint16_t i = 1; i <= bf->buffer_count; ++i) {
        bf->table[i].more = static_cast<uint16_t>(i - 1);
        bf->table[i].less = static_cast<uint16_t>(i < bf->buffer_count ? i + 1 : 0);
    }
    bf->mru = bf->buffer_count ? 1 : 0;
    bf->lru = bf->buffer_count;
}

void free_cache(BFILE* bf) {
    if (!(bf->flags & kUserMemory)) delete[] bf->cache;
    delete[] bf->table;
    bf->cache = nullptr;
    bf->table = nullptr;
    bf->flags &= ~kUserMemory;
}

// The table has one more entry than there are buffers, for the header. A caller's memory must hold
// the header plus every buffer; allocated memory starts zeroed and is at least one byte long.
// After any allocation failure both are freed and the file has no cache at all.
int alloc_cache(BFILE* bf, void* memory) {
    bf->table = new (std::nothrow) BufEntry[bf->buffer_count + 1];
    if (memory) {
        bf->cache = static_cast<unsigned char*>(memory);
        bf->flags |= kUserMemory;
    } else {
        std::size_t size = bf->header_size + static_cast<std::size_t>(bf->buffer_count) * bf->block_size;
        bf->cache = new (std::nothrow) unsigned char[size == 0 ? 1 : size]();
    }
    if (!bf->table || !bf->cache) {
        free_cache(bf);
        return fail(ENOMEM);
    }
    init_cache(bf);
    return 0;
}

// Moves buffer i to the head of the recently-used list.
void touch(BFILE* bf, uint16_t i) {
    if (bf->mru == i) return;
    BufEntry& e = bf->table[i];
    bf->table[e.more].less = e.less;  // e.more != 0: i is not the head
    if (e.less)
        bf->table[e.less].more = e.more;
    else
        bf->lru = e.more;
    e.more = 0;
    e.less = bf->mru;
    bf->table[bf->mru].more = i;
    bf->mru = i;
}

// kChanged is cleared only after the write succeeds, so a failed write is tried again at the next
// sync.
int write_back(BFILE* bf, uint16_t i) {
    BufEntry& e = bf->table[i];
    if (!(e.flags & kChanged)) return 0;
    if (!(e.flags & kHolds) || e.block == 0) return fail(BERR_INTERNAL);
    if (write_all(bf, buffer_data(bf, i), bf->block_size, block_offset(bf, e.block)) != 0) return -1;
    e.flags &= static_cast<uint16_t>(~kChanged);
    return 0;
}

int write_header_back(BFILE* bf) {
    BufEntry& e = bf->table[0];
    if (!(e.flags & kChanged)) return 0;
    if (write_all(bf, bf->cache, bf->header_size, 0) != 0) return -1;
    e.flags &= static_cast<uint16_t>(~kChanged);
    return 0;
}

// Finds the buffer holding block, or frees the least recently used one for it
// (reading the block unless it is about to be overwritten whole).
int find_buffer(BFILE* bf, uint32_t block, bool load, uint16_t* out) {
    for (uint16_t i = 1; i <= bf->buffer_count; ++i) {
        if ((bf->table[i].flags & kHolds) && bf->table[i].block == block) {
            *out = i;
            return 0;
        }
    }
    // The victim is written back before it is reused; if that fails it still holds its block
    // unchanged.
    uint16_t i = bf->lru;
    if (i == 0) return fail(BERR_INTERNAL);
    if (write_back(bf, i) != 0) return -1;
    BufEntry& e = bf->table[i];
    // Flags are cleared before the read, so a failed read leaves the buffer empty rather than
    // tagged with the wrong block. The caller moves the buffer to the front.
    e.flags = 0;
    e.block = block;
    if (load) {
        if (read_all(bf, buffer_data(bf, i), bf->block_size, block_offset(bf, block)) != 0) return -1;
    }
    e.flags = kHolds;
    *out = i;
    return 0;
}

// Reads or writes part of a block, through the cache when there is one.
int block_access(BFILE* bf, uint32_t block, std::size_t offset, unsigned char* in, const unsigned char* out,
                 std::size_t length) {
    bool writing = out != nullptr;
    if (!usable(bf, 0)) return -1;
    if (block == 0) return fail(EINVAL);
    if (!usable(bf, writing ? kWrite : kRead)) return -1;
    // Written so that offset + length cannot overflow: with 512-byte blocks, offset 500 allows up
    // to 12 bytes and 13 fails.
    if (offset > bf->block_size || length > bf->block_size - offset) return fail(BERR_RANGE);
    bool whole = writing && offset == 0 && length == bf->block_size;
    // Block end_block is allowed only for a whole-block write, which appends it, so the file never
    // gets a gap of unwritten blocks.
    if (block > bf->end_block || (block == bf->end_block && !whole)) return fail(BERR_BLOCK);
    if (bf->buffer_count == 0) {
        off_t at = block_offset(bf, block) + static_cast<off_t>(offset);
        if (writing) {
            if (write_all(bf, out, length, at) != 0) return -1;
        } else if (read_all(bf, in, length, at) != 0) {
            return -1;
        }
    } else {
        uint16_t i = 0;
        if (find_buffer(bf, block, !whole, &i) != 0) return -1;
        unsigned char* data = buffer_data(bf, i) + offset;
        if (writing) {
            std::memcpy(data, out, length);
            bf->table[i].flags = kHolds | kChanged;
        } else if (in) {
            std::memcpy(in, data, length);
        }
        touch(bf, i);
    }
    if (writing && block >= bf->end_block) bf->end_block = block + 1;
    return 0;
}

int load_header(BFILE* bf) {
    if (bf->table[0].flags & kHolds) return 0;
    if (read_all(bf, bf->cache, bf->header_size, 0) != 0) return -1;
    bf->table[0].flags = kHolds;
    return 0;
}

// A range error reads as EINVAL on a read and as BERR_RANGE on a write.
int header_access(BFILE* bf, std::size_t offset, unsigned char* in, const unsigned char* out, std::size_t length) {
    bool writing = out != nullptr;
    if (!usable(bf, writing ? kWrite : kRead)) return -1;
    if (offset > bf->header_size || length > bf->header_size - offset) return fail(writing ? BERR_RANGE : EINVAL);
    bool whole = offset == 0 && length == bf->header_size;
    // With end_block 0 the header is not there yet; only writing all of it creates it, and that
    // also makes block 1 the next to append.
    if (bf->end_block == 0 && !(writing && whole)) return fail(BERR_BLOCK);
    if (bf->buffer_count == 0) {
        if (writing) {
            if (write_all(bf, out, length, static_cast<off_t>(offset)) != 0) return -1;
        } else if (read_all(bf, in, length, static_cast<off_t>(offset)) != 0) {
            return -1;
        }
    } else {
        if (!(writing && whole) && load_header(bf) != 0) return -1;
        if (writing) {
            std::memcpy(bf->cache + offset, out, length);
            bf->table[0].flags = kHolds | kChanged;
        } else if (in) {
            std::memcpy(in, bf->cache + offset, length);
        }
    }
    if (writing && bf->end_block == 0) bf->end_block = 1;
    return 0;
}

// "c" makes a new file and fails when one exists, "w+" empties or creates it; any other string
// gives -1.
int open_flags(const char* mode, int* access) {
    struct Mode {
        const char* name;
        int flags;
        int access;
    };
    static const Mode modes[] = {
        {"r", O_RDONLY, kRead},
        {"r+", O_RDWR, kRead | kWrite},
        {"c", O_RDWR | O_CREAT | O_EXCL, kRead | kWrite},
        {"w+", O_RDWR | O_CREAT | O_TRUNC, kRead | kWrite},
    };
    for (const Mode& m : modes) {
        if (std::strcmp(mode, m.name) == 0) {
            *access = m.access;
            return m.flags;
        }
    }
    return -1;
}

// Resetting the slot to its defaults sets flags to 0, which frees it for the next bopen.
void release(BFILE* bf) {
    free_cache(bf);
    if (bf->fd >= 0) store_io().close(bf->fd);
    *bf = BFILE{};
}

// Makes what was written to the file durable, and a new file's name too.
int sync_file(BFILE* bf) {
    if (bf->unsynced && !bf->capturing) {
        if (store_io().fsync(bf->fd) != 0) return -1;
        bf->unsynced = false;
    }
    if (bf->created) {
        if (store_io().sync_folder(bf->name.c_str()) != 0) return -1;
        bf->created = false;
    }
    return 0;
}

}  // namespace

// Takes the first free slot. A block size of 0 is refused because block positions divide by it; a
// buffer count of 0 gives direct reads and writes with no cache. created is set for "c" and "w+"
// even when "w+" found the file already there, so its folder is synced as well.
BFILE* bopen(const char* name, const char* mode, uint16_t header_size, uint16_t block_size, uint16_t buffer_count) {
    int access = 0;
    int oflags = (name && mode) ? open_flags(mode, &access) : -1;
    if (!name || !*name || oflags < 0 || block_size == 0) {
        errno = EINVAL;
        return nullptr;
    }
    BFILE* bf = nullptr;
    for (BFILE& slot : g_files) {
        if (slot.flags == 0) {
            bf = &slot;
            break;
        }
    }
    if (!bf) {
        errno = BERR_NOSLOT;
        return nullptr;
    }
    bf->fd = open_own_file(store_io(), name, oflags);
    if (bf->fd < 0) {
        int err = errno;
        *bf = BFILE{};
        errno = err;
        return nullptr;
    }
    bf->flags = access;
    bf->created = (oflags & O_CREAT) != 0;
    bf->header_size = header_size;
    bf->block_size = block_size;
    bf->buffer_count = buffer_count;
    bool named = true;
    try {
        bf->name = name;
    } catch (const std::bad_alloc&) {
        named = false;
    }
    if (!named || alloc_cache(bf, nullptr) != 0 || compute_end_block(bf) != 0) {
        if (!named) errno = ENOMEM;
        int err = errno;
        release(bf);
        errno = err;
        return nullptr;
    }
    return bf;
}

// The slot is freed even when making the file durable fails; the returned code and errno come from
// that step.
int bclose(BFILE* bf) {
    if (!usable(bf, 0)) return -1;
    int rc = (bf->flags & kWrite) ? bdurable(bf) : 0;
    int err = errno;
    release(bf);
    errno = err;
    return rc;
}

int bgetb(BFILE* bf, uint32_t block, void* buf) {
    if (!usable(bf, kRead)) return -1;
    return block_access(bf, block, 0, static_cast<unsigned char*>(buf), nullptr, bf->block_size);
}

int bputb(BFILE* bf, uint32_t block, const void* buf) {
    if (!usable(bf, kWrite)) return -1;
    return block_access(bf, block, 0, nullptr, static_cast<const unsigned char*>(buf), bf->block_size);
}

int bgetbf(BFILE* bf, uint32_t block, std::size_t offset, void* buf, std::size_t length) {
    return block_access(bf, block, offset, static_cast<unsigned char*>(buf), nullptr, length);
}

int bputbf(BFILE* bf, uint32_t block, std::size_t offset, const void* buf, std::size_t length) {
    return block_access(bf, block, offset, nullptr, static_cast<const unsigned char*>(buf), length);
}

int bgeth(BFILE* bf, void* buf) {
    if (!usable(bf, kRead)) return -1;
    return header_access(bf, 0, static_cast<unsigned char*>(buf), nullptr, bf->header_size);
}

int bputh(BFILE* bf, const void* buf) {
    if (!usable(bf, kWrite)) return -1;
    return header_access(bf, 0, nullptr, static_cast<const unsigned char*>(buf), bf->header_size);
}

int bgethf(BFILE* bf, std::size_t offset, void* buf, std::size_t length) {
    return header_access(bf, offset, static_cast<unsigned char*>(buf), nullptr, length);
}

int bputhf(BFILE* bf, std::size_t offset, const void* buf, std::size_t length) {
    return header_access(bf, offset, nullptr, static_cast<const unsigned char*>(buf), length);
}

namespace {

int free_list_usable(BFILE* bf) {
    if (!usable(bf, kWrite)) return -1;
    if (bf->header_size < 4 || bf->block_size < 4) return fail(BERR_FREELIST);
    return 0;
}

}  // namespace

// The free list's head is the header's first 4 bytes, little-endian, and each free block's first 4
// bytes link to the next one, 0 ending the list. With an empty list the result is end_block, a
// block to append, and nothing changes. A head or link past the end, or a block linking to itself,
// is refused as a bad block.
int bflpop(BFILE* bf, uint32_t* block) {
    if (free_list_usable(bf) != 0) return -1;
    if (!block) return fail(EINVAL);
    if (bf->end_block == 0) return fail(BERR_BLOCK);
    unsigned char raw[4];
    if (bgethf(bf, 0, raw, 4) != 0) return -1;
    uint32_t head = le::get32(raw);
    if (head >= bf->end_block) return fail(BERR_BLOCK);
    if (head == 0) {
        *block = bf->end_block;
        return 0;
    }
    if (bgetbf(bf, head, 0, raw, 4) != 0) return -1;
    uint32_t next = le::get32(raw);
    if (next >= bf->end_block || next == head) return fail(BERR_BLOCK);
    if (bputhf(bf, 0, raw, 4) != 0) return -1;
    *block = head;
    return 0;
}

// Pushing end_block does nothing, since that block was never written. Otherwise the block is
// zeroed with the old head in its first 4 bytes before the header points to it: with head 7,
// pushing 3 writes 7 into block 3 and then 3 into the header.
int bflpush(BFILE* bf, const uint32_t* block) {
    if (free_list_usable(bf) != 0) return -1;
    if (!block) return fail(EINVAL);
    uint32_t n = *block;
    if (n == 0 || n > bf->end_block) return fail(BERR_BLOCK);
    if (n == bf->end_block) return 0;
    unsigned char raw[4];
    if (bgethf(bf, 0, raw, 4) != 0) return -1;
    std::vector<unsigned char> zeros(bf->block_size, 0);
    std::memcpy(zeros.data(), raw, 4);
    if (bputb(bf, n, zeros.data()) != 0) return -1;
    le::put32(raw, n);
    return bputhf(bf, 0, raw, 4);
}

// Writes changed buffers, in index order, and then the header into the file, but does not fsync
// it; an uncached file has nothing waiting.
int bsync(BFILE* bf) {
    if (!usable(bf, 0)) return -1;
    if (bf->buffer_count == 0) return 0;
    for (uint16_t i = 1; i <= bf->buffer_count; ++i)
        if (write_back(bf, i) != 0) return -1;
    return write_header_back(bf);
}

// After making writes durable the cache is emptied, so the next reads come from the file.
int bflush(BFILE* bf) {
    if (!usable(bf, 0)) return -1;
    if (!(bf->flags & kWrite)) return 0;
    if (bdurable(bf) != 0) return -1;
    if (bf->buffer_count) init_cache(bf);
    return 0;
}

int bdurable(BFILE* bf) {
    if (!usable(bf, 0)) return -1;
    if (bsync(bf) != 0) return -1;
    return sync_file(bf);
}

// The other files first: what they hold was written before anything of
// this file's that is still waiting.  Between derived files (indexes, which
// a repair rebuilds from the records) the order does not matter, and a
// derived file itself is only written back.
int bbarrier(BFILE* bf) {
    if (!usable(bf, 0)) return -1;
    for (BFILE& other : g_files) {
        if (&other == bf || !(other.flags & kWrite) || (bf->derived && other.derived)) continue;
        if (sync_file(&other) != 0) return -1;
    }
    return bf->derived ? bsync(bf) : bdurable(bf);
}

void b_set_derived(BFILE* bf) {
    if (usable(bf, 0)) bf->derived = true;
}

// The cache is written back and then emptied, since it may hold blocks past the new end. end_block
// must stay at least 1, which keeps the header; unsynced makes the next sync fsync the new length.
int b_truncate(BFILE* bf, uint32_t end_block) {
    if (!usable(bf, kWrite)) return -1;
    if (end_block == 0 || end_block > bf->end_block) return fail(BERR_BLOCK);
    if (bf->capturing) return fail(BERR_INTERNAL);  // only a repair cuts files, never inside a transaction
    if (bsync(bf) != 0) return -1;
    if (bf->buffer_count) init_cache(bf);
    if (store_io().ftruncate(bf->fd, block_offset(bf, end_block)) != 0) return -1;
    bf->unsynced = true;
    bf->end_block = end_block;
    return 0;
}

// Changed buffers are written at the old block size before the cache is laid out for the new one.
// The end block is counted again because the block size changed.
int bsetvbuf(BFILE* bf, void* memory, uint16_t block_size, uint16_t buffer_count) {
    if (!usable(bf, 0)) return -1;
    if (block_size == 0) return fail(EINVAL);
    if ((bf->flags & kWrite) && bsync(bf) != 0) return -1;
    free_cache(bf);
    bf->block_size = block_size;
    bf->buffer_count = buffer_count;
    if (alloc_cache(bf, memory) != 0) {
        // Fall back to no cache; without even that the slot cannot be kept.
        bf->buffer_count = 0;
        if (alloc_cache(bf, nullptr) != 0) release(bf);
        errno = ENOMEM;
        return -1;
    }
    return compute_end_block(bf);
}

// Level 0 flushes; levels 1 and 3 need read access, 2 and 4 write access; every other level is
// refused. Any valid level reads the end block again from the file's length.
int lockb(BFILE* bf, int level, long, long) {
    if (!usable(bf, 0)) return -1;
    switch (level) {
    case 0: return bflush(bf);
    case 1:
    case 3:
        if (!(bf->flags & kRead)) return fail(BERR_ACCESS);
        break;
    case 2:
    case 4:
        if (!(bf->flags & kWrite)) return fail(BERR_ACCESS);
        break;
    default: return fail(EINVAL);
    }
    return compute_end_block(bf);
}

uint32_t b_endblock(const BFILE* bf) { return bf->end_block; }

bool b_writable(const BFILE* bf) { return (bf->flags & kWrite) != 0; }

// Only an unchanged header copy is forgotten, so the next header read comes from the file; a
// changed one stays to be written.
void b_drop_header(BFILE* bf) {
    if (bf->table && !(bf->table[0].flags & kChanged)) bf->table[0].flags = 0;
}

void b_fail_write_after(long n) { g_fail_countdown = n; }

// disk_size is the file's length when the capture starts; captured_size and b_capture_write
// compare against it.
int b_capture_begin(BFILE* bf) {
    if (!usable(bf, kWrite)) return -1;
    if (bf->capturing) return 0;
    // What is already in the cache goes first: the capture holds only what comes after.
    if (bdurable(bf) != 0) return -1;
    struct stat st;
    if (store_io().fstat(bf->fd, &st) != 0) return -1;
    bf->disk_size = st.st_size;
    bf->captured.clear();
    bf->capturing = true;
    return 0;
}

// The view points into the handle's own name and captured ranges, so it holds only while the
// handle stays open and its capture unchanged.
int b_capture_view(BFILE* bf, BCapture* view) {
    if (!usable(bf, 0) || !view) return fail(EINVAL);
    if (!bf->capturing) return fail(BERR_INTERNAL);
    if (bsync(bf) != 0) return -1;  // the cache into the capture
    view->name = bf->name.c_str();
    view->disk_size = bf->disk_size;
    view->size = captured_size(bf);
    view->changes = &bf->captured;
    return 0;
}

// Reads the file itself, past the cache and the capture, so during a capture it gives the bytes
// from before the transaction.
int b_old_bytes(BFILE* bf, off_t offset, std::size_t length, unsigned char* out) {
    if (!usable(bf, 0)) return -1;
    const ssize_t n = store_io().pread(bf->fd, out, length, offset);
    if (n < 0) return -1;
    return static_cast<std::size_t>(n) == length ? 0 : fail(BERR_BLOCK);
}

// In place, range by range; then made durable, without the file's
// metadata when its length stayed the same.  After a failure the file is
// read from the disk again, as it is.
int b_capture_write(BFILE* bf) {
    if (!usable(bf, kWrite)) return -1;
    if (!bf->capturing) return 0;
    const off_t size = captured_size(bf);
    // Capturing is switched off first so that write_all sends the ranges to the file instead of
    // back into the capture.
    bf->capturing = false;
    int rc = 0;
    for (auto it = bf->captured.begin(); rc == 0 && it != bf->captured.end(); ++it)
        rc = write_all(bf, it->second.data(), it->second.size(), it->first);
    if (rc == 0 && bf->unsynced) {
        // fdatasync is enough when the length did not change; a new length needs fsync.
        rc = size == bf->disk_size ? store_io().fdatasync(bf->fd) : store_io().fsync(bf->fd);
        if (rc == 0) bf->unsynced = false;
    }
    bf->captured.clear();
    if (rc != 0) {
        const int err = errno;
        b_capture_drop(bf);
        errno = err;
    }
    return rc;
}

// Discards the captured writes and any cached blocks, so later reads see only what the file holds.
void b_capture_drop(BFILE* bf) {
    if (!usable(bf, 0)) return;
    bf->capturing = false;
    bf->captured.clear();
    if (bf->buffer_count) init_cache(bf);
    compute_end_block(bf);
}

// Starts at the range at or before from, which may reach into the window. A range at 100 of 50
// bytes, with a window from 120 of 100 bytes, copies its last 30 bytes to the window's first 30.
void b_lay_over(const BRanges& ranges, off_t from, unsigned char* bytes, std::size_t length) {
    const off_t to = from + static_cast<off_t>(length);
    auto it = ranges.upper_bound(from);
    if (it != ranges.begin()) --it;
    for (; it != ranges.end() && it->first < to; ++it) {
        const off_t a = std::max(from, it->first), b = std::min(to, range_end(*it));
        if (a < b)
            std::memcpy(bytes + (a - from), it->second.data() + (a - it->first), static_cast<std::size_t>(b - a));
    }
}
