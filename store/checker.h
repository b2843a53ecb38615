// Checks the files of a record store from their raw bytes, so that damaged
// files can be examined too (the store's own operations refuse them).
// Nothing here ever writes.  Files are read through a window of fixed size
// (file_window.h), so memory grows with the number of blocks (a few bytes
// each), never with the bytes of a file; a file of more than kMaxCheckBlocks
// blocks is reported as too large and not looked into.
//
// Record file: the record list walked both ways, the count, the free list,
// the update flag, and that every block is either a record or free.
// Index file: the B+-tree invariants (key order, every node but the root at
// least half full, unused slots zero, the chains of every level, height, key
// count, free list). Store: every index holds exactly one key per record,
// pointing at a record that holds that value, and unique fields hold no
// value twice.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "store/btree.h"
#include "store/file_window.h"
#include "store/record_file.h"
#include "store/record_store.h"

// One thing a check found: what, in which file, where in it.  The line a
// reader sees is made from it only when it is printed.
struct Finding {
    enum class What {
        note,         // what the file holds, for the reader: no fault
        unopenable,   // the file cannot be opened
        too_large,    // more than a check looks into
        unreadable,   // a read failed
        header,       // the header is impossible or does not fit the store
        interrupted,  // the update flag is set: an insertion or deletion was cut short
        structure,    // the record list, the tree, the free list or the blocks do not hold
        keys,         // the index and the records disagree
        field_table,  // the store's field table is not valid
    };
    What what = What::note;
    std::string file;    // the file's name, without its folder
    uint32_t where = 0;  // the block, node or record concerned; 0 = the file as a whole
    std::string detail;  // what was found, in words

    bool is_problem() const { return what != What::note; }
    std::string text() const { return file + ": " + detail; }
};

struct CheckReport {
    std::vector<Finding> findings;  // in the order found

    bool ok() const { return problem_count() == 0; }
    std::size_t problem_count() const;
    // Whether no problem concerns the file at `path`.
    bool sound(const std::string& path) const;
    // The lines of the problems and of the notes, as printed.
    std::vector<std::string> problems() const { return lines(true); }
    std::vector<std::string> notes() const { return lines(false); }

private:
    std::vector<std::string> lines(bool problems) const;
};

// Files with more blocks than this are not checked (nor repaired).
constexpr uint32_t kMaxCheckBlocks = uint32_t{1} << 25;

// A record file as read from disk: its header, then what the walk found.
struct RecordImage : RecordFileHeader {
    bool readable = false;  // header sound enough to look at the records
    // The error number when the file could not be opened, read, or was too
    // large to check (EFBIG); 0 when every byte was looked at.
    int read_error = 0;
    uint64_t size = 0;                 // bytes in the file
    uint32_t blocks = 0;               // whole blocks in the file
    std::vector<uint32_t> order;       // record positions in list order (the sound part)
    std::shared_ptr<FileWindow> file;  // the file, read through a window
    // The block at position (1 to blocks): its two links, then the record's
    // data; valid until the image is read again.
    const unsigned char* block(uint32_t position) const;
    // Data of the record at position (1 to blocks), as long as block().
    const unsigned char* record(uint32_t position) const { return block(position) + 8; }
};

// An index file as read from disk: its header, then what the walk found.
struct IndexImage : IndexFileHeader {
    bool readable = false;
    uint32_t blocks = 0;
    uint32_t nodes = 0;                    // nodes reached from the root
    std::vector<unsigned char> leaf_keys;  // keys in leaf-chain order, key_size bytes each
    std::size_t leaf_key_count() const { return key_size ? leaf_keys.size() / key_size : 0; }
    const unsigned char* leaf_key(std::size_t i) const { return leaf_keys.data() + i * key_size; }
};

// expected_size: the record size the caller expects, 0 = any.
bool check_record_file(const std::string& path, uint16_t expected_size, RecordImage& image, CheckReport& report);

// expected_key_size: 0 = any.
bool check_index_file(const std::string& path, uint16_t expected_key_size, int part_count, const BTKEYPART* parts,
                      IndexImage& image, CheckReport& report);

// A whole store: the record file at path and the index file of every keyed
// field, looked for in the record file's directory. indexes gets one image
// per field (empty for fields without a key).
bool check_store(const std::string& path, uint16_t record_size, int field_count, const CBFIELD* fields,
                 CheckReport& report, RecordImage* record_image = nullptr, std::vector<IndexImage>* indexes = nullptr);

// The index file path of a keyed field: index_name in the directory of the record file.
std::string index_path_for(const std::string& record_path, const char* index_name);
