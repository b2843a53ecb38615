// A file layer for tests that stands between the store and the disk and
// simulates a power cut.
//
// While armed it keeps, for every file of the working folder, the contents
// that the last fsync (or fdatasync) made durable and every write and
// truncation since, and for the folder the names that its last sync made
// durable and every create, rename and remove since.  At the cut point (the
// n-th write, truncation, sync, create, rename or remove after arming) it
// turns the folder into what a disk could hold after losing power: the
// durable names plus an arbitrary subset of the later name changes, each
// file holding its durable contents plus an arbitrary subset of the later
// writes, each kept whole, dropped, or torn at 512-byte sector boundaries
// (some of its sectors kept, the rest not).  The choices come from a seed,
// so a cut can be replayed.  From the cut on every write, truncation, sync,
// create, rename and remove fails (EIO), as the program that lost its power
// would never see them through.
//
// It can also make one sync fail (EIO) without a cut: what that sync was to
// make durable is not.
//
// Disarmed, the layer passes everything on except the syncs, which it
// leaves out (a test's files need not survive the machine).
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "store/file_io.h"

namespace persisttest {

class PowerCutIo {
public:
    PowerCutIo();   // installs itself as the store's file layer
    ~PowerCutIo();  // puts the system's calls back

    // From now on, counts the operations that change the disk; the cut falls
    // on operation number `cut_at` (0 = the first), with choices from `seed`.
    // A negative cut_at only counts.  Sync number `failing_sync` (0 = the
    // first fsync, fdatasync or folder sync) fails once; negative: none.
    void arm(uint64_t seed, long cut_at, long failing_sync = -1);
    void disarm();
    // The power goes off now (armed, not cut yet).
    void cut_now();
    long operations() const { return operations_; }
    long syncs() const { return syncs_; }
    bool cut() const { return cut_; }
    // What the cut did, for failure messages.
    const std::string& cut_log() const { return log_; }

private:
    struct Change {
        off_t offset;
        std::vector<unsigned char> bytes;  // empty with truncate
        bool truncate;
        off_t length;
    };
    struct Inode {
        std::vector<unsigned char> durable;
        std::vector<Change> pending;
    };
    enum class NameChange { kCreate, kRename, kRemove };
    struct NameOp {
        NameChange change;
        std::string path, to;
        int inode;
    };

    static PowerCutIo* self_;
    static int open(const char* path, int flags, mode_t mode);
    static int close(int fd);
    static ssize_t pwrite(int fd, const void* buf, std::size_t length, off_t offset);
    static int fsync(int fd);
    static int ftruncate(int fd, off_t length);
    static int rename(const char* from, const char* to);
    static int unlink(const char* path);
    static int sync_folder(const char* path);

    // True when this operation is refused (the cut fell on it or before).
    bool count_operation();
    // True when this sync is the one that fails.
    bool sync_fails();
    void power_cut();
    std::map<std::string, int> names_after_cut();
    std::vector<unsigned char> contents_after_cut(const std::string& path, const Inode& inode);
    int inode_of_path(const std::string& path);
    Inode* inode_of(int fd);

    StoreIo io_{};
    bool armed_ = false;
    bool cut_ = false;
    long operations_ = 0;
    long cut_at_ = -1;
    long syncs_ = 0;
    long failing_sync_ = -1;
    std::mt19937_64 rng_;
    std::map<int, std::string> paths_;  // open descriptors
    std::map<int, int> fd_inodes_;      // open descriptors, while armed
    std::vector<Inode> inodes_;
    std::map<std::string, int> names_;          // as the program sees the folder
    std::map<std::string, int> durable_names_;  // as the folder's last sync left it
    std::vector<NameOp> name_ops_;              // since then
    std::string log_;
};

}  // namespace persisttest
