#include "trivia/settings.h"

#include <cstring>

#include "trivia/colors.h"
#include "trivia/game_state.h"

namespace trivia {

namespace {

// The defaults the game ships with.
struct Defaults {
    int16_t game_type = kNumMisses;
    int16_t sound = 1, hints = 1, show_anyway = 0, use_hof = 1, use_timer = 1;
    int32_t min_score_hof = 0;
    const char* player1 = "Player #1";
    int16_t handicap1 = 0;
    int16_t questions = 100, bonus = 50, bonus_freq = 5, misses = 3;
    int32_t starting_points = 0;
};

void apply_defaults(const Defaults& d) {
    g.game_type = d.game_type;
    g.gsound_yn = d.sound;
    g.gallow_hints = d.hints;
    g.show_anyway = d.show_anyway;
    g.guse_hof = d.use_hof;
    g.guse_timer = d.use_timer;
    g.gmin_score_hof = d.min_score_hof;
    g.num_of_players = 1;

    PlayerRecord& p = g.player_name[1];
    std::strncpy(p.name, d.player1, sizeof p.name - 1);
    p.handicap = d.handicap1;
    g.player_handicap1s = d.handicap1;
    g.numb_quest = p.remaining = d.questions;
    g.num_bonus = p.bonus_left = d.bonus;
    g.bonus_freq = p.bonus_countdown = d.bonus_freq;
    g.num_miss = p.misses_left = d.misses;
    g.starting_points = static_cast<int16_t>(d.starting_points);
    p.score = g.starting_points;
    p.status = 1;
    p.num_correct = 0;
    p.num_missed = 0;
}

}  // namespace

void set_defaults() { apply_defaults(Defaults{}); }

void set_def_colors() { colors = factory_colors(); }

}  // namespace trivia
