// bench-play: how faithfully the answer timer keeps its 0.4 s steps on the
// real monotonic clock, and what a question costs while it waits for an
// answer: CPU time per second and bytes sent to the terminal per timer step.
//
// Part 1 runs the answer loop in-process over a backend with the real clock
// (no terminal); part 2, when the program and the terminal emulator are
// built, plays the real trivia program in a pseudo-terminal.
#include <poll.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "trivia/colors.h"
#include "trivia/game_loop.h"
#include "trivia/game_state.h"
#include "trivia/screen_parts.h"
#include "ui/toolkit.h"

#ifdef TRIVIA_BIN
#include "tests/e2e_play/play_driver.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The real monotonic clock and real sleeps, no terminal.  Every timer step
// sounds a tone (sound on), which is where the step times are taken; once
// the 38th step is in, the player answers "1".
class RealClockBackend : public ui::Backend {
public:
    std::vector<Clock::time_point> steps;

    void present(const ui::Screen&) override {}
    ui::InputEvent read_event(int timeout_ms) override {
        return read_event_us(timeout_ms < 0 ? -1 : int64_t{timeout_ms} * 1000);
    }
    // Waits as the terminal backend does: ppoll to the microsecond.
    ui::InputEvent read_event_us(int64_t timeout_us) override {
        ui::InputEvent event;
        if (steps.size() >= static_cast<size_t>(trivia::kTimerSteps) || timeout_us < 0) {
            event.key = 0x0231;  // "1"
            return event;
        }
        const timespec wait{static_cast<time_t>(timeout_us / 1000000), static_cast<long>(timeout_us % 1000000) * 1000};
        ppoll(nullptr, 0, &wait, nullptr);
        return event;
    }
    void flush_input() override {}
    int64_t now_ms() override { return now_us() / 1000; }
    int64_t now_us() override {
        return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
    }
    void sleep_ms(int ms) override { poll(nullptr, 0, ms); }
    void tone(int, int ms) override {
        steps.push_back(Clock::now());
        sleep_ms(ms);  // a tone lasts its time, with or without a device
    }
    void bell() override {}
};

void bench_timer_in_process() {
    RealClockBackend backend;
    ui_init(&backend);
    trivia::shell.backend = &backend;
    trivia::colors = trivia::factory_colors();
    trivia::g.guse_timer = 1;
    trivia::g.gsound_yn = 1;
    trivia::open_timer_win();
    trivia::open_score_counter_win();

    const double cpu_before = cpu_seconds();
    const Clock::time_point start = Clock::now();
    trivia::answer_question(false);
    const double wall = seconds_since(start);
    const double cpu = cpu_seconds() - cpu_before;
    ui_shutdown();
    trivia::shell.backend = nullptr;

    const auto& t = backend.steps;
    if (t.size() < 38) {
        std::printf("timer: only %zu steps were taken\n", t.size());
        return;
    }
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    const double first = ms(start, t[0]);
    const double total = ms(start, t[37]);
    const double mean = total / 38.0;
    double worst = first;
    for (size_t k = 1; k < 38; ++k) worst = std::max(worst, ms(t[k - 1], t[k]));
    std::printf("timer, in-process, real clock, 38 steps:\n");
    std::printf("  mean step %.3f ms: %.3f ms over 400 (goal under 0.3)\n", mean, mean - 400.0);
    std::printf("  longest step %.3f ms, first step %.3f ms\n", worst, first);
    std::printf("  total %.1f ms: %+.1f ms from 15200 (goal within 15)\n", total, total - 15200.0);
    std::printf("  CPU %.2f ms over %.1f s: %.3f ms per second of waiting (goal under 1)\n", cpu * 1e3, wall,
                cpu * 1e3 / wall);
}

#ifdef TRIVIA_BIN
// CPU time (user + system) of a process, in seconds, from /proc.
double process_cpu_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int k = 3; k <= 15 && fields >> field; ++k) {
        if (k == 14) utime = std::stoull(field);
        if (k == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// `env`: the terminal's colours (none: 256 colours by the emulator's TERM).
void bench_real_program(const char* colours, const std::vector<std::pair<std::string, std::string>>& env) {
    using namespace playdrive;
    GameFolder folder(TRIVIA_QUESTIONS_TOOL);
    if (!folder.ok()) {
        std::printf("program: the fixture volume could not be built\n");
        return;
    }
    e2e::Options options;
    options.argv = {TRIVIA_BIN};
    options.cwd = folder.dir();
    options.env = env;
    Session s(options);
    std::string where;
    const Kind kind{"questions", 0, "", "[ Number of Questions Game ]"};
    if (!setup_game(s, kind, &where)) {
        std::printf("program: setup did not come through:\n%s\n", where.c_str());
        return;
    }
    press_key(s, Key::Enter);
    s.wait_for_text("Begin New Game");
    press_key(s, Key::Enter);
    if (!start_turn(s, false, &where)) {
        std::printf("program: no question came:\n%s\n", where.c_str());
        return;
    }
    // From the first step to the last: bytes and CPU while the timer runs.
    s.wait_for([&] { return counter(s, 4) == 111; }, 5000);
    const size_t bytes_first = s.output_size();
    const double cpu_first = process_cpu_seconds(s.pid());
    const Clock::time_point wall_first = Clock::now();
    s.wait_for([&] { return counter(s, 4) == 0; }, 30000);
    const size_t bytes_last = s.output_size();
    const double cpu_last = process_cpu_seconds(s.pid());
    const double wall_steps = seconds_since(wall_first);
    // After the last step the question waits for an answer without limit.
    const Clock::time_point idle_start = Clock::now();
    s.settle(10000, 12000);
    const double idle_wall = seconds_since(idle_start);
    const double cpu_idle = process_cpu_seconds(s.pid()) - cpu_last;
    const size_t idle_bytes = s.output_size() - bytes_last;

    std::printf("program in a pseudo-terminal, %s (CPU from /proc, %ld ticks a second):\n", colours,
                sysconf(_SC_CLK_TCK));
    std::printf("  mean step seen on the terminal, from the 1st to the 38th: %.3f ms (%.3f ms over 400)\n",
                wall_steps * 1e3 / 37.0, wall_steps * 1e3 / 37.0 - 400.0);
    std::printf("  bytes per timer step: %.1f (37 steps, %zu bytes; goal under 100)\n",
                static_cast<double>(bytes_last - bytes_first) / 37.0, bytes_last - bytes_first);
    std::printf("  CPU while the timer runs: %.3f ms per second (%.2f s)\n", (cpu_last - cpu_first) * 1e3 / wall_steps,
                wall_steps);
    std::printf(
        "  CPU while waiting after the last step: %.3f ms per second (%.1f s, %zu bytes sent; "
        "goal under 1)\n",
        cpu_idle * 1e3 / idle_wall, idle_wall, idle_bytes);
}
#endif

}  // namespace

int main() {
    bench_timer_in_process();
#ifdef TRIVIA_BIN
    bench_real_program("256 colours", {});
    bench_real_program("direct colour", {{"COLORTERM", "truecolor"}});
#else
    std::printf("program: not built with the terminal emulator; part 2 skipped\n");
#endif
    return 0;
}
