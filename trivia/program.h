// The program's top: start-up, the main menu and shutdown.  The only place
// of the game that ends the process.
#pragma once

#include "ui/backend.h"

namespace trivia {

// The whole program: start-up, main menu, shutdown.  Does not return: it
// ends the process when the players leave the main menu, and when a screen
// below raises a ProgramEnd (trivia/program_end.h), with that end's status.
[[noreturn]] void run_trivia(ui::Backend& backend);

}  // namespace trivia
