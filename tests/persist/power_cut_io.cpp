/*
 * Simulates a power cut for tests, acting as the store's file layer. The constructor installs a
 * StoreIo table. In it, pread and fstat go straight to the system, and every call that changes the
 * disk goes to a static hook that reaches the one live instance through self_. While armed, each
 * file is an Inode: its durable bytes plus the writes and truncations made since its last fsync.
 * The folder keeps its durable names plus the creates, renames and removes made since its last
 * sync. count_operation numbers each disk-changing call; on call number cut_at, power_cut draws
 * kept and lost changes from the seed and rewrites the real folder to match. From then on every
 * counted call fails with EIO.
 */
#include "tests/persist/power_cut_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

namespace persisttest {

namespace {

// Writes are torn at multiples of this size, counted from the start of the file rather than from
// the write's offset.
constexpr off_t kSector = 512;

// A path that cannot be opened yields no bytes; arm, inode_of_path and fsync then treat that file
// as durably empty.
std::vector<unsigned char> read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file open as fd, whatever its name now (it may be open for writing only).
std::vector<unsigned char> read_fd(int fd) { return read_whole("/proc/self/fd/" + std::to_string(fd)); }

// Truncates the file and writes every byte again; the exception goes out through power_cut to
// whatever call met the cut.
void write_whole(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

// Grows the image with zero bytes when a kept piece lands past its end. For example, a 100-byte
// image given 10 bytes at offset 512 becomes 522 bytes, with bytes 100 to 511 zero.
void put(std::vector<unsigned char>& image, off_t offset, const unsigned char* bytes, std::size_t length) {
    const std::size_t end = static_cast<std::size_t>(offset) + length;
    if (image.size() < end) image.resize(end, 0);
    std::copy(bytes, bytes + length, image.begin() + offset);
}

// The answer of every refused call: -1 with errno EIO, as a failing disk would give.
int refuse() {
    errno = EIO;
    return -1;
}

}  // namespace

// The static hooks have no instance argument, so only one PowerCutIo can be installed at a time.
PowerCutIo* PowerCutIo::self_ = nullptr;

PowerCutIo::PowerCutIo() {
    const StoreIo& sys = system_store_io();
    // fsync fills two entries of the table, so every sync goes to the same hook. None of the hooks
    // calls the system's fsync.
    io_ = StoreIo{open, close, sys.pread, pwrite, sys.fstat, fsync, fsync, ftruncate, rename, unlink, sync_folder};
    // self_ is set before the table is installed so that the first hook call already finds this
    // instance.
    self_ = this;
    set_store_io(&io_);
}

PowerCutIo::~PowerCutIo() {
    // The system's calls go back before self_ is cleared, so no hook runs with a null self_.
    set_store_io(nullptr);
    self_ = nullptr;
}

// Every file of the working folder is durable as it is, names and contents.
void PowerCutIo::arm(uint64_t seed, long cut_at, long failing_sync) {
    // Resets the count, the failing sync and the random stream so that a seed replays the same
    // cut; log_ starts empty for each run.
    armed_ = true;
    cut_ = false;
    operations_ = 0;
    syncs_ = 0;
    cut_at_ = cut_at;
    failing_sync_ = failing_sync;
    rng_.seed(seed);
    inodes_.clear();
    names_.clear();
    name_ops_.clear();
    fd_inodes_.clear();
    log_.clear();
    // Only regular files of the working folder are scanned. Each one gets its own inode with its
    // present bytes as durable and nothing pending.
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        if (!entry.is_regular_file()) continue;
        const std::string path = entry.path().filename().string();
        names_[path] = static_cast<int>(inodes_.size());
        inodes_.push_back(Inode{read_whole(path), {}});
    }
    durable_names_ = names_;
    // Descriptors opened before arming are bound here; a path outside the folder gets its inode
    // through inode_of_path.
    for (const auto& [fd, path] : paths_) fd_inodes_[fd] = inode_of_path(path);
}

// operations_, syncs_ and log_ are kept, so the count and the log of a finished run can still be
// read. paths_ stays as well, since its descriptors are still open.
void PowerCutIo::disarm() {
    armed_ = false;
    cut_ = false;
    inodes_.clear();
    names_.clear();
    durable_names_.clear();
    name_ops_.clear();
    fd_inodes_.clear();
}

void PowerCutIo::cut_now() {
    // Has no effect when disarmed or already cut.
    if (armed_ && !cut_) power_cut();
}

// A path the folder scan did not see (another folder): durable as it is now.
int PowerCutIo::inode_of_path(const std::string& path) {
    // A known name returns its inode. An unknown one gets a new inode, entered in both name maps,
    // so it is durable under that name with its present bytes.
    const auto it = names_.find(path);
    if (it != names_.end()) return it->second;
    const int id = static_cast<int>(inodes_.size());
    inodes_.push_back(Inode{read_whole(path), {}});
    names_[path] = id;
    durable_names_[path] = id;
    return id;
}

PowerCutIo::Inode* PowerCutIo::inode_of(int fd) {
    if (!armed_) return nullptr;
    const auto it = fd_inodes_.find(fd);
    // A null result makes pwrite, ftruncate and fsync pass the call on without recording anything.
    return it == fd_inodes_.end() ? nullptr : &inodes_[static_cast<std::size_t>(it->second)];
}

bool PowerCutIo::count_operation() {
    if (!armed_) return false;
    // After the cut, every counted call is refused without being counted.
    if (cut_) return true;
    // The post-increment compares the count before this call, so cut_at 0 cuts the first
    // operation. The operation the cut falls on is refused as well, since the cut comes before the
    // real call. A negative cut_at never matches because the count starts at 0 and only grows.
    if (operations_++ == cut_at_) {
        power_cut();
        return true;
    }
    return false;
}

bool PowerCutIo::sync_fails() {
    if (!armed_) return false;
    // Only syncs that count_operation let through reach here, because of the short-circuit in the
    // callers. Since syncs_ keeps growing, at most one sync fails per arming.
    if (syncs_++ != failing_sync_) return false;
    log_ += "sync " + std::to_string(failing_sync_) + " failed\n";
    return true;
}

// Each name change since the folder's last sync kept or dropped.
std::map<std::string, int> PowerCutIo::names_after_cut() {
    // Each change is kept or lost with even odds, in the order made. A rename or remove applies
    // only if its old name still maps to the same inode in the result. For example, if the create
    // of a.tmp is lost, a later rename of a.tmp to a is skipped and the durable a stays. Such a
    // skipped change is still logged as kept.
    std::map<std::string, int> names = durable_names_;
    for (const NameOp& op : name_ops_) {
        if (rng_() % 2 == 0) {
            log_ += "name change of " + op.path + " lost\n";
            continue;
        }
        const auto at = names.find(op.path);
        switch (op.change) {
        case NameChange::kCreate: names[op.path] = op.inode; break;
        case NameChange::kRename:
            if (at != names.end() && at->second == op.inode) {
                names.erase(at);
                names[op.to] = op.inode;
            }
            break;
        case NameChange::kRemove:
            if (at != names.end() && at->second == op.inode) names.erase(at);
            break;
        }
        log_ += "name change of " + op.path + " kept\n";
    }
    return names;
}

// Each change since the file's last sync: dropped, kept whole, or torn
// (each 512-byte sector it touches kept or not); kept changes land in the
// order they were made.
std::vector<unsigned char> PowerCutIo::contents_after_cut(const std::string& path, const Inode& inode) {
    std::vector<unsigned char> image = inode.durable;
    for (const Change& c : inode.pending) {
        // A fate of 0 drops the change, 1 keeps all of it, and 2 keeps each sector piece with even
        // odds. A truncation is never torn.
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
            // Cuts the write at the next sector boundary. For example, 100 bytes at offset 500
            // give the pieces 500-512 and 512-600.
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
    return image;
}

void PowerCutIo::power_cut() {
    // cut_ is set first, so every call made after this one is refused.
    cut_ = true;
    const std::map<std::string, int> names = names_after_cut();
    std::set<std::string> seen;
    // The union covers both lost creations and lost removes. A name the program made whose
    // creation was lost gets deleted, and a durable name the program removed is written back if
    // its removal was lost.
    for (const auto& [path, id] : names_) seen.insert(path);
    for (const auto& [path, id] : durable_names_) seen.insert(path);
    for (const std::string& path : seen) {
        const auto it = names.find(path);
        if (it == names.end()) {
            std::remove(path.c_str());
            continue;
        }
        // Names are visited in sorted order, after all name choices, so the random draws, and the
        // whole cut, follow from the seed alone.
        write_whole(path, contents_after_cut(path, inodes_[static_cast<std::size_t>(it->second)]));
    }
}

int PowerCutIo::open(const char* path, int flags, mode_t mode) {
    PowerCutIo& self = *self_;
    // A plain open changes nothing on the disk, so it is neither counted nor ever refused.
    const bool changes_folder = (flags & (O_CREAT | O_TRUNC)) != 0;
    if (changes_folder && self.count_operation()) return refuse();
    // Checked before the real open, which would make a newly created name look as if it had
    // existed.
    const bool existed = self.armed_ && self.names_.count(path) != 0;
    const int fd = system_store_io().open(path, flags, mode);
    if (fd < 0) return fd;
    // Recorded even while disarmed, so that a later arm can bind descriptors that are already
    // open.
    self.paths_[fd] = path;
    if (!self.armed_) return fd;
    if (!existed && (flags & O_CREAT)) {
        const int id = static_cast<int>(self.inodes_.size());
        // A new file starts durably empty, with its creation pending until the next folder sync.
        self.inodes_.push_back(Inode{});
        self.names_[path] = id;
        self.name_ops_.push_back({NameChange::kCreate, path, "", id});
    }
    const int id = self.inode_of_path(path);
    self.fd_inodes_[fd] = id;
    // Truncating a known file is a pending truncation to length 0, which the cut may drop, leaving
    // the old bytes.
    if (existed && (flags & O_TRUNC)) self.inodes_[static_cast<std::size_t>(id)].pending.push_back({0, {}, true, 0});
    return fd;
}

int PowerCutIo::close(int fd) {
    // Closing is never counted or refused; it also forgets the descriptor's binding.
    self_->paths_.erase(fd);
    self_->fd_inodes_.erase(fd);
    return system_store_io().close(fd);
}

ssize_t PowerCutIo::pwrite(int fd, const void* buf, std::size_t length, off_t offset) {
    if (self_->count_operation()) return refuse();
    Inode* inode = self_->inode_of(fd);
    const ssize_t n = system_store_io().pwrite(fd, buf, length, offset);
    if (inode && n > 0) {
        auto bytes = static_cast<const unsigned char*>(buf);
        // Only the n bytes the system actually wrote are recorded, so a short write is lost or
        // torn only as far as it went.
        inode->pending.push_back({offset, {bytes, bytes + n}, false, 0});
    }
    return n;
}

int PowerCutIo::ftruncate(int fd, off_t length) {
    if (self_->count_operation()) return refuse();
    Inode* inode = self_->inode_of(fd);
    const int rc = system_store_io().ftruncate(fd, length);
    if (inode && rc == 0) inode->pending.push_back({0, {}, true, length});
    return rc;
}

// Succeeds without touching the disk. The file's bytes as they stand, read through its descriptor,
// become durable and its pending changes are dropped. A failed sync returns before this point, so
// what it was to make durable can still be lost.
int PowerCutIo::fsync(int fd) {
    if (self_->count_operation() || self_->sync_fails()) return refuse();
    if (Inode* inode = self_->inode_of(fd)) {
        inode->durable = read_fd(fd);
        inode->pending.clear();
    }
    return 0;
}

int PowerCutIo::rename(const char* from, const char* to) {
    PowerCutIo& self = *self_;
    if (self.count_operation()) return refuse();
    const int rc = system_store_io().rename(from, to);
    // The name moves only after the system's rename succeeded, so a failed rename leaves the
    // simulated folder as it was.
    if (rc == 0 && self.armed_) {
        const int id = self.inode_of_path(from);
        self.names_.erase(from);
        self.names_[to] = id;
        self.name_ops_.push_back({NameChange::kRename, from, to, id});
    }
    return rc;
}

int PowerCutIo::unlink(const char* path) {
    PowerCutIo& self = *self_;
    if (self.count_operation()) return refuse();
    // Checked before the real unlink; an unknown name is removed from the disk without being
    // recorded.
    const bool known = self.armed_ && self.names_.count(path) != 0;
    const int rc = system_store_io().unlink(path);
    if (rc == 0 && known) {
        self.name_ops_.push_back({NameChange::kRemove, path, "", self.names_.at(path)});
        self.names_.erase(path);
    }
    return rc;
}

// The game keeps all its files in one folder: syncing it makes every name durable.
int PowerCutIo::sync_folder(const char*) {
    PowerCutIo& self = *self_;
    if (self.count_operation() || self.sync_fails()) return refuse();
    // The path is ignored. Every present name becomes durable at once, and earlier name changes
    // can no longer be lost.
    if (self.armed_) {
        self.durable_names_ = self.names_;
        self.name_ops_.clear();
    }
    return 0;
}

}  // namespace persisttest
