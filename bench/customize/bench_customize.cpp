// bench-customize: what one step of the colour editor costs on the wire.
// Runs build's `trivia` in a pseudo-terminal (the end-to-end harness) in a
// scratch folder holding the shipped questions, opens the colour editor and
// prints
//   - bytes written per step for the Question Display kind (a sample of the
//     size of the question window), every item of its editing menu stepped
//     through a part of its cycle: mean and largest,
//   - bytes for one step of a background in every kind (the largest sample
//     is the half-screen back drop),
//   - whether any step cleared the whole screen (it should not: only the
//     cells that changed are sent).
// Usage: bench-customize [trivia-binary] [game-data-folder]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "tests/e2e/game_folder.h"
#include "tests/e2e/harness.h"

namespace {

constexpr int kQuietMs = 150;

// The list's hot letters in list order, and the editing-menu item that
// steps a background in that kind.
struct Kind {
    const char* name;
    char hot;
    char background;
};

const Kind kKinds[] = {
    {"Selection Menus", 'M', 'a'}, {"Back Drop", 'B', 'a'},      {"Informational", 'I', 'a'},
    {"Confirmation", 'C', 'a'},    {"Input Forms", 'F', 'a'},    {"Warnings", 'W', 'a'},
    {"Instructions", 'n', 'a'},    {"Help System", 'H', 'a'},    {"Player Status", 'S', 'a'},
    {"Timers", 'T', 'a'},          {"Points", 'P', 'a'},         {"Question Display", 'Q', 'a'},
    {"Choices Display", 'o', 'a'}, {"Your Turn", 'Y', 'a'},      {"Hints Window", 'd', 'a'},
    {"Correct", 'r', 'a'},         {"Wrong", 'g', 'a'},          {"Topic Viewer", 'V', 'a'},
    {"Player Bet", 'e', 'a'},      {"Final Scores", 'a', 'a'},   {"Hall of Fame", 'l', 'a'},
    {"Select Choice", 'x', 'a'},   {"Window Shadows", 'z', 'B'},
};

bool clears_screen(const std::string& bytes) {
    return bytes.find("\x1b[2J") != std::string::npos || bytes.find("\x1b[3J") != std::string::npos;
}

struct Step {
    size_t bytes;
    bool cleared;
};

// Types `key` and returns what the program wrote for it.
Step step(e2e::Session& game, char key) {
    game.settle(kQuietMs);
    const size_t before = game.output_size();
    game.type(std::string(1, key));
    game.settle(kQuietMs);
    const std::string sent = game.output().substr(before);
    return {sent.size(), clears_screen(sent)};
}

bool open_colour_list(e2e::Session& game) {
    if (!game.wait_for_text("Play a Game of Trivia")) return false;
    game.type("c");
    if (!game.wait_for_text("Please select the action")) return false;
    game.type("c");
    return game.wait_for_text("Please select the window");
}

bool open_kind(e2e::Session& game, char hot) {
    game.settle(kQuietMs);
    game.type(std::string(1, hot));
    return game.wait_for([&] { return !game.screen_contains("Please select the window"); });
}

bool close_kind(e2e::Session& game) {
    game.type("x");
    return game.wait_for_text("Please select the window");
}

}  // namespace

int main(int argc, char** argv) {
    std::string trivia = TRIVIA_BIN, game_dir = TRIVIA_GAME_DIR;
    if (argc > 1) trivia = argv[1];
    if (argc > 2) game_dir = argv[2];
    if (access(trivia.c_str(), X_OK) != 0) {
        std::printf("bench-customize: %s is not built; nothing measured\n", trivia.c_str());
        return 0;
    }
    e2e::GameFolder folder(game_dir + "/tgvf1.ovl");
    e2e::Options options;
    options.argv = {trivia};
    options.cwd = folder.path();
    e2e::Session game(options);
    if (!open_colour_list(game)) {
        std::fprintf(stderr, "bench-customize: the colour editor did not open:\n%s\n", game.screen_text().c_str());
        return 1;
    }

    // Question Display: every item, part of its cycle.
    std::vector<size_t> sizes;
    bool cleared = false;
    if (!open_kind(game, 'Q')) return 1;
    const struct {
        char hot;
        int steps;
    } kItems[] = {{'F', 8}, {'B', 8}, {'o', 8}, {'a', 8}, {'r', 8}, {'c', 8}, {'T', 5}};
    for (const auto& item : kItems)
        for (int k = 0; k < item.steps; ++k) {
            const Step s = step(game, item.hot);
            sizes.push_back(s.bytes);
            cleared = cleared || s.cleared;
        }
    if (!close_kind(game)) return 1;
    const double mean =
        static_cast<double>(std::accumulate(sizes.begin(), sizes.end(), size_t{0})) / static_cast<double>(sizes.size());
    std::printf(
        "colour editor, Question Display sample (61 x 5): %zu steps, %.0f bytes per step on average, "
        "%zu at most (goal under 1500)\n",
        sizes.size(), mean, *std::max_element(sizes.begin(), sizes.end()));

    // One background step in every kind.
    size_t largest = 0;
    const char* largest_kind = "";
    for (const Kind& kind : kKinds) {
        if (!open_kind(game, kind.hot)) return 1;
        const Step s = step(game, kind.background);
        cleared = cleared || s.cleared;
        if (s.bytes > largest) largest = s.bytes, largest_kind = kind.name;
        if (!close_kind(game)) return 1;
    }
    std::printf("colour editor, one background step in each of the 23 kinds: %zu bytes at most (%s)\n", largest,
                largest_kind);
    std::printf("colour editor, whole-screen clears during the steps: %s\n", cleared ? "yes" : "none");
    return 0;
}
