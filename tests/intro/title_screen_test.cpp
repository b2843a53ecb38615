// The title program in the end-to-end harness: what a player reads on a
// terminal without pixels, in each colour depth and at each size, and how
// the title follows a change of the window's size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

const std::string kPrompt = "Press any key to begin...";
const std::string kLoading = "Loading, Please Stand By...";

e2e::Options title_options(const std::string& term, int rows, int cols) {
    e2e::Options o;
    o.argv = {INTRO_BINARY};
    o.term = term;
    o.rows = rows;
    o.cols = cols;
    o.env = {{"COLORTERM", ""}, {"TMUX", ""}, {"KITTY_WINDOW_ID", ""}, {"TERM_PROGRAM", ""}};
    return o;
}

std::string without_blanks(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

// Every text of the title, read off the screen; the headline words may be
// spaced out.
void expect_title_texts(const e2e::Session& s, const std::string& what) {
    for (const char* text : {"The Tovrin Trivia Pro", "Presents:", "( Skyreel - I )", kPrompt.c_str()}) {
        EXPECT_TRUE(s.screen_contains(text)) << what << ": " << text << "\n" << s.screen_text();
    }
    const std::string squeezed = without_blanks(s.screen_text());
    EXPECT_NE(squeezed.find("CLASSIC"), std::string::npos) << what;
    EXPECT_NE(squeezed.find("VOIDFARER"), std::string::npos) << what;
}

// The colour modes the game would choose in the same terminal.
enum class Depth { two, eight, sixteen, c256, direct };

struct DepthCase {
    const char* term;
    std::vector<std::pair<std::string, std::string>> env;
    Depth depth;
};

const DepthCase kDepths[] = {
    {"xterm-256color", {{"COLORTERM", "truecolor"}}, Depth::direct},
    {"xterm-256color", {}, Depth::c256},
    // mlterm's own TERM lists eight colours; MLTERM says it takes 256.
    {"mlterm", {{"MLTERM", "3.9.3"}}, Depth::c256},
    // GNU screen passes the outer terminal's COLORTERM on, but takes no
    // direct colour itself.
    {"screen", {{"COLORTERM", "truecolor"}}, Depth::sixteen},
    {"xterm", {}, Depth::eight},
    {"linux", {}, Depth::eight},
    {"vt100", {}, Depth::two},
};

// The prompt's letters in the frame's brightest colour on its black, as the
// game would send white and black, or in the terminal's own colours when
// it has two.
void expect_prompt_colours(const e2e::Session& s, Depth depth, const std::string& what) {
    int row = 0, col = 0;
    ASSERT_TRUE(s.find_text(kPrompt, row, col)) << what;
    const e2e::CellInfo c = s.cell(row, col);
    switch (depth) {
    case Depth::direct:
        EXPECT_EQ(c.fg.index, -1) << what;
        EXPECT_EQ(c.bg.index, -1) << what;
        EXPECT_EQ((std::vector<int>{c.fg.r, c.fg.g, c.fg.b, c.bg.r, c.bg.g, c.bg.b}),
                  (std::vector<int>{255, 255, 255, 0, 0, 0}))
            << what;
        break;
    case Depth::c256:
        EXPECT_EQ(c.fg.index, 231) << what;
        EXPECT_EQ(c.bg.index, 16) << what;
        break;
    case Depth::sixteen:
        EXPECT_EQ(c.fg.index, 15) << what;
        EXPECT_EQ(c.bg.index, 0) << what;
        break;
    case Depth::eight:
        EXPECT_EQ(c.fg.index, 7) << what;
        EXPECT_EQ(c.bg.index, 0) << what;
        break;
    case Depth::two:
        EXPECT_TRUE(c.fg.is_default) << what;
        EXPECT_TRUE(c.bg.is_default) << what;
        break;
    }
    EXPECT_FALSE(c.reverse) << what;
}

// Whether a colour set by the program is one the depth sends: exact
// colours, entries of the 256-colour palette beyond the theme's sixteen,
// the sixteen or the eight ANSI colours; with 2, no colour at all, so the
// screen reads the same on light and dark backgrounds.
bool within_depth(const e2e::Color& c, Depth depth) {
    if (depth == Depth::two) return c.is_default;
    if (c.is_default) return true;
    switch (depth) {
    case Depth::direct: return c.index < 0;
    case Depth::c256: return c.index >= 16;
    case Depth::sixteen: return c.index >= 0 && c.index < 16;
    case Depth::eight: return c.index >= 0 && c.index < 8;
    case Depth::two: break;
    }
    return false;
}

void expect_colours_within_depth(const e2e::Session& s, Depth depth, const std::string& what) {
    int stray = 0, coloured = 0;
    for (int r = 0; r < s.rows(); ++r) {
        for (int c = 0; c < s.cols(); ++c) {
            const e2e::CellInfo cell = s.cell(r, c);
            if (!within_depth(cell.fg, depth) || !within_depth(cell.bg, depth)) ++stray;
            if (!cell.fg.is_default || !cell.bg.is_default) ++coloured;
        }
    }
    EXPECT_EQ(stray, 0) << what;
    if (depth != Depth::two) {
        EXPECT_GT(coloured, s.rows() * s.cols() / 4) << what;
    }
}

TEST(IntroTitleScreen, SymbolTitleIsReadableAtEveryDepthAndSize) {
    const int sizes[][2] = {{25, 80}, {48, 150}, {20, 70}};
    for (const DepthCase& d : kDepths) {
        for (const auto& size : sizes) {
            std::string what = std::string(d.term) + " " + std::to_string(size[1]) + "x" + std::to_string(size[0]);
            e2e::Options options = title_options(d.term, size[0], size[1]);
            for (const auto& variable : d.env) {
                options.env.push_back(variable);
                what += " " + variable.first + "=" + variable.second;
            }
            e2e::Session s(options);
            ASSERT_TRUE(s.wait_for_text(kPrompt)) << what << "\n" << s.screen_text();
            s.settle();
            expect_title_texts(s, what);
            expect_prompt_colours(s, d.depth, what);
            expect_colours_within_depth(s, d.depth, what);
            EXPECT_FALSE(s.cursor_visible()) << what;
            s.type("x");
            ASSERT_TRUE(s.wait_exit()) << what;
            EXPECT_TRUE(WIFEXITED(s.wait_status()) && WEXITSTATUS(s.wait_status()) == 0) << what;
            EXPECT_EQ(s.row_text(0).substr(0, kLoading.size()), kLoading) << what;
        }
    }
}

int last_drawn_row(const e2e::Session& s) {
    for (int r = s.rows() - 1; r >= 0; --r) {
        if (s.row_text(r).find_first_not_of(' ') != std::string::npos) return r;
    }
    return -1;
}

// Whether the picture is centred across the whole width: as many blank
// cells left of the frame as right of it on the middle row.
bool centred(const e2e::Session& s) {
    const int row = s.rows() / 2;
    int first = -1, last = -1;
    for (int c = 0; c < s.cols(); ++c) {
        if (s.char_at(row, c) == U' ' || s.char_at(row, c) == 0) continue;
        if (first < 0) first = c;
        last = c;
    }
    return first >= 0 && std::abs(first - (s.cols() - 1 - last)) <= 1;
}

TEST(IntroTitleScreen, TitleIsDrawnAgainAtTheNewSize) {
    struct Step {
        int rows, cols;
    };
    const Step steps[] = {{48, 150}, {20, 70}, {30, 100}};
    e2e::Session s(title_options("xterm-256color", 25, 80));
    ASSERT_TRUE(s.wait_for_text(kPrompt));
    s.settle();
    for (const Step& step : steps) {
        const std::string what = std::to_string(step.cols) + "x" + std::to_string(step.rows);
        s.resize(step.rows, step.cols);
        // Drawn again: centred in the new width, reaching the new bottom
        // row, with the texts whole.
        ASSERT_TRUE(s.wait_for([&] {
            return centred(s) && last_drawn_row(s) >= step.rows - 3 && s.screen_contains(kPrompt);
        })) << what
            << "\n"
            << s.screen_text();
        s.settle();
        expect_title_texts(s, what);
        int row = 0, col = 0;
        ASSERT_TRUE(s.find_text(kPrompt, row, col));
        EXPECT_GT(row, step.rows / 2) << what << ": the prompt sits in the lower half";
        EXPECT_LT(row, step.rows - 2) << what;
    }
    s.type("x");
    ASSERT_TRUE(s.wait_exit());
    EXPECT_TRUE(WIFEXITED(s.wait_status()) && WEXITSTATUS(s.wait_status()) == 0);
    EXPECT_EQ(s.row_text(0).substr(0, kLoading.size()), kLoading);
    EXPECT_FALSE(s.alt_screen());
}

}  // namespace
