// The store checker (tovrin-trivia-store check) on any files: the record file and
// index checks, then the game's range rules on every record the list
// reaches.  Input: a byte choosing the layout, then the store's files.
#include "fuzz/support.h"
#include "store/checker.h"
#include "trivia/files/record_ranges.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_scratch_folder();
    fuzz::Reader in(data, size);
    const trivia::StoreLayout& layout = trivia::kStoreLayouts[in.byte() % trivia::kStoreLayouts.size()];
    fuzz::write_store_files(in, layout);

    CheckReport report;
    RecordImage rec;
    std::vector<IndexImage> indexes;
    check_store(layout.record_file, layout.record_size, layout.field_count, layout.fields, report, &rec, &indexes);
    if (rec.readable && rec.record_size == layout.record_size)
        for (uint32_t position : rec.order) trivia::record_problems(layout, rec.record(position));
    // The record file alone, as the tool checks a file it does not know.
    RecordImage plain;
    CheckReport plain_report;
    check_record_file(layout.record_file, 0, plain, plain_report);
    return 0;
}
