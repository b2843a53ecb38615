// The store's file boundary: the system's calls, or a test's stand-in.
#include "store/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// Each wrapper passes straight to the system call, so return values and errno are the system's
// own.
int sys_open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int sys_close(int fd) { return ::close(fd); }
ssize_t sys_pread(int fd, void* buf, std::size_t n, off_t off) { return ::pread(fd, buf, n, off); }
ssize_t sys_pwrite(int fd, const void* buf, std::size_t n, off_t off) { return ::pwrite(fd, buf, n, off); }
int sys_fstat(int fd, struct stat* st) { return ::fstat(fd, st); }
int sys_fsync(int fd) { return ::fsync(fd); }
int sys_fdatasync(int fd) { return ::fdatasync(fd); }
int sys_ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int sys_rename(const char* from, const char* to) { return std::rename(from, to); }
int sys_unlink(const char* path) { return ::unlink(path); }

int sys_sync_folder(const char* path) {
    std::string folder(path);
    const std::size_t slash = folder.find_last_of('/');
    // The folder is the path up to its last slash: "a/b.dat" gives "a", "b.dat" gives ".", and
    // "/b.dat" gives "/".
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    int rc = ::fsync(fd);
    // Some file systems cannot sync a folder; their names are as safe as they get.
    if (rc != 0 && (errno == EINVAL || errno == EBADF)) rc = 0;
    // errno is saved before close so that the caller sees fsync's error, not one from close.
    const int err = errno;
    ::close(fd);
    errno = err;
    return rc;
}

const StoreIo kSystem{sys_open,      sys_close,     sys_pread,  sys_pwrite, sys_fstat,      sys_fsync,
                      sys_fdatasync, sys_ftruncate, sys_rename, sys_unlink, sys_sync_folder};

// The table every store_io() call goes through; it starts at the system calls.
const StoreIo* g_io = &kSystem;

}  // namespace

const StoreIo& store_io() { return *g_io; }

// Null restores the system calls; otherwise only the pointer is kept, so the table must outlive
// its use.
void set_store_io(const StoreIo* io) { g_io = io ? io : &kSystem; }

// Always the system table, whatever set_store_io installed.
const StoreIo& system_store_io() { return kSystem; }
