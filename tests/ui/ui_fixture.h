// Shared by the toolkit tests: a fresh toolkit on a fake backend per test,
// and short ways to read the screen.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/fake_backend.h"
#include "ui/toolkit.h"

class UiTest : public ::testing::Test {
protected:
    void SetUp() override { ui_init(&fb); }
    void TearDown() override { ui_shutdown(); }

    static const ui::Cell& cell(int row, int col) { return ui_screen().at(row, col); }
    static int ch(int row, int col) { return cell(row, col).ch; }
    static int attr(int row, int col) { return cell(row, col).attr; }
    // `len` characters of a screen row from `col`.
    static std::string text(int row, int col, int len) {
        std::string s;
        for (int c = col; c < col + len && c < ui::kCols; ++c) s += static_cast<char>(ch(row, c));
        return s;
    }
    // Every cell equal between two screens?
    static bool same_cells(const ui::Screen& a, const ui::Screen& b) { return a.cells == b.cells; }

    fake::FakeBackend fb;
};
