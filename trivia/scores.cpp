/*
 * Builds the end-of-game ranking and shows it. rank_players copies each player's score and name
 * from g.player_name[1..count] into g.score_data, points g.my_pointers at those entries and sorts
 * the pointers by descending score. top_score and show_final_scores read only the sorted pointers,
 * so rank_players must run first.
 */
#include "trivia/scores.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "trivia/colors.h"
#include "trivia/game_state.h"
#include "trivia/help_categories.h"
#include "trivia/question_windows.h"

namespace trivia {
namespace {

constexpr int kFinalTop = 1, kFinalLeft = 16, kFinalRight = 63;
constexpr int kNameColumn = 1, kScoreColumn = 31;

// Clamping keeps every loop inside the arrays when num_of_players is negative or exceeds
// kMaxPlayers.
int ranked_count() { return std::clamp<int>(g.num_of_players, 0, kMaxPlayers); }

}  // namespace

void rank_players() {
    const int count = ranked_count();
    for (int k = 0; k < count; ++k) {
        const PlayerRecord& p = g.player_name[k + 1];
        ScoreEntry& entry = g.score_data[k];
        entry.score = p.score;
        std::memcpy(entry.name, p.name, sizeof entry.name);
        // The copied name may fill the whole field; forcing the last byte to '\0' keeps wprints
        // from running past it.
        entry.name[sizeof entry.name - 1] = '\0';
        g.my_pointers[k] = &entry;
    }
    sort_scores();
}

void sort_scores() {
    std::stable_sort(g.my_pointers, g.my_pointers + ranked_count(),
                     [](const ScoreEntry* a, const ScoreEntry* b) { return a->score > b->score; });
}

// With no ranked players it returns 0 instead of reading an unset pointer.
int32_t top_score() { return ranked_count() > 0 ? g.my_pointers[0]->score : 0; }

void show_final_scores() {
    const int count = ranked_count();
    const WindowSpec box = {kFinalTop, kFinalLeft, count + 4, kFinalRight, WindowKind::kFinalScores, true};
    const int attr = colors.pair(WindowKind::kFinalScores, Role::kText);
    open_window(box);
    whelpcat(help::kFinalScores);
    wprints(0, kNameColumn, attr, "Player                       Score");
    wtitle("[ Final Scores ]", 2, colors.pair(WindowKind::kFinalScores, Role::kBorder));
    wmessage("[ Press any key to continue... ]", 1, 2, colors.pair(WindowKind::kFinalScores, Role::kBorder));
    // The rule runs across the whole inside of the window.
    whline(1, 0, kFinalRight - kFinalLeft - 1, colors.border(box.kind), colors.pair(box.kind, Role::kBorder));
    for (int k = 0; k < count; ++k) {
        // Equal scores keep player order, so only the first of tied leaders blinks.
        const int row_attr = k == 0 ? attr | kBlink : attr;
        char score[16];
        std::snprintf(score, sizeof score, "%ld", static_cast<long>(g.my_pointers[k]->score));
        wprints(k + 2, kNameColumn, row_attr, g.my_pointers[k]->name);
        wprints(k + 2, kScoreColumn, row_attr, score);
    }
    wait_for_any_key();
    wclose();
}

}  // namespace trivia
