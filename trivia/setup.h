// Setting up a new game: the kind of game, the players with their names and
// handicaps, and the parameters of that kind of game.  Every entry is checked
// as it is left; every form ends with "Is this information correct?".
#pragma once

namespace trivia {

// The whole dialog; the action of the main menu's "Setup Trivia Game Play".
// Ends with the players of the game initialised and the main-menu bar on
// "Play a Game of Trivia".
void setup_game_play();

// Its steps.
void enter_the_players();    // number of players, then names and handicaps
void number_of_questions();  // parameter form of the number-of-questions game
void number_of_misses();     // parameter form of the number-of-misses game
void casino_style();         // parameter form of the casino game

// Field validators: 0 accepts; 1 rejects after showing the warning, and the
// field is edited again from its first position.  The limits of questions,
// bonus questions, correct answers and misses are divided by the number of
// players; the numbers below are those of the shipped volume of 150
// questions, and a smaller volume lowers them (see VolumeShare in
// trivia/dialogs.h).
int check_num_players(const char* text);     // 1 to 10
int check_num_questions(const char* text);   // 1 to 100 / players
int check_num_bonus(const char* text);       // 0 to 50 / players
int check_num_freq(const char* text);        // 2 to 100 / players
int check_max_misses(const char* text);      // 1 to 100 / players
int check_starting_score(const char* text);  // 100 to 1000
int check_handicap(const char* text);        // 0 to 99

}  // namespace trivia
