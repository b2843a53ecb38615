// The help window on any help file: F1 opens it on a category and a
// scripted player pages, moves the bar, follows links and clicks, opening
// it again with F1 when it was left.  Input: the category (16 bits), the
// file TGVF1.HLP (a 16-bit length and that many bytes; 0xFFFF: no file),
// then up to 64 keys, one a byte (see kKeys; a byte past the table is that
// character, a click takes the row and column from the next two bytes).
//
// After the script come Esc, Esc and a last key: two Escs leave help from
// any of its waits (a message, then the page it came back to), so the last
// key must reach the game's own key read.  Help still waiting there would
// read past the script and end the run with fake::ScriptExhausted.
#include "fuzz/support.h"
#include "tests/support/fake_backend.h"
#include "ui/help_window.h"
#include "ui/toolkit.h"

namespace {

constexpr int kClick = -1;
constexpr int kKeys[] = {keys::F1,   keys::Esc,  keys::PgUp,  keys::PgDn,  keys::Up,
                         keys::Down, keys::Left, keys::Right, keys::Enter, kClick};
constexpr int kKeyCount = static_cast<int>(sizeof kKeys / sizeof kKeys[0]);
constexpr int kLastKey = keys::Ins;  // no key help answers

// Every key redraws the screen, the costly part of a run: past this many
// the input's bytes are left unread, which keeps runs quick.
constexpr int kMaxKeys = 64;

void script_keys(fuzz::Reader& in, fake::FakeBackend& fb) {
    for (int n = 0; n < kMaxKeys && !in.empty(); ++n) {
        const uint8_t b = in.byte();
        if (b >= kKeyCount) {
            fb.key(fake::pc_key(static_cast<char>(b)));
        } else if (kKeys[b] == kClick) {
            const int row = in.byte() % ui::kRows;
            fb.click(row, in.byte() % ui::kCols);
        } else {
            fb.key(kKeys[b]);
        }
    }
    fb.key(keys::Esc).key(keys::Esc).key(kLastKey);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_scratch_folder();
    fuzz::Reader in(data, size);
    const int category = in.u16();
    const uint16_t length = in.u16();
    if (length != fuzz::kNoFile) fuzz::write_file("TGVF1.HLP", in.bytes(length));

    fake::FakeBackend fb;
    ui_init(&fb);
    whelpdef("tgvf1.hlp", keys::F1, 0x70, 0x71, 0x74, 0x1F, nullptr);
    whelpset_handler(ui::show_help_window);
    whelpcat(category);
    fb.key(keys::F1);
    script_keys(in, fb);
    while (getxch() != kLastKey) {
    }
    ui_shutdown();
    return 0;
}
