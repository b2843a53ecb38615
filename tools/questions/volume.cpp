#include "tools/questions/volume.h"

namespace trivia::volume {

const std::array<FieldSpec, kFieldCount> kFields = {{
    {"topic", "TOPIC", 20},
    {"question_line1", "QUESTION1", 55},
    {"question_line2", "QUESTION2", 55},
    {"question_line3", "QUESTION3", 55},
    {"answer", "ANSWER", 30},
    {"choice2", "CHOICE2", 30},
    {"choice3", "CHOICE3", 30},
    {"choice4", "CHOICE4", 30},
    {"hint1", "HINT1", 40},
    {"hint2", "HINT2", 40},
    {"trivia1", "TRIVIA1", 40},
    {"trivia2", "TRIVIA2", 40},
    {"trivia3", "TRIVIA3", 40},
    {"correct", "CORRECT", 40},
    {"wrong", "WRONG", 40},
}};

namespace {

constexpr std::size_t kHeaderFixedSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr uint8_t kHeaderEnd = 0x0D;
constexpr uint8_t kFileEnd = 0x1A;
constexpr uint8_t kVersion = 0x03;
constexpr uint8_t kVersionWithMemo = 0x83;

void put_u16(std::vector<uint8_t>& out, std::size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

void put_u32(std::vector<uint8_t>& out, std::size_t at, uint32_t value) {
    put_u16(out, at, value & 0xFFFF);
    put_u16(out, at + 2, value >> 16);
}

uint32_t get_u16(const std::vector<uint8_t>& in, std::size_t at) {
    return static_cast<uint32_t>(in[at] | (in[at + 1] << 8));
}

uint32_t get_u32(const std::vector<uint8_t>& in, std::size_t at) {
    return get_u16(in, at) | (get_u16(in, at + 2) << 16);
}

std::size_t record_length() {
    std::size_t length = 1;  // deletion flag
    for (const FieldSpec& f : kFields) length += f.width;
    return length;
}

std::string where(const CsvRow& row, int question) {
    return "line " + std::to_string(row.line) + " (question " + std::to_string(question) + ")";
}

// Empty when the field is acceptable, else what is wrong with it.
std::string field_fault(const std::string& text, const FieldSpec& column) {
    if (text.size() > column.width) {
        return std::to_string(text.size()) + " characters, at most " + std::to_string(column.width);
    }
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        if (c < 0x20 || c > 0x7E) {
            return "character " + std::to_string(k + 1) + " is not printable ASCII";
        }
    }
    return {};
}

bool check_headings(const CsvRow& row, std::string& error) {
    bool ok = row.fields.size() == kFields.size();
    for (std::size_t k = 0; ok && k < kFields.size(); ++k) ok = row.fields[k] == kFields[k].csv_name;
    if (ok) return true;
    error = "line " + std::to_string(row.line) + ": the heading row must name the fields ";
    for (std::size_t k = 0; k < kFields.size(); ++k) error += (k ? "," : "") + std::string(kFields[k].csv_name);
    return false;
}

bool check_question(const CsvRow& row, int number, Question& question, std::string& error) {
    if (row.fields.size() != kFields.size()) {
        error = where(row, number) + ": " + std::to_string(row.fields.size()) + " fields, expected " +
                std::to_string(kFields.size());
        return false;
    }
    for (std::size_t k = 0; k < kFields.size(); ++k) {
        const std::string fault = field_fault(row.fields[k], kFields[k]);
        if (!fault.empty()) {
            error = where(row, number) + ", field " + std::to_string(k + 1) + " (" + kFields[k].csv_name +
                    "): " + fault;
            return false;
        }
        question[k] = row.fields[k];
    }
    return true;
}

void write_header(std::vector<uint8_t>& out, std::size_t count, const Date& date) {
    const std::size_t header_length = kHeaderFixedSize + kDescriptorSize * kFields.size() + 1;
    out[0] = kVersion;
    out[1] = static_cast<uint8_t>(date.year - 1900);
    out[2] = static_cast<uint8_t>(date.month);
    out[3] = static_cast<uint8_t>(date.day);
    put_u32(out, 4, static_cast<uint32_t>(count));
    put_u16(out, 8, static_cast<uint32_t>(header_length));
    put_u16(out, 10, static_cast<uint32_t>(record_length()));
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

void write_record(std::vector<uint8_t>& out, std::size_t at, const Question& question) {
    out[at++] = ' ';  // not deleted
    for (std::size_t k = 0; k < kFields.size(); ++k) {
        const std::string& text = question[k];
        for (std::size_t c = 0; c < kFields[k].width; ++c) {
            out[at++] = static_cast<uint8_t>(c < text.size() ? text[c] : ' ');
        }
    }
}

struct Layout {
    std::size_t count, header_length, record_length;
    std::vector<std::size_t> widths;
};

bool read_layout(const std::vector<uint8_t>& bytes, Layout& layout, Table& table, std::string& error) {
    if (bytes.size() < kHeaderFixedSize + 1 || (bytes[0] != kVersion && bytes[0] != kVersionWithMemo)) {
        error = "not a dBASE III table";
        return false;
    }
    layout.count = get_u32(bytes, 4);
    layout.header_length = get_u16(bytes, 8);
    layout.record_length = get_u16(bytes, 10);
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

std::string trim_right(std::string text) {
    const std::size_t end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

}  // namespace

bool questions_from_rows(const std::vector<CsvRow>& rows, std::vector<Question>& questions,
                         std::string& error) {
    questions.clear();
    if (rows.empty()) {
        error = "no heading row";
        return false;
    }
    if (!check_headings(rows[0], error)) return false;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const int number = static_cast<int>(r);
        if (number > kQuestionCount) {
            error = where(rows[r], number) + ": more than " + std::to_string(kQuestionCount) + " questions";
            return false;
        }
        Question question;
        if (!check_question(rows[r], number, question, error)) return false;
        questions.push_back(std::move(question));
    }
    if (questions.size() != static_cast<std::size_t>(kQuestionCount)) {
        error = std::to_string(questions.size()) + " questions, expected " + std::to_string(kQuestionCount);
        return false;
    }
    return true;
}

std::vector<uint8_t> encode_table(const std::vector<Question>& questions, const Date& date) {
    const std::size_t header_length = kHeaderFixedSize + kDescriptorSize * kFields.size() + 1;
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

bool decode_table(const std::vector<uint8_t>& bytes, Table& table, std::string& error) {
    table = Table{};
    Layout layout;
    if (!read_layout(bytes, layout, table, error)) return false;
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

std::string table_to_csv(const Table& table) {
    std::vector<std::string> headings = table.names;
    bool volume_layout = headings.size() == kFields.size();
    for (std::size_t k = 0; volume_layout && k < kFields.size(); ++k) volume_layout = headings[k] == kFields[k].dbf_name;
    if (volume_layout) {
        for (std::size_t k = 0; k < kFields.size(); ++k) headings[k] = kFields[k].csv_name;
    }
    std::string out = format_csv_row(headings);
    for (const auto& record : table.records) out += format_csv_row(record);
    return out;
}

}  // namespace trivia::volume
