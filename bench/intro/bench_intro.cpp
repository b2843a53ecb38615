// bench-intro: runs the title program in a pseudo-terminal and measures the
// time from start until the complete title is on screen (the output stops
// while the program waits for its key) and the program's peak memory, with
// Unicode symbols and with sixels, in a standard and in a large window (where
// the sixel image is held to the 1000 x 1000 a terminal takes by default).
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 10;
constexpr int kQuietMs = 300;  // no output for this long: the title is complete

struct Sample {
    double title_ms = 0;
    double cpu_ms = 0;  // the program's own processor time, start to end
    long peak_kb = 0;
    std::size_t bytes = 0;
    bool ok = false;
};

struct Mode {
    const char* name;
    const char* attributes_answer;
    unsigned short cols, rows;  // window in cells of 8 x 16 pixels
    bool sixel;
};

[[noreturn]] void exec_intro() {
    unsetenv("TMUX");
    unsetenv("COLORTERM");
    setenv("TERM", "xterm-256color", 1);
    char* argv[] = {const_cast<char*>(INTRO_BINARY), nullptr};
    execv(INTRO_BINARY, argv);
    _exit(127);
}

Sample run_once(const Mode& mode) {
    winsize ws{};
    ws.ws_col = mode.cols;
    ws.ws_row = mode.rows;
    ws.ws_xpixel = static_cast<unsigned short>(mode.cols * 8);
    ws.ws_ypixel = static_cast<unsigned short>(mode.rows * 16);
    Sample s;
    int master = -1;
    const Clock::time_point start = Clock::now();
    pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) exec_intro();
    if (pid < 0) return s;
    std::string out;
    Clock::time_point last_byte = start;
    bool answered = false;
    for (;;) {
        pollfd p{master, POLLIN, 0};
        int ready = poll(&p, 1, kQuietMs);
        if (ready <= 0) break;
        char buf[65536];
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;
        last_byte = Clock::now();
        out.append(buf, static_cast<std::size_t>(n));
        if (!answered && out.find("\033[c") != std::string::npos) {
            (void)!write(master, mode.attributes_answer, std::string(mode.attributes_answer).size());
            answered = true;
        }
    }
    s.title_ms = std::chrono::duration<double, std::milli>(last_byte - start).count();
    s.bytes = out.size();
    (void)!write(master, "x", 1);
    char buf[4096];
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0 || read(master, buf, sizeof buf) <= 0) break;
    }
    close(master);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    s.peak_kb = usage.ru_maxrss;
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
    };
    s.cpu_ms = ms(usage.ru_utime) + ms(usage.ru_stime);
    const bool sixel_seen = out.find("\033P") != std::string::npos;
    s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && sixel_seen == mode.sixel;
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main() {
    const Mode modes[] = {
        {"symbols", "\033[?62;22c", 80, 25, false},
        {"sixel", "\033[?62;4;22c", 80, 25, true},
        {"symbols", "\033[?62;22c", 240, 75, false},
        {"sixel", "\033[?62;4;22c", 240, 75, true},
    };
    std::printf("intro in a pseudo-terminal (8 x 16 pixel cells), %d runs each;\n", kRuns);
    std::printf("goals: title complete under 100 ms, peak memory under 32 MB\n");
    std::printf("%-8s %8s %12s %12s %12s %14s %10s %s\n", "output", "window", "median ms", "worst ms", "cpu ms",
                "peak memory", "bytes", "");
    int failures = 0;
    for (const Mode& m : modes) {
        std::vector<double> times, cpu;
        long peak = 0;
        std::size_t bytes = 0;
        int bad = 0;
        for (int i = 0; i < kRuns; ++i) {
            Sample s = run_once(m);
            if (!s.ok) ++bad;
            times.push_back(s.title_ms);
            cpu.push_back(s.cpu_ms);
            peak = std::max(peak, s.peak_kb);
            bytes = s.bytes;
        }
        const double worst = *std::max_element(times.begin(), times.end());
        const std::string window = std::to_string(m.cols) + "x" + std::to_string(m.rows);
        std::printf("%-8s %8s %12.1f %12.1f %12.1f %11.1f MB %10zu %s\n", m.name, window.c_str(), median(times), worst,
                    median(cpu), static_cast<double>(peak) / 1024.0, bytes, bad ? "(runs failed)" : "");
        failures += bad;
    }
    return failures == 0 ? 0 : 1;
}
