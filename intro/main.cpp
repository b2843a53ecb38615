// intro: the graphic title shown before the game. Draws the title for the
// terminal it finds, waits for one key and leaves "Loading, Please Stand
// By..." on a cleared screen.
#include <unistd.h>
#include <cstdio>
#include <string>

#include "intro/graphics.h"
#include "intro/terminal.h"
#include "intro/title.h"

namespace {

constexpr const char* kLoading = "Loading, Please Stand By...";

// Returns false when the output could not be set up (error filled in).
bool show_title(const intro::TerminalFacts& facts, const intro::ScreenChoice& choice, std::string* error) {
    intro::TerminalSession session;
    if (!session.start(facts, error)) return false;
    const std::string text = intro::render_title(choice, session.plan());
    if (text.empty()) {
        *error = "cannot render the title";
        return false;
    }
    session.show(text);
    // A new window size gets the title drawn again to fit it.
    while (session.wait_key_or_resize() == intro::TerminalSession::Event::resized) {
        const std::string again = intro::render_title(choice, session.plan());
        if (!again.empty()) session.show_again(again);
    }
    session.finish();
    return true;
}

}  // namespace

int main() {
    const intro::TerminalFacts facts = intro::read_terminal_facts(STDOUT_FILENO);
    const auto choice = intro::choose_screen(intro::detect_adapter(facts));
    if (choice) {
        std::string error;
        if (!show_title(facts, *choice, &error)) {
            std::printf(" Graphics System Error: %s\n", error.c_str());
            return 1;
        }
        // Back in text mode: the message goes on a cleared screen.
        std::fputs("\033[H\033[2J", stdout);
    }
    std::fputs(kLoading, stdout);
    std::fflush(stdout);
    return 0;
}
