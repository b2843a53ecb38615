// The windows and effects every screen of the game leans on: the standard
// shadow, the selection menus, the plain notice, the frame windows of the
// game screen and the two sound effects.  The shell state they use lives
// here too, so dialogs and game screens can be built and tested without the
// start-up and shutdown of the whole program.
#include "trivia/screen_parts.h"

#include <cstring>

#include "trivia/colors.h"

namespace trivia {

ShellState shell;

void add_shadow() { wshadow(colors.pair(250)); }

void pre_menu1() {
    hidecur();
    add_shadow();
}

int run_selection_menu(int top, int left, int bottom, int right, int bar_width,
                       const std::vector<MenuChoice>& items, int first_tag) {
    wmenubeg(top, left, bottom, right, colors.border(1), colors.pair(7), colors.pair(9), pre_menu1);
    int row = 0;
    for (const MenuChoice& item : items)
        wmenuitem(row++, 0, item.text.c_str(), item.hot, item.tag, 0, item.select, 0, item.help);
    wmenuend(first_tag, 2, bar_width, 0, colors.pair(1), colors.pair(3), 0, colors.pair(5));
    return wmenuget();
}

void open_main_status_win() {
    shell.w[kStatusWin] = wopen(0, 0, 3, 79, colors.border(8), colors.pair(120), colors.pair(122));
    show_help_notice_on_top(ui_rows_shown());
}

void show_help_notice_on_top(int rows_shown) {
    // Each window in its border's colours, right of its centred title with
    // a border cell either side.
    static constexpr struct {
        WindowSlot slot;
        int border_pair;
    } kTopRowWindows[] = {{kBackDrop, 20}, {kStatusWin, 120}, {kManualWin, 80}};
    const int offset = ui::kCols - 2 - static_cast<int>(std::strlen(kHelpNotice));
    const char* text = rows_shown < ui::kRows ? kHelpNotice : "";
    for (const auto& window : kTopRowWindows) {
        if (shell.w[window.slot] != 0) wmessage_in(shell.w[window.slot], text, 0, offset, colors.pair(window.border_pair));
    }
}

void open_timer_win() {
    shell.w[kLeftTimer] = wopen(4, 0, 24, 2, colors.border(9), colors.pair(130), colors.pair(132));
    shell.w[kRightTimer] = wopen(4, 77, 24, 79, colors.border(9), colors.pair(130), colors.pair(132));
}

void open_score_counter_win() {
    shell.w[kLeftCounter] = wopen(4, 3, 6, 7, colors.border(10), colors.pair(140), colors.pair(142));
    shell.w[kRightCounter] = wopen(4, 72, 6, 76, colors.border(10), colors.pair(140), colors.pair(142));
}

namespace {
constexpr int kEffectToneMs = 90;
}

void sound_up() {
    for (int hz = 600; hz < 4000; hz += 800) ui_tone(hz, kEffectToneMs);
}

void sound_down() {
    for (int hz = 4000; hz > 200; hz -= 800) ui_tone(hz, kEffectToneMs);
    ui_tone(200, kEffectToneMs);
}

}  // namespace trivia
