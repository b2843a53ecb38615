// Record file: a block file with a 20-byte header holding a doubly linked
// list of fixed-size records, a record count, a cursor and an update flag
// that makes an interrupted insertion or deletion detectable.
//
// Header: 0 first free block (32), 4 record size (16), 6 flags (16, bit 0 =
// update in progress), 8 first record (32), 12 last record (32), 16 count
// (32). Each record block: next (32), previous (32), then the record data.
// A record's position is its block number.
//
// Results are 0 (or a handle) on success, -1 (or NULL) with errno set.
#pragma once

#include <cstddef>
#include <cstdint>

struct LSFILE;

constexpr uint16_t kRecordHeaderSize = 20;
constexpr int kRecordBuffers = 10;

// The record file's header (layout above), shared by the record file, the
// checker and repair.  The free-list head belongs to the block file under
// the records: the record file reads it but never writes it.
struct RecordFileHeader {
    static constexpr uint16_t kUpdating = 1;    // flags: an insertion or deletion in progress
    static constexpr std::size_t kFlagsAt = 6;  // where the flags lie, to set them alone

    uint32_t free_head = 0;
    uint16_t record_size = 0;
    uint16_t flags = 0;
    uint32_t first = 0;
    uint32_t last = 0;
    uint32_t count = 0;

    // From and to the kRecordHeaderSize bytes at the start of the file.
    static RecordFileHeader decode(const unsigned char* raw);
    void encode(unsigned char* raw) const;
};

int lscreate(const char* name, uint16_t record_size);
LSFILE* lsopen(const char* name, const char* mode);  // "r" or "r+"
int lsclose(LSFILE* ls);
int lslock(LSFILE* ls, int level);  // 0 unlock, 1/3 read, 2/4 write
int lsinsert(LSFILE* ls, const void* record);
int lsdelcur(LSFILE* ls);
int lsnext(LSFILE* ls);
int lsprev(LSFILE* ls);
int lssetcur(LSFILE* ls, const uint32_t* position);
int lsgetcur(LSFILE* ls, uint32_t* position);
int lsgetr(LSFILE* ls, void* buf);
int lsgetrf(LSFILE* ls, std::size_t offset, void* buf, std::size_t length);

// Internals for the record layer: the header's record count and record size
// as last read (meaningful while locked).
uint32_t ls_count(const LSFILE* ls);
uint16_t ls_recsize(const LSFILE* ls);
// While held, the update flag of an insertion or deletion stays set on the
// disk when it is done, and a following update of this file shares it;
// ls_settle (before another file of the store changes), letting go of the
// hold, or the unlock makes the changes durable and clears it.
int ls_hold_flag(LSFILE* ls, bool hold);
struct BFILE* ls_bfile(const LSFILE* ls);
int ls_settle(LSFILE* ls);
