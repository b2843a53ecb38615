// One save and one hall-of-fame update, as the game does them, on files that
// already hold their ten records.
//
//   bench-persist                       wall time per task (Google Benchmark)
//   bench-persist --task=save|hall --repeat=N --dir=D
//                                       runs the task N times in D (made ready
//                                       first when it holds no files), for
//                                       counting system calls with strace;
//                                       see bench/syscalls.sh
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "trivia/game_state.h"
#include "trivia/hall_of_fame.h"
#include "trivia/saved_games.h"

namespace {

using namespace trivia;

int32_t next_score = 1;

void game_to_save() {
    g.game_type = kNumQuestions;
    g.num_of_players = 4;
    g.player_up = 2;
    for (int k = 1; k <= kMaxPlayers; ++k) {
        std::snprintf(g.player_name[k].name, sizeof g.player_name[k].name, "Player %d", k);
        g.player_name[k].score = 100 * k;
    }
    for (int k = 0; k < kQuestionCount; ++k) q.index[k] = static_cast<int16_t>(kQuestionCount - 1 - k);
    q.question_pointer = 37;
}

// One save into slot `slot` (1 to 10), keeping its description.
bool save_once(int slot) {
    const auto choose = [slot](const std::vector<std::string>&) { return slot; };
    const auto keep = [](std::string&) { return true; };
    return write_saved_game(choose, keep) == SaveOutcome::kSaved;
}

// One winner entering the hall (always above the lowest entry).
bool hall_once() {
    std::vector<HallEntry> entries;
    return update_hall_of_fame(kNumQuestions, "Bench Winner", next_score++, &entries) ==
           HallOutcome::kEntered;
}

// Makes `dir` the working directory; its files are made on first use.
void enter(const std::string& dir) {
    std::filesystem::create_directories(dir);
    if (chdir(dir.c_str()) != 0) {
        std::perror(dir.c_str());
        std::exit(1);
    }
    game_to_save();
}

std::string scratch_dir() {
    std::string templ = (std::filesystem::temp_directory_path() / "bench-persist-XXXXXX").string();
    if (!mkdtemp(templ.data())) std::exit(1);
    return templ;
}

void BM_Save(benchmark::State& state) {
    const std::string dir = scratch_dir();
    enter(dir);
    save_once(1);  // the file with its ten slots
    int slot = 0;
    for (auto _ : state)
        if (!save_once(slot++ % 10 + 1)) state.SkipWithError("save failed");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);

void BM_HallOfFameUpdate(benchmark::State& state) {
    const std::string dir = scratch_dir();
    enter(dir);
    hall_once();  // the file with its ten entries
    for (auto _ : state)
        if (!hall_once()) state.SkipWithError("update failed");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HallOfFameUpdate)->Unit(benchmark::kMicrosecond);

const char* option(int argc, char** argv, const char* name) {
    const size_t len = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, len) == 0 && argv[i][len] == '=') return argv[i] + len + 1;
    return nullptr;
}

int run_task(const std::string& task, int repeat, const char* dir) {
    if (!dir) return 2;
    enter(dir);
    const bool save = task == "save";
    if (!save && task != "hall") return 2;
    if (!std::filesystem::exists(save ? "tgvf1sn.dat" : "tgvf1ho.dat") && !(save ? save_once(1) : hall_once()))
        return 1;
    next_score = 1000 + static_cast<int32_t>(getpid() % 100000);
    for (int i = 0; i < repeat; ++i)
        if (!(save ? save_once(i % 10 + 1) : hall_once())) return 1;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* task = option(argc, argv, "--task")) {
        const char* repeat = option(argc, argv, "--repeat");
        return run_task(task, repeat ? std::atoi(repeat) : 1, option(argc, argv, "--dir"));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
