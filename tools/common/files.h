// Files as the data tools read and write them: a source is read whole, and a
// built file appears in one piece or not at all.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace toolfiles {

// The whole content of the file at `path`; false when it cannot be read.
bool read_file(const std::string& path, std::string& text);

// Writes the bytes to a temporary file beside `path`, gives it `mode` and
// renames it over `path`, so a failed build never leaves a partial file
// behind.  On failure `error` says which file and why.
bool write_atomically(const std::string& path, const std::vector<uint8_t>& bytes, mode_t mode, std::string& error);

// The mode of any new file: 0666 less the umask.
mode_t new_file_mode();

}  // namespace toolfiles
