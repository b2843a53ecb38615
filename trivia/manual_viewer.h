// The manual viewer: "Game Instructions" shows the plain-text manual
// "tgmanual.doc" in a nearly full-screen window that scrolls line by line
// and page by page.
//
// How it keeps memory small.  `setup` reads the file from start to end, a
// page of text at a time, and records where each line starts: one 32-bit
// offset per line, nothing else.  The offsets live in a deque, which grows
// block by block without ever copying itself, so the index costs four bytes
// a line (and a few per block) even while it is being built.  The text itself is never kept: each move reads the
// lines it has to show again from the file (one read per move, at most one
// page of text), so a manual of any length opens at once and costs four
// bytes a line.  The file is opened and indexed anew on every visit, so a
// manual edited between two visits shows its new text.
//
// What a line is.  One read of at most 127 characters: the text up to and
// including its line end, or 127 characters when the text runs on (the rest
// becomes the next line).  A line is shown cut at its last control
// character (normally the line end; a CR before it goes too) and then at the
// window's width, so a 200-character text line shows as characters 1-78 and
// then 128-200.
//
// The moves (H = the window's inside height, the page):
//   disp_home  first page                      beeps when already there
//   disp_end   last page, ending on the last line   beeps when already there
//   disp_up    one line up (Up, Left)          beeps on the first line
//   disp_dn    one line down (Down, Right)     beeps when the last line shows
//   disp_pgdn  the line under the bottom row becomes the top row;
//              the last page when fewer than H lines follow
//   disp_pgup  the line over the top row becomes the bottom row;
//              the first page when fewer than H lines lie above
// Paging never shows a line twice or skips one, so PgDn n times and PgUp n
// times come back to the same top line.  Every beep goes through the
// terminal (the toolkit's bell), never as a raw byte on the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace trivia {

constexpr const char* kManualFileName = "tgmanual.doc";
// Characters one read of the file gives at most: the length of a line.
constexpr int kManualLineMax = 127;

// "Game Instructions": the manual in the viewer window, help category 52;
// the category in force before comes back afterwards.
void show_instructions();

// Shows `file_name` in a window with the corners, border and colours given
// and the title (none when null) until Enter.  Returns 0 after a normal
// exit, 1 when the file could not be read in (its error box was shown).
int wfilevu(const char* file_name, const char* title, int top, int left, int bottom, int right, int border, int battr,
            int wattr);

// The text of one line as it is shown: cut at its last control character
// (code below 32 or above 127, a CR just before a line end included), then
// at `width` characters.
std::string getbuffer(const char* line, size_t length, int width);

// One visit of the viewer inside the active window: the open file, the line
// index and the lines on screen.  wfilevu drives it; tests and the
// benchmark drive it directly.
class ManualViewer {
public:
    // `page_height` rows of `width` columns, written in `attr`.
    ManualViewer(int page_height, int width, int attr);
    ~ManualViewer();
    ManualViewer(const ManualViewer&) = delete;
    ManualViewer& operator=(const ManualViewer&) = delete;

    // Opens the file and builds the line index, showing the wait window
    // meanwhile.  0 when done; 1 after the error box ("Error opening ..."
    // or "Out of memory"), with nothing left open.
    int setup(const char* file_name);

    void disp_home();
    void disp_end();
    void disp_up();
    void disp_dn();
    void disp_pgdn();
    void disp_pgup();

    // ---- for tests and the benchmark -------------------------------------------
    size_t line_count() const { return offsets_.size(); }
    int bottom_line() const { return bscrn_; }  // 0-based; -1 before the first page
    uint64_t bytes_read_on_moves() const { return bytes_read_; }

private:
    int last() const { return static_cast<int>(offsets_.size()) - 1; }  // -1 when empty
    bool whole_file_shown() const { return tscrn_ == 0 && bscrn_ == last(); }
    // Reads lines first .. first + count - 1 with one read of the file and
    // writes them on rows row .. row + count - 1.
    void show_lines(int first, int count, int row);
    void show_page(int first);  // clears, shows up to H lines, sets bscrn
    void beep();
    void close_file();

    int height_, width_, attr_;
    int fd_ = -1;
    uint64_t size_ = 0;             // file length when indexed
    std::deque<uint32_t> offsets_;  // where each line starts
    int tscrn_ = -1, bscrn_ = -1;   // lines on the top and bottom rows
    std::vector<char> page_;        // the text of the lines being shown
    uint64_t bytes_read_ = 0;
};

}  // namespace trivia
