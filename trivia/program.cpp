#include "trivia/program.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "trivia/colors.h"
#include "trivia/customize.h"
#include "trivia/game_loop.h"
#include "trivia/game_state.h"
#include "trivia/help_categories.h"
#include "trivia/manual_viewer.h"
#include "trivia/program_end.h"
#include "trivia/question_file_problem.h"
#include "trivia/questions.h"
#include "trivia/screen_parts.h"
#include "trivia/settings.h"
#include "trivia/setup.h"
#include "trivia/shuffle.h"
#include "ui/help_window.h"

namespace trivia {

namespace {

constexpr const char* kTitle = "Tovrin Trivia Pro - Classic Voidfarer (Skyreel I)";
constexpr const char* kProgramTitle = "Tovrin Trivia Pro - ";  // before a volume's own title
constexpr const char* kVolumeHeading = "CLASSIC VOIDFARER (Skyreel I)";
constexpr int kShadeChar = 178;

// Puts the terminal back as it was found and detaches the toolkit.
void restore_machine() {
    wcloseall();
    if (shell.savescrn) srestore(shell.savescrn);
    gotoxy_(shell.crow, shell.ccol);
    if (shell.mouse) mshidecur();
    showcur();
    ui_refresh();
    ui_shutdown();
    shell.backend->shutdown();
    shell.backend = nullptr;
}

void escape_routine() {}

// Opens the question file "tgvf1.ovl" of the current folder into shell.dbf_1;
// false when it is missing, unreadable or not a question file.
bool open_question_file() {
    shell.dbf_1 = std::make_unique<dbf::DbfBlock>();
    std::snprintf(shell.dbf_1->file_name, sizeof shell.dbf_1->file_name, "%s", kQuestionFileName);
    return dbf::d_open(shell.dbf_1.get()) == dbf::kOk;
}

void close_question_file() {
    if (!shell.dbf_1) return;
    dbf::d_close(shell.dbf_1.get());
    shell.dbf_1.reset();
}

void initialize() {
    videoinit();
    readcur(&shell.crow, &shell.ccol);
    shell.savescrn = ssave();
    if (msinit()) {
        shell.mouse = true;
        mssupport(3);
        msgotoxy(12, 49);
    }
    // Esc and Ctrl-C are taken out wherever a key is read: nothing happens.
    setonkey(keys::CtrlC, escape_routine, 0);
    setonkey(keys::Esc, escape_routine, 0);
    hidecur();
}

void open_back_drop() {
    wfillch(kShadeChar);
    shell.w[kBackDrop] = open_kind_window(0, 0, 24, 79, WindowKind::kBackDrop);
    const std::string title = shell.volume_title.empty() ? kTitle : kProgramTitle + shell.volume_title;
    wtitle(title.c_str(), 2, colors.pair(WindowKind::kBackDrop, Role::kBorder));
    wmessage(kHelpNotice, 1, 4, colors.pair(WindowKind::kBackDrop, Role::kBorder));
    wfillch(' ');
    show_help_notice_on_top(ui_rows_shown());
    ui_on_rows_shown(show_help_notice_on_top);
}

void open_welcome_window() {
    shell.welcome = open_heading(
        2, 12, 8, 67,
        {"Welcome to the Tovrin Trivia Pro", shell.volume_title.empty() ? kVolumeHeading : shell.volume_title.c_str()});
    hidecur();
}

void start_game() {
    whide();  // the main menu
    whide();  // the welcome window
    shuffle_pointers();
    switch (g.game_type) {
    case kNumQuestions: play_game_num_quest(); break;
    case kNumMisses: play_game_num_misses(); break;
    case kCasino: play_game_casino_style(); break;
    default: break;  // an unknown kind of game plays nothing
    }
    wunhide(0);
    wunhide(0);
}

void main_menu() {
    open_welcome_window();

    constexpr int kQuit = 5;
    const std::vector<MenuChoice> items = {
        {" Setup Trivia Game Play", 'S', 1, help::kMainSetup, setup_game_play},
        {" Play a Game of Trivia", 'P', 2, help::kMainPlay, start_game},
        {" Game Instructions", 'I', 3, help::kMainInstructions, show_instructions},
        {" Customize the Game", 'C', 4, help::kMainCustomize, customize_game},
        {" Quit", 'Q', kQuit, help::kMainQuit},
    };
    // Every item but "Quit" keeps the menu on screen; should Esc ever reach
    // it, the menu is shown again.
    while (run_selection_menu(10, 25, 17, 53, 28, items) != kQuit) {
    }
}

// Ends the process as `end` says: the terminal is put back first so that
// the message stays visible; a normal end closes the question file too.
[[noreturn]] void end_program(const ProgramEnd& end) {
    if (shell.backend) restore_machine();
    if (end.status == 0) close_question_file();
    if (!end.message.empty()) {
        std::fputs(end.message.c_str(), stderr);
        std::fflush(stderr);
    }
    std::exit(end.status);
}

// Start-up and the main menu; returns when the players quit it.
void run_session(ui::Backend& backend) {
    shell.backend = &backend;
    ui_init(&backend);
    initialize();
    if (!open_question_file() || !question_volume_complete(*shell.dbf_1))
        throw file_failure(std::string("Error opening Trivia Data File...\n") +
                           question_file_problem(kQuestionFileName) + "\n");
    q.volume_count = volume_question_count(*shell.dbf_1);
    shell.volume_title = read_volume_title(kVolumeTitleFileName);
    set_question_loader([] { load_question(shell.dbf_1.get()); });
    set_defaults();
    set_def_colors();
    constexpr WindowKind kHelp = WindowKind::kHelp;
    whelpdef("TGVF1.HLP", keys::F1, colors.pair(kHelp, Role::kArea), colors.pair(kHelp, Role::kText),
             colors.pair(kHelp, Role::kCrossReference), colors.pair(kHelp, Role::kBar), add_shadow);
    whelpset_handler(ui::show_help_window);
    open_back_drop();
    main_menu();
}

}  // namespace

[[noreturn]] void run_trivia(ui::Backend& backend) {
    ProgramEnd end = players_done();
    try {
        run_session(backend);
    } catch (const ProgramEnd& raised) {
        end = raised;
    }
    end_program(end);
}

}  // namespace trivia
