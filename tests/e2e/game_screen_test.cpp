// The game's back drop in terminals of every kind, read back through the
// emulator: the classic palette whatever the theme, and the shade pattern
// of the back drop and the shadows never made bold.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/game_folder.h"
#include "tests/e2e/harness.h"

namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;

std::unique_ptr<e2e::Session> start_game(const e2e::GameFolder& folder, const std::string& term,
                                         const Environment& env) {
    e2e::Options options;
    options.argv = {TRIVIA_BIN};
    options.cwd = folder.path();
    options.term = term;
    options.env = env;
    auto game = std::make_unique<e2e::Session>(options);
    EXPECT_TRUE(game->wait_for([&] {
        return game->row_text(15).find("Quit") != std::string::npos && game->screen_contains("[ F1 = Help ]");
    })) << game->screen_text();
    game->settle();
    return game;
}

uint32_t rgb(const e2e::Color& c) { return static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b); }

// Column of the first letter of `text` on row `row`.
int column_of(const e2e::Session& s, const std::string& text) {
    int row = 0, col = -1;
    s.find_text(text, row, col);
    return col;
}

TEST(GameScreen, BackDropTitleAndHelpLabelAreWhiteOnClassicLightGrey) {
    e2e::GameFolder folder(QUESTION_FILE);
    auto game = start_game(folder, "xterm-256color", {{"COLORTERM", "truecolor"}});
    const int title = column_of(*game, "Tovrin Trivia Pro");
    const int help = column_of(*game, "F1 = Help");
    ASSERT_GE(title, 0);
    ASSERT_GE(help, 0);
    for (const auto& [row, col] : {std::pair{0, title}, std::pair{24, help}}) {
        const e2e::CellInfo cell = game->cell(row, col);
        EXPECT_EQ(rgb(cell.fg), 0xFFFFFFu) << row;
        EXPECT_EQ(rgb(cell.bg), 0xAAAAAAu) << row;
    }
    const e2e::CellInfo shade = game->cell(1, 1);
    EXPECT_EQ(shade.ch, U'▓');
    EXPECT_EQ(rgb(shade.fg), 0x555555u);
    EXPECT_EQ(rgb(shade.bg), 0xAAAAAAu);
}

TEST(GameScreen, PlainXtermEntryKeepsTheShadePatternWithoutBold) {
    e2e::GameFolder folder(QUESTION_FILE);
    // xterm says "xterm" (eight colours); told it is xterm, the game uses 256.
    auto in_xterm = start_game(folder, "xterm", {{"XTERM_VERSION", "XTerm(390)"}});
    EXPECT_EQ(in_xterm->cell(1, 1).fg.index, 240);  // dark grey
    EXPECT_EQ(in_xterm->cell(1, 1).bg.index, 248);  // light grey
    EXPECT_FALSE(in_xterm->cell(1, 1).bold);
    // With nothing but the entry: eight colours, the shade dark on light
    // grey, never bold; the title's bright white is bold.
    e2e::GameFolder other(QUESTION_FILE);
    auto plain = start_game(other, "xterm", {});
    const e2e::CellInfo shade = plain->cell(1, 1);
    EXPECT_EQ(shade.ch, U'▓');
    EXPECT_FALSE(shade.bold);
    EXPECT_EQ(shade.fg.index, 0);
    EXPECT_EQ(shade.bg.index, 7);
    EXPECT_TRUE(plain->cell(0, column_of(*plain, "Tovrin Trivia Pro")).bold);
    // The welcome window's shadow over the back drop: dark grey on black shades.
    for (int row = 3; row < 25; ++row) {
        for (int col = 0; col < 80; ++col) {
            const e2e::CellInfo cell = plain->cell(row, col);
            if (cell.ch == U'▓') {
                EXPECT_FALSE(cell.bold) << row << "," << col;
            }
        }
    }
}

// How the terminal shows the main menu's bar (light grey behind the first
// item, row 11) in each colour mode.
enum class Mode { kDirect, k256, kSixteen };

struct ColourCase {
    const char* what;
    const char* term;
    Environment env;
    Mode mode;
};

const ColourCase kColourCases[] = {
    // GNU screen passes the outer terminal's COLORTERM on but cannot show
    // direct colour: the game sends what screen's entry allows.
    {"GNU screen in a truecolor terminal", "screen", {{"COLORTERM", "truecolor"}}, Mode::kSixteen},
    {"GNU screen with 256 colours", "screen-256color", {{"COLORTERM", "truecolor"}}, Mode::k256},
    // tmux also names itself "screen"; it does take direct colour.
    {"tmux", "screen", {{"TMUX", "/tmp/tmux-1000/default,42,0"}, {"COLORTERM", "truecolor"}}, Mode::kDirect},
    // mlterm's entry lists eight colours; MLTERM says it has 256.
    {"mlterm", "mlterm", {{"MLTERM", "3.9.3"}}, Mode::k256},
};

TEST(GameScreen, MenuBarKeepsItsColoursInEveryTerminal) {
    constexpr int kBarRow = 11, kItemCol = 29;
    for (const ColourCase& c : kColourCases) {
        SCOPED_TRACE(c.what);
        e2e::GameFolder folder(QUESTION_FILE);
        auto game = start_game(folder, c.term, c.env);
        const e2e::CellInfo bar = game->cell(kBarRow, kItemCol);
        const e2e::CellInfo item = game->cell(kBarRow + 1, kItemCol);
        const e2e::CellInfo shade = game->cell(1, 1);
        switch (c.mode) {
        case Mode::kDirect:
            EXPECT_EQ(rgb(bar.bg), 0xAAAAAAu);
            EXPECT_EQ(bar.bg.index, -1);
            EXPECT_EQ(rgb(shade.fg), 0x555555u);
            break;
        case Mode::k256:
            EXPECT_EQ(bar.bg.index, 248);
            EXPECT_EQ(shade.fg.index, 240);
            EXPECT_EQ(shade.bg.index, 248);
            break;
        case Mode::kSixteen:
            EXPECT_EQ(bar.bg.index, 7);
            EXPECT_EQ(shade.fg.index, 8);
            EXPECT_EQ(shade.bg.index, 7);
            break;
        }
        EXPECT_NE(rgb(item.bg), rgb(bar.bg)) << "the bar stands out from the other items";
        EXPECT_FALSE(shade.bold);
        // Nothing the terminal cannot show was sent.
        const bool direct = game->output().find("8;2;") != std::string::npos;
        EXPECT_EQ(direct, c.mode == Mode::kDirect);
        if (c.mode == Mode::kSixteen) {
            EXPECT_EQ(game->output().find("8;5;"), std::string::npos);
        }
    }
}

}  // namespace
