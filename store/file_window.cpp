// A fixed window over a file, read with pread through the store's file calls.
#include "store/file_window.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "store/file_io.h"
#include "store/own_file.h"

FileWindow::~FileWindow() {
    if (fd_ >= 0) store_io().close(fd_);
}

bool FileWindow::open(const std::string& path) {
    fd_ = open_own_file(store_io(), path.c_str(), O_RDONLY);
    if (fd_ < 0) return false;
    struct stat st {};
    if (store_io().fstat(fd_, &st) != 0) {
        const int error = errno;
        store_io().close(fd_);
        fd_ = -1;
        errno = error;
        return false;
    }
    size_ = static_cast<uint64_t>(st.st_size);
    return true;
}

const unsigned char* FileWindow::at(uint64_t offset, std::size_t length) const {
    length = std::min(length, kWindowBytes);
    // As large as the file, up to the fixed size: a small file costs no more
    // than its bytes.
    const std::size_t room =
        static_cast<std::size_t>(std::min<uint64_t>(kWindowBytes, std::max<uint64_t>(size_, length)));
    if (window_.size() < room) {
        window_.assign(room, 0);
        held_ = 0;
    }
    if (offset >= start_ && offset + length <= start_ + held_) return window_.data() + (offset - start_);
    start_ = offset;
    held_ = 0;
    const std::size_t want =
        static_cast<std::size_t>(std::min<uint64_t>(window_.size(), size_ - std::min(offset, size_)));
    while (held_ < want) {
        const ssize_t got =
            store_io().pread(fd_, window_.data() + held_, want - held_, static_cast<off_t>(start_ + held_));
        if (got > 0) {
            held_ += static_cast<std::size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (!error_) error_ = got < 0 ? errno : EIO;
        break;
    }
    // What could not be read (or lies past the end) reads as zeros.
    if (held_ < length) {
        std::memset(window_.data() + held_, 0, length - held_);
        held_ = 0;  // never served from again
    }
    return window_.data();
}
