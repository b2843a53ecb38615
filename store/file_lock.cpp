// The store's advisory lock: flock on the record file.
#include "store/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

#include "store/file_io.h"

namespace {

// The lock belongs to the file now at `name` only if it was not removed or
// replaced while this program waited.
bool still_named(int fd, const char* name) {
    struct stat held {}, named {};
    if (store_io().fstat(fd, &held) != 0 || stat(name, &named) != 0) return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

int StoreFileLock::acquire(const char* name, bool create) {
    release();
    for (;;) {
        int fd = store_io().open(name, O_RDWR | O_CLOEXEC, 0);
        bool made = false;
        if (fd < 0 && errno == ENOENT && create) {
            fd = store_io().open(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
            made = fd >= 0;
            if (fd < 0 && errno == EEXIST) continue;  // another program made it first
        }
        if (fd < 0) return -1;
        int rc;
        do {
            rc = flock(fd, LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0 || still_named(fd, name)) {
            // Without locks (rc != 0) the task still runs, as it always did.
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
