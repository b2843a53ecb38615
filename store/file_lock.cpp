// The store's advisory lock: flock on the record file.
#include "store/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <future>

#include "store/file_io.h"
#include "store/own_file.h"

namespace {

// The lock belongs to the file now at `name` only if it was not removed or
// replaced while this program waited.
bool still_named(int fd, const char* name) {
    struct stat held {
    }, named{};
    if (store_io().fstat(fd, &held) != 0 || lstat(name, &named) != 0) return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

int lock_file(int fd, int how) {
    int rc;
    do {
        rc = flock(fd, how);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

// Takes the lock, waiting as long as another program holds it.  The
// blocking wait runs in a thread of its own, so that this one can tell the
// player after a moment without polling.
int wait_for_lock(int fd, LockWaitNotice* notice) {
    if (lock_file(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno != EWOULDBLOCK || !notice) return lock_file(fd, LOCK_EX);
    auto locked = std::async(std::launch::async, [fd] { return lock_file(fd, LOCK_EX) == 0 ? 0 : errno; });
    const bool told = locked.wait_for(kLockNoticeAfter) != std::future_status::ready;
    if (told) notice->waiting();
    const int error = locked.get();
    notice->waited(told);
    errno = error;
    return error == 0 ? 0 : -1;
}

}  // namespace

int StoreFileLock::acquire(const char* name, bool create, LockWaitNotice* notice) {
    release();
    create_failed_ = false;
    // A name that cannot be opened although an exclusive create finds it
    // taken is no file another program is making (that one is seen at the
    // next open): it is refused after a few rounds instead of looping.
    constexpr int kRaces = 8;
    for (int round = 0;; ++round) {
        int fd = open_own_file(store_io(), name, O_RDWR);
        bool made = false;
        if (fd < 0 && errno == ENOENT && create) {
            fd = open_own_file(store_io(), name, O_RDWR | O_CREAT | O_EXCL);
            made = fd >= 0;
            if (fd < 0 && errno == EEXIST && round < kRaces) continue;  // another program made it first
            create_failed_ = fd < 0;
        }
        if (fd < 0) return -1;
        if (wait_for_lock(fd, notice) != 0 || still_named(fd, name)) {
            // Without locks the task still runs, as it always did.
            fd_ = fd;
            created_ = made;
            if (made) store_io().sync_folder(name);
            return 0;
        }
        store_io().close(fd);
    }
}

void StoreFileLock::release() {
    if (fd_ < 0) return;
    store_io().close(fd_);  // closing drops the lock
    fd_ = -1;
    created_ = false;
}
