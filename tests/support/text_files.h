// Small helpers the tests that run programs through the shell share: a
// file's whole contents, and a word quoted for /bin/sh.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

// The bytes of the file at `path`; empty when it cannot be read.
inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `word` in single quotes for the shell, a quote inside it written '\''.
inline std::string shell_quote(const std::string& word) {
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace testsupport
