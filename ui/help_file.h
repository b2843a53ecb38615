// The help file "TGVF1.HLP": its byte format, a reader for the help window
// and a writer for the help compiler.
//
// Layout (read as raw bytes; numbers little-endian):
//   - a first line beginning with "*I" (either case), at most 79 bytes with
//     its line end;
//   - the index: 36-byte records (16-bit category number, 30-byte
//     zero-terminated name, 32-bit byte offset of the category's first text
//     line), ended by a record whose offset is 0xFFFFFFFF or by the end of
//     the file;
//   - the text: lines of at most 79 bytes with their line end.  A line
//     beginning with "*P" ends a page, one beginning with "*E" (or the end
//     of the file) ends the category.  In a text line "^name^" is a link to
//     the category called "name" and "^^" shows one caret.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace ui::helpfile {

constexpr int kLineBytes = 79;  // longest line, its line end included
constexpr int kNameBytes = 30;  // name field of an index record, its zero included
constexpr int kRecordBytes = 36;
constexpr uint32_t kEndOfIndex = 0xFFFFFFFFu;

struct IndexRecord {
    int category = 0;
    std::string name;
    uint32_t offset = 0;
};

// A line starting with the two-character mark `mark` ("*P", "*E", "*I"),
// in either case.
bool starts_with_mark(const std::string& line, const char* mark);

// ---- reading ------------------------------------------------------------------

// One open help file.  Every call reads from the file itself: nothing but
// the current position is kept between calls.
class Reader {
public:
    explicit Reader(const std::string& path);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool is_open() const { return file_ != nullptr; }
    // Reads the first line and the index from the start, until `match`
    // accepts a record; false when the first line is no "*I" line or no
    // record matches.
    template <typename Match>
    bool find(Match match, IndexRecord* found);
    bool find_category(int category, IndexRecord* found) {
        return find([category](const IndexRecord& r) { return r.category == category; }, found);
    }
    // The name compared without regard to case.
    bool find_name(const std::string& name, IndexRecord* found);

    bool seek(long offset);
    long tell() const;
    // The next line, its line end kept (at most kLineBytes bytes; a longer
    // line comes as several); false at the end of the file.
    bool read_line(std::string* line);

private:
    bool read_first_line();
    bool read_record(IndexRecord* record);
    std::FILE* file_ = nullptr;
};

template <typename Match>
bool Reader::find(Match match, IndexRecord* found) {
    if (!seek(0) || !read_first_line()) return false;
    IndexRecord record;
    while (read_record(&record)) {
        if (match(record)) {
            if (found) *found = record;
            return true;
        }
    }
    return false;
}

// A text line as shown: the line end dropped, "^^" made one caret and each
// link's carets taken out.  `links` gets each link's column (characters
// shown before it) and text.  A link still open at the end of the line runs
// to its end.
struct Link {
    int col = 0;
    std::string text;
};
std::string shown_text(const std::string& line, std::vector<Link>* links);

// ---- writing ------------------------------------------------------------------

// One category as the writer gets it: its pages, each a list of text lines
// already in file form (carets in place, no line ends).
struct Category {
    int number = 0;
    std::string name;
    std::vector<std::vector<std::string>> pages;
};

// The whole file: the "*I" line, the index in the given order with its end
// record, then each category's pages ("*P" between pages, "*E" after the
// last).  Lines end with "\n".  The caller has checked the limits (names of
// at most 29 characters, lines within kLineBytes with their line end).
std::vector<uint8_t> encode(const std::vector<Category>& categories);

}  // namespace ui::helpfile
