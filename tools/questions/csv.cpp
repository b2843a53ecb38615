/*
 * Parses CSV text into rows of fields and formats one row back. A CsvReader walks the text with
 * one cursor: read calls read_row for each row, read_row calls read_field for each field, and
 * read_field hands a field that opens with a quote to read_quoted. Each step moves pos_ forward
 * and counts lines in line_. The first fault stops reading through fail, which keeps the line it
 * names for parse_csv to return. format_csv_row quotes a field only when needs_quotes finds a
 * comma, quote or line break in it.
 */
#include "tools/questions/csv.h"

namespace trivia::volume {
namespace {

// Reads text one field at a time.
class CsvReader {
public:
    // Holds a reference to text, so the text must outlive the reader; parse_csv keeps its reader
    // only for the length of the call.
    explicit CsvReader(const std::string& text) : text_(text) {}

    int error_line() const { return error_line_; }

    // Each pass starts a row at the cursor, so text ending in a line break stops without an empty
    // last row, and empty text gives no rows. On a fault, rows keeps every row finished before it.
    bool read(std::vector<CsvRow>& rows, std::string& error) {
        while (pos_ < text_.size()) {
            CsvRow row;
            row.line = line_;
            if (!read_row(row, error)) return false;
            rows.push_back(std::move(row));
        }
        return true;
    }

private:
    // A lone \r is not a line end and stays in the field; only \r followed by \n ends a row.
    bool at_line_end() const {
        return pos_ >= text_.size() || text_[pos_] == '\n' ||
               (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n');
    }

    void skip_line_end() {
        if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
        ++line_;
    }

    // Every row has at least one field, so an empty line between rows gives one empty field:
    // "a\n\nb" gives [a], [""], [b].
    bool read_row(CsvRow& row, std::string& error) {
        for (;;) {
            std::string field;
            if (!read_field(field, error)) return false;
            row.fields.push_back(std::move(field));
            if (at_line_end()) {
                skip_line_end();
                return true;
            }
            // Only a comma can be here, because read_field stops at a comma or a line end and
            // read_quoted fails on anything else.
            ++pos_;  // the comma
        }
    }

    bool read_field(std::string& field, std::string& error) {
        if (pos_ < text_.size() && text_[pos_] == '"') return read_quoted(field, error);
        while (!at_line_end() && text_[pos_] != ',') {
            if (text_[pos_] == '"') {
                return fail(line_, "a quote inside an unquoted field", error);
            }
            field += text_[pos_++];
        }
        return true;
    }

    // Line breaks inside the quotes stay in the field and are counted, so later rows get their
    // true line. A field that is never closed is reported at the line where it opened.
    bool read_quoted(std::string& field, std::string& error) {
        const int start = line_;
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size()) {
                return fail(start, "a quoted field is never closed", error);
            }
            const char c = text_[pos_++];
            // A doubled quote is one quote in the field, so "a""b" gives a"b.
            if (c == '"') {
                if (pos_ < text_.size() && text_[pos_] == '"') {
                    field += '"';
                    ++pos_;
                    continue;
                }
                break;
            }
            if (c == '\n') ++line_;
            field += c;
        }
        // Only a comma or a line end may follow the closing quote.
        if (!at_line_end() && text_[pos_] != ',') {
            return fail(line_, "text after the closing quote of a field", error);
        }
        return true;
    }

    bool fail(int line, const char* what, std::string& error) {
        error_line_ = line;
        error = what;
        return false;
    }

    // error_line_ stays 0 until fail sets it; line_ counts from 1.
    const std::string& text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int error_line_ = 0;
};

// Checks the same characters the reader treats specially, so a formatted field reads back
// unchanged.
bool needs_quotes(const std::string& field) { return field.find_first_of(",\"\r\n") != std::string::npos; }

}  // namespace

// rows is cleared first; error_line is 0 on success.
bool parse_csv(const std::string& text, std::vector<CsvRow>& rows, int& error_line, std::string& error) {
    rows.clear();
    CsvReader reader(text);
    const bool ok = reader.read(rows, error);
    error_line = reader.error_line();
    return ok;
}

bool parse_csv(const std::string& text, std::vector<CsvRow>& rows, std::string& error) {
    int line = 0;
    if (parse_csv(text, rows, line, error)) return true;
    error = "line " + std::to_string(line) + ": " + error;
    return false;
}

// Quotes inside a quoted field are doubled, the reverse of read_quoted. An empty list gives a bare
// line feed, which parse_csv reads back as one row with one empty field.
std::string format_csv_row(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (k > 0) out += ',';
        if (!needs_quotes(fields[k])) {
            out += fields[k];
            continue;
        }
        out += '"';
        for (char c : fields[k]) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    out += '\n';
    return out;
}

}  // namespace trivia::volume
