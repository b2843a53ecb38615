// A question volume: 1 to 150 questions of 15 text fields, kept by authors as
// CSV (UTF-8) and played as a dBASE III table of character fields in the
// game's code page.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/questions/csv.h"

namespace trivia::volume {

constexpr int kFieldCount = 15;
constexpr int kMaxQuestions = 150;  // the question order of a game has 150 entries

struct FieldSpec {
    const char* csv_name;  // column heading in the CSV source
    const char* dbf_name;  // field name in the table (at most 10 characters)
    uint8_t width;         // characters the field holds
    uint8_t shown;         // characters the window that shows it has room for
    bool required;         // an empty text is a fault (the question and the four answers)
};

// Characters a text of `field` may have: the smaller of its width and the
// room in its window.
int field_limit(const FieldSpec& field);

extern const std::array<FieldSpec, kFieldCount> kFields;

using Question = std::array<std::string, kFieldCount>;

struct Date {
    int year = 1900;  // full year, 1900 to 2155
    int month = 1;    // 1 to 12
    int day = 1;      // 1 to 31
};

// One fault of a volume source: the line of the source it is on, the field
// (a column heading, or "heading", "row", "questions", "csv") and what is
// wrong.
struct Fault {
    int line;
    std::string field;
    std::string what;
};

// "FILE:LINE: field: what is wrong".
std::string format_fault(const std::string& file, const Fault& fault);

// Checks CSV rows (heading row first) against the volume's layout and
// reports every fault: headings, 15 fields a row, texts the game cannot show
// (see ui/terminal/cp437_text.h), texts longer than their limit, an empty
// question line 1, answer or choice, two equal answers in one row, more than
// 150 questions or none.  Rows with nothing in them are passed over.  `questions` gets the rows' texts in the game's
// code page; it is complete only when no fault was found.
std::vector<Fault> check_rows(const std::vector<CsvRow>& rows, std::vector<Question>& questions);

// check_rows for callers that want a yes or no: false with every fault in
// `error`, one a line, when there is any.
bool questions_from_rows(const std::vector<CsvRow>& rows, std::vector<Question>& questions, std::string& error);

// The dBASE III table of the questions: version 3, the date given, one
// character field per column, records padded with blanks, the header ended by
// 0x0D and the file by 0x1A.
std::vector<uint8_t> encode_table(const std::vector<Question>& questions, const Date& date);

// A table read back: its field names and its records, each field with its
// trailing blanks removed.
struct Table {
    std::vector<std::string> names;
    std::vector<std::size_t> widths;
    std::vector<std::vector<std::string>> records;
};

// Parses a dBASE III table.  False with a message when the bytes are not one.
bool decode_table(const std::vector<uint8_t>& bytes, Table& table, std::string& error);

// The table as CSV text: the heading row (the CSV headings when the table has
// the volume's layout, else the table's own field names), then one row per
// record, its texts turned from the game's code page into UTF-8.
std::string table_to_csv(const Table& table);

// True when a decoded table has the fields of a question file, each of its
// width, in order.
bool has_volume_layout(const Table& table);

// The rows check_rows reads for a question file that was built already:
// the CSV heading row on line 1, then record n on line n + 1 (the lines of
// its dump), its texts in UTF-8.
std::vector<CsvRow> table_rows(const Table& table);

}  // namespace trivia::volume
