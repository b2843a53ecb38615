// bench-store: the record store against SQLite.
//
// Typical task: the game's hall-of-fame update on a ten-record store (open,
// write lock, lowest score by key, read, replace, unlock, close), next to
// SQLite doing the same (unique slot key, index on score, one autocommit
// UPDATE, journal_mode=DELETE, synchronous=OFF), the store likewise with its
// fsyncs left out: both measure the work, not the disk (bench-persist puts
// the game's tasks with their syncs next to SQLite with synchronous=FULL).
//
// Growth: insert, key search and key walk for 1,000, 10,000 and 100,000
// records with two indexes under one write lock; SQLite inserting with one
// transaction per record and with one transaction for all.
//
// Driver mode, for counting system calls (bench/syscalls.sh):
//   bench-store --driver=store|sqlite --repeat=N --dir=DIR
// prepares the ten-record store in DIR (outside the counted part when
// N = 0) and runs the typical task N times.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bytes/little_endian.h"
#include "store/file_io.h"
#include "store/record_store.h"
#include "trivia/files/layouts.h"

namespace {

// ---- working directory --------------------------------------------------------

// Makes and enters a fresh directory (the store names index files relative
// to the working directory); removes it on destruction.
class ScratchDir {
public:
    // Makes the folder with mkdtemp, which needs a writable char array as its template. It aborts
    // on any failure, because every file the benchmarks open is named relative to this folder.
    ScratchDir() {
        char tmpl[] = "/tmp/bench-store-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        path_ = tmpl;
        // The old working directory is saved so the destructor can go back to it, with "/" when it
        // cannot be read. getcwd with a null buffer allocates the string, hence the free.
        char* here = getcwd(nullptr, 0);
        old_ = here ? here : "/";
        std::free(here);
        if (chdir(path_.c_str()) != 0) std::abort();
    }
    // Leaves the scratch folder before removing it. If the way back fails, it returns and leaves
    // the folder in place. remove_all with an error_code reports failure instead of throwing.
    ~ScratchDir() {
        if (chdir(old_.c_str()) != 0) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        if (ec) std::fprintf(stderr, "could not remove %s\n", path_.c_str());
    }
    // Copying is deleted so that two objects never chdir into or remove the same folder.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

private:
    std::string path_, old_;
};

void die(const char* what) {
    std::fprintf(stderr, "bench-store: %s failed (errno %d)\n", what, errno);
    std::exit(1);
}

// ---- the typical task: hall of fame ---------------------------------------------

using trivia::hcfldv;
using trivia::kHallOfFameFields;
using trivia::kHallOfFameRecordSize;

const char* const kHofFile = "tgvf1hf.dat";

// Builds the ten hall-of-fame records under a level-2 lock and releases it with level 0. The
// snprintf limit of 3 holds two digits plus the terminator, so slots "1" to "10" fit. Bytes 3 to
// 27 are a blank name and the rest stays zero, so every score starts at 0.
void store_prepare() {
    if (cbcreate(kHofFile, kHallOfFameRecordSize, kHallOfFameFields, hcfldv.data()) != 0) die("cbcreate");
    CBFILE* cb = cbopen(kHofFile, "r+", kHallOfFameFields, hcfldv.data());
    if (!cb || cblock(cb, 2) != 0) die("cbopen");
    for (int i = 1; i <= 10; ++i) {
        unsigned char r[kHallOfFameRecordSize] = {};
        std::snprintf(reinterpret_cast<char*>(r), 3, "%d", i);
        std::memset(r + 3, ' ', 25);
        if (cbinsert(cb, r) != 0) die("cbinsert");
    }
    cblock(cb, 0);
    cbclose(cb);
}

// The winner replaces the lowest entry.
void store_task(int32_t score) {
    // Key 2 is taken as the score order, so cbkeyfirst lands on the lowest entry. Scores passed in
    // rise 1, 2, 3, and so on. The first ten calls each replace a score-0 record, leaving scores 1
    // to 10. Call 11 then replaces the record holding 1.
    CBFILE* cb = cbopen(kHofFile, "r+", kHallOfFameFields, hcfldv.data());
    if (!cb || cblock(cb, 2) != 0) die("open and lock");
    unsigned char r[kHallOfFameRecordSize];
    if (cbkeyfirst(cb, 2) != 0 || cbgetr(cb, r) != 0) die("cbkeyfirst");
    // Seven bytes copy "Winner" with its terminator into the name field.
    std::memcpy(r + 3, "Winner", 7);
    // The score is written little-endian at byte 29, the same field the record store keys on.
    le::put32(r + 29, static_cast<uint32_t>(score));
    if (cbputr(cb, r) != 0) die("cbputr");
    if (cblock(cb, 0) != 0 || cbclose(cb) != 0) die("unlock and close");
}

const char* const kDbFile = "hof.db";

// sqlite3_exec runs every statement in the text. The error string is not freed because the process
// exits right after.
void sql(sqlite3* db, const char* text) {
    char* err = nullptr;
    if (sqlite3_exec(db, text, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "bench-store: %s: %s\n", text, err ? err : "?");
        std::exit(1);
    }
}

sqlite3* sqlite_open(const char* file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        die("sqlite3_open");
    sql(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF;");
    return db;
}

sqlite3_stmt* prepare(sqlite3* db, const char* text) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, text, -1, &st, nullptr) != SQLITE_OK) die(text);
    return st;
}

// The TEXT primary key stands in for the store's unique slot key. The score index lets the
// lowest-score query use an index, as cbkeyfirst does. The ten inserts share one transaction.
void sqlite_prepare() {
    sqlite3* db = sqlite_open(kDbFile);
    sql(db,
        "CREATE TABLE hof(slot TEXT PRIMARY KEY, name TEXT, score INTEGER);"
        "CREATE INDEX hof_score ON hof(score);");
    sql(db, "BEGIN");
    for (int i = 1; i <= 10; ++i) {
        std::string q = "INSERT INTO hof VALUES('" + std::to_string(i) + "', '                         ', 0)";
        sql(db, q.c_str());
    }
    sql(db, "COMMIT");
    sqlite3_close(db);
}

void sqlite_task(int32_t score) {
    sqlite3* db = sqlite_open(kDbFile);
    // rowid breaks ties among equal scores, so the same row is chosen each time for the same data.
    sqlite3_stmt* low = prepare(db, "SELECT slot, name, score FROM hof ORDER BY score, rowid LIMIT 1");
    if (sqlite3_step(low) != SQLITE_ROW) die("select");
    // The text from sqlite3_column_text is only valid until the statement is finalized, so it is
    // copied first.
    std::string slot = reinterpret_cast<const char*>(sqlite3_column_text(low, 0));
    sqlite3_finalize(low);
    sqlite3_stmt* up = prepare(db, "UPDATE hof SET name = ?, score = ? WHERE slot = ?");
    // SQLITE_STATIC suits the string literal. SQLITE_TRANSIENT makes SQLite copy the slot string.
    sqlite3_bind_text(up, 1, "Winner", -1, SQLITE_STATIC);
    sqlite3_bind_int(up, 2, score);
    sqlite3_bind_text(up, 3, slot.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(up) != SQLITE_DONE) die("update");
    sqlite3_finalize(up);
    sqlite3_close(db);
}

// The library may call this function more than once while it picks an iteration count. Each call
// starts from a fresh folder and a fresh ten-record store. Every iteration pays for a full open,
// lock, update, unlock and close.
void BM_TypicalTask_Store(benchmark::State& state) {
    ScratchDir dir;
    store_prepare();
    int32_t score = 1;
    for (auto _ : state) store_task(score++);
}
BENCHMARK(BM_TypicalTask_Store)->Unit(benchmark::kMicrosecond);

void BM_TypicalTask_SQLite(benchmark::State& state) {
    ScratchDir dir;
    sqlite_prepare();
    int32_t score = 1;
    for (auto _ : state) sqlite_task(score++);
}
BENCHMARK(BM_TypicalTask_SQLite)->Unit(benchmark::kMicrosecond);

// ---- growth: two indexes ------------------------------------------------------------

// Record: slot (32-bit, unique key), score (32-bit, key), name (32 bytes).
constexpr uint16_t kGrowSize = 40;
// Field numbers double as key numbers: 0 is the unique slot, stored in grow1.ndx, and 1 is the
// score, stored in grow2.ndx. The 32-byte name at byte 8 is not keyed. 4 + 4 + 32 equals
// kGrowSize.
const CBFIELD kGrowFields[] = {
    {0, 4, CB_LONG, CB_KEYED | CB_UNIQUE, "grow1.ndx"},
    {4, 4, CB_LONG, CB_KEYED, "grow2.ndx"},
    {8, 32, CB_STRING, 0, nullptr},
};

// Returns 1..n in an order fixed by the seed. Insertion uses seed 7 and searches use seed 11, so
// lookups do not follow insertion order.
std::vector<int32_t> shuffled(int n, unsigned seed) {
    std::vector<int32_t> v(n);
    for (int i = 0; i < n; ++i) v[i] = i + 1;
    std::shuffle(v.begin(), v.end(), std::mt19937(seed));
    return v;
}

void grow_record(unsigned char* r, int32_t slot) {
    std::memset(r, 0, kGrowSize);
    le::put32(r, static_cast<uint32_t>(slot));
    // slot % 1000 gives each score many records. At n = 100000, each of the scores 0 to 999 is
    // held by 100 slots.
    le::put32(r + 4, static_cast<uint32_t>(slot % 1000));  // many equal scores
    std::snprintf(reinterpret_cast<char*>(r + 8), 32, "Player %d", slot);
}

// Creates the store and inserts n records in random slot order; left open
// and write-locked.
CBFILE* grow_store(int n) {
    // Each build starts from no files, because BM_Grow_Insert_Store builds again in every
    // iteration.
    std::remove("grow.dat");
    std::remove("grow1.ndx");
    std::remove("grow2.ndx");
    if (cbcreate("grow.dat", kGrowSize, 3, kGrowFields) != 0) die("cbcreate");
    CBFILE* cb = cbopen("grow.dat", "r+", 3, kGrowFields);
    if (!cb || cblock(cb, 2) != 0) die("cbopen");
    unsigned char r[kGrowSize];
    for (int32_t slot : shuffled(n, 7)) {
        grow_record(r, slot);
        if (cbinsert(cb, r) != 0) die("cbinsert");
    }
    // The caller must unlock with level 0 and close the store.
    return cb;
}

// Items processed is iterations times items_per_iteration. The inverted iteration-invariant rate
// turns this into seconds per item. For example, 1000 inserts in 5 ms shows as 5 us per operation.
void per_item(benchmark::State& state, int64_t items_per_iteration) {
    state.SetItemsProcessed(state.iterations() * items_per_iteration);
    // Seconds per operation, printed with an SI prefix (u = microseconds).
    state.counters["time_per_op"] =
        benchmark::Counter(static_cast<double>(items_per_iteration),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Removing, creating and inserting are timed. Unlocking and closing are not.
void BM_Grow_Insert_Store(benchmark::State& state) {
    ScratchDir dir;
    int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CBFILE* cb = grow_store(n);
        state.PauseTiming();
        cblock(cb, 0);
        cbclose(cb);
        state.ResumeTiming();
    }
    per_item(state, n);
}

// cbkeysrch returning 1 is treated as "found". Every key searched exists, so any other result ends
// the run.
void BM_Grow_Search_Store(benchmark::State& state) {
    ScratchDir dir;
    int n = static_cast<int>(state.range(0));
    CBFILE* cb = grow_store(n);
    std::vector<int32_t> order = shuffled(n, 11);
    std::size_t i = 0;
    for (auto _ : state) {
        unsigned char key[4];
        le::put32(key, static_cast<uint32_t>(order[i++ % order.size()]));
        if (cbkeysrch(cb, 0, key) != 1) die("cbkeysrch");
    }
    per_item(state, 1);
    cblock(cb, 0);
    cbclose(cb);
}

// Walks the score key from its first entry. The current position 0 ends the loop, and pos starts
// at 1 only to enter it. For n = 3, the count reaches 3 when the third cbkeynext leaves the
// position at 0.
void BM_Grow_Walk_Store(benchmark::State& state) {
    ScratchDir dir;
    int n = static_cast<int>(state.range(0));
    CBFILE* cb = grow_store(n);
    for (auto _ : state) {
        if (cbkeyfirst(cb, 1) != 0) die("cbkeyfirst");
        cbrpos_t pos = 1;
        int seen = 0;
        while (pos != 0) {
            ++seen;
            if (cbkeynext(cb, 1) != 0 || cbgetrcur(cb, &pos) != 0) die("cbkeynext");
        }
        if (seen != n) die("walk");
    }
    per_item(state, n);
    cblock(cb, 0);
    cbclose(cb);
}

// Without BEGIN, each INSERT runs in its own autocommitted transaction. The name buffer is bound
// as SQLITE_STATIC because it stays unchanged until sqlite3_step reads it. sqlite3_reset lets the
// statement run again.
sqlite3* grow_sqlite(int n, bool one_transaction) {
    std::remove("grow.db");
    sqlite3* db = sqlite_open("grow.db");
    sql(db, "CREATE TABLE g(slot INTEGER UNIQUE, score INTEGER, name TEXT); CREATE INDEX g_score ON g(score);");
    sqlite3_stmt* ins = prepare(db, "INSERT INTO g VALUES(?, ?, ?)");
    if (one_transaction) sql(db, "BEGIN");
    char name[32];
    for (int32_t slot : shuffled(n, 7)) {
        std::snprintf(name, sizeof name, "Player %d", slot);
        sqlite3_bind_int(ins, 1, slot);
        sqlite3_bind_int(ins, 2, slot % 1000);
        sqlite3_bind_text(ins, 3, name, -1, SQLITE_STATIC);
        if (sqlite3_step(ins) != SQLITE_DONE) die("insert");
        sqlite3_reset(ins);
    }
    if (one_transaction) sql(db, "COMMIT");
    sqlite3_finalize(ins);
    return db;
}

void BM_Grow_Insert_SQLiteEachCommitted(benchmark::State& state) {
    ScratchDir dir;
    int n = static_cast<int>(state.range(0));
    for (auto _ : state) sqlite3_close(grow_sqlite(n, false));
    per_item(state, n);
}

void BM_Grow_Insert_SQLiteOneTransaction(benchmark::State& state) {
    ScratchDir dir;
    int n = static_cast<int>(state.range(0));
    for (auto _ : state) sqlite3_close(grow_sqlite(n, true));
    per_item(state, n);
}

// The lookup by slot goes through the UNIQUE index on slot.
void BM_Grow_Search_SQLite(benchmark::State& state) {
    ScratchDir dir;
    int n = static_cast<int>(state.range(0));
    sqlite3* db = grow_sqlite(n, true);
    sqlite3_stmt* q = prepare(db, "SELECT slot, score, name FROM g WHERE slot = ?");
    std::vector<int32_t> order = shuffled(n, 11);
    std::size_t i = 0;
    for (auto _ : state) {
        sqlite3_bind_int(q, 1, order[i++ % order.size()]);
        if (sqlite3_step(q) != SQLITE_ROW) die("select");
        sqlite3_reset(q);
    }
    per_item(state, 1);
    sqlite3_finalize(q);
    sqlite3_close(db);
}

void BM_Grow_Walk_SQLite(benchmark::State& state) {
    ScratchDir dir;
    int n = static_cast<int>(state.range(0));
    sqlite3* db = grow_sqlite(n, true);
    // The statement is prepared once. sqlite3_reset after each pass rewinds it for the next walk.
    sqlite3_stmt* q = prepare(db, "SELECT rowid FROM g ORDER BY score");
    for (auto _ : state) {
        int seen = 0;
        while (sqlite3_step(q) == SQLITE_ROW) ++seen;
        sqlite3_reset(q);
        if (seen != n) die("walk");
    }
    per_item(state, n);
    sqlite3_finalize(q);
    sqlite3_close(db);
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int n : {1000, 10000, 100000}) b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

// One iteration per size, because a single iteration already inserts up to 100,000 records.
void sizes_once(benchmark::internal::Benchmark* b) {
    sizes(b);
    b->Iterations(1);
}

BENCHMARK(BM_Grow_Insert_Store)->Apply(sizes_once);
BENCHMARK(BM_Grow_Insert_SQLiteEachCommitted)->Apply(sizes_once);
BENCHMARK(BM_Grow_Insert_SQLiteOneTransaction)->Apply(sizes_once);
BENCHMARK(BM_Grow_Search_Store)->Apply(sizes);
BENCHMARK(BM_Grow_Search_SQLite)->Apply(sizes);
BENCHMARK(BM_Grow_Walk_Store)->Apply(sizes);
BENCHMARK(BM_Grow_Walk_SQLite)->Apply(sizes);

// ---- driver mode --------------------------------------------------------------------

const char* option(int argc, char** argv, const char* name) {
    std::size_t len = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, len) == 0 && argv[i][len] == '=') return argv[i] + len + 1;
    return nullptr;
}

// Returns 2 on a usage error. A repeat of 0 only prepares the files. Any other count runs the task
// with scores 1 to N on files already prepared in the directory. A non-numeric --repeat reads as
// 0.
int run_driver(const std::string& which, int repeat, const char* dir) {
    if (!dir || chdir(dir) != 0) {
        std::fprintf(stderr, "bench-store: --dir must name an existing directory\n");
        return 2;
    }
    bool store = which == "store";
    if (!store && which != "sqlite") {
        std::fprintf(stderr, "bench-store: --driver=store or --driver=sqlite\n");
        return 2;
    }
    if (repeat == 0) {
        store ? store_prepare() : sqlite_prepare();
        return 0;
    }
    for (int i = 1; i <= repeat; ++i) store ? store_task(i) : sqlite_task(i);
    return 0;
}

}  // namespace

static int no_fsync(int) { return 0; }
static int no_folder_sync(const char*) { return 0; }

// The sync-free I/O is installed before either mode runs, so the store skips its syncs just as
// SQLite runs with synchronous=OFF. Driver options are checked before benchmark::Initialize, so
// they never reach the library. A missing --repeat means 1.
int main(int argc, char** argv) {
    StoreIo unsynced = system_store_io();
    unsynced.fsync = no_fsync;
    unsynced.fdatasync = no_fsync;
    unsynced.sync_folder = no_folder_sync;
    set_store_io(&unsynced);
    if (const char* driver = option(argc, argv, "--driver")) {
        const char* repeat = option(argc, argv, "--repeat");
        return run_driver(driver, repeat ? std::atoi(repeat) : 1, option(argc, argv, "--dir"));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
