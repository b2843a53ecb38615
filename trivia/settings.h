// The game defaults and the colour scheme in force at start.
#pragma once

namespace trivia {

void set_defaults();    // game type, options, parameters and player 1
void set_def_colors();  // every colour and border slot

}  // namespace trivia
