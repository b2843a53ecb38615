// Record file: the doubly linked record list on top of a block file.
#include "store/record_file.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "bytes/little_endian.h"
#include "store/block_file.h"
#include "store/errors.h"
#include "store/slots.h"

namespace {

constexpr int kRead = 1;
constexpr int kWrite = 2;
constexpr int kLocked = 8;
constexpr int kWriteLocked = 16;

constexpr uint16_t kUpdating = RecordFileHeader::kUpdating;

}  // namespace

RecordFileHeader RecordFileHeader::decode(const unsigned char* raw) {
    RecordFileHeader h;
    h.free_head = le::get32(raw);
    h.record_size = le::get16(raw + 4);
    h.flags = le::get16(raw + kFlagsAt);
    h.first = le::get32(raw + 8);
    h.last = le::get32(raw + 12);
    h.count = le::get32(raw + 16);
    return h;
}

void RecordFileHeader::encode(unsigned char* raw) const {
    le::put32(raw, free_head);
    le::put16(raw + 4, record_size);
    le::put16(raw + kFlagsAt, flags);
    le::put32(raw + 8, first);
    le::put32(raw + 12, last);
    le::put32(raw + 16, count);
}

struct LSFILE {
    RecordFileHeader head;  // as last read or written

    BFILE* bf = nullptr;
    int flags = 0;  // 0 = free slot
    uint32_t cursor = 0;
    unsigned char* block = nullptr;  // current record: next, previous, data
    uint16_t block_record_size = 0;  // record size the buffer and cache were set up for
    bool hold_flag = false;          // updates that follow share one set flag
    bool clear_pending = false;      // an update is done, its flag not yet cleared on disk
};

namespace {

LSFILE g_files[store_slots::kSlots];

int fail(int err) {
    errno = err;
    return -1;
}

bool usable(const LSFILE* ls) {
    if (store_slots::slot_index(ls, g_files) < 0) {
        errno = EINVAL;
        return false;
    }
    if (ls->flags == 0) {
        errno = LSERR_MODE;
        return false;
    }
    return true;
}

// Handle valid and locked (for writing when write is set).
bool locked(const LSFILE* ls, bool write) {
    if (!usable(ls)) return false;
    int need = write ? kWriteLocked : kLocked;
    if (!(ls->flags & need)) {
        errno = LSERR_LOCK;
        return false;
    }
    return true;
}

std::size_t block_size(const LSFILE* ls) { return static_cast<std::size_t>(ls->head.record_size) + 8; }

uint32_t cur_next(const LSFILE* ls) { return le::get32(ls->block); }

uint32_t cur_prev(const LSFILE* ls) { return le::get32(ls->block + 4); }

void clear_cursor(LSFILE* ls) {
    ls->cursor = 0;
    if (ls->block) std::memset(ls->block, 0, block_size(ls));
}

// Header bytes 4 to 19 from the handle to the block file (the free-list
// head before them is the block file's).
int put_header(LSFILE* ls) {
    constexpr std::size_t kOwn = 4;
    unsigned char raw[kRecordHeaderSize];
    ls->head.encode(raw);
    return bputhf(ls->bf, kOwn, raw + kOwn, sizeof raw - kOwn);
}

int read_header(LSFILE* ls) {
    unsigned char raw[kRecordHeaderSize];
    b_drop_header(ls->bf);
    if (bgethf(ls->bf, 0, raw, sizeof raw) != 0) return -1;
    ls->head = RecordFileHeader::decode(raw);
    return 0;
}

// Marks the update flag on the file: set before a change and after a
// failed one, so that a broken list is never taken for a sound one.
int settle(LSFILE* ls);

// The flag reaches the disk before the first change (and after everything
// written earlier to any file of the program); the changes reach it before
// the flag is cleared.  While the flag is held (ls_hold_flag), clearing
// waits, so that updates following each other on one file (the delete and
// insert of a replacement) share one set flag and its syncs.
int mark_updating(LSFILE* ls, bool on) {
    if (!on) {
        ls->clear_pending = true;
        return ls->hold_flag ? 0 : settle(ls);
    }
    if (ls->clear_pending) {  // still set on the disk
        ls->clear_pending = false;
        return 0;
    }
    ls->head.flags |= kUpdating;
    if (put_header(ls) != 0) return -1;
    return bbarrier(ls->bf);
}

// A failure leaves the flag set (in the cache as on the disk): the update
// counts as cut short.
int settle(LSFILE* ls) {
    if (!ls->clear_pending) return 0;
    ls->clear_pending = false;
    if (bdurable(ls->bf) != 0) return -1;
    ls->head.flags &= static_cast<uint16_t>(~kUpdating);
    if (put_header(ls) == 0 && bsync(ls->bf) == 0) return 0;
    const int err = errno;
    ls->head.flags |= kUpdating;
    put_header(ls);
    errno = err;
    return -1;
}

// After a failure inside an update: keep the flag set for the next write-back.
int abandon_update(LSFILE* ls) {
    int err = errno;
    ls->clear_pending = false;
    ls->head.flags |= kUpdating;
    put_header(ls);
    clear_cursor(ls);
    errno = err;
    return -1;
}

int read_current(LSFILE* ls, uint32_t position) {
    if (position == 0) {
        clear_cursor(ls);
        return 0;
    }
    if (bgetb(ls->bf, position, ls->block) != 0) {
        int err = errno;
        clear_cursor(ls);
        errno = err;
        return -1;
    }
    ls->cursor = position;
    return 0;
}

int put_link(LSFILE* ls, uint32_t position, std::size_t offset, uint32_t value) {
    unsigned char raw[4];
    le::put32(raw, value);
    return bputbf(ls->bf, position, offset, raw, 4);
}

// First lock after opening: the record buffer and the block cache.
int set_up_buffers(LSFILE* ls) {
    if (ls->block) {
        if (ls->block_record_size != ls->head.record_size) return fail(BERR_BLOCK);
        return 0;
    }
    ls->block = new (std::nothrow) unsigned char[block_size(ls)]();
    if (!ls->block) return fail(ENOMEM);
    ls->block_record_size = ls->head.record_size;
    return bsetvbuf(ls->bf, nullptr, static_cast<uint16_t>(block_size(ls)), kRecordBuffers);
}

int lock_level(LSFILE* ls, int level) {
    bool write = level == 2 || level == 4;
    if ((write && !(ls->flags & kWrite)) || (!write && !(ls->flags & kRead))) return fail(LSERR_MODE);
    if (lockb(ls->bf, level, 0, 0) != 0) return -1;
    if (!(ls->flags & kLocked)) {
        if (read_header(ls) != 0) return -1;
        if (ls->head.flags & kUpdating) return fail(LSERR_DAMAGED);
        // A record size the block file cannot hold is a damaged header.
        if (ls->head.record_size < 4 || block_size(ls) > UINT16_MAX) return fail(BERR_BLOCK);
        if (set_up_buffers(ls) != 0) return -1;
    }
    ls->flags &= ~(kLocked | kWriteLocked);
    ls->flags |= write ? (kLocked | kWriteLocked) : kLocked;
    return 0;
}

}  // namespace

int lscreate(const char* name, uint16_t record_size) {
    if (!name || record_size < 4 || record_size > UINT16_MAX - 8) return fail(EINVAL);
    BFILE* bf = bopen(name, "c", kRecordHeaderSize, 1, 0);
    if (!bf) return -1;
    RecordFileHeader head;
    head.record_size = record_size;
    unsigned char raw[kRecordHeaderSize];
    head.encode(raw);
    int rc = bputh(bf, raw);
    int err = errno;
    if (bclose(bf) != 0 && rc == 0) return -1;
    errno = err;
    return rc;
}

LSFILE* lsopen(const char* name, const char* mode) {
    int access = 0;
    if (mode && std::strcmp(mode, "r") == 0) access = kRead;
    if (mode && std::strcmp(mode, "r+") == 0) access = kRead | kWrite;
    if (!name || access == 0) {
        errno = EINVAL;
        return nullptr;
    }
    LSFILE* ls = nullptr;
    for (LSFILE& slot : g_files) {
        if (slot.flags == 0) {
            ls = &slot;
            break;
        }
    }
    if (!ls) {
        errno = LSERR_NOSLOT;
        return nullptr;
    }
    ls->bf = bopen(name, mode, kRecordHeaderSize, 1, 0);
    if (!ls->bf) {
        *ls = LSFILE{};
        return nullptr;
    }
    ls->flags = access;
    return ls;
}

int lsclose(LSFILE* ls) {
    if (!usable(ls)) return -1;
    int rc = lslock(ls, 0);
    int err = errno;
    if (bclose(ls->bf) != 0 && rc == 0) {
        rc = -1;
        err = errno;
    }
    delete[] ls->block;
    *ls = LSFILE{};
    errno = err;
    return rc;
}

int lslock(LSFILE* ls, int level) {
    if (!usable(ls)) return -1;
    if (level < 0 || level > 4) return fail(EINVAL);
    if (level != 0) return lock_level(ls, level);
    const int settled = settle(ls);
    const int err = errno;
    clear_cursor(ls);
    ls->flags &= ~(kLocked | kWriteLocked);
    if (lockb(ls->bf, 0, 0, 0) != 0) return -1;
    errno = err;
    return settled;
}

int ls_settle(LSFILE* ls) {
    if (!usable(ls)) return -1;
    return settle(ls);
}

int ls_hold_flag(LSFILE* ls, bool hold) {
    if (!usable(ls)) return -1;
    ls->hold_flag = hold;
    return hold ? 0 : settle(ls);
}

int lsinsert(LSFILE* ls, const void* record) {
    if (!locked(ls, true)) return -1;
    if (!record) return fail(EINVAL);
    uint32_t prev = ls->cursor;
    uint32_t next = ls->cursor ? cur_next(ls) : ls->head.first;
    le::put32(ls->block, next);
    le::put32(ls->block + 4, prev);
    std::memcpy(ls->block + 8, record, ls->head.record_size);
    if (mark_updating(ls, true) != 0) return abandon_update(ls);
    uint32_t position = 0;
    if (bflpop(ls->bf, &position) != 0) return abandon_update(ls);
    ls->cursor = position;
    bool ok = bputb(ls->bf, position, ls->block) == 0;
    ++ls->head.count;
    if (ok) {
        if (next)
            ok = put_link(ls, next, 4, position) == 0;
        else
            ls->head.last = position;
    }
    if (ok) {
        if (prev)
            ok = put_link(ls, prev, 0, position) == 0;
        else
            ls->head.first = position;
    }
    if (ok && mark_updating(ls, false) == 0) return 0;
    int err = errno;
    bflpush(ls->bf, &position);
    errno = err;
    return abandon_update(ls);
}

int lsdelcur(LSFILE* ls) {
    if (!locked(ls, true)) return -1;
    if (ls->cursor == 0) return fail(LSERR_NOCUR);
    uint32_t position = ls->cursor;
    uint32_t next = cur_next(ls);
    uint32_t prev = cur_prev(ls);
    if (mark_updating(ls, true) != 0) return abandon_update(ls);
    bool ok = true;
    if (next)
        ok = put_link(ls, next, 4, prev) == 0;
    else
        ls->head.last = prev;
    if (ok) {
        if (prev)
            ok = put_link(ls, prev, 0, next) == 0;
        else
            ls->head.first = next;
    }
    if (ok) {
        --ls->head.count;
        ok = bflpush(ls->bf, &position) == 0;
    }
    if (!ok || mark_updating(ls, false) != 0) return abandon_update(ls);
    return read_current(ls, next);
}

int lsnext(LSFILE* ls) {
    if (!locked(ls, false)) return -1;
    return read_current(ls, ls->cursor ? cur_next(ls) : ls->head.first);
}

int lsprev(LSFILE* ls) {
    if (!locked(ls, false)) return -1;
    return read_current(ls, ls->cursor ? cur_prev(ls) : ls->head.last);
}

int lssetcur(LSFILE* ls, const uint32_t* position) {
    if (!locked(ls, false)) return -1;
    return read_current(ls, position ? *position : 0);
}

int lsgetcur(LSFILE* ls, uint32_t* position) {
    if (!locked(ls, false)) return -1;
    if (!position) return fail(EINVAL);
    *position = ls->cursor;
    return 0;
}

int lsgetr(LSFILE* ls, void* buf) { return lsgetrf(ls, 0, buf, ls && usable(ls) ? ls->head.record_size : 0); }

int lsgetrf(LSFILE* ls, std::size_t offset, void* buf, std::size_t length) {
    if (!locked(ls, false)) return -1;
    if (!buf) return fail(EINVAL);
    if (ls->cursor == 0) return fail(LSERR_NOCUR);
    if (offset > ls->head.record_size || length > ls->head.record_size - offset) return fail(LSERR_FIELD);
    std::memcpy(buf, ls->block + 8 + offset, length);
    return 0;
}

uint32_t ls_count(const LSFILE* ls) { return ls->head.count; }

BFILE* ls_bfile(const LSFILE* ls) { return ls->bf; }

uint16_t ls_recsize(const LSFILE* ls) { return ls->head.record_size; }
