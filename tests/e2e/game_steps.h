// Steps of the real game that several end-to-end tests take, each checked
// as it goes (GoogleTest assertions: for tests only; bench programs drive
// the game through tests/e2e_play/play_driver.h).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/harness.h"
#include "tests/e2e_play/play_driver.h"

namespace e2e {

// From the main menu into the opening menu of a game, then `choice`: "b"
// begins a new game, "r" restores a saved one.
inline void open_game(Session& s, const char* choice) {
    ASSERT_TRUE(s.wait_for_text("Play a Game of Trivia")) << s.screen_text();
    s.type("p");
    ASSERT_TRUE(s.wait_for_text("Restore a Saved Game")) << s.screen_text();
    s.type(choice);
}

// At the answer prompt: the first choice, then the result window dismissed
// once its tune has played, back at the next turn's announcement.
inline void answer_and_go_on(Session& s) {
    ASSERT_TRUE(s.wait_for_text("Please Enter Selection (1-4) ?")) << s.screen_text();
    s.type("1");
    ASSERT_TRUE(s.wait_for_text("Press any key to continue...")) << s.screen_text();
    playdrive::dismiss_result_window(s, "Press any key to continue...");
    ASSERT_TRUE(s.wait_for_text("YOUR TURN")) << s.screen_text();
}

// At "YOUR TURN": Q, then " Quit - Everyone"; the program ends with status 0.
inline void quit_everyone(Session& s) {
    s.type("q");
    ASSERT_TRUE(s.wait_for_text("Quit - Everyone")) << s.screen_text();
    s.type("e");
    ASSERT_TRUE(s.wait_exit());
    EXPECT_TRUE(WIFEXITED(s.wait_status()) && WEXITSTATUS(s.wait_status()) == 0);
}

// Exit status of "`tool` check `data_file`" (the store tool), -1 when it
// did not end normally.
inline int store_check_status(const std::string& tool, const std::string& data_file) {
    const std::string command = tool + " check '" + data_file + "' >/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace e2e
