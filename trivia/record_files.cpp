#include "trivia/record_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "store/checker.h"
#include "store/errors.h"
#include "store/own_file.h"
#include "store/record_store.h"
#include "store/repair.h"
#include "trivia/damaged.h"
#include "trivia/files/layouts.h"
#include "trivia/files/record_ranges.h"
#include "trivia/program_end.h"
#include "trivia/repair_note.h"

namespace trivia {

namespace {

constexpr int kWriteLock = 2;
constexpr int kUnlock = 0;

// Before a repair that loses records changes anything: the note naming them.
int note_before_repair(const RepairReport& report, void* data_file) {
    if (report.lost.empty()) return 0;
    const char* file = static_cast<const char*>(data_file);
    std::vector<std::string> names;
    for (const auto& record : report.lost) names.push_back(lost_record_name(file, record.data(), record.size()));
    return note_lost_records(file, names);
}

}  // namespace

std::string error_message(const char* format, int error) {
    char text[128];
    std::snprintf(text, sizeof text, format, error);
    return text;
}

std::string file_error(const char* format, int error, const char* file_name) {
    std::string text = error_message(format, error);
    const std::string why = own_file_refusal(file_name, error);
    if (!why.empty()) text += why + "\n";
    return text;
}

std::string recovered_text(long count, const char* singular, const char* plural) {
    return std::to_string(count) + " " + (count == 1 ? singular : plural) + " recovered.";
}

// Under the store's lock, so that another copy of the game is not in the
// middle of a task on the files; the record file goes last.
void delete_record_files(const RecordFileSpec& files) {
    StoreFileLock lock;
    OtherCopyNotice notice(files.data_file);
    lock.acquire(files.data_file, false, &notice);  // a missing file needs no lock
    cbremove(files.data_file, 2, files.index_files);
}

bool is_damage_errno(int error) {
    switch (error) {
    case CBERR_DAMAGED:
    case LSERR_DAMAGED:
    case BTERR_DAMAGED:
    case BERR_BLOCK:
    case CBERR_INTERNAL:
    case BTERR_INTERNAL: return true;
    default: return false;
    }
}

RecordTask::RecordTask(const RecordFileSpec& files) : spec_(files) {
    // The record file is created empty when it does not exist: the check
    // below then finds a store cut short at creation and the repair makes
    // it whole.
    errno = 0;
    OtherCopyNotice notice(spec_.data_file);
    if (files_lock_.acquire(spec_.data_file, true, &notice) != 0) {
        const int error = errno;
        throw file_failure(
            file_error(files_lock_.create_failed() ? spec_.create_error : spec_.open_error, error, spec_.data_file));
    }
    refuse_odd_index_files();
    // A task cut short in its commit is undone before anything looks at the files.
    if (cbrecover(spec_.data_file) != 0)
        mark_damaged(errno);
    else if (!store_sound())
        repair();
    if (!ready()) return;
    open_and_lock();
    if (!ready() && !repair_tried_) {
        state_ = State::kReady;
        repair();
        if (ready()) open_and_lock();
    }
    report_earlier_losses();
}

// A repair that lost records in a program that ended before it said so.
void RecordTask::report_earlier_losses() {
    std::vector<std::string> names = noted_lost_records(spec_.data_file);
    if (names.empty() || !ready()) return;
    repair_.repaired = true;
    repair_.recovered = count();
    repair_.lost = static_cast<long>(names.size());
    repair_.lost_names = std::move(names);
}

// An index file that is a symbolic link or not a regular file is refused
// as the record file is: the game neither follows nor replaces it.
void RecordTask::refuse_odd_index_files() const {
    for (const char* index : spec_.index_files) {
        struct stat st {};
        if (!index || lstat(index, &st) != 0 || S_ISREG(st.st_mode)) continue;
        const char* format = files_lock_.created() ? spec_.create_error : spec_.open_error;
        throw file_failure(file_error(format, S_ISLNK(st.st_mode) ? ELOOP : kNotRegularFile, index));
    }
}

bool RecordTask::store_sound() const {
    CheckReport report;
    check_store(spec_.data_file, spec_.record_size, spec_.field_count, spec_.fields, report);
    return report.ok();
}

// A store that cannot be repaired is left as it is, unless it never held a
// record: then it is the creation of a new store that failed.
void RecordTask::repair() {
    repair_tried_ = true;
    RepairReport report;
    const StoreLayout* layout = find_store_layout(spec_.data_file);
    errno = 0;
    if (cbrepair(spec_.data_file, spec_.record_size, spec_.field_count, spec_.fields, &report,
                 layout ? record_usable : nullptr, const_cast<StoreLayout*>(layout), note_before_repair,
                 const_cast<char*>(spec_.data_file)) != 0) {
        const int error = errno;
        if (!report.had_records) throw file_failure(error_message(spec_.create_error, error));
        if (!is_damage_errno(error) && error != ENOENT) repair_.error = error;
        mark_damaged(error);
        return;
    }
    if (report.had_records && !report.was_sound) {
        repair_.repaired = true;
        repair_.recovered = static_cast<long>(report.kept);
        repair_.lost = static_cast<long>(report.dropped);
    }
}

void RecordTask::open_and_lock() {
    errno = 0;
    handle_ = cbopen(spec_.data_file, "r+", spec_.field_count, spec_.fields);
    if (!handle_) {
        const int error = errno;
        if (!is_damage_errno(error) && error != ENOENT)
            throw file_failure(file_error(spec_.open_error, error, spec_.data_file));
        mark_damaged(error);
        return;
    }
    errno = 0;
    if (cblock(handle_, kWriteLock) != 0) {
        mark_damaged(errno);
        return;
    }
    locked_ = true;
}

RecordTask::~RecordTask() { finish(); }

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

bool RecordTask::put(const void* record) { return ready() && cbputr(handle_, record) == 0; }

bool RecordTask::insert(const void* record) { return ready() && cbinsert(handle_, record) == 0; }

bool RecordTask::find(int field, const void* value) { return ready() && cbkeysrch(handle_, field, value) == 1; }

bool RecordTask::finish() {
    bool ok = true;
    if (handle_) {
        if (locked_ && cblock(handle_, kUnlock) != 0) ok = false;
        if (cbclose(handle_) != 0) ok = false;
    }
    handle_ = nullptr;
    locked_ = false;
    files_lock_.release();
    return ok;
}

}  // namespace trivia
