// Warning windows about the game's files: a file found damaged (left in the
// middle of an update, for example when the machine went off during a save),
// a change that could not be written, and a file another copy of the game
// is working on.  Each names the file; a warning says what the game does
// instead and waits for a key.
#pragma once

#include <string>

#include "store/file_lock.h"

namespace trivia {

// Shown while another copy of the game playing in the same folder works on
// `file_name` for longer than a moment: a window saying so, taken down when
// the file is free.  Keys typed during any wait are dropped.
class OtherCopyNotice : public LockWaitNotice {
public:
    explicit OtherCopyNotice(const char* file_name) : file_(file_name) {}
    void waiting() override;
    void waited(bool told) override;

private:
    const char* file_;
};

// "The file <name> is damaged." followed by `consequence` (one line).
void warn_damaged_file(const char* file_name, const char* consequence);

// "The file <name> was damaged and has been repaired:" followed by
// `outcome` (one line, what was kept) and, when the repair left a note of
// what it lost, "Lost: ..." naming it; the note is then removed.
void warn_repaired_file(const char* file_name, const std::string& outcome);

// "The file <name> could not be repaired:", the system's reason for
// `error`, and `consequence` (one line): the file is left as it is for the
// next start.
void warn_unwritable_file(const char* file_name, int error, const char* consequence);

// A warning of up to three lines of the caller's own.
void show_file_warning(const char* const lines[], int count);

}  // namespace trivia
