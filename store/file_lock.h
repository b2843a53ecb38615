// An advisory lock on a store's files for the length of one task, so that
// two programs working in one folder take turns instead of writing into
// each other's updates.  The lock is held on the record file (the store's
// other files are only touched by whoever holds it); a program that finds
// the record file missing creates it empty, which the store then takes for
// a store cut short at creation and makes whole.
#pragma once

class StoreFileLock {
public:
    StoreFileLock() = default;
    ~StoreFileLock() { release(); }
    StoreFileLock(const StoreFileLock&) = delete;
    StoreFileLock& operator=(const StoreFileLock&) = delete;

    // Waits until the record file `name` is locked for this program alone
    // (creating it empty when `create` is set and it does not exist).  0 on
    // success; -1 with errno set when the file cannot be opened or created.
    // Where the system keeps no locks the task goes on without one.
    int acquire(const char* name, bool create);
    void release();
    bool held() const { return fd_ >= 0; }
    // True when acquire created the file.
    bool created() const { return created_; }

private:
    int fd_ = -1;
    bool created_ = false;
};
