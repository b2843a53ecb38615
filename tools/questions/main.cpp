// tovrin-trivia-questions: checks a question volume, builds the question file
// the game reads from its CSV source, dumps a question file back to CSV and
// checks a volume's title.
//
//   tovrin-trivia-questions check SOURCE
//   tovrin-trivia-questions build SOURCE OUT.ovl
//   tovrin-trivia-questions dump FILE.ovl
//   tovrin-trivia-questions check-title TEXT
//
// SOURCE is a CSV source or a question file built before.  Every fault is
// reported on its own line as "FILE:LINE: field: what is wrong".
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "tools/common/files.h"
#include "tools/questions/volume.h"
#include "trivia/questions.h"
#include "ui/terminal/cp437_text.h"

namespace {

using toolfiles::read_file;
using trivia::volume::Question;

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

constexpr const char* kProgram = "tovrin-trivia-questions";

// The longest volume title the game shows.
constexpr int kTitleLimit = trivia::kVolumeTitleLimit;

bool is_table(const std::string& bytes) { return !bytes.empty() && (bytes[0] == '\x03' || bytes[0] == '\x83'); }

// The questions of SOURCE (CSV or a question file built before), in the
// game's code page, and every fault found in them.
std::vector<trivia::volume::Fault> read_source(const std::string& text, std::vector<Question>& questions) {
    std::vector<trivia::volume::CsvRow> rows;
    std::string error;
    if (is_table(text)) {
        trivia::volume::Table table;
        if (!trivia::volume::decode_table(std::vector<uint8_t>(text.begin(), text.end()), table, error))
            return {{1, "file", "not a question file: " + error}};
        if (!trivia::volume::has_volume_layout(table))
            return {{1, "file", "not a question file: its fields are not the fifteen of a question"}};
        return trivia::volume::check_rows(trivia::volume::table_rows(table), questions);
    }
    // Some editors start a UTF-8 text with a byte-order mark; it is no field.
    const std::size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int line = 0;
    if (!trivia::volume::parse_csv(text.substr(start), rows, line, error)) return {{line, "csv", error}};
    return trivia::volume::check_rows(rows, questions);
}

// Reads and checks SOURCE; false after reporting what is wrong.
bool load_checked(const std::string& source, std::vector<Question>& questions, const char* outcome) {
    std::string text;
    if (!read_file(source, text)) {
        std::cerr << kProgram << ": cannot read " << source << '\n';
        return false;
    }
    const auto faults = read_source(text, questions);
    for (const auto& fault : faults) std::cerr << trivia::volume::format_fault(source, fault) << '\n';
    if (faults.empty()) return true;
    std::cerr << kProgram << ": " << source << ": " << faults.size() << (faults.size() == 1 ? " fault" : " faults")
              << outcome << '\n';
    return false;
}

int check(const std::string& source) {
    std::vector<Question> questions;
    if (!load_checked(source, questions, "")) return 1;
    std::cout << source << ": " << questions.size() << (questions.size() == 1 ? " question\n" : " questions\n");
    return std::cout.good() ? 0 : 1;
}

int build(const std::string& source, const std::string& target) {
    std::vector<Question> questions;
    if (!load_checked(source, questions, "; nothing written")) return 1;
    std::string error;
    // The volume gets the mode of any new file, so that a folder a family
    // shares stays theirs to share.
    const auto bytes = trivia::volume::encode_table(questions, today());
    if (!toolfiles::write_atomically(target, bytes, toolfiles::new_file_mode(), error)) {
        std::cerr << kProgram << ": " << error << '\n';
        return 1;
    }
    return 0;
}

int check_title(const std::string& title) {
    std::vector<ui::term::Unshowable> unshowable;
    const std::string shown = ui::term::cp437_from_utf8(title, &unshowable);
    int faults = 0;
    for (const auto& u : unshowable) {
        std::cerr << kProgram << ": title: character " << u.column << ", " << u.what << ", cannot be shown\n";
        ++faults;
    }
    if (shown.size() > static_cast<std::size_t>(kTitleLimit)) {
        std::cerr << kProgram << ": title: " << shown.size() << " characters, at most " << kTitleLimit << '\n';
        ++faults;
    }
    if (shown.find_first_not_of(' ') == std::string::npos) {
        std::cerr << kProgram << ": title: empty\n";
        ++faults;
    }
    return faults == 0 ? 0 : 1;
}

int dump(const std::string& path) {
    std::string text, error;
    if (!read_file(path, text)) {
        std::cerr << kProgram << ": cannot read " << path << '\n';
        return 1;
    }
    trivia::volume::Table table;
    if (!trivia::volume::decode_table(std::vector<uint8_t>(text.begin(), text.end()), table, error)) {
        std::cerr << kProgram << ": " << path << ": " << error << '\n';
        return 1;
    }
    std::cout << trivia::volume::table_to_csv(table);
    return std::cout.good() ? 0 : 1;
}

int usage() {
    std::cerr << "usage: tovrin-trivia-questions check SOURCE\n"
                 "       tovrin-trivia-questions build SOURCE OUT.ovl\n"
                 "       tovrin-trivia-questions dump FILE.ovl\n"
                 "       tovrin-trivia-questions check-title TEXT\n"
                 "SOURCE is a CSV source or a question file built before.\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "check") return check(args[1]);
    if (args.size() == 3 && args[0] == "build") return build(args[1], args[2]);
    if (args.size() == 2 && args[0] == "check-title") return check_title(args[1]);
    if (args.size() == 2 && args[0] == "dump") return dump(args[1]);
    return usage();
}
