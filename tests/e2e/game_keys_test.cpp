// The game itself under the key encodings a terminal database may not list
// for its TERM: tmux sends ESC [ 1 ~ and ESC [ 4 ~ for Home and End under
// xterm-256color, the Linux console ESC [ [ A for F1.  They act as their
// keys, and a sequence the game does not know types nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/e2e/game_folder.h"
#include "tests/e2e/harness.h"

namespace {

// Main menu items start at row 11, column 26; the bar has a light-grey
// background (entry 248 of the 256 colours).
constexpr int kFirstItemRow = 11, kItemCol = 26, kBarBackground = 248;

std::unique_ptr<e2e::Session> start_game(const e2e::GameFolder& folder) {
    e2e::Options options;
    options.argv = {TRIVIA_BIN};
    options.cwd = folder.path();
    options.term = "xterm-256color";
    auto game = std::make_unique<e2e::Session>(options);
    EXPECT_TRUE(game->wait_for([&] { return game->row_text(15).find("Quit") != std::string::npos; }))
        << game->screen_text();
    return game;
}

int bar_row(const e2e::Session& s) {
    for (int row = kFirstItemRow; row < kFirstItemRow + 5; ++row)
        if (s.cell(row, kItemCol + 3).bg.index == kBarBackground) return row;
    return -1;
}

bool bar_on(e2e::Session& s, int row) {
    return s.wait_for([&] { return bar_row(s) == row; });
}

TEST(GameKeys, HomeAndEndInEveryEncodingMoveTheMenuBar) {
    e2e::GameFolder folder(QUESTION_FILE);
    auto game = start_game(folder);
    const struct {
        const char* bytes;
        int row;
    } moves[] = {
        {"\x1b[4~", kFirstItemRow + 4}, {"\x1b[1~", kFirstItemRow}, {"\x1b[8~", kFirstItemRow + 4},
        {"\x1b[7~", kFirstItemRow},     {"\x1bOF", kFirstItemRow + 4}, {"\x1bOH", kFirstItemRow},
        {"\x1b[1;5F", kFirstItemRow + 4}, {"\x1b[H", kFirstItemRow},
    };
    for (const auto& m : moves) {
        game->settle(100);
        game->type(m.bytes);
        EXPECT_TRUE(bar_on(*game, m.row)) << m.bytes + 1;
    }
    // Unknown sequences are swallowed: the letters in them choose nothing.
    game->type("\x1b[99~\x1b[Q\x1b[1;2S\x1bOz");
    game->settle(300);
    EXPECT_EQ(bar_row(*game), kFirstItemRow);
    EXPECT_TRUE(game->screen_contains("Welcome to the Tovrin Trivia Pro")) << game->screen_text();
}

TEST(GameKeys, HomeInATextFieldTypesNothing) {
    e2e::GameFolder folder(QUESTION_FILE);
    auto game = start_game(folder);
    game->type("\r");  // "Setup Trivia Game Play"
    ASSERT_TRUE(game->wait_for_text("Please select the type of game")) << game->screen_text();
    game->settle(150);
    game->type("q");
    ASSERT_TRUE(game->wait_for_text("Enter the number of players (1-10) :")) << game->screen_text();
    game->settle(150);
    game->type("\x1b[1~");
    game->type("\x1b[4~");
    game->type("3");
    // The field holds the 3 alone: neither "1" nor "4" nor "[1~" came in.
    const std::string prompt = "Enter the number of players (1-10) :";
    std::string field;
    ASSERT_TRUE(game->wait_for([&] {
        int row = 0, col = 0;
        if (!game->find_text(prompt, row, col)) return false;
        field.clear();
        for (int c = col + static_cast<int>(prompt.size()); c < game->cols(); ++c) {
            const char32_t ch = game->char_at(row, c);
            if (ch >= U'!' && ch <= U'~') field += static_cast<char>(ch);
        }
        return field.find('3') != std::string::npos;
    })) << game->screen_text();
    EXPECT_EQ(field, "3");
}

}  // namespace
