// Repair of a record store: walks the record file, keeps every record that
// reads back sound, rebuilds every index file from them, rebuilds the free
// list and clears the update flags.  Used when a store is found damaged (an
// update cut short by a kill or a power cut, a file cut short at creation,
// an index that lost a key) and by `tovrin-trivia-store repair`.
//
// Which records are sound: when the record file's header is clear and its
// lists hold, every record on its list.  When it was left in the middle of
// an update, the record being inserted or deleted may be torn; each update
// of one file of a store finishes on the disk before the next file's update
// starts, so every index that checks sound still holds the keys of exactly
// the records that were not being written, and a record is kept when each
// such index holds its key.  Without a sound index, the records whose links
// agree both ways are kept.  A record the caller's check refuses is never
// kept.
//
// The record file is repaired in place: records keep their positions and
// their bytes, only the links, the free blocks and the header are written,
// with the update flag set on the disk until all is done, so a repair cut
// short is simply repaired again.  The index files are built anew beside
// the old ones and renamed over them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "store/record_store.h"

struct RepairReport {
    bool was_sound = false;                        // the checker found nothing wrong before the repair
    bool had_records = false;                      // the record file held anything past its header
    uint32_t kept = 0;                             // records in the repaired store
    uint32_t dropped = 0;                          // records found but not kept
    std::vector<std::string> notes;                // what was found and done, for people
    std::vector<std::vector<unsigned char>> lost;  // the bytes of each record found but not kept
};

// Called once the repair knows what it keeps and before it changes
// anything; a result other than 0 stops the repair (-1, errno as left).
using BeforeRepairWrites = int (*)(const RepairReport& report, void* context);

// True when `record` (the record size in bytes) may be kept.
using RecordCheck = bool (*)(const unsigned char* record, std::size_t size, void* context);

// Repairs the store whose record file is `name` (its index files lie in the
// same folder).  An empty record file, or one shorter than its header,
// becomes an empty store.  0 on success; -1 with errno set when the
// files cannot be read or written (EFBIG: too large to check), or when the
// record file's header gives another record size (CBERR_DAMAGED): such a
// store is left as it is.  Files are read through a window of fixed size.
int cbrepair(const char* name, uint16_t record_size, int field_count, const CBFIELD* fields, RepairReport* report,
             RecordCheck check = nullptr, void* context = nullptr, BeforeRepairWrites before_writes = nullptr,
             void* writes_context = nullptr);
