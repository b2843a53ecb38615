#include "intro/terminal.h"
#include "intro/terminfo.h"
#include "ui/terminal/paste.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace intro {

namespace {

// Every terminal of the last decades answers at once; one that does not
// delays the title by this much.
constexpr int kDeviceAttributesTimeoutMs = 500;
constexpr int kKeyTailMs = 30;
constexpr int kResizeSettleMs = 40;

// Sequences for the terminal while the title is up.  Bracketed paste is on,
// so that pasted text is told from a key press: a paste is not "any key".
const std::string kEnterTitle = std::string("\033[?1049h") + ui::term::kPasteOn + "\033[?25l\033[0m\033[H\033[2J";
constexpr std::string_view kClearScreen = "\033[0m\033[H\033[2J";
const std::string kLeaveTitle = std::string("\033[0m\033[H\033[2J\033[?25h") + ui::term::kPasteOff + "\033[?1049l";
constexpr std::string_view kPasteStart = ui::term::kPasteStart, kPasteEnd = ui::term::kPasteEnd;
// A paste whose end marker does not come within this long of its last
// bytes counts as ended.
constexpr int kPasteQuietMs = 500;
// The largest sixel image (graphics attributes: sixel geometry, read),
// then the primary device attributes.
constexpr std::string_view kTerminalQueries = "\033[?2;1;0S\033[c";
constexpr std::string_view kKittyDeleteImages = "\033_Ga=d\033\\";

int64_t now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

TerminalFacts read_terminal_facts(int fd) {
    TerminalFacts f;
    f.is_terminal = isatty(fd) != 0;
    const char* term = std::getenv("TERM");
    f.term_set = term != nullptr;
    f.term = term ? term : "";
    f.in_tmux = std::getenv("TMUX") != nullptr;
    if (f.is_terminal && f.term_set && !f.term.empty() && f.term != "dumb") {
        const int colours = terminfo_colours(fd, term);
        f.colour_mode = ui::term::choose_color_mode(ui::term::ColorEnvironment::from_environment(colours));
    }
    return f;
}

Adapter detect_adapter(const TerminalFacts& facts) {
    if (!facts.is_terminal || !facts.term_set || facts.term.empty() || facts.term == "dumb") {
        return Adapter::none;
    }
    return facts.colour_mode == ui::term::ColorMode::kMono ? Adapter::cga : Adapter::vga;
}

std::vector<std::vector<int>> private_answers(std::string_view input, char final) {
    std::vector<std::vector<int>> answers;
    for (std::size_t start = input.find("\033[?"); start != std::string_view::npos;
         start = input.find("\033[?", start + 1)) {
        std::vector<int> numbers{0};
        std::size_t p = start + 3;
        bool digits = false;
        for (; p < input.size(); ++p) {
            const char c = input[p];
            if (c >= '0' && c <= '9') {
                numbers.back() = std::min(numbers.back() * 10 + (c - '0'), 1 << 20);
                digits = true;
            } else if (c == ';') {
                numbers.push_back(0);
            } else {
                break;
            }
        }
        if (p < input.size() && input[p] == final && digits) answers.push_back(std::move(numbers));
    }
    return answers;
}

bool attributes_list(std::string_view answer, int code) {
    const auto answers = private_answers(answer, 'c');
    return !answers.empty() && std::find(answers[0].begin(), answers[0].end(), code) != answers[0].end();
}

std::string without_answers(std::string_view input) {
    std::string out;
    std::size_t pos = 0;
    for (std::size_t start = input.find("\033[?"); start != std::string_view::npos; start = input.find("\033[?", pos)) {
        std::size_t end = start + 3;
        while (end < input.size() && ((input[end] >= '0' && input[end] <= '9') || input[end] == ';')) ++end;
        if (end >= input.size() || (input[end] != 'c' && input[end] != 'S')) break;
        out.append(input.substr(pos, start - pos));
        pos = end + 1;
    }
    out.append(input.substr(pos));
    return out;
}

std::optional<PixelSize> sixel_limit(std::string_view answer) {
    // Attribute 2 (sixel geometry), status 0 (success), then width and height.
    for (const std::vector<int>& n : private_answers(answer, 'S')) {
        if (n.size() == 4 && n[0] == 2 && n[1] == 0 && n[2] > 0 && n[3] > 0) return PixelSize{n[2], n[3]};
    }
    return std::nullopt;
}

bool is_linux_console(std::string_view term) { return term == "linux" || term.rfind("linux-", 0) == 0; }

PixelOutput choose_pixel_output(bool in_tmux, bool sixel_listed, bool kitty, bool iterm2) {
    if (in_tmux) return PixelOutput::symbols;
    if (sixel_listed) return PixelOutput::sixel;
    if (kitty) return PixelOutput::kitty;
    if (iterm2) return PixelOutput::iterm2;
    return PixelOutput::symbols;
}

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

TerminalSession::~TerminalSession() { finish(); }

bool TerminalSession::start(const TerminalFacts& facts, std::string* error) {
    out_fd_ = STDOUT_FILENO;
    if (!raw_.start(out_fd_, kLeaveTitle, error)) return false;
    in_fd_ = raw_.keyboard();

    const std::string answers = facts.in_tmux ? std::string() : query_terminal();
    const PixelProtocols protocols = detect_pixel_protocols();
    plan_.pixels = choose_pixel_output(facts.in_tmux, attributes_list(answers, 4), protocols.kitty, protocols.iterm2);
    plan_.sixel_limit = sixel_limit(answers).value_or(kDefaultSixelLimit);
    plan_.colours = facts.colour_mode;
    plan_.console_font = is_linux_console(facts.term);
    measure();
    if (!write_all(out_fd_, kEnterTitle)) {
        *error = std::string("cannot write to the terminal: ") + std::strerror(errno);
        return false;
    }
    return true;
}

std::string TerminalSession::query_terminal() {
    // The graphics-attributes query first: a terminal that does not know it
    // ignores it, and every terminal answers the device-attributes query,
    // in order, so once that answer is in, any other answer is too.
    if (!write_all(out_fd_, kTerminalQueries)) return {};
    std::string answers;
    const int64_t deadline = now_ms() + kDeviceAttributesTimeoutMs;
    for (;;) {
        const int64_t left = deadline - now_ms();
        if (left <= 0) break;
        pollfd p{in_fd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
        char buf[64];
        ssize_t n = read(in_fd_, buf, sizeof buf);
        if (n <= 0) break;
        answers.append(buf, static_cast<std::size_t>(n));
        if (!private_answers(answers, 'c').empty()) break;
    }
    return answers;
}

bool TerminalSession::measure() {
    winsize ws{};
    if (ioctl(out_fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
    const OutputPlan before = plan_;
    plan_.cols = ws.ws_col;
    plan_.rows = ws.ws_row;
    if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
        plan_.cell_w = ws.ws_xpixel / ws.ws_col;
        plan_.cell_h = ws.ws_ypixel / ws.ws_row;
    }
    return plan_.cols != before.cols || plan_.rows != before.rows || plan_.cell_w != before.cell_w ||
           plan_.cell_h != before.cell_h;
}

bool TerminalSession::resized() {
    if (!raw_.take_resize()) return false;
    // Redraw once the changes stop coming.
    pollfd p{raw_.wakeup(), POLLIN, 0};
    while (poll(&p, 1, kResizeSettleMs) > 0 && (p.revents & POLLIN) && raw_.take_resize()) {
    }
    if (!measure()) return false;
    if (plan_.pixels == PixelOutput::sixel) {
        // The largest image may follow the window (xterm's does): ask
        // again. A key pressed meanwhile still counts.
        const std::string answers = query_terminal();
        plan_.sixel_limit = sixel_limit(answers).value_or(kDefaultSixelLimit);
        key_pending_ = key_pending_ || !without_answers(answers).empty();
    }
    return true;
}

bool TerminalSession::show(const std::string& text) { return write_all(out_fd_, text); }

bool TerminalSession::show_again(const std::string& text) {
    if (plan_.pixels == PixelOutput::kitty) write_all(out_fd_, kKittyDeleteImages);
    return write_all(out_fd_, std::string(kClearScreen) + text);
}

TerminalSession::Event TerminalSession::wait_key_or_resize() {
    if (in_fd_ < 0) return Event::key;
    if (!waited_) tcflush(in_fd_, TCIFLUSH);
    waited_ = true;
    if (key_pending_) return Event::key;
    for (;;) {
        pollfd p[2] = {{in_fd_, POLLIN, 0}, {raw_.wakeup(), POLLIN, 0}};
        const int ready = poll(p, raw_.wakeup() >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno != EINTR) return Event::key;
        if (ready > 0 && (p[1].revents & POLLIN) && resized()) return Event::resized;
        if (ready > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR))) break;
    }
    // A key that sends a sequence (arrows, function keys) is one press:
    // take the rest of it too.
    std::string pressed;
    pollfd p{in_fd_, POLLIN, 0};
    char bytes[64];
    ssize_t n;
    do {
        n = read(in_fd_, bytes, 1);
    } while (n < 0 && errno == EINTR);
    if (n > 0) pressed.append(bytes, 1);
    while (pressed.size() < kPasteStart.size() && poll(&p, 1, kKeyTailMs) > 0 &&
           (n = read(in_fd_, bytes, sizeof bytes)) > 0) {
        pressed.append(bytes, static_cast<std::size_t>(n));
    }
    if (pressed.compare(0, kPasteStart.size(), kPasteStart) == 0) {
        skip_paste(pressed.substr(kPasteStart.size()));
        return wait_key_or_resize();
    }
    while (poll(&p, 1, kKeyTailMs) > 0 && read(in_fd_, bytes, sizeof bytes) > 0) {
    }
    return Event::key;
}

// Reads and drops pasted text up to its end marker (`seen`: what came after
// the start marker already), keeping no more than the marker's length.
void TerminalSession::skip_paste(std::string seen) {
    pollfd p{in_fd_, POLLIN, 0};
    char bytes[256];
    for (;;) {
        const std::size_t end = seen.find(kPasteEnd);
        if (end != std::string::npos) {
            // Whatever followed the paste in the same read was typed after it.
            key_pending_ = end + kPasteEnd.size() < seen.size();
            return;
        }
        if (seen.size() > kPasteEnd.size()) seen.erase(0, seen.size() - kPasteEnd.size());
        if (poll(&p, 1, kPasteQuietMs) <= 0) return;
        const ssize_t n = read(in_fd_, bytes, sizeof bytes);
        if (n <= 0) return;
        seen.append(bytes, static_cast<std::size_t>(n));
    }
}

void TerminalSession::finish() {
    if (in_fd_ >= 0) {
        if (plan_.pixels == PixelOutput::kitty) write_all(out_fd_, kKittyDeleteImages);
        write_all(out_fd_, kLeaveTitle);
        in_fd_ = -1;
    }
    raw_.finish();
}

}  // namespace intro
