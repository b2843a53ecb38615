// tovrin-trivia-help: builds the help file TGVF1.HLP from its readable source,
// checks a source, and lists a built file.
//
//   tovrin-trivia-help build SOURCE OUT     checks SOURCE, then writes OUT
//   tovrin-trivia-help check SOURCE         reports every mistake, one line each
//   tovrin-trivia-help dump FILE            lists FILE's index and pages
//
// The source format and the limits it is held to are described in
// tools/help/source.h.  Exit status 0 on success, 1 on a mistake or error,
// 2 on wrong use.
#include <sys/types.h>

#include <iostream>
#include <string>
#include <vector>

#include "tools/common/files.h"
#include "tools/help/source.h"
#include "ui/help_file.h"

namespace {

namespace hf = ui::helpfile;
using toolfiles::read_file;

// The help file is readable data, whatever the umask of the build.
constexpr mode_t kHelpFileMode = 0644;

// Compiles SOURCE; every mistake goes to stderr.  False when there was any.
bool compile(const std::string& source, std::vector<hf::Category>* categories) {
    std::string text;
    if (!read_file(source, text)) {
        std::cerr << "tovrin-trivia-help: cannot read " << source << '\n';
        return false;
    }
    const auto problems = helpsource::compile(text, categories);
    for (const auto& p : problems) std::cerr << "tovrin-trivia-help: " << helpsource::describe(source, p) << '\n';
    return problems.empty();
}

int build(const std::string& source, const std::string& target) {
    std::vector<hf::Category> categories;
    if (!compile(source, &categories)) {
        std::cerr << "tovrin-trivia-help: nothing written\n";
        return 1;
    }
    std::string error;
    if (!toolfiles::write_atomically(target, hf::encode(categories), kHelpFileMode, error)) {
        std::cerr << "tovrin-trivia-help: " << error << '\n';
        return 1;
    }
    return 0;
}

int check(const std::string& source) {
    std::vector<hf::Category> categories;
    if (!compile(source, &categories)) return 1;
    std::cout << source << ": " << categories.size() << " topics, no mistakes\n";
    return 0;
}

// A text line as shown, its links in [[ ]] again.
std::string readable(const std::string& line) {
    std::vector<hf::Link> links;
    std::string shown = hf::shown_text(line, &links);
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
        const size_t at = static_cast<size_t>(it->col);
        shown.insert(at + it->text.size(), "]]");
        shown.insert(at, "[[");
    }
    return shown;
}

int dump(const std::string& path) {
    hf::Reader file(path);
    if (!file.is_open()) {
        std::cerr << "tovrin-trivia-help: cannot open " << path << '\n';
        return 1;
    }
    std::string first;
    if (!file.read_line(&first) || !hf::starts_with_mark(first, "*I")) {
        std::cerr << "tovrin-trivia-help: " << path << ": not a help file (its first line is no *I line)\n";
        return 1;
    }
    std::vector<hf::IndexRecord> index;
    file.find(
        [&index](const hf::IndexRecord& r) {
            index.push_back(r);
            return false;
        },
        nullptr);
    std::cout << path << ": " << index.size() << " topics\n";
    for (const auto& r : index)
        std::cout << "  " << r.category << "  \"" << r.name << "\"  at byte " << r.offset << '\n';
    for (const auto& r : index) {
        std::cout << "\n== " << r.category << " \"" << r.name << "\" ==\n-- page 1 --\n";
        int page = 1;
        std::string line;
        file.seek(static_cast<long>(r.offset));
        while (file.read_line(&line) && !hf::starts_with_mark(line, "*E")) {
            if (hf::starts_with_mark(line, "*P"))
                std::cout << "-- page " << ++page << " --\n";
            else
                std::cout << readable(line) << '\n';
        }
    }
    return 0;
}

int usage() {
    std::cerr << "usage: tovrin-trivia-help build SOURCE OUT\n"
                 "       tovrin-trivia-help check SOURCE\n"
                 "       tovrin-trivia-help dump FILE\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "build") return build(args[1], args[2]);
    if (args.size() == 2 && args[0] == "check") return check(args[1]);
    if (args.size() == 2 && args[0] == "dump") return dump(args[1]);
    return usage();
}
