/*
 * Supplies the harness for playing whole trivia games under test. FakeBackend runs a fake clock
 * and asks a Player function for the next key, given the current screen. PlayEnvironment resets
 * the global shell, colours, game state, shuffle and question loader around each test. GameBot is
 * a Player that recognises screens by their text and answers according to its plans. The trivia
 * persistence routines are replaced here by counters in the shared `persistence` object.
 * setup_game must run after the PlayEnvironment constructor, because that constructor clears the
 * game state setup_game fills.
 */
#include "play_support.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "trivia/colors.h"
#include "trivia/game_loop.h"
#include "trivia/game_state.h"
#include "trivia/hall_of_fame.h"
#include "trivia/saved_games.h"
#include "trivia/screen_parts.h"
#include "trivia/shuffle.h"
#include "ui/toolkit.h"

namespace playtest {
namespace {}  // namespace

PersistenceCalls persistence;

namespace {

// Ten hours of fake time: a game that runs longer is looping.
constexpr int64_t kRunaway = 36'000'000;

template <std::size_t N>
void put(char (&buffer)[N], const std::string& text) {
    // snprintf with "%s" cuts text to N-1 characters and always ends it with a NUL, so fixture
    // strings fit the fixed record fields.
    std::snprintf(buffer, N, "%s", text.c_str());
}

}  // namespace

// Asks the player for a key given the screen and clock. A press is delivered if it is already due,
// if the wait is unbounded, or if it falls inside the timeout, and the clock jumps to a later
// press time. Otherwise the whole timeout passes and an empty event returns. For example, with the
// clock at 1000 and a timeout of 200, a press at 1150 is read at 1150, while a press at 1300
// leaves the clock at 1200 and the player is asked again.
ui::InputEvent FakeBackend::read_event(int timeout_ms) {
    if (clock_ms > kRunaway) throw Stuck("the fake clock ran away");
    ui::InputEvent event;
    const std::optional<Press> press = player ? player(ui_screen(), clock_ms) : std::nullopt;
    if (press && (press->at_ms <= clock_ms || timeout_ms < 0 || press->at_ms <= clock_ms + timeout_ms)) {
        if (press->at_ms > clock_ms) {
            clock_ms = press->at_ms;
            keys_at_same_time = 0;
        } else if (++keys_at_same_time > 10000) {
            throw Stuck("the player keeps typing without time passing");
        }
        event.key = press->key;
        if (press->delivered) press->delivered();
        return event;
    }
    keys_at_same_time = 0;
    // With no timeout and no key the program would wait forever, so the message carries the whole
    // screen as text to show where play stopped.
    if (timeout_ms < 0)
        throw Stuck("waiting for a key with none to come:\n" + [] {
            std::string all;
            for (int r = 0; r < ui::kRows; ++r) all += row_text(ui_screen(), r) + "\n";
            return all;
        }());
    clock_ms += timeout_ms;
    return event;
}

// Keeps both the cell buffer and the last presented screen, then spends the tone's length on the
// clock as a blocking tone would.
void FakeBackend::tone(int hz, int ms) {
    tones.push_back({hz, ms, clock_ms, ui_screen(), presented});
    clock_ms += ms;
}

// Resets every global the game reads so tests cannot see each other's state; the fixed seed 1234
// makes question order repeatable.
PlayEnvironment::PlayEnvironment() {
    ui_init(&backend);
    trivia::shell = trivia::ShellState{};
    trivia::shell.backend = &backend;
    trivia::colors = trivia::factory_colors();
    trivia::g = trivia::GameState{};
    trivia::q = trivia::QuestionRecord{};
    trivia::shuffle_pointers(1234);
    trivia::set_question_loader(load_fixture_question);
    persistence = PersistenceCalls{};
}

// Detaches the loader and this backend so nothing reaches them after the environment is gone.
PlayEnvironment::~PlayEnvironment() {
    trivia::set_question_loader(nullptr);
    ui_shutdown();
    trivia::shell.backend = nullptr;
}

void load_fixture_question() {
    using trivia::q;
    // Text is built from the record number, so record 7 shows answer "Right 7" and choices "Wrong
    // 7 a/b/c", and a screen reveals which record was loaded.
    const std::string n = std::to_string(q.dbf_rec);
    put(q.topic, "  Topic " + n + "  ");
    put(q.question_line1, "  What is question " + n + "?");
    put(q.question_line2, "Second line " + n);
    put(q.question_line3, "");
    put(q.answer, "Right " + n);
    put(q.choice2, "Wrong " + n + " a");
    put(q.choice3, "Wrong " + n + " b");
    put(q.choice4, "Wrong " + n + " c");
    put(q.hint1, " Hint one " + n);
    put(q.hint2, "Hint two " + n);
    put(q.trivia1, "Trivia one");
    put(q.trivia2, "Trivia two");
    put(q.trivia3, "Trivia three");
    put(q.correct, "  Well done!  ");
    put(q.wrong, "Sorry, no.");
}

void setup_game(int type, int players, int questions, int bonus, int freq, int misses, int start_points) {
    using trivia::g;
    static const char* const kNames[] = {"Ann", "Bob", "Cy", "Dee", "Eve", "Fay", "Gus", "Hal", "Ivy", "Jo"};
    g.game_type = static_cast<int16_t>(type);
    g.num_of_players = static_cast<int16_t>(players);
    g.numb_quest = static_cast<int16_t>(questions);
    g.num_bonus = static_cast<int16_t>(bonus);
    g.bonus_freq = static_cast<int16_t>(freq);
    g.num_miss = static_cast<int16_t>(misses);
    g.starting_points = static_cast<int16_t>(start_points);
    // Names every slot from 1 to kMaxPlayers whatever the player count; kNames has ten entries for
    // these slots.
    for (int k = 1; k <= trivia::kMaxPlayers; ++k) put(g.player_name[k].name, kNames[k - 1]);
    g.gsound_yn = 1;
    g.gallow_hints = 1;
    g.guse_timer = 1;
    g.guse_hof = 0;
    g.show_anyway = 1;
    trivia::init_players(g, 1, players);
}

std::string row_text(const ui::Screen& s, int row, int col, int len) {
    std::string text;
    // Stops at the right edge, so the default length reads the whole row from `col`.
    for (int c = col; c < col + len && c < ui::kCols; ++c) text += static_cast<char>(s.at(row, c).ch);
    return text;
}

bool screen_has(const ui::Screen& s, const std::string& text) {
    for (int r = 0; r < ui::kRows; ++r)
        if (row_text(s, r).find(text) != std::string::npos) return true;
    return false;
}

std::string inside_text(const ui::Screen& s, int top, int left, int right, int row) {
    // With top 5, left 20, right 60 and row 2, this reads screen row 8 from column 21 for 39
    // cells; an all-blank result gives "".
    std::string text = row_text(s, top + 1 + row, left + 1, right - left - 1);
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace playtest

// ---- stand-ins for the halls of fame and the saved games ----
namespace trivia {

// The halls of fame and saved games only record that they were called.
void halloffame_numquest() { ++playtest::persistence.hall[1]; }
void halloffame_misses() { ++playtest::persistence.hall[2]; }
void halloffame_casino() { ++playtest::persistence.hall[3]; }

void save_game() { ++playtest::persistence.saves; }

// Counts every call but returns false, leaving the outputs untouched, unless a test set
// `restored`.
bool restore_saved_game(int* question_position, int* start_player) {
    ++playtest::persistence.restores;
    if (!playtest::persistence.restored) return false;
    *question_position = playtest::persistence.restored->first;
    *start_player = playtest::persistence.restored->second;
    return true;
}

}  // namespace trivia

namespace playtest {
namespace {

constexpr int kSpace = 0x3920;
constexpr int kEnter = 0x1C0D;

int char_key(char c) { return static_cast<unsigned char>(c); }

// The answer window's inside starts at row 15, column 23; a chosen line
// carries the blink bit.
bool answer_marked(const ui::Screen& s) {
    for (int row = 15; row <= 18; ++row)
        if (s.at(row, 26).attr & 0x80) return true;
    return false;
}

}  // namespace

// The lambda captures this, so the bot must outlive every use of the player it returns.
Player GameBot::player() {
    return [this](const ui::Screen& s, int64_t now) { return decide(s, now); };
}

const AnswerPlan& GameBot::plan() const {
    static const AnswerPlan kDefault;
    // Plans are indexed by the count of answered questions; past the end the default plan answers
    // right after 100 ms and bets 1.
    return questions < static_cast<int>(plans.size()) ? plans[questions] : kDefault;
}

// The first matching text decides, so a screen holding several of these texts is handled by the
// earliest check. Every press is due at once except answers.
std::optional<Press> GameBot::decide(const ui::Screen& s, int64_t now) {
    if (screen_has(s, "Begin New Game")) return Press{kEnter, now};
    if (screen_has(s, " Quit - Just you")) return Press{char_key('J'), now};
    if (screen_has(s, "[ Final Scores ]")) {
        final_screens.push_back(s);
        return Press{kSpace, now};
    }
    if (screen_has(s, "SORRY YOU'RE OUT OF THE GAME")) {
        out_screens.push_back(s);
        return Press{kSpace, now};
    }
    if (screen_has(s, "HINT!")) return Press{kSpace, now};
    if (screen_has(s, "Points Earned")) {
        // in_question_ makes each question's result screen count once, even if the screen is read
        // again.
        if (in_question_) correct_screens.push_back(s);
        in_question_ = false;
        return Press{kSpace, now};
    }
    if (screen_has(s, "Sorry, no.")) {
        if (in_question_) wrong_screens.push_back(s);
        in_question_ = false;
        return Press{kSpace, now};
    }
    if (screen_has(s, "Place your bet!")) return Press{char_key(static_cast<char>('0' + plan().bet)), now};
    if (screen_has(s, "YOUR TURN")) {
        announce_screens.push_back(s);
        announced.push_back(inside_text(s, 5, 20, 60, 2));
        announce_times.push_back(now);
        if (on_announce) on_announce(s);
        if (plan().quit_just_you) {
            // The quit uses up this plan: the next turn takes the next one.
            return Press{char_key('Q'), now, [this] { plans.erase(plans.begin() + questions); }};
        }
        return Press{plan().announce_key, now};
    }
    if (screen_has(s, "Please Enter Selection (1-4) ?")) return answer(s, now);
    return std::nullopt;
}

// Returns nothing while the choice blinks, so the backend lets the timeout pass. The first
// unmarked sight of a question starts t0_, from which the hint (at 50 ms) and the answer delay are
// measured.
std::optional<Press> GameBot::answer(const ui::Screen& s, int64_t now) {
    if (answer_marked(s)) {
        // The choice is marked and blinks; let the short wait run out.
        if (!marked_) marked_screens.push_back(s);
        marked_ = true;
        return std::nullopt;
    }
    if (!in_question_) {
        in_question_ = true;
        hint_pressed_ = false;
        marked_ = false;
        t0_ = now;
    }
    const AnswerPlan& p = plan();
    if (p.hint && !hint_pressed_)
        return Press{char_key('h'), std::max(now, t0_ + 50), [this] { hint_pressed_ = true; }};
    const int right = trivia::q.correct_answer;
    // A wrong answer is the next choice round the four: right 4 gives 1 and right 2 gives 3, so it
    // never equals the right one.
    const int key = p.right ? right : right % 4 + 1;
    // questions advances only when the key is read, so a press that is never delivered does not
    // move on to the next plan.
    return Press{char_key(static_cast<char>('0' + key)), std::max(now, t0_ + p.after_ms), [this] { ++questions; }};
}

}  // namespace playtest
