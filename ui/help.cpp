// Help categories: the current one, the one recorded with each window, and
// the help key's definition.  Showing the help text is the handler's work.
#include <cctype>

#include "ui/toolkit_state.h"

namespace ui {

// Makes `category` current and records it with `w` (if any), so that it
// becomes current again when `w` is the active window once more.
void Toolkit::set_help(int category, Window* w) {
    help_category = category;
    if (w) w->help = category;
}

}  // namespace ui

using ui::tk;

void whelpdef(const char* file, int key, int wattr, int tattr, int xattr, int barattr, std::function<void()> open_fn) {
    HelpDefinition& h = tk().help;
    h.file = file ? file : "";
    for (char& ch : h.file) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    h.key = key;
    h.colours = HelpColours{wattr, tattr, xattr, barattr};
    h.open_fn = std::move(open_fn);
}

void whelpcat(int category) { tk().set_help(category, tk().active()); }

int whelpcur() { return tk().help_category; }

void whelpset_handler(std::function<void(int category)> handler) { tk().help_handler = std::move(handler); }

const HelpDefinition& whelpdefinition() { return tk().help; }
