// The two shuffles that make every game different: the order in which the
// questions of the volume are asked, and the order in which the four answers
// of a question are shown.  Both draw random sort keys from a generator seeded
// with the milliseconds elapsed in the current hour and order them with a
// Shell sort.
#pragma once

#include <cstdint>
#include <ctime>

namespace trivia {

// Pseudo-random generator with 15-bit output: s = s * 22695477 + 1 (mod 2^32),
// each value is (s >> 16) & 32767.  The same seed gives the same sequence on
// every machine.
class Random15 {
public:
    explicit Random15(uint32_t seed) : state_(seed) {}
    int16_t next() {
        state_ = state_ * 22695477u + 1u;
        return static_cast<int16_t>((state_ >> 16) & 32767u);
    }

private:
    uint32_t state_;
};

// Seed for a moment given as seconds since the epoch and milliseconds: the
// milliseconds since the start of its hour, cut to 16 bits.
uint16_t seed_from_time(std::time_t seconds, int milliseconds);

// Seed for the present moment of the wall clock.
uint16_t clock_seed();

// Sorts n keys into ascending order (Shell sort, halving gaps) and makes the
// same exchanges in values.  Equal keys are never exchanged.
void shsort(int16_t* keys, int16_t* values, int n);

// Fills q.cards with "  1" to "150" and q.answers with "  1" to "  4".
void fill_number_texts();

// New random order of the q.volume_count questions of the volume in the
// first entries of q.index; the entries after them hold their own positions
// (q.cards filled too).
void shuffle_pointers();
void shuffle_pointers(uint16_t seed);

// New random order of the four answers in q.index_a, and q.correct_answer set
// to the position (1 to 4) that shows the correct one (q.answers filled too).
void shuffle_answers();
void shuffle_answers(uint16_t seed);

// Decimal number at the start of a text, leading blanks skipped; 0 when there
// is none.
int32_t text_to_number(const char* text);

}  // namespace trivia
