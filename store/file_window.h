// Reading a store file of any size in bounded memory: the bytes asked for
// come from one window of the file (kWindowBytes) read with pread, moved
// along as the reader goes.  The checker and the repair read every block
// this way, so a file of a gigabyte costs a megabyte of memory, not a
// gigabyte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FileWindow {
public:
    static constexpr std::size_t kWindowBytes = std::size_t{1} << 20;

    FileWindow() = default;
    ~FileWindow();
    FileWindow(const FileWindow&) = delete;
    FileWindow& operator=(const FileWindow&) = delete;

    // Opens `path` as every file of the game folder is opened (own_file.h),
    // read-only.  False with errno set when it cannot be opened.
    bool open(const std::string& path);
    bool is_open() const { return fd_ >= 0; }
    uint64_t size() const { return size_; }
    // `length` bytes (at most kWindowBytes) at `offset`, which must lie
    // within the file; valid until the next call.  Bytes that cannot be
    // read come back as zeros, and failed() is set.
    const unsigned char* at(uint64_t offset, std::size_t length) const;
    // The error number of the first read that failed, else 0.
    int failed() const { return error_; }

private:
    int fd_ = -1;
    uint64_t size_ = 0;
    mutable std::vector<unsigned char> window_;
    mutable uint64_t start_ = 0;
    mutable std::size_t held_ = 0;  // bytes of the window read from the file
    mutable int error_ = 0;
};
