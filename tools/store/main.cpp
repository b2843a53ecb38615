// tovrin-trivia-store: checks and lists the game's record stores.
//
//   tovrin-trivia-store check FILE.dat   verifies the record file and its indexes,
//                                 and that every record holds values the
//                                 game can use
//   tovrin-trivia-store dump FILE.dat    lists the records in record order and in
//                                 the order of each key
//   tovrin-trivia-store repair FILE.dat  repairs a damaged store: keeps every record
//                                 that reads back sound, builds every index
//                                 again, clears the update flags
//
// The game's eight stores are known by file name, with their field tables;
// any other record file is checked, listed and repaired by its record list
// alone.  check and dump only read; damaged files are reported, not
// trusted.  repair waits while the game works on the store.  Exit status: 0
// when everything holds (check), the file could be listed (dump) or the
// store was repaired and checks sound (repair), 1 otherwise, 2 for a wrong
// command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bytes/little_endian.h"
#include "store/checker.h"
#include "store/file_lock.h"
#include "store/record_file.h"
#include "store/repair.h"
#include "tools/store/format.h"
#include "trivia/files/layouts.h"
#include "trivia/files/record_ranges.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: tovrin-trivia-store check FILE.dat   verify a record store and its index files\n"
                 "       tovrin-trivia-store dump FILE.dat    list its records in record order and key order\n"
                 "       tovrin-trivia-store repair FILE.dat  repair a damaged store, keeping every sound record\n");
}

void print_lines(const char* prefix, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) std::printf("%s%s\n", prefix, line.c_str());
}

// Reads the store (or, for a file the game does not know, the record file
// alone); the report says what was found.
bool examine(const std::string& path, const trivia::StoreLayout* layout, CheckReport& report, RecordImage& rec,
             std::vector<IndexImage>& indexes) {
    if (layout) {
        std::printf("%s: %s (%d fields, %u-byte records)\n", path.c_str(), layout->title, layout->field_count,
                    static_cast<unsigned>(layout->record_size));
        return check_store(path, layout->record_size, layout->field_count, layout->fields, report, &rec, &indexes);
    }
    std::printf("%s: not one of the game's stores; only the record list is checked\n", path.c_str());
    return check_record_file(path, 0, rec, report);
}

// The values of every record the list reaches, by the game's own rules.
void check_values(const RecordImage& rec, const trivia::StoreLayout& layout, std::vector<std::string>& problems) {
    for (uint32_t position : rec.order)
        for (const std::string& problem : trivia::record_problems(layout, rec.record(position)))
            problems.push_back("record " + std::to_string(position) + ": " + problem);
}

int run_check(const std::string& path) {
    const trivia::StoreLayout* layout = trivia::find_store_layout(path.c_str());
    CheckReport report;
    RecordImage rec;
    std::vector<IndexImage> indexes;
    examine(path, layout, report, rec, indexes);
    std::vector<std::string> problems = report.problems();
    if (layout && rec.readable && rec.record_size == layout->record_size) check_values(rec, *layout, problems);
    print_lines("  ", report.notes());
    if (problems.empty()) {
        std::printf("OK: everything holds\n");
        return 0;
    }
    print_lines("  PROBLEM: ", problems);
    std::printf("%zu problem%s found\n", problems.size(), problems.size() == 1 ? "" : "s");
    return 1;
}

std::string format_record(const RecordImage& rec, uint32_t position, const trivia::StoreLayout* layout) {
    const unsigned char* data = rec.record(position);
    if (!layout) return format_hex(data, rec.record_size);
    std::string line;
    for (int i = 0; i < layout->field_count; ++i) {
        const CBFIELD& f = layout->fields[i];
        if (i) line += " | ";
        line += format_field(f.type, data + f.offset, f.length);
    }
    return line;
}

void dump_key_order(const RecordImage& rec, const IndexImage& ix, const CBFIELD& f, int field) {
    std::printf("\nKey order of field %d (%s, %zu keys):\n", field, f.index_name, ix.leaf_key_count());
    for (std::size_t i = 0; i < ix.leaf_key_count(); ++i) {
        const unsigned char* key = ix.leaf_key(i);
        uint32_t position = le::get32(key + f.length);
        std::string value = format_field(f.type, key, f.length);
        bool exists = position >= 1 && position <= rec.blocks;
        std::printf("  %s -> record %u%s\n", value.c_str(), position, exists ? "" : " (no such block)");
    }
}

int run_dump(const std::string& path) {
    const trivia::StoreLayout* layout = trivia::find_store_layout(path.c_str());
    CheckReport report;
    RecordImage rec;
    std::vector<IndexImage> indexes;
    if (!examine(path, layout, report, rec, indexes) || !rec.readable) {
        print_lines("  PROBLEM: ", report.problems());
        return 1;
    }
    if (!report.ok()) {
        std::printf("Warning: the store is damaged (tovrin-trivia-store check tells how); listing what can be read.\n");
    }
    std::printf("\nRecord order (%zu records):\n", rec.order.size());
    for (uint32_t position : rec.order)
        std::printf("  record %u: %s\n", position, format_record(rec, position, layout).c_str());
    if (!layout) return 0;
    for (int i = 0; i < layout->field_count; ++i) {
        const CBFIELD& f = layout->fields[i];
        if (!(f.flags & CB_KEYED)) continue;
        if (!indexes[i].readable) {
            std::printf("\nKey order of field %d (%s): index cannot be read\n", i, f.index_name);
            continue;
        }
        dump_key_order(rec, indexes[i], f, i);
    }
    return 0;
}

// The record size a file's header gives, 0 when it has no header.
uint16_t header_record_size(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    unsigned char header[kRecordHeaderSize];
    const bool whole = std::fread(header, 1, sizeof header, f) == sizeof header;
    std::fclose(f);
    return whole ? RecordFileHeader::decode(header).record_size : 0;
}

int run_repair(const std::string& path) {
    const trivia::StoreLayout* layout = trivia::find_store_layout(path.c_str());
    // A file the game does not know is one field of raw bytes, without index.
    CBFIELD raw{0, 0, CB_BYTES, 0, nullptr};
    uint16_t record_size = 0;
    int field_count = 1;
    const CBFIELD* fields = &raw;
    if (layout) {
        record_size = layout->record_size;
        field_count = layout->field_count;
        fields = layout->fields;
        std::printf("%s: %s (%d fields, %u-byte records)\n", path.c_str(), layout->title, layout->field_count,
                    static_cast<unsigned>(layout->record_size));
    } else {
        record_size = header_record_size(path);
        raw.length = record_size;
        std::printf("%s: not one of the game's stores; only the record list is repaired\n", path.c_str());
        if (record_size < 4 || record_size > UINT16_MAX - 8) {
            std::printf("  PROBLEM: no record size can be read from its header; nothing was changed\n");
            return 1;
        }
    }
    StoreFileLock lock;
    if (lock.acquire(path.c_str(), false) != 0) {
        std::printf("  PROBLEM: cannot be opened (%s)\n", std::strerror(errno));
        return 1;
    }
    RepairReport report;
    // The game's own files keep only records whose values the game can use,
    // as the game's own repair does.
    const int rc = cbrepair(path.c_str(), record_size, field_count, fields, &report,
                            layout ? trivia::record_usable : nullptr, const_cast<trivia::StoreLayout*>(layout));
    print_lines("  ", report.notes);
    if (rc != 0) {
        std::printf("  PROBLEM: the repair failed (error %d); the store may still be damaged\n", errno);
        return 1;
    }
    if (report.was_sound) std::printf("  the store was sound before the repair\n");
    CheckReport after;
    if (layout)
        check_store(path, record_size, field_count, fields, after);
    else {
        RecordImage image;
        check_record_file(path, record_size, image, after);
    }
    if (!after.ok()) {
        print_lines("  PROBLEM: ", after.problems());
        return 1;
    }
    std::printf("OK: repaired, %u record%s kept, %u dropped\n", report.kept, report.kept == 1 ? "" : "s",
                report.dropped);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        usage();
        return 2;
    }
    std::string command = argv[1];
    if (command == "check") return run_check(argv[2]);
    if (command == "dump") return run_dump(argv[2]);
    if (command == "repair") return run_repair(argv[2]);
    usage();
    return 2;
}
