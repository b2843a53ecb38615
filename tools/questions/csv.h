// Comma-separated values as RFC 4180 lays them out: fields separated by
// commas, records by CRLF or LF, a field quoted with double quotes when it
// holds a comma, a quote or a line break, a quote inside it doubled.
#pragma once

#include <string>
#include <vector>

namespace trivia::volume {

struct CsvRow {
    int line = 0;  // line of the text on which the row starts, from 1
    std::vector<std::string> fields;
};

// Splits `text` into rows.  A final line break does not start another row.
// On malformed quoting returns false with a message naming the line.
bool parse_csv(const std::string& text, std::vector<CsvRow>& rows, std::string& error);
// The same, with the line of malformed quoting apart from the message.
bool parse_csv(const std::string& text, std::vector<CsvRow>& rows, int& error_line, std::string& error);

// One row of CSV text ending in a line feed, each field quoted only when it must be.
std::string format_csv_row(const std::vector<std::string>& fields);

}  // namespace trivia::volume
