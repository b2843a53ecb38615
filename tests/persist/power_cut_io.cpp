#include "tests/persist/power_cut_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace persisttest {

namespace {

constexpr off_t kSector = 512;

std::vector<unsigned char> read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_whole(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

void put(std::vector<unsigned char>& image, off_t offset, const unsigned char* bytes, std::size_t length) {
    const std::size_t end = static_cast<std::size_t>(offset) + length;
    if (image.size() < end) image.resize(end, 0);
    std::copy(bytes, bytes + length, image.begin() + offset);
}

int refuse() {
    errno = EIO;
    return -1;
}

}  // namespace

PowerCutIo* PowerCutIo::self_ = nullptr;

PowerCutIo::PowerCutIo() {
    const StoreIo& sys = system_store_io();
    io_ = StoreIo{open, close, sys.pread, pwrite, sys.fstat, fsync, ftruncate, rename, unlink, sync_folder};
    self_ = this;
    set_store_io(&io_);
}

PowerCutIo::~PowerCutIo() {
    set_store_io(nullptr);
    self_ = nullptr;
}

void PowerCutIo::arm(uint64_t seed, long cut_at) {
    armed_ = true;
    cut_ = false;
    operations_ = 0;
    cut_at_ = cut_at;
    rng_.seed(seed);
    files_.clear();
    log_.clear();
    for (const auto& [fd, path] : paths_) files_[path].durable = read_whole(path);
}

void PowerCutIo::disarm() {
    armed_ = false;
    cut_ = false;
    files_.clear();
}

PowerCutIo::File& PowerCutIo::file_of(int fd) {
    const std::string& path = paths_.at(fd);
    auto it = files_.find(path);
    if (it == files_.end()) it = files_.emplace(path, File{read_whole(path), {}}).first;
    return it->second;
}

bool PowerCutIo::count_operation() {
    if (!armed_) return false;
    if (cut_) return true;
    if (operations_++ == cut_at_) {
        power_cut();
        return true;
    }
    return false;
}

// Each change since the last sync of its file: dropped, kept whole, or torn
// (each 512-byte sector it touches kept or not); kept changes land in the
// order they were made.
void PowerCutIo::power_cut() {
    cut_ = true;
    for (auto& [path, file] : files_) {
        std::vector<unsigned char> image = file.durable;
        for (const Change& c : file.pending) {
            const unsigned fate = static_cast<unsigned>(rng_() % 3);
            if (fate == 0) continue;
            if (c.truncate) {
                image.resize(static_cast<std::size_t>(c.length), 0);
                log_ += path + ": truncate to " + std::to_string(c.length) + "\n";
                continue;
            }
            std::string kept;
            off_t at = c.offset;
            const off_t end = c.offset + static_cast<off_t>(c.bytes.size());
            while (at < end) {
                const off_t piece_end = std::min(end, (at / kSector + 1) * kSector);
                if (fate == 1 || rng_() % 2 == 0) {
                    put(image, at, c.bytes.data() + (at - c.offset), static_cast<std::size_t>(piece_end - at));
                    kept += " " + std::to_string(at) + "-" + std::to_string(piece_end);
                }
                at = piece_end;
            }
            log_ += path + ": write at " + std::to_string(c.offset) + " (" + std::to_string(c.bytes.size()) +
                    " bytes) kept:" + (kept.empty() ? " nothing" : kept) + "\n";
        }
        write_whole(path, image);
    }
}

int PowerCutIo::open(const char* path, int flags, mode_t mode) {
    if (self_->cut_ && (flags & O_CREAT)) return refuse();
    const int fd = system_store_io().open(path, flags, mode);
    if (fd < 0) return fd;
    self_->paths_[fd] = path;
    if (self_->armed_) self_->file_of(fd);  // what the disk holds before any write
    return fd;
}

int PowerCutIo::close(int fd) {
    self_->paths_.erase(fd);
    return system_store_io().close(fd);
}

ssize_t PowerCutIo::pwrite(int fd, const void* buf, std::size_t length, off_t offset) {
    if (self_->count_operation()) return refuse();
    File* file = self_->armed_ ? &self_->file_of(fd) : nullptr;
    const ssize_t n = system_store_io().pwrite(fd, buf, length, offset);
    if (file && n > 0) {
        auto bytes = static_cast<const unsigned char*>(buf);
        file->pending.push_back({offset, {bytes, bytes + n}, false, 0});
    }
    return n;
}

int PowerCutIo::ftruncate(int fd, off_t length) {
    if (self_->count_operation()) return refuse();
    File* file = self_->armed_ ? &self_->file_of(fd) : nullptr;
    const int rc = system_store_io().ftruncate(fd, length);
    if (file && rc == 0) file->pending.push_back({0, {}, true, length});
    return rc;
}

int PowerCutIo::fsync(int fd) {
    if (self_->count_operation()) return refuse();
    if (self_->armed_) {
        File& f = self_->file_of(fd);
        f.durable = read_whole(self_->paths_.at(fd));
        f.pending.clear();
    }
    return 0;
}

int PowerCutIo::rename(const char* from, const char* to) {
    if (self_->cut_) return refuse();
    return system_store_io().rename(from, to);
}

int PowerCutIo::unlink(const char* path) {
    if (self_->cut_) return refuse();
    return system_store_io().unlink(path);
}

int PowerCutIo::sync_folder(const char*) { return self_->cut_ ? refuse() : 0; }

}  // namespace persisttest
