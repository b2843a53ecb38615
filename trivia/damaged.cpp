/*
 * Tells the player about damaged, repaired or unwritable files, and shows a wait notice while
 * another copy of the game holds a file. Each file warning builds its lines and passes them to
 * show_file_warning. That function opens a shadowed warning window, waits for a key, closes it and
 * puts back the help category. OtherCopyNotice instead splits opening and closing between waiting
 * and waited.
 */
#include "trivia/damaged.h"

#include <cstring>
#include <string>

#include "trivia/colors.h"
#include "trivia/help_categories.h"
#include "trivia/repair_note.h"
#include "trivia/screen_parts.h"
#include "ui/toolkit.h"

namespace trivia {

namespace {

constexpr int kTop = 8, kLeft = 8, kRight = 71;
constexpr int kWarningHelp = help::kWarning;
constexpr int kMaxLines = 3;

}  // namespace

void show_file_warning(const char* const lines[], int count) {
    // Window height is count + 3: text rows 0 to count - 1, a blank row, then the prompt at row
    // count + 1. Two lines give rows 8 to 13.
    if (count > kMaxLines) count = kMaxLines;
    // Saved so the caller's help category comes back after the warning closes.
    const int previous_help = whelpcur();
    const int attr = colors.pair(WindowKind::kWarning, Role::kText);
    open_kind_window(kTop, kLeft, kTop + count + 3, kRight, WindowKind::kWarning);
    add_shadow();
    whelpcat(kWarningHelp);
    wtitle("[ Warning ]", 2, colors.pair(WindowKind::kWarning, Role::kBorder));
    for (int row = 0; row < count; ++row) wcenters(row, attr, lines[row]);
    wcenters(count + 1, attr, "Press any key to continue...");
    hidecur();
    // Clearing pending keys stops an earlier keystroke from dismissing the warning at once.
    kbclear();
    waitkey();
    wclose();
    whelpcat(previous_help);
}

void warn_damaged_file(const char* file_name, const char* consequence) {
    const std::string first = std::string("The file ") + file_name + " is damaged.";
    const char* lines[] = {first.c_str(), consequence};
    show_file_warning(lines, 2);
}

// Names what the repair lost (its note, repair_note.h), which is then
// forgotten: the player has been told.
void warn_repaired_file(const char* file_name, const std::string& outcome) {
    const std::string first = std::string("The file ") + file_name + " was damaged and has been repaired:";
    // The width is 71 - 8 - 3 = 60 columns. An empty result shows only two lines.
    const std::string lost = lost_line(noted_lost_records(file_name), kRight - kLeft - 3);
    const char* lines[] = {first.c_str(), outcome.c_str(), lost.c_str()};
    show_file_warning(lines, lost.empty() ? 2 : 3);
    // Forgotten only after the warning is shown, so each loss is reported once.
    forget_lost_records(file_name);
}

void warn_unwritable_file(const char* file_name, int error, const char* consequence) {
    const std::string first = std::string("The file ") + file_name + " could not be repaired:";
    const std::string why = std::string(std::strerror(error)) + ".";
    const char* lines[] = {first.c_str(), why.c_str(), consequence};
    show_file_warning(lines, 3);
}

void OtherCopyNotice::waiting() {
    const std::string second = std::string("is working on ") + file_ + ".";
    open_kind_window(kTop, kLeft, kTop + 4, kRight, WindowKind::kWarning);
    add_shadow();
    wtitle("[ Please Wait ]", 2, colors.pair(WindowKind::kWarning, Role::kBorder));
    wcenters(0, colors.pair(WindowKind::kWarning, Role::kText), "Another copy of the game in this folder");
    wcenters(1, colors.pair(WindowKind::kWarning, Role::kText), second.c_str());
    wcenters(2, colors.pair(WindowKind::kWarning, Role::kText), "The game goes on when it is done.");
    hidecur();
    // Nothing waits for a key here, so the screen is refreshed now. The window stays open until
    // waited closes it.
    ui_refresh();
}

void OtherCopyNotice::waited(bool told) {
    // The window is closed only when told is true. The keyboard is cleared either way.
    if (told) wclose();
    kbclear();
}

}  // namespace trivia
