// Customizing as a player does it in the real program: new defaults (a
// casino game of two questions for "Zed", hints and timer off) and a new
// back-drop colour survive a restart, the store tool accepts both settings
// files, and the two restore entries bring the factory values back, also
// after a restart.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/game_folder.h"
#include "tests/e2e/game_steps.h"
#include "tests/e2e/harness.h"

namespace {

// A cell of the back drop's shaded area that no window covers.
constexpr int kBackDropRow = 20, kBackDropCol = 5;

class CustomizeE2E : public ::testing::Test {
protected:
    e2e::Options options() const { return folder_.start(TRIVIA_BIN); }

    int tool_check(const char* data_file) const { return e2e::store_check_status(STORE_TOOL, folder_.file(data_file)); }

    // The whole main-menu frame: the back drop's bottom border is drawn
    // after the rows above it.
    static void wait_main_menu(e2e::Session& s) {
        ASSERT_TRUE(s.wait_for([&] {
            return s.screen_contains("Play a Game of Trivia") && s.screen_contains("Welcome to the Tovrin") &&
                   s.screen_contains("[ F1 = Help ]");
        })) << s.screen_text();
        s.settle(100);
    }

    static void open_customize(e2e::Session& s) {
        wait_main_menu(s);
        s.type("c");
        ASSERT_TRUE(s.wait_for_text("Please select the action")) << s.screen_text();
    }

    static void leave_and_quit(e2e::Session& s) {
        s.type("e");
        wait_main_menu(s);
        EXPECT_FALSE(s.screen_contains("Please select the action")) << s.screen_text();
        s.type("q");
        ASSERT_TRUE(s.wait_exit());
        EXPECT_TRUE(WIFEXITED(s.wait_status()) && WEXITSTATUS(s.wait_status()) == 0);
    }

    static void confirm(e2e::Session& s) {
        ASSERT_TRUE(s.wait_for_text("Is this information correct?")) << s.screen_text();
        s.type("y");
        ASSERT_TRUE(s.wait_for([&] { return !s.screen_contains("Is this information correct?"); }));
    }

    // The kind of game and the player named at the first turn of a new game.
    static void play_shows(e2e::Session& s, const char* kind, const char* player) {
        wait_main_menu(s);
        e2e::open_game(s, "b");
        ASSERT_TRUE(s.wait_for_text("YOUR TURN")) << s.screen_text();
        EXPECT_TRUE(s.screen_contains(kind)) << s.screen_text();
        EXPECT_TRUE(s.screen_contains(player)) << s.screen_text();
        e2e::quit_everyone(s);
    }

    static bool dark(const e2e::Color& c) { return c.r < 64 && c.g < 64 && c.b < 64; }
    static bool light(const e2e::Color& c) { return c.r > 128 && c.g > 128 && c.b > 128; }

    e2e::GameFolder folder_{QUESTION_FILE};
};

TEST_F(CustomizeE2E, NewDefaultsAndColoursStayAcrossRunsAndTheFactoryValuesComeBack) {
    {
        e2e::Session s(options());
        wait_main_menu(s);
        ASSERT_TRUE(light(s.cell(kBackDropRow, kBackDropCol).bg)) << "factory: light grey";
        open_customize(s);

        s.type("p");
        ASSERT_TRUE(s.wait_for_text("Please select the default type")) << s.screen_text();
        s.type("c");
        ASSERT_TRUE(s.wait_for_text("Handicap")) << s.screen_text();
        s.type("Zed\r\r");
        confirm(s);
        ASSERT_TRUE(s.wait_for_text("[ Game Defaults ]")) << s.screen_text();
        s.type("n\rn\rn\rn\ry\r\r");  // sound, hints, hall of fame, timer off
        confirm(s);
        ASSERT_TRUE(s.wait_for_text("[ Game Default - Casino Style ]")) << s.screen_text();
        s.type("2\r1\r2\r100\r");
        confirm(s);
        ASSERT_TRUE(s.wait_for([&] { return !s.screen_contains("Game Default"); })) << s.screen_text();

        s.type("c");
        ASSERT_TRUE(s.wait_for_text("Please select the window")) << s.screen_text();
        s.type("b");
        ASSERT_TRUE(s.wait_for_text("SAMPLE BACK DROP")) << s.screen_text();
        s.type("a");  // the area background: light grey to black
        ASSERT_TRUE(s.wait_for([&] { return dark(s.cell(5, 5).bg); })) << "the sample shows the step";
        s.type("x");
        ASSERT_TRUE(s.wait_for([&] { return !s.screen_contains("SAMPLE BACK DROP"); }));
        s.type("u");
        ASSERT_TRUE(s.wait_for([&] { return !s.screen_contains("Please select the window"); }));
        leave_and_quit(s);
    }
    EXPECT_EQ(0, tool_check("tgvf1.def"));
    EXPECT_EQ(0, tool_check("tgvf1.col"));

    {
        e2e::Session s(options());
        wait_main_menu(s);
        EXPECT_TRUE(dark(s.cell(kBackDropRow, kBackDropCol).bg)) << "the new back drop";
        EXPECT_EQ(char32_t{0x2593}, s.char_at(kBackDropRow, kBackDropCol));  // still the shade
        play_shows(s, "[ Casino Style Game ]", "Zed");
    }

    {
        e2e::Session s(options());
        open_customize(s);
        s.type("r");
        s.type("d");
        leave_and_quit(s);
    }
    EXPECT_EQ(0, tool_check("tgvf1.def"));
    EXPECT_EQ(0, tool_check("tgvf1.col"));

    {
        e2e::Session s(options());
        wait_main_menu(s);
        EXPECT_TRUE(light(s.cell(kBackDropRow, kBackDropCol).bg)) << "factory again";
        play_shows(s, "[ Number of Misses Game ]", "Player #1");
    }
}

TEST_F(CustomizeE2E, TheNextStartPlaysTheNewKindOfGameForTheNewPlayer1) {
    {
        e2e::Session s(options());
        open_customize(s);
        s.type("p");
        ASSERT_TRUE(s.wait_for_text("Please select the default type")) << s.screen_text();
        s.type("q");
        ASSERT_TRUE(s.wait_for_text("Handicap")) << s.screen_text();
        s.type("Ivy\r5\r");
        confirm(s);
        ASSERT_TRUE(s.wait_for_text("[ Game Defaults ]")) << s.screen_text();
        s.type("n\ry\ry\rn\rn\r2500\r");
        confirm(s);
        ASSERT_TRUE(s.wait_for_text("[ Game Default - Number of Questions ]")) << s.screen_text();
        s.type("2\r0\r2\r");
        confirm(s);
        ASSERT_TRUE(s.wait_for([&] { return !s.screen_contains("Game Default"); })) << s.screen_text();
        leave_and_quit(s);
    }
    e2e::Session s(options());
    play_shows(s, "[ Number of Questions Game ]", "Ivy");
}

}  // namespace
