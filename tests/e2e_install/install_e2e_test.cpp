// The game as a player gets it: the launcher's command line, and a copy
// installed into a scratch DESTDIR, started by name from an unrelated folder
// with a fresh data home, played for one answer, and removed again.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "tests/e2e/game_steps.h"
#include "tests/e2e/harness.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScratchDir;

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char ch : text) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return out + "'";
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a shell command; its exit status, with stdout and stderr kept.
struct CommandResult {
    int status = -1;
    std::string out, err;
};

CommandResult run(const std::string& command, const ScratchDir& scratch) {
    const std::string out = scratch.path("stdout"), err = scratch.path("stderr");
    const int raw = std::system((command + " >" + quoted(out) + " 2>" + quoted(err) + " </dev/null").c_str());
    CommandResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = read_file(out);
    r.err = read_file(err);
    return r;
}

// From the main menu: a new game, one answer, then everyone quits.
void play_one_answer_and_quit(e2e::Session& s) {
    e2e::open_game(s, "b");
    ASSERT_TRUE(s.wait_for_text("YOUR TURN")) << s.screen_text();
    s.press(e2e::Key::Enter);
    e2e::answer_and_go_on(s);
    e2e::quit_everyone(s);
}

// ---- the launcher's command line -------------------------------------------

struct OptionCase {
    const char* args;
    int status;
    const char* on_stdout;  // "" when nothing is expected there
    const char* on_stderr;
};

class LauncherOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(LauncherOptions, AnswerAsCommandLineProgramsDo) {
    const OptionCase& c = GetParam();
    ScratchDir scratch("launcher-options");
    // A data home of its own: nothing may be made there by these options.
    const std::string env = "XDG_DATA_HOME=" + quoted(scratch.path("data")) + " ";
    const CommandResult r = run(env + quoted(LAUNCHER) + " " + c.args, scratch);
    EXPECT_EQ(c.status, r.status) << r.err;
    if (*c.on_stdout) EXPECT_NE(std::string::npos, r.out.find(c.on_stdout)) << r.out;
    else EXPECT_EQ("", r.out);
    if (*c.on_stderr) EXPECT_NE(std::string::npos, r.err.find(c.on_stderr)) << r.err;
    else EXPECT_EQ("", r.err);
    EXPECT_FALSE(fs::exists(scratch.path("data"))) << "an option that does not play made a game folder";
}

INSTANTIATE_TEST_SUITE_P(
    Table, LauncherOptions,
    ::testing::Values(
        OptionCase{"--help", 0, "Usage: tovrin-trivia [OPTION]...", ""},
        OptionCase{"--version", 0, "tovrin-trivia " PROJECT_VERSION_TEXT "\n", ""},
        OptionCase{"--bogus", 2, "", "tovrin-trivia: unrecognized option '--bogus'"},
        OptionCase{"-x", 2, "", "unrecognized option '-x'"},
        OptionCase{"--folder", 2, "", "option '--folder' requires an argument"},
        OptionCase{"--folder ''", 2, "", "option '--folder' requires a folder name"},
        OptionCase{"extra", 2, "", "unexpected argument 'extra'"}),
    [](const ::testing::TestParamInfo<OptionCase>& param_info) {
        std::string name;
        for (const char* p = param_info.param.args; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name.empty() ? std::string("empty") : name + "_" + std::to_string(param_info.index);
    });

TEST(Launcher, FolderOptionPlaysThereRefreshingShippedDataAndKeepingThePlayersFiles) {
    ScratchDir scratch("launcher-folder");
    const std::string folder = scratch.path("family games");
    fs::create_directory(folder);
    // A stale copy of the question file (older than the shipped one) and a
    // file of the player's own.
    std::ofstream(folder + "/tgvf1.ovl") << "stale";
    fs::last_write_time(folder + "/tgvf1.ovl", fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20));
    std::ofstream(folder + "/notes.txt") << "mine";

    e2e::Options o;
    o.argv = {LAUNCHER, "--no-title", "--folder", folder};
    o.cwd = scratch.dir();
    o.env = {{"XDG_DATA_HOME", scratch.path("data")}};
    e2e::Session s(o);
    play_one_answer_and_quit(s);

    EXPECT_EQ(read_file(BUILD_DIR "/game/tgvf1.ovl"), read_file(folder + "/tgvf1.ovl"));
    EXPECT_EQ("mine", read_file(folder + "/notes.txt"));
    EXPECT_TRUE(fs::exists(folder + "/tgvf1.def")) << "the game did not play in the folder given";
    EXPECT_FALSE(fs::exists(scratch.path("data"))) << "the default game folder was made too";
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".partial."))
            << "a temporary copy was left: " << entry.path();
}

// ---- installed -----------------------------------------------------------------

TEST(Installed, PlaysFromAnyFolderAndUninstallLeavesNothingBehind) {
    ScratchDir scratch("installed");
    const std::string destdir = scratch.path("destdir");
    fs::create_directory(destdir);
    const std::string prefix = "/opt/tovrin";

    CommandResult r = run("bash " + quoted(INSTALL_SCRIPT) + " install " + quoted(BUILD_DIR) + " " + prefix + " " +
                    quoted(destdir),
                scratch);
    ASSERT_EQ(0, r.status) << r.out << r.err;
    const std::string root = destdir + prefix;
    for (const char* file : {"games/tovrin-trivia", "lib/games/tovrin-trivia/trivia",
                             "lib/games/tovrin-trivia/intro", "bin/tovrin-trivia-store", "bin/tovrin-trivia-questions",
                             "share/games/tovrin-trivia/tgvf1.ovl", "share/man/man6/tovrin-trivia.6",
                             "share/man/man1/tovrin-trivia-store.1"})
        EXPECT_TRUE(fs::exists(root + "/" + file)) << file;
    // Installed data is read-only for everyone but its owner, as a package
    // leaves it; the player's copy must still be writable.
    fs::permissions(root + "/share/games/tovrin-trivia/tgvf1.ovl", fs::perms::owner_read | fs::perms::group_read |
                                                                         fs::perms::others_read);

    // Started by its full name from an unrelated folder, with a fresh data home.
    fs::create_directory(scratch.path("elsewhere"));
    e2e::Options o;
    o.argv = {root + "/games/tovrin-trivia", "--no-title"};
    o.cwd = scratch.path("elsewhere");
    o.env = {{"XDG_DATA_HOME", scratch.path("xdg")}, {"HOME", scratch.path("home")}};
    {
        e2e::Session s(o);
        play_one_answer_and_quit(s);
    }
    const std::string game = scratch.path("xdg") + "/tovrin-trivia";
    EXPECT_TRUE(fs::exists(game + "/tgvf1.ovl"));
    EXPECT_TRUE(fs::exists(game + "/tgvf1.def"));
    EXPECT_NE(fs::perms::none, fs::status(game + "/tgvf1.ovl").permissions() & fs::perms::owner_write);
    EXPECT_EQ(fs::perms::owner_all, fs::status(game).permissions() & fs::perms::all)
        << "the player's game folder is private";
    EXPECT_TRUE(fs::is_empty(scratch.path("elsewhere"))) << "the game wrote into the folder it was started from";

    r = run("bash " + quoted(INSTALL_SCRIPT) + " uninstall " + prefix + " " + quoted(destdir), scratch);
    ASSERT_EQ(0, r.status) << r.out << r.err;
    std::string left;
    for (const auto& entry : fs::recursive_directory_iterator(destdir)) left += entry.path().string() + "\n";
    EXPECT_EQ("", left) << "uninstall left these behind";
}

}  // namespace
