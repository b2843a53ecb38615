// Rollback journal: makes one task's changes to the files of a store atomic.
//
// While a store is locked for writing, its files capture what would be
// written (block_file.h).  At the end of the task the journal commits it:
//   1. the old bytes of every range about to change, each file's old length
//      and the files' names go into "<record file>-journal" beside the
//      store, with a checksum over all of it; the journal is made durable
//      (fsync) and so is its name (folder sync);
//   2. the changes are written in place and made durable (fdatasync, or
//      fsync for a file that grew);
//   3. the journal is removed and the folder synced: the change is done.
// The next task on the store (cbrecover, under the store's lock) finds a
// journal left by a kill or a power cut: when its checksum holds, the old
// bytes are written back and the files cut to their old lengths, so the
// store is as it was before the task; a torn journal was never followed by
// a write in place and is removed.  Either way the files are then exactly
// the store before or after the task, never between.
//
// Format (little-endian): "TGVJRNL1", file count (32); per file: name
// length (16), name (no folder), old length (64), range count (32), per
// range: offset (64), length (32), old bytes; then an FNV-1a 64-bit
// checksum of everything before it.
#pragma once

#include <string>
#include <vector>

struct BFILE;

// "<record file>-journal".
std::string journal_path(const char* record_file);

// Commits what `files` captured (see above) and ends their capture.  0 when
// it is all on the disk; -1 with errno set otherwise (a journal left behind
// is rolled back by the next task).
int journal_commit(const std::string& path, const std::vector<BFILE*>& files);

// Rolls back, or removes when torn, the journal of the store whose record
// file is `record_file`.  0 when there is none (any more); -1 with errno set
// when it cannot be read or the files cannot be written back.
int journal_recover(const char* record_file);
