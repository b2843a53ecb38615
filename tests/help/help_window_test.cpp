// The help window through the fake backend: F1 reaches it from any key
// read, it shows the pages and links of a small help file written into a
// scratch game folder, and everything comes back as it was when it closes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/fake_backend.h"
#include "tests/support/scratch_dir.h"
#include "ui/help_file.h"
#include "ui/help_window.h"
#include "ui/toolkit.h"

namespace {

namespace hf = ui::helpfile;

// Attributes told apart on screen.
constexpr int kWindow = 0x70, kText = 0x71, kXref = 0x74, kBar = 0x1F;
// The window's first text row and column, and where the page label sits.
constexpr int kRow = 4, kCol = 9, kBorderRow = 21, kLabelCol = 60;
const std::string kLabelFirst = "\xC4\xC4\xC4\xC4\xC4PgDn", kLabelMiddle = "PgUp/PgDn",
                  kLabelLast = "\xC4\xC4\xC4\xC4\xC4PgUp", kLabelOnly(9, '\xC4');

constexpr int kThreePages = 5, kSingle = 6, kLinker = 7;

std::vector<hf::Category> fixture_topics() {
    return {
        {kThreePages, "Three Pages", {{"Alpha page"}, {"Beta page"}, {"Gamma page"}}},
        {kSingle, "Single", {{"Only page", "second line"}}},
        {kLinker, "Linker", {{"Linker page", "Up ^^caret here", "See: ^Three Pages^  ^Nowhere^  ^Single^"}}},
    };
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string screen_text(int row, int col, int len) {
    std::string s;
    for (int c = col; c < col + len && c < ui::kCols; ++c) s += static_cast<char>(ui_screen().at(row, c).ch);
    return s;
}

class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui_init(&fb);
        whelpdef("tgvf1.hlp", keys::F1, kWindow, kText, kXref, kBar, nullptr);
        whelpset_handler(ui::show_help_window);
        write_bytes(folder.path("TGVF1.HLP"), hf::encode(fixture_topics()));
        base = wopen(0, 0, 24, 79, 5, 0x07, 0x07);
    }
    void TearDown() override { ui_shutdown(); }

    // Checks `text` at (row, col) when the help window next waits for a key.
    void expect_at(int row, int col, const std::string& text, const std::string& what) {
        fb.then([=] { EXPECT_EQ(screen_text(row, col, static_cast<int>(text.size())), text) << what; });
    }

    testsupport::ScratchDir folder{"help-window", true};
    fake::FakeBackend fb;
    WHandle base = 0;
};

// One step of a case: a key pressed in help (0: none, the first look), then
// the text expected at a place of the screen.
struct Step {
    int key;
    int row, col;
    std::string text;
};

struct Case {
    const char* name;
    int category;
    std::vector<Step> steps;
};

const std::vector<Case> kCases = {
    {"page labels; PgUp on the first and PgDn on the last page do nothing",
     kThreePages,
     {{0, kRow, kCol, "Alpha page"},
      {0, kBorderRow, kLabelCol, kLabelFirst},
      {keys::PgUp, kRow, kCol, "Alpha page"},
      {keys::PgDn, kRow, kCol, "Beta page "},
      {0, kBorderRow, kLabelCol, kLabelMiddle},
      {keys::PgDn, kRow, kCol, "Gamma page"},
      {0, kBorderRow, kLabelCol, kLabelLast},
      {keys::PgDn, kRow, kCol, "Gamma page"},
      {keys::PgUp, kRow, kCol, "Beta page "},
      {keys::PgUp, kRow, kCol, "Alpha page"}}},
    {"a single page has a plain border and does not page",
     kSingle,
     {{0, kRow, kCol, "Only page"},
      {0, kRow + 1, kCol, "second line"},
      {0, kBorderRow, kLabelCol, kLabelOnly},
      {keys::PgDn, kRow, kCol, "Only page"},
      {keys::PgUp, kRow, kCol, "Only page"}}},
    {"^^ shows one caret and starts no link",
     kLinker,
     {{0, kRow, kCol, "Linker page"}, {0, kRow + 1, kCol, "Up ^caret here "}}},
    {"Enter follows the first link; PgDn then pages in the linked topic",
     kLinker,
     {{keys::Enter, kRow, kCol, "Alpha page"},
      {0, kBorderRow, kLabelCol, kLabelFirst},
      {keys::PgDn, kRow, kCol, "Beta page "}}},
    {"a link to a missing name: the message, then the current topic again",
     kLinker,
     {{keys::Right, kRow, kCol, "Linker page"},
      {keys::Enter, kRow, kCol, "Help category not found:  Nowhere"},
      {0, kRow + 1, kCol, "Press a key to continue."},
      {'x', kRow, kCol, "Linker page"}}},
    {"a link's first letter moves the bar without choosing",
     kLinker,
     {{'s', kRow, kCol, "Linker page"}, {keys::Enter, kRow, kCol, "Only page"}}},
};

TEST_F(HelpWindowTest, TableOfCases) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        whelpcat(c.category);
        fb.key(keys::F1);
        for (const Step& s : c.steps) {
            if (s.key != 0) fb.key(s.key);
            expect_at(s.row, s.col, s.text, c.name);
        }
        fb.key(keys::Esc).type("z");
        EXPECT_EQ(getxch() & 0xFF, 'z');
        EXPECT_EQ(fb.remaining(), 0u);
        EXPECT_EQ(whelpcur(), c.category);
        EXPECT_EQ(wactive(), base);
    }
}

TEST_F(HelpWindowTest, WindowTitleLinksAndBarInTheirColours) {
    whelpcat(kLinker);
    fb.key(keys::F1).then([] {
        EXPECT_EQ(screen_text(3, 36, 8), "[ Help ]");
        EXPECT_EQ(ui_screen().at(3, 8).ch, 218);  // single-line corners
        EXPECT_EQ(ui_screen().at(21, 71).ch, 217);
        EXPECT_EQ(ui_screen().at(kRow, kCol).attr, kText);
        // "See: " then the links: the first under the bar, the others as links.
        EXPECT_EQ(ui_screen().at(kRow + 2, kCol + 5).attr, kBar);
        EXPECT_EQ(ui_screen().at(kRow + 2, kCol + 5 + 10).attr, kBar);
        EXPECT_EQ(ui_screen().at(kRow + 2, kCol + 18).attr, kXref);
        EXPECT_EQ(ui_screen().at(kRow + 2, kCol + 27).attr, kXref);
        EXPECT_FALSE(ui_screen().cursor_visible);
    });
    fb.key(keys::Right).then([] {
        EXPECT_EQ(ui_screen().at(kRow + 2, kCol + 5).attr, kXref);
        EXPECT_EQ(ui_screen().at(kRow + 2, kCol + 18).attr, kBar);
    });
    fb.key(keys::Esc).type("z");
    EXPECT_EQ(getxch() & 0xFF, 'z');
}

// A page longer than the window (a file not made by the help compiler, its
// page never ended by "*P" or "*E"): one window's worth is read and shown
// from its first line, the rest follows on the next pages.
TEST_F(HelpWindowTest, APageLongerThanTheWindowShowsFromItsStartAndGoesOnWithPgDn) {
    std::vector<std::string> lines;
    for (int n = 1; n <= 20000; ++n) lines.push_back("Line " + std::to_string(n));
    write_bytes(folder.path("TGVF1.HLP"), hf::encode({{kSingle, "Long", {lines}}}));
    whelpcat(kSingle);
    fb.key(keys::F1);
    expect_at(kRow, kCol, "Line 1 ", "first page");
    expect_at(kRow + ui::kHelpPageRows - 1, kCol, "Line 16 ", "first page, last row");
    expect_at(kBorderRow, kLabelCol, kLabelFirst, "first page label");
    fb.key(keys::PgDn);
    expect_at(kRow, kCol, "Line 17 ", "second page");
    fb.key(keys::PgUp);
    expect_at(kRow, kCol, "Line 1 ", "back on the first page");
    fb.key(keys::Esc).type("z");
    EXPECT_EQ(getxch() & 0xFF, 'z');
}

TEST_F(HelpWindowTest, LeftClickOnALinkFollowsIt) {
    whelpcat(kLinker);
    fb.key(keys::F1).click(kRow + 2, kCol + 28);  // on "Single"
    expect_at(kRow, kCol, "Only page", "after the click");
    fb.key(keys::Esc).type("z");
    EXPECT_EQ(getxch() & 0xFF, 'z');
}

// The three messages: a key after each closes the window.
struct MessageCase {
    const char* name;
    int category;
    std::function<void(const testsupport::ScratchDir&)> prepare;
    std::string message;
};

TEST_F(HelpWindowTest, Messages) {
    const std::vector<MessageCase> cases = {
        {"category 0", 0, nullptr, "No help category defined."},
        {"missing file", kSingle, [](const testsupport::ScratchDir& d) { std::remove(d.path("TGVF1.HLP").c_str()); },
         "Help file not found:  TGVF1.HLP"},
        {"first line is not *I", kSingle,
         [](const testsupport::ScratchDir& d) {
             std::vector<uint8_t> bytes = hf::encode(fixture_topics());
             bytes[1] = 'X';
             write_bytes(d.path("TGVF1.HLP"), bytes);
         },
         "Help category not found:  6"},
        {"category not in the index", 99, nullptr, "Help category not found:  99"},
        // Odd files in place of the help file are not followed or waited on.
        {"a FIFO", kSingle,
         [](const testsupport::ScratchDir& d) {
             std::remove(d.path("TGVF1.HLP").c_str());
             ASSERT_EQ(0, mkfifo(d.path("TGVF1.HLP").c_str(), 0600));
         },
         "Help file not found:  TGVF1.HLP"},
        {"a symbolic link", kSingle,
         [](const testsupport::ScratchDir& d) {
             std::rename(d.path("TGVF1.HLP").c_str(), d.path("elsewhere").c_str());
             ASSERT_EQ(0, symlink(d.path("elsewhere").c_str(), d.path("TGVF1.HLP").c_str()));
         },
         "Help file not found:  TGVF1.HLP"},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(folder.path("TGVF1.HLP").c_str());  // whatever the case before left there
        write_bytes(folder.path("TGVF1.HLP"), hf::encode(fixture_topics()));
        if (c.prepare) c.prepare(folder);
        whelpcat(c.category);
        fb.key(keys::F1);
        expect_at(kRow, kCol, c.message, c.name);
        expect_at(kRow + 1, kCol, "Press a key to continue.", c.name);
        fb.type("q").then([] { EXPECT_NE(screen_text(3, 36, 8), "[ Help ]"); }).type("z");
        EXPECT_EQ(getxch() & 0xFF, 'z');
        EXPECT_EQ(fb.remaining(), 0u);
    }
}

TEST_F(HelpWindowTest, FirstLineInEitherCaseAndLowerCaseMarks) {
    // "*i", "*p" and "*e" count as well as their capitals.
    // The record's offset: the text starts after the first line and two records.
    const uint32_t offset = 3 + 36 + 36;
    std::string record = std::string("\x05\x00", 2) + "Lower" + std::string(25, '\0');
    for (int i = 0; i < 4; ++i) record.push_back(static_cast<char>((offset >> (8 * i)) & 0xFF));
    const std::string bytes =
        "*i\n" + record + std::string(32, '\0') + std::string("\xFF\xFF\xFF\xFF", 4) + "one\n*p\ntwo\n*e\nnever\n";
    std::ofstream(folder.path("TGVF1.HLP"), std::ios::binary) << bytes;
    whelpcat(5);
    fb.key(keys::F1);
    expect_at(kRow, kCol, "one", "page 1");
    fb.key(keys::PgDn);
    expect_at(kRow, kCol, "two  ", "page 2");
    expect_at(kBorderRow, kLabelCol, kLabelLast, "the last page");
    fb.key(keys::Esc).type("z");
    EXPECT_EQ(getxch() & 0xFF, 'z');
}

TEST_F(HelpWindowTest, TheEndOfTheFileEndsTheLastTopic) {
    std::vector<uint8_t> bytes = hf::encode({{kSingle, "Single", {{"first"}, {"last"}}}});
    bytes.resize(bytes.size() - 3);  // without its closing "*E" line
    write_bytes(folder.path("TGVF1.HLP"), bytes);
    whelpcat(kSingle);
    fb.key(keys::F1);
    expect_at(kBorderRow, kLabelCol, kLabelFirst, "page 1");
    fb.key(keys::PgDn);
    expect_at(kRow, kCol, "last ", "page 2");
    expect_at(kBorderRow, kLabelCol, kLabelLast, "page 2 is the last");
    fb.key(keys::PgDn);
    expect_at(kRow, kCol, "last ", "no page 3");
    fb.key(keys::Esc).type("z");
    EXPECT_EQ(getxch() & 0xFF, 'z');
}

// Inside a form: F1 in a field whose help number is 0, with no category
// set; afterwards the cursor is back in the field, as it was.
TEST_F(HelpWindowTest, FieldWithoutHelpAndTheCursorAfterwards) {
    wopen(10, 10, 14, 40, 0, 0x07, 0x07);
    char buffer[6] = "";
    winpbeg(0x1F, 0x07);
    winpdef(1, 5, buffer, "*****", 0, 0, nullptr, 0);
    fb.type("ab").key(keys::F1);
    expect_at(kRow, kCol, "No help category defined.", "field with help 0");
    fb.then([] { EXPECT_FALSE(ui_screen().cursor_visible); });
    fb.type("q").then([this] {
        EXPECT_TRUE(fb.presented.cursor_visible);
        EXPECT_EQ(fb.presented.cursor_row, 12);
        EXPECT_EQ(fb.presented.cursor_col, 18);
    });
    fb.type("c").key(keys::Enter);
    EXPECT_EQ(winpread(), 0);
    EXPECT_EQ(std::string(buffer), "abc  ");
}

// Key traps are set aside while help is open (Esc leaves help) and are
// back afterwards; the mouse acts as keys inside; a timed wait does not
// count the time spent in help.
TEST_F(HelpWindowTest, TrapsMouseModeAndTimedWaitsComeBack) {
    int trapped = 0;
    setonkey(
        keys::Esc, [&] { ++trapped; }, 0);
    mssupport(0);
    whelpcat(kSingle);
    fb.key(keys::F1).idle(5000).click(5, 5, true);  // a right click is Esc inside help
    fb.key(keys::Esc).key('a', 600);
    EXPECT_EQ(getxcht(1000) & 0xFF, 'a');  // 600 ms of its 1000 after help closed
    EXPECT_EQ(trapped, 1);
    fb.click(5, 5);  // mouse mode 0 again: the click is dropped
    fb.type("b");
    EXPECT_EQ(getxch() & 0xFF, 'b');
}

TEST_F(HelpWindowTest, F1InsideHelpDoesNothing) {
    whelpcat(kThreePages);
    fb.key(keys::F1).key(keys::F1);
    expect_at(kRow, kCol, "Alpha page", "F1 again");
    fb.key(keys::PgDn);
    expect_at(kRow, kCol, "Beta page ", "still the same window");
    fb.key(keys::Esc).then([] { EXPECT_NE(screen_text(3, 36, 8), "[ Help ]"); }).type("z");
    EXPECT_EQ(getxch() & 0xFF, 'z');
}

}  // namespace
