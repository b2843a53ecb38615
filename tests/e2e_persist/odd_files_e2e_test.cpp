// The real game with odd files in its folder: a FIFO, a symbolic link or a
// folder where one of its files belongs.  Each is refused at once with the
// message that file's own error path gives, at start, at F1 and at Game
// Instructions; the game never waits for a writer that does not come and
// never writes through a link.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/e2e/game_folder.h"
#include "tests/e2e/harness.h"
#include "tests/support/text_files.h"

namespace {

enum class Odd { kFifo, kDanglingLink, kLinkOutside };

void make_odd(Odd odd, const std::string& path, const std::string& outside) {
    switch (odd) {
    case Odd::kFifo: ASSERT_EQ(0, mkfifo(path.c_str(), 0600)); break;
    case Odd::kDanglingLink: ASSERT_EQ(0, symlink("/nonexistent/x", path.c_str())); break;
    case Odd::kLinkOutside: ASSERT_EQ(0, symlink(outside.c_str(), path.c_str())); break;
    }
}

class OddFilesE2E : public ::testing::Test {
protected:
    e2e::Options options() const { return folder_.start(TRIVIA_BIN); }
    void SetUp() override {
        outside_ = outside_dir_.path("theirs");
        std::ofstream(outside_) << "not the game's";
    }
    std::string outside_contents() const { return testsupport::read_file(outside_); }

    e2e::GameFolder folder_{QUESTION_FILE};
    testsupport::ScratchDir outside_dir_{"trivia-outside"};
    std::string outside_;
};

// Files read or written at start: the program ends with status 1 and its
// message visible, promptly.
struct AtStart {
    const char* file;
    Odd odd;
    const char* message;
    const char* second_line;  // nullptr: none asked for
};

const AtStart kAtStart[] = {
    {"tgvf1.ovl", Odd::kFifo, "Error opening Trivia Data File...", nullptr},
    {"tgvf1.ovl", Odd::kDanglingLink, "Error opening Trivia Data File...", nullptr},
    {"tgvf1.def", Odd::kFifo, "opening default file", "tgvf1.def is not a regular file."},
    {"tgvf1.den", Odd::kFifo, "default file", "tgvf1.den is not a regular file."},
    {"tgvf1.def", Odd::kDanglingLink, "opening default file", "tgvf1.def is a symbolic link"},
    {"tgvf1.col", Odd::kLinkOutside, "opening color file", "tgvf1.col is a symbolic link"},
    {"tgvf1.con", Odd::kDanglingLink, "color file", "tgvf1.con is a symbolic link"},
};

class AtStartE2E : public OddFilesE2E, public ::testing::WithParamInterface<AtStart> {};

TEST_P(AtStartE2E, EndsAtOnceWithTheFilesOwnMessage) {
    const AtStart& c = GetParam();
    std::remove(folder_.file(c.file).c_str());
    make_odd(c.odd, folder_.file(c.file), outside_);
    e2e::Session s(options());
    ASSERT_TRUE(s.wait_exit()) << "the game waits at start\n" << s.screen_text();
    EXPECT_TRUE(WIFEXITED(s.wait_status()) && WEXITSTATUS(s.wait_status()) == 1);
    EXPECT_FALSE(s.alt_screen());
    EXPECT_TRUE(s.screen_contains(c.message)) << s.screen_text();
    if (c.second_line) {
        EXPECT_TRUE(s.screen_contains(c.second_line)) << s.screen_text();
    }
    EXPECT_EQ("not the game's", outside_contents());
}

std::string at_start_name(const ::testing::TestParamInfo<AtStart>& param) {
    static const char* const kOdd[] = {"fifo", "dangling_link", "link_outside"};
    std::string name = std::string(param.param.file) + "_" + kOdd[static_cast<int>(param.param.odd)];
    for (char& ch : name)
        if (ch == '.') ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, AtStartE2E, ::testing::ValuesIn(kAtStart), at_start_name);

// F1 over a FIFO as the help file: the help window says it has no help
// file, a key closes it, and the game goes on.
TEST_F(OddFilesE2E, HelpFileThatIsAFifoIsNotFoundAndTheGameGoesOn) {
    make_odd(Odd::kFifo, folder_.file("TGVF1.HLP"), outside_);
    e2e::Session s(options());
    ASSERT_TRUE(s.wait_for_text("Play a Game of Trivia")) << s.screen_text();
    s.settle(300);
    s.press(e2e::Key::F1);
    ASSERT_TRUE(s.wait_for_text("Help file not found:  TGVF1.HLP")) << s.screen_text();
    s.press(e2e::Key::Enter);
    ASSERT_TRUE(s.wait_for([&] { return !s.screen_contains("Help file not found"); })) << s.screen_text();
    s.type("q");
    ASSERT_TRUE(s.wait_exit());
    EXPECT_TRUE(WIFEXITED(s.wait_status()) && WEXITSTATUS(s.wait_status()) == 0);
}

// Game Instructions over a FIFO or a link as the manual: the manual's own
// error, then the main menu again.
TEST_F(OddFilesE2E, ManualThatIsAFifoOrALinkShowsItsOpeningError) {
    for (Odd odd : {Odd::kFifo, Odd::kLinkOutside}) {
        std::remove(folder_.file("tgmanual.doc").c_str());
        make_odd(odd, folder_.file("tgmanual.doc"), outside_);
        e2e::Session s(options());
        ASSERT_TRUE(s.wait_for_text("Game Instructions")) << s.screen_text();
        s.settle(300);
        s.type("i");
        ASSERT_TRUE(s.wait_for_text("Error opening tgmanual.doc")) << s.screen_text();
        EXPECT_FALSE(s.screen_contains("not the game's"));
    }
}

}  // namespace
