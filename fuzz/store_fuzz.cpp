// The record store opened on any files and driven through its operations.
// Input: a byte choosing one of the game's eight store layouts, the store's
// files (fuzz/support.h), then operations, one byte each plus what it needs.
#include <cerrno>

#include "fuzz/support.h"
#include "store/record_store.h"

namespace {

constexpr int kMaxOperations = 200;

void run_operations(CBFILE* cb, const trivia::StoreLayout& layout, fuzz::Reader& in) {
    std::vector<uint8_t> record(layout.record_size);
    for (int n = 0; n < kMaxOperations && !in.empty(); ++n) {
        const int operation = in.byte() % 13;
        const int field = in.byte() % layout.field_count;
        switch (operation) {
        case 0: cbcount(cb); break;
        case 1: cbkeyfirst(cb, field); break;
        case 2: cbkeynext(cb, field); break;
        case 3: cbgetr(cb, record.data()); break;
        case 4: cbputr(cb, in.record(layout.record_size).data()); break;
        case 5: cbinsert(cb, in.record(layout.record_size).data()); break;
        case 6: cbdelcur(cb); break;
        case 7: cbkeysrch(cb, field, in.record(layout.fields[field].length).data()); break;
        case 8: {
            cbrpos_t position = 0;
            cbgetrcur(cb, &position);
            break;
        }
        case 9: {
            const cbrpos_t position = in.u16();
            cbsetrcur(cb, &position);
            break;
        }
        case 10: cbrecprev(cb); break;
        case 11: cblock(cb, in.byte() % 5); break;
        default: {  // a changed copy of the current record put back
            if (cbgetr(cb, record.data()) != 0) break;
            record[in.byte() % record.size()] = in.byte();
            cbputr(cb, record.data());
            break;
        }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_scratch_folder();
    fuzz::Reader in(data, size);
    const trivia::StoreLayout& layout = trivia::kStoreLayouts[in.byte() % trivia::kStoreLayouts.size()];
    fuzz::write_store_files(in, layout);
    CBFILE* cb = cbopen(layout.record_file, "r+", layout.field_count, layout.fields);
    if (!cb) return 0;
    if (cblock(cb, 2) == 0) run_operations(cb, layout, in);
    cbclose(cb);
    return 0;
}
