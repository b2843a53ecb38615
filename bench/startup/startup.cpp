// bench-startup: how fast and how lean the game reaches its main menu in a
// terminal.  Runs build's `trivia` in a pseudo-terminal (the end-to-end
// harness) in a scratch folder holding the shipped data, and prints
//   - time from start to the complete main-menu frame (median of the runs),
//   - bytes written for that frame,
//   - bytes written for one move of the menu bar,
//   - time from a key's bytes going in to the moved bar's bytes coming out
//     (median and worst of many moves, through the pseudo-terminal),
//   - system calls made while the game sits at the main menu for five
//     seconds (strace -c -f -p).
// Usage: bench-startup [runs] [trivia-binary] [game-data-folder]
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kIdleSeconds = 5;
const char* const kMenuFirstItem = " Setup Trivia Game Play";

struct Setup {
    int runs = 15;
    std::string trivia = TRIVIA_BIN;
    std::string game_dir = TRIVIA_GAME_DIR;
    std::string folder;  // scratch folder the game runs in
};

// Copies every file of the shipped data into a fresh scratch folder.
std::string make_folder(const std::string& game_dir) {
    char name[] = "/tmp/bench_startup_XXXXXX";
    if (mkdtemp(name) == nullptr) return {};
    DIR* dir = opendir(game_dir.c_str());
    if (dir == nullptr) return {};
    while (const dirent* entry = readdir(dir)) {
        const std::string file = entry->d_name;
        if (file == "." || file == "..") continue;
        std::ifstream in(game_dir + "/" + file, std::ios::binary);
        std::ofstream out(std::string(name) + "/" + file, std::ios::binary);
        out << in.rdbuf();
    }
    closedir(dir);
    return name;
}

// The main menu is complete once its last item and the bottom border of
// the backdrop (drawn after the top rows) are on screen.
bool menu_complete(const e2e::Session& game) {
    return game.screen_contains(kMenuFirstItem) && game.screen_contains(" Quit") &&
           game.screen_contains("[ F1 = Help ]");
}

// The terminal's colours: the emulator takes 256 colours by its TERM, and
// direct colour when COLORTERM says so.
using Environment = std::vector<std::pair<std::string, std::string>>;
const Environment kPalette256 = {};
const Environment kDirectColour = {{"COLORTERM", "truecolor"}};

std::unique_ptr<e2e::Session> start(const Setup& setup, const Environment& env = kPalette256) {
    e2e::Options options;
    options.argv = {setup.trivia};
    options.cwd = setup.folder;
    options.env = env;
    return std::make_unique<e2e::Session>(options);
}

void stop(e2e::Session& game) {
    game.send_signal(SIGTERM);
    game.wait_exit();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Milliseconds from start to the complete main menu, one value per run.
std::vector<double> time_startups(const Setup& setup) {
    std::vector<double> times;
    for (int i = 0; i < setup.runs; ++i) {
        const auto begin = Clock::now();
        auto game = start(setup);
        if (!game->wait_for([&] { return menu_complete(*game); })) {
            std::fprintf(stderr, "the main menu did not appear:\n%s\n", game->screen_text().c_str());
            std::exit(1);
        }
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        stop(*game);
    }
    return times;
}

bool same_colour(const e2e::Color& a, const e2e::Color& b) {
    return a.index == b.index && a.r == b.r && a.g == b.g && a.b == b.b;
}

void measure_bytes(const Setup& setup, const char* colours, const Environment& env) {
    auto game = start(setup, env);
    game->wait_for([&] { return menu_complete(*game); });
    game->settle(300);
    const size_t frame = game->output_size();
    int row = 0, col = 0;
    game->find_text(kMenuFirstItem, row, col);
    ++col;  // the first letter: the bar colours it
    const e2e::CellInfo before = game->cell(row, col);
    game->press(e2e::Key::Down);
    const bool moved = game->wait_for([&] {
        const e2e::CellInfo now = game->cell(row, col);
        return !same_colour(now.bg, before.bg) || !same_colour(now.fg, before.fg);
    });
    game->settle(300);
    std::printf("%s: bytes for the main-menu frame: %zu\n", colours, frame);
    if (moved) {
        std::printf("%s: bytes for one move of the menu bar: %zu (goal under 200)\n", colours,
                    game->output_size() - frame);
    } else {
        std::printf("%s: bytes for one move of the menu bar: the bar did not move\n", colours);
    }
    stop(*game);
}

// Milliseconds from writing an arrow key into the pseudo-terminal to the
// moved menu bar read back from it, over `moves` moves down and up again.
// The time includes both trips through the pseudo-terminal, so it is an
// upper bound on the game's own time from key to screen.
void measure_key_to_screen(const Setup& setup, int moves) {
    auto game = start(setup);
    game->wait_for([&] { return menu_complete(*game); });
    game->settle(300);
    int row = 0, col = 0;
    game->find_text(kMenuFirstItem, row, col);
    ++col;
    std::vector<double> times;
    for (int i = 0; i < moves; ++i) {
        const bool down = i % 2 == 0;
        const int watched = down ? row + 1 : row;  // the item the bar comes to
        const e2e::CellInfo before = game->cell(watched, col);
        game->settle(20);
        const auto begin = Clock::now();
        game->press(down ? e2e::Key::Down : e2e::Key::Up);
        const bool moved = game->wait_for([&] {
            const e2e::CellInfo now = game->cell(watched, col);
            return !same_colour(now.bg, before.bg) || !same_colour(now.fg, before.fg);
        });
        if (!moved) {
            std::printf("key to screen: the bar did not move\n");
            stop(*game);
            return;
        }
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
    }
    stop(*game);
    std::printf(
        "key to screen (a menu-bar move, through the pseudo-terminal): median %.3f ms, worst %.3f ms "
        "over %d moves (goal under 1 ms median)\n",
        median(times), *std::max_element(times.begin(), times.end()), moves);
}

// Counts the game's system calls at the main menu with strace attached.
void measure_idle_calls(const Setup& setup) {
    auto game = start(setup);
    game->wait_for([&] { return menu_complete(*game); });
    game->settle(300);
    const std::string report = setup.folder + "/strace.txt";
    const std::string pid = std::to_string(game->pid());
    const pid_t tracer = fork();
    if (tracer == 0) {
        execlp("strace", "strace", "-q", "-c", "-f", "-p", pid.c_str(), "-o", report.c_str(), (char*)nullptr);
        _exit(127);
    }
    game->settle(kIdleSeconds * 1000, kIdleSeconds * 1000);  // reads whatever the game writes meanwhile
    // strace still running means it attached; ended already, it could not.
    int status = 0;
    const bool attached = waitpid(tracer, &status, WNOHANG) == 0;
    if (attached) {
        kill(tracer, SIGINT);
        waitpid(tracer, &status, 0);
    }
    stop(*game);
    std::ifstream in(report);
    if (!attached || !in) {
        std::printf("system calls at the main menu: strace not available or not allowed to attach\n");
        return;
    }
    // The summary's last line: % time, seconds, usecs/call, calls, [errors,] "total".
    std::string line, total = "0";
    std::ostringstream table;
    while (std::getline(in, line)) {
        table << "    " << line << "\n";
        std::istringstream fields(line);
        std::vector<std::string> cols;
        for (std::string field; fields >> field;) cols.push_back(field);
        if (cols.size() >= 5 && cols.back() == "total") total = cols[3];
    }
    std::printf("system calls at the main menu for %d s: %s (goal almost none)\n", kIdleSeconds, total.c_str());
    if (total != "0") std::printf("%s", table.str().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    Setup setup;
    if (argc > 1) setup.runs = std::max(1, std::atoi(argv[1]));
    if (argc > 2) setup.trivia = argv[2];
    if (argc > 3) setup.game_dir = argv[3];
    if (access(setup.trivia.c_str(), X_OK) != 0) {
        std::printf("bench-startup: %s is not built; nothing measured\n", setup.trivia.c_str());
        return 0;
    }
    setup.folder = make_folder(setup.game_dir);
    if (setup.folder.empty()) {
        std::fprintf(stderr, "bench-startup: cannot prepare a folder from %s\n", setup.game_dir.c_str());
        return 1;
    }
    // The first start creates the settings files; the runs measured start
    // with them in place, as every start after the first does.
    auto first = start(setup);
    first->wait_for([&] { return menu_complete(*first); });
    stop(*first);

    const std::vector<double> times = time_startups(setup);
    std::printf(
        "start to complete main menu: median %.1f ms, best %.1f ms, worst %.1f ms over %d runs (goal under 20 ms)\n",
        median(times), *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()),
        setup.runs);
    measure_bytes(setup, "256 colours", kPalette256);
    measure_bytes(setup, "direct colour", kDirectColour);
    measure_key_to_screen(setup, 200);
    measure_idle_calls(setup);
    std::error_code ec;
    std::filesystem::remove_all(setup.folder, ec);
    return 0;
}
