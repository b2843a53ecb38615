// The turn announcement: "YOUR TURN" with the player's name before every
// question, and the only place where players can leave or save the game.
#pragma once

namespace trivia {

// Announces g.player_up.  Q or q opens the quit menu (" Quit - Just you"
// takes the player out of the game and sets g.player_quit, " Quit - Everyone"
// ends the program by raising players_done(), " Cancel Quit" goes on); S or s
// saves the game; any other key starts the turn.
void show_your_turn();

}  // namespace trivia
