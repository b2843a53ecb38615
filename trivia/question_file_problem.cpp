#include "trivia/question_file_problem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "trivia/dbf/dbf.h"

namespace trivia {

namespace {

constexpr int kQuestionFields = 15;
constexpr long kDescriptorsStart = 32;  // then 32 bytes per field and one end mark
constexpr long kDescriptorSize = 32;

// The question file's header as far as the checks need it, read through the
// question file reader's own accessors.
struct VolumeHeader {
    bool read = false;  // its twelve bytes were there
    uint32_t record_count = 0;
    uint16_t header_length = 0;
    uint16_t record_length = 0;
};

VolumeHeader read_header(const char* name) {
    VolumeHeader h;
    dbf::DbfBlock block;
    std::FILE* f = std::fopen(name, "rb");
    if (f == nullptr) return h;
    h.read = std::fread(block.header, 1, sizeof block.header, f) == sizeof block.header;
    std::fclose(f);
    h.record_count = block.record_count();
    h.header_length = block.header_length();
    h.record_length = block.record_length();
    return h;
}

std::string current_folder() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string(".");
}

// What is wrong with the file, or "" when nothing shows.
std::string what_is_wrong(const char* name) {
    struct stat st {};
    if (stat(name, &st) != 0)
        return errno == ENOENT ? "is missing" : std::string("cannot be reached (") + std::strerror(errno) + ")";
    if (!S_ISREG(st.st_mode)) return "is not a file";
    if (access(name, R_OK) != 0) return "cannot be read: there is no permission to read it";
    const VolumeHeader h = read_header(name);
    const long long size = st.st_size;
    if (!h.read || size < h.header_length) return "is cut short: it ends inside its header";
    const long long whole = h.header_length + static_cast<long long>(h.record_count) * h.record_length;
    if (size < whole) {
        const long long held = h.record_length > 0 ? (size - h.header_length) / h.record_length : 0;
        return "is cut short: it holds " + std::to_string(held) + " of the " + std::to_string(h.record_count) +
               " questions its header counts";
    }
    const long fields = (static_cast<long>(h.header_length) - kDescriptorsStart - 1) / kDescriptorSize;
    if (fields < kQuestionFields)
        return "has " + std::to_string(fields < 0 ? 0 : fields) + " fields to a question, not " +
               std::to_string(kQuestionFields);
    if (h.record_count == 0) return "holds no questions";
    return "is not a question file the game can read";
}

}  // namespace

std::string question_file_problem(const char* name) {
    // A missing file is put there by the launcher; any other is replaced by
    // it only once the player lets go of this copy.
    const bool missing = access(name, F_OK) != 0 && errno == ENOENT;
    const char* todo = missing ? "start the game with tovrin-trivia, which puts the shipped copy there"
                               : "delete it and start tovrin-trivia again to get the shipped copy back";
    return std::string(name) + " in " + current_folder() + " " + what_is_wrong(name) + "; " + todo + ".";
}

}  // namespace trivia
