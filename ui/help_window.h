// The help window: what F1 shows.  It sits on top of the toolkit's help
// facility as its handler (whelpset_handler(ui::show_help_window)) and uses
// only the toolkit's public calls and the definition whelpdef recorded.
//
// The window (rows 3-21, columns 8-71, single border, "[ Help ]" centred on
// top, the open function applied) shows the current category's text from
// the help file named by whelpdef, read anew on every F1, one page at a
// time.  The page labels sit on the bottom border 52 columns from its left
// corner: "PgUp/PgDn" in the middle of a topic, "PgDn" on the first page,
// "PgUp" on the last and nothing but border on a topic of one page.  Keys:
// Esc leaves, PgUp / PgDn page (doing nothing at either end).  On a page
// with links ("Also see:") a bar stands on the first link: the arrows move
// it, a link's first letter moves it there, Enter or a left click follows
// the link, whose topic PgUp and PgDn then page through.
//
// What goes wrong is said inside the window, and a key closes it (a link to
// an unknown topic shows its message and then the current topic again):
//   "No help category defined."      nothing on screen has help;
//   "Help file not found:  FILE"     the file cannot be opened;
//   "Help category not found:  N"    the file has no topic N (or is no help file).
//
// The toolkit runs this with the key traps set aside, the mouse acting only
// as keys, and puts the category, the traps, the mouse mode, the active
// window and the cursor back afterwards.
#pragma once

namespace ui {

// The file layout the window shows: its inside is 62 columns by 17 rows.
// A line is written as text with its line end, so a row holds up to 62
// characters, and a page of more than 16 lines would scroll its first row
// away; the help compiler keeps pages within these.
constexpr int kHelpTextColumns = 62;
constexpr int kHelpPageRows = 16;

void show_help_window(int category);

}  // namespace ui
