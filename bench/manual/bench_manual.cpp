// The manual viewer on a generated manual of 1,000,000 lines (about 60 MB),
// driven through the fake backend so that only the viewer is timed:
//
//   index + first page   setup (opening, indexing, the wait window) and
//                        disp_home, median of several visits
//   memory per line      heap held by a visit (malloc's own count, its
//                        block headers included) for 100,000 and for
//                        1,000,000 lines: the difference divided by the
//                        900,000 lines between them is the cost per line
//   PgDn, End            mean time per move, and the most bytes one move
//                        read from the file (one page is 22 x 127 bytes)
//
// The generated file sits in the page cache, as a manual just read does.
//
//   bench-manual [LINES]      (default 1000000)
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/fake_backend.h"
#include "tests/support/scratch_dir.h"
#include "trivia/colors.h"
#include "trivia/manual_viewer.h"
#include "ui/toolkit.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPage = 22, kWidth = 78;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// CPU time of the process in milliseconds: on a busy machine it shows the
// viewer's own work apart from the time spent waiting for a core.
double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Lines of 0 to 120 characters (60 on average), numbered, like prose
// broken at a fixed width with blank lines between paragraphs.
uint64_t write_manual(const std::string& path, int lines) {
    std::ofstream out(path, std::ios::binary);
    std::string line;
    uint64_t bytes = 0;
    uint32_t seed = 12345;
    for (int k = 0; k < lines; ++k) {
        seed = seed * 1103515245u + 12345u;
        const size_t length = (seed >> 16) % 121;
        line = std::to_string(k + 1);
        line.resize(std::max(line.size(), length), 'x');
        line += '\n';
        out << line;
        bytes += line.size();
    }
    return bytes;
}

size_t heap_in_use() { return mallinfo2().uordblks; }

// One visit: the viewer indexes the file and shows its first page.
struct Visit {
    double first_page_ms = 0;
    double first_page_cpu_ms = 0;
    size_t heap_added = 0;
};

Visit visit(const std::string& path) {
    const size_t before = heap_in_use();
    const auto t0 = Clock::now();
    const double cpu0 = cpu_ms();
    trivia::ManualViewer viewer(kPage, kWidth, 0x1F);
    if (viewer.setup(path.c_str()) != 0) {
        std::fprintf(stderr, "bench-manual: cannot read %s\n", path.c_str());
        std::exit(1);
    }
    viewer.disp_home();
    ui_refresh();
    Visit v;
    v.first_page_ms = ms_since(t0);
    v.first_page_cpu_ms = cpu_ms() - cpu0;
    v.heap_added = heap_in_use() - before;
    return v;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Mean time per move and the most bytes one move read, over `moves` calls of
// `move` with `reset` between them when given.
struct MoveFigures {
    double us_per_move = 0;
    uint64_t most_bytes = 0;
};

template <typename Move, typename Reset>
MoveFigures time_moves(trivia::ManualViewer& viewer, int moves, Move move, Reset reset) {
    MoveFigures f;
    double total_ms = 0;
    for (int k = 0; k < moves; ++k) {
        reset();
        const uint64_t read_before = viewer.bytes_read_on_moves();
        const auto t0 = Clock::now();
        move();
        ui_refresh();
        total_ms += ms_since(t0);
        f.most_bytes = std::max(f.most_bytes, viewer.bytes_read_on_moves() - read_before);
    }
    f.us_per_move = total_ms * 1000.0 / moves;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const int lines = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int small_lines = std::max(lines / 10, 1);
    testsupport::ScratchDir dir("bench-manual");
    const std::string big = dir.path("big.doc"), small = dir.path("small.doc");
    const uint64_t bytes = write_manual(big, lines);
    write_manual(small, small_lines);

    fake::FakeBackend fb;
    ui_init(&fb);
    trivia::colors = trivia::factory_colors();
    wopen(0, 0, 23, 79, 0, 0x1F, 0x1F);

    visit(big);  // warms the page cache and the allocator
    std::vector<double> times, cpu_times;
    size_t heap_big = 0;
    for (int k = 0; k < 7; ++k) {
        const Visit v = visit(big);
        times.push_back(v.first_page_ms);
        cpu_times.push_back(v.first_page_cpu_ms);
        heap_big = v.heap_added;
    }
    const size_t heap_small = visit(small).heap_added;
    const double per_line = static_cast<double>(heap_big) - static_cast<double>(heap_small);

    std::printf("bench-manual: %d lines, %.1f MB\n", lines, static_cast<double>(bytes) / 1e6);
    std::printf(
        "  index + first page  median %.1f ms (min %.1f, max %.1f) over %zu visits; "
        "CPU %.1f ms\n",
        median(times), *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()),
        times.size(), median(cpu_times));
    std::printf(
        "  memory              %.2f bytes per line: %zu bytes held for %d lines, "
        "%zu for %d\n",
        per_line / static_cast<double>(lines - small_lines), heap_big, lines, heap_small, small_lines);

    trivia::ManualViewer viewer(kPage, kWidth, 0x1F);
    if (viewer.setup(big.c_str()) != 0) return 1;
    viewer.disp_home();
    const int pages = std::min(20000, lines / kPage - 1);
    const MoveFigures pgdn = time_moves(
        viewer, pages, [&] { viewer.disp_pgdn(); }, [] {});
    const MoveFigures end = time_moves(
        viewer, 2000, [&] { viewer.disp_end(); }, [&] { viewer.disp_home(); });
    const MoveFigures pgup = time_moves(
        viewer, pages, [&] { viewer.disp_pgup(); }, [] {});
    std::printf("  PgDn                %.2f us per move, at most %llu bytes read (%d moves)\n", pgdn.us_per_move,
                static_cast<unsigned long long>(pgdn.most_bytes), pages);
    std::printf("  End                 %.2f us per move, at most %llu bytes read\n", end.us_per_move,
                static_cast<unsigned long long>(end.most_bytes));
    std::printf("  PgUp                %.2f us per move, at most %llu bytes read\n", pgup.us_per_move,
                static_cast<unsigned long long>(pgup.most_bytes));
    std::printf("  one page            at most %d bytes (%d lines of %d)\n", kPage * trivia::kManualLineMax, kPage,
                trivia::kManualLineMax);
    wclose();
    ui_shutdown();
    return 0;
}
