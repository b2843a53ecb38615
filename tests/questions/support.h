// Helpers shared by the question tests: scratch folders, files, running the
// volume tool, and small dBASE tables made byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace qtest {

using TempDir = testsupport::ScratchDir;

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);

// Runs a shell command line; stdout and stderr land in the files given
// (empty: discarded).  Returns the exit status, or -1 when it did not exit.
int run(const std::string& command, const std::string& out_path = "", const std::string& err_path = "");

// Quotes a word for the shell.
std::string shell_quote(const std::string& word);

// A dBASE table put together byte by byte, so that the reader is checked
// against a writer that shares no code with it.
struct TableSpec {
    uint8_t version = 0x03;
    uint8_t year = 126, month = 12, day = 12;
    std::vector<uint8_t> widths;  // one character field each
    std::vector<std::vector<std::string>> records;
    int extra_record_length = 0;  // added to the computed length
};
std::string make_table(const TableSpec& shape);

}  // namespace qtest
