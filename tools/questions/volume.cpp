/*
 * Checks question rows against the fifteen-field layout in kFields and converts between question
 * lists and dBASE III table bytes. check_rows checks the heading, drops blank rows and turns each
 * remaining row into a Question through check_question and check_text. It then checks the count,
 * and it collects faults rather than stopping at the first. encode_table sizes one zeroed buffer
 * for the header, the records and the end byte, and write_header and write_record fill it in
 * place. decode_table reads the header through read_layout before slicing the records, and
 * table_rows and table_to_csv turn a decoded table back into CSV rows or text.
 */
#include "tools/questions/volume.h"

#include "bytes/little_endian.h"
#include "ui/terminal/cp437_text.h"

namespace trivia::volume {

// `shown`: the room inside the window that shows the field (Part of the
// game's screens): the topic window, the question window, the answer
// window (texts from column 3), and the hint and result windows.
const std::array<FieldSpec, kFieldCount> kFields = {{
    {"topic", "TOPIC", 20, 23, false},
    {"question_line1", "QUESTION1", 55, 59, true},
    {"question_line2", "QUESTION2", 55, 59, false},
    {"question_line3", "QUESTION3", 55, 59, false},
    {"answer", "ANSWER", 30, 32, true},
    {"choice2", "CHOICE2", 30, 32, true},
    {"choice3", "CHOICE3", 30, 32, true},
    {"choice4", "CHOICE4", 30, 32, true},
    {"hint1", "HINT1", 40, 68, false},
    {"hint2", "HINT2", 40, 68, false},
    {"trivia1", "TRIVIA1", 40, 68, false},
    {"trivia2", "TRIVIA2", 40, 68, false},
    {"trivia3", "TRIVIA3", 40, 68, false},
    {"correct", "CORRECT", 40, 68, false},
    {"wrong", "WRONG", 40, 68, false},
}};

// Every field in kFields is narrower than its window, so the limit is the width: topic gives
// min(20, 23) = 20, hint1 gives min(40, 68) = 40.
int field_limit(const FieldSpec& field) { return field.width < field.shown ? field.width : field.shown; }

namespace {

// With 15 fields the header is 32 + 15 × 32 + 1 = 513 bytes, the last byte being the 0x0D end
// mark.
constexpr std::size_t kHeaderFixedSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr uint8_t kHeaderEnd = 0x0D;
constexpr uint8_t kFileEnd = 0x1A;
// read_layout accepts either version byte; encode_table writes only 0x03.
constexpr uint8_t kVersion = 0x03;
constexpr uint8_t kVersionWithMemo = 0x83;

// One flag byte plus every field width: 1 + 20 + 3 × 55 + 4 × 30 + 7 × 40 = 586 bytes.
std::size_t record_length() {
    std::size_t length = 1;  // deletion flag
    for (const FieldSpec& f : kFields) length += f.width;
    return length;
}

// Only spaces are trimmed, not tabs; an all-space text gives an empty string.
std::string trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Only ASCII letters are folded; other bytes are compared as they are.
std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string heading_list() {
    std::string out;
    for (std::size_t k = 0; k < kFields.size(); ++k) out += (k ? "," : "") + std::string(kFields[k].csv_name);
    return out;
}

// A wrong column count gives one fault that lists the expected headings and skips the
// column-by-column test. Otherwise each mismatched column is its own fault. The comparison is
// exact, so case and surrounding spaces count.
void check_headings(const CsvRow& row, std::vector<Fault>& faults) {
    if (row.fields.size() != kFields.size()) {
        faults.push_back({row.line, "heading",
                          std::to_string(row.fields.size()) + " columns, expected " + std::to_string(kFields.size()) +
                              ": " + heading_list()});
        return;
    }
    for (std::size_t k = 0; k < kFields.size(); ++k) {
        if (row.fields[k] == kFields[k].csv_name) continue;
        faults.push_back({row.line, "heading",
                          "column " + std::to_string(k + 1) + " is \"" + row.fields[k] + "\", expected \"" +
                              kFields[k].csv_name + "\""});
    }
}

// One text of a row in the game's code page, with the faults of the text
// itself: characters the screen cannot show, its length, emptiness.
std::string check_text(const CsvRow& row, std::size_t k, std::vector<Fault>& faults) {
    const FieldSpec& column = kFields[k];
    std::vector<ui::term::Unshowable> unshowable;
    // The length limit is applied to the converted text, not to the UTF-8 source.
    const std::string text = ui::term::cp437_from_utf8(row.fields[k], &unshowable);
    for (const auto& u : unshowable)
        faults.push_back(
            {row.line, column.csv_name, "character " + std::to_string(u.column) + ", " + u.what + ", cannot be shown"});
    const int limit = field_limit(column);
    if (text.size() > static_cast<std::size_t>(limit))
        faults.push_back(
            {row.line, column.csv_name, std::to_string(text.size()) + " characters, at most " + std::to_string(limit)});
    // Only required fields are tested for emptiness, and a text of spaces counts as empty.
    if (column.required && trim(text).empty()) faults.push_back({row.line, column.csv_name, "empty"});
    return text;
}

// The answer and the three wrong choices must differ (letter case aside, as
// a player cannot tell such two apart).
void check_choices_differ(const CsvRow& row, const Question& question, std::vector<Fault>& faults) {
    // Positions 4 to 7 in kFields: answer, choice2, choice3 and choice4.
    constexpr std::size_t kFirst = 4, kLast = 7;  // answer .. choice4
    for (std::size_t j = kFirst + 1; j <= kLast; ++j) {
        const std::string later = lower(trim(question[j]));
        // An empty later choice is skipped here and left to check_text. Because later is never
        // empty, an empty earlier text never matches it.
        if (later.empty()) continue;
        for (std::size_t i = kFirst; i < j; ++i) {
            if (lower(trim(question[i])) != later) continue;
            faults.push_back({row.line, kFields[j].csv_name, std::string("the same as ") + kFields[i].csv_name});
            // Each later choice gets at most one fault, naming the first equal text. If answer,
            // choice2 and choice3 are all "Paris", choice2 and choice3 are each reported as "the
            // same as answer".
            break;
        }
    }
}

void check_question(const CsvRow& row, Question& question, std::vector<Fault>& faults) {
    // On a wrong field count the question keeps its empty strings; check_rows still adds it to
    // questions.
    if (row.fields.size() != kFields.size()) {
        faults.push_back({row.line, "row",
                          std::to_string(row.fields.size()) + " fields, expected " + std::to_string(kFields.size())});
        return;
    }
    for (std::size_t k = 0; k < kFields.size(); ++k) question[k] = check_text(row, k, faults);
    check_choices_differ(row, question, faults);
}

// Fields of only spaces count as blank, so such a row is dropped before questions are counted.
bool is_blank_row(const CsvRow& row) {
    for (const std::string& field : row.fields)
        if (field.find_first_not_of(' ') != std::string::npos) return false;
    return true;
}

// rows always holds the heading here, because check_rows returns early on empty input. Beyond the
// limit, the fault points at rows[151], the row of question 151.
void check_count(const std::vector<CsvRow>& rows, std::vector<Fault>& faults) {
    const std::size_t count = rows.size() - 1;
    if (count == 0) {
        faults.push_back({rows[0].line, "questions", "none: the file has only its heading row"});
    } else if (count > static_cast<std::size_t>(kMaxQuestions)) {
        faults.push_back({rows[kMaxQuestions + 1].line, "questions",
                          "question " + std::to_string(kMaxQuestions + 1) + " of " + std::to_string(count) +
                              ": a volume holds at most " + std::to_string(kMaxQuestions)});
    }
}

// out must already be sized and zeroed by encode_table, since only non-zero bytes are written. The
// year is stored as years since 1900 in one byte. Names are cut to 10 bytes, so byte 10 stays
// zero; byte 11 marks a character field and byte 16 holds its width.
void write_header(std::vector<uint8_t>& out, std::size_t count, const Date& date) {
    const std::size_t header_length = kHeaderFixedSize + kDescriptorSize * kFields.size() + 1;
    out[0] = kVersion;
    out[1] = static_cast<uint8_t>(date.year - 1900);
    out[2] = static_cast<uint8_t>(date.month);
    out[3] = static_cast<uint8_t>(date.day);
    le::put32(&out[4], static_cast<uint32_t>(count));
    le::put16(&out[8], static_cast<uint16_t>(header_length));
    le::put16(&out[10], static_cast<uint16_t>(record_length()));
    std::size_t at = kHeaderFixedSize;
    for (const FieldSpec& f : kFields) {
        const std::string name = f.dbf_name;
        for (std::size_t k = 0; k < name.size() && k < 10; ++k) out[at + k] = static_cast<uint8_t>(name[k]);
        out[at + 11] = 'C';
        out[at + 16] = f.width;
        at += kDescriptorSize;
    }
    out[at] = kHeaderEnd;
}

// Each text is padded with spaces to its field width; a longer text is cut at the width, and
// check_text reports the overlength earlier.
void write_record(std::vector<uint8_t>& out, std::size_t at, const Question& question) {
    out[at++] = ' ';  // not deleted
    for (std::size_t k = 0; k < kFields.size(); ++k) {
        const std::string& text = question[k];
        for (std::size_t c = 0; c < kFields[k].width; ++c) {
            out[at++] = static_cast<uint8_t>(c < text.size() ? text[c] : ' ');
        }
    }
}

// Header values of a table being read: the record count, the header and record lengths in bytes,
// and each field's width.
struct Layout {
    std::size_t count, header_length, record_length;
    std::vector<std::size_t> widths;
};

// The descriptor count comes from the header length, less 32 fixed bytes and the end byte: a
// 513-byte header gives (513 − 33) / 32 = 15 fields. A descriptor running past the end of the
// bytes stops the loop and fails the count test. The widths plus the flag byte must fit the record
// length, and the bytes must hold every record; a final 0x1A is not required. Names are cut at
// their first zero byte.
bool read_layout(const std::vector<uint8_t>& bytes, Layout& layout, Table& table, std::string& error) {
    if (bytes.size() < kHeaderFixedSize + 1 || (bytes[0] != kVersion && bytes[0] != kVersionWithMemo)) {
        error = "not a dBASE III table";
        return false;
    }
    layout.count = le::get32(&bytes[4]);
    layout.header_length = le::get16(&bytes[8]);
    layout.record_length = le::get16(&bytes[10]);
    const std::size_t fields = layout.header_length > 33 ? (layout.header_length - 33) / kDescriptorSize : 0;
    std::size_t used = 1;
    for (std::size_t k = 0; k < fields; ++k) {
        const std::size_t at = kHeaderFixedSize + k * kDescriptorSize;
        if (at + kDescriptorSize > bytes.size()) break;
        std::string name(reinterpret_cast<const char*>(&bytes[at]), 11);
        table.names.push_back(name.substr(0, name.find('\0')));
        layout.widths.push_back(bytes[at + 16]);
        used += bytes[at + 16];
    }
    if (layout.widths.size() != fields || used > layout.record_length) {
        error = "the field descriptors do not fit the header";
        return false;
    }
    if (layout.header_length + layout.count * layout.record_length > bytes.size()) {
        error = "the file is shorter than its " + std::to_string(layout.count) + " records";
        return false;
    }
    return true;
}

// An all-space text becomes empty.
std::string trim_right(std::string text) {
    const std::size_t end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

}  // namespace

std::string format_fault(const std::string& file, const Fault& fault) {
    return file + ":" + std::to_string(fault.line) + ": " + fault.field + ": " + fault.what;
}

// questions gets one entry for each non-blank row, even a row with faults, so it is usable only
// when no fault was found. Rows kept after dropping blanks keep their own line numbers, so later
// faults still point at the right source line.
std::vector<Fault> check_rows(const std::vector<CsvRow>& rows, std::vector<Question>& questions) {
    questions.clear();
    std::vector<Fault> faults;
    if (rows.empty()) {
        faults.push_back({1, "heading", "missing: the file is empty"});
        return faults;
    }
    check_headings(rows[0], faults);
    // Spreadsheets often save empty rows after the last question: a row
    // with nothing in it is no question.
    std::vector<CsvRow> filled{rows[0]};
    for (std::size_t r = 1; r < rows.size(); ++r)
        if (!is_blank_row(rows[r])) filled.push_back(rows[r]);
    for (std::size_t r = 1; r < filled.size(); ++r) {
        Question question;
        check_question(filled[r], question, faults);
        questions.push_back(std::move(question));
    }
    check_count(filled, faults);
    return faults;
}

bool questions_from_rows(const std::vector<CsvRow>& rows, std::vector<Question>& questions, std::string& error) {
    const std::vector<Fault> faults = check_rows(rows, questions);
    error.clear();
    // Every fault uses "line" as its file name, for example "line:5: answer: empty".
    for (const Fault& f : faults) error += (error.empty() ? "" : "\n") + format_fault("line", f);
    return faults.empty();
}

std::vector<uint8_t> encode_table(const std::vector<Question>& questions, const Date& date) {
    const std::size_t header_length = kHeaderFixedSize + kDescriptorSize * kFields.size() + 1;
    // One zero-filled buffer holds the header, the records and the 0x1A byte: 150 questions take
    // 513 + 150 × 586 + 1 = 88414 bytes.
    std::vector<uint8_t> out(header_length + questions.size() * record_length() + 1, 0);
    write_header(out, questions.size(), date);
    std::size_t at = header_length;
    for (const Question& question : questions) {
        write_record(out, at, question);
        at += record_length();
    }
    out[at] = kFileEnd;
    return out;
}

// The deletion flag byte is stepped over without being checked, so every record is returned.
// Fields are read by their widths, and any bytes between the last width and the record length are
// skipped.
bool decode_table(const std::vector<uint8_t>& bytes, Table& table, std::string& error) {
    table = Table{};
    Layout layout;
    if (!read_layout(bytes, layout, table, error)) return false;
    table.widths = layout.widths;
    for (std::size_t r = 0; r < layout.count; ++r) {
        std::size_t at = layout.header_length + r * layout.record_length + 1;
        std::vector<std::string> record;
        for (std::size_t width : layout.widths) {
            record.push_back(trim_right(std::string(reinterpret_cast<const char*>(&bytes[at]), width)));
            at += width;
        }
        table.records.push_back(std::move(record));
    }
    return true;
}

// Names are compared as decode_table left them, cut at their first zero byte, against dbf_name
// exactly.
bool has_volume_layout(const Table& table) {
    if (table.names.size() != kFields.size() || table.widths.size() != kFields.size()) return false;
    for (std::size_t k = 0; k < kFields.size(); ++k)
        if (table.names[k] != kFields[k].dbf_name || table.widths[k] != kFields[k].width) return false;
    return true;
}

// When the layout differs, the headings are the table's own names. Each record is written as it
// is, whatever its field count.
std::string table_to_csv(const Table& table) {
    std::vector<std::string> headings = table.names;
    if (has_volume_layout(table)) {
        for (std::size_t k = 0; k < kFields.size(); ++k) headings[k] = kFields[k].csv_name;
    }
    std::string out = format_csv_row(headings);
    for (const auto& record : table.records) {
        std::vector<std::string> texts;
        for (const std::string& text : record) texts.push_back(ui::term::cp437_to_utf8(text));
        out += format_csv_row(texts);
    }
    return out;
}

// The heading row always comes from kFields, not from the table's names; read_source calls this
// only after has_volume_layout has passed.
std::vector<CsvRow> table_rows(const Table& table) {
    std::vector<CsvRow> rows;
    CsvRow heading{1, {}};
    for (const FieldSpec& f : kFields) heading.fields.push_back(f.csv_name);
    rows.push_back(std::move(heading));
    int line = 2;
    for (const auto& record : table.records) {
        CsvRow row{line++, {}};
        for (const std::string& text : record) row.fields.push_back(ui::term::cp437_to_utf8(text));
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace trivia::volume
