#include "trivia/record_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "store/errors.h"
#include "store/record_file.h"  // kRecordHeaderSize
#include "store/record_store.h"
#include "trivia/shell.h"

namespace trivia {

namespace {

constexpr int kWriteLock = 2;
constexpr int kUnlock = 0;

// Size of a file in bytes, -1 when it does not exist.
long long file_size(const char* name) {
    struct stat st {};
    if (!name || stat(name, &st) != 0) return -1;
    return static_cast<long long>(st.st_size);
}

int existing_files(const RecordFileSpec& files) {
    int n = file_size(files.data_file) >= 0 ? 1 : 0;
    for (const char* index : files.index_files)
        if (index && file_size(index) >= 0) ++n;
    return n;
}

}  // namespace

std::string error_message(const char* format, int error) {
    char text[128];
    std::snprintf(text, sizeof text, format, error);
    return text;
}

void delete_record_files(const RecordFileSpec& files) {
    std::remove(files.data_file);
    for (const char* index : files.index_files)
        if (index) std::remove(index);
}

bool is_damage_errno(int error) {
    switch (error) {
    case CBERR_DAMAGED:
    case LSERR_DAMAGED:
    case BTERR_DAMAGED:
    case BERR_BLOCK:
    case CBERR_INTERNAL:
    case BTERR_INTERNAL:
        return true;
    default:
        return false;
    }
}

RecordTask::RecordTask(const RecordFileSpec& files) : spec_(files) {
    open_and_lock();
    // A record file that is no more than its header holds no record: a
    // creation cut short.  Nothing can be lost by making the files again.
    if (!ready() && file_size(spec_.data_file) <= static_cast<long long>(kRecordHeaderSize)) {
        delete_record_files(spec_);
        state_ = State::kReady;
        damage_errno_ = 0;
        open_and_lock();
    }
}

void RecordTask::open_and_lock() {
    open_or_create();
    if (!handle_) return;
    errno = 0;
    if (cblock(handle_, kWriteLock) != 0) {
        mark_damaged(errno);
        return;
    }
    locked_ = true;
}

RecordTask::~RecordTask() { finish(); }

// Creates the files of a store that has none of them.  A store with only
// some of its files is left alone unless its record file holds no record
// (a creation that was cut short): nothing can be lost by making it again.
bool RecordTask::create_files() {
    if (existing_files(spec_) > 0) {
        const long long data_size = file_size(spec_.data_file);
        if (data_size > static_cast<long long>(kRecordHeaderSize)) return false;
        delete_record_files(spec_);
    }
    errno = 0;
    if (cbcreate(spec_.data_file, spec_.record_size, spec_.field_count, spec_.fields) != 0)
        fatal_exit(error_message(spec_.create_error, errno));
    return true;
}

void RecordTask::open_or_create() {
    errno = 0;
    handle_ = cbopen(spec_.data_file, "r+", spec_.field_count, spec_.fields);
    if (handle_) return;
    const int error = errno;
    if (is_damage_errno(error)) {
        mark_damaged(error);
        return;
    }
    if (error != ENOENT) fatal_exit(error_message(spec_.open_error, error));
    if (!create_files()) {
        mark_damaged(ENOENT);
        return;
    }
    errno = 0;
    handle_ = cbopen(spec_.data_file, "r+", spec_.field_count, spec_.fields);
    if (!handle_) fatal_exit(error_message(spec_.open_error, errno));
}

void RecordTask::mark_damaged(int error) {
    state_ = State::kDamaged;
    damage_errno_ = error;
    if (handle_) cbclose(handle_);  // nothing was changed: nothing is written
    handle_ = nullptr;
    locked_ = false;
}

long RecordTask::count() { return ready() ? cbcount(handle_) : 0; }

bool RecordTask::first(int field) { return ready() && cbkeyfirst(handle_, field) == 0; }

bool RecordTask::next(int field) { return ready() && cbkeynext(handle_, field) == 0; }

bool RecordTask::get(void* record) { return ready() && cbgetr(handle_, record) == 0; }

bool RecordTask::put(const void* record) {
    return ready() && cbputr(handle_, record) == 0;
}

bool RecordTask::insert(const void* record) {
    return ready() && cbinsert(handle_, record) == 0;
}

bool RecordTask::find(int field, const void* value) {
    return ready() && cbkeysrch(handle_, field, value) == 1;
}

bool RecordTask::finish() {
    if (!handle_) return true;
    bool ok = true;
    if (locked_ && cblock(handle_, kUnlock) != 0) ok = false;
    if (cbclose(handle_) != 0) ok = false;
    handle_ = nullptr;
    locked_ = false;
    return ok;
}

}  // namespace trivia
