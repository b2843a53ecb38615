// The question order and the answer order.
#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "trivia/game_state.h"
#include "trivia/questions.h"
#include "trivia/shuffle.h"

namespace {

using trivia::q;

// Copies q.index, the question order that shuffle_pointers fills.
std::vector<int16_t> question_order() { return {std::begin(q.index), std::end(q.index)}; }

TEST(Random15, FollowsTheProjectsGenerator) {
    // s = s * 22695477 + 1 (mod 2^32), value (s >> 16) & 32767, from seed 12345.
    trivia::Random15 random(12345);
    for (int expected : {15301, 24996, 10921, 23577, 19316}) EXPECT_EQ(random.next(), expected);
}

TEST(Shsort, SortsTheExampleAndMovesValuesAlong) {
    int16_t keys[] = {5, 5, 1, 9};
    int16_t values[] = {0, 1, 2, 3};
    trivia::shsort(keys, values, 4);
    EXPECT_EQ(std::vector<int16_t>(keys, keys + 4), (std::vector<int16_t>{1, 5, 5, 9}));
    // Gap 2 exchanges positions 0 and 2; gap 1 then finds nothing to exchange
    // (5 against 5 is never exchanged).
    EXPECT_EQ(std::vector<int16_t>(values, values + 4), (std::vector<int16_t>{2, 1, 0, 3}));
}

// With one element nothing moves. The values show that each key carries its original position:
// -32768 came from position 3.
TEST(Shsort, LeavesOneElementAndNegativeKeysInOrder) {
    int16_t key = 7, value = 3;
    trivia::shsort(&key, &value, 1);
    EXPECT_EQ(key, 7);
    EXPECT_EQ(value, 3);
    int16_t keys[] = {3, -2, 32767, -32768, 0};
    int16_t values[] = {0, 1, 2, 3, 4};
    trivia::shsort(keys, values, 5);
    EXPECT_EQ(std::vector<int16_t>(keys, keys + 5), (std::vector<int16_t>{-32768, -2, 0, 3, 32767}));
    EXPECT_EQ(std::vector<int16_t>(values, values + 5), (std::vector<int16_t>{3, 1, 4, 0, 2}));
}

// Shell sort is not stable, so only the keys are compared against a stable sort. Key-value pairs
// are compared as sorted multisets. Keys modulo 20 give many ties.
TEST(Shsort, AgreesWithAStableSortOnRandomKeys) {
    trivia::Random15 random(99);
    for (int n : {2, 3, 16, 150}) {
        std::vector<int16_t> keys(n), values(n);
        std::vector<std::pair<int16_t, int16_t>> expected;
        for (int k = 0; k < n; ++k) {
            keys[k] = static_cast<int16_t>(random.next() % 20);  // many equal keys
            values[k] = static_cast<int16_t>(k);
            expected.emplace_back(keys[k], values[k]);
        }
        trivia::shsort(keys.data(), values.data(), n);
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (int k = 0; k < n; ++k) EXPECT_EQ(keys[k], expected[k].first) << "n=" << n << " k=" << k;
        std::vector<std::pair<int16_t, int16_t>> got;
        for (int k = 0; k < n; ++k) got.emplace_back(keys[k], values[k]);
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << "each value stays with its key, n=" << n;
    }
}

TEST(SeedFromTime, CountsMillisecondsOfTheHourModulo65536) {
    // 5 h 12 s gives 12 s into the hour: 12 * 1000 + 345 = 12345.
    EXPECT_EQ(trivia::seed_from_time(5 * 3600 + 12, 345), 12345);
    EXPECT_EQ(trivia::seed_from_time(1700000000, 0), static_cast<uint16_t>((1700000000 % 3600) * 1000));
    // Same moment of a later hour, and 65536 ms later within the hour.
    EXPECT_EQ(trivia::seed_from_time(7 * 3600 + 30, 250), trivia::seed_from_time(9 * 3600 + 30, 250));
    // 30 250 ms and 95 786 ms into the hour differ by exactly 65536, so their seeds are equal.
    EXPECT_EQ(trivia::seed_from_time(7 * 3600 + 30, 250), trivia::seed_from_time(7 * 3600 + 95, 786));
    // 3 599 999 ms, the last millisecond of the hour, kept modulo 65536 by the cast.
    EXPECT_EQ(trivia::seed_from_time(7 * 3600 + 3599, 999), static_cast<uint16_t>(3599999));
}

TEST(ShufflePointers, GivesAPermutationOfAllQuestions) {
    for (int seed : {0, 1, 12345, 65535}) {
        trivia::shuffle_pointers(static_cast<uint16_t>(seed));
        std::vector<int16_t> order = question_order();
        std::sort(order.begin(), order.end());
        std::vector<int16_t> all(trivia::kQuestionCount);
        std::iota(all.begin(), all.end(), int16_t{0});
        EXPECT_EQ(order, all) << "seed " << seed;
    }
    // The card texts are 1-based numbers, right-aligned in three characters.
    EXPECT_STREQ(q.cards[0], "  1");
    EXPECT_STREQ(q.cards[9], " 10");
    EXPECT_STREQ(q.cards[149], "150");
}

TEST(ShufflePointers, SameSeedSameOrderOtherSeedOtherOrder) {
    // 10 s and 100 ms into the hour give seed 10 100. 75 s and 636 ms give 75 636, which is 65 536
    // later and so the same seed.
    trivia::shuffle_pointers(trivia::seed_from_time(3600 + 10, 100));
    const auto first = question_order();
    trivia::shuffle_pointers(trivia::seed_from_time(3600 + 75, 636));  // 65536 ms later
    EXPECT_EQ(question_order(), first);
    trivia::shuffle_pointers(trivia::seed_from_time(3600 + 10, 101));
    EXPECT_NE(question_order(), first);
    std::vector<int16_t> identity(trivia::kQuestionCount);
    std::iota(identity.begin(), identity.end(), int16_t{0});
    EXPECT_NE(first, identity);
}

TEST(ShufflePointers, ClockSeededOrderIsAPermutation) {
    // The seed is unknown here, so the test checks the order is a permutation by sorting it: it
    // starts at 0, has no repeats and ends at kQuestionCount - 1.
    trivia::shuffle_pointers();
    std::vector<int16_t> order = question_order();
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order.front(), 0);
    EXPECT_EQ(std::adjacent_find(order.begin(), order.end()), order.end());
    EXPECT_EQ(order.back(), trivia::kQuestionCount - 1);
}

// A volume of fewer questions shuffles only those into the first entries;
// the rest of the order keeps its own positions, and no position or entry
// outside the volume is ever drawn.
TEST(ShufflePointers, ASmallerVolumeShufflesOnlyItsQuestions) {
    struct VolumeCount {
        // Sets the volume size for this test. The destructor puts back the full count when the
        // scope ends, so later tests see 150 questions.
        explicit VolumeCount(int16_t count) { q.volume_count = count; }
        ~VolumeCount() { q.volume_count = trivia::kQuestionCount; }
    } twelve(12);
    for (int seed : {0, 1, 12345, 65535}) {
        trivia::shuffle_pointers(static_cast<uint16_t>(seed));
        std::vector<int16_t> order = question_order();
        std::vector<int16_t> first(order.begin(), order.begin() + 12);
        std::sort(first.begin(), first.end());
        std::vector<int16_t> all(trivia::kQuestionCount);
        std::iota(all.begin(), all.end(), int16_t{0});
        EXPECT_EQ(first, std::vector<int16_t>(all.begin(), all.begin() + 12)) << "seed " << seed;
        EXPECT_EQ(std::vector<int16_t>(order.begin() + 12, order.end()),
                  std::vector<int16_t>(all.begin() + 12, all.end()))
            << "seed " << seed;
    }
    // The last seed's order must actually differ from the unshuffled order.
    EXPECT_NE(question_order(), [] {
        std::vector<int16_t> identity(trivia::kQuestionCount);
        std::iota(identity.begin(), identity.end(), int16_t{0});
        return identity;
    }());
    q.dbf_rec = 77;
    q.question_pointer = 12;
    // Position 12 is outside a volume of 12 questions, so select_question leaves dbf_rec as it
    // was.
    trivia::select_question();
    EXPECT_EQ(q.dbf_rec, 77) << "position 12 lies outside a volume of 12";
    q.question_pointer = 11;
    trivia::select_question();
    // Record numbers are 1-based, while order entries count from 0.
    EXPECT_EQ(q.dbf_rec, q.index[11] + 1);
}

TEST(SelectQuestion, TakesTheRecordAtTheQuestionPointer) {
    trivia::shuffle_pointers(4242);
    for (int position : {0, 73, 149}) {
        q.question_pointer = static_cast<int16_t>(position);
        trivia::select_question();
        // Checks the first, a middle and the last position of the order.
        EXPECT_EQ(q.dbf_rec, q.index[position] + 1) << position;
    }
}

TEST(ShuffleAnswers, CorrectAnswerIsWhereTheFirstTextLands) {
    int landed[5] = {};
    // 400 seeds. Each of the four positions must receive the first text more than 50 times; slot 0
    // of landed is unused.
    for (uint16_t seed = 0; seed < 400; ++seed) {
        trivia::shuffle_answers(seed);
        std::vector<int16_t> order(std::begin(q.index_a), std::end(q.index_a));
        std::vector<int16_t> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<int16_t>{0, 1, 2, 3})) << "seed " << seed;
        ASSERT_GE(q.correct_answer, 1);
        ASSERT_LE(q.correct_answer, 4);
        EXPECT_EQ(q.index_a[q.correct_answer - 1], 0) << "seed " << seed;
        // Text 0 of the answers is the "  1" entry, the first text, which is always the correct
        // one.
        EXPECT_STREQ(q.answers[q.index_a[q.correct_answer - 1]], "  1");
        ++landed[q.correct_answer];
    }
    for (int p = 1; p <= 4; ++p) EXPECT_GT(landed[p], 50) << "position " << p << " is used";
}

TEST(ShuffleAnswers, SameSeedSameOrder) {
    trivia::shuffle_answers(777);
    const std::vector<int16_t> first(std::begin(q.index_a), std::end(q.index_a));
    const int16_t correct = q.correct_answer;
    trivia::shuffle_answers(777);
    // The answer order and the correct position depend only on the seed.
    EXPECT_EQ(std::vector<int16_t>(std::begin(q.index_a), std::end(q.index_a)), first);
    EXPECT_EQ(q.correct_answer, correct);
}

TEST(TextToNumber, SkipsLeadingBlanks) {
    EXPECT_EQ(trivia::text_to_number("  1"), 1);
    EXPECT_EQ(trivia::text_to_number("150"), 150);
    EXPECT_EQ(trivia::text_to_number("   "), 0);
    // Reading stops at the first non-digit. All blanks give 0.
    EXPECT_EQ(trivia::text_to_number(" 42x"), 42);
}

}  // namespace
