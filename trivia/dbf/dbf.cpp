#include "trivia/dbf/dbf.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <new>

#include "bytes/little_endian.h"
#include "store/own_file.h"

namespace trivia::dbf {
namespace {

constexpr uint8_t kVersionPlain = 0x03;
constexpr uint8_t kVersionWithMemo = 0x83;
constexpr long kDescriptorsOffset = 32;

// Offsets inside the 12-byte header copy and inside a descriptor.
constexpr std::size_t kVersionAt = 0;
constexpr std::size_t kMonthAt = 2;
constexpr std::size_t kRecordCountAt = 4;
constexpr std::size_t kHeaderLengthAt = 8;
constexpr std::size_t kRecordLengthAt = 10;
constexpr std::size_t kNameSize = 11;
constexpr std::size_t kTypeAt = 11;
constexpr std::size_t kLengthAt = 16;
constexpr std::size_t kDecimalsAt = 17;

bool header_is_valid(const uint8_t* header) {
    const uint8_t version = header[kVersionAt];
    return (version == kVersionPlain || version == kVersionWithMemo) && header[kMonthAt] != 0;
}

void release(DbfBlock* block) {
    block->descriptors.reset();
    block->record.reset();
    block->field_count = 0;
    block->status = 0;
}

// Closes the stream, releases what the open had taken and returns `code`.
int16_t fail(DbfBlock* block, int16_t code) {
    if (block->file != nullptr) {
        std::fclose(block->file);
        block->file = nullptr;
    }
    release(block);
    return code;
}

FieldDescriptor parse_descriptor(const uint8_t* raw) {
    FieldDescriptor d;
    std::memcpy(d.name, raw, kNameSize);
    d.name[kNameSize - 1] = '\0';
    d.type = static_cast<char>(raw[kTypeAt]);
    d.length = raw[kLengthAt];
    d.decimals = raw[kDecimalsAt];
    return d;
}

// Reads the descriptor table from offset 32.  False on a short read.
bool read_descriptors(DbfBlock* block) {
    if (std::fseek(block->file, kDescriptorsOffset, SEEK_SET) != 0) return false;
    uint8_t raw[kDescriptorSize];
    for (unsigned k = 0; k < block->field_count; ++k) {
        if (std::fread(raw, 1, sizeof raw, block->file) != sizeof raw) return false;
        block->descriptors[k] = parse_descriptor(raw);
    }
    return true;
}

// True when the file holds every record its header counts: a copy cut short
// would otherwise read as blank records.
bool holds_its_records(DbfBlock* block) {
    if (std::fseek(block->file, 0, SEEK_END) != 0) return false;
    const long size = std::ftell(block->file);
    const uint64_t needed =
        block->header_length() + static_cast<uint64_t>(block->record_count()) * block->record_length();
    return size >= 0 && static_cast<uint64_t>(size) >= needed;
}

// Gives each field its address in the record buffer: the deletion flag comes
// first, then the fields in descriptor order.  False when the fields do not
// fit in the record length the header states, since reading them would run
// past the buffer.
bool place_fields(DbfBlock* block) {
    std::size_t offset = 1;
    for (unsigned k = 0; k < block->field_count; ++k) {
        FieldDescriptor& d = block->descriptors[k];
        if (offset + d.length > block->record_length()) return false;
        d.address = block->record.get() + offset;
        offset += d.length;
    }
    return true;
}

}  // namespace

DbfBlock::~DbfBlock() {
    if (file != nullptr) std::fclose(file);
}

uint32_t DbfBlock::record_count() const { return le::get32(header + kRecordCountAt); }
uint16_t DbfBlock::header_length() const { return le::get16(header + kHeaderLengthAt); }
uint16_t DbfBlock::record_length() const { return le::get16(header + kRecordLengthAt); }

int16_t d_open(DbfBlock* block) {
    if (block->file != nullptr) d_close(block);
    release(block);
    block->file_name[kFileNameSize - 1] = '\0';
    // Read-only: the question file is never written, and so may be shared
    // read-only by every player of a folder.  Never through a link, never
    // a FIFO or a device (own_file.h).
    const int fd = open_own_file(block->file_name, O_RDONLY);
    if (fd < 0) return kCannotOpen;
    block->file = fdopen(fd, "rb");
    if (block->file == nullptr) {
        close(fd);
        return kCannotOpen;
    }
    // Unbuffered: each record comes from the file as it is when asked for,
    // never from bytes kept since an earlier read.
    std::setvbuf(block->file, nullptr, _IONBF, 0);

    std::rewind(block->file);
    if (std::fread(block->header, 1, kHeaderCopySize, block->file) != kHeaderCopySize ||
        !header_is_valid(block->header)) {
        return fail(block, kBadHeader);
    }
    if (!holds_its_records(block)) return fail(block, kBadHeader);
    block->current_record = 0;
    // A header shorter than one descriptor and the terminator holds no field.
    const int descriptor_bytes = block->header_length() - 33;
    block->field_count = descriptor_bytes > 0 ? static_cast<uint8_t>(descriptor_bytes >> 5) : 0;

    block->descriptors.reset(new (std::nothrow) FieldDescriptor[block->field_count]);
    if (!block->descriptors) return kNoMemory;
    if (!read_descriptors(block)) return fail(block, kBadHeader);
    block->record.reset(new (std::nothrow) unsigned char[block->record_length()]());
    if (!block->record) return kNoMemory;
    if (!place_fields(block)) return fail(block, kBadHeader);
    block->status = 1;
    return kOk;
}

int16_t d_getrec(DbfBlock* block, uint32_t number) {
    if (block->status != 1 || number == 0 || number > block->record_count()) return kBadRecord;
    const uint64_t offset = block->header_length() + static_cast<uint64_t>(number - 1) * block->record_length();
    const std::size_t length = block->record_length();
    if (std::fseek(block->file, static_cast<long>(offset), SEEK_SET) != 0 ||
        std::fread(block->record.get(), 1, length, block->file) != length) {
        // Part of this record, or all of the one before: neither may be shown.
        std::memset(block->record.get(), 0, length);
        block->current_record = 0;
        return kShortRecord;
    }
    block->current_record = number;
    return kOk;
}

char d_getfld(const DbfBlock* block, int field, char* dest, std::size_t capacity) {
    if (field < 1 || field > block->field_count || block->descriptors == nullptr) {
        dest[0] = '\0';
        return 0;
    }
    const FieldDescriptor& d = block->descriptors[field - 1];
    const std::size_t n = d.length < capacity ? d.length : capacity;
    std::memcpy(dest, d.address, n);
    dest[n] = '\0';
    return d.type;
}

int d_close(DbfBlock* block) {
    release(block);
    if (block->file == nullptr) return EOF;
    const int result = std::fclose(block->file);
    block->file = nullptr;
    return result;
}

}  // namespace trivia::dbf
