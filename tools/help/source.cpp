// Reading the help source: topics, pages and links, with every limit the
// help window sets checked and each mistake named by its line.
#include "tools/help/source.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

namespace helpsource {

namespace {

// The 1-based source line number is kept so that mistakes found in later passes still name their
// line.
struct SourceLine {
    int number = 0;
    std::string text;
};

// pages starts with one empty page, so text right after @topic has somewhere to go, and each @page
// appends another. number stays 0 when the given number is not valid.
struct Topic {
    int line = 0;
    int number = 0;
    std::string name;
    std::vector<std::vector<SourceLine>> pages{1};
};

std::string upper(std::string text) {
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    // Names are compared through these upper-cased keys.
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

// run works in order. It reads every line into topics_, then indexes numbers and names, then
// checks each topic. It encodes categories only when nothing was wrong. by_name_ must be filled
// before check_topic, because encode_line looks links up in it.
class Compiler {
public:
    std::vector<Problem> run(const std::string& text, std::vector<ui::helpfile::Category>* out);

private:
    // The mistake goes to the most recently started topic, or to none (0, "") before the first
    // one.
    void problem(int line, const std::string& message) {
        const Topic* t = topics_.empty() ? nullptr : &topics_.back();
        problems_.push_back(Problem{line, t ? t->number : 0, t ? t->name : "", message});
    }
    // Used in the later passes, where the topic being checked need not be topics_.back().
    void problem_in(const Topic& t, int line, const std::string& message) {
        problems_.push_back(Problem{line, t.number, t.name, message});
    }
    void read_line(int number, std::string line);
    void start_topic(int number, const std::string& rest);
    bool plain_ascii(int number, const std::string& line);
    void check_topic(const Topic& t);
    std::string encode_line(const Topic& t, const SourceLine& line, int* shown);
    std::vector<std::string> heading(const Topic& t) const;

    std::vector<Topic> topics_;
    std::vector<Problem> problems_;
    std::map<std::string, const Topic*> by_name_;  // upper-cased names
};

// Only the first bad byte of a line is reported, and read_line then drops the whole line. DEL
// (127) counts as a control character.
bool Compiler::plain_ascii(int number, const std::string& line) {
    for (char ch : line) {
        const auto u = static_cast<unsigned char>(ch);
        if (u >= 128) {
            problem(number, "only plain ASCII can be shown (no accents, symbols or UTF-8)");
            return false;
        }
        if (u < 32 || u == 127) {
            problem(number, u == '\t' ? "a tab character; use spaces" : "a control character");
            return false;
        }
    }
    return true;
}

// The first word is the number and the rest of the line is the name. For example, "12 Final
// Scores" gives 12 and "Final Scores". At most 5 digits are accepted so that stoi cannot overflow,
// and 99999 then fails the range check instead. The topic is pushed even when faulty, so its lines
// still attach to it.
void Compiler::start_topic(int number, const std::string& rest) {
    std::istringstream in(rest);
    std::string digits;
    in >> digits;
    std::string name;
    std::getline(in >> std::ws, name);
    Topic t;
    t.line = number;
    t.name = name;
    const bool numeric =
        !digits.empty() && digits.size() <= 5 && digits.find_first_not_of("0123456789") == std::string::npos;
    t.number = numeric ? std::stoi(digits) : 0;
    topics_.push_back(t);
    if (t.number < 1 || t.number > kMaxNumber)
        problem(number, "@topic needs a number from 1 to " + std::to_string(kMaxNumber) + " and a name");
    if (name.empty()) problem(number, "@topic needs a name after its number");
    if (static_cast<int>(name.size()) > kMaxName)
        problem(number, "name longer than " + std::to_string(kMaxName) + " characters (the index holds " +
                            std::to_string(kMaxName) + ")");
    if (name.find_first_of("^[]") != std::string::npos) problem(number, "a name may not contain '^', '[' or ']'");
}

void Compiler::read_line(int number, std::string line) {
    // Strips the CR of CRLF sources and trailing spaces before the ASCII check, so neither counts
    // against width.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (!plain_ascii(number, line)) return;
    if (!line.empty() && line[0] == '@') {
        const std::string word = line.substr(0, line.find(' '));
        if (word == "@rem") return;
        // "@topic" is 6 characters long. A bare "@topic" passes "", which gives number 0 and both
        // the number and name problems.
        if (word == "@topic") return start_topic(number, line.size() > 6 ? line.substr(6) : "");
        if (word == "@page") {
            if (line != "@page")
                problem(number, "@page takes nothing after it");
            else if (topics_.empty())
                problem(number, "@page before the first @topic");
            else
                topics_.back().pages.emplace_back();
            return;
        }
        problem(number, "unknown directive " + word + " (known: @topic, @page, @rem)");
        return;
    }
    // Blank lines before the first topic are allowed.
    if (topics_.empty()) {
        if (!line.empty()) problem(number, "text before the first @topic");
        return;
    }
    // Blank lines are kept here too; run trims only those at the end of each page.
    topics_.back().pages.back().push_back(SourceLine{number, line});
}

// The line in file form: carets doubled, [[Name]] as ^Name^.  `shown` gets
// the number of characters the window shows.
std::string Compiler::encode_line(const Topic& t, const SourceLine& line, int* shown) {
    std::string out;
    *shown = 0;
    const std::string& s = line.text;
    // For example, "See [[Scores]] ^" becomes "See ^Scores^ ^^". That is 15 bytes, while shown is
    // 12 (4 + 6 + 1 + 1).
    for (size_t i = 0; i < s.size();) {
        if (s.compare(i, 2, "[[") == 0) {
            const size_t close = s.find("]]", i + 2);
            if (close == std::string::npos) {
                problem_in(t, line.number, "a link opened with [[ is not closed with ]]");
                // Returns what has been encoded so far; the rest of the line is neither counted
                // nor checked.
                return out;
            }
            const std::string name = s.substr(i + 2, close - i - 2);
            if (name.empty())
                problem_in(t, line.number, "an empty link [[]]");
            else if (!by_name_.count(upper(name)))
                problem_in(t, line.number, "link to \"" + name + "\", which no topic is called");
            // The link is written even when empty or unknown. run emits output only when no
            // problem was found, so such links never reach the file.
            out += "^" + name + "^";
            *shown += static_cast<int>(name.size());
            i = close + 2;
        } else {
            out += s[i] == '^' ? "^^" : std::string(1, s[i]);
            ++*shown;
            ++i;
        }
    }
    return out;
}

std::vector<std::string> Compiler::heading(const Topic& t) const {
    const int len = static_cast<int>(t.name.size());
    // The indent is (62 - length) / 2; a 6-character name gets 28 spaces. max keeps it from going
    // negative.
    const std::string indent(static_cast<size_t>(std::max(0, (kMaxColumns - len) / 2)), ' ');
    return {indent + t.name, indent + std::string(static_cast<size_t>(len), '-'), ""};
}

void Compiler::check_topic(const Topic& t) {
    for (const auto& page : t.pages) {
        int lines = 0;
        for (const SourceLine& l : page) {
            ++lines;
            // The page-height problem is reported once per page, at its first extra line.
            if (lines == kMaxTextLines + 1)
                problem_in(t, l.number,
                           "page taller than the help window: more than " + std::to_string(kMaxTextLines) +
                               " lines below the heading");
            if (ui::helpfile::starts_with_mark(l.text, "*P") || ui::helpfile::starts_with_mark(l.text, "*E"))
                problem_in(t, l.number, "a line beginning with *P or *E would end the page or topic");
            int shown = 0;
            // encode_line is called again in the output pass. That pass runs only when no problem
            // was found, so it raises none.
            const std::string encoded = encode_line(t, l, &shown);
            const bool links = l.text.find("[[") != std::string::npos;
            // shown counts link names without their brackets, while the byte check counts carets.
            // For example, 62 shown characters with 9 links encode to 80 bytes. That line passes
            // the width check but can still exceed the byte limit.
            if (shown > kMaxColumns)
                problem_in(t, l.number,
                           std::string(links ? "line with links would wrap: " : "line too wide: ") +
                               std::to_string(shown) + " characters, the window shows " + std::to_string(kMaxColumns));
            else if (static_cast<int>(encoded.size()) > ui::helpfile::kLineBytes - 1)
                problem_in(t, l.number,
                           "line too long in the help file: " + std::to_string(encoded.size()) +
                               " bytes with its link marks, at most " + std::to_string(ui::helpfile::kLineBytes - 1));
        }
    }
}

std::vector<Problem> Compiler::run(const std::string& text, std::vector<ui::helpfile::Category>* out) {
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) read_line(number, line);
    if (topics_.empty()) problem(1, "no @topic in the file");

    std::map<int, const Topic*> by_number;
    for (const Topic& t : topics_) {
        // Invalid numbers (0) are skipped so that they do not collide with each other. The message
        // cites the line of the topic that took the number first. Pointers into topics_ stay valid
        // because the vector no longer grows.
        if (t.number >= 1 && !by_number.emplace(t.number, &t).second)
            problem_in(t, t.line,
                       "topic number " + std::to_string(t.number) + " is used twice (first on line " +
                           std::to_string(by_number[t.number]->line) + ")");
        if (!t.name.empty() && !by_name_.emplace(upper(t.name), &t).second)
            problem_in(t, t.line,
                       "topic name \"" + t.name + "\" is used twice, ignoring case (first on line " +
                           std::to_string(by_name_[upper(t.name)]->line) + ")");
    }
    for (Topic& t : topics_) {
        // Trailing blank lines are dropped before the empty check. A page of only blank lines
        // therefore counts as having no text, as does a page after a final @page.
        for (auto& page : t.pages)
            while (!page.empty() && page.back().text.empty()) page.pop_back();
        for (size_t p = 0; p < t.pages.size(); ++p)
            if (t.pages[p].empty()) problem_in(t, t.line, "page " + std::to_string(p + 1) + " has no text");
        check_topic(t);
    }
    // When there are problems or `out` is null, `out` is left untouched.
    if (!problems_.empty() || !out) return problems_;

    out->clear();
    for (const Topic& t : topics_) {
        ui::helpfile::Category c;
        c.number = t.number;
        c.name = t.name;
        for (const auto& page : t.pages) {
            std::vector<std::string> lines = heading(t);
            int shown = 0;
            for (const SourceLine& l : page) lines.push_back(encode_line(t, l, &shown));
            c.pages.push_back(std::move(lines));
        }
        out->push_back(std::move(c));
    }
    return problems_;
}

}  // namespace

std::string describe(const std::string& file, const Problem& p) {
    std::string where = file + ":" + std::to_string(p.line) + ": ";
    // A topic with number 0 but a name still gets its part. For example: src:12: topic 5 "Scores":
    // message.
    if (p.topic != 0 || !p.name.empty()) where += "topic " + std::to_string(p.topic) + " \"" + p.name + "\": ";
    return where + p.message;
}

std::vector<Problem> compile(const std::string& text, std::vector<ui::helpfile::Category>* categories) {
    // A fresh Compiler per call, so topics, names and problems never carry over between calls.
    return Compiler().run(text, categories);
}

}  // namespace helpsource
