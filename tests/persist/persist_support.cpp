/*
 * Support for the persistence tests: a fixture that puts the UI toolkit on a fake backend with
 * factory colours, a cleared game state and a fixed question order; readers that turn toolkit
 * screen cells into strings; seeded generators and field-by-field comparers of game states; and
 * helpers that inspect or alter store files. Each store helper looks up the data file's
 * StoreLayout, opens the record file with cbopen and cblock level 2, and releases the lock and
 * closes the file before it throws on failure. That way one failing helper leaves no handle open
 * for the next step of a test.
 */
#include "tests/persist/persist_support.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

#include "bytes/little_endian.h"
#include "store/btree.h"
#include "store/checker.h"
#include "store/compare.h"
#include "store/record_store.h"
#include "trivia/colors.h"
#include "trivia/files/layouts.h"
#include "trivia/files/record_ranges.h"
#include "trivia/program_end.h"
#include "trivia/record_codec.h"
#include "trivia/screen_parts.h"
#include "ui/toolkit.h"

namespace persisttest {

using namespace trivia;

// ---- directory and toolkit --------------------------------------------------------

PersistTest::PersistTest() {
    // The toolkit starts on fb_ and the shell points at the same backend, so everything drawn
    // lands in fb_, where the screen readers below can find it.
    ui_init(&fb_);
    shell.backend = &fb_;
    colors = factory_colors();
    g = GameState{};
    q = QuestionRecord{};
    // Gives a known non-identity order: slot k holds 7k modulo kQuestionCount, so slot 2 holds 14
    // when kQuestionCount exceeds 14.
    for (int k = 0; k < kQuestionCount; ++k) q.index[k] = static_cast<int16_t>((k * 7) % kQuestionCount);
}

// fb_ is a member destroyed right after this body, so the shell's pointer is cleared to keep it
// from outliving the backend into the next test.
PersistTest::~PersistTest() {
    ui_shutdown();
    shell.backend = nullptr;
}

// Only ProgramEnd is caught, so other exceptions still fail the test normally; a death test can
// match both the text on stderr and the exit status.
void run_as_the_program(const std::function<void()>& work) {
    try {
        work();
    } catch (const ProgramEnd& end) {
        std::fputs(end.message.c_str(), stderr);
        std::fflush(stderr);
        std::exit(end.status);
    }
}

// Both column bounds are inclusive; each cell's character is narrowed to char.
std::string screen_row(int row, int first, int last) {
    std::string out;
    for (int col = first; col <= last; ++col) out += static_cast<char>(ui_screen().at(row, col).ch);
    return out;
}

// Rows are searched one at a time with the default columns, so text that wraps across two rows is
// not found.
bool screen_shows(const std::string& text) {
    for (int row = 0; row < ui::kRows; ++row)
        if (screen_row(row).find(text) != std::string::npos) return true;
    return false;
}

std::string screen_dump() {
    std::string out;
    for (int row = 0; row < ui::kRows; ++row) out += screen_row(row) + "\n";
    return out;
}

// ---- game states -----------------------------------------------------------------------

namespace {

template <size_t N>
void random_text(std::mt19937& rng, char (&out)[N]) {
    // The length is at most N-1 and the buffer is zeroed first, so a terminator always remains;
    // characters come from printable '!'..'~', which excludes the blank.
    std::uniform_int_distribution<int> len(0, static_cast<int>(N) - 1), ch('!', '~');
    const int n = len(rng);
    std::memset(out, 0, N);
    for (int k = 0; k < n; ++k) out[k] = static_cast<char>(ch(rng));
}

// A parameter text as a form leaves it: a number up to `max` in at most
// `positions` characters, sometimes after a blank, sometimes blank.
template <size_t N>
void random_digits(std::mt19937& rng, char (&out)[N], int positions, int max) {
    std::memset(out, 0, N);
    // One draw in eight leaves the text empty. Otherwise, for max 100 and positions 3, a value of
    // 7 becomes "7" or " 7", chosen by a coin flip.
    if (rng() % 8 == 0) return;
    std::string text = std::to_string(std::uniform_int_distribution<int>(0, max)(rng));
    if (static_cast<int>(text.size()) < positions && rng() % 2 == 0) text = " " + text;
    std::memcpy(out, text.data(), text.size());
}

// Both bounds are inclusive.
int16_t random_in(std::mt19937& rng, int min, int max) {
    return static_cast<int16_t>(std::uniform_int_distribution<int>(min, max)(rng));
}

}  // namespace

void fill_random_game(uint32_t seed, GameState& gs, QuestionRecord& qr, int game_type) {
    std::mt19937 rng(seed);
    // The kind is always drawn, even when game_type overrides it. That keeps every later draw for
    // a given seed the same whichever kind is asked for.
    gs.game_type = static_cast<int16_t>(1 + rng() % 3);
    if (game_type != 0) gs.game_type = static_cast<int16_t>(game_type);
    gs.num_of_players = static_cast<int16_t>(1 + rng() % kMaxPlayers);
    // player_up lies in 1..num_of_players, and num_of_players lies in 1..kMaxPlayers.
    gs.player_up = static_cast<int16_t>(1 + rng() % gs.num_of_players);
    // The form texts are drawn independently of the numeric fields below, so they need not agree
    // with them.
    random_digits(rng, gs.num_players, 2, kMaxPlayers);
    random_digits(rng, gs.number_of_quest, 3, 100);
    random_digits(rng, gs.number_of_bonus_quest, 2, 50);
    random_digits(rng, gs.freq_bonus_quest, 3, 100);
    random_digits(rng, gs.maximum_misses, 3, 100);
    random_digits(rng, gs.starting_score, 4, 1000);
    // Parameters anywhere within what the forms accept for this kind of game.
    const KindRanges& kind = *kind_ranges(gs.game_type);
    // Upper bounds that depend on the player count come from max_for(n). starting_points uses a
    // fixed max.
    const int n = gs.num_of_players;
    gs.numb_quest = random_in(rng, kind.questions.min, kind.questions.max_for(n));
    gs.num_bonus = random_in(rng, kind.bonus.min, kind.bonus.max_for(n));
    // -1 stands for "no frequency" when there are no bonus questions. In that case no value is
    // drawn, so every later draw shifts by one.
    gs.bonus_freq = gs.num_bonus == 0 ? int16_t{-1} : random_in(rng, kind.frequency.min, kind.frequency.max_for(n));
    gs.num_miss = random_in(rng, kind.misses.min, kind.misses.max_for(n));
    gs.starting_points = random_in(rng, kind.starting_points.min, kind.starting_points.max);
    // Every slot from 1 to kMaxPlayers is filled, including those past num_of_players; slot 0 is
    // not touched.
    for (int k = 1; k <= kMaxPlayers; ++k) {
        PlayerRecord& p = gs.player_name[k];
        random_text(rng, p.name);
        p.handicap = random_in(rng, 0, 99);
        p.status = random_in(rng, 0, 1);
        p.num_correct = random_in(rng, 0, kQuestionCount);
        p.misses_left = random_in(rng, 0, 100);
        p.num_missed = random_in(rng, 0, kQuestionCount);
        p.remaining = random_in(rng, 0, 100);
        p.bonus_countdown = random_in(rng, -1, 100);
        p.bonus_left = random_in(rng, 0, 50);
        // Masking to 31 bits keeps the score non-negative.
        p.score = static_cast<int32_t>(rng() & 0x7FFFFFFF);
    }
    qr.question_pointer = static_cast<int16_t>(rng() % kQuestionCount);
    // Shuffling the identity gives a permutation of 0..kQuestionCount-1.
    for (int k = 0; k < kQuestionCount; ++k) qr.index[k] = static_cast<int16_t>(k);
    std::shuffle(std::begin(qr.index), std::end(qr.index), rng);
}

// question_pointer, player_up and the option flags are not part of this comparison; SCOPED_TRACE
// tags each failure with its player.
void expect_same_saved_state(const GameState& a, const QuestionRecord& qa, const GameState& b,
                             const QuestionRecord& qb) {
    EXPECT_EQ(a.game_type, b.game_type);
    EXPECT_EQ(a.num_of_players, b.num_of_players);
    EXPECT_STREQ(a.num_players, b.num_players);
    EXPECT_EQ(a.numb_quest, b.numb_quest);
    EXPECT_STREQ(a.number_of_quest, b.number_of_quest);
    EXPECT_EQ(a.num_bonus, b.num_bonus);
    EXPECT_STREQ(a.number_of_bonus_quest, b.number_of_bonus_quest);
    EXPECT_EQ(a.bonus_freq, b.bonus_freq);
    EXPECT_STREQ(a.freq_bonus_quest, b.freq_bonus_quest);
    EXPECT_EQ(a.num_miss, b.num_miss);
    EXPECT_STREQ(a.maximum_misses, b.maximum_misses);
    EXPECT_EQ(a.starting_points, b.starting_points);
    EXPECT_STREQ(a.starting_score, b.starting_score);
    for (int k = 1; k <= kMaxPlayers; ++k) {
        const PlayerRecord& p = a.player_name[k];
        const PlayerRecord& r = b.player_name[k];
        SCOPED_TRACE("player " + std::to_string(k));
        EXPECT_STREQ(p.name, r.name);
        EXPECT_EQ(p.handicap, r.handicap);
        EXPECT_EQ(p.status, r.status);
        EXPECT_EQ(p.num_correct, r.num_correct);
        EXPECT_EQ(p.misses_left, r.misses_left);
        EXPECT_EQ(p.num_missed, r.num_missed);
        EXPECT_EQ(p.remaining, r.remaining);
        EXPECT_EQ(p.bonus_countdown, r.bonus_countdown);
        EXPECT_EQ(p.bonus_left, r.bonus_left);
        EXPECT_EQ(p.score, r.score);
    }
    // The whole order is compared as bytes, so any difference shows up as one failure.
    EXPECT_EQ(0, std::memcmp(qa.index, qb.index, sizeof qa.index)) << "question order";
}

// Player 1 is the only player slot checked.
void expect_factory_defaults(const GameState& gs) {
    EXPECT_EQ(kNumMisses, gs.game_type);
    EXPECT_EQ(1, gs.gsound_yn);
    EXPECT_EQ(1, gs.gallow_hints);
    EXPECT_EQ(0, gs.show_anyway);
    EXPECT_EQ(1, gs.guse_hof);
    EXPECT_EQ(1, gs.guse_timer);
    EXPECT_EQ(0, gs.gmin_score_hof);
    EXPECT_EQ(1, gs.num_of_players);
    EXPECT_EQ(100, gs.numb_quest);
    EXPECT_EQ(50, gs.num_bonus);
    EXPECT_EQ(5, gs.bonus_freq);
    EXPECT_EQ(3, gs.num_miss);
    EXPECT_EQ(0, gs.starting_points);
    const PlayerRecord& p = gs.player_name[1];
    EXPECT_STREQ("Player #1", p.name);
    EXPECT_EQ(0, p.handicap);
    EXPECT_EQ(1, p.status);
    EXPECT_EQ(0, p.num_correct);
    EXPECT_EQ(0, p.num_missed);
    EXPECT_EQ(100, p.remaining);
    EXPECT_EQ(50, p.bonus_left);
    EXPECT_EQ(5, p.bonus_countdown);
    EXPECT_EQ(3, p.misses_left);
    EXPECT_EQ(0, p.score);
}

// ---- files -----------------------------------------------------------------------------

namespace {

const StoreLayout& layout_of(const std::string& data_file) {
    const StoreLayout* l = find_store_layout(data_file.c_str());
    // An unknown data file name throws invalid_argument instead of returning null.
    if (!l) throw std::invalid_argument("no layout for " + data_file);
    return *l;
}

// Sets bit 0 of the 16-bit flags word at `offset` of a file's header.
void set_flag_at(const std::string& name, long offset) {
    FILE* f = std::fopen(name.c_str(), "r+b");
    if (!f) throw std::runtime_error("cannot open " + name);
    // The stream is repositioned between reading and writing because C stdio requires a seek when
    // an update stream switches from input to output.
    std::fseek(f, offset, SEEK_SET);
    int low = std::fgetc(f);
    std::fseek(f, offset, SEEK_SET);
    // Bit 0 sits in the first byte because the flags word is little-endian; the other bits of that
    // byte are kept.
    std::fputc(low | 1, f);
    std::fclose(f);
}

CBFILE* open_locked(const StoreLayout& l) {
    CBFILE* cb = cbopen(l.record_file, "r+", l.field_count, l.fields);
    if (!cb) throw std::runtime_error(std::string("cbopen ") + l.record_file + " errno " + std::to_string(errno));
    // If the lock fails, the file is closed before throwing so no handle is left behind; errno is
    // captured into the message.
    if (cblock(cb, 2) != 0) {
        cbclose(cb);
        throw std::runtime_error(std::string("cblock ") + l.record_file + " errno " + std::to_string(errno));
    }
    return cb;
}

}  // namespace

std::vector<uint8_t> read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool file_exists(const std::string& name) {
    struct stat st {};
    return stat(name.c_str(), &st) == 0;
}

// The flags word is at byte 6 of a record file's header and at byte 8 of an index file's header.
void set_record_file_update_flag(const std::string& name) { set_flag_at(name, 6); }
void set_index_file_update_flag(const std::string& name) { set_flag_at(name, 8); }

std::string check_store(const std::string& data_file) {
    const StoreLayout& l = layout_of(data_file);
    CheckReport report;
    ::check_store(data_file, l.record_size, l.field_count, l.fields, report);
    std::string out;
    for (const std::string& p : report.problems()) out += p + "\n";
    return out;
}

std::vector<std::vector<uint8_t>> records_by_key(const std::string& data_file, int field) {
    const StoreLayout& l = layout_of(data_file);
    CBFILE* cb = open_locked(l);
    std::vector<std::vector<uint8_t>> out;
    std::vector<uint8_t> rec(l.record_size);
    // The loop stops at the first failed read or failed cbkeynext; an empty store gives an empty
    // vector. Each record is copied into the result.
    if (cbkeyfirst(cb, field) == 0) {
        while (cbgetr(cb, rec.data()) == 0) {
            out.push_back(rec);
            if (cbkeynext(cb, field) != 0) break;
        }
    }
    cblock(cb, 0);
    cbclose(cb);
    return out;
}

void delete_first_record(const std::string& data_file, int field) {
    const StoreLayout& l = layout_of(data_file);
    CBFILE* cb = open_locked(l);
    // The delete runs only if cbkeyfirst positioned the store on a record.
    const bool ok = cbkeyfirst(cb, field) == 0 && cbdelcur(cb) == 0;
    cblock(cb, 0);
    cbclose(cb);
    if (!ok) throw std::runtime_error("cannot delete from " + data_file);
}

void drop_key(const std::string& data_file, int field, int by, const std::string& value) {
    const StoreLayout& l = layout_of(data_file);
    CBFILE* cb = open_locked(l);
    // The search value is zero-padded or truncated to the length of field `by`.
    std::vector<uint8_t> probe(l.fields[by].length, 0);
    std::memcpy(probe.data(), value.data(), std::min(value.size(), probe.size()));
    std::vector<uint8_t> rec(l.record_size);
    cbrpos_t position = 0;
    const bool found =
        cbkeysrch(cb, by, probe.data()) == 1 && cbgetr(cb, rec.data()) == 0 && cbgetrcur(cb, &position) == 0;
    cblock(cb, 0);
    cbclose(cb);
    if (!found) throw std::runtime_error("no record with that value in " + data_file);

    const CBFIELD& f = l.fields[field];
    const std::string index = index_path_for(data_file, f.index_name);
    // An index key is the field's bytes followed by a 4-byte record position; for a 20-byte field
    // the key is 24 bytes, with the position in bytes 20..23.
    const BTKEYPART parts[2] = {{0, f.length, cbcmpv[f.type], 1}, {f.length, 4, cbrposcmp, 1}};
    BTREE* bt = btopen(index.c_str(), "r+", 2, parts);
    if (!bt || btlock(bt, 2) != 0) throw std::runtime_error("cannot open " + index);
    std::vector<uint8_t> key(f.length + 4u);
    std::memcpy(key.data(), rec.data() + f.offset, f.length);
    // The position is stored little-endian, to match the key layout compared by cbrposcmp.
    le::put_signed32(key.data() + f.length, static_cast<int32_t>(position));
    // Only the index entry is removed; the record stays in the record file.
    const int deleted = btdelete(bt, key.data());
    btlock(bt, 0);
    btclose(bt);
    if (deleted != 0) throw std::runtime_error("cannot delete the key from " + index);
}

void change_record(const std::string& data_file, int field, const std::string& key,
                   const std::function<void(std::vector<uint8_t>&)>& change) {
    const StoreLayout& l = layout_of(data_file);
    CBFILE* cb = open_locked(l);
    // Same padding as in drop_key: a shorter key is zero-filled to the field length.
    std::vector<uint8_t> probe(l.fields[field].length, 0);
    std::memcpy(probe.data(), key.data(), std::min(key.size(), probe.size()));
    std::vector<uint8_t> rec(l.record_size);
    bool ok = cbkeysrch(cb, field, probe.data()) == 1 && cbgetr(cb, rec.data()) == 0;
    if (ok) {
        // `change` edits the record buffer in place. cbputr then writes the buffer back at the
        // record the search found.
        change(rec);
        ok = cbputr(cb, rec.data()) == 0;
    }
    cblock(cb, 0);
    cbclose(cb);
    if (!ok) throw std::runtime_error("cannot change a record of " + data_file);
}

}  // namespace persisttest
