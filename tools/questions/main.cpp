// tovrin-trivia-questions: builds the question volume from its CSV source and dumps
// a volume back to CSV.
//
//   tovrin-trivia-questions build SOURCE.csv OUT.ovl
//   tovrin-trivia-questions dump FILE.ovl
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "tools/questions/volume.h"

namespace {

using trivia::volume::Question;

bool read_file(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The date written into the volume's header: today, or the day of
// SOURCE_DATE_EPOCH (in UTC) when the build sets it, so that two builds of
// the same sources give the same volume byte for byte.
trivia::volume::Date today() {
    std::tm day{};
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    char* end = nullptr;
    const long long seconds = epoch != nullptr ? std::strtoll(epoch, &end, 10) : 0;
    if (epoch != nullptr && *epoch != '\0' && *end == '\0' && seconds >= 0) {
        const auto fixed = static_cast<std::time_t>(seconds);
        gmtime_r(&fixed, &day);
    } else {
        const std::time_t now = std::time(nullptr);
        localtime_r(&now, &day);
    }
    return {day.tm_year + 1900, day.tm_mon + 1, day.tm_mday};
}

// Writes the bytes to a temporary file beside `path` and renames it over
// `path`, so a failed build never leaves a partial volume behind.
bool write_atomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    std::string temp = path + ".tmp-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = temp + ": " + std::strerror(errno);
        return false;
    }
    fchmod(fd, 0644);  // mkstemp creates 0600; the volume is readable data
    std::FILE* out = fdopen(fd, "wb");
    bool ok = out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out != nullptr) ok = std::fclose(out) == 0 && ok;
    else close(fd);
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        error = path + ": " + std::strerror(errno);
        std::remove(temp.c_str());
    }
    return ok;
}

int build(const std::string& source, const std::string& target) {
    std::string text, error;
    if (!read_file(source, text)) {
        std::cerr << "tovrin-trivia-questions: cannot read " << source << '\n';
        return 1;
    }
    // Some editors start a UTF-8 text with a byte-order mark; it is no field.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    std::vector<trivia::volume::CsvRow> rows;
    std::vector<Question> questions;
    if (!trivia::volume::parse_csv(text, rows, error) ||
        !trivia::volume::questions_from_rows(rows, questions, error)) {
        std::cerr << "tovrin-trivia-questions: " << source << ": " << error << "; nothing written\n";
        return 1;
    }
    if (!write_atomically(target, trivia::volume::encode_table(questions, today()), error)) {
        std::cerr << "tovrin-trivia-questions: " << error << '\n';
        return 1;
    }
    return 0;
}

int dump(const std::string& path) {
    std::string text, error;
    if (!read_file(path, text)) {
        std::cerr << "tovrin-trivia-questions: cannot read " << path << '\n';
        return 1;
    }
    trivia::volume::Table table;
    if (!trivia::volume::decode_table(std::vector<uint8_t>(text.begin(), text.end()), table, error)) {
        std::cerr << "tovrin-trivia-questions: " << path << ": " << error << '\n';
        return 1;
    }
    std::cout << trivia::volume::table_to_csv(table);
    return std::cout.good() ? 0 : 1;
}

int usage() {
    std::cerr << "usage: tovrin-trivia-questions build SOURCE.csv OUT.ovl\n"
                 "       tovrin-trivia-questions dump FILE.ovl\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "build") return build(args[1], args[2]);
    if (args.size() == 2 && args[0] == "dump") return dump(args[1]);
    return usage();
}
