// Block file: a disk file seen as a header followed by numbered fixed-size
// blocks (block n at header size + (n - 1) * block size; block 0 names the
// header), with an optional least-recently-used cache, a free list of
// reusable blocks whose head lies in header bytes 0-3, and lock levels that
// decide when the cache is written back.
//
// Every operation returns 0 (or a handle) on success and -1 (or NULL) on
// failure with errno set to a system number or to one of BERR_* (errors.h).
#pragma once

#include <sys/types.h>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

struct BFILE;

// mode: "r", "r+", "c" (create, fails if the file exists), "w+" (create or truncate).
BFILE* bopen(const char* name, const char* mode, uint16_t header_size, uint16_t block_size, uint16_t buffer_count);
int bclose(BFILE* bf);

int bgetb(BFILE* bf, uint32_t block, void* buf);
int bputb(BFILE* bf, uint32_t block, const void* buf);
int bgetbf(BFILE* bf, uint32_t block, std::size_t offset, void* buf, std::size_t length);
int bputbf(BFILE* bf, uint32_t block, std::size_t offset, const void* buf, std::size_t length);

int bgeth(BFILE* bf, void* buf);
int bputh(BFILE* bf, const void* buf);
int bgethf(BFILE* bf, std::size_t offset, void* buf, std::size_t length);
int bputhf(BFILE* bf, std::size_t offset, const void* buf, std::size_t length);

int bflpop(BFILE* bf, uint32_t* block);
int bflpush(BFILE* bf, const uint32_t* block);

int bflush(BFILE* bf);  // also makes the file durable (fsync)
int bsync(BFILE* bf);
// Durability: bdurable writes the cache back and fsyncs the file (and the
// folder of a file this open created); bbarrier does that and first fsyncs
// every other open file written since its last fsync, so that nothing
// written before it can reach the disk after what is written next.  For a
// file marked derived (its contents can be rebuilt from the others, as an
// index from its records) bbarrier only syncs the files that are not
// derived and writes its own cache back without fsync.
int bdurable(BFILE* bf);
int bbarrier(BFILE* bf);
void b_set_derived(BFILE* bf);
// memory, when not NULL, must hold header size + buffer_count * block_size bytes
// and stay valid until the next bsetvbuf or bclose.
int bsetvbuf(BFILE* bf, void* memory, uint16_t block_size, uint16_t buffer_count);
int lockb(BFILE* bf, int level, long unused1, long unused2);

// Internals shared with the layers above.
uint32_t b_endblock(const BFILE* bf);  // the number the next appended block gets
bool b_writable(const BFILE* bf);
void b_drop_header(BFILE* bf);
// Cuts the file after block end_block - 1 (1 = only the header is kept).
int b_truncate(BFILE* bf, uint32_t end_block);  // forget an unchanged cached header: the next read goes to disk

// Capture, for a transaction: from b_capture_begin on, nothing is written
// to the file; what would be is kept in memory (disjoint ranges by offset,
// each holding the latest bytes written there), and reads see it.
// b_capture_view shows it (after writing the cache back into it),
// b_old_bytes reads what the disk still holds, b_capture_write writes it all
// in place and makes it durable (fdatasync when the file's length stayed the
// same, else fsync) and ends the capture; b_capture_drop forgets it.
using BRanges = std::map<off_t, std::vector<unsigned char>>;
struct BCapture {
    const char* name;
    off_t disk_size;  // length on the disk
    off_t size;       // length with the changes
    const BRanges* changes;
};
int b_capture_begin(BFILE* bf);
int b_capture_view(BFILE* bf, BCapture* view);
int b_old_bytes(BFILE* bf, off_t offset, std::size_t length, unsigned char* out);
int b_capture_write(BFILE* bf);
void b_capture_drop(BFILE* bf);
// Copies what `ranges` hold of the file's bytes from..from + length over `bytes`.
void b_lay_over(const BRanges& ranges, off_t from, unsigned char* bytes, std::size_t length);

// Testing aid: the n-th write to any block file from now on (0 = the next
// one) fails with EIO, once; a negative n switches this off. Lets tests
// interrupt an update at every point without a real disk fault.
void b_fail_write_after(long n);
