// The help file's format: reading for the help window, writing for the help
// compiler.
#include "ui/help_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>

#include "bytes/little_endian.h"
#include "store/own_file.h"

namespace ui::helpfile {

namespace {

// Matches only strings of equal length whose bytes agree after std::toupper, so "scores" matches
// "SCORES" but not "SCORE".
bool same_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Each line ends with a bare "\n", never "\r\n".
void put_line(std::vector<uint8_t>& out, const std::string& line) {
    out.insert(out.end(), line.begin(), line.end());
    out.push_back('\n');
}

}  // namespace

bool starts_with_mark(const std::string& line, const char* mark) {
    // Only the line's second character is uppercased, so `mark` must give its second character in
    // upper case. "*e" and "*Ex" match "*E"; lines shorter than two bytes never match.
    return line.size() >= 2 && line[0] == mark[0] && std::toupper(static_cast<unsigned char>(line[1])) == mark[1];
}

// ---- reading ------------------------------------------------------------------

// Never through a link, never a FIFO or a device (own_file.h).
Reader::Reader(const std::string& path) {
    const int fd = open_own_file(path.c_str(), O_RDONLY);
    // On failure `file_` stays null, so is_open() is false and every later read fails.
    if (fd < 0) return;
    file_ = fdopen(fd, "rb");
    // No FILE owns the descriptor when fdopen fails, so it is closed here.
    if (!file_) close(fd);
}

Reader::~Reader() {
    if (file_) std::fclose(file_);
}

bool Reader::seek(long offset) { return file_ && std::fseek(file_, offset, SEEK_SET) == 0; }

long Reader::tell() const { return file_ ? std::ftell(file_) : -1; }

bool Reader::read_line(std::string* line) {
    line->clear();
    if (!file_) return false;
    // A 100-byte line comes back as 79 bytes and then the remaining 21.
    while (static_cast<int>(line->size()) < kLineBytes) {
        const int ch = std::getc(file_);
        if (ch == EOF) break;
        line->push_back(static_cast<char>(ch));
        if (ch == '\n') break;
    }
    // False only when no byte was read. A last line without a line end still counts.
    return !line->empty();
}

bool Reader::read_first_line() {
    std::string line;
    return read_line(&line) && starts_with_mark(line, "*I");
}

bool Reader::read_record(IndexRecord* record) {
    uint8_t bytes[kRecordBytes];
    // A file that ends partway through a record ends the index, just as the end record does.
    if (std::fread(bytes, 1, kRecordBytes, file_) != static_cast<size_t>(kRecordBytes)) return false;
    // Record layout: bytes 0-1 hold the category, 2-31 the name and 32-35 the offset. The offset
    // is checked first, so the end record's other fields are never used.
    record->offset = le::get32(&bytes[32]);
    if (record->offset == kEndOfIndex) return false;
    record->category = le::get16(&bytes[0]);
    record->name.clear();
    // Stops at the first zero or after 30 bytes, so a name without a terminator stays bounded.
    for (int i = 2; i < 2 + kNameBytes && bytes[i] != 0; ++i) record->name.push_back(static_cast<char>(bytes[i]));
    return true;
}

bool Reader::find_name(const std::string& name, IndexRecord* found) {
    return find([&name](const IndexRecord& r) { return same_ignoring_case(r.name, name); }, found);
}

std::string shown_text(const std::string& line, std::vector<Link>* links) {
    std::string shown;
    bool in_link = false;
    size_t end = line.size();
    while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r')) --end;
    for (size_t i = 0; i < end; ++i) {
        const char ch = line[i];
        if (ch == '^' && i + 1 < end && line[i + 1] == '^') {
            shown.push_back('^');
            if (in_link && links) links->back().text.push_back('^');
            ++i;
        } else if (ch == '^') {
            in_link = !in_link;
            // The column is the count of shown characters so far. For "See ^Scores^ now" the
            // result is "See Scores now" with one link: column 4, text "Scores".
            if (in_link && links) links->push_back(Link{static_cast<int>(shown.size()), ""});
        } else {
            shown.push_back(ch);
            if (in_link && links) links->back().text.push_back(ch);
        }
    }
    return shown;
}

// ---- writing ------------------------------------------------------------------

std::vector<uint8_t> encode(const std::vector<Category>& categories) {
    std::vector<uint8_t> out;
    put_line(out, "*I Tovrin Trivia Pro help file");
    std::vector<size_t> offset_at;
    for (const Category& c : categories) {
        le::append16(out, static_cast<uint16_t>(c.number));
        // Names are cut to 29 bytes and padded with zeros, so each name field keeps at least one
        // zero.
        for (int i = 0; i < kNameBytes; ++i)
            out.push_back(i < static_cast<int>(c.name.size()) && i < kNameBytes - 1
                              ? static_cast<uint8_t>(c.name[static_cast<size_t>(i)])
                              : 0);
        // The offset is not known until the index is complete, so its position is noted and the
        // field is patched later.
        offset_at.push_back(out.size());
        le::append32(out, 0);  // filled in once the text's place is known
    }
    // The end record is 2 + 30 + 4 = 36 bytes, matching kRecordBytes.
    le::append16(out, 0);
    out.insert(out.end(), kNameBytes, 0);
    le::append32(out, kEndOfIndex);
    for (size_t k = 0; k < categories.size(); ++k) {
        // Offsets count from the start of the file. They point at the category's first text line,
        // which comes after the whole index.
        le::put32(&out[offset_at[k]], static_cast<uint32_t>(out.size()));
        const auto& pages = categories[k].pages;
        for (size_t p = 0; p < pages.size(); ++p) {
            // "*P" goes only between pages. A category with no pages is written as a lone "*E".
            if (p > 0) put_line(out, "*P");
            for (const std::string& line : pages[p]) put_line(out, line);
        }
        put_line(out, "*E");
    }
    return out;
}

}  // namespace ui::helpfile
