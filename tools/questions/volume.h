// The question volume: 150 questions of 15 text fields, kept by authors as CSV
// and shipped as a dBASE III table of character fields.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/questions/csv.h"

namespace trivia::volume {

constexpr int kFieldCount = 15;
constexpr int kQuestionCount = 150;

struct FieldSpec {
    const char* csv_name;  // column heading in the CSV source
    const char* dbf_name;  // field name in the table (at most 10 characters)
    uint8_t width;         // characters the field holds
};

extern const std::array<FieldSpec, kFieldCount> kFields;

using Question = std::array<std::string, kFieldCount>;

struct Date {
    int year = 1900;  // full year, 1900 to 2155
    int month = 1;    // 1 to 12
    int day = 1;      // 1 to 31
};

// Checks CSV rows (heading row first) against the volume's layout: the
// headings, 15 fields a row, each within its width and of printable ASCII,
// exactly 150 questions.  On the first fault returns false with a message
// naming the line, the question and the field.
bool questions_from_rows(const std::vector<CsvRow>& rows, std::vector<Question>& questions,
                         std::string& error);

// The dBASE III table of the questions: version 3, the date given, one
// character field per column, records padded with blanks, the header ended by
// 0x0D and the file by 0x1A.
std::vector<uint8_t> encode_table(const std::vector<Question>& questions, const Date& date);

// A table read back: its field names and its records, each field with its
// trailing blanks removed.
struct Table {
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> records;
};

// Parses a dBASE III table.  False with a message when the bytes are not one.
bool decode_table(const std::vector<uint8_t>& bytes, Table& table, std::string& error);

// The table as CSV text: the heading row (the CSV headings when the table has
// the volume's layout, else the table's own field names), then one row per
// record.
std::string table_to_csv(const Table& table);

}  // namespace trivia::volume
