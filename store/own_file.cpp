// Opening a file of the game folder: never through a link, never blocking,
// regular files only.
#include "store/own_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "store/file_io.h"

// Every open goes through `io`, so a test table sees it; a descriptor that is not a regular file
// is closed before returning.
int open_own_file(const StoreIo& io, const char* path, int flags) {
    const int fd = io.open(path, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kOwnFileMode);
    if (fd < 0) return -1;
    struct stat st {};
    if (io.fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
    // If fstat itself failed, `st` stays zeroed, so the error given is kNotRegularFile.
    const int error = S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
    io.close(fd);
    errno = error;
    return -1;
}

int open_own_file(const char* path, int flags) { return open_own_file(system_store_io(), path, flags); }

std::string own_file_refusal(const char* path, int error) {
    const std::string name(path ? path : "");
    // ELOOP may have other causes, so lstat checks that the name itself is a link before the line
    // blames one.
    if (error == ELOOP) {
        struct stat st {};
        if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode))
            return name + " is a symbolic link: the game opens only files of its own folder, never a link.";
        return {};
    }
    if (error == kNotRegularFile || error == EISDIR) return name + " is not a regular file.";
    return {};
}
