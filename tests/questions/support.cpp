/*
 * Gives the question tests small byte-level tools: whole files written and read as raw bytes, a
 * stat check for existence, a shell quoter, and a runner that hands a command line to std::system
 * with its output redirected. make_table builds a dBASE table from a TableSpec: a 32-byte header,
 * one 32-byte descriptor per field, a 0x0D terminator, then each record led by a space, and a
 * closing 0x1A byte.
 */
#include "support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <sys/stat.h>
#include <sys/wait.h>

namespace qtest {

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string rather than throwing.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool file_exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

std::string shell_quote(const std::string& word) {
    std::string out = "'";
    // Each single quote closes the quoting, adds an escaped quote and reopens it, so it's becomes
    // 'it'\''s'.
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

int run(const std::string& command, const std::string& out_path, const std::string& err_path) {
    // The redirections go at the end of the line, so in a pipeline such as "ls x | grep -q tmp"
    // they apply to its last command only; an empty path sends the stream to /dev/null.
    const std::string line = command + " >" + shell_quote(out_path.empty() ? "/dev/null" : out_path) + " 2>" +
                             shell_quote(err_path.empty() ? "/dev/null" : err_path);
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

// Little-endian: 513 is stored as 0x01 then 0x02; bits above 16 are dropped.
void put_u16(std::string& out, std::size_t at, unsigned value) {
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

std::string make_table(const TableSpec& shape) {
    const std::size_t fields = shape.widths.size();
    const std::size_t header_length = 32 + 32 * fields + 1;
    std::size_t record_length = 1;
    for (uint8_t w : shape.widths) record_length += w;
    // The adjustment goes through int so it may be negative: widths {20, 55} give 76, and an extra
    // of -1 declares 75. Records are resized to this declared length, so their fields no longer
    // fill them exactly.
    record_length = static_cast<std::size_t>(static_cast<int>(record_length) + shape.extra_record_length);

    std::string out(32, '\0');
    out[0] = static_cast<char>(shape.version);
    out[1] = static_cast<char>(shape.year);
    out[2] = static_cast<char>(shape.month);
    out[3] = static_cast<char>(shape.day);
    // Bytes 6 and 7 stay zero, so the count also reads as a 32-bit little-endian number.
    put_u16(out, 4, static_cast<unsigned>(shape.records.size()));
    put_u16(out, 8, static_cast<unsigned>(header_length));
    put_u16(out, 10, static_cast<unsigned>(record_length));
    for (std::size_t k = 0; k < fields; ++k) {
        std::string d(32, '\0');
        const std::string name = "F" + std::to_string(k + 1);
        d.replace(0, name.size(), name);
        d[11] = 'C';
        d[16] = static_cast<char>(shape.widths[k]);
        out += d;
    }
    out += '\x0D';
    for (const auto& record : shape.records) {
        std::string r = " ";
        for (std::size_t k = 0; k < fields; ++k) {
            // Missing fields become blanks, and resize both pads short texts and cuts long ones to
            // the field's width.
            std::string text = k < record.size() ? record[k] : "";
            text.resize(shape.widths[k], ' ');
            r += text;
        }
        r.resize(record_length, ' ');
        out += r;
    }
    out += '\x1A';
    return out;
}

}  // namespace qtest
