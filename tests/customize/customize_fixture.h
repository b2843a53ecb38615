// Shared by the customize tests: a scratch folder as the working directory,
// the toolkit on the fake backend with the factory colours and a blank game
// state (from the persistence tests), Esc and Ctrl-C trapped as the shell
// traps them, and short ways to read the screen and script the player.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/persist/persist_support.h"
#include "trivia/colors.h"
#include "trivia/screen_parts.h"
#include "ui/toolkit.h"

class CustomizeTest : public persisttest::PersistTest {
protected:
    CustomizeTest() {
        setonkey(
            keys::Esc, [] {}, 0);
        setonkey(
            keys::CtrlC, [] {}, 0);
    }

    static const ui::Cell& cell(int row, int col) { return ui_screen().at(row, col); }
    static int attr(int row, int col) { return cell(row, col).attr; }
    static std::string text(int row, int col, int len) {
        std::string s;
        for (int c = col; c < col + len && c < ui::kCols; ++c) s += static_cast<char>(cell(row, c).ch);
        return s;
    }
    static bool shows(const std::string& s) { return persisttest::screen_shows(s); }
    static int pair(int n) { return trivia::colors.pair(n); }

    // Runs `fn` when the program next waits for a key.
    void at_this_point(std::function<void()> fn) { fb_.then(std::move(fn)); }
    // Notes the help category of the field or item the program waits on.
    void note_help() {
        at_this_point([this] { helps.push_back(whelpcur()); });
    }
    // One entry typed into the field the program waits on, then Enter.
    void enter(const std::string& s) {
        note_help();
        fb_.type(s).key(keys::Enter);
    }
    void enter_all(const std::vector<std::string>& entries) {
        for (const std::string& e : entries) enter(e);
    }
    void confirm(char answer = 'Y') { fb_.type(std::string(1, answer)); }

    // Two windows standing for the ones a dialog hides while it runs (the
    // main menu and the welcome window, or the customize menu and heading).
    void open_two_windows() {
        wopen(2, 12, 8, 67, 0, pair(30), pair(32));
        wcenters(0, pair(34), "Welcome to the Tovrin Trivia Pro");
        wopen(10, 25, 17, 53, 0, pair(7), pair(9));
        wprints(0, 0, pair(1), " Stand-in menu");
    }

    std::vector<int> helps;
};
