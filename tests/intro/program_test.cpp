// The intro program run as a player would: through a pipe, and in
// pseudo-terminals that answer (or do not answer) the device-attributes
// query like a real terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::string kLoading = "Loading, Please Stand By...";

struct ProgramRun {
    std::string output;
    int status = -1;
    int presses = 0;  // keys sent before the program ended
    // The terminal's modes while the title was up (taken just before the
    // first key press or signal), and after the program ended.
    termios modes_while_up{};
    termios modes_after{};
};

// Environment for the child: the test's own, less TERM, TMUX and COLORTERM,
// plus the given entries.
std::vector<std::string> child_env(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string s = *e;
        if (s.rfind("TERM=", 0) == 0 || s.rfind("TMUX=", 0) == 0 || s.rfind("COLORTERM=", 0) == 0 ||
            s.rfind("KITTY_WINDOW_ID=", 0) == 0 || s.rfind("TERM_PROGRAM=", 0) == 0) {
            continue;
        }
        env.push_back(s);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

[[noreturn]] void exec_intro(const std::vector<std::string>& env) {
    std::vector<char*> envp;
    for (const std::string& s : env) envp.push_back(const_cast<char*>(s.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(INTRO_BINARY), nullptr};
    execve(INTRO_BINARY, argv, envp.data());
    _exit(127);
}

int wait_child(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Standard output a pipe.
ProgramRun run_piped(const std::vector<std::string>& env_extra) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const std::vector<std::string> env = child_env(env_extra);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        exec_intro(env);
    }
    close(fds[1]);
    ProgramRun r;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    r.status = wait_child(pid);
    return r;
}

struct PtyOptions {
    std::vector<std::string> env;
    const char* attributes_answer = nullptr;  // nullptr: the terminal stays silent
    const char* graphics_answer = "";         // sent just before the attributes
    unsigned short cols = 80, rows = 25;
    unsigned short cell_w = 0, cell_h = 0;  // 0: the terminal does not say
    // Answer the graphics-attributes query with the window's size in
    // pixels, as xterm does, instead of graphics_answer.
    bool limit_is_window = false;
    // Once the title is up, the window takes this size (0: it keeps its own).
    unsigned short resize_cols = 0, resize_rows = 0;
    // What each key press sends, in turn; the last one again for any more.
    std::vector<std::string> keys = {"x"};
    // A signal sent to the program instead of the first key press (0: none).
    int end_with = 0;
};

std::string window_limit_answer(const winsize& ws) {
    return "\033[?2;0;" + std::to_string(ws.ws_xpixel) + ";" + std::to_string(ws.ws_ypixel) + "S";
}

// In a pseudo-terminal (80 x 25 unless told): answers each attributes
// query, presses a key once the title is up and the output has gone quiet
// (again two seconds later if the program did not take it: keys pressed
// before the title is complete are discarded), or first resizes the window
// when told and waits for the next image, and reads everything until the
// program ends.
ProgramRun run_in_pty(const PtyOptions& opt) {
    const std::vector<std::string> env = child_env(opt.env);
    winsize ws{};
    ws.ws_col = opt.cols;
    ws.ws_row = opt.rows;
    ws.ws_xpixel = static_cast<unsigned short>(opt.cols * opt.cell_w);
    ws.ws_ypixel = static_cast<unsigned short>(opt.rows * opt.cell_h);
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) exec_intro(env);
    ProgramRun r;
    if (pid < 0) return r;
    std::size_t unanswered_from = 0;
    int quiet_rounds_since_key = 1000;
    bool resize_due = opt.resize_cols > 0;
    std::size_t resized_at = std::string::npos;
    for (int rounds = 0; rounds < 600; ++rounds) {  // at most a minute
        pollfd p{master, POLLIN, 0};
        int ready = poll(&p, 1, 100);
        if (ready > 0) {
            char buf[8192];
            ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) break;  // the program has ended
            r.output.append(buf, static_cast<std::size_t>(n));
            const std::size_t query = r.output.find("\033[c", unanswered_from);
            if (opt.attributes_answer && query != std::string::npos) {
                const std::string answers =
                    (opt.limit_is_window ? window_limit_answer(ws) : std::string(opt.graphics_answer)) +
                    opt.attributes_answer;
                (void)!write(master, answers.data(), answers.size());
                unanswered_from = query + 1;
            }
            continue;
        }
        const bool title_up =
            r.output.find("\033[?1049h") != std::string::npos && r.output.find("\033[?1049l") == std::string::npos;
        if (title_up && resize_due) {
            ws.ws_col = opt.resize_cols;
            ws.ws_row = opt.resize_rows;
            ws.ws_xpixel = static_cast<unsigned short>(opt.resize_cols * opt.cell_w);
            ws.ws_ypixel = static_cast<unsigned short>(opt.resize_rows * opt.cell_h);
            ioctl(master, TIOCSWINSZ, &ws);
            resize_due = false;
            resized_at = r.output.size();
            continue;
        }
        const bool redrawn =
            resized_at == std::string::npos || r.output.find("\033[2J", resized_at) != std::string::npos;
        if (title_up && redrawn && ++quiet_rounds_since_key > 20) {
            if (r.presses == 0) tcgetattr(master, &r.modes_while_up);
            if (opt.end_with != 0) {
                kill(pid, opt.end_with);
                quiet_rounds_since_key = -1000;  // no key after it
                continue;
            }
            const std::string& key = opt.keys[std::min(static_cast<std::size_t>(r.presses), opt.keys.size() - 1)];
            (void)!write(master, key.data(), key.size());
            ++r.presses;
            quiet_rounds_since_key = 0;
        }
    }
    tcgetattr(master, &r.modes_after);
    close(master);
    r.status = wait_child(pid);
    return r;
}

bool exited_with(const ProgramRun& r, int code) { return WIFEXITED(r.status) && WEXITSTATUS(r.status) == code; }

TEST(IntroProgram, NotATerminalPrintsOnlyTheMessage) {
    ProgramRun r = run_piped({"TERM=xterm-256color"});
    EXPECT_TRUE(exited_with(r, 0));
    EXPECT_EQ(r.output, kLoading);
}

TEST(IntroProgram, DumbOrUnsetTerminalPrintsOnlyTheMessage) {
    for (const std::vector<std::string>& env : {std::vector<std::string>{"TERM=dumb"}, std::vector<std::string>{}}) {
        PtyOptions opt;
        opt.env = env;
        ProgramRun r = run_in_pty(opt);
        EXPECT_TRUE(exited_with(r, 0)) << (env.empty() ? "TERM unset" : env[0]);
        EXPECT_EQ(r.output, kLoading) << (env.empty() ? "TERM unset" : env[0]);
    }
}

// What the screen shows at the end: everything after the last clear.
std::string after_last_clear(const std::string& out) {
    std::size_t pos = out.rfind("\033[2J");
    return pos == std::string::npos ? out : out.substr(pos + 4);
}

TEST(IntroProgram, ColourTerminalShowsSymbolsThenTheMessage) {
    PtyOptions opt;
    opt.env = {"TERM=xterm-256color"};
    opt.attributes_answer = "\033[?62;22c";
    ProgramRun r = run_in_pty(opt);
    EXPECT_TRUE(exited_with(r, 0)) << r.status;
    EXPECT_NE(r.output.find("\033[?1049h"), std::string::npos) << "the title takes the screen";
    EXPECT_NE(r.output.find("\xe2\x96"), std::string::npos) << "block symbols are drawn";
    EXPECT_EQ(r.output.find("\033P"), std::string::npos) << "no sixels without sixel support";
    EXPECT_NE(r.output.find("\033[?1049l"), std::string::npos) << "and gives it back";
    EXPECT_EQ(after_last_clear(r.output), kLoading);
    EXPECT_LT(r.output.find("\033[?1049l"), r.output.rfind(kLoading));
}

// Pasted text is not the key the title waits for: it is dropped, and the
// next key press ends the title.  Bracketed paste is off again afterwards.
TEST(IntroProgram, APasteIsNotAKeyPress) {
    PtyOptions opt;
    opt.env = {"TERM=xterm-256color"};
    opt.attributes_answer = "\033[?62;22c";
    opt.keys = {"\033[200~pasted text\r\033[201~", "x"};
    ProgramRun r = run_in_pty(opt);
    EXPECT_TRUE(exited_with(r, 0)) << r.status;
    EXPECT_EQ(r.presses, 2) << "the paste, then the key that ends the title";
    const std::size_t on = r.output.find("\033[?2004h"), off = r.output.rfind("\033[?2004l");
    ASSERT_NE(on, std::string::npos);
    ASSERT_NE(off, std::string::npos);
    EXPECT_LT(on, off);
    EXPECT_EQ(after_last_clear(r.output), kLoading);
}

// A request to end while the title is up (a kill, the terminal closed,
// Ctrl-C sent as a signal by another program) gives the terminal back as
// found: the primary screen, the cursor, bracketed paste off and the
// keyboard's modes, which were raw while the title was up.
TEST(IntroProgram, ARequestToEndGivesTheTerminalBack) {
    constexpr tcflag_t kLineModes = ICANON | ECHO | ISIG;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        PtyOptions opt;
        opt.env = {"TERM=xterm-256color"};
        opt.attributes_answer = "\033[?62;22c";
        opt.end_with = sig;
        ProgramRun r = run_in_pty(opt);
        EXPECT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == sig) << r.status;
        EXPECT_EQ(r.modes_while_up.c_lflag & kLineModes, 0u) << "raw while the title is up";
        EXPECT_EQ(r.modes_after.c_lflag & kLineModes, kLineModes) << "as found afterwards";
        const std::size_t up = r.output.find("\033[?1049h");
        ASSERT_NE(up, std::string::npos);
        for (const char* back : {"\033[?1049l", "\033[?2004l", "\033[?25h"}) {
            const std::size_t at = r.output.rfind(back);
            EXPECT_TRUE(at != std::string::npos && at > up) << "no " << back + 1 << " at the end";
        }
        EXPECT_EQ(r.output.find(kLoading), std::string::npos);
    }
}

TEST(IntroProgram, SixelTerminalGetsSixels) {
    PtyOptions opt;
    opt.env = {"TERM=xterm-256color"};
    opt.attributes_answer = "\033[?62;4;22c";
    ProgramRun r = run_in_pty(opt);
    EXPECT_TRUE(exited_with(r, 0)) << r.status;
    EXPECT_NE(r.output.find("\033P"), std::string::npos) << "a sixel image";
    // The large layout: the pictures' palette, whose colour 9 is pure blue
    // (ANSI register 12), not the light blue the screen starts with.
    EXPECT_NE(r.output.find("#12;2;0;0;100"), std::string::npos);
    EXPECT_EQ(after_last_clear(r.output), kLoading);
}

// Width and height in the raster attributes of the sixel image.
std::pair<int, int> sixel_raster(const std::string& out) {
    static const std::regex raster("\033P[0-9;]*q\"1;1;([0-9]+);([0-9]+)");
    std::smatch m;
    if (!std::regex_search(out, m, raster)) return {0, 0};
    return {std::stoi(m[1]), std::stoi(m[2])};
}

TEST(IntroProgram, SixelImageStaysWithinTheLargestTheTerminalTakes) {
    struct Case {
        const char* what;
        const char* graphics_answer;
        int max_w, max_h;
    };
    const Case cases[] = {
        {"a small limit", "\033[?2;0;480;320S", 480, 320},
        {"no answer: xterm's default", "", 1000, 1000},
        {"a failed query: xterm's default", "\033[?2;3;0S", 1000, 1000},
    };
    for (const Case& c : cases) {
        PtyOptions opt;
        opt.env = {"TERM=xterm-256color"};
        opt.attributes_answer = "\033[?63;1;2;4;6;9;15;22c";
        opt.graphics_answer = c.graphics_answer;
        opt.cols = 240;  // 2400 x 1400 pixels: the screen alone would allow far more
        opt.rows = 70;
        opt.cell_w = 10;
        opt.cell_h = 20;
        ProgramRun r = run_in_pty(opt);
        EXPECT_TRUE(exited_with(r, 0)) << c.what;
        EXPECT_NE(r.output.find("\033[?2;1;0S"), std::string::npos) << c.what << ": the limit is asked for";
        const auto [w, h] = sixel_raster(r.output);
        EXPECT_GT(w, 0) << c.what << ": a sixel image is shown";
        EXPECT_LE(w, c.max_w) << c.what;
        EXPECT_LE(h, c.max_h) << c.what;
        EXPECT_GT(w, c.max_w * 3 / 4) << c.what << ": and uses the room it has";
        EXPECT_NEAR(w * 3.0 / 4.0, h, opt.cell_h + 6) << c.what << ": in the 4:3 shape";
        EXPECT_EQ(after_last_clear(r.output), kLoading) << c.what;
    }
}

// Width and height in the raster attributes of every sixel image.
std::vector<std::pair<int, int>> sixel_rasters(const std::string& out) {
    static const std::regex raster("\033P[0-9;]*q\"1;1;([0-9]+);([0-9]+)");
    std::vector<std::pair<int, int>> sizes;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), raster); it != std::sregex_iterator(); ++it) {
        sizes.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]));
    }
    return sizes;
}

TEST(IntroProgram, SixelTitleIsDrawnAgainWithinTheNewWindowsLimit) {
    // Like xterm, the terminal takes images no larger than its window.
    PtyOptions opt;
    opt.env = {"TERM=xterm-256color"};
    opt.attributes_answer = "\033[?63;1;2;4;6;9;15;22c";
    opt.limit_is_window = true;
    opt.cols = 80;
    opt.rows = 25;
    opt.cell_w = 8;
    opt.cell_h = 16;
    opt.resize_cols = 160;
    opt.resize_rows = 50;
    ProgramRun r = run_in_pty(opt);
    EXPECT_TRUE(exited_with(r, 0));
    const auto sizes = sixel_rasters(r.output);
    ASSERT_EQ(sizes.size(), 2u) << "the title, then the title again";
    EXPECT_LE(sizes[0].first, 640);
    EXPECT_LE(sizes[0].second, 400);
    // 160 x 50 cells of 8 x 16 pixels: 1280 x 800, within xterm's 1000 x 1000
    // only when the terminal says so; it said 1280 x 800.
    EXPECT_GT(sizes[1].first, 1000) << "the new limit was asked for";
    EXPECT_LE(sizes[1].first, 1280);
    EXPECT_LE(sizes[1].second, 800);
    EXPECT_NEAR(sizes[1].first * 3.0 / 4.0, sizes[1].second, opt.cell_h + 6);
    EXPECT_EQ(after_last_clear(r.output), kLoading);
}

TEST(IntroProgram, MonochromeSixelTerminalGetsTheTwoColourScreen) {
    PtyOptions opt;
    opt.env = {"TERM=vt100"};
    opt.attributes_answer = "\033[?62;4c";
    ProgramRun r = run_in_pty(opt);
    EXPECT_TRUE(exited_with(r, 0)) << r.status;
    ASSERT_NE(r.output.find("\033P"), std::string::npos);
    // Every colour register is black or white.
    static const std::regex def("#[0-9]+;2;([0-9]+;[0-9]+;[0-9]+)");
    int registers = 0;
    for (auto it = std::sregex_iterator(r.output.begin(), r.output.end(), def); it != std::sregex_iterator();
         ++it, ++registers) {
        const std::string rgb = (*it)[1];
        EXPECT_TRUE(rgb == "0;0;0" || rgb == "100;100;100") << rgb;
    }
    EXPECT_GT(registers, 0);
    EXPECT_EQ(after_last_clear(r.output), kLoading);
}

TEST(IntroProgram, InsideTmuxAlwaysSymbols) {
    PtyOptions opt;
    opt.env = {"TERM=xterm-256color", "TMUX=/tmp/tmux-0/default,1,0"};
    opt.attributes_answer = "\033[?62;4;22c";
    ProgramRun r = run_in_pty(opt);
    EXPECT_TRUE(exited_with(r, 0)) << r.status;
    EXPECT_EQ(r.output.find("\033[c"), std::string::npos) << "no query inside tmux";
    EXPECT_EQ(r.output.find("\033P"), std::string::npos);
    EXPECT_EQ(after_last_clear(r.output), kLoading);
}

TEST(IntroProgram, MonochromeTerminalStillShowsTheTitle) {
    PtyOptions opt;
    opt.env = {"TERM=vt100"};
    opt.attributes_answer = "\033[?1;2c";
    ProgramRun r = run_in_pty(opt);
    EXPECT_TRUE(exited_with(r, 0)) << r.status;
    EXPECT_NE(r.output.find("\033[?1049h"), std::string::npos);
    EXPECT_EQ(r.output.find("\033[34m"), std::string::npos) << "no colours on a monochrome terminal";
    EXPECT_EQ(after_last_clear(r.output), kLoading);
}

TEST(IntroProgram, SilentTerminalFallsBackToSymbols) {
    PtyOptions opt;
    opt.env = {"TERM=xterm-256color"};
    ProgramRun r = run_in_pty(opt);
    EXPECT_TRUE(exited_with(r, 0)) << r.status;
    EXPECT_NE(r.output.find("\xe2\x96"), std::string::npos);
    EXPECT_EQ(after_last_clear(r.output), kLoading);
}

TEST(IntroProgram, NoKeyboardIsAGraphicsSystemError) {
    // Standard output is a terminal, but the program has no controlling
    // terminal and standard input is not one: it cannot read a key.
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const std::vector<std::string> env = child_env({"TERM=xterm-256color"});
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        close(master);
        close(slave);
        close(out[0]);
        close(out[1]);
        exec_intro(env);
    }
    close(slave);
    close(out[0]);
    close(out[1]);
    ProgramRun r;
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0) break;
        char buf[1024];
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;
        r.output.append(buf, static_cast<std::size_t>(n));
    }
    close(master);
    r.status = wait_child(pid);
    EXPECT_TRUE(exited_with(r, 1)) << r.status;
    // The terminal turns "\n" into "\r\n".
    EXPECT_EQ(r.output.rfind(" Graphics System Error: ", 0), 0u) << r.output;
    EXPECT_EQ(r.output.find(kLoading), std::string::npos);
    EXPECT_EQ(r.output.substr(r.output.size() - 2), "\r\n");
}

}  // namespace
