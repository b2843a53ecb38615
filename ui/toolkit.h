// The text-window toolkit: windows with borders, titles and shadows, output,
// menus, input forms, key reading and key traps, help categories and the
// mouse, over an 80 x 25 screen of cells.
//
// The interface is procedural on purpose: the game calls it the way a
// text-mode program calls its window library, by name, on "the active
// window" (the last one opened or activated).  All state lives in one
// toolkit object inside ui/; `ui_init` attaches it to a Backend (the
// terminal, or a fake in tests) and `ui_shutdown` detaches it.
//
// Coordinates: rows 0-24, columns 0-79; a window is given by its inclusive
// corners; positions inside a window count from the first cell within the
// border.  Attribute = background * 16 + foreground, bit 0x80 = blink.
#pragma once

#include <functional>
#include <string>

#include "ui/backend.h"
#include "ui/key_codes.h"  // the key codes: keys::Esc, keys::F1, ...
#include "ui/screen.h"

// ---- set-up ------------------------------------------------------------------
void ui_init(ui::Backend* backend);  // attaches the toolkit; screen blank
void ui_shutdown();                  // frees every window and menu
ui::Screen& ui_screen();             // the cells as they stand (tests read it)
void ui_refresh();                   // shows the screen now (done before every wait)
// The rows of the screen the player sees: all 25, or 24 in a terminal of
// exactly 24 rows, which shows the screen with its last row left off.
int ui_rows_shown();
// `fn` is called with the rows shown whenever they change, before the
// screen is next shown, so the program can move what the player must see
// off the last row.  nullptr removes it.
void ui_on_rows_shown(std::function<void(int rows)> fn);
// Shows the screen, then sounds `hz` for `ms` milliseconds and returns when
// the tone ends: what was drawn before a sound is seen as it starts.
void ui_tone(int hz, int ms);

// The toolkit's monotonic clock in microseconds: the backend's, less the
// time spent in the help window, so it stands still while help is open and
// goes on from there when it closes (timed key waits leave help out the same
// way).  The program's own timers run on it.  0 when no backend is attached.
int64_t ui_clock_us();

// ---- windows -----------------------------------------------------------------
using WHandle = int;  // 0 = no window

// border: 0 single, 1 double, 2 double sides, 3 double top/bottom,
// 4 half-block, 5 none.  Returns 0 when the corners are off screen or too small.
WHandle wopen(int top, int left, int bottom, int right, int border, int battr, int wattr);
int wclose();  // closes the active window; 0 ok
void wcloseall();
// Makes a window (hidden or not) active, leaving it where it is in the stack:
// output to a covered or hidden window shows once it is uncovered.
int wactiv(WHandle handle);
WHandle whide();                                                  // hides the active window; returns it
int wunhide(WHandle handle);                                      // 0 = the last one hidden; back on top, active
WHandle wactive();                                                // handle of the active window, 0 if none
void wfillch(int ch);                                             // fill character of windows opened next
int wtitle(const char* text, int pos, int attr);                  // pos 1 left, 2 centred, 3 right
int wmessage(const char* text, int where, int offset, int attr);  // where 0 top, 1 bottom
// wmessage on any window, active or not; "" takes the message away.  A
// window keeps one title and one message per border row.
int wmessage_in(WHandle handle, const char* text, int where, int offset, int attr);
int wshadow(int attr);  // two columns right, one row below

// ---- output (inside the active window) ---------------------------------------
int wprints(int row, int col, int attr, const char* text);  // no wrapping; clipped
int wcenters(int row, int attr, const char* text);
int wprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// At the cursor, wrapping at the right edge and scrolling at the bottom.
// Obeys '\n', '\t' (next multiple of 8), '\b', '\a' (bell) and
// ESC 'A' <attr> (later text in <attr>: it becomes the window's text
// attribute, as with wtextattr).
int wputs(const char* text);
int wgotoxy(int row, int col);
void wreadcur(int* row, int* col);  // cursor inside the active window
int wtextattr(int attr);            // attribute of wputs/wprintf text
int wcclear(int attr);
int wchgattr(int row, int col, int attr, int count);           // recolour cells in place
int whline(int row, int col, int length, int type, int attr);  // type 0 single, 1 double
int wvline(int row, int col, int length, int type, int attr);
int wscroll(int lines, int direction);  // 1 up, 0 down
void wperror(const char* text);         // "[ Error ]" box, waits for a key

// ---- menus -------------------------------------------------------------------
// A menu is a window with items; `open_fn` runs when its window appears.
// A select function runs with the menu kept on screen; an item without one
// ends wmenuget and returns its tag.  Menus nest: a select function may build
// and run another menu.
int wmenubeg(int top, int left, int bottom, int right, int border, int battr, int wattr, std::function<void()> open_fn);
// `hot`: the quick-select character (shown in the hot-letter attribute at its
// first occurrence in `text`; typing it, in either case, chooses the item);
// `hotkey`: a further key code that chooses the item (0: none);
// `fmask`: MENU_NOSELECT makes the item a label the bar skips.
constexpr int MENU_NOSELECT = 0x02;
int wmenuitem(int row, int col, const char* text, int hot, int tag, int fmask, std::function<void()> select, int hotkey,
              int help);
// type 2 vertical (Up/Down, wrapping round), 7 four-way (the arrows move to
// the nearest item that way, stopping at the edges); barwidth 0 = as wide
// as each item's text (a bar wider than the window is clipped at its
// border).  `pos` is kept for the callers' sake and not used.
int wmenuend(int first_tag, int type, int barwidth, int pos, int textattr, int hotattr, int nonselattr, int barattr);
int wmenuget();  // tag chosen, -1 on Esc (when Esc reaches it)
// Where the bar goes next: on a menu being defined (or defined and not yet
// run) that menu's starting item; otherwise the innermost running menu's
// bar, which moves there when that menu next waits for a key (after the
// select function that called this returns).
void wmenuinext(int tag);

// ---- forms -------------------------------------------------------------------
// Templates, one element per position: "<...>" a set of allowed characters,
// '%' a digit or blank, '*' any printable character, '9' a digit.
// fconv 'U' upper-cases; mode 0 starts blank, 1 keeps the buffer.
// A validator gets the field's text (its full width, blank-padded) and
// returns 0 to accept or the 1-based position to resume at.  `buffer` must
// hold the template's length + 1 bytes; it is written only when the form is
// stored.  Fields show in `fieldattr` while the form runs and in `textattr`
// once it is stored.
using Validator = std::function<int(char* text)>;
void winpbeg(int fieldattr, int textattr);
int winpdef(int row, int col, char* buffer, const char* templ, int fconv, int mode, Validator validate, int help);
int winpread();  // 0 when stored, 1 when left with Esc

// ---- keys ----------------------------------------------------------------------
int getxch();                                                  // waits; scan * 256 + character
int getxcht(int timeout_ms);                                   // as getxch, -1 when nothing came in time
int getxcht_us(int64_t timeout_us);                            // the same, the time in microseconds
bool kbhit();                                                  // a key is waiting (trapped keys excluded)
void kbclear();                                                // discards pending keys
int waitkey();                                                 // flushes, waits, returns the character
int waitkeyt(int ticks);                                       // as waitkey, -1 after `ticks` (18.2 Hz)
int wgetchf(const char* letters, int def);                     // a listed letter or Enter; echoes; upper case
void setonkey(int key, std::function<void()> fn, int unused);  // fn == nullptr removes
void delay_(int ticks);                                        // 18.2 Hz ticks
bool last_key_mouse(int* row, int* col);                       // the last key came from a click at row, col

// ---- help ----------------------------------------------------------------------
// The help facility: F1 (or the key given) calls the handler with the
// current category.  Categories are set per window, menu item and form field.
struct HelpColours {
    int window, text, xref, bar;
};
struct HelpDefinition {
    std::string file;  // upper-cased
    int key = 0;       // 0: no help key
    HelpColours colours{0, 0, 0, 0};
    std::function<void()> open_fn;
};
void whelpdef(const char* file, int key, int wattr, int tattr, int xattr, int barattr, std::function<void()> open_fn);
void whelpcat(int category);
int whelpcur();  // current category
// The handler runs from inside the key reading with the key traps set aside,
// the mouse acting only as keys and the help key inert; the current
// category, the traps, the mouse mode, the active window and the cursor are
// put back afterwards, and a timed key wait does not count the time spent
// in help.
void whelpset_handler(std::function<void(int category)> handler);
const HelpDefinition& whelpdefinition();  // what whelpdef recorded

// ---- screen, cursor, mouse -----------------------------------------------------
void videoinit();
int ssave();                // saves the screen; returns a handle
void srestore(int handle);  // puts it back (cells and cursor) and frees the handle
void readcur(int* row, int* col);
void gotoxy_(int row, int col);
void hidecur();
void showcur();
void setattr(int attr, int count);  // recolours from the cursor on
int msinit();                       // non-zero when a mouse is there
void mssupport(int mode);           // 1 left button = Enter, 2 right = Esc, 3 both (at start)
void msgotoxy(int row, int col);
void mshidecur();

// ---- strings -------------------------------------------------------------------
// Right-justified in exactly `width` characters (buffer: width + 1 bytes);
// a number too wide is shown as `width` asterisks rather than overflowing.
char* cvtic(char* buffer, int value, int width);
int cvtci(const char* text);  // leading blanks skipped; blank text is 0
char* strtrim(char* text);    // trims both ends, in place
char* strltrim(char* text);   // trims leading blanks, in place
