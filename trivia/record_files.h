// One task on one of the game's record files: open it (creating it when it
// does not exist yet), lock it for writing, read or replace records, and
// unlock and close it again.  No record file stays open between tasks.
//
// A file that cannot be opened or created ends the program with its own
// "*** Error %d ..." message.  A file left damaged by an interrupted write
// (its update flag set, or one of its files missing) is not an error that
// ends the program: the task reports it and each caller decides what to do
// (settings are made again from the factory values, saved games and halls of
// fame are left untouched).
#pragma once

#include <cstdint>
#include <string>

struct CBFILE;
struct CBFIELD;

namespace trivia {

// Everything the program knows about one record file.
struct RecordFileSpec {
    const char* data_file;          // the record file
    const char* index_files[2];     // its index files (nullptr when unused)
    uint16_t record_size;
    int field_count;
    const CBFIELD* fields;
    const char* open_error;         // "*** Error %d opening ... \n"
    const char* create_error;       // "*** Error %d creating ... \n"
};

// Deletes the record file and its index files; missing files are no error.
void delete_record_files(const RecordFileSpec& files);

// True when the error number says that a file was left in the middle of an
// update or is cut short.
bool is_damage_errno(int error);

class RecordTask {
public:
    enum class State { kReady, kDamaged };

    // Opens (or creates) the file and takes the write lock.  Ends the program
    // when the file can neither be opened nor created.
    explicit RecordTask(const RecordFileSpec& files);
    ~RecordTask();  // unlocks (writing every change to disk) and closes
    RecordTask(const RecordTask&) = delete;
    RecordTask& operator=(const RecordTask&) = delete;

    State state() const { return state_; }
    bool ready() const { return state_ == State::kReady; }
    // The error number that made the file count as damaged.
    int damage_errno() const { return damage_errno_; }

    // Record operations; each is true on success.
    long count();
    bool first(int field);
    bool next(int field);                 // false also after the last key
    bool get(void* record);
    bool put(const void* record);
    bool insert(const void* record);
    bool find(int field, const void* value);  // an equal value is current
    // Unlocks and closes now; true when every change reached the disk.
    bool finish();

private:
    void open_and_lock();
    void open_or_create();
    bool create_files();
    void mark_damaged(int error);

    const RecordFileSpec& spec_;
    CBFILE* handle_ = nullptr;
    bool locked_ = false;
    State state_ = State::kReady;
    int damage_errno_ = 0;
};

// The number formatted into one of the "*** Error %d ..." messages.
std::string error_message(const char* format, int error);

}  // namespace trivia
