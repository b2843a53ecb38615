// A volume of the player's own, as a player uses it: the launcher checks and
// builds a CSV, the game shows its title and plays its questions in a folder
// of its own, a faulty CSV is refused line by line, and a saved game whose
// volume has changed since is not restored.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/game_steps.h"
#include "tests/e2e/harness.h"
#include "tests/e2e_play/play_driver.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/text_files.h"

namespace {

using testsupport::read_file;
using testsupport::shell_quote;

namespace fs = std::filesystem;
using testsupport::ScratchDir;

constexpr const char* kHeading =
    "topic,question_line1,question_line2,question_line3,answer,choice2,choice3,choice4,"
    "hint1,hint2,trivia1,trivia2,trivia3,correct,wrong\n";

// A CSV of `count` questions: "Volume question n" with the right answer
// "Right n".
std::string volume_csv(int count) {
    std::string csv = kHeading;
    for (int n = 1; n <= count; ++n)
        csv += "Topic " + std::to_string(n) + ",Volume question " + std::to_string(n) + ",,,Right " +
               std::to_string(n) + ",Wrong A,Wrong B,Wrong C,Hint,,Fact,,,Well done,Not quite\n";
    return csv;
}

struct CommandResult {
    int status = -1;
    std::string out, err;
};

// Runs the launcher with `args` and the data home of `scratch`.
CommandResult launcher(const ScratchDir& scratch, const std::string& args) {
    const std::string out = scratch.path("stdout"), err = scratch.path("stderr");
    const std::string command = "XDG_DATA_HOME=" + shell_quote(scratch.path("data")) + " " + shell_quote(LAUNCHER) +
                                " " + args + " >" + shell_quote(out) + " 2>" + shell_quote(err) + " </dev/null";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(out), read_file(err)};
}

e2e::Options play_volume(const ScratchDir& scratch, const std::string& csv, const std::string& title = "") {
    e2e::Options o;
    o.argv = {LAUNCHER, "--no-title", "--volume", csv};
    if (!title.empty()) o.argv.insert(o.argv.end(), {"--title", title});
    o.cwd = scratch.dir();
    o.env = {{"XDG_DATA_HOME", scratch.path("data")}};
    return o;
}

bool has_file_starting(const std::string& folder, const std::string& prefix) {
    if (!fs::exists(folder)) return false;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
    return false;
}

// After an answer: the result window, dismissed once its tune has played
// (a key pressed during the tune is discarded, so it is pressed again if
// the window stays), up to the next turn's announcement or the final scores.
void answer_and_see_what_follows(e2e::Session& s) {
    s.type("1");
    ASSERT_TRUE(s.wait_for_text("Press any key to continue...")) << s.screen_text();
    const auto next = [&] { return s.screen_contains("YOUR TURN") || s.screen_contains("[ Final Scores ]"); };
    for (int attempt = 0; attempt < 3 && !next(); ++attempt) {
        s.settle(1000);
        s.type(" ");
        s.wait_for(next, 3000);
    }
    ASSERT_TRUE(s.wait_for(next)) << s.screen_text();
}

// The question on screen: the text of the question window's first row.
std::string question_on_screen(const e2e::Session& s) { return playdrive::trimmed(playdrive::cells(s, 9, 11, 59)); }

// The options of volumes that play nothing answer at once and make no
// game folder.
TEST(Volume, OptionsThatPlayNothingMakeNoFolder) {
    struct Case {
        const char* args;
        int status;
        const char* on_stdout;
        const char* on_stderr;
    };
    const Case cases[] = {
        {"--volumes", 0, "No volumes played yet in ", ""},
        {"--title Quiz", 2, "", "tovrin-trivia: option '--title' needs '--volume FILE'"},
        {"--volume", 2, "", "tovrin-trivia: option '--volume' requires an argument"},
        {"--volume ''", 2, "", "tovrin-trivia: option '--volume' requires a file name"},
        {"--volumes --volume x.csv", 2, "", "options '--volumes' and '--volume' do not go together"},
        {"--volume missing.csv", 1, "", "tovrin-trivia: cannot read the volume 'missing.csv'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ScratchDir scratch("volume-options");
        const CommandResult r = launcher(scratch, c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (*c.on_stdout)
            EXPECT_EQ(r.out.rfind(c.on_stdout, 0), 0u) << r.out;
        else
            EXPECT_EQ(r.out, "");
        if (*c.on_stderr)
            EXPECT_NE(r.err.find(c.on_stderr), std::string::npos) << r.err;
        else
            EXPECT_EQ(r.err, "");
        EXPECT_FALSE(fs::exists(scratch.path("data"))) << "an option that plays nothing made a game folder";
    }
}

TEST(Volume, TwelveQuestionsPlayToTheEndWithTheirTitleInAFolderOfTheirOwn) {
    ScratchDir scratch("volume-play");
    const std::string csv = scratch.path("Cafe Quiz.csv");
    std::ofstream(csv) << volume_csv(12);
    const std::string game = scratch.path("data") + "/tovrin-trivia";
    const std::string volume = game + "/volumes/Cafe-Quiz";
    {
        e2e::Session s(play_volume(scratch, csv, "Le Quiz du Caf\u00E9"));
        // The volume's title on the back drop's top border and in the
        // welcome window, in place of the shipped volume's.
        ASSERT_TRUE(s.wait_for_text("Play a Game of Trivia")) << s.screen_text();
        EXPECT_NE(s.row_text(0).find("Tovrin Trivia Pro - Le Quiz du Caf\u00E9"), std::string::npos) << s.row_text(0);
        EXPECT_NE(s.row_text(4).find("Le Quiz du Caf\u00E9"), std::string::npos) << s.screen_text();
        EXPECT_FALSE(s.screen_contains("Voidfarer")) << s.screen_text();

        // The factory defaults: a number-of-misses game of one player, which
        // ends when the volume's twelve questions are used up or at the
        // third miss, whichever comes first.
        e2e::open_game(s, "b");
        std::vector<std::string> asked;
        for (int turn = 0; turn <= 12; ++turn) {
            ASSERT_TRUE(s.wait_for([&] {
                return s.screen_contains("YOUR TURN") || s.screen_contains("[ Final Scores ]");
            })) << s.screen_text();
            if (s.screen_contains("[ Final Scores ]")) break;
            s.press(e2e::Key::Enter);
            ASSERT_TRUE(s.wait_for_text("Please Enter Selection (1-4) ?")) << s.screen_text();
            ASSERT_TRUE(s.wait_for([&] { return question_on_screen(s).rfind("Volume question ", 0) == 0; }))
                << s.screen_text();
            asked.push_back(question_on_screen(s));
            answer_and_see_what_follows(s);
        }
        ASSERT_TRUE(s.wait_for_text("[ Final Scores ]")) << s.screen_text();
        EXPECT_GE(asked.size(), 3u);
        EXPECT_LE(asked.size(), 12u) << "no question asked from outside the volume";
        s.type(" ");
        ASSERT_TRUE(s.wait_for_text("[ Hall of Fame ]")) << s.screen_text();
        s.type(" ");
        ASSERT_TRUE(s.wait_for([&] { return !s.screen_contains("[ Hall of Fame ]") && s.screen_contains(" Quit"); }))
            << s.screen_text();
        s.type("q");
        ASSERT_TRUE(s.wait_exit());
        EXPECT_TRUE(WIFEXITED(s.wait_status()) && WEXITSTATUS(s.wait_status()) == 0);
    }
    // The hall of fame of the number-of-misses game is the volume's; the
    // default folder holds only the shipped data.
    EXPECT_TRUE(fs::exists(volume + "/tgvf1hm.dat")) << volume;
    EXPECT_TRUE(fs::exists(volume + "/tgvf1.def"));
    EXPECT_FALSE(has_file_starting(game, "tgvf1h")) << "a hall of fame in the default folder";
    EXPECT_FALSE(fs::exists(game + "/tgvf1.def")) << "the default folder's settings were made";
    EXPECT_EQ(read_file(volume + "/tgvf1.ttl"), "Le Quiz du Caf\u00E9\n");

    // --volumes lists it; a second start without --title keeps the title.
    const CommandResult list = launcher(scratch, "--volumes");
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, "Le Quiz du Caf\u00E9 (12 questions): " + volume + "\n");
    e2e::Session again(play_volume(scratch, csv));
    ASSERT_TRUE(again.wait_for_text("Play a Game of Trivia")) << again.screen_text();
    EXPECT_NE(again.row_text(0).find("Le Quiz du Caf\u00E9"), std::string::npos) << again.row_text(0);
    // The help file and the manual are copies of their own (the game opens
    // no file through a link), so F1 helps in a volume too.
    for (const char* name : {"TGVF1.HLP", "tgmanual.doc"})
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(volume + "/" + name))) << name;
    again.press(e2e::Key::F1);
    ASSERT_TRUE(again.wait_for_text("[ Help ]")) << again.screen_text();
    again.press(e2e::Key::Escape);
    ASSERT_TRUE(again.wait_for([&] { return !again.screen_contains("[ Help ]"); })) << again.screen_text();
    again.type("q");
    ASSERT_TRUE(again.wait_exit());
    EXPECT_EQ(fs::directory_iterator(game + "/volumes") != fs::directory_iterator(), true);
    EXPECT_EQ(std::distance(fs::directory_iterator(game + "/volumes"), fs::directory_iterator()), 1)
        << "the same file plays in the same folder";
}

TEST(Volume, AFaultyCsvIsRefusedWithEveryLineNamedAndNothingMade) {
    ScratchDir scratch("volume-faulty");
    std::string csv = volume_csv(12);
    csv += "Topic 13,Volume question 13,,,Right 13,Right 13,Wrong B,Wrong C,,,,,,,\n";  // line 14
    csv += "Topic 14,Volume question 14,,,,Wrong A,Wrong B\n";                          // line 15
    csv += "Topic 15,Volume question 15 \u2713,,,Right,A,B,C,,,,,,,\n";                 // line 16
    const std::string file = scratch.path("faulty.csv");
    std::ofstream(file) << csv;
    const CommandResult r = launcher(scratch, "--no-title --volume " + shell_quote(file));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    for (const std::string& line :
         {file + ":14: choice2: the same as answer\n", file + ":15: row: 7 fields, expected 15\n",
          file + ":16: question_line1: character 20, '\u2713' (U+2713), cannot be shown\n"})
        EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
    EXPECT_FALSE(fs::exists(scratch.path("data"))) << "a game folder was made for a refused volume";

    // A title that does not fit is refused too, before anything is made.
    std::ofstream(file) << volume_csv(12);
    const CommandResult t =
        launcher(scratch, "--volume " + shell_quote(file) + " --title " + shell_quote(std::string(30, 'T')));
    EXPECT_EQ(t.status, 2);
    EXPECT_NE(t.err.find("title: 30 characters, at most 29"), std::string::npos) << t.err;
    EXPECT_FALSE(fs::exists(scratch.path("data")));
}

TEST(Volume, ASavedGameThatNoLongerFitsTheChangedVolumeIsNotRestored) {
    ScratchDir scratch("volume-saved");
    const std::string csv = scratch.path("club.csv");
    std::ofstream(csv) << volume_csv(12);
    {
        // Two questions answered, then the game saved at the third turn:
        // its question position is 2.
        e2e::Session s(play_volume(scratch, csv));
        e2e::open_game(s, "b");
        for (int k = 0; k < 2; ++k) {
            ASSERT_TRUE(s.wait_for_text("YOUR TURN")) << s.screen_text();
            s.press(e2e::Key::Enter);
            e2e::answer_and_go_on(s);
        }
        s.type("s");
        ASSERT_TRUE(s.wait_for_text("Saved Game #1")) << s.screen_text();
        s.type("1");
        ASSERT_TRUE(s.wait_for_text("Enter Save Description:")) << s.screen_text();
        s.press(e2e::Key::Enter);
        ASSERT_TRUE(s.wait_exit());
    }
    // The club's CSV shrinks to one question: built again at the next start,
    // and the saved order does not fit it.
    std::string one = kHeading;
    one += "Topic,The only question left,,,Right,Wrong A,Wrong B,Wrong C,,,,,,,\n";
    std::ofstream(csv) << one;
    e2e::Session s(play_volume(scratch, csv));
    e2e::open_game(s, "r");
    ASSERT_TRUE(s.wait_for_text("Saved Game #1")) << s.screen_text();
    s.type("1");
    ASSERT_TRUE(s.wait_for_text("does not fit the questions of")) << s.screen_text();
    EXPECT_TRUE(s.screen_contains("this volume, which have changed: a new game starts.")) << s.screen_text();
    s.type(" ");
    ASSERT_TRUE(s.wait_for_text("YOUR TURN")) << s.screen_text();
    s.press(e2e::Key::Enter);
    ASSERT_TRUE(s.wait_for([&] { return question_on_screen(s) == "The only question left"; })) << s.screen_text();
    answer_and_see_what_follows(s);
    ASSERT_TRUE(s.wait_for_text("[ Final Scores ]")) << "one question, then the end\n" << s.screen_text();
}

// The example volume shipped with the game plays, and the setup form's
// limits follow its twelve questions: at most 12 questions and 4 bonus
// questions for one player (100 and 50 with the shipped 150).
TEST(Volume, TheExampleVolumePlaysWithTheSetupLimitsOfItsSize) {
    ScratchDir scratch("volume-example");
    e2e::Session s(play_volume(scratch, EXAMPLE_VOLUME, "The Chemical Elements"));
    ASSERT_TRUE(s.wait_for_text("Setup Trivia Game Play")) << s.screen_text();
    EXPECT_TRUE(s.screen_contains("Tovrin Trivia Pro - The Chemical Elements")) << s.screen_text();
    s.settle(300);
    s.press(e2e::Key::Enter);
    ASSERT_TRUE(s.wait_for_text("Casino Style")) << s.screen_text();
    s.press(e2e::Key::Enter);  // Number of Questions
    ASSERT_TRUE(s.wait_for_text("Enter the number of players")) << s.screen_text();
    s.type("1\r");
    ASSERT_TRUE(s.wait_for_text("Handicap")) << s.screen_text();
    s.type("Zed\r\r");
    ASSERT_TRUE(s.wait_for_text("Is this information correct?")) << s.screen_text();
    s.press(e2e::Key::Enter);
    ASSERT_TRUE(s.wait_for_text("[ Game Setup - Number of Questions ]")) << s.screen_text();
    ASSERT_TRUE(s.wait_for([&] { return s.screen_contains("Maximum =  4"); })) << s.screen_text();
    EXPECT_TRUE(s.screen_contains("Maximum =  12")) << s.screen_text();
    s.type("13\r");
    ASSERT_TRUE(s.wait_for_text("Number of questions per player must be")) << s.screen_text();
    s.type(" ");
    ASSERT_TRUE(s.wait_for([&] { return !s.screen_contains("Number of questions per player must be"); }))
        << s.screen_text();
    s.type("12\r4\r2\r");
    ASSERT_TRUE(s.wait_for_text("Is this information correct?")) << s.screen_text();
    s.press(e2e::Key::Enter);

    // Play: the question comes from the example's CSV.
    std::vector<std::string> questions;
    std::ifstream in(EXAMPLE_VOLUME);
    std::string line;
    std::getline(in, line);  // the headings
    while (std::getline(in, line)) {
        const std::size_t first = line.find(',');
        questions.push_back(line.substr(first + 1, line.find(',', first + 1) - first - 1));
    }
    ASSERT_EQ(questions.size(), 12u);
    s.settle(300);
    e2e::open_game(s, "b");
    ASSERT_TRUE(s.wait_for_text("YOUR TURN")) << s.screen_text();
    s.press(e2e::Key::Enter);
    ASSERT_TRUE(s.wait_for_text("Please Enter Selection (1-4) ?")) << s.screen_text();
    ASSERT_TRUE(s.wait_for([&] {
        return std::find(questions.begin(), questions.end(), question_on_screen(s)) != questions.end();
    })) << question_on_screen(s)
        << "\n"
        << s.screen_text();
}

}  // namespace
