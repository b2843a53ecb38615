// What the fuzz targets share: a scratch folder of their own, inputs read as
// a stream of small values, the files of a record store packed into one
// input, and the toolkit on a backend that answers every key wait.
//
// Store inputs hold every file of a store in a fixed order: the record file,
// then the index file of each keyed field in field order.  Each file is a
// 16-bit little-endian length and that many bytes; the length 0xFFFF stands
// for a file that does not exist.  What follows the files drives the target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "trivia/files/layouts.h"
#include "ui/backend.h"

namespace fuzz {

// Makes this process's scratch folder the working directory (the game's
// files are named relative to it) and empties it.  The folder is made on
// the first call and removed when the process exits.
void enter_scratch_folder();

// The input as a stream; past its end every value reads as zero.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    size_t left() const { return empty() ? 0 : size_ - at_; }
    uint8_t byte();
    uint16_t u16();
    int32_t i32();
    // Up to n bytes (fewer at the end of the input).
    std::vector<uint8_t> bytes(size_t n);
    // A record of exactly n bytes: what the input has, zeros after.
    std::vector<uint8_t> record(size_t n);

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

constexpr uint16_t kNoFile = 0xFFFF;

// The files of `layout`'s store, in the order above.
std::vector<std::string> store_files(const trivia::StoreLayout& layout);
// Writes the files of a store from the input (in the working directory).
void write_store_files(Reader& in, const trivia::StoreLayout& layout);
// Packs the store's files as they are on disk now, for a seed input.
std::vector<uint8_t> pack_store_files(const trivia::StoreLayout& layout);
void write_file(const std::string& name, const std::vector<uint8_t>& bytes);

// A backend with no screen whose every key wait is answered at once with
// Enter, so warning windows go by.
class EnterBackend : public ui::Backend {
public:
    void present(const ui::Screen&) override {}
    ui::InputEvent read_event(int) override { return ui::InputEvent{0x1C0D, false, -1, -1}; }
    void flush_input() override {}
    int64_t now_ms() override { return clock_ms_; }
    void sleep_ms(int ms) override { clock_ms_ += ms > 0 ? ms : 0; }
    void tone(int, int ms) override { sleep_ms(ms); }
    void bell() override {}

private:
    int64_t clock_ms_ = 0;
};

// The game's variables as at start: a clear game state and question record
// (the order 0 to 149), the factory colours.
void reset_game_state();

}  // namespace fuzz
