/*
 * Reads a file whole, and writes one through a temporary beside it that is renamed over the target
 * only after writing and closing both succeed.
 */
#include "tools/common/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace toolfiles {

bool read_file(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool write_atomically(const std::string& path, const std::vector<uint8_t>& bytes, mode_t mode, std::string& error) {
    std::string temp = path + ".tmp-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = temp + ": " + std::strerror(errno);
        return false;
    }
    fchmod(fd, mode);  // mkstemp creates 0600
    std::FILE* out = fdopen(fd, "wb");
    bool ok = out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out != nullptr)
        ok = std::fclose(out) == 0 && ok;
    else
        close(fd);
    // The rename runs only after every earlier step succeeded; on any failure the temporary is
    // removed.
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        error = path + ": " + std::strerror(errno);
        std::remove(temp.c_str());
    }
    return ok;
}

mode_t new_file_mode() {
    // umask can only be read by setting it, so it is restored at once; a umask of 022 gives 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace toolfiles
