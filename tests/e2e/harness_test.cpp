// The harness itself, with plain shell commands as the programs under test.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "tests/e2e/harness.h"

namespace {

// Runs `script` under /bin/sh -c with the default size and environment.
e2e::Options shell(const std::string& script) {
    e2e::Options options;
    options.argv = {"/bin/sh", "-c", script};
    return options;
}

TEST(Harness, AnswersTheProgramsCursorPositionQueryAsXtermWould) {
    // The program moves to row 3, column 5, asks where the cursor is and
    // shows the answer it read from the terminal.
    e2e::Session session(
        shell("stty raw -echo; printf '\\033[3;5H\\033[6n'; "
              "answer=$(dd bs=1 count=6 2>/dev/null | od -An -c | tr -d ' \\n'); "
              "printf '\\r\\nGOT %s\\r\\n' \"$answer\"; sleep 1"));
    // The reply is six bytes: ESC [ 3 ; 5 R, in one-based positions; od -c shows the escape as 033
    // and tr removes the spaces, hence the expected text.
    EXPECT_TRUE(session.wait_for_text("GOT 033[3;5R")) << session.screen_text();
    EXPECT_TRUE(session.wait_exit());
}

TEST(Harness, GivesTheProgramTheSizeEnvironmentAndFolderAsked) {
    e2e::Options options = shell("stty size; echo \"$TERM $GREETING\"; pwd; exit 7");
    options.rows = 30;
    options.cols = 100;
    options.cwd = "/tmp";
    options.env = {{"GREETING", "hello"}};
    e2e::Session session(options);
    // wait_exit drains the remaining output, so the texts checked afterwards are already on the
    // screen when the program has ended.
    ASSERT_TRUE(session.wait_exit());
    EXPECT_TRUE(WIFEXITED(session.wait_status()));
    EXPECT_EQ(WEXITSTATUS(session.wait_status()), 7);
    EXPECT_TRUE(session.wait_for_text("30 100"));
    EXPECT_TRUE(session.wait_for_text("xterm-256color hello"));
    EXPECT_TRUE(session.wait_for_text("/tmp"));
    EXPECT_GT(session.output_size(), 0u);
}

TEST(Harness, ResizeReachesTheProgram) {
    // The shell prints the pty's size on each SIGWINCH, which proves the resize reached the
    // program and not only the emulator.
    e2e::Session session(shell("trap 'stty size' WINCH; echo ready; while :; do sleep 0.05; done"));
    ASSERT_TRUE(session.wait_for_text("ready"));
    session.resize(40, 120);
    EXPECT_TRUE(session.wait_for_text("40 120")) << session.screen_text();
    EXPECT_EQ(session.rows(), 40);
    EXPECT_EQ(session.cols(), 120);
}

TEST(Harness, ReadsColoursAndAttributesOfCells) {
    // SGR 1;31;44 gives palette indexes 1 and 4 with bold; 5;38;5;200 gives blink with index 200;
    // after the reset the third cell is back to the default colour.
    e2e::Session session(shell("printf '\\033[1;31;44mA\\033[0m\\033[5;38;5;200mB\\033[0mC'; sleep 1"));
    ASSERT_TRUE(session.wait_for_text("ABC"));
    const e2e::CellInfo a = session.cell(0, 0), b = session.cell(0, 1), c = session.cell(0, 2);
    EXPECT_EQ(a.fg.index, 1);
    EXPECT_EQ(a.bg.index, 4);
    EXPECT_TRUE(a.bold);
    EXPECT_EQ(b.fg.index, 200);
    EXPECT_TRUE(b.blink);
    EXPECT_TRUE(c.fg.is_default);
    EXPECT_FALSE(c.blink);
}

TEST(Harness, FollowsTheMouseModeEvenWhenSetWithOtherModes) {
    e2e::Session session(
        shell("printf '\\033[?1006;1002hon\\r\\n'; read -r line; printf '\\033[?1002lX\\r\\n'; sleep 1"));
    ASSERT_TRUE(session.wait_for_text("on"));
    EXPECT_EQ(session.mouse_mode(), 1002);
    session.type("\r");
    ASSERT_TRUE(session.wait_for_text("X"));
    EXPECT_EQ(session.mouse_mode(), 0);
}

TEST(Harness, FindsTextByCellNotByByte) {
    // The two three-byte characters before "ab" take one cell each, so "ab" is found at column 3
    // although it starts at byte 7.
    e2e::Session session(shell("printf '\342\225\224\342\225\220 ab\r\n'; sleep 1"));  // "╔═ ab"
    ASSERT_TRUE(session.wait_for_text("ab"));
    int row = -1, col = -1;
    ASSERT_TRUE(session.find_text("ab", row, col));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 3);
    EXPECT_EQ(session.char_at(0, 0), U'╔');
    EXPECT_FALSE(session.find_text("zz", row, col));
}

}  // namespace
