// The store's file boundary: the calls that open, stat, read, write, sync,
// truncate, rename and unlink the store's files while it works on them go
// through this table, so that a test can stand between the store and the
// disk (for example to simulate a power cut, or a disk that refuses
// writes).  The program itself always uses the system's calls.
//
// A few calls go to the system directly, as no such test has anything to
// simulate in them: the lock (flock), looking at a name without opening it
// (lstat), and removing whole files that hold nothing the store still
// needs (what a create that failed half-way leaves behind, and the files a
// factory restore deletes).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

struct StoreIo {
    int (*open)(const char* path, int flags, mode_t mode);
    int (*close)(int fd);
    ssize_t (*pread)(int fd, void* buf, std::size_t length, off_t offset);
    ssize_t (*pwrite)(int fd, const void* buf, std::size_t length, off_t offset);
    int (*fstat)(int fd, struct stat* st);
    int (*fsync)(int fd);
    int (*fdatasync)(int fd);  // the data, and the length only when it changed
    int (*ftruncate)(int fd, off_t length);
    int (*rename)(const char* from, const char* to);
    int (*unlink)(const char* path);
    // Makes the names in the folder of `path` durable (created, renamed or
    // removed files).
    int (*sync_folder)(const char* path);
};

// The table in use.
const StoreIo& store_io();
// Testing aid: puts `io` between the store and the disk; NULL goes back to
// the system's calls.
void set_store_io(const StoreIo* io);
// The system's calls.
const StoreIo& system_store_io();
