// Keyed record store: keeps every index in step with the record file,
// enforces unique keys and moves the record cursor by record or key order.
#include "store/record_store.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "bytes/little_endian.h"
#include "store/block_file.h"
#include "store/btree.h"
#include "store/file_io.h"
#include "store/journal.h"
#include "store/record_file.h"
#include "store/slots.h"

namespace {

constexpr int kRead = 1;
constexpr int kWrite = 2;
constexpr int kLocked = 8;
constexpr int kWriteLocked = 16;

}  // namespace

struct CBFILE {
    LSFILE* ls = nullptr;
    int flags = 0;                   // 0 = free slot
    std::vector<CBFIELD> fields;     // own copy; index names are not kept
    std::vector<BTREE*> index;       // per field, NULL for fields without a key
    std::vector<unsigned char> key;  // a key being built: value, then position
    uint32_t extent = 0;             // end of the last field: the record size
    bool has_unique = false;
    std::string name;     // of the record file
    std::string journal;  // the rollback journal of a write lock's changes
    bool in_transaction = false;
    bool commit_failed = false;  // the files may be half written: the journal puts them back first
};

namespace {

CBFILE g_stores[store_slots::kSlots];

int fail(int err) {
    errno = err;
    return -1;
}

bool usable(const CBFILE* cb) {
    if (store_slots::slot_index(cb, g_stores) < 0) {
        errno = EINVAL;
        return false;
    }
    if (cb->flags == 0) {
        errno = CBERR_MODE;
        return false;
    }
    return true;
}

bool locked(const CBFILE* cb, bool write) {
    if (!usable(cb)) return false;
    if (!(cb->flags & (write ? kWriteLocked : kLocked))) {
        errno = CBERR_LOCK;
        return false;
    }
    return true;
}

bool keyed(const CBFIELD& f) { return (f.flags & CB_KEYED) != 0; }

// The two key parts of a keyed field's index: the value, then the position.
void key_parts(const CBFIELD& f, BTKEYPART parts[2]) {
    parts[0] = BTKEYPART{0, f.length, cbcmpv[f.type], 1};
    parts[1] = BTKEYPART{f.length, 4, cbrposcmp, 1};
}

// Checks a field number for an operation on a keyed field.
bool keyed_field(const CBFILE* cb, int field) {
    if (field < 0 || field >= static_cast<int>(cb->fields.size())) {
        errno = EINVAL;
        return false;
    }
    if (!keyed(cb->fields[field])) {
        errno = CBERR_NOTKEYED;
        return false;
    }
    if (bt_keysize(cb->index[field]) != cb->fields[field].length + 4u) {
        errno = CBERR_INTERNAL;
        return false;
    }
    return true;
}

unsigned char* build_key(CBFILE* cb, int field, const void* value, cbrpos_t position) {
    const CBFIELD& f = cb->fields[field];
    if (value) std::memcpy(cb->key.data(), value, f.length);
    le::put32(cb->key.data() + f.length, position);
    return cb->key.data();
}

int current_position(CBFILE* cb, cbrpos_t* position) {
    if (lsgetcur(cb->ls, position) != 0) return -1;
    if (*position == 0) return fail(CBERR_NOCUR);
    return 0;
}

// Makes the record whose key sits at the index cursor current; none when
// the index has no current key. 1 positioned, 0 none, -1 error.
int follow_index(CBFILE* cb, int field) {
    const CBFIELD& f = cb->fields[field];
    if (btgetk(cb->index[field], cb->key.data()) != 0) {
        if (errno != BTERR_NOTFOUND) return -1;
        return lssetcur(cb->ls, nullptr) == 0 ? 0 : -1;
    }
    cbrpos_t position = le::get32(cb->key.data() + f.length);
    return lssetcur(cb->ls, &position) == 0 ? 1 : -1;
}

int key_search(CBFILE* cb, int field, const void* value) {
    if (!keyed_field(cb, field)) return -1;
    const CBFIELD& f = cb->fields[field];
    if (btsearch(cb->index[field], build_key(cb, field, value, 0)) < 0) return -1;
    int at = follow_index(cb, field);
    if (at <= 0) return at;
    return cbcmpv[f.type](cb->key.data(), value, f.length) == 0 ? 1 : 0;
}

// -67 when a unique field of record already holds its value in another
// record than skip (0 = none); the cursor is put back either way.
int check_unique(CBFILE* cb, const unsigned char* record, cbrpos_t skip) {
    if (!cb->has_unique) return 0;
    cbrpos_t keep = 0;
    if (lsgetcur(cb->ls, &keep) != 0) return -1;
    int rc = 0;
    for (int i = 0; i < static_cast<int>(cb->fields.size()) && rc == 0; ++i) {
        const CBFIELD& f = cb->fields[i];
        if (!keyed(f) || !(f.flags & CB_UNIQUE)) continue;
        int found = key_search(cb, i, record + f.offset);
        cbrpos_t at = 0;
        if (found < 0 || lsgetcur(cb->ls, &at) != 0)
            rc = -1;
        else if (found == 1 && at != skip)
            rc = fail(CBERR_DUPLICATE);
    }
    int err = errno;
    if (lssetcur(cb->ls, &keep) != 0 && rc == 0) return -1;
    errno = err;
    return rc;
}

int insert_keys(CBFILE* cb, const unsigned char* record, cbrpos_t position) {
    if (ls_settle(cb->ls) != 0) return -1;  // the record file is whole before the indexes change
    for (int i = 0; i < static_cast<int>(cb->fields.size()); ++i) {
        const CBFIELD& f = cb->fields[i];
        if (!keyed(f)) continue;
        if (bt_keysize(cb->index[i]) != f.length + 4u) return fail(CBERR_INTERNAL);
        if (btinsert(cb->index[i], build_key(cb, i, record + f.offset, position)) != 0) return -1;
    }
    return 0;
}

int insert_record(CBFILE* cb, const unsigned char* record) {
    if (lsinsert(cb->ls, record) != 0) return -1;
    cbrpos_t position = 0;
    if (lsgetcur(cb->ls, &position) != 0) return -1;
    return insert_keys(cb, record, position);
}

int delete_current(CBFILE* cb) {
    cbrpos_t position = 0;
    if (current_position(cb, &position) != 0) return -1;
    if (ls_settle(cb->ls) != 0) return -1;  // the record file is whole before the indexes change
    for (int i = 0; i < static_cast<int>(cb->fields.size()); ++i) {
        const CBFIELD& f = cb->fields[i];
        if (!keyed(f)) continue;
        if (bt_keysize(cb->index[i]) != f.length + 4u) return fail(CBERR_INTERNAL);
        if (lsgetrf(cb->ls, f.offset, cb->key.data(), f.length) != 0) return -1;
        if (btdelete(cb->index[i], build_key(cb, i, nullptr, position)) != 0) return -1;
    }
    return lsdelcur(cb->ls);
}

uint32_t table_extent(int field_count, const CBFIELD* fields) {
    const CBFIELD& last = fields[field_count - 1];
    return static_cast<uint32_t>(last.offset) + last.length;
}

void close_indexes(CBFILE* cb, int upto) {
    for (int i = upto; i-- > 0;)
        if (cb->index[i]) btclose(cb->index[i]);
}

void release(CBFILE* cb) { *cb = CBFILE{}; }

int open_indexes(CBFILE* cb, const char* mode, const CBFIELD* fields) {
    int count = static_cast<int>(cb->fields.size());
    for (int i = 0; i < count; ++i) {
        if (!keyed(fields[i])) continue;
        BTKEYPART parts[2];
        key_parts(fields[i], parts);
        cb->index[i] = btopen(fields[i].index_name, mode, 2, parts);
        if (!cb->index[i]) {
            int err = errno == BTERR_DAMAGED ? CBERR_DAMAGED : errno;
            close_indexes(cb, i);
            errno = err;
            return -1;
        }
    }
    return 0;
}

std::vector<BFILE*> store_files(const CBFILE* cb) {
    std::vector<BFILE*> files{ls_bfile(cb->ls)};
    for (BTREE* bt : cb->index)
        if (bt) files.push_back(bt_bfile(bt));
    return files;
}

// A write lock starts a transaction: its changes reach the files only when
// the lock ends, all of them or none (journal.h).
int begin_transaction(CBFILE* cb) {
    if (cb->in_transaction) return 0;
    if (cb->commit_failed) {
        if (journal_recover(cb->name.c_str()) != 0) return -1;
        cb->commit_failed = false;
    }
    for (BFILE* bf : store_files(cb)) {
        if (b_capture_begin(bf) != 0) {
            for (BFILE* other : store_files(cb)) b_capture_drop(other);
            return -1;
        }
    }
    cb->in_transaction = true;
    return 0;
}

int end_transaction(CBFILE* cb) {
    if (!cb->in_transaction) return 0;
    cb->in_transaction = false;
    if (journal_commit(cb->journal, store_files(cb)) == 0) return 0;
    cb->commit_failed = true;
    return -1;
}

}  // namespace

bool cb_fields_valid(uint32_t record_size, int field_count, const CBFIELD* fields) {
    if (record_size < 4 || field_count < 1 || !fields) return false;
    uint32_t end = 0;
    for (int i = 0; i < field_count; ++i) {
        const CBFIELD& f = fields[i];
        if (f.offset < end || f.length == 0) return false;
        if (static_cast<uint32_t>(f.offset) + f.length > record_size) return false;
        if (f.type < 0 || f.type >= kFieldTypes || f.flags > 3) return false;
        if (keyed(f) && (!f.index_name || !*f.index_name)) return false;
        end = static_cast<uint32_t>(f.offset) + f.length;
    }
    return true;
}

int cbcreate(const char* name, uint16_t record_size, int field_count, const CBFIELD* fields) {
    if (!name || !cb_fields_valid(record_size, field_count, fields)) return fail(EINVAL);
    // Records are copied whole to and from the caller's buffers, which the
    // field table describes: it must reach the end of the record.
    if (table_extent(field_count, fields) != record_size) return fail(EINVAL);
    if (lscreate(name, record_size) != 0) return -1;
    std::vector<const char*> created;
    for (int i = 0; i < field_count; ++i) {
        const CBFIELD& f = fields[i];
        if (!keyed(f)) continue;
        BTKEYPART parts[2];
        key_parts(f, parts);
        uint32_t key_size = f.length + 4u;
        if (key_size > UINT16_MAX ||
            btcreate(f.index_name, kIndexOrder, static_cast<uint16_t>(key_size), 2, parts) != 0) {
            int err = key_size > UINT16_MAX ? EINVAL : errno;
            for (auto it = created.rbegin(); it != created.rend(); ++it) store_io().unlink(*it);
            store_io().unlink(name);
            errno = err;
            return -1;
        }
        created.push_back(f.index_name);
    }
    return 0;
}

int cbrecover(const char* name) {
    if (!name) return fail(EINVAL);
    return journal_recover(name);
}

int cbremove(const char* name, int index_count, const char* const* index_names) {
    if (!name || index_count < 0 || (index_count > 0 && !index_names)) return fail(EINVAL);
    // A journal left behind is rolled back first, so that none outlives the files it is for.
    int rc = journal_recover(name), err = errno;
    auto remove_one = [&](const std::string& path) {
        if (store_io().unlink(path.c_str()) != 0 && errno != ENOENT && rc == 0) {
            rc = -1;
            err = errno;
        }
    };
    for (int i = 0; i < index_count; ++i)
        if (index_names[i]) remove_one(index_names[i]);
    remove_one(name);
    remove_one(journal_path(name));
    if (store_io().sync_folder(name) != 0 && rc == 0) return -1;
    errno = err;
    return rc;
}

CBFILE* cbopen(const char* name, const char* mode, int field_count, const CBFIELD* fields) {
    if (!name || !mode || field_count < 1 || !fields) {
        errno = EINVAL;
        return nullptr;
    }
    CBFILE* cb = nullptr;
    for (CBFILE& slot : g_stores) {
        if (slot.flags == 0) {
            cb = &slot;
            break;
        }
    }
    if (!cb) {
        errno = CBERR_NOSLOT;
        return nullptr;
    }
    int access = std::strcmp(mode, "r") == 0 ? kRead : std::strcmp(mode, "r+") == 0 ? kRead | kWrite : 0;
    if (access == 0) {
        errno = EINVAL;
        return nullptr;
    }
    // A task cut short leaves its journal: the store goes back to what it was.
    if (access & kWrite) {
        if (journal_recover(name) != 0) {
            int err = errno;
            release(cb);
            errno = err;
            return nullptr;
        }
    }
    cb->ls = lsopen(name, mode);
    if (!cb->ls) {
        int err = errno == LSERR_DAMAGED ? CBERR_DAMAGED : errno;
        release(cb);
        errno = err;
        return nullptr;
    }
    if (!cb_fields_valid(UINT16_MAX, field_count, fields)) {
        lsclose(cb->ls);
        release(cb);
        errno = EINVAL;
        return nullptr;
    }
    std::size_t longest = 0;
    try {
        cb->fields.assign(fields, fields + field_count);
        cb->index.assign(field_count, nullptr);
        for (CBFIELD& f : cb->fields) {
            f.index_name = nullptr;
            if (keyed(f) && (f.flags & CB_UNIQUE)) cb->has_unique = true;
            if (f.length > longest) longest = f.length;
        }
        cb->key.assign(longest + 4, 0);
        cb->extent = table_extent(field_count, fields);
        cb->name = name;
        cb->journal = journal_path(name);
    } catch (const std::bad_alloc&) {
        lsclose(cb->ls);
        release(cb);
        errno = ENOMEM;
        return nullptr;
    }
    if (open_indexes(cb, mode, fields) != 0) {
        int err = errno;
        lsclose(cb->ls);
        release(cb);
        errno = err;
        return nullptr;
    }
    cb->flags = access;
    return cb;
}

int cbclose(CBFILE* cb) {
    if (!usable(cb)) return -1;
    int rc = cblock(cb, 0);
    int err = errno;
    if (lsclose(cb->ls) != 0 && rc == 0) {
        rc = -1;
        err = errno;
    }
    close_indexes(cb, static_cast<int>(cb->index.size()));
    release(cb);
    errno = err;
    return rc;
}

int cblock(CBFILE* cb, int level) {
    if (!usable(cb)) return -1;
    if (level < 0 || level > 4) return fail(EINVAL);
    bool write = level == 2 || level == 4;
    if (level != 0 && !(cb->flags & (write ? kWrite : kRead))) return fail(CBERR_MODE);
    int count = static_cast<int>(cb->fields.size());
    if (level == 0) {
        int rc = 0, err = 0;
        for (int i = count; i-- > 0;) {
            if (cb->index[i] && btlock(cb->index[i], 0) != 0 && rc == 0) {
                rc = -1;
                err = errno;
            }
        }
        if (lslock(cb->ls, 0) != 0 && rc == 0) {
            rc = -1;
            err = errno;
        }
        if (end_transaction(cb) != 0 && rc == 0) {
            rc = -1;
            err = errno;
        }
        cb->flags &= ~(kLocked | kWriteLocked);
        errno = rc ? err : errno;
        return rc;
    }
    if (lslock(cb->ls, level) != 0) {
        if (errno == LSERR_DAMAGED) errno = CBERR_DAMAGED;
        return -1;
    }
    // A record size other than the table's would copy past the caller's buffers.
    if (ls_recsize(cb->ls) != cb->extent) {
        lslock(cb->ls, 0);
        return fail(CBERR_INTERNAL);
    }
    for (int i = 0; i < count; ++i)
        if (cb->index[i] && btlock(cb->index[i], level) != 0) return -1;
    if (write && begin_transaction(cb) != 0) return -1;
    cb->flags &= ~(kLocked | kWriteLocked);
    cb->flags |= write ? (kLocked | kWriteLocked) : kLocked;
    return 0;
}

// A commit that fails ends the lock: the files are read again at the next.
int cbcommit(CBFILE* cb) {
    if (!locked(cb, true)) return -1;
    if (end_transaction(cb) != 0) {
        const int err = errno;
        cblock(cb, 0);
        errno = err;
        return -1;
    }
    return begin_transaction(cb);
}

int cbgetr(CBFILE* cb, void* record) {
    if (!locked(cb, false)) return -1;
    if (!record) return fail(EINVAL);
    cbrpos_t position = 0;
    if (current_position(cb, &position) != 0) return -1;
    return lsgetr(cb->ls, record);
}

int cbinsert(CBFILE* cb, const void* record) {
    if (!locked(cb, true)) return -1;
    if (!record) return fail(EINVAL);
    auto rec = static_cast<const unsigned char*>(record);
    if (check_unique(cb, rec, 0) != 0) return -1;
    return insert_record(cb, rec);
}

int cbdelcur(CBFILE* cb) {
    if (!locked(cb, true)) return -1;
    return delete_current(cb);
}

// Delete, step back, insert: the new contents take the old record's place in
// record order (and normally its position, the block freed last being
// reused first). Unique values are checked before anything changes, so a
// refused replacement keeps the old record.
int cbputr(CBFILE* cb, const void* record) {
    if (!locked(cb, true)) return -1;
    if (!record) return fail(EINVAL);
    auto rec = static_cast<const unsigned char*>(record);
    cbrpos_t position = 0;
    if (current_position(cb, &position) != 0) return -1;
    if (check_unique(cb, rec, position) != 0) return -1;
    // The delete and the insert share one update flag on the record file.
    if (ls_hold_flag(cb->ls, true) != 0) return -1;
    int rc = delete_current(cb);
    if (rc == 0) rc = lsprev(cb->ls);
    if (rc == 0) rc = insert_record(cb, rec);
    const int err = errno;
    if (ls_hold_flag(cb->ls, false) != 0 && rc == 0) return -1;
    errno = err;
    return rc;
}

int cbkeysrch(CBFILE* cb, int field, const void* value) {
    if (!locked(cb, false)) return -1;
    if (!value) return fail(EINVAL);
    return key_search(cb, field, value);
}

int cbkeyfirst(CBFILE* cb, int field) {
    if (!locked(cb, false)) return -1;
    if (!keyed_field(cb, field)) return -1;
    if (btfirst(cb->index[field]) != 0) {
        if (errno == BTERR_NOTFOUND) errno = CBERR_NOCUR;
        return -1;
    }
    return follow_index(cb, field) < 0 ? -1 : 0;
}

int cbkeynext(CBFILE* cb, int field) {
    if (!locked(cb, false)) return -1;
    if (!keyed_field(cb, field)) return -1;
    if (btnext(cb->index[field]) != 0) return -1;
    return follow_index(cb, field) < 0 ? -1 : 0;
}

int cbgetrcur(CBFILE* cb, cbrpos_t* position) {
    if (!locked(cb, false)) return -1;
    return lsgetcur(cb->ls, position);
}

int cbsetrcur(CBFILE* cb, const cbrpos_t* position) {
    if (!locked(cb, false)) return -1;
    return lssetcur(cb->ls, position);
}

int cbrecprev(CBFILE* cb) {
    if (!locked(cb, false)) return -1;
    return lsprev(cb->ls);
}

long cbcount(CBFILE* cb) {
    if (!usable(cb)) return -1;
    return static_cast<long>(ls_count(cb->ls));
}
