#include "trivia/manual_viewer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <new>

#include "store/own_file.h"
#include "trivia/colors.h"
#include "trivia/help_categories.h"
#include "trivia/screen_parts.h"
#include "ui/toolkit.h"

namespace trivia {

namespace {

constexpr const char* kViewerTitle = "[ The Tovrin Trivia Pro - Instructions ]";
constexpr const char* kViewerMessage = "[ Use arrow keys, Home, End, Pgup, & Pgdn to scroll ]  [ <ENTER> to Exit ]";

// Reads up to `length` bytes at `offset`, going on after short reads;
// returns how many arrived (fewer at the end of the file or on an error).
size_t read_at(int fd, char* into, size_t length, uint64_t offset) {
    size_t done = 0;
    while (done < length) {
        const ssize_t n = pread(fd, into + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

// Calls `line_start` with the offset of every line that starts in one block
// of the file.  `line_length` carries the length of the line still open
// across blocks (-1: the next byte starts a line).
template <typename LineStart>
void index_block(const char* block, size_t length, uint64_t block_offset, int& line_length, LineStart&& line_start) {
    size_t at = 0;
    while (at < length) {
        if (line_length < 0) {
            line_start(static_cast<uint32_t>(block_offset + at));
            line_length = 0;
        }
        const size_t room = static_cast<size_t>(kManualLineMax - line_length);
        const size_t look = std::min(room, length - at);
        const void* end = std::memchr(block + at, '\n', look);
        if (end) {
            at = static_cast<size_t>(static_cast<const char*>(end) - block) + 1;
            line_length = -1;
        } else if (look == room) {
            at += look;  // a full read of 127 characters: the rest is the next line
            line_length = -1;
        } else {
            line_length += static_cast<int>(look);
            at = length;
        }
    }
}

// Offsets are 32 bits and lines are counted in an int: a manual stops
// short of 2 GiB (every line has at least one byte).
constexpr uint64_t kMaxManualBytes = std::numeric_limits<int>::max();

enum class ScanOutcome { kDone, kReadError, kTooBig, kNoMemory };

// Reads the whole file from its start in blocks and calls `line_start` for
// every line; `size` gets the length read.
template <typename LineStart>
ScanOutcome scan_lines(int fd, std::vector<char>& block, uint64_t& size, LineStart&& line_start) {
    size = 0;
    int line_length = -1;
    for (;;) {
        const ssize_t n = pread(fd, block.data(), block.size(), static_cast<off_t>(size));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ScanOutcome::kReadError;  // e.g. a folder of that name
        if (n == 0) return ScanOutcome::kDone;
        // A file that grew past the limit while it was read.
        if (size + static_cast<uint64_t>(n) > kMaxManualBytes) return ScanOutcome::kTooBig;
        index_block(block.data(), static_cast<size_t>(n), size, line_length, line_start);
        size += static_cast<uint64_t>(n);
    }
}

// The wait window shown while the file is indexed.
void open_wait_window() {
    open_heading(9, 26, 14, 55, {"Reading Manual file", "Please stand by..."}, 1);
    ui_refresh();
}

// The bell for a move that cannot be made, sounded by the terminal.
void bell() { wputs("\a"); }

void show_open_error(const char* file_name) {
    char text[128];
    std::snprintf(text, sizeof text, "Error opening %s", file_name);
    wperror(text);
}

void show_too_large(const char* file_name) {
    char text[128];
    std::snprintf(text, sizeof text, "%s is too large (2 GB at most)", file_name);
    wperror(text);
}

}  // namespace

std::string getbuffer(const char* line, size_t length, int width) {
    size_t end = length;
    for (size_t k = length; k-- > 0;) {
        const auto ch = static_cast<unsigned char>(line[k]);
        if (ch < 32 || ch > 127) {
            end = k;
            // A line end written as CR LF ends the text at the CR.
            if (ch == '\n' && k > 0 && line[k - 1] == '\r') end = k - 1;
            break;
        }
    }
    return std::string(line, std::min(end, static_cast<size_t>(std::max(width, 0))));
}

ManualViewer::ManualViewer(int page_height, int width, int attr) : height_(page_height), width_(width), attr_(attr) {}

ManualViewer::~ManualViewer() { close_file(); }

void ManualViewer::close_file() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

int ManualViewer::setup(const char* file_name) {
    close_file();
    offsets_.clear();
    tscrn_ = bscrn_ = -1;
    // Never through a link, never a FIFO or a device (own_file.h).
    fd_ = open_own_file(file_name, O_RDONLY);
    if (fd_ < 0) {
        show_open_error(file_name);
        return 1;
    }
    struct stat st {};
    if (fstat(fd_, &st) == 0 && static_cast<uint64_t>(st.st_size) > kMaxManualBytes) {
        close_file();
        show_too_large(file_name);
        return 1;
    }
    open_wait_window();

    ScanOutcome outcome = ScanOutcome::kDone;
    try {
        // Read in blocks of one page of text, so that not even indexing
        // holds more of the text than a page.
        std::vector<char> block(static_cast<size_t>(std::max(height_, 1)) * kManualLineMax);
        outcome = scan_lines(fd_, block, size_, [this](uint32_t offset) { offsets_.push_back(offset); });
    } catch (const std::bad_alloc&) {
        outcome = ScanOutcome::kNoMemory;
    }
    wclose();  // the wait window
    if (outcome == ScanOutcome::kDone) return 0;

    close_file();
    std::deque<uint32_t>().swap(offsets_);
    if (outcome == ScanOutcome::kReadError)
        show_open_error(file_name);
    else if (outcome == ScanOutcome::kTooBig)
        show_too_large(file_name);
    else
        wperror("Out of memory");
    return 1;
}

void ManualViewer::beep() { bell(); }

void ManualViewer::show_lines(int first, int count, int row) {
    if (count <= 0) return;
    const int after = first + count;
    const uint64_t begin = offsets_[first];
    const uint64_t end = after <= last() ? offsets_[after] : size_;
    page_.resize(static_cast<size_t>(end - begin));
    // A file cut short since it was indexed shows what is left of it.
    const size_t got = read_at(fd_, page_.data(), page_.size(), begin);
    bytes_read_ += got;
    for (int k = first; k < after; ++k) {
        const uint64_t from = offsets_[k] - begin;
        const uint64_t to = (k < last() ? offsets_[k + 1] : size_) - begin;
        const size_t have_from = std::min<uint64_t>(from, got);
        const size_t have_to = std::min<uint64_t>(to, got);
        const std::string text = getbuffer(page_.data() + have_from, have_to - have_from, width_);
        wprints(row + k - first, 0, attr_, text.c_str());
    }
}

void ManualViewer::show_page(int first) {
    wcclear(attr_);
    tscrn_ = first;
    const int count = std::min(height_, last() - first + 1);
    show_lines(first, count, 0);
    bscrn_ = first + count - 1;
}

void ManualViewer::disp_home() {
    if (tscrn_ == (last() >= 0 ? 0 : -1)) return beep();
    show_page(0);
}

void ManualViewer::disp_end() {
    if (bscrn_ == last()) return beep();
    show_page(std::max(0, last() - (height_ - 1)));
}

void ManualViewer::disp_up() {
    if (tscrn_ <= 0) return beep();
    --tscrn_, --bscrn_;
    wscroll(1, 0);
    show_lines(tscrn_, 1, 0);
}

void ManualViewer::disp_dn() {
    if (bscrn_ == last()) return beep();
    ++tscrn_, ++bscrn_;
    wscroll(1, 1);
    show_lines(bscrn_, 1, height_ - 1);
}

void ManualViewer::disp_pgdn() {
    if (whole_file_shown()) return beep();
    if (last() - bscrn_ < height_) return disp_end();
    show_page(bscrn_ + 1);
}

void ManualViewer::disp_pgup() {
    if (whole_file_shown() || tscrn_ <= 0) return beep();
    if (tscrn_ < height_) return disp_home();
    show_page(tscrn_ - height_);
}

int wfilevu(const char* file_name, const char* title, int top, int left, int bottom, int right, int border, int battr,
            int wattr) {
    const int frame = border == 5 ? 0 : 1;
    ManualViewer viewer(bottom - top + 1 - 2 * frame, right - left + 1 - 2 * frame, wattr);
    if (viewer.setup(file_name)) return 1;

    hidecur();
    if (!wopen(top, left, bottom, right, border, battr, wattr)) return 1;
    if (title) wtitle(title, 2, battr);
    wmessage(kViewerMessage, 1, 2, colors.pair(WindowKind::kInstructions, Role::kText));
    // Spanning the screen's top row, it carries the help notice where the
    // terminal leaves the last row off.
    if (top == 0) {
        shell.w[kManualWin] = wactive();
        show_help_notice_on_top(ui_rows_shown());
    }
    viewer.disp_home();

    // The keys of the viewer; Left and Right act as Up and Down.
    struct Move {
        int key;
        void (ManualViewer::*move)();
    };
    static constexpr Move kMoves[] = {
        {keys::Home, &ManualViewer::disp_home}, {keys::End, &ManualViewer::disp_end},
        {keys::Up, &ManualViewer::disp_up},     {keys::Left, &ManualViewer::disp_up},
        {keys::Down, &ManualViewer::disp_dn},   {keys::Right, &ManualViewer::disp_dn},
        {keys::PgUp, &ManualViewer::disp_pgup}, {keys::PgDn, &ManualViewer::disp_pgdn},
    };
    for (int key = getxch(); key != keys::Enter && key >= 0; key = getxch()) {
        const Move* move =
            std::find_if(std::begin(kMoves), std::end(kMoves), [key](const Move& m) { return m.key == key; });
        if (move == std::end(kMoves))
            bell();
        else
            (viewer.*(move->move))();
    }
    if (top == 0) shell.w[kManualWin] = 0;
    wclose();
    return 0;
}

void show_instructions() {
    const int previous_help = whelpcur();
    whelpcat(help::kInstructions);
    constexpr WindowKind kKind = WindowKind::kInstructions;
    wfilevu(kManualFileName, kViewerTitle, 0, 0, 23, 79, colors.border(kKind), colors.pair(kKind, Role::kBorder),
            colors.pair(kKind, Role::kArea));
    whelpcat(previous_help);
}

}  // namespace trivia
