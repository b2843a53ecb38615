// Shared by the setup tests: a fresh toolkit on the fake backend with the
// factory colours and a blank game state, Esc and Ctrl-C trapped as the
// shell traps them, short ways to read the screen, and the keys a player
// types through the setup dialog.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/fake_backend.h"
#include "trivia/colors.h"
#include "trivia/game_state.h"
#include "trivia/screen_parts.h"
#include "trivia/setup.h"
#include "ui/toolkit.h"

class SetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui_init(&fb);
        trivia::colors = trivia::factory_colors();
        trivia::g = trivia::GameState{};
        setonkey(
            keys::Esc, [] {}, 0);
        setonkey(
            keys::CtrlC, [] {}, 0);
    }
    void TearDown() override { ui_shutdown(); }

    static const ui::Cell& cell(int row, int col) { return ui_screen().at(row, col); }
    static int attr(int row, int col) { return cell(row, col).attr; }
    // `len` characters of a screen row from `col`.
    static std::string text(int row, int col, int len) {
        std::string s;
        for (int c = col; c < col + len && c < ui::kCols; ++c) s += static_cast<char>(cell(row, c).ch);
        return s;
    }
    static std::string row_text(int row) { return text(row, 0, ui::kCols); }
    static bool shows(const std::string& s) {
        for (int r = 0; r < ui::kRows; ++r)
            if (row_text(r).find(s) != std::string::npos) return true;
        return false;
    }
    static int pair(int n) { return trivia::colors.pair(n); }

    // ---- what the player types -------------------------------------------------
    // Each entry typed into its field, then Enter (next field; on the last
    // field Enter stores the form).
    void fill(const std::vector<std::string>& entries) {
        for (const std::string& e : entries) fb.type(e).key(keys::Enter);
    }
    // The number of players, then a name and a handicap for each.
    using Player = std::pair<std::string, std::string>;
    void enter_players(const std::vector<Player>& players) {
        fill({std::to_string(players.size())});
        enter_players_rows(players);
    }
    // A name and a handicap for each player (the count already typed).
    void enter_players_rows(const std::vector<Player>& players) {
        for (const Player& p : players) fill({p.first, p.second});
    }
    void players_named(int count) {
        std::vector<Player> players;
        for (int k = 1; k <= count; ++k) players.push_back({"P" + std::to_string(k), ""});
        enter_players(players);
    }
    void confirm(char answer = 'Y') { fb.type(std::string(1, answer)); }
    // Looks at the screen while the program waits at this point.
    void at_this_point(std::function<void()> fn) { fb.then(std::move(fn)); }

    // ---- the main menu around the dialog ---------------------------------------
    // Scripts the Enter that chooses "Setup Trivia Game Play"; the keys of
    // the dialog follow.
    void choose_setup() { fb.key(keys::Enter); }
    // The welcome window and a main menu whose first item runs the setup and
    // whose other items end the menu with their tags.  Scripts a last Enter
    // (on wherever the bar rests after the setup), runs the menu and
    // returns the tag it ended with.
    int run_from_main_menu() {
        fb.key(keys::Enter);
        using trivia::colors;
        wopen(2, 12, 8, 67, colors.border(3), pair(30), pair(32));
        trivia::add_shadow();
        wcenters(0, pair(34), "Welcome to the Tovrin Trivia Pro");
        wmenubeg(10, 25, 17, 53, colors.border(1), pair(7), pair(9), trivia::pre_menu1);
        wmenuitem(0, 0, " Setup Trivia Game Play", 'S', 1, 0, trivia::setup_game_play, 0, 9);
        wmenuitem(1, 0, " Play a Game of Trivia", 'P', 2, 0, nullptr, 0, 10);
        wmenuitem(4, 0, " Quit", 'Q', 5, 0, nullptr, 0, 13);
        wmenuend(1, 2, 28, 0, pair(1), pair(3), 0, pair(5));
        return wmenuget();
    }

    fake::FakeBackend fb;
};
