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

void add_shadow() { wshadow(colors.pair(WindowKind::kShadows, Role::kShadow)); }

void pre_menu1() {
    hidecur();
    add_shadow();
}

int run_selection_menu(int top, int left, int bottom, int right, int bar_width, const std::vector<MenuChoice>& items,
                       int first_tag) {
    constexpr WindowKind kMenu = WindowKind::kMenus;
    wmenubeg(top, left, bottom, right, colors.border(kMenu), colors.pair(kMenu, Role::kBorder),
             colors.pair(kMenu, Role::kArea), pre_menu1);
    int row = 0;
    for (const MenuChoice& item : items)
        wmenuitem(row++, 0, item.text.c_str(), item.hot, item.tag, 0, item.select, 0, item.help);
    wmenuend(first_tag, 2, bar_width, 0, colors.pair(kMenu, Role::kText), colors.pair(kMenu, Role::kHot), 0,
             colors.pair(kMenu, Role::kBar));
    return wmenuget();
}

WHandle open_kind_window(int top, int left, int bottom, int right, WindowKind kind) {
    return wopen(top, left, bottom, right, colors.border(kind), colors.pair(kind, Role::kBorder),
                 colors.pair(kind, Role::kArea));
}

WHandle open_heading(int top, int left, int bottom, int right, std::initializer_list<const char*> lines,
                     int first_row) {
    const WHandle handle = open_kind_window(top, left, bottom, right, WindowKind::kInformational);
    add_shadow();
    int row = first_row;
    for (const char* line : lines) wcenters(row++, colors.pair(WindowKind::kInformational, Role::kText), line);
    return handle;
}

void open_main_status_win() {
    shell.w[kStatusWin] = open_kind_window(0, 0, 3, 79, WindowKind::kPlayerStatus);
    show_help_notice_on_top(ui_rows_shown());
}

void show_help_notice_on_top(int rows_shown) {
    // Each window in its border's colours, right of its centred title with
    // a border cell either side.
    static constexpr struct {
        WindowSlot slot;
        WindowKind kind;
    } kTopRowWindows[] = {{kBackDrop, WindowKind::kBackDrop},
                          {kStatusWin, WindowKind::kPlayerStatus},
                          {kManualWin, WindowKind::kInstructions}};
    const int offset = ui::kCols - 2 - static_cast<int>(std::strlen(kHelpNotice));
    const char* text = rows_shown < ui::kRows ? kHelpNotice : "";
    for (const auto& window : kTopRowWindows) {
        if (shell.w[window.slot] != 0)
            wmessage_in(shell.w[window.slot], text, 0, offset, colors.pair(window.kind, Role::kBorder));
    }
}

void open_timer_win() {
    shell.w[kLeftTimer] = open_kind_window(4, 0, 24, 2, WindowKind::kTimers);
    shell.w[kRightTimer] = open_kind_window(4, 77, 24, 79, WindowKind::kTimers);
}

void open_score_counter_win() {
    shell.w[kLeftCounter] = open_kind_window(4, 3, 6, 7, WindowKind::kPoints);
    shell.w[kRightCounter] = open_kind_window(4, 72, 6, 76, WindowKind::kPoints);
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
