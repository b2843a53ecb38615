// Reader for the question volume, a dBASE III table of character fields.
//
// The file is opened once and kept open; each record is read by number into
// the control block's record buffer, and fields are copied out of that buffer
// as NUL-terminated strings.  The file is opened for reading and writing, as
// the volume is meant to be a writable file of the game folder, but nothing is
// ever written to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace trivia::dbf {

// Result codes of d_open and d_getrec.
constexpr int16_t kOk = 0;
constexpr int16_t kCannotOpen = 2;     // missing, or not writable
constexpr int16_t kNoMemory = 8;       // descriptor table or record buffer
constexpr int16_t kBadHeader = 11;     // not a dBASE III file
constexpr int16_t kBadRecord = 105;    // record number 0 or past the last
constexpr int16_t kShortRecord = 106;  // the file ended inside the record

constexpr std::size_t kHeaderCopySize = 12;
constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kFileNameSize = 80;

// One field of a record, as its 32-byte descriptor gives it, plus where the
// field lies inside the control block's record buffer.
struct FieldDescriptor {
    char name[11] = {};
    char type = 0;
    const unsigned char* address = nullptr;  // inside the record buffer
    uint8_t length = 0;
    uint8_t decimals = 0;
};

// Control block of an open question file.  The caller sets file_name before
// d_open; everything else is kept by the reader.
struct DbfBlock {
    char file_name[kFileNameSize] = {};
    std::FILE* file = nullptr;
    uint32_t current_record = 0;  // record in the buffer; 0 after opening
    int16_t status = 0;           // 0 not open, 1 open
    uint8_t field_count = 0;
    uint8_t header[kHeaderCopySize] = {};  // the first 12 bytes of the file
    std::unique_ptr<FieldDescriptor[]> descriptors;
    std::unique_ptr<unsigned char[]> record;

    DbfBlock() = default;
    DbfBlock(const DbfBlock&) = delete;
    DbfBlock& operator=(const DbfBlock&) = delete;
    ~DbfBlock();  // closes a stream left open

    uint32_t record_count() const;
    uint16_t header_length() const;
    uint16_t record_length() const;
};

// Opens the file named in the block.  Returns kOk, kCannotOpen, kBadHeader or
// kNoMemory.  A block that was open is closed first.  kBadHeader also covers a
// file too short for its header, its descriptors or the records its header
// counts (a copy cut short), and fields that do not fit the record length;
// the stream is then closed.  After kNoMemory the stream stays open until
// d_close.
int16_t d_open(DbfBlock* block);

// Reads record `number` (1 = first) into the block's buffer.  Returns kOk, or
// kBadRecord when the number is 0, past the record count or the block is not
// open; the buffer then keeps the record it held.  When the record cannot be
// read whole (the file shrank since it was opened, or a read error) the
// result is kShortRecord and the buffer is emptied, so no part of this record
// or of the one before is ever taken for the record asked for.
int16_t d_getrec(DbfBlock* block, uint32_t number);

// Copies field `field` (1 = first) of the record in the buffer into `dest`,
// at most `capacity` characters followed by a NUL (dest holds capacity + 1).
// Returns the field's type letter, or 0 with an empty string for a field
// number outside 1..field count.
char d_getfld(const DbfBlock* block, int field, char* dest, std::size_t capacity);

// Releases the descriptor table and record buffer and closes the stream.
// Returns the result of closing it, or EOF when no stream was open.
int d_close(DbfBlock* block);

}  // namespace trivia::dbf
