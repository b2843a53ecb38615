/*
 * Shows the "YOUR TURN" window for the current player and reads one key from it. Q opens a
 * three-item quit menu whose choice zeroes the player's questions, misses and score, ends
 * everyone's game by throwing players_done, or cancels. S starts a save. Any other key just closes
 * the window so the turn can go on.
 */
#include "trivia/turn.h"

#include <vector>

#include "trivia/colors.h"
#include "trivia/game_state.h"
#include "trivia/help_categories.h"
#include "trivia/program_end.h"
#include "trivia/question_windows.h"
#include "trivia/saved_games.h"
#include "trivia/screen_parts.h"

namespace trivia {
namespace {

constexpr WindowSpec kAnnouncement = {5, 20, 11, 60, WindowKind::kYourTurn, true};
constexpr int kAnnouncementHelp = help::kYourTurn;

enum QuitTag { kQuitJustYou = 1, kQuitEveryone = 2, kCancelQuit = 3 };

int run_quit_menu() {
    static const std::vector<MenuChoice> kQuitItems = {
        {" Quit - Just you", 'J', kQuitJustYou, help::kQuitJustYou},
        {" Quit - Everyone", 'E', kQuitEveryone, help::kQuitEveryone},
        {" Cancel Quit", 'C', kCancelQuit, help::kCancelQuit},
    };
    const int tag = run_selection_menu(15, 25, 19, 53, 28, kQuitItems);
    // The menu items carry their own help categories, so the announcement's category is set again
    // before the turn continues.
    whelpcat(kAnnouncementHelp);
    return tag;
}

// The player leaves the game: no questions, no misses and no score left.
void quit_just_you() {
    PlayerRecord& p = g.player_name[g.player_up];
    p.remaining = 0;
    p.misses_left = 0;
    p.score = 0;
    // This flag is set for the game's later steps. The player's record is emptied above but not
    // removed from the table.
    g.player_quit = 1;
}

WHandle open_announcement() {
    const int attr = colors.pair(WindowKind::kYourTurn, Role::kText);
    const WHandle handle = open_window(kAnnouncement);
    whelpcat(kAnnouncementHelp);
    wmessage("[ Q = Quit S = Save Game ]", 1, 4, colors.pair(WindowKind::kYourTurn, Role::kBorder));
    wcenters(0, attr, "YOUR TURN");
    center_trimmed(2, attr, g.player_name[g.player_up].name);
    wcenters(4, attr, "Press any key when ready...");
    return handle;
}

}  // namespace

void show_your_turn() {
    const WHandle announcement = open_announcement();
    // Keys arrive as scan code * 256 + character, so masking keeps only the character. That lets
    // 'Q' match whatever scan code came with it.
    const int ch = wait_for_any_key() & 0xFF;
    if (ch == 'Q' || ch == 'q') {
        switch (run_quit_menu()) {
        case kQuitJustYou: quit_just_you(); break;
        // The exception leaves at once without closing the announcement window.
        case kQuitEveryone: throw players_done();
        default: break;  // " Cancel Quit", or Esc: the turn goes on
        }
    } else if (ch == 'S' || ch == 's') {
        save_game();  // a completed save ends the program
    }
    // The menu may have left another window active, so the announcement is made active again
    // before wclose.
    wactiv(announcement);
    wclose();
}

}  // namespace trivia
