// The help window: the help file's pages of one category, with their links.
#include "ui/help_window.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/help_file.h"
#include "ui/toolkit.h"

namespace ui {
namespace {

using helpfile::IndexRecord;
using helpfile::Link;
using helpfile::Reader;

constexpr int kTop = 3, kLeft = 8, kBottom = 21, kRight = 71;
constexpr int kLabelColumn = 52;  // from the window's left corner
// The inside the help compiler fits pages to: a 17th row would only come
// into view by scrolling the first away.
static_assert(kRight - kLeft - 1 == kHelpTextColumns && kBottom - kTop - 1 == kHelpPageRows + 1);
constexpr char kPressAKey[] = "\nPress a key to continue.";

// The page labels of the bottom border (single line: character 196).
constexpr char kLabelMiddle[] = "PgUp/PgDn";
constexpr char kLabelFirst[] = "\xC4\xC4\xC4\xC4\xC4PgDn";
constexpr char kLabelLast[] = "\xC4\xC4\xC4\xC4\xC4PgUp";
constexpr char kLabelOnly[] = "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4";

// A link where it stands on the page.
struct PageLink {
    int row = 0, col = 0;
    std::string text;
};

// What showing a page found out.
struct Page {
    std::vector<PageLink> links;
    long next = -1;  // where the next page starts; -1 on the last page
};

enum class Action { Leave, Previous, Next, Follow };

class HelpWindow {
public:
    explicit HelpWindow(const HelpDefinition& def) : def_(def) {}
    void run(int category);

private:
    void message(const std::string& text);
    void browse(Reader& file, const IndexRecord& start);
    Page show_page(Reader& file, long start, bool first);
    Action read_keys(const Page& page, bool first, std::string* link);
    Action run_links(const Page& page, bool first, std::string* link);
    void draw_link(const PageLink& link, bool bar);

    const HelpDefinition& def_;
};

// A message in the text attribute; a key ends it.
void HelpWindow::message(const std::string& text) {
    wcclear(def_.colours.window);
    wtextattr(def_.colours.text);
    wputs((text + kPressAKey).c_str());
    hidecur();
    getxch();
}

void HelpWindow::run(int category) {
    if (category == 0) {
        message("No help category defined.");
        return;
    }
    Reader file(def_.file);
    if (!file.is_open()) {
        message("Help file not found:  " + def_.file);
        return;
    }
    IndexRecord start;
    if (!file.find_category(category, &start)) {
        message("Help category not found:  " + std::to_string(category));
        return;
    }
    browse(file, start);
}

// Pages through the category of `start` (and those its links lead to)
// until Esc.  The start of every page seen is kept, so PgUp goes straight
// back.
void HelpWindow::browse(Reader& file, const IndexRecord& start) {
    std::vector<long> starts{static_cast<long>(start.offset)};
    size_t k = 0;
    for (;;) {
        const Page page = show_page(file, starts[k], k == 0);
        std::string link;
        const Action action = read_keys(page, k == 0, &link);
        if (action == Action::Leave) return;
        if (action == Action::Previous) {
            --k;
        } else if (action == Action::Next) {
            starts.resize(k + 1);
            starts.push_back(page.next);
            ++k;
        } else {
            IndexRecord found;
            if (file.find_name(link, &found)) {
                starts.assign(1, static_cast<long>(found.offset));
            } else {
                message("Help category not found:  " + link);
            }
            k = 0;
        }
    }
}

// Writes the page starting at `start` and its label on the border.
Page HelpWindow::show_page(Reader& file, long start, bool first) {
    Page page;
    wcclear(def_.colours.window);
    wtextattr(def_.colours.text);
    std::string line;
    if (file.seek(start)) {
        for (int shown_lines = 0; file.read_line(&line); ++shown_lines) {
            if (helpfile::starts_with_mark(line, "*E")) break;
            if (helpfile::starts_with_mark(line, "*P")) {
                page.next = file.tell();
                break;
            }
            if (shown_lines == kHelpPageRows) {
                // The window is full: the rest of a page longer than the help
                // compiler allows shows on the next page, so one page never
                // reads more than a window's worth, however long the file's is.
                page.next = file.tell() - static_cast<long>(line.size());
                break;
            }
            std::vector<Link> links;
            std::string shown = helpfile::shown_text(line, &links);
            if (line.back() == '\n') shown.push_back('\n');
            int row, col;
            wreadcur(&row, &col);
            for (Link& l : links) page.links.push_back(PageLink{row, col + l.col, std::move(l.text)});
            wputs(shown.c_str());
        }
    }
    const bool last = page.next < 0;
    const char* label = first ? (last ? kLabelOnly : kLabelFirst) : (last ? kLabelLast : kLabelMiddle);
    wmessage(label, 1, kLabelColumn, def_.colours.window);
    hidecur();
    return page;
}

Action HelpWindow::read_keys(const Page& page, bool first, std::string* link) {
    if (!page.links.empty()) return run_links(page, first, link);
    for (;;) {
        const int key = getxch();
        if (key < 0 || key == keys::Esc) return Action::Leave;
        if (key == keys::PgUp && !first) return Action::Previous;
        if (key == keys::PgDn && page.next >= 0) return Action::Next;
    }
}

void HelpWindow::draw_link(const PageLink& link, bool bar) {
    wprints(link.row, link.col, bar ? def_.colours.bar : def_.colours.xref, link.text.c_str());
}

// Where an arrow key takes the bar: Left and Right to the link before or
// after in reading order, Up and Down to the nearest link on the nearest
// row above or below; nowhere past the first or last.
size_t arrow_target(const std::vector<PageLink>& links, size_t cur, int key) {
    if (key == keys::Left) return cur > 0 ? cur - 1 : cur;
    if (key == keys::Right) return cur + 1 < links.size() ? cur + 1 : cur;
    const int dir = key == keys::Up ? -1 : key == keys::Down ? 1 : 0;
    if (dir == 0) return cur;
    size_t best = cur;
    long best_score = -1;
    for (size_t i = 0; i < links.size(); ++i) {
        const int dr = (links[i].row - links[cur].row) * dir;
        if (dr <= 0) continue;
        const long score = dr * 1000L + std::abs(links[i].col - links[cur].col);
        if (best_score < 0 || score < best_score) best = i, best_score = score;
    }
    return best;
}

// The next link after `cur` (round the page) whose first letter is `ch`.
size_t letter_target(const std::vector<PageLink>& links, size_t cur, int ch) {
    const int wanted = std::toupper(ch);
    for (size_t step = 1; step <= links.size(); ++step) {
        const size_t i = (cur + step) % links.size();
        const std::string& t = links[i].text;
        if (!t.empty() && std::toupper(static_cast<unsigned char>(t[0])) == wanted) return i;
    }
    return cur;
}

// The link under a click, or `cur` when the click hit none.
size_t clicked(const std::vector<PageLink>& links, size_t cur, int row, int col) {
    const int top = kTop + 1, left = kLeft + 1;
    for (size_t i = 0; i < links.size(); ++i) {
        const PageLink& l = links[i];
        if (row == top + l.row && col >= left + l.col && col < left + l.col + static_cast<int>(l.text.size())) return i;
    }
    return cur;
}

// The links as a menu over the page.
Action HelpWindow::run_links(const Page& page, bool first, std::string* link) {
    const std::vector<PageLink>& links = page.links;
    for (const PageLink& l : links) draw_link(l, false);
    size_t cur = 0;
    draw_link(links[cur], true);
    for (;;) {
        hidecur();
        const int key = getxch();
        if (key < 0 || key == keys::Esc) return Action::Leave;
        if (key == keys::PgUp && !first) return Action::Previous;
        if (key == keys::PgDn && page.next >= 0) return Action::Next;
        size_t next = cur;
        if (key == keys::Enter) {
            int row, col;
            if (last_key_mouse(&row, &col)) next = clicked(links, cur, row, col);
            *link = links[next].text;
            return Action::Follow;
        }
        if (key == keys::Up || key == keys::Down || key == keys::Left || key == keys::Right)
            next = arrow_target(links, cur, key);
        else if (std::isalnum(key & 0xFF))
            next = letter_target(links, cur, key & 0xFF);
        if (next != cur) {
            draw_link(links[cur], false);
            cur = next;
            draw_link(links[cur], true);
        }
    }
}

}  // namespace

void show_help_window(int category) {
    const HelpDefinition& def = whelpdefinition();
    const int attr = def.colours.window;
    if (!wopen(kTop, kLeft, kBottom, kRight, 0, attr, attr)) return;
    wtitle("[ Help ]", 2, attr);
    if (def.open_fn) def.open_fn();
    hidecur();
    HelpWindow(def).run(category);
    wclose();
}

}  // namespace ui
