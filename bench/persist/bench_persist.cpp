// One save and one hall-of-fame update, as the game does them, on files that
// already hold their ten records, with the syncs that make them durable;
// next to SQLite doing the same with synchronous=FULL (rollback journal) in
// the same folder, the same tasks with the syncs left out, and the check of
// the whole store that every task makes when it opens a store.
//
//   bench-persist                       wall time per task (Google Benchmark);
//                                       "syncs" counts the fsyncs and
//                                       fdatasyncs (files and folder) per task
//   bench-persist --task=save|hall|sqlite-save|sqlite-hall --repeat=N --dir=D
//                                       runs the task N times in D (made ready
//                                       first when it holds no files), for
//                                       counting system calls with strace;
//                                       see bench/syscalls.sh
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "store/checker.h"
#include "store/file_io.h"
#include "trivia/files/layouts.h"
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
    return update_hall_of_fame(kNumQuestions, "Bench Winner", next_score++, &entries) == HallOutcome::kEntered;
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

// ---- syncs: counted for the store and SQLite alike, or left out -----------------

// Every fsync and fdatasync of the program, SQLite's included: these take
// the place of the C library's (the executable's own definitions come first
// for the shared libraries too).
long syncs = 0;

}  // namespace

extern "C" int fsync(int fd) {
    ++syncs;
    return static_cast<int>(syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd) {
    ++syncs;
    return static_cast<int>(syscall(SYS_fdatasync, fd));
}

namespace {

int no_fsync(int) { return 0; }
int no_folder_sync(const char*) { return 0; }

// Puts the store's file layer in place for one benchmark: the system's
// calls, or the same without syncs.
class FileLayer {
public:
    explicit FileLayer(bool durable) : io_(system_store_io()) {
        if (!durable) {
            io_.fsync = no_fsync;
            io_.fdatasync = no_fsync;
            io_.sync_folder = no_folder_sync;
        }
        set_store_io(&io_);
    }
    ~FileLayer() { set_store_io(nullptr); }
    FileLayer(const FileLayer&) = delete;
    FileLayer& operator=(const FileLayer&) = delete;

private:
    StoreIo io_;
};

void run_tasks(benchmark::State& state, bool durable, bool (*prepare)(), bool (*task)(int)) {
    const std::string dir = scratch_dir();
    enter(dir);
    FileLayer layer(durable);
    if (!prepare()) state.SkipWithError("the files could not be made");
    syncs = 0;
    int n = 0;
    for (auto _ : state)
        if (!task(n++)) state.SkipWithError("task failed");
    state.counters["syncs"] = benchmark::Counter(static_cast<double>(syncs), benchmark::Counter::kAvgIterations);
    std::filesystem::remove_all(dir);
}

bool prepare_save() { return save_once(1); }  // the file with its ten slots
bool save_task(int n) { return save_once(n % 10 + 1); }
bool prepare_hall() { return hall_once(); }  // the file with its ten entries
bool hall_task(int) { return hall_once(); }

void BM_Save(benchmark::State& state) { run_tasks(state, true, prepare_save, save_task); }
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);

void BM_HallOfFameUpdate(benchmark::State& state) { run_tasks(state, true, prepare_hall, hall_task); }
BENCHMARK(BM_HallOfFameUpdate)->Unit(benchmark::kMicrosecond);

void BM_Save_WithoutSyncs(benchmark::State& state) { run_tasks(state, false, prepare_save, save_task); }
BENCHMARK(BM_Save_WithoutSyncs)->Unit(benchmark::kMicrosecond);

void BM_HallOfFameUpdate_WithoutSyncs(benchmark::State& state) { run_tasks(state, false, prepare_hall, hall_task); }
BENCHMARK(BM_HallOfFameUpdate_WithoutSyncs)->Unit(benchmark::kMicrosecond);

// The check every task makes of the whole store when it opens it.
void check_bench(benchmark::State& state, bool (*prepare)(), const char* file) {
    const std::string dir = scratch_dir();
    enter(dir);
    FileLayer layer(false);
    if (!prepare()) state.SkipWithError("the files could not be made");
    const trivia::StoreLayout* layout = trivia::find_store_layout(file);
    for (auto _ : state) {
        CheckReport report;
        check_store(file, layout->record_size, layout->field_count, layout->fields, report);
        if (!report.ok()) state.SkipWithError("the store does not check");
    }
    std::filesystem::remove_all(dir);
}

void BM_WholeStoreCheck_SavedGames(benchmark::State& state) { check_bench(state, prepare_save, "tgvf1sn.dat"); }
BENCHMARK(BM_WholeStoreCheck_SavedGames)->Unit(benchmark::kMicrosecond);

void BM_WholeStoreCheck_HallOfFame(benchmark::State& state) { check_bench(state, prepare_hall, "tgvf1ho.dat"); }
BENCHMARK(BM_WholeStoreCheck_HallOfFame)->Unit(benchmark::kMicrosecond);

// ---- SQLite, synchronous=FULL --------------------------------------------------------

constexpr const char* kSqliteFile = "bench.sqlite";
constexpr int kGameBytes = 843;

[[noreturn]] void sqlite_die(sqlite3* db, const char* what) {
    std::fprintf(stderr, "sqlite: %s: %s\n", what, db ? sqlite3_errmsg(db) : "?");
    std::exit(1);
}

void sql(sqlite3* db, const char* text) {
    if (sqlite3_exec(db, text, nullptr, nullptr, nullptr) != SQLITE_OK) sqlite_die(db, text);
}

sqlite3* sqlite_open() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(kSqliteFile, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        sqlite_die(db, "open");
    sql(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;");
    return db;
}

sqlite3_stmt* prepare_sql(sqlite3* db, const char* text) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, text, -1, &st, nullptr) != SQLITE_OK) sqlite_die(db, text);
    return st;
}

// Ten saved games keyed by description, ten hall entries with a unique slot
// and an index on the score: the game's two stores.
bool sqlite_prepare() {
    sqlite3* db = sqlite_open();
    sql(db,
        "CREATE TABLE IF NOT EXISTS saves(description TEXT, game BLOB);"
        "CREATE INDEX IF NOT EXISTS saves_description ON saves(description);"
        "CREATE TABLE IF NOT EXISTS hof(slot TEXT UNIQUE, name TEXT, score INTEGER);"
        "CREATE INDEX IF NOT EXISTS hof_score ON hof(score);");
    sqlite3_stmt* count = prepare_sql(db, "SELECT count(*) FROM saves");
    const bool empty = sqlite3_step(count) == SQLITE_ROW && sqlite3_column_int(count, 0) == 0;
    sqlite3_finalize(count);
    if (empty) {
        sql(db, "BEGIN");
        const std::string game(kGameBytes, '\0');
        for (int i = 1; i <= 10; ++i) {
            sqlite3_stmt* ins = prepare_sql(db, "INSERT INTO saves VALUES(?, ?)");
            const std::string d = "Saved Game #" + std::to_string(i);
            sqlite3_bind_text(ins, 1, d.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_blob(ins, 2, game.data(), kGameBytes, SQLITE_STATIC);
            if (sqlite3_step(ins) != SQLITE_DONE) sqlite_die(db, "insert");
            sqlite3_finalize(ins);
            ins = prepare_sql(db, "INSERT INTO hof VALUES(?, '                         ', 0)");
            sqlite3_bind_text(ins, 1, std::to_string(i).c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(ins) != SQLITE_DONE) sqlite_die(db, "insert");
            sqlite3_finalize(ins);
        }
        sql(db, "COMMIT");
    }
    sqlite3_close(db);
    return true;
}

// As the game's save: list the ten descriptions, replace the chosen slot.
bool sqlite_save(int n) {
    sqlite3* db = sqlite_open();
    sqlite3_stmt* list = prepare_sql(db, "SELECT rowid, description FROM saves ORDER BY description, rowid");
    std::vector<sqlite3_int64> rows;
    while (sqlite3_step(list) == SQLITE_ROW) rows.push_back(sqlite3_column_int64(list, 0));
    sqlite3_finalize(list);
    if (rows.size() != 10) sqlite_die(db, "list");
    std::string game(kGameBytes, '\0');
    std::snprintf(game.data(), game.size(), "game %d", n);
    sqlite3_stmt* up = prepare_sql(db, "UPDATE saves SET description = ?, game = ? WHERE rowid = ?");
    const std::string d = "Saved Game #" + std::to_string(n % 10 + 1);
    sqlite3_bind_text(up, 1, d.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(up, 2, game.data(), kGameBytes, SQLITE_STATIC);
    sqlite3_bind_int64(up, 3, rows[static_cast<std::size_t>(n % 10)]);
    const bool ok = sqlite3_step(up) == SQLITE_DONE;
    sqlite3_finalize(up);
    sqlite3_close(db);
    return ok;
}

// As the game's hall update: the lowest entry replaced, the ten read back.
bool sqlite_hall(int) {
    sqlite3* db = sqlite_open();
    sqlite3_stmt* low = prepare_sql(db, "SELECT slot FROM hof ORDER BY score, rowid LIMIT 1");
    if (sqlite3_step(low) != SQLITE_ROW) sqlite_die(db, "select");
    const std::string slot = reinterpret_cast<const char*>(sqlite3_column_text(low, 0));
    sqlite3_finalize(low);
    sqlite3_stmt* up = prepare_sql(db, "UPDATE hof SET name = 'Bench Winner', score = ? WHERE slot = ?");
    sqlite3_bind_int(up, 1, next_score++);
    sqlite3_bind_text(up, 2, slot.c_str(), -1, SQLITE_TRANSIENT);
    bool ok = sqlite3_step(up) == SQLITE_DONE;
    sqlite3_finalize(up);
    sqlite3_stmt* all = prepare_sql(db, "SELECT name, score FROM hof ORDER BY score, rowid");
    int rows = 0;
    while (sqlite3_step(all) == SQLITE_ROW) ++rows;
    sqlite3_finalize(all);
    sqlite3_close(db);
    return ok && rows == 10;
}

void BM_SQLiteSave_SynchronousFull(benchmark::State& state) { run_tasks(state, true, sqlite_prepare, sqlite_save); }
BENCHMARK(BM_SQLiteSave_SynchronousFull)->Unit(benchmark::kMicrosecond);

void BM_SQLiteHallOfFameUpdate_SynchronousFull(benchmark::State& state) {
    run_tasks(state, true, sqlite_prepare, sqlite_hall);
}
BENCHMARK(BM_SQLiteHallOfFameUpdate_SynchronousFull)->Unit(benchmark::kMicrosecond);

const char* option(int argc, char** argv, const char* name) {
    const size_t len = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, len) == 0 && argv[i][len] == '=') return argv[i] + len + 1;
    return nullptr;
}

int run_task(const std::string& task, int repeat, const char* dir) {
    if (!dir) return 2;
    enter(dir);
    struct Task {
        const char* name;
        const char* file;
        bool (*prepare)();
        bool (*run)(int);
    };
    static const Task tasks[] = {
        {"save", "tgvf1sn.dat", prepare_save, save_task},
        {"hall", "tgvf1ho.dat", prepare_hall, hall_task},
        {"sqlite-save", kSqliteFile, sqlite_prepare, sqlite_save},
        {"sqlite-hall", kSqliteFile, sqlite_prepare, sqlite_hall},
    };
    const Task* t = nullptr;
    for (const Task& candidate : tasks)
        if (task == candidate.name) t = &candidate;
    if (!t) return 2;
    if (!std::filesystem::exists(t->file) && !t->prepare()) return 1;
    next_score = 1000 + static_cast<int32_t>(getpid() % 100000);
    for (int i = 0; i < repeat; ++i)
        if (!t->run(i)) return 1;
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
