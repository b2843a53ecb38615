// Test support for play: a backend with a fake monotonic clock whose keys
// come from a "player" that reads the screen, a stand-in for the shell
// routines of the game screen, a fixture question source and screen readers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/backend.h"
#include "ui/screen.h"

namespace playtest {

// A key the player presses at (fake) time `at_ms`.
struct Press {
    int key;
    int64_t at_ms;
    std::function<void()> delivered = nullptr;  // run when the key is read
};

// Decides the next key from what the screen shows and the time; nullopt:
// presses nothing.
using Player = std::function<std::optional<Press>(const ui::Screen&, int64_t now_ms)>;

// Thrown when the program waits for a key forever and the player has none.
struct Stuck : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ToneRecord {
    int hz, ms;
    int64_t at_ms;
    ui::Screen screen;  // the cells when the tone started
    ui::Screen shown;   // what had been presented (sent to the terminal) by then
};

class FakeBackend : public ui::Backend {
public:
    Player player;
    std::vector<ToneRecord> tones;
    int64_t clock_ms = 1000;
    int presents = 0;
    ui::Screen presented;       // the screen as last presented
    int keys_at_same_time = 0;  // guards against a player that never stops typing

    void present(const ui::Screen& screen) override {
        ++presents;
        presented = screen;
    }
    ui::InputEvent read_event(int timeout_ms) override;
    void flush_input() override {}
    int64_t now_ms() override { return clock_ms; }
    void sleep_ms(int ms) override { clock_ms += ms; }
    void tone(int hz, int ms) override;
    void bell() override {}
};

// Attaches the toolkit to a fresh fake backend, sets the shell's backend and
// the factory colours, clears the game state and installs the fixture
// questions; detaches everything on destruction.
class PlayEnvironment {
public:
    PlayEnvironment();
    ~PlayEnvironment();
    PlayEnvironment(const PlayEnvironment&) = delete;
    PlayEnvironment& operator=(const PlayEnvironment&) = delete;
    FakeBackend backend;
};

// Fixture question for record n: topic "  Topic n  " (padded), two question
// lines, answer "Right n", choices "Wrong n a/b/c", hints and trivia.
void load_fixture_question();

// Sets up a game of `type` for `players` players (names "Ann", "Bob", ...)
// with the options used by most tests: sound on, hints on, timer on, no
// hall of fame, show_anyway on.
void setup_game(int type, int players, int questions, int bonus, int freq, int misses, int start_points);

// Screen readers.
std::string row_text(const ui::Screen& s, int row, int col = 0, int len = ui::kCols);
bool screen_has(const ui::Screen& s, const std::string& text);
// Text of a window's inside, trimmed, at inside row `row` of a window whose
// top-left border corner is (top, left) and right border column `right`.
std::string inside_text(const ui::Screen& s, int top, int left, int right, int row);

}  // namespace playtest

namespace playtest {

// One question as the bot answers it.
struct AnswerPlan {
    bool right = true;
    int after_ms = 100;          // after the answer loop started
    bool hint = false;           // press H first (at 50 ms)
    int bet = 1;                 // casino bet key, 1-4
    bool quit_just_you = false;  // at the announcement: Q then J
    int announce_key = ' ';      // key at the announcement (when not quitting)
};

// Plays a whole game by reading the screen: Enter in the opening menu, a key
// at every announcement and result window, the planned bet and answer for
// every question (plans are used in order; when they run out every answer is
// right after 100 ms).  Keeps what it saw for the tests.
class GameBot {
public:
    std::vector<AnswerPlan> plans;
    // Called at each announcement with the screen; may change the state.
    std::function<void(const ui::Screen&)> on_announce;

    std::vector<std::string> announced;  // names, in order
    std::vector<int64_t> announce_times;
    std::vector<ui::Screen> announce_screens, correct_screens, wrong_screens, marked_screens, out_screens;
    std::vector<ui::Screen> final_screens;
    int questions = 0;

    Player player();

private:
    std::optional<Press> decide(const ui::Screen& s, int64_t now);
    std::optional<Press> answer(const ui::Screen& s, int64_t now);
    const AnswerPlan& plan() const;

    bool in_question_ = false;
    bool hint_pressed_ = false;
    bool marked_ = false;
    bool quitting_ = false;
    int64_t t0_ = 0;
};

}  // namespace playtest

namespace playtest {
// What the stand-ins for the halls of fame and the saved games saw.
struct PersistenceCalls {
    int hall[4] = {};  // calls per kind of game (1-3)
    int saves = 0;
    int restores = 0;
    // The restore answers with this when set (position, start player).
    std::optional<std::pair<int, int>> restored;
};
extern PersistenceCalls persistence;

// Names parameterised cases by their `name` field.
template <class T>
std::string case_name(const ::testing::TestParamInfo<T>& info) {
    return info.param.name;
}
}  // namespace playtest
