#include "trivia/damaged.h"

#include <string>

#include "trivia/colors.h"
#include "trivia/help_categories.h"
#include "trivia/repair_note.h"
#include "trivia/shell.h"
#include "ui/toolkit.h"

namespace trivia {

namespace {

constexpr int kTop = 8, kLeft = 8, kRight = 71;
constexpr int kWarningHelp = help::kWarning;
constexpr int kMaxLines = 3;

}  // namespace

void show_file_warning(const char* const lines[], int count) {
    if (count > kMaxLines) count = kMaxLines;
    const int previous_help = whelpcur();
    const int attr = colors.pair(74);
    wopen(kTop, kLeft, kTop + count + 3, kRight, colors.border(6), colors.pair(70),
          colors.pair(72));
    add_shadow();
    whelpcat(kWarningHelp);
    wtitle("[ Warning ]", 2, colors.pair(70));
    for (int row = 0; row < count; ++row) wcenters(row, attr, lines[row]);
    wcenters(count + 1, attr, "Press any key to continue...");
    hidecur();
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
    const std::string lost = lost_line(noted_lost_records(file_name), kRight - kLeft - 3);
    const char* lines[] = {first.c_str(), outcome.c_str(), lost.c_str()};
    show_file_warning(lines, lost.empty() ? 2 : 3);
    forget_lost_records(file_name);
}

}  // namespace trivia
