// One task on one of the game's record files: lock the store's files
// against other copies of the game, open the store, lock it for writing,
// read or replace records, and unlock, close and let go of the files again.
// No record file stays open between tasks.
//
// Every task first checks the whole store, read through a window of fixed
// size whatever the files' size.  A store found damaged (left in the middle of an update by a kill or a power
// cut, cut short at creation, missing an index or a key) is repaired: every
// record that reads back sound is kept and the rest is made up by the
// caller (seeds, factory values).  A record holding a value the game cannot
// use counts as unsound here too, as it would be refused right after.  The
// task says what the repair did; each
// caller tells the player.  A file that can neither be opened nor created
// raises a ProgramEnd (trivia/program_end.h) with its own "*** Error %d ..."
// message, and so does a symbolic link or a file that is not regular in
// place of any file of the store (with a line naming it); one that cannot be repaired is reported
// as damaged and left as it is, and so is one whose repair failed for a
// passing reason (RepairSummary::error).  Another copy of the game holding
// the store's lock for more than a moment is shown in a notice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "store/file_lock.h"

struct CBFILE;
struct CBFIELD;

namespace trivia {

// Everything the program knows about one record file.
struct RecordFileSpec {
    const char* data_file;       // the record file
    const char* index_files[2];  // its index files (nullptr when unused)
    uint16_t record_size;
    int field_count;
    const CBFIELD* fields;
    const char* open_error;    // "*** Error %d opening ... \n"
    const char* create_error;  // "*** Error %d creating ... \n"
};

// What the repair of a damaged store did.
struct RepairSummary {
    bool repaired = false;  // the store held records and was found damaged
    long recovered = 0;     // records kept
    long lost = 0;          // records found but not sound enough to keep
    // The error number of a repair that failed for a passing reason (no
    // space, no permission, a file too large to check...): the file was
    // left as it is, to be repaired at a later task.  0 otherwise.
    int error = 0;
    std::vector<std::string> lost_names;  // each as the player knows it (repair_note.h)
};

// "<n> <singular>s recovered." (or the singular for one).
std::string recovered_text(long count, const char* singular, const char* plural);

// Deletes the record file and its index files; missing files are no error.
void delete_record_files(const RecordFileSpec& files);

// True when the error number says that a file was left in the middle of an
// update or is cut short.
bool is_damage_errno(int error);

class RecordTask {
public:
    enum class State { kReady, kDamaged };

    // Opens (or creates) the file and takes the write lock.  Raises a
    // ProgramEnd when the file can neither be opened nor created.
    explicit RecordTask(const RecordFileSpec& files);
    ~RecordTask();  // unlocks (writing every change to disk) and closes
    RecordTask(const RecordTask&) = delete;
    RecordTask& operator=(const RecordTask&) = delete;

    State state() const { return state_; }
    bool ready() const { return state_ == State::kReady; }
    // The error number that made the file count as damaged.
    int damage_errno() const { return damage_errno_; }
    // What a repair at the start of the task did (nothing when none was needed).
    const RepairSummary& repair_summary() const { return repair_; }

    // Record operations; each is true on success.
    long count();
    bool first(int field);
    bool next(int field);  // false also after the last key
    bool get(void* record);
    bool put(const void* record);
    bool insert(const void* record);
    bool find(int field, const void* value);  // an equal value is current
    // Unlocks and closes now; true when every change reached the disk.
    bool finish();

private:
    void refuse_odd_index_files() const;
    void open_and_lock();
    bool store_sound() const;
    void repair();
    void mark_damaged(int error);
    void report_earlier_losses();

    const RecordFileSpec& spec_;
    StoreFileLock files_lock_;
    CBFILE* handle_ = nullptr;
    bool locked_ = false;
    bool repair_tried_ = false;
    State state_ = State::kReady;
    int damage_errno_ = 0;
    RepairSummary repair_;
};

// The number formatted into one of the "*** Error %d ..." messages.
std::string error_message(const char* format, int error);
// The same, followed by a line naming `file_name` when the error is the
// refusal of a symbolic link or of a file that is not regular.
std::string file_error(const char* format, int error, const char* file_name);

}  // namespace trivia
