/*
 * Translates the game's records between fixed byte layouts and the game state. Integers go through
 * the little-endian helpers at fixed offsets, and texts go through put_text, get_text and
 * copy_text, which bound every text by its field width. For the defaults, the saved-game
 * parameters and the player counters, a visitor template lists each field once, and that one list
 * drives both the writing and the reading function. Players in the game state are indexed from 1.
 * The seeding functions build a whole state or entry and encode it through the same writers.
 */
#include "trivia/record_codec.h"

#include <cstdio>
#include <cstring>

#include "bytes/little_endian.h"
#include "trivia/files/record_ranges.h"

namespace trivia {

// ---- texts ------------------------------------------------------------------

void put_text(uint8_t* field, size_t width, const char* text) {
    // The whole field is zeroed first, so a null text leaves an all-zero field and no byte of an
    // earlier value survives.
    std::memset(field, 0, width);
    if (!text || width == 0) return;
    // At most width - 1 characters are copied, which keeps a terminating zero: width 4 and "Hello"
    // store "Hel" and a zero.
    const size_t n = strnlen(text, width - 1);
    std::memcpy(field, text, n);
}

std::string get_text(const uint8_t* field, size_t width) {
    const auto* chars = reinterpret_cast<const char*>(field);
    // strnlen stops at width, so a field with no zero in it yields all width bytes rather than
    // running past the field.
    return std::string(chars, strnlen(chars, width));
}

void copy_text(char* out, size_t size, const uint8_t* field, size_t width) {
    // With no room even for the terminator, nothing is written.
    if (size == 0) return;
    const std::string text = get_text(field, width);
    // The copy is cut to size - 1 and the rest is zero-filled: a 20-character text copied into a
    // 10-byte buffer keeps 9 characters and one zero.
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    std::memset(out + n, 0, size - n);
}

namespace {

// Only spaces are stripped, from both ends; a text of blanks alone becomes empty.
template <size_t N>
std::string trimmed(const char (&text)[N]) {
    std::string s(text, strnlen(text, N));
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const size_t last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

// Zero-fills the array and keeps at most N - 1 characters, so the result is always terminated.
template <size_t N>
void set_chars(char (&out)[N], const std::string& text) {
    std::memset(out, 0, N);
    std::memcpy(out, text.data(), text.size() < N - 1 ? text.size() : N - 1);
}

}  // namespace

// ---- defaults record ----------------------------------------------------------

namespace {

// Offsets of the defaults record.
enum DefaultsAt : size_t {
    // 16-bit words sit at even offsets up to 12, a 32-bit minimum score at 14 to 17 and a 27-byte
    // name at 18 to 44. Words follow from 45 on, and a 32-bit starting score at 55 to 58 ends the
    // record at byte 59.
    kDefGameType = 0,
    kDefSound = 2,
    kDefHints = 4,
    kDefReserved = 6,
    kDefShowAnyway = 8,
    kDefUseHof = 10,
    kDefUseTimer = 12,
    kDefMinScore = 14,
    kDefName = 18,
    kDefHandicap = 45,
    kDefQuestions = 47,
    kDefBonus = 49,
    kDefBonusFreq = 51,
    kDefMisses = 53,
    kDefStartPoints = 55,
};
constexpr size_t kDefNameWidth = 27;

// The 16-bit fields that map one to one onto a variable of the game state.
template <class State, class Visit>
void visit_defaults_words(State& s, Visit visit) {
    // The template serves the const state when writing and the mutable one when reading. The
    // reserved word, the 32-bit fields, the name and the handicap are left out because none is a
    // plain 16-bit copy of one state variable.
    visit(kDefGameType, s.game_type);
    visit(kDefSound, s.gsound_yn);
    visit(kDefHints, s.gallow_hints);
    visit(kDefShowAnyway, s.show_anyway);
    visit(kDefUseHof, s.guse_hof);
    visit(kDefUseTimer, s.guse_timer);
    visit(kDefQuestions, s.numb_quest);
    visit(kDefBonus, s.num_bonus);
    visit(kDefBonusFreq, s.bonus_freq);
    visit(kDefMisses, s.num_miss);
}

}  // namespace

DefaultsRecord factory_defaults_record() {
    GameState gs;
    gs.game_type = kNumMisses;
    gs.gsound_yn = 1;
    gs.gallow_hints = 1;
    gs.show_anyway = 0;
    gs.guse_hof = 1;
    gs.guse_timer = 1;
    gs.gmin_score_hof = 0;
    // The defaults describe player_name[1], since players are indexed from 1.
    set_chars(gs.player_name[1].name, "Player #1");
    gs.player_name[1].handicap = 0;
    gs.numb_quest = 100;
    gs.num_bonus = 50;
    gs.bonus_freq = 5;
    gs.num_miss = 3;
    gs.starting_points = 0;
    // A factory record carries 1 in its reserved field.
    return make_defaults_record(gs, 1);
}

DefaultsRecord make_defaults_record(const GameState& gs, int16_t reserved) {
    // Zero-initialised, so the name's unused bytes and any byte no field covers are zero.
    DefaultsRecord rec{};
    visit_defaults_words(gs, [&rec](size_t at, int16_t value) { le::put_signed16(&rec[at], value); });
    le::put_signed16(&rec[kDefReserved], reserved);
    le::put_signed32(&rec[kDefMinScore], gs.gmin_score_hof);
    put_text(&rec[kDefName], kDefNameWidth, gs.player_name[1].name);
    le::put_signed16(&rec[kDefHandicap], gs.player_name[1].handicap);
    le::put_signed32(&rec[kDefStartPoints], gs.starting_points);
    return rec;
}

void load_defaults_record(const DefaultsRecord& rec, GameState& gs) {
    // The same visitor list, now taking each variable by reference so that the lambda can assign
    // it.
    visit_defaults_words(gs, [&rec](size_t at, int16_t& value) { value = le::get_signed16(&rec[at]); });
    gs.gmin_score_hof = le::get_signed32(&rec[kDefMinScore]);
    // The variable is 16 bits wide: only the low half of the stored value.
    gs.starting_points = static_cast<int16_t>(le::get_signed32(&rec[kDefStartPoints]) & 0xFFFF);
    // Loading defaults always sets up a one-player game.
    gs.num_of_players = 1;

    PlayerRecord& p = gs.player_name[1];
    char name[kDefNameWidth];
    // The name passes through a 27-byte buffer, which copy_text leaves with at most 26 characters
    // and a zero, and its blanks are trimmed after that.
    copy_text(name, sizeof name, &rec[kDefName], kDefNameWidth);
    set_chars(p.name, trimmed(name));
    p.handicap = le::get_signed16(&rec[kDefHandicap]);
    gs.player_handicap1s = p.handicap;
    // Player 1's counters are reset from the parameters just loaded, so the visit above must come
    // first.
    p.remaining = gs.numb_quest;
    p.bonus_left = gs.num_bonus;
    p.bonus_countdown = gs.bonus_freq;
    p.misses_left = gs.num_miss;
    p.score = gs.starting_points;  // sign-extended
    p.status = 1;
    p.num_correct = 0;
    p.num_missed = 0;
}

// Read back so that the caller can hand it to make_defaults_record and keep the field as it was
// loaded.
int16_t defaults_reserved_flag(const DefaultsRecord& rec) { return le::get_signed16(&rec[kDefReserved]); }

// ---- colour record --------------------------------------------------------------

ColourRecord make_colour_record(const ColourScheme& scheme) {
    // The first kColourSlotCount words hold tgcolor in the order colour_slot_order gives: word k
    // is the colour at index order[k].
    ColourRecord rec{};
    const auto& order = colour_slot_order();
    for (int k = 0; k < kColourSlotCount; ++k) le::put_signed16(&rec[2 * k], scheme.tgcolor[order[k]]);
    // Border colours are indexed from 1 and follow the slot words. Border b is word
    // kColourSlotCount + b - 1, so border 1 sits right after the last slot word.
    for (int b = 1; b <= kBorderSlotCount; ++b)
        le::put_signed16(&rec[2 * (kColourSlotCount + b - 1)], scheme.tgborder[b]);
    return rec;
}

void load_colour_record(const ColourRecord& rec, ColourScheme& scheme) {
    const auto& order = colour_slot_order();
    // The same order table is used, so each colour returns to the index it was written from.
    for (int k = 0; k < kColourSlotCount; ++k) scheme.tgcolor[order[k]] = le::get_signed16(&rec[2 * k]);
    for (int b = 1; b <= kBorderSlotCount; ++b)
        scheme.tgborder[b] = le::get_signed16(&rec[2 * (kColourSlotCount + b - 1)]);
}

// ---- saved game -------------------------------------------------------------------

namespace {

// The description takes 0 to 25, the question position 26, the announced player 28, the game type
// 30 and the parameters 32 to 72. Player blocks of 47 bytes start at 73: within a block the name
// takes 0 to 26, eight 16-bit counters 27 to 42 and the 32-bit score 43 to 46. Ten blocks end at
// 73 + 10 * 47 = 543, where the question order begins.
enum SavedAt : size_t {
    kSgDescription = 0,
    kSgQuestionPos = 26,
    kSgPlayerUp = 28,
    kSgGameType = 30,
    kSgPlayers = 73,
    kSgPlayerSize = 47,
    kSgPlayerName = 0,
    kSgPlayerCounters = 27,
    kSgPlayerScore = 43,
    kSgOrder = 543,
};
constexpr size_t kSgNameWidth = 27;

// The parameters: each text twin (offset, width) followed by its number.
template <class State, class Visit>
void visit_parameters(State& s, Visit visit) {
    // Each text sits right before its number. The 4-byte player-count text at 32 to 35 is followed
    // by its number at 36 and 37, and the last text, at 65 to 70, by its number at 71 and 72.
    visit(32, 4, s.num_players, 36, s.num_of_players);
    visit(38, 5, s.number_of_quest, 43, s.numb_quest);
    visit(45, 4, s.number_of_bonus_quest, 49, s.num_bonus);
    visit(51, 5, s.freq_bonus_quest, 56, s.bonus_freq);
    visit(58, 5, s.maximum_misses, 63, s.num_miss);
    visit(65, 6, s.starting_score, 71, s.starting_points);
}

// The 16-bit counters of a player, in their stored order.
template <class Player, class Visit>
void visit_counters(Player& p, Visit visit) {
    // The order of these calls is the stored order of the counters, at 2-byte steps; reordering
    // them changes the file layout for both reading and writing.
    visit(p.handicap);
    visit(p.status);
    visit(p.num_correct);
    visit(p.misses_left);
    visit(p.num_missed);
    visit(p.remaining);
    visit(p.bonus_countdown);
    visit(p.bonus_left);
}

// Players are numbered from 1: player 1 starts at byte 73 and player 2 at byte 120.
size_t player_at(int k) { return kSgPlayers + kSgPlayerSize * static_cast<size_t>(k - 1); }

}  // namespace

std::string saved_description(const SavedGameRecord& rec) { return get_text(&rec[kSgDescription], kDescriptionWidth); }

void set_saved_description(SavedGameRecord& rec, const char* text) {
    put_text(&rec[kSgDescription], kDescriptionWidth, text);
}

void fill_saved_game(SavedGameRecord& rec, const GameState& gs, const QuestionRecord& qr) {
    // The description is not touched here; set_saved_description writes it separately.
    le::put_signed16(&rec[kSgQuestionPos], qr.question_pointer);
    le::put_signed16(&rec[kSgPlayerUp], gs.player_up);
    le::put_signed16(&rec[kSgGameType], gs.game_type);
    visit_parameters(gs, [&rec](size_t text_at, size_t width, const char* text, size_t value_at, int16_t value) {
        put_text(&rec[text_at], width, text);
        le::put_signed16(&rec[value_at], value);
    });
    // All kMaxPlayers blocks are written, whether or not a player takes part in the game.
    for (int k = 1; k <= kMaxPlayers; ++k) {
        const PlayerRecord& p = gs.player_name[k];
        uint8_t* at = &rec[player_at(k)];
        put_text(at + kSgPlayerName, kSgNameWidth, p.name);
        uint8_t* counter = at + kSgPlayerCounters;
        // The cursor advances two bytes per counter, so the visit order alone fixes each counter's
        // offset.
        visit_counters(p, [&counter](int16_t value) {
            le::put_signed16(counter, value);
            counter += 2;
        });
        le::put_signed32(at + kSgPlayerScore, p.score);
    }
    for (int k = 0; k < kQuestionCount; ++k) le::put_signed16(&rec[kSgOrder + 2 * k], qr.index[k]);
}

void load_saved_game(const SavedGameRecord& rec, GameState& gs, QuestionRecord& qr) {
    // The question position and the announced player are not read, and qr.question_pointer keeps
    // its value.
    gs.game_type = le::get_signed16(&rec[kSgGameType]);
    // The text parameter binds to the state's char array, so sizeof text is that array's size and
    // bounds the copy.
    visit_parameters(gs, [&rec](size_t text_at, size_t width, auto& text, size_t value_at, int16_t& value) {
        copy_text(text, sizeof text, &rec[text_at], width);
        value = le::get_signed16(&rec[value_at]);
    });
    for (int k = 1; k <= kMaxPlayers; ++k) {
        PlayerRecord& p = gs.player_name[k];
        const uint8_t* at = &rec[player_at(k)];
        copy_text(p.name, sizeof p.name, at + kSgPlayerName, kSgNameWidth);
        const uint8_t* counter = at + kSgPlayerCounters;
        visit_counters(p, [&counter](int16_t& value) {
            value = le::get_signed16(counter);
            counter += 2;
        });
        p.score = le::get_signed32(at + kSgPlayerScore);
    }
    for (int k = 0; k < kQuestionCount; ++k) qr.index[k] = le::get_signed16(&rec[kSgOrder + 2 * k]);
}

int16_t saved_question_position(const SavedGameRecord& rec) { return le::get_signed16(&rec[kSgQuestionPos]); }

int16_t saved_player_up(const SavedGameRecord& rec) { return le::get_signed16(&rec[kSgPlayerUp]); }

// A record is playable only when the range checks report no problem at all for its bytes.
bool saved_game_playable(const SavedGameRecord& rec) { return saved_game_problems(rec.data()).empty(); }

bool saved_game_fits_volume(const SavedGameRecord& rec, int volume_count) {
    const int16_t position = saved_question_position(rec);
    // The position may equal volume_count, one past the last question: with a volume of 100,
    // positions 0 to 100 pass.
    if (position < 0 || position > volume_count) return false;
    // Only the first volume_count entries, capped at kQuestionCount, must each lie in 0 to
    // volume_count - 1. With a volume of 100, an entry of 100 rejects the record, and later
    // entries are not looked at. With a volume of 0, only position 0 passes and no entry is
    // checked.
    for (int k = 0; k < volume_count && k < kQuestionCount; ++k) {
        const int16_t entry = le::get_signed16(&rec[kSgOrder + 2 * k]);
        if (entry < 0 || entry >= volume_count) return false;
    }
    return true;
}

SavedGameRecord seed_saved_game(int i, int16_t game_type, const int16_t (&order)[kQuestionCount]) {
    // A casino game starts the score text and every player at 1000 points; other games start at 0.
    const bool casino = game_type == kCasino;
    GameState gs;
    QuestionRecord qr;
    gs.game_type = game_type;
    gs.player_up = 1;
    gs.num_of_players = 1;
    gs.numb_quest = 10;
    gs.num_bonus = 2;
    gs.bonus_freq = 5;
    gs.num_miss = 3;
    gs.starting_points = casino ? 1000 : 0;
    // The texts repeat the numbers set above, so that each stored text agrees with its value.
    set_chars(gs.num_players, "1");
    set_chars(gs.number_of_quest, "10");
    set_chars(gs.number_of_bonus_quest, "2");
    set_chars(gs.freq_bonus_quest, "5");
    set_chars(gs.maximum_misses, "3");
    set_chars(gs.starting_score, casino ? "1000" : "0");
    for (int k = 1; k <= kMaxPlayers; ++k) {
        PlayerRecord& p = gs.player_name[k];
        set_chars(p.name, "Player #" + std::to_string(k));
        p.handicap = 0;
        p.status = 1;
        p.num_correct = 0;
        p.misses_left = 3;
        p.num_missed = 0;
        p.remaining = 10;
        p.bonus_countdown = 5;
        p.bonus_left = 2;
        p.score = casino ? 1000 : 0;
    }
    // The given order is copied whole, and play starts at its first entry.
    std::memcpy(qr.index, order, sizeof qr.index);
    qr.question_pointer = 0;

    SavedGameRecord rec{};
    // The description is written before fill_saved_game, which leaves it as it is.
    set_saved_description(rec, ("Saved Game #" + std::to_string(i)).c_str());
    fill_saved_game(rec, gs, qr);
    return rec;
}

// ---- hall of fame -------------------------------------------------------------------

namespace {
// The slot text takes bytes 0 to 2, the name 3 to 28 and the 32-bit score 29 to 32, 33 bytes in
// all.
enum HofAt : size_t { kHofSlot = 0, kHofName = 3, kHofScore = 29 };
constexpr size_t kHofNameWidth = 26;
}  // namespace

std::string hof_slot(const HallOfFameRecord& rec) { return get_text(&rec[kHofSlot], kHofSlotWidth); }

// Blanks are kept: a seeded entry's name comes back as 25 spaces.
std::string hof_name(const HallOfFameRecord& rec) { return get_text(&rec[kHofName], kHofNameWidth); }

int32_t hof_score(const HallOfFameRecord& rec) { return le::get_signed32(&rec[kHofScore]); }

// The slot text keeps its value.
void set_hof_entry(HallOfFameRecord& rec, const char* name, int32_t score) {
    put_text(&rec[kHofName], kHofNameWidth, name);
    le::put_signed32(&rec[kHofScore], score);
}

HallOfFameRecord seed_hall_of_fame(int i) {
    HallOfFameRecord rec{};
    put_text(&rec[kHofSlot], kHofSlotWidth, std::to_string(i).c_str());
    // Twenty-five blanks fill the 26-byte name up to its terminating zero.
    set_hof_entry(rec, std::string(25, ' ').c_str(), 0);
    return rec;
}

}  // namespace trivia
