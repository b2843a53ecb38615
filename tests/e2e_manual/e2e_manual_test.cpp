// " Game Instructions" as a player meets it: the real game, in a folder
// holding the shipped manual, shows the manual in its viewer window and
// pages through it with the keys of the bottom line; Enter goes back to
// the main menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/game_folder.h"
#include "tests/e2e/harness.h"

namespace {

constexpr int kPage = 22;

std::vector<std::string> manual_lines() {
    std::vector<std::string> lines;
    std::ifstream in(MANUAL_FILE);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Columns 1-78 of a screen row, trailing blanks cut.
std::string page_row(const e2e::Session& s, int row) {
    std::string text;
    for (int col = 1; col <= 78; ++col) {
        const char32_t ch = s.char_at(row, col);
        text += ch < 128 ? static_cast<char>(ch) : '?';
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

class ManualE2E : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(MANUAL_FILE, folder_.file("tgmanual.doc"));
        ASSERT_GT(lines_.size(), static_cast<size_t>(3 * kPage));
    }

    std::unique_ptr<e2e::Session> start() const {
        e2e::Options o;
        o.argv = {TRIVIA_BIN};
        o.cwd = folder_.path();
        return std::make_unique<e2e::Session>(o);
    }

    // True once rows 1-22 show the manual from line `top` (1-based).
    bool shows_page_from(e2e::Session& s, int top) const {
        return s.wait_for([&] {
            for (int r = 0; r < kPage; ++r) {
                const size_t k = static_cast<size_t>(top - 1 + r);
                if (page_row(s, 1 + r) != (k < lines_.size() ? lines_[k] : "")) return false;
            }
            return true;
        });
    }

    std::string where(const e2e::Session& s) const { return s.screen_text(); }

    e2e::GameFolder folder_{QUESTION_FILE};
    std::vector<std::string> lines_ = manual_lines();
};

TEST_F(ManualE2E, GameInstructionsShowsTheManualAndPagesThroughIt) {
    auto s = start();
    ASSERT_TRUE(s->wait_for_text("Game Instructions")) << where(*s);
    s->type("i");
    ASSERT_TRUE(s->wait_for_text("[ The Tovrin Trivia Pro - Instructions ]")) << where(*s);
    EXPECT_TRUE(s->wait_for_text("[ <ENTER> to Exit ]")) << s->row_text(23);
    ASSERT_TRUE(shows_page_from(*s, 1)) << where(*s);

    s->press(e2e::Key::PageDown);
    ASSERT_TRUE(shows_page_from(*s, 1 + kPage)) << where(*s);
    s->press(e2e::Key::Down);
    ASSERT_TRUE(shows_page_from(*s, 2 + kPage)) << where(*s);
    s->press(e2e::Key::PageUp);
    ASSERT_TRUE(shows_page_from(*s, 2)) << where(*s);
    s->press(e2e::Key::Up);
    ASSERT_TRUE(shows_page_from(*s, 1)) << where(*s);

    // Up on the first line only sounds the terminal's bell: the page stays
    // as it is.
    const auto bells = [&] { return std::count(s->output().begin(), s->output().end(), '\a'); };
    s->settle();
    const auto bells_before = bells();
    s->press(e2e::Key::Up);
    EXPECT_TRUE(s->wait_for([&] { return bells() > bells_before; }));
    s->settle();
    EXPECT_TRUE(shows_page_from(*s, 1)) << where(*s);

    const int last_top = static_cast<int>(lines_.size()) - kPage + 1;
    s->press(e2e::Key::End);
    ASSERT_TRUE(shows_page_from(*s, last_top)) << where(*s);
    s->press(e2e::Key::Home);
    ASSERT_TRUE(shows_page_from(*s, 1)) << where(*s);

    s->press(e2e::Key::Enter);
    ASSERT_TRUE(s->wait_for([&] {
        return !s->screen_contains("Instructions ]") && s->screen_contains("Play a Game of Trivia");
    })) << where(*s);
    s->type("q");
    EXPECT_TRUE(s->wait_exit());
}

}  // namespace
