// A file layer for tests that stands between the store and the disk and
// simulates a power cut.
//
// While armed it keeps, for every file the store opens, the contents that
// the last fsync made durable and every write and truncation since.  At the
// cut point (the n-th write, truncation or fsync after arming) it turns each
// file into what a disk could hold after losing power: the durable contents
// plus an arbitrary subset of the later writes, each kept whole, dropped,
// or torn at 512-byte sector boundaries (some of its sectors kept, the rest
// not).  The choices come from a seed, so a cut can be replayed.  From the
// cut on every write, truncation and sync fails (EIO), as the program that
// lost its power would never see them through.
//
// Disarmed, the layer passes everything on except fsync and folder syncs,
// which it leaves out (a test's files need not survive the machine).
//
// Names (created, renamed and removed files) are treated as durable at
// once: the cuts are made while the game saves and updates existing files,
// which never changes a name.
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

    // From now on, counts writes, truncations and syncs; the cut falls on
    // operation number `cut_at` (0 = the first), with choices from `seed`.
    // A negative cut_at only counts.
    void arm(uint64_t seed, long cut_at);
    void disarm();
    long operations() const { return operations_; }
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
    struct File {
        std::vector<unsigned char> durable;
        std::vector<Change> pending;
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
    void power_cut();
    File& file_of(int fd);

    StoreIo io_{};
    bool armed_ = false;
    bool cut_ = false;
    long operations_ = 0;
    long cut_at_ = -1;
    std::mt19937_64 rng_;
    std::map<int, std::string> paths_;    // open descriptors
    std::map<std::string, File> files_;   // by path, since arming
    std::string log_;
};

}  // namespace persisttest
