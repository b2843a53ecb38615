// Opening a file of the game folder.  The game only ever works on its own
// files, in its own folder, so every file is opened
//  - without following a symbolic link: a link in the folder could send a
//    write into a file the player does not mean the game to touch (another
//    user's file, a file outside the folder), and a link to nowhere would
//    otherwise look like a missing file that cannot be created;
//  - without blocking: a FIFO or a device in the folder would otherwise
//    hold the open (or the first read) until a signal;
//  - only when it is a regular file.
// New files are made with mode 0666, so the user's umask decides who else
// may read and write them, as with any Unix program (a folder shared by a
// family, made group-writable with umask 002, works; the default folder is
// private because the folder itself is).
#pragma once

#include <sys/types.h>

#include <string>

struct StoreIo;

// Permission bits of every file the game makes, before the umask.
constexpr mode_t kOwnFileMode = 0666;

// Error number of a file that is neither a symbolic link nor a regular file
// (a FIFO, a device, a folder, a socket).
constexpr int kNotRegularFile = -90;

// open(2) of `path` with `flags` (O_CREAT allowed; mode kOwnFileMode), plus
// O_NOFOLLOW, O_NONBLOCK and O_CLOEXEC, through `io`'s calls.  A descriptor
// of a regular file, or -1 with errno set: ELOOP for a symbolic link,
// kNotRegularFile for any other file that is not regular (such a file is
// closed again untouched), else the system's number.
int open_own_file(const StoreIo& io, const char* path, int flags);
// The same through the system's calls.
int open_own_file(const char* path, int flags);

// One line for the player on why `path` could not be opened with error
// `error`, naming the file: "tgvf1.col is a symbolic link: ...".  Empty
// when the error is not one of the refusals above.
std::string own_file_refusal(const char* path, int error);
