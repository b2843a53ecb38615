// The parts every screen of the game leans on: the shell state (the
// terminal, the window table, the question file), the standard shadow, the
// selection menus, the frame windows of the game screen, the help notice on
// the top row and the two sound effects.  The program's start-up and
// shutdown are in trivia/program.h.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "trivia/colors.h"
#include "trivia/dbf/dbf.h"

#include "ui/backend.h"
#include "ui/toolkit.h"

namespace trivia {

// Slots of the window table used by the game screen.
enum WindowSlot {
    kBackDrop = 1,
    kStatusWin = 2,
    kLeftTimer = 3,
    kRightTimer = 4,
    kLeftCounter = 5,
    kRightCounter = 6,
    kQuestionWin = 7,
    kAnswerWin = 8,
    kSelectWin = 9,
    kTopicWin = 10,
    kManualWin = 11,  // the manual viewer's window while it is open
};

struct ShellState {
    ui::Backend* backend = nullptr;  // the terminal, or a fake in tests
    int crow = 0, ccol = 0;          // cursor found at start, put back at exit
    int savescrn = 0;                // screen saved at start
    bool mouse = false;
    WHandle w[25] = {};                    // window table
    WHandle welcome = 0;                   // welcome window, open for the whole run
    std::unique_ptr<dbf::DbfBlock> dbf_1;  // the question file, open for the whole run
    std::string volume_title;              // a volume of the player's own: its title; empty for the shipped one
};

extern ShellState shell;

void add_shadow();
void pre_menu1();

// One item of a selection menu: its text, hot key, tag, help category and,
// for an item that keeps the menu on screen, the function it runs.
struct MenuChoice {
    std::string text;
    int hot;
    int tag;
    int help;
    std::function<void()> select = nullptr;
};

// Builds one of the game's selection menus inside the corners given, in the
// scheme's menu colours and border with the standard shadow, one item per
// row from row 0, and runs it with the bar first on `first_tag`.  Returns the
// tag of the item that ended it, or -1 if Esc reached it.
int run_selection_menu(int top, int left, int bottom, int right, int bar_width, const std::vector<MenuChoice>& items,
                       int first_tag = 1);

// Opens a window of `kind` in the corners given: its border type, border
// colours and area colours.  Returns its handle; it is the active window.
WHandle open_kind_window(int top, int left, int bottom, int right, WindowKind kind);

// An informational heading: a window of the informational kind in the
// corners given, with the standard shadow and `lines` centred in its text
// colours from row `first_row` on.  Returns its handle; it is the active
// window.
WHandle open_heading(int top, int left, int bottom, int right, std::initializer_list<const char*> lines,
                     int first_row = 0);

void open_main_status_win();
// The help notice on the bottom border of the back drop; in a terminal of 24
// rows, which leaves that border off, it shows on the top borders of the
// windows that span the screen's top row too: the back drop, the game
// screen's status window and the manual viewer (`rows_shown`, as
// ui_rows_shown() tells).
inline constexpr const char* kHelpNotice = "[ F1 = Help ]";
void show_help_notice_on_top(int rows_shown);
void open_timer_win();
void open_score_counter_win();

void sound_up();
void sound_down();

}  // namespace trivia
