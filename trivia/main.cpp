// trivia: the quiz game.  Takes no arguments; plays in the terminal it is
// started from, with its files in the current directory.
#include "trivia/program.h"
#include "ui/terminal/terminal_backend.h"

int main() {
    static ui::TerminalBackend terminal;
    trivia::run_trivia(terminal);
}
