// An advisory lock on a store's files for the length of one task, so that
// two programs working in one folder take turns instead of writing into
// each other's updates.  The lock is held on the record file (the store's
// other files are only touched by whoever holds it); a program that finds
// the record file missing creates it empty, which the store then takes for
// a store cut short at creation and makes whole.
#pragma once

#include <chrono>

// Told when another program holds the lock.  `waiting` is called once the
// wait has lasted kLockNoticeAfter (a short wait shows nothing), `waited`
// when the lock is ours at last after any wait at all, with whether
// `waiting` was called: the game puts up a notice, takes it down again and
// drops the keys typed meanwhile, which were meant for a screen the player
// could not see.
class LockWaitNotice {
public:
    virtual ~LockWaitNotice() = default;
    virtual void waiting() = 0;
    virtual void waited(bool told) = 0;
};

constexpr std::chrono::milliseconds kLockNoticeAfter{400};

class StoreFileLock {
public:
    StoreFileLock() = default;
    ~StoreFileLock() { release(); }
    StoreFileLock(const StoreFileLock&) = delete;
    StoreFileLock& operator=(const StoreFileLock&) = delete;

    // Waits until the record file `name` is locked for this program alone
    // (creating it empty when `create` is set and it does not exist).  0 on
    // success; -1 with errno set when the file cannot be opened or created.
    // Where the system keeps no locks the task goes on without one.  The
    // file is opened as every file of the game folder is (own_file.h): a
    // symbolic link or a file that is not regular is refused.
    int acquire(const char* name, bool create, LockWaitNotice* notice = nullptr);
    void release();
    bool held() const { return fd_ >= 0; }
    // True when acquire created the file.
    bool created() const { return created_; }
    // True when the last acquire failed making the missing file.
    bool create_failed() const { return create_failed_; }

private:
    int fd_ = -1;
    bool created_ = false;
    bool create_failed_ = false;
};
