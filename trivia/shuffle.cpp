/*
 * Numbers the question cards and answer slots as three-character texts, then reorders index arrays
 * by giving each position a random 15-bit key from Random15 and Shell-sorting the keys with the
 * positions carried along. Unless a caller passes a seed, it comes from the wall clock, so a fixed
 * seed repeats an order exactly. After the answers are shuffled, the shown position of the answer
 * numbered 1 becomes the correct answer.
 */
#include "trivia/shuffle.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "trivia/game_state.h"

namespace trivia {
namespace {

constexpr int kAnswerCount = 4;

// Writes k right-aligned in three characters, as "  7" or "150".
void number_text(char (&text)[4], int k) { std::snprintf(text, sizeof text, "%3d", k); }

// Puts 0 to N - 1 into `values` and shuffles the first `n` of them.
template <std::size_t N>
void shuffle(int16_t (&values)[N], uint16_t seed, int n = static_cast<int>(N)) {
    // The keys past the first n stay 0 and are never sorted, so those entries of values keep their
    // own positions.
    Random15 random(seed);
    int16_t keys[N] = {};
    for (std::size_t k = 0; k < N; ++k) values[k] = static_cast<int16_t>(k);
    for (int k = 0; k < n; ++k) keys[k] = random.next();
    shsort(keys, values, n);
}

}  // namespace

uint16_t seed_from_time(std::time_t seconds, int milliseconds) {
    // Milliseconds within the hour, cut to 16 bits: at 1799 s into the hour and 500 ms this is
    // 1799500, and 1799500 mod 65536 gives the seed 30028.
    const auto within_hour = static_cast<uint32_t>(seconds % 3600);
    return static_cast<uint16_t>(within_hour * 1000u + static_cast<uint32_t>(milliseconds));
}

uint16_t clock_seed() {
    using namespace std::chrono;
    const auto since_epoch = duration_cast<milliseconds>(system_clock::now().time_since_epoch());
    const auto count = since_epoch.count();
    return seed_from_time(static_cast<std::time_t>(count / 1000), static_cast<int>(count % 1000));
}

void shsort(int16_t* keys, int16_t* values, int n) {
    // The gaps halve down to 1, and the last pass is a plain insertion sort. With n of 0 or 1 the
    // outer loop never runs.
    for (int gap = n / 2; gap > 0; gap /= 2) {
        for (int i = 0; i < n - gap; ++i) {
            for (int j = i; j >= 0 && keys[j] > keys[j + gap]; j -= gap) {
                const int16_t key = keys[j];
                keys[j] = keys[j + gap];
                keys[j + gap] = key;
                const int16_t value = values[j];
                values[j] = values[j + gap];
                values[j + gap] = value;
            }
        }
    }
}

void fill_number_texts() {
    for (int k = 0; k < kQuestionCount; ++k) number_text(q.cards[k], k + 1);
    for (int k = 0; k < kAnswerCount; ++k) number_text(q.answers[k], k + 1);
}

void shuffle_pointers() { shuffle_pointers(clock_seed()); }

void shuffle_pointers(uint16_t seed) {
    fill_number_texts();
    // A volume count of 0 or less still shuffles one entry, and a count above kQuestionCount is
    // capped so the sort stays inside q.index.
    shuffle(q.index, seed, std::clamp<int>(q.volume_count, 1, kQuestionCount));
}

void shuffle_answers() { shuffle_answers(clock_seed()); }

void shuffle_answers(uint16_t seed) {
    fill_number_texts();
    shuffle(q.index_a, seed);
    for (int p = 1; p <= kAnswerCount; ++p) {
        // The values are a permutation of 0 to 3, so exactly one position holds the text "  1",
        // and that position is stored.
        if (text_to_number(q.answers[q.index_a[p - 1]]) == 1) q.correct_answer = static_cast<int16_t>(p);
    }
}

int32_t text_to_number(const char* text) {
    while (*text == ' ') ++text;
    int32_t value = 0;
    // Nine digits at most, so the value always fits in 32 bits.
    for (int digits = 0; digits < 9 && *text >= '0' && *text <= '9'; ++digits, ++text) {
        value = value * 10 + (*text - '0');
    }
    return value;
}

}  // namespace trivia
