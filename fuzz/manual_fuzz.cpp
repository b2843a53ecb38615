// The manual viewer on any text as tgmanual.doc, in the game's window or a
// smaller one, moved through by a scripted player; Enter leaves, and the
// viewer opens again (reading the file anew) while keys are left.  Input:
// a byte for the window (see kShapes), the file (a 16-bit length and that
// many bytes; 0xFFFF: no file), then up to 64 keys, one a byte (see
// kKeys, the byte taken modulo its size).  One entry of the table changes
// the file's length to the next 16 bits while the viewer shows it, as an
// editor saving the manual meanwhile would.
#include <filesystem>
#include <system_error>

#include "fuzz/support.h"
#include "tests/support/fake_backend.h"
#include "trivia/manual_viewer.h"
#include "ui/toolkit.h"

namespace {

// The viewer's window: the game's own (Game Instructions) or wfilevu with
// other corners and borders, down to a page of one row.
struct Shape {
    int top, left, bottom, right, border;
};
constexpr Shape kShapes[] = {
    {0, 0, 0, 0, -1},     // the game's: show_instructions
    {10, 20, 12, 59, 0},  // one row
    {5, 10, 8, 30, 1},    // two rows
    {0, 0, 24, 79, 5},    // no border: the whole screen
    {3, 60, 20, 64, 0},   // three columns
};
constexpr size_t kShapeCount = sizeof kShapes / sizeof kShapes[0];

constexpr int kResize = -1;
constexpr int kKeys[] = {keys::Home, keys::End,   keys::PgUp,  keys::PgDn, keys::Up, keys::Down,
                         keys::Left, keys::Right, keys::Enter, 'x',        kResize};
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

// Every key redraws the screen, the costly part of a run: past this many
// the input's bytes are left unread, which keeps runs quick.
constexpr int kMaxKeys = 64;

void script_keys(fuzz::Reader& in, fake::FakeBackend& fb) {
    for (int n = 0; n < kMaxKeys && !in.empty(); ++n) {
        const int key = kKeys[in.byte() % kKeyCount];
        if (key == kResize) {
            const uintmax_t length = in.u16();
            fb.then([length] {
                std::error_code ignored;
                std::filesystem::resize_file(trivia::kManualFileName, length, ignored);
            });
        } else {
            fb.key(key);
        }
    }
    fb.key(keys::Enter);
}

void visit(const Shape& s) {
    if (s.border < 0) {
        trivia::show_instructions();
    } else {
        trivia::wfilevu(trivia::kManualFileName, "[ Manual ]", s.top, s.left, s.bottom, s.right, s.border, 0x70, 0x07);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_scratch_folder();
    fuzz::reset_game_state();
    fuzz::Reader in(data, size);
    const Shape& shape = kShapes[in.byte() % kShapeCount];
    const uint16_t length = in.u16();
    if (length != fuzz::kNoFile) fuzz::write_file(trivia::kManualFileName, in.bytes(length));

    fake::FakeBackend fb;
    ui_init(&fb);
    script_keys(in, fb);
    // Each visit ends on Enter (or, with no file, on the key that closes
    // its error box); one that read no key would never end.
    while (fb.remaining() > 0) {
        const int reads = fb.reads;
        visit(shape);
        if (fb.reads == reads) break;
    }
    ui_shutdown();
    return 0;
}
