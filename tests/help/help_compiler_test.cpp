// The help compiler and the shipped help file: the source's mistakes named
// by topic and line, the built file read back by an independent reader
// (tests/help/check_help.py), and every category the game sets having a
// topic in the shipped file, with every link leading somewhere.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"
#include "tests/support/text_files.h"
#include "tools/help/source.h"
#include "trivia/help_categories.h"

namespace {

using testsupport::read_file;
using testsupport::shell_quote;

// Runs a command; its output (stdout and stderr) goes to `out`.
int run(const std::string& command, std::string* out) {
    // Output lands in a file inside a fresh scratch directory and is read back before run returns,
    // so the caller only ever sees the text.
    testsupport::ScratchDir dir("help-run");
    const std::string file = dir.path("out.txt");
    // The order of the redirects matters: `>file` first, then `2>&1`, sends stderr into the same
    // file; the other way round stderr would still reach the terminal.
    const int status = std::system((command + " >" + shell_quote(file) + " 2>&1").c_str());
    // A null `out` is allowed when only the status matters.
    if (out) *out = read_file(file);
    // A command ended by a signal gives -1, a value no test here expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The independent reader on `file`, checking the categories given.
int check_file(const std::string& file, const std::vector<int>& categories, std::string* out) {
    // Each category number follows the file as its own argument; for example, {1, 2, 300} gives
    // "python3 reader file 1 2 300".
    std::string command = "python3 " + shell_quote(TRIVIA_HELP_CHECK) + " " + shell_quote(file);
    for (int c : categories) command += " " + std::to_string(c);
    return run(command, out);
}

// Only the problems are kept; the categories the compiler fills are dropped. An empty result means
// the source compiled without a complaint.
std::vector<helpsource::Problem> problems_of(const std::string& source) {
    std::vector<ui::helpfile::Category> categories;
    return helpsource::compile(source, &categories);
}

// Links back to both good topics, so every link in kGoodTopics has a target.
const std::string kAlsoSee = "Also see: [[Help on Help]]  [[Help Index]]\n";
const std::string kGoodTopics = "@topic 1 Help Index\n[[Help on Help]]\n@topic 2 Help on Help\n" + kAlsoSee;

// ---- mistakes ------------------------------------------------------------------

struct Mistake {
    const char* name;
    std::string source;  // appended to kGoodTopics (lines 1-4)
    // The 1-based source line the single problem must carry, and a piece of the text its
    // description must contain.
    int line;
    std::string says;
};

TEST(HelpCompiler, EachMistakeNamesItsTopicAndLine) {
    // One past the 62 columns that TheLimitsThemselvesPass accepts.
    const std::string wide(63, 'w');
    std::string tall;
    for (int i = 0; i < 14; ++i) tall += "row " + std::to_string(i) + "\n";
    std::string carets;  // 60 shown characters, 90 bytes once the carets are doubled
    for (int i = 0; i < 30; ++i) carets += "a^";
    const std::vector<Mistake> cases = {
        {"a line too wide", "@topic 9 Wide\n" + wide + "\n", 6, "line too wide: 63 characters"},
        {"a page too tall", "@topic 9 Tall\n" + tall, 19, "page taller than the help window"},
        {"a page too tall after @page", "@topic 9 Tall\nfirst page\n@page\n" + tall, 21,
         "page taller than the help window"},
        {"a line with links that would wrap",
         "@topic 9 Links\n" + std::string(40, 'x') + " [[Help on Help]] [[Help Index]]\n", 6,
         "line with links would wrap"},
        {"a line too long in the file", "@topic 9 Carets\n" + carets + "\n", 6, "line too long in the help file"},
        {"a link to no topic", "@topic 9 Lost\nSee [[Nowhere]]\n", 6, "link to \"Nowhere\""},
        {"an unclosed link", "@topic 9 Open\nSee [[Help Index\n", 6, "not closed"},
        {"a name used twice, in another case", "@topic 9 help index\ntext\n", 5, "used twice"},
        {"a number used twice", "@topic 2 Another\ntext\n", 5, "topic number 2 is used twice"},
        {"a name too long", "@topic 9 " + std::string(30, 'n') + "\ntext\n", 5, "longer than 29"},
        {"a number out of range", "@topic 40000 Big\ntext\n", 5, "number from 1 to 32767"},
        {"a line read as a page end", "@topic 9 Marks\n*p is no page\n", 6, "*P or *E"},
        {"a line read as a topic end", "@topic 9 Marks\n*End\n", 6, "*P or *E"},
        {"a character outside ASCII", "@topic 9 Accent\nfine\ncaf\xC3\xA9\n", 7, "plain ASCII"},
        {"a tab", "@topic 9 Tab\nfine\na\tb\n", 7, "tab"},
        {"an unknown directive", "@topic 9 Typo\nfine\n@pagee\n", 7, "unknown directive @pagee"},
        {"@page with words after it", "@topic 9 Pages\nfine\n@page 2\n", 7, "@page takes nothing"},
        {"an empty page", "@topic 9 Empty\ntext\n@page\n\n", 5, "page 2 has no text"},
    };
    for (const Mistake& m : cases) {
        SCOPED_TRACE(m.name);
        const auto problems = problems_of(kGoodTopics + m.source);
        // Exactly one problem is expected, so a mistake that also set off a second complaint fails
        // here.
        EXPECT_EQ(problems.size(), 1u);
        // Skipping the rest avoids reading problems[0] from an empty vector.
        if (problems.empty()) continue;
        const std::string said = helpsource::describe("trivia.help", problems[0]);
        EXPECT_EQ(problems[0].line, m.line) << said;
        EXPECT_NE(said.find(m.says), std::string::npos) << said;
        // rfind at position 0 is a prefix test: the description must begin, for example,
        // "trivia.help:6: topic ".
        EXPECT_EQ(said.rfind("trivia.help:" + std::to_string(m.line) + ": topic ", 0), 0u) << said;
    }
}

TEST(HelpCompiler, TheLimitsThemselvesPass) {
    std::string page;
    // Twelve full-width rows plus the link row make thirteen rows, the most a page may hold.
    for (int i = 0; i < 12; ++i) page += std::string(62, 'x') + "\n";
    page += std::string(49, 'y') + " [[Help on Help]]\n\n\n";  // 62 shown; blank lines at the end dropped
    // 29 characters, one fewer than the "longer than 29" case; 32767 is the top of the number
    // range.
    const std::string name(29, 'N');
    EXPECT_TRUE(problems_of(kGoodTopics + "@topic 32767 " + name + "\n" + page).empty());
}

// ---- the built file, read back independently ---------------------------------

TEST(HelpCompiler, BuildsTheFileTheIndependentReaderReads) {
    testsupport::ScratchDir dir("help-build");
    const std::string source = dir.path("small.help");
    // The source mixes CRLF and LF line ends and opens with @rem. The expected reading shows no CR
    // and no remark, and the blank line ending Prices' first page is dropped.
    std::ofstream(source) << "@rem a small help file\r\n"
                          << kGoodTopics << "@topic 300 Prices\r\nA ^ costs 2^3.\r\n\r\n"
                          << "@page\nSecond page\n"
                          << kAlsoSee;
    const std::string hlp = dir.path("TGVF1.HLP");
    std::string out;
    ASSERT_EQ(run(shell_quote(TRIVIA_HELP_TOOL) + " build " + shell_quote(source) + " " + shell_quote(hlp), &out), 0)
        << out;
    // The reader's output, held in `out`, is the text compared next.
    ASSERT_EQ(check_file(hlp, {1, 2, 300}, &out), 0) << out;
    // The compiler's heading: the name centred in 62 columns, dashes under it, a blank row.
    auto heading = [](int number, int page, const std::string& name) {
        const std::string at = "text " + std::to_string(number) + " " + std::to_string(page) + " ";
        // For example, "Prices" has 6 characters: (62 - 6) / 2 = 28 spaces, the indent that the
        // dump check below also looks for.
        const std::string indent((62 - name.size()) / 2, ' ');
        return at + indent + name + "\n" + at + indent + std::string(name.size(), '-') + "\n" + at + "\n";
    };
    const std::string also_see = "Also see: [[Help on Help]]  [[Help Index]]\n";
    // The reader lists the index first, then every page's rows in order. Prices has two pages, and
    // each repeats the heading with its own page number.
    EXPECT_EQ(out,
              "topic 1 Help Index\ntopic 2 Help on Help\ntopic 300 Prices\n"
              "page 1 1\n" +
                  heading(1, 1, "Help Index") + "text 1 1 [[Help on Help]]\n" + "page 2 1\n" +
                  heading(2, 1, "Help on Help") + "text 2 1 " + also_see + "page 300 1\n" + heading(300, 1, "Prices") +
                  "text 300 1 A ^ costs 2^3.\n" + "page 300 2\n" + heading(300, 2, "Prices") +
                  "text 300 2 Second page\n" + "text 300 2 " + also_see);

    // dump lists the same index and pages.
    ASSERT_EQ(run(shell_quote(TRIVIA_HELP_TOOL) + " dump " + shell_quote(hlp), &out), 0) << out;
    EXPECT_NE(out.find("300  \"Prices\""), std::string::npos) << out;
    EXPECT_NE(out.find("-- page 2 --\n" + std::string(28, ' ') + "Prices"), std::string::npos) << out;
    EXPECT_NE(out.find("A ^ costs 2^3."), std::string::npos) << out;
}

TEST(HelpCompiler, ABuildWithMistakesWritesNothing) {
    testsupport::ScratchDir dir("help-build");
    const std::string source = dir.path("bad.help");
    std::ofstream(source) << kGoodTopics << "@topic 9 Lost\nSee [[Nowhere]]\n" << std::string(70, 'w') << "\n";
    std::string out;
    EXPECT_EQ(
        run(shell_quote(TRIVIA_HELP_TOOL) + " build " + shell_quote(source) + " " + shell_quote(dir.path("OUT")), &out),
        1);
    // Both are reported, so compiling goes on past the first problem.
    EXPECT_NE(out.find("bad.help:6: topic 9 \"Lost\": link to \"Nowhere\""), std::string::npos) << out;
    EXPECT_NE(out.find("bad.help:7: topic 9 \"Lost\": line too wide"), std::string::npos) << out;
    EXPECT_FALSE(std::ifstream(dir.path("OUT")).good());
    EXPECT_EQ(run(shell_quote(TRIVIA_HELP_TOOL) + " check " + shell_quote(source), &out), 1);
    // dump is given the source rather than a built file, and refuses it.
    EXPECT_EQ(run(shell_quote(TRIVIA_HELP_TOOL) + " dump " + shell_quote(source), &out), 1);
    EXPECT_NE(out.find("not a help file"), std::string::npos) << out;
    // An unknown subcommand exits with 2, apart from the 1 for bad input.
    EXPECT_EQ(run(shell_quote(TRIVIA_HELP_TOOL) + " frobnicate", &out), 2);
}

// ---- the shipped help file ------------------------------------------------------

std::vector<int> all_categories() {
    // The categories the game sets, plus the index and help-on-help topics; the reader must find a
    // topic for every one.
    std::vector<int> list(std::begin(trivia::help::kHelpCategories), std::end(trivia::help::kHelpCategories));
    list.push_back(trivia::help::kHelpIndex);
    list.push_back(trivia::help::kHelpOnHelp);
    return list;
}

TEST(ShippedHelp, EveryCategoryHasATopicAndEveryLinkLeadsSomewhere) {
    std::string out;
    EXPECT_EQ(check_file(TRIVIA_SHIPPED_HELP, all_categories(), &out), 0) << out;
    // Topic 39 is the one the next test moves away, so its presence is checked here.
    EXPECT_NE(out.find("topic 39 "), std::string::npos) << out;
}

TEST(ShippedHelp, ACategoryWithoutATopicIsFound) {
    // The same check on a file built without the answer-wait topic fails.
    testsupport::ScratchDir dir("help-missing");
    std::string source = read_file(TRIVIA_HELP_SOURCE);
    // "@topic 39 " is 10 characters. Renumbering it to 30039 keeps the topic valid, within
    // 1-32767, so the build still succeeds while category 39 loses its topic.
    const size_t at = source.find("@topic 39 ");
    ASSERT_NE(at, std::string::npos);
    source.replace(at, 10, "@topic 30039 ");
    std::ofstream(dir.path("cut.help")) << source;
    std::string out;
    // The compiler does not know the game's categories, so it accepts the file; only the reader
    // catches the gap.
    ASSERT_EQ(run(shell_quote(TRIVIA_HELP_TOOL) + " build " + shell_quote(dir.path("cut.help")) + " " +
                      shell_quote(dir.path("TGVF1.HLP")),
                  &out),
              0)
        << out;
    EXPECT_EQ(check_file(dir.path("TGVF1.HLP"), all_categories(), &out), 1);
    EXPECT_NE(out.find("missing category 39\n"), std::string::npos) << out;
}

TEST(ShippedHelp, TheSourcePassesTheCompilersCheck) {
    // Each problem becomes its own failure, named by file and line.
    const auto problems = problems_of(read_file(TRIVIA_HELP_SOURCE));
    for (const auto& p : problems) ADD_FAILURE() << helpsource::describe("trivia.help", p);
}

}  // namespace
