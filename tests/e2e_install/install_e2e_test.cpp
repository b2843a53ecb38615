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
#include <ostream>
#include <sstream>
#include <string>

#include "tests/e2e/game_steps.h"
#include "tests/e2e/harness.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/text_files.h"

namespace {

using testsupport::read_file;
using testsupport::shell_quote;

namespace fs = std::filesystem;
using testsupport::ScratchDir;

// Runs a shell command; its exit status, with stdout and stderr kept.
struct CommandResult {
    int status = -1;
    std::string out, err;
};

CommandResult run(const std::string& command, const ScratchDir& scratch) {
    const std::string out = scratch.path("stdout"), err = scratch.path("stderr");
    const int raw = std::system((command + " >" + shell_quote(out) + " 2>" + shell_quote(err) + " </dev/null").c_str());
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
    const std::string env = "XDG_DATA_HOME=" + shell_quote(scratch.path("data")) + " ";
    const CommandResult r = run(env + shell_quote(LAUNCHER) + " " + c.args, scratch);
    EXPECT_EQ(c.status, r.status) << r.err;
    if (*c.on_stdout)
        EXPECT_NE(std::string::npos, r.out.find(c.on_stdout)) << r.out;
    else
        EXPECT_EQ("", r.out);
    if (*c.on_stderr)
        EXPECT_NE(std::string::npos, r.err.find(c.on_stderr)) << r.err;
    else
        EXPECT_EQ("", r.err);
    EXPECT_FALSE(fs::exists(scratch.path("data"))) << "an option that does not play made a game folder";
}

INSTANTIATE_TEST_SUITE_P(Table, LauncherOptions,
                         ::testing::Values(OptionCase{"--help", 0, "Usage: tovrin-trivia [OPTION]...", ""},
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
    // A copy of the question file cut short (and older than the shipped
    // one) and a file of the player's own.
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
    EXPECT_EQ("stale", read_file(folder + "/tgvf1.ovl.damaged"));
    EXPECT_TRUE(fs::exists(folder + "/tgvf1.def")) << "the game did not play in the folder given";
    EXPECT_FALSE(fs::exists(scratch.path("data"))) << "the default game folder was made too";
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".partial."))
            << "a temporary copy was left: " << entry.path();
}

// ---- the launcher's game folder -------------------------------------------
//
// The launcher in a build layout of its own (bin/ and game/) with a stand-in
// for the game that only says where it was started, so each case sees what
// the launcher did to the game folder before the game would run.

const char* const kShippedNames[] = {"tgvf1.ovl", "TGVF1.HLP", "tgmanual.doc"};

struct LauncherLayout {
    ScratchDir scratch{"launcher-cases"};
    std::string bin = scratch.path("layout/bin"), game = scratch.path("layout/game");
    std::string home = scratch.path("home");
    std::string folder = home + "/.local/share/tovrin-trivia";  // the default game folder
    std::string stubs = scratch.path("stubs");                  // commands put first on PATH
    std::string env;                                            // variables of the run
    std::string command;                                        // what starts the launcher
    fs::file_time_type shipped_time = fs::file_time_type::clock::now() - std::chrono::hours(24);

    LauncherLayout() {
        fs::create_directories(bin);
        fs::create_directories(game);
        fs::create_directories(home);
        fs::create_directories(stubs);
        fs::copy_file(LAUNCHER, bin + "/tovrin-trivia");
        write_program(bin + "/trivia", "echo \"played in $PWD\"");
        for (const char* name : kShippedNames) {
            fs::copy_file(std::string(BUILD_DIR "/game/") + name, game + "/" + name);
            fs::last_write_time(game + "/" + name, shipped_time);
        }
        std::ofstream(game + "/install-manifest") << "file games/tovrin-trivia\n";
        env = "HOME=" + ::shell_quote(home);
        command = ::shell_quote(bin + "/tovrin-trivia") + " --no-title";
    }

    static void write_program(const std::string& path, const std::string& body) {
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
    }

    // The game folder as the launcher leaves it after a first start.
    void start_once() {
        const CommandResult r = run_launcher();
        ASSERT_EQ(0, r.status) << r.err;
    }

    CommandResult run_launcher() const {
        // Started from the scratch folder, where a relative folder name would land.
        return run("cd " + ::shell_quote(scratch.dir()) + " && env -i PATH=" +
                       ::shell_quote(stubs + ":" + std::getenv("PATH")) + " " + env + " " + command,
                   scratch);
    }

    // Puts `text` into the game folder's copy of `name`, `age` older or
    // newer than the shipped file.
    void write_copy(const char* name, const std::string& text, std::chrono::hours age) const {
        std::ofstream(folder + "/" + name, std::ios::binary | std::ios::trunc) << text;
        fs::last_write_time(folder + "/" + name, shipped_time + age);
    }
    std::string shipped(const char* name) const { return read_file(game + "/" + name); }
    std::string copy(const char* name) const { return read_file(folder + "/" + name); }
};

constexpr std::chrono::hours kOlder{-48}, kNewer{48};

std::string last_line(const std::string& text) {
    std::string t = text;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    const std::size_t start = t.rfind('\n');
    return start == std::string::npos ? t : t.substr(start + 1);
}

struct LauncherCase {
    const char* name;
    void (*arrange)(LauncherLayout&);
    int status;
    const char* last_error_line;  // "" when nothing may be said on stderr
    void (*check)(const LauncherLayout&);
};

void PrintTo(const LauncherCase& c, std::ostream* os) { *os << c.name; }

class LauncherFolder : public ::testing::TestWithParam<LauncherCase> {};

TEST_P(LauncherFolder, KeepsThePlayersFilesAndSaysWhatItDid) {
    const LauncherCase& c = GetParam();
    LauncherLayout layout;
    c.arrange(layout);
    if (HasFatalFailure()) return;
    const CommandResult r = layout.run_launcher();
    EXPECT_EQ(c.status, r.status) << r.err;
    if (*c.last_error_line)
        EXPECT_NE(std::string::npos, last_line(r.err).find(c.last_error_line)) << r.err;
    else
        EXPECT_EQ("", r.err);
    if (c.status == 0) {
        EXPECT_NE(std::string::npos, r.out.find("played in ")) << r.out;
    }
    c.check(layout);
}

void nothing(LauncherLayout&) {}

INSTANTIATE_TEST_SUITE_P(
    Table, LauncherFolder,
    ::testing::Values(
        // A first start: the game's data files and the record of them, in a
        // private folder; nothing else of the shipped folder.
        LauncherCase{"FirstStart", nothing, 0, "",
                     [](const LauncherLayout& l) {
                         for (const char* name : kShippedNames) EXPECT_EQ(l.shipped(name), l.copy(name)) << name;
                         EXPECT_FALSE(fs::exists(l.folder + "/install-manifest"));
                         EXPECT_NE(std::string::npos, read_file(l.folder + "/shipped.sha256").find("  tgvf1.ovl\n"));
                         EXPECT_EQ(fs::perms::owner_all, fs::status(l.folder).permissions() & fs::perms::all);
                     }},
        // A newer shipped file (an upgrade) replaces a copy that is still
        // what was copied.
        LauncherCase{"UnchangedCopyIsRefreshed",
                     [](LauncherLayout& l) {
                         l.start_once();
                         std::ofstream(l.game + "/TGVF1.HLP", std::ios::trunc) << "the next version's help";
                         fs::last_write_time(l.game + "/TGVF1.HLP", l.shipped_time + kNewer);
                     },
                     0, "", [](const LauncherLayout& l) { EXPECT_EQ("the next version's help", l.copy("TGVF1.HLP")); }},
        // A copy the player changed stays; one line says where the newer one is.
        LauncherCase{"ChangedCopyStaysAndTheNewerOneIsNamed",
                     [](LauncherLayout& l) {
                         l.start_once();
                         l.write_copy("tgmanual.doc", "my own manual", kOlder);
                     },
                     0, "your changed tgmanual.doc in ",
                     [](const LauncherLayout& l) { EXPECT_EQ("my own manual", l.copy("tgmanual.doc")); }},
        LauncherCase{"ChangedCopyNewerThanTheShippedOneIsLeftQuietly",
                     [](LauncherLayout& l) {
                         l.start_once();
                         l.write_copy("tgmanual.doc", "my own manual", kNewer);
                     },
                     0, "", [](const LauncherLayout& l) { EXPECT_EQ("my own manual", l.copy("tgmanual.doc")); }},
        // A folder from before the record: an unchanged copy is taken as
        // shipped, a different one as the player's.
        LauncherCase{"UnrecordedUnchangedCopyIsRefreshed",
                     [](LauncherLayout& l) {
                         l.start_once();
                         fs::remove(l.folder + "/shipped.sha256");
                         l.write_copy("tgvf1.ovl", l.shipped("tgvf1.ovl"), kOlder);
                     },
                     0, "",
                     [](const LauncherLayout& l) {
                         EXPECT_EQ(l.shipped_time, fs::last_write_time(l.folder + "/tgvf1.ovl"));
                         EXPECT_NE(std::string::npos, read_file(l.folder + "/shipped.sha256").find("  tgvf1.ovl\n"));
                     }},
        LauncherCase{"UnrecordedChangedCopyStays",
                     [](LauncherLayout& l) {
                         l.start_once();
                         fs::remove(l.folder + "/shipped.sha256");
                         l.write_copy("TGVF1.HLP", "edited help", kOlder);
                     },
                     0, "a newer shipped copy is ",
                     [](const LauncherLayout& l) { EXPECT_EQ("edited help", l.copy("TGVF1.HLP")); }},
        // A question file cut short is set aside and the shipped copy put
        // back, even when the damaged copy is the newer one.
        LauncherCase{"CutShortQuestionFileIsReplaced",
                     [](LauncherLayout& l) {
                         l.start_once();
                         l.write_copy("tgvf1.ovl", l.shipped("tgvf1.ovl").substr(0, 2000), kNewer);
                     },
                     0, "tgvf1.ovl in ",
                     [](const LauncherLayout& l) {
                         EXPECT_EQ(l.shipped("tgvf1.ovl"), l.copy("tgvf1.ovl"));
                         EXPECT_EQ(2000u, read_file(l.folder + "/tgvf1.ovl.damaged").size());
                     }},
        // The environment: no home, or a relative XDG_DATA_HOME.
        LauncherCase{"NoHomeIsExplainedWithStatus1", [](LauncherLayout& l) { l.env = ""; }, 1,
                     "tovrin-trivia: HOME is not set",
                     [](const LauncherLayout& l) { EXPECT_FALSE(fs::exists(l.folder)); }},
        LauncherCase{
            "DataHomeServesWithoutHome",
            [](LauncherLayout& l) { l.env = "XDG_DATA_HOME=" + ::shell_quote(l.scratch.path("data")); }, 0, "",
            [](const LauncherLayout& l) { EXPECT_TRUE(fs::exists(l.scratch.path("data/tovrin-trivia/tgvf1.ovl"))); }},
        LauncherCase{"RelativeDataHomeWithoutHomeIsExplained",
                     [](LauncherLayout& l) { l.env = "XDG_DATA_HOME=relative"; }, 1, "HOME is not set",
                     [](const LauncherLayout& l) { EXPECT_FALSE(fs::exists(l.scratch.path("relative"))); }},
        LauncherCase{"RelativeDataHomeIsIgnored", [](LauncherLayout& l) { l.env += " XDG_DATA_HOME=relative"; }, 0, "",
                     [](const LauncherLayout& l) {
                         EXPECT_TRUE(fs::exists(l.folder + "/tgvf1.ovl"));
                         EXPECT_FALSE(fs::exists(l.scratch.path("relative")));
                     }},
        // A copy that fails, and whose clean-up fails too: the launcher's
        // own message is the last word.
        LauncherCase{"FailedCopyAndCleanUpEndWithTheLaunchersMessage",
                     [](LauncherLayout& l) {
                         LauncherLayout::write_program(
                             l.stubs + "/cp", "eval \"last=\\${$#}\"; : >\"$last\"; echo 'cp: disk full' >&2; exit 1");
                         LauncherLayout::write_program(l.stubs + "/rm", "echo 'rm: not permitted' >&2; exit 1");
                     },
                     1, "cannot copy tgvf1.ovl into ",
                     [](const LauncherLayout& l) { EXPECT_FALSE(fs::exists(l.folder + "/tgvf1.ovl")); }},
        // Started through a link, say in ~/bin.
        LauncherCase{"LinkToTheLauncherFindsTheGame",
                     [](LauncherLayout& l) {
                         fs::create_directory(l.home + "/bin");
                         fs::create_symlink(l.bin + "/tovrin-trivia", l.home + "/bin/tovrin-trivia");
                         l.command = ::shell_quote(l.home + "/bin/tovrin-trivia");
                     },
                     0, "", [](const LauncherLayout& l) { EXPECT_TRUE(fs::exists(l.folder + "/tgvf1.ovl")); }}),
    [](const ::testing::TestParamInfo<LauncherCase>& param_info) { return std::string(param_info.param.name); });

// ---- installed -----------------------------------------------------------------

TEST(Installed, PlaysFromAnyFolderAndUninstallLeavesNothingBehind) {
    ScratchDir scratch("installed");
    const std::string destdir = scratch.path("destdir");
    fs::create_directory(destdir);
    const std::string prefix = "/opt/tovrin";

    CommandResult r = run("bash " + shell_quote(INSTALL_SCRIPT) + " install " + shell_quote(BUILD_DIR) + " " + prefix +
                              " " + shell_quote(destdir),
                          scratch);
    ASSERT_EQ(0, r.status) << r.out << r.err;
    const std::string root = destdir + prefix;
    for (const char* file :
         {"games/tovrin-trivia", "lib/games/tovrin-trivia/trivia", "lib/games/tovrin-trivia/intro",
          "bin/tovrin-trivia-store", "bin/tovrin-trivia-questions", "share/games/tovrin-trivia/tgvf1.ovl",
          "share/man/man6/tovrin-trivia.6", "share/man/man1/tovrin-trivia-store.1"})
        EXPECT_TRUE(fs::exists(root + "/" + file)) << file;
    // Installed data is read-only for everyone but its owner, as a package
    // leaves it; the player's copy must still be writable.
    fs::permissions(root + "/share/games/tovrin-trivia/tgvf1.ovl",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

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
    EXPECT_FALSE(fs::exists(game + "/install-manifest")) << "only the game's data files belong in a player's folder";
    EXPECT_NE(fs::perms::none, fs::status(game + "/tgvf1.ovl").permissions() & fs::perms::owner_write);
    EXPECT_EQ(fs::perms::owner_all, fs::status(game).permissions() & fs::perms::all)
        << "the player's game folder is private";
    EXPECT_TRUE(fs::is_empty(scratch.path("elsewhere"))) << "the game wrote into the folder it was started from";

    r = run("bash " + shell_quote(INSTALL_SCRIPT) + " uninstall " + prefix + " " + shell_quote(destdir), scratch);
    ASSERT_EQ(0, r.status) << r.out << r.err;
    std::string left;
    for (const auto& entry : fs::recursive_directory_iterator(destdir)) left += entry.path().string() + "\n";
    EXPECT_EQ("", left) << "uninstall left these behind";
}

}  // namespace
