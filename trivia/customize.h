// The customize menu and the game-defaults editor.
//
// From the customize menu the player restores the factory defaults or
// colours, edits the defaults, or opens the colour editor.  The defaults
// editor is a fixed run of forms (kind of game, player 1, options, the
// parameters of the chosen kind), each confirmed with Y; then the defaults
// file is rewritten and loaded again, so the new defaults hold at once.
#pragma once

namespace trivia {

// The action of the main menu's " Customize the Game": runs the customize
// menu until " Exit Customize"; the main menu and the welcome window are
// hidden meanwhile and come back unchanged.
void customize_game();

// " Customize Game Play": the whole defaults sequence and the store.
void customize_game_play();

// Its forms.
void def_player();          // player 1: name and handicap
void def_other_defaults();  // sound, hints, hall of fame, timer, answer, minimum score
void def_num_of_quest();    // parameters of the number-of-questions game
void def_num_of_misses();   // parameters of the number-of-misses game
void def_casino_style();    // parameters of the casino game

// Field validators of the defaults forms: 0 accepts; 1 rejects after the
// warning, and the field is edited again from its first position.  The
// ranges do not depend on the number of players; those given are for the
// shipped volume of 150 questions, and a smaller volume lowers the maximums
// of questions, bonus questions, correct answers and misses (see
// VolumeShare in trivia/dialogs.h).  The casino
// game's validators (def_ck_quest_cs, def_ck_bonus_cs, def_ck_freq_cs) are
// shared with setup and live with the form pattern.
int def_check_num_quest(const char* text);    // 1 to 100
int def_ck_num_bonus(const char* text);       // 0 to 50
int def_ck_num_freq(const char* text);        // 2 to 100
int def_ck_max_misses(const char* text);      // 1 to 100
int def_ck_starting_score(const char* text);  // 100 to 1000
int def_ck_handicap(const char* text);        // 0 to 99

}  // namespace trivia
