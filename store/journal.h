// Rollback journal: makes one task's changes to the files of a store atomic
// and durable.
//
// While a store is locked for writing, its files capture what would be
// written (block_file.h).  At the end of the task the journal commits it:
//   1. the old bytes of every range about to change, each file's old and
//      new length and a digest of its new contents go into
//      "<record file>-journal" beside the store, with a checksum over all
//      of it, and are made durable (fdatasync; fsync when the journal grew,
//      and a folder sync when it was just made);
//   2. the changes are written in place and made durable, file by file
//      (fdatasync, or fsync for a file that grew): the change is done;
//   3. the journal's mark is wiped, without a sync of its own.
// The next task on the store (cbrecover, under the store's lock) reads a
// journal whose mark and checksum hold: when every file already holds its
// new contents (the program ended after step 2, or the wipe did not reach
// the disk) the change stands; otherwise the old bytes are written back and
// the files cut to their old lengths, and the store is as it was before the
// task.  A torn journal was never followed by a write in place.  Either
// way the store is exactly as before or after the task, never between.
//
// Why this way, measured with bench-persist (a durable save, a hall-of-fame
// update, medians of runs interleaved with SQLite's doing the same with
// synchronous=FULL, 4 syncs each, 1.0-1.4 ms and 0.9-1.2 ms): a journal made
// and removed at every task, with a folder sync after each, cost 5 and 6
// syncs and 1.3-1.5 ms and 1.4-1.7 ms, slower than SQLite; a journal kept in
// the folder and wiped with a sync of its own 4 and 5 syncs, 0.8-1.1 ms and
// 1.1 ms; recognising a finished change by its digest spares that sync: 3
// and 4 syncs, 0.65-0.75 ms and 0.85-0.95 ms.
//
// Format (little-endian): "TGVJRNL1", length (32), file count (32); per
// file: name length (16), name (no folder), old length (64), new length
// (64), digest of the new contents (64), range count (32), per range:
// offset (64), length (32), old bytes; then an FNV-1a 64-bit checksum of
// everything before it.  The digest is FNV-1a 64 over the new bytes of the
// ranges in order, then of what the file grew by.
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

// Finishes or rolls back the change a whole journal of the store whose
// record file is `record_file` describes, and wipes its mark (synced).  With
// `settle`, the journal's wiped mark is made durable even when this found
// nothing to do, as a repair needs before it writes the files in place.  0
// when no change is pending any more; -1 with errno set when the journal
// cannot be read or the files cannot be written back.
int journal_recover(const char* record_file, bool settle = false);
