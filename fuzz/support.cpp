/*
 * Gives fuzz targets a scratch directory per process, a byte reader that pads with zeros, and a
 * way to unpack a record store's files from an input and pack them back as length-prefixed blobs.
 * The folder name lives in a function-local static, so the first enter_scratch_folder call creates
 * the folder and registers its removal at exit; later calls only change into it and empty it.
 * store_files fixes one file order, and both write_store_files and pack_store_files walk that
 * order, so a packed seed reads back file for file. reset_game_state puts the trivia globals back
 * to their starting values before a run.
 */
#include "fuzz/support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "trivia/colors.h"
#include "trivia/game_state.h"

namespace fuzz {

namespace {

// A function-local static, so the creating code and the exit handler share one name that starts
// out empty.
std::string& scratch_folder() {
    static std::string folder;
    return folder;
}

void remove_scratch_folder() {
    std::error_code ignored;
    // An empty name means no folder was made, so nothing is removed; errors go into `ignored`
    // because this runs during process exit.
    if (!scratch_folder().empty()) std::filesystem::remove_all(scratch_folder(), ignored);
}

// A folder of its own under /dev/shm (memory, fast) or else the temporary
// folder.
std::string make_folder() {
    // getenv may give null, and the loop skips null and unwritable bases, so memory-backed
    // /dev/shm is tried first and /tmp last.
    const char* const bases[] = {"/dev/shm", std::getenv("TMPDIR"), "/tmp"};
    for (const char* base : bases) {
        if (!base || access(base, W_OK) != 0) continue;
        std::string templ = std::string(base) + "/trivia-fuzz-XXXXXX";
        // mkdtemp rewrites the six X's in the buffer itself and creates the directory; on failure
        // the next base is tried.
        if (mkdtemp(templ.data())) return templ;
    }
    std::fprintf(stderr, "no scratch folder can be made\n");
    std::abort();
}

}  // namespace

void enter_scratch_folder() {
    if (scratch_folder().empty()) {
        scratch_folder() = make_folder();
        // Reached only on the first call, so the handler is registered once.
        std::atexit(remove_scratch_folder);
    }
    if (chdir(scratch_folder().c_str()) != 0) std::abort();
    // Removes whatever the previous input left, so each run starts from an empty working
    // directory.
    for (const auto& entry : std::filesystem::directory_iterator(scratch_folder()))
        std::filesystem::remove_all(entry.path());
}

// Past the end this returns 0 without moving at_, which is how every wider read pads with zeros.
uint8_t Reader::byte() { return empty() ? 0 : data_[at_++]; }

uint16_t Reader::u16() {
    // The low byte is read in its own statement so the two reads happen in a fixed order; bytes
    // 0x34, 0x12 give 0x1234.
    const uint16_t low = byte();
    return static_cast<uint16_t>(low | (byte() << 8));
}

int32_t Reader::i32() {
    uint32_t v = 0;
    // Four bytes, little-endian: FF FF FF FF gives -1 after the cast.
    for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(byte()) << (8 * k);
    return static_cast<int32_t>(v);
}

std::vector<uint8_t> Reader::bytes(size_t n) {
    const size_t take = n < left() ? n : left();
    std::vector<uint8_t> out(data_ + at_, data_ + at_ + take);
    at_ += take;
    return out;
}

std::vector<uint8_t> Reader::record(size_t n) {
    std::vector<uint8_t> out = bytes(n);
    out.resize(n, 0);
    return out;
}

std::vector<std::string> store_files(const trivia::StoreLayout& layout) {
    std::vector<std::string> names = {layout.record_file};
    for (int i = 0; i < layout.field_count; ++i)
        if (layout.fields[i].flags & CB_KEYED) names.push_back(layout.fields[i].index_name);
    return names;
}

void write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void write_store_files(Reader& in, const trivia::StoreLayout& layout) {
    for (const std::string& name : store_files(layout)) {
        const uint16_t length = in.u16();
        // A file marked missing is left unwritten, and a length longer than the rest of the input
        // writes only what remains.
        if (length == kNoFile) continue;
        write_file(name, in.bytes(length));
    }
}

std::vector<uint8_t> pack_store_files(const trivia::StoreLayout& layout) {
    std::vector<uint8_t> out;
    for (const std::string& name : store_files(layout)) {
        std::ifstream file(name, std::ios::binary);
        std::vector<uint8_t> bytes;
        if (file) bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        // A missing file packs as kNoFile, and a present one is capped at 0xFFFE so it never reads
        // back as missing; a 70000-byte file keeps its first 65534 bytes.
        const size_t length = file ? (bytes.size() < kNoFile ? bytes.size() : kNoFile - 1) : kNoFile;
        out.push_back(static_cast<uint8_t>(length & 0xFF));
        out.push_back(static_cast<uint8_t>(length >> 8));
        if (file) out.insert(out.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
    }
    return out;
}

void reset_game_state() {
    trivia::g = trivia::GameState{};
    trivia::q = trivia::QuestionRecord{};
    // The identity order, entry k holding k.
    for (int k = 0; k < trivia::kQuestionCount; ++k) trivia::q.index[k] = static_cast<int16_t>(k);
    trivia::colors = trivia::factory_colors();
}

}  // namespace fuzz
