#include "trivia/files/record_ranges.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "bytes/little_endian.h"
#include "trivia/colors.h"
#include "trivia/game_state.h"

namespace trivia {

namespace {

// Names and descriptions: the forms' fields hold 25 characters.
constexpr std::size_t kNameChars = 25;

// The eight counters of a player in a saved game, in their stored order.
// Play only counts them down from the parameters (or up to one question per
// position of the order), so no counter can leave these bounds whichever
// kind of game and number of players made it.
// The largest parameters of any kind are those of the number-of-misses
// game, with one player.
struct CounterRange {
    const char* what;
    int16_t min, max;
};
constexpr KindRanges kLargest = kKindRanges[kNumMisses - 1];
constexpr CounterRange kCounters[] = {
    {"handicap", kHandicapRange.min, kHandicapRange.max},  // the forms' handicap field
    {"status", 0, 1},                                      // 1 once initialised
    {"correct answers", 0, kQuestionCount},
    {"misses left", 0, kLargest.misses.max},  // from the misses parameter
    {"misses", 0, kQuestionCount},
    {"questions remaining", 0, kLargest.questions.max},  // from the questions parameter
    {"bonus countdown", -1, kLargest.frequency.max},     // from the bonus frequency
    {"bonus questions left", 0, kLargest.bonus.max},     // from the bonus parameter
};

constexpr bool largest_of_all_kinds() {
    for (const KindRanges& k : kKindRanges) {
        if (k.questions.max > kLargest.questions.max || k.bonus.max > kLargest.bonus.max ||
            k.frequency.max > kLargest.frequency.max || k.misses.max > kLargest.misses.max)
            return false;
    }
    return true;
}
static_assert(largest_of_all_kinds(), "no kind of game takes larger parameters");

// The parameter texts of a saved game (fields 4, 6, ... 14): as many digits
// or blanks as the form's field has positions, and a number no form of any
// kind of game accepts more than (blank, never filled, is 0).
constexpr std::size_t kParameterTextChars[] = {2, 3, 2, 3, 3, 4};
constexpr int32_t kParameterTextMax[] = {
    kPlayersRange.max,      kLargest.questions.max, kLargest.bonus.max,
    kLargest.frequency.max, kLargest.misses.max,    kKindRanges[kCasino - 1].starting_points.max,
};
constexpr const char* kParameterNames[] = {"players", "questions per player", "bonus questions", "bonus frequency",
                                           "misses",  "starting points"};

// Field numbers of the defaults record and of a saved game.
enum DefaultsField {
    kDefGameType = 0,
    kDefMinScore = 7,
    kDefName = 8,
    kDefHandicap = 9,
    kDefQuestions = 10,
    kDefBonus = 11,
    kDefFrequency = 12,
    kDefMisses = 13,
    kDefStartingPoints = 14,
};
constexpr int kDefOptions[] = {1, 2, 4, 5, 6};  // sound, hints, show anyway, hall, timer
enum SavedField {
    kSgDescription = 0,
    kSgPosition = 1,
    kSgPlayerUp = 2,
    kSgGameType = 3,
    kSgFirstText = 4,
    kSgPlayers = 5,
    kSgQuestions = 7,
    kSgBonus = 9,
    kSgFrequency = 11,
    kSgMisses = 13,
    kSgStartingPoints = 15,
    kSgFirstPlayer = 16,
    kSgPlayerFields = 10,
    kSgOrder = 116,
};
enum HallField { kHofSlot = 0, kHofName = 1, kHofScore = 2 };

bool printable(unsigned char c) { return c >= 32 && c != 127 && c != 255; }

// Collects the problems of one record, field by field.
class Rules {
public:
    Rules(const CBFIELD* fields, const uint8_t* record) : fields_(fields), record_(record) {}

    const uint8_t* at(int field) const { return record_ + fields_[field].offset; }

    int32_t value(int field) const {
        if (fields_[field].length == 4) return static_cast<int32_t>(le::get32(at(field)));
        return static_cast<int16_t>(le::get16(at(field)));
    }

    // True when the number of `field` lies in min..max; a problem otherwise.
    bool number(int field, const std::string& what, int32_t min, int32_t max) {
        const int32_t v = value(field);
        if (v >= min && v <= max) return true;
        add(field, what, "is " + std::to_string(v) + ", not " + std::to_string(min) + " to " + std::to_string(max));
        return false;
    }

    // True when the text of `field` ends within `max_chars` characters and
    // holds only what a form's field accepts: printable characters, or
    // digits and blanks.
    bool text(int field, const std::string& what, std::size_t max_chars, bool digits) {
        const CBFIELD& f = fields_[field];
        const auto* chars = reinterpret_cast<const char*>(at(field));
        const std::size_t n = strnlen(chars, f.length);
        if (n > max_chars) {
            add(field, what, "is longer than " + std::to_string(max_chars) + " characters");
            return false;
        }
        for (std::size_t k = 0; k < n; ++k) {
            const auto c = static_cast<unsigned char>(chars[k]);
            const bool ok = digits ? (c == ' ' || (c >= '0' && c <= '9')) : printable(c);
            if (!ok) {
                add(field, what, digits ? "holds something other than digits and blanks" : "holds a control character");
                return false;
            }
        }
        return true;
    }

    // The number a form takes from a text of digits and blanks: leading
    // blanks skipped, then the digits up to the first other character.
    int32_t text_number(int field) const {
        const auto* chars = reinterpret_cast<const char*>(at(field));
        std::size_t k = 0, n = strnlen(chars, fields_[field].length);
        while (k < n && chars[k] == ' ') ++k;
        int32_t value = 0;
        for (; k < n && chars[k] >= '0' && chars[k] <= '9'; ++k) value = value * 10 + (chars[k] - '0');
        return value;
    }

    void add(int field, const std::string& what, const std::string& wrong) {
        problems_.push_back("field " + std::to_string(field) + " (" + what + ") " + wrong);
    }

    RangeProblems take() { return std::move(problems_); }

private:
    const CBFIELD* fields_;
    const uint8_t* record_;
    RangeProblems problems_;
};

// Field numbers of the five numeric parameters in a record.
struct ParameterFields {
    int questions, bonus, frequency, misses, starting_points;
};

// The parameters of kind `kind` for `players` players.  The bonus frequency
// may also be -1 when there are no bonus questions, as every form stores it.
void check_parameters(Rules& r, const KindRanges& kind, int players, const ParameterFields& f) {
    r.number(f.questions, "questions per player", kind.questions.min, kind.questions.max_for(players));
    const bool bonus_ok = r.number(f.bonus, "bonus questions", kind.bonus.min, kind.bonus.max_for(players));
    const bool no_bonus = bonus_ok && r.value(f.bonus) == 0;
    if (!(no_bonus && r.value(f.frequency) == -1))
        r.number(f.frequency, "bonus frequency", kind.frequency.min, kind.frequency.max_for(players));
    r.number(f.misses, "misses", kind.misses.min, kind.misses.max_for(players));
    r.number(f.starting_points, "starting points", kind.starting_points.min, kind.starting_points.max);
}

std::string of_player(const char* what, int k) { return std::string(what) + " of player " + std::to_string(k); }

// Players 1 to 10: name, counters, score (never below 0: a casino score
// stops at 0 and a right answer earns 0 points or more).
void check_players(Rules& r) {
    for (int k = 1; k <= kMaxPlayers; ++k) {
        const int first = kSgFirstPlayer + kSgPlayerFields * (k - 1);
        r.text(first, of_player("name", k), kNameChars, false);
        int field = first + 1;
        for (const CounterRange& c : kCounters) r.number(field++, of_player(c.what, k), c.min, c.max);
        r.number(field, of_player("score", k), 0, INT32_MAX);
    }
}

// The question order names each question of the volume exactly once.
void check_order(Rules& r) {
    bool seen[kQuestionCount] = {};
    const uint8_t* order = r.at(kSgOrder);
    for (int k = 0; k < kQuestionCount; ++k) {
        const int entry = static_cast<int16_t>(le::get16(order + 2 * k));
        if (entry < 0 || entry >= kQuestionCount || seen[entry]) {
            r.add(kSgOrder, "question order",
                  "names question " + std::to_string(entry) +
                      (entry >= 0 && entry < kQuestionCount ? " twice" : ", not one of 0 to 149"));
            return;
        }
        seen[entry] = true;
    }
}

}  // namespace

const KindRanges* kind_ranges(int game_type) {
    if (game_type < kNumQuestions || game_type > kCasino) return nullptr;
    return &kKindRanges[game_type - 1];
}

RangeProblems defaults_record_problems(const uint8_t* record) {
    Rules r(defldv.data(), record);
    // Field 3 is carried unchanged and read by nothing: any value will do.
    for (int option : kDefOptions) r.number(option, "yes/no option", 0, 1);
    r.number(kDefMinScore, "lowest score for the hall of fame", 0, INT32_MAX);
    r.text(kDefName, "name of player 1", kNameChars, false);
    r.number(kDefHandicap, "handicap of player 1", kCounters[0].min, kCounters[0].max);
    if (r.number(kDefGameType, "kind of game", kNumQuestions, kCasino))
        check_parameters(r, *kind_ranges(r.value(kDefGameType)), 1,
                         {kDefQuestions, kDefBonus, kDefFrequency, kDefMisses, kDefStartingPoints});
    return r.take();
}

RangeProblems colour_record_problems(const uint8_t* record) {
    Rules r(dcfldv.data(), record);
    // The colour slots come first, in pairs, foreground first; the border
    // slots follow.
    for (int field = 0; field < kColorsFields; ++field) {
        const int v = r.value(field);
        if (field >= kColourSlotCount) {
            if (!border_type_in_range(v))
                r.add(field, "border type",
                      "is " + std::to_string(v) + ", not 0 to " + std::to_string(kLastBorderType));
        } else if (field % 2 == 0) {
            if (!foreground_in_range(v))
                r.add(field, "foreground", "is " + std::to_string(v) + ", not 0 to " + std::to_string(kLastForeground));
        } else if (!background_in_range(v)) {
            r.add(field, "background",
                  "is " + std::to_string(v) + ", not 0, " + std::to_string(kBackgroundStep) + ", ... " +
                      std::to_string(kLastBackground));
        }
    }
    return r.take();
}

RangeProblems saved_game_problems(const uint8_t* record) {
    Rules r(nqfldv.data(), record);
    r.text(kSgDescription, "description", kNameChars, false);
    r.number(kSgPosition, "question position", 0, kQuestionCount);
    for (int p = 0; p < 6; ++p) {
        const int field = kSgFirstText + 2 * p;
        const std::string what = std::string(kParameterNames[p]) + " text";
        if (r.text(field, what, kParameterTextChars[p], true) && r.text_number(field) > kParameterTextMax[p])
            r.add(field, what,
                  "holds " + std::to_string(r.text_number(field)) + ", more than " +
                      std::to_string(kParameterTextMax[p]));
    }
    const bool players_ok = r.number(kSgPlayers, "players", 1, kMaxPlayers);
    const int players = players_ok ? r.value(kSgPlayers) : kMaxPlayers;
    r.number(kSgPlayerUp, "player announced", 1, players);
    if (r.number(kSgGameType, "kind of game", kNumQuestions, kCasino))
        check_parameters(r, *kind_ranges(r.value(kSgGameType)), players,
                         {kSgQuestions, kSgBonus, kSgFrequency, kSgMisses, kSgStartingPoints});
    check_players(r);
    check_order(r);
    return r.take();
}

RangeProblems hall_entry_problems(const uint8_t* record) {
    Rules r(hofldv.data(), record);
    // The slots are "1" to "10", as the seed entries number them.
    const auto* slot = reinterpret_cast<const char*>(r.at(kHofSlot));
    const std::string text(slot, strnlen(slot, hofldv[kHofSlot].length));
    bool slot_ok = false;
    for (int i = 1; i <= 10; ++i) slot_ok = slot_ok || text == std::to_string(i);
    if (!slot_ok) r.add(kHofSlot, "slot", "is not one of \"1\" to \"10\"");
    r.text(kHofName, "name", kNameChars, false);
    r.number(kHofScore, "score", 0, INT32_MAX);
    return r.take();
}

RangeProblems record_problems(const StoreLayout& layout, const uint8_t* record) {
    switch (layout.record_size) {
    case kDefaultsRecordSize: return defaults_record_problems(record);
    case kColorsRecordSize: return colour_record_problems(record);
    case kSavedGameRecordSize: return saved_game_problems(record);
    case kHallOfFameRecordSize: return hall_entry_problems(record);
    default: return {};
    }
}

bool record_usable(const unsigned char* record, std::size_t size, void* layout) {
    const auto* l = static_cast<const StoreLayout*>(layout);
    return size == l->record_size && record_problems(*l, record).empty();
}

}  // namespace trivia
