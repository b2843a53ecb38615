// bench-help: the time from F1 to a complete help page.
//
// Part 1 runs the toolkit and the help window in-process over the shipped
// help file, with a backend that takes the time when F1 is handed out and
// again when the help window, its page written and the screen presented,
// asks for its next key: every category the game sets, many times over.
//
// Part 2, when the program and the terminal emulator are built, presses F1
// at the real program's main menu in a pseudo-terminal and takes the time
// until the topic shows on the emulated screen (terminal output and its
// decoding included).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "trivia/help_categories.h"
#include "ui/help_window.h"
#include "ui/toolkit.h"

#ifdef TRIVIA_BIN
#include <filesystem>

#include "tests/e2e/harness.h"
#include "tests/support/scratch_dir.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void report(const char* what, std::vector<double> us) {
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us[static_cast<size_t>(q * static_cast<double>(us.size() - 1))]; };
    std::printf("%-44s median %8.1f us   p99 %8.1f us   max %8.1f us   (%zu runs)\n", what, at(0.5), at(0.99),
                us.back(), us.size());
}

// F1, then (when the help window first waits) Esc, then a plain key for the
// getxch that F1 interrupted.
class F1Backend : public ui::Backend {
public:
    std::vector<double> samples;

    void present(const ui::Screen&) override {}
    ui::InputEvent read_event(int) override {
        ui::InputEvent ev;
        switch (step_++ % 3) {
        case 0:
            ev.key = keys::F1;
            pressed_ = Clock::now();
            break;
        case 1:
            samples.push_back(micros(Clock::now() - pressed_));
            ev.key = keys::Esc;
            break;
        default: ev.key = 'z'; break;
        }
        return ev;
    }
    void flush_input() override {}
    int64_t now_ms() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
    }
    void sleep_ms(int) override {}
    void tone(int, int) override {}
    void bell() override {}

private:
    int step_ = 0;
    Clock::time_point pressed_;
};

void in_process() {
    F1Backend backend;
    ui_init(&backend);
    whelpdef("TGVF1.HLP", keys::F1, 0x70, 0x71, 0x74, 0x1F, [] { wshadow(0x08); });
    whelpset_handler(ui::show_help_window);
    wopen(0, 0, 24, 79, 1, 0x17, 0x17);
    for (int round = 0; round < 50; ++round)
        for (int category : trivia::help::kHelpCategories) {
            whelpcat(category);
            getxch();
        }
    ui_shutdown();
    report("F1 to a complete page (in-process)", backend.samples);
}

#ifdef TRIVIA_BIN
void in_terminal() {
    testsupport::ScratchDir folder("bench-help");
    std::filesystem::copy_file(TRIVIA_GAME_DIR "/tgvf1.ovl", folder.path("tgvf1.ovl"));
    std::filesystem::copy_file(TRIVIA_GAME_DIR "/TGVF1.HLP", folder.path("TGVF1.HLP"));
    e2e::Options options;
    options.argv = {TRIVIA_BIN};
    options.cwd = folder.dir();
    e2e::Session s(options);
    if (!s.wait_for_text(" Quit")) {
        std::printf("the game did not start\n");
        return;
    }
    s.settle(300);
    std::vector<double> samples;
    for (int i = 0; i < 30; ++i) {
        const Clock::time_point pressed = Clock::now();
        s.press(e2e::Key::F1);
        // Complete: the title on top and the page label on the bottom border.
        if (!s.wait_for([&] { return s.screen_contains("[ Help ]") && s.char_at(21, 71) == U'\u2518'; })) break;
        samples.push_back(micros(Clock::now() - pressed));
        s.settle(50);
        s.press(e2e::Key::Escape);
        s.wait_for([&] { return !s.screen_contains("[ Help ]"); });
        s.settle(50);
    }
    if (!samples.empty()) report("F1 to a complete page (real program, pty)", samples);
}
#endif

}  // namespace

int main() {
    if (chdir(TRIVIA_GAME_DIR) != 0) {
        std::perror(TRIVIA_GAME_DIR);
        return 1;
    }
    in_process();
#ifdef TRIVIA_BIN
    in_terminal();
#endif
    return 0;
}
