// The game itself under the key encodings a terminal database may not list
// for its TERM: tmux sends ESC [ 1 ~ and ESC [ 4 ~ for Home and End under
// xterm-256color, the Linux console ESC [ [ A for F1.  They act as their
// keys, and a sequence the game does not know types nothing.  Nor does
// anything the player did not type as a key: a paste, or an Alt-key.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <functional>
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
        {"\x1b[4~", kFirstItemRow + 4},   {"\x1b[1~", kFirstItemRow},    {"\x1b[8~", kFirstItemRow + 4},
        {"\x1b[7~", kFirstItemRow},       {"\x1bOF", kFirstItemRow + 4}, {"\x1bOH", kFirstItemRow},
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

// Text of the cells right of `prompt` on its row, blanks left out.
std::string field_after(const e2e::Session& s, const std::string& prompt) {
    int row = 0, col = 0;
    if (!s.find_text(prompt, row, col)) return "?";
    std::string field;
    for (int c = col + static_cast<int>(prompt.size()); c < s.cols(); ++c) {
        const char32_t ch = s.char_at(row, c);
        if (ch >= U'!' && ch <= U'~') field += static_cast<char>(ch);
    }
    return field;
}

// A place in the game, what it must still show after the stray input, and
// a key that then acts as it should.
struct StrayInputCase {
    const char* name;
    std::function<void(e2e::Session&)> reach;
    std::function<bool(const e2e::Session&)> unchanged;
    const char* key;
    std::function<bool(const e2e::Session&)> acted;
};

const std::string kPrompt = "Enter the number of players (1-10) :";

const StrayInputCase kStrayInputCases[] = {
    {"main_menu", [](e2e::Session&) {},
     [](const e2e::Session& s) {
         return bar_row(s) == kFirstItemRow && s.screen_contains("Welcome to the Tovrin Trivia Pro") &&
                !s.screen_contains("Game Instructions ]") && !s.screen_contains("Please select");
     },
     "\x1b[B", [](const e2e::Session& s) { return bar_row(s) == kFirstItemRow + 1; }},
    {"question",
     [](e2e::Session& s) {
         s.type("p");
         ASSERT_TRUE(s.wait_for_text("Restore a Saved Game")) << s.screen_text();
         s.settle(200);
         s.type("b");
         ASSERT_TRUE(s.wait_for_text("YOUR TURN")) << s.screen_text();
         s.settle(200);
         s.type(" ");
         ASSERT_TRUE(s.wait_for_text("Please Enter Selection (1-4) ?")) << s.screen_text();
     },
     [](const e2e::Session& s) {
         return s.screen_contains("Please Enter Selection (1-4) ?") && !s.screen_contains("HINT!") &&
                !s.screen_contains("Press any key to continue") && !s.screen_contains("[ Help ]");
     },
     "1", [](const e2e::Session& s) { return s.screen_contains("Press any key to continue"); }},
    {"form",
     [](e2e::Session& s) {
         s.type("\r");
         ASSERT_TRUE(s.wait_for_text("Please select the type of game")) << s.screen_text();
         s.settle(150);
         s.type("q");
         ASSERT_TRUE(s.wait_for_text(kPrompt)) << s.screen_text();
     },
     [](const e2e::Session& s) { return field_after(s, kPrompt).empty() && !s.screen_contains("Handicap"); }, "3",
     [](const e2e::Session& s) { return field_after(s, kPrompt) == "3"; }},
};

class StrayInput : public ::testing::TestWithParam<StrayInputCase> {};

TEST_P(StrayInput, PasteAndAltKeysDoNothing) {
    const StrayInputCase& c = GetParam();
    e2e::GameFolder folder(QUESTION_FILE);
    auto game = start_game(folder);
    c.reach(*game);
    ASSERT_FALSE(HasFatalFailure());
    game->settle(300);
    ASSERT_TRUE(game->bracketed_paste());
    // What a player might paste by accident: menu letters, answers, the
    // hint key, Enter, an arrow; then Alt with letters and digits.
    game->paste("quit now\rThe answer is 3, or h for a hint: 1 2 4\r\x1b[B");
    for (const char* alt : {"\x1bq", "\x1bi", "\x1bs",
                            "\x1b"
                            "c",
                            "\x1bh",
                            "\x1b"
                            "2",
                            "\x1b"
                            "3",
                            "\x1bp"}) {
        game->type(alt);
        game->settle(60);
    }
    game->settle(500, 1500);  // the answer timer writes every 0.4 s: never quiet for long
    EXPECT_FALSE(game->exited());
    EXPECT_TRUE(c.unchanged(*game)) << game->screen_text();
    // The keyboard still works.
    game->type(c.key);
    EXPECT_TRUE(game->wait_for([&] { return c.acted(*game); })) << game->screen_text();
}

INSTANTIATE_TEST_SUITE_P(Places, StrayInput, ::testing::ValuesIn(kStrayInputCases),
                         [](const ::testing::TestParamInfo<StrayInputCase>& place) {
                             return std::string(place.param.name);
                         });

}  // namespace
