// Keyed record store: one record file of fixed-size records plus one B+-tree
// index file per keyed field, kept in step. The layer the game calls.
//
// A store is described by a field-definition table. Each keyed field's
// index holds one key per record: the field's bytes followed by the record
// position (4 bytes), so keys are always distinct and equal values sort by
// position. Results are 0 (or a handle) on success, -1 (or NULL) with errno
// set to a system number or to a CBERR_* number (errors.h); errors of the
// layers below pass through.
#pragma once

#include <cstdint>

#include "store/compare.h"
#include "store/errors.h"

struct CBFILE;

using cbrpos_t = uint32_t;  // record position, 0 = none

// Field type codes (index into cbcmpv); the odd codes below 24 are arrays.
enum CbFieldType : int16_t {
    CB_SCHAR = 0,
    CB_SCHAR_ARRAY = 1,
    CB_UCHAR = 2,
    CB_UCHAR_ARRAY = 3,
    CB_SHORT = 4,
    CB_SHORT_ARRAY = 5,
    CB_USHORT = 6,
    CB_USHORT_ARRAY = 7,
    CB_INT = 8,
    CB_INT_ARRAY = 9,
    CB_UINT = 10,
    CB_UINT_ARRAY = 11,
    CB_LONG = 12,
    CB_LONG_ARRAY = 13,
    CB_ULONG = 14,
    CB_ULONG_ARRAY = 15,
    CB_FLOAT = 16,
    CB_FLOAT_ARRAY = 17,
    CB_DOUBLE = 18,
    CB_DOUBLE_ARRAY = 19,
    CB_LDOUBLE = 20,
    CB_LDOUBLE_ARRAY = 21,
    CB_POINTER = 22,
    CB_POINTER_ARRAY = 23,
    CB_STRING = 24,
    CB_ISTRING = 25,
    CB_BYTES = 26,
};

constexpr uint16_t CB_KEYED = 1;   // the field has an index file
constexpr uint16_t CB_UNIQUE = 2;  // no two records hold the same value (with CB_KEYED)

struct CBFIELD {
    uint16_t offset;         // of the field in the record
    uint16_t length;         // bytes, not 0
    int16_t type;            // 0 to 26
    uint16_t flags;          // CB_KEYED, CB_UNIQUE
    const char* index_name;  // index file of a keyed field, else NULL
};

constexpr uint16_t kIndexOrder = 11;

int cbcreate(const char* name, uint16_t record_size, int field_count, const CBFIELD* fields);
CBFILE* cbopen(const char* name, const char* mode, int field_count, const CBFIELD* fields);
int cbclose(CBFILE* cb);
// Puts the store back as it was before a task that a kill or a power cut
// ended in the middle of its commit (its journal, journal.h); cbopen for
// writing does it too.  A caller that examines the files before opening
// them calls it first, holding the store's lock.
int cbrecover(const char* name);
// Removes the index files, the record file and any journal, then syncs the
// folder; a missing file is no error.
int cbremove(const char* name, int index_count, const char* const* index_names);
// A write lock is a transaction: the changes made under it reach the files
// all together, atomically and durably, when it ends (journal.h), or at
// cbcommit, which keeps the lock and the cursor (a failed commit ends the
// lock).
int cblock(CBFILE* cb, int level);  // 0 unlock, 1/3 read, 2/4 write
int cbcommit(CBFILE* cb);
int cbgetr(CBFILE* cb, void* record);
int cbputr(CBFILE* cb, const void* record);
int cbinsert(CBFILE* cb, const void* record);
int cbdelcur(CBFILE* cb);
int cbkeysrch(CBFILE* cb, int field, const void* value);  // 1 found, 0 not found, -1 error
int cbkeyfirst(CBFILE* cb, int field);
int cbkeynext(CBFILE* cb, int field);
int cbgetrcur(CBFILE* cb, cbrpos_t* position);
int cbsetrcur(CBFILE* cb, const cbrpos_t* position);
int cbrecprev(CBFILE* cb);
long cbcount(CBFILE* cb);  // records held, or -1 for a bad handle

// Whether a field table is valid for records of record_size bytes. Besides,
// cbcreate wants the last field to end at the record size, and cblock
// refuses a record file whose record size is not where the last field ends
// (-69): records are copied whole to and from buffers the table describes.
bool cb_fields_valid(uint32_t record_size, int field_count, const CBFIELD* fields);
