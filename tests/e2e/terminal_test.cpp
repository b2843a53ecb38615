// The terminal layer end to end: term_probe runs in a pseudo-terminal and
// the tests read what a player would see through the emulator.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/support/scratch_dir.h"

namespace {

using e2e::Key;
using e2e::Session;

// Rows and cells of the probe's screen.
constexpr int kForegroundRow = 2, kBackgroundRow = 3, kBlinkRow = 4, kShadeRow = 5, kBoxTop = 6;
// kCharsTop is the first row of the probe's character chart, which shown_code reads 32 codes to a
// row; kStatusRow is the game-screen row where the cursor test expects the probe to put its
// cursor.
constexpr int kCharsTop = 10, kStatusRow = 22;

// The defaults give the emulator exactly the 80 x 25 game screen, so the centring offsets work out
// to zero; tests pass other sizes to check centring or to get the too-small notice.
e2e::Options probe_options(int rows = 25, int cols = 80) {
    e2e::Options options;
    options.argv = {TERM_PROBE};
    options.rows = rows;
    options.cols = cols;
    return options;
}

// True once the probe's whole first frame is on the screen: its last cell,
// bottom right of the centred game screen, is drawn last.
bool frame_complete(const Session& probe) {
    // The spare rows and columns are halved with integer division: at 30 x 100 this gives top 2
    // and left 10, the same offsets the mouse and resize tests write out by hand.
    const int top = (probe.rows() - 25) / 2, left = (probe.cols() - 80) / 2;
    // Both checks are needed. The title shows that drawing has begun, and the '*' in the last cell
    // shows the frame reached its end, so later reads see no half-painted screen.
    return probe.screen_contains("TERM PROBE") && probe.char_at(top + 24, left + 79) == U'*';
}

// Starts the probe and waits for its first frame.
std::unique_ptr<Session> start(const e2e::Options& options) {
    // The session is returned even when the wait fails, so the test goes on and its own
    // expectations report what is missing; the failed EXPECT prints the screen for diagnosis.
    auto session = std::make_unique<Session>(options);
    EXPECT_TRUE(session->wait_for([&] { return frame_complete(*session); })) << session->screen_text();
    return session;
}

// Gives the line the probe echoes for each key: the PC code as four hex digits, then the running
// count. For example, (0x1E61, 1) gives "KEY 1E61  #1 ". Passing the expected count tells a
// repeated code apart from its previous echo. The trailing space keeps "#1" from matching inside
// "#12".
std::string key_echo(int code, int count) {
    char text[32];
    std::snprintf(text, sizeof text, "KEY %04X  #%d ", code, count);
    return text;
}

// Row and column are game-screen cells, not terminal cells, followed by the key the click stands
// for: (5, 7, 0x1C0D) gives "MOUSE 5,7 1C0D ".
std::string mouse_echo(int row, int col, int code) {
    char text[32];
    std::snprintf(text, sizeof text, "MOUSE %d,%d %04X ", row, col, code);
    return text;
}

// Ends the probe normally so every test leaves no process behind.
void quit(Session& session) {
    // An ASSERT failure only returns from this helper; the calling test carries on, marked as
    // failed.
    session.type("Q");
    ASSERT_TRUE(session.wait_exit());
}

// ---- colours -------------------------------------------------------------------

// The classic text-mode palette, by CGA index.
constexpr uint32_t kClassic[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
// The nearest entries of the 256-colour palette (never 0-15, which the
// terminal's theme decides).
constexpr int kNearest256[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
// CGA colour index -> the ANSI colour of the terminal's own theme.
constexpr int kCgaToAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// Packs an emulator colour as 0xRRGGBB so it compares directly with the kClassic entries.
uint32_t rgb(const e2e::Color& c) { return static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b); }

// How the probe is expected to send colours: 24-bit values, entries of the 256-colour palette, or
// indices into the terminal's own 16- or 8-colour theme.
enum class Sent { kDirect, kPalette256, kTheme16, kTheme8 };

// One terminal setup: TERM, the extra environment variables, and the kind of colour the probe
// should send under them. The name also becomes the test instance's name.
struct ColourCase {
    const char* name;
    const char* term;
    std::vector<std::pair<std::string, std::string>> env;
    Sent sent;
};

// GoogleTest calls this to print a case in failure messages, so it shows by name rather than as
// raw bytes.
void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.name; }

// The cases are grouped by what decides the mode: COLORTERM, the terminfo entry's own count, an
// emulator's version variable, screen against tmux, the TRIVIA_PALETTE override, and a bare xterm
// entry with nothing else, which falls to eight colours.
const ColourCase kColourCases[] = {
    {"truecolor", "xterm-256color", {{"COLORTERM", "truecolor"}}, Sent::kDirect},
    {"colorterm_24bit", "xterm-256color", {{"COLORTERM", "24bit"}}, Sent::kDirect},
    {"entry_with_256_colours", "xterm-256color", {}, Sent::kPalette256},
    {"tmux_entry", "tmux-256color", {}, Sent::kPalette256},
    {"xterm_entry_in_xterm", "xterm", {{"XTERM_VERSION", "XTerm(390)"}}, Sent::kPalette256},
    {"xterm_entry_in_vte", "xterm", {{"VTE_VERSION", "7600"}}, Sent::kPalette256},
    {"xterm_entry_in_konsole", "xterm", {{"KONSOLE_VERSION", "230800"}}, Sent::kPalette256},
    {"xterm_entry_with_truecolor", "xterm", {{"COLORTERM", "truecolor"}}, Sent::kDirect},
    {"mlterm_entry_in_mlterm", "mlterm", {{"MLTERM", "3.9.3"}}, Sent::kPalette256},
    // GNU screen passes COLORTERM on from the terminal outside; screen itself
    // shows no direct colour, and 256 only where its entry lists them.
    {"screen_entry_with_colorterm", "screen", {{"COLORTERM", "truecolor"}}, Sent::kTheme16},
    {"screen_256_entry_with_colorterm", "screen-256color", {{"COLORTERM", "truecolor"}}, Sent::kPalette256},
    // tmux names itself "screen" too, and shows direct colour.
    {"screen_entry_in_tmux",
     "screen",
     {{"TMUX", "/tmp/tmux-1000/default,42,0"}, {"COLORTERM", "truecolor"}},
     Sent::kDirect},
    {"theme_kept", "xterm-256color", {{"TRIVIA_PALETTE", "terminal"}, {"COLORTERM", "truecolor"}}, Sent::kTheme16},
    {"theme_kept_xterm_entry_in_xterm",
     "xterm",
     {{"TRIVIA_PALETTE", "terminal"}, {"XTERM_VERSION", "XTerm(390)"}},
     Sent::kTheme16},
    {"eight_colours", "xterm", {}, Sent::kTheme8},
};

class TerminalPalette : public ::testing::TestWithParam<ColourCase> {};

// Every text colour as foreground and every background, read back through
// the emulator.
TEST_P(TerminalPalette, TextColoursArriveAsTheTerminalCanShowThem) {
    const ColourCase& c = GetParam();
    e2e::Options options = probe_options();
    options.term = c.term;
    options.env = c.env;
    auto probe = start(options);
    // The foreground row holds a '#' in each of the 16 colours, one per column. The background row
    // holds only eight, so cga % 8 reads them again: for example, cga 13 reads background column
    // 5.
    for (int cga = 0; cga < 16; ++cga) {
        const e2e::CellInfo fg = probe->cell(kForegroundRow, cga);
        ASSERT_EQ(fg.ch, U'#');
        const e2e::CellInfo bg = probe->cell(kBackgroundRow, cga % 8);
        switch (c.sent) {
        case Sent::kDirect:
            // In direct mode the emulator reports index -1 for a 24-bit colour. The RGB must then
            // equal the classic palette exactly, and the foreground cells lie on black.
            EXPECT_EQ(fg.fg.index, -1) << cga;
            EXPECT_EQ(rgb(fg.fg), kClassic[cga]) << cga;
            EXPECT_EQ(rgb(bg.bg), kClassic[cga % 8]) << cga;
            EXPECT_EQ(rgb(fg.bg), 0u) << cga;
            break;
        case Sent::kPalette256:
            // Only the palette index is compared; see the note below on why the RGB is not.
            EXPECT_EQ(fg.fg.index, kNearest256[cga]) << cga;
            EXPECT_EQ(bg.bg.index, kNearest256[cga % 8]) << cga;
            // (The emulator's own 256-colour palette is not the common one,
            // so only the entry chosen is checked.)
            break;
        case Sent::kTheme16:
            // CGA and ANSI order the colours differently (blue is 1 in CGA, 4 in ANSI), so the
            // expected theme index goes through kCgaToAnsi: CGA 6 is expected as ANSI 3.
            EXPECT_EQ(fg.fg.index, kCgaToAnsi[cga]) << cga;
            EXPECT_EQ(bg.bg.index, kCgaToAnsi[cga % 8]) << cga;
            break;
        case Sent::kTheme8:
            // With eight colours, the bright half drops to its dark ANSI index through & 7: CGA 12
            // is ANSI 9, sent as 1. The bold check below stands in for the lost brightness.
            EXPECT_EQ(fg.fg.index, kCgaToAnsi[cga] & 7) << cga;
            EXPECT_EQ(bg.bg.index, kCgaToAnsi[cga % 8]) << cga;
            break;
        }
        // Bold stands in for the bright colours only where there are eight.
        EXPECT_EQ(fg.bold, c.sent == Sent::kTheme8 && cga >= 8) << cga;
    }
    quit(*probe);
}

// Names each instance after ColourCase::name, so every name must be a valid GoogleTest name:
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Terminals, TerminalPalette, ::testing::ValuesIn(kColourCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(TerminalColors, BrightWhiteOnLightGreyIsTheClassicPairNotTheThemes) {
    // The back drop's title: white on light grey, #FFFFFF on #AAAAAA (a
    // theme's light grey, such as xterm's #E5E5E5, would leave it unreadable).
    e2e::Options options = probe_options();
    // COLORTERM=truecolor selects direct colour, so the exact RGB of the pair can be read back.
    options.env = {{"COLORTERM", "truecolor"}};
    auto probe = start(options);
    const e2e::CellInfo shade = probe->cell(kShadeRow, 1);
    EXPECT_EQ(rgb(shade.fg), 0xFFFFFFu);
    EXPECT_EQ(rgb(shade.bg), 0xAAAAAAu);
    quit(*probe);
    // With 256 colours: entries 231 and 248 (#A8A8A8), not the theme's 15 and 7.
    auto in_256 = start(probe_options());
    EXPECT_EQ(in_256->cell(kShadeRow, 1).fg.index, 231);
    EXPECT_EQ(in_256->cell(kShadeRow, 1).bg.index, 248);
    quit(*in_256);
}

TEST(TerminalColors, ShadeAndBlockCharactersAreNeverBold) {
    // The terms cover three cases: eight colours, monochrome and 256 colours.
    for (const char* term : {"xterm", "vt100", "xterm-256color"}) {
        e2e::Options options = probe_options();
        options.term = term;
        auto probe = start(options);
        // Columns 0 to 8 of the shade row hold shade and block characters. Even where bold stands
        // in for bright foregrounds, these cells must be drawn without it.
        for (int col = 0; col < 9; ++col) {
            const e2e::CellInfo cell = probe->cell(kShadeRow, col);
            EXPECT_NE(cell.ch, U' ') << term << " column " << col;
            EXPECT_FALSE(cell.bold) << term << " column " << col;
        }
        // A bright letter is bold where bold is all there is.
        EXPECT_EQ(probe->cell(kShadeRow, 10).bold, std::string(term) != "xterm-256color") << term;
        if (std::string(term) == "xterm") {
            // Dark grey over light grey keeps its pattern as black over light grey.
            EXPECT_EQ(probe->cell(kShadeRow, 0).fg.index, 0);
            EXPECT_EQ(probe->cell(kShadeRow, 0).bg.index, 7);
        }
        quit(*probe);
    }
}

TEST(TerminalColors, BlinkBitBlinksAndNothingElseDoes) {
    auto probe = start(probe_options());
    // The blinking cell must keep the same RGB as CGA 14 on the foreground row: the attribute's
    // blink bit becomes blinking, not a change of colour.
    EXPECT_TRUE(probe->cell(kBlinkRow, 0).blink);
    EXPECT_EQ(rgb(probe->cell(kBlinkRow, 0).fg), rgb(probe->cell(kForegroundRow, 14).fg));  // yellow stays yellow
    // Column 1 of the blink row and bright white on the foreground row must not blink, so a bright
    // foreground is never read as the blink bit.
    EXPECT_FALSE(probe->cell(kBlinkRow, 1).blink);
    EXPECT_FALSE(probe->cell(kForegroundRow, 15).blink);
    quit(*probe);
}

TEST(TerminalColors, MonochromeTerminalUsesReverseAndBold) {
    e2e::Options options = probe_options();
    options.term = "vt100";
    auto probe = start(options);
    // On vt100 a bright foreground on a dark background is shown with bold alone.
    const e2e::CellInfo title = probe->cell(0, 0);  // white on blue
    EXPECT_TRUE(title.bold);
    EXPECT_FALSE(title.reverse);
    // A light background is shown as reverse video, and black text on it gets no bold.
    const e2e::CellInfo inverse = probe->cell(kBlinkRow, 2);  // black on light grey
    EXPECT_EQ(inverse.ch, U'R');
    EXPECT_TRUE(inverse.reverse);
    EXPECT_FALSE(inverse.bold);
    const e2e::CellInfo plain = probe->cell(kForegroundRow, 7);  // light grey on black
    EXPECT_FALSE(plain.reverse);
    EXPECT_FALSE(plain.bold);
    quit(*probe);
}

// ---- characters ------------------------------------------------------------------

struct Glyph {
    // A CP437 code and the character the emulator should show for it.
    int code;
    char32_t shown;
};
// The list covers single and double box pieces, shades and blocks, the symbols in the control
// range, accented letters, and plain ASCII, which must pass through unchanged.
constexpr Glyph kGlyphs[] = {
    {179, U'│'}, {196, U'─'}, {218, U'┌'}, {191, U'┐'}, {192, U'└'}, {217, U'┘'}, {195, U'├'}, {180, U'┤'}, {194, U'┬'},
    {193, U'┴'}, {197, U'┼'}, {186, U'║'}, {205, U'═'}, {201, U'╔'}, {187, U'╗'}, {200, U'╚'}, {188, U'╝'}, {204, U'╠'},
    {185, U'╣'}, {206, U'╬'}, {213, U'╒'}, {214, U'╓'}, {176, U'░'}, {177, U'▒'}, {178, U'▓'}, {219, U'█'}, {220, U'▄'},
    {221, U'▌'}, {222, U'▐'}, {223, U'▀'}, {254, U'■'}, {1, U'☺'},   {2, U'☻'},   {3, U'♥'},   {4, U'♦'},   {16, U'►'},
    {17, U'◄'},  {24, U'↑'},  {25, U'↓'},  {26, U'→'},  {27, U'←'},  {30, U'▲'},  {31, U'▼'},  {127, U'⌂'}, {128, U'Ç'},
    {130, U'é'}, {156, U'£'}, {225, U'ß'}, {227, U'π'}, {241, U'±'}, {248, U'°'}, {250, U'·'}, {'A', U'A'}, {'~', U'~'},
};

// The chart puts code n at row kCharsTop + n / 32, column (n % 32) * 2. For example, code 130 sits
// at row kCharsTop + 4, column 4.
char32_t shown_code(const Session& probe, int code) { return probe.char_at(kCharsTop + code / 32, (code % 32) * 2); }

TEST(TerminalGlyphs, CodePage437ArrivesAsItsUnicodeCharacters) {
    auto probe = start(probe_options());
    for (const Glyph& glyph : kGlyphs) {
        EXPECT_EQ(shown_code(*probe, glyph.code), glyph.shown) << "code " << glyph.code;
    }
    // The length counts bytes of UTF-8: five three-byte box characters plus a space make 16, the
    // same as 2*3 + 3*3 + 1.
    EXPECT_EQ(probe->row_text(kBoxTop).substr(0, 2 * 3 + 3 * 3 + 1), "┌───┐ ");
    // Two rows down are the bottoms of both boxes. The double box must start right after the
    // single box and its space, at byte 16.
    EXPECT_EQ(probe->row_text(kBoxTop + 2).find("╚═══╝"), std::string("└───┘ ").size());
    quit(*probe);
}

TEST(TerminalGlyphs, WithoutUtf8LocaleBoxesUseTheLineDrawingSet) {
    e2e::Options options = probe_options();
    // LC_ALL=C takes the UTF-8 locale away, so the probe must fall back to the line-drawing set
    // and to ASCII look-alikes.
    options.env = {{"LC_ALL", "C"}};
    auto probe = start(options);
    const struct {
        int code;
        char32_t shown;
    } cases[] = {
        {218, U'┌'}, {196, U'─'}, {179, U'│'}, {201, U'┌'}, {205, U'─'}, {186, U'│'},
        {188, U'┘'}, {197, U'┼'}, {130, U'e'}, {142, U'A'}, {'A', U'A'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown_code(*probe, c.code), c.shown) << "code " << c.code;
    }
    quit(*probe);
}

// ---- keys ------------------------------------------------------------------------

struct KeyCase {
    const char* name;
    std::string bytes;  // typed as they are, or
    Key key;            // pressed through the emulator when bytes is empty
    int code;
};

// Codes are PC scan code times 256 plus the character: 'a' is 0x1E61, scan 0x1E with 0x61. Keys
// with no character have a zero low byte, such as Up at 0x4800. Key::Up is only filler where bytes
// are given. DEL and BS both give Backspace, 0x0E08, and typed UTF-8 é arrives as CP437 0x82.
const KeyCase kKeyCases[] = {
    {"a", "a", Key::Up, 0x1E61},
    {"z", "z", Key::Up, 0x2C7A},
    {"B", "B", Key::Up, 0x3042},
    {"1", "1", Key::Up, 0x0231},
    {"0", "0", Key::Up, 0x0B30},
    {"space", " ", Key::Up, 0x3920},
    {"minus", "-", Key::Up, 0x0C2D},
    {"slash", "/", Key::Up, 0x352F},
    {"question", "?", Key::Up, 0x353F},
    {"comma", ",", Key::Up, 0x332C},
    {"CR", "\r", Key::Up, 0x1C0D},
    {"tab byte", "\t", Key::Up, 0x0F09},
    {"DEL", "\x7f", Key::Up, 0x0E08},
    {"BS", "\x08", Key::Up, 0x0E08},
    {"Ctrl-A", "\x01", Key::Up, 0x1E01},
    {"Ctrl-C", "\x03", Key::Up, 0x2E03},
    {"e acute", "\xc3\xa9", Key::Up, 0x0082},
    {"Up", "", Key::Up, 0x4800},
    {"Down", "", Key::Down, 0x5000},
    {"Left", "", Key::Left, 0x4B00},
    {"Right", "", Key::Right, 0x4D00},
    {"Home", "", Key::Home, 0x4700},
    {"End", "", Key::End, 0x4F00},
    {"PgUp", "", Key::PageUp, 0x4900},
    {"PgDn", "", Key::PageDown, 0x5100},
    {"Ins", "", Key::Insert, 0x5200},
    {"Del", "", Key::Delete, 0x5300},
    {"Enter", "", Key::Enter, 0x1C0D},
    {"Esc", "", Key::Escape, 0x011B},
    {"Tab", "", Key::Tab, 0x0F09},
    {"Shift-Tab", "", Key::ShiftTab, 0x0F00},
    {"Backspace", "", Key::Backspace, 0x0E08},
    {"F1", "", Key::F1, 0x3B00},
    {"F2", "", Key::F2, 0x3C00},
    {"F5", "", Key::F5, 0x3F00},
    {"F10", "", Key::F10, 0x4400},
    {"F12", "", Key::F12, 0x8600},
};

TEST(TerminalKeys, EachTerminalKeyArrivesAsItsPcCode) {
    auto probe = start(probe_options());
    int count = 0;
    for (const KeyCase& c : kKeyCases) {
        if (c.bytes.empty()) {
            probe->press(c.key);
        } else {
            probe->type(c.bytes);
        }
        EXPECT_TRUE(probe->wait_for_text(key_echo(c.code, ++count))) << c.name << ": " << probe->row_text(20);
        // "KEY XXXX  #" is 11 characters long, so the count's digits start at offset 11, and atoi
        // stops at the following space. Reading the probe's own count lets the next cases still
        // match when a key gave no echo, or more than one.
        count = std::atoi(probe->row_text(20).substr(11).c_str());  // stay in step after a miss
    }
    quit(*probe);
}

// Sequences that a terminal database may not list for the TERM in use
// (tmux sends ESC [ 1 ~ and ESC [ 4 ~ under xterm-256color) arrive as their
// keys, and a sequence the game does not know types nothing at all.
TEST(TerminalKeys, EveryCommonEncodingArrivesWhateverTermSays) {
    // The last two entries are sequences the game does not know, each followed by a letter. Only
    // the letter may echo, which shows the unknown sequence was swallowed whole.
    const struct {
        const char* bytes;
        int code;
    } typed[] = {
        {"\x1b[1~", 0x4700},
        {"\x1b[4~", 0x4F00},
        {"\x1b[7~", 0x4700},
        {"\x1b[8~", 0x4F00},
        {"\x1bOH", 0x4700},
        {"\x1b[F", 0x4F00},
        {"\x1b[[A", 0x3B00},
        {"\x1b[11~", 0x3B00},
        {"\x1bOP", 0x3B00},
        {"\x1b[1;5A", 0x4800},
        {"\x1b[5;2~", 0x4900},
        {"\x1b[Z", 0x0F00},
        {"\x1b[99~a", 0x1E61},
        {"\x1b[I"
         "b",
         0x3062},
    };
    // The three TERMs have different terminfo entries, and each must decode every sequence in the
    // list.
    for (const char* term : {"xterm-256color", "tmux-256color", "linux"}) {
        e2e::Options options = probe_options();
        options.term = term;
        auto probe = start(options);
        int count = 0;
        for (const auto& t : typed) {
            probe->type(t.bytes);
            EXPECT_TRUE(probe->wait_for_text(key_echo(t.code, ++count)))
                << term << " " << t.bytes + 1 << ": " << probe->row_text(20);
            count = std::atoi(probe->row_text(20).substr(11).c_str());
        }
        quit(*probe);
    }
}

// Pasted text and Alt-keys are not keys of the game: none of their
// characters arrives, however the paste is split, and the keys typed after
// them do.
TEST(TerminalKeys, PastedTextAndAltKeysNeverArrive) {
    auto probe = start(probe_options());
    // Waits until the probe has turned bracketed paste on. Before that, the emulator would send
    // the paste without markers and its characters would be taken as keys.
    ASSERT_TRUE(probe->wait_for([&] { return probe->bracketed_paste(); }));
    probe->paste("quit now\r123 \x1b[A");
    probe->type("b");
    // 'b' being the first key counted shows that nothing inside the paste reached the game.
    EXPECT_TRUE(probe->wait_for_text(key_echo(0x3062, 1))) << probe->row_text(20);
    // A long paste in pieces, as a terminal sends one, with pauses between.
    probe->type("\x1b[200~" + std::string(3000, 'q'));
    probe->settle(50, 200);
    // The piece ends with "\x1b[20", the first part of the end marker, so the decoder must keep
    // that partial marker across the pause.
    probe->type(std::string(3000, '1') + "\x1b[20");
    probe->settle(50, 200);
    // "1~" completes the "\x1b[201~" end marker. 'c' then becomes the second counted key, and none
    // of the 6000 pasted characters does.
    probe->type("1~c");
    EXPECT_TRUE(probe->wait_for_text(key_echo(0x2E63, 2))) << probe->row_text(20);
    // Alt-letters and Alt-digits, then a lone Esc, which stays the Esc key.
    probe->type("\x1bq");
    probe->type(
        "\x1b"
        "2");
    probe->type("d");
    EXPECT_TRUE(probe->wait_for_text(key_echo(0x2064, 3))) << probe->row_text(20);
    // A lone Esc, with nothing after it, becomes the Esc key once its delay runs out.
    probe->type("\x1b");
    EXPECT_TRUE(probe->wait_for_text(key_echo(0x011B, 4))) << probe->row_text(20);
    quit(*probe);
}

TEST(TerminalKeys, CtrlCCtrlBackslashAndCtrlZAreKeysNotSignals) {
    auto probe = start(probe_options());
    // The probe runs with ISIG off (the restore test checks this), so these bytes reach it as
    // keys, each with its PC scan code, instead of raising SIGINT, SIGQUIT or SIGTSTP.
    probe->ctrl('c');
    EXPECT_TRUE(probe->wait_for_text(key_echo(0x2E03, 1)));
    probe->ctrl('\\');
    EXPECT_TRUE(probe->wait_for_text(key_echo(0x2B1C, 2)));
    probe->ctrl('z');
    EXPECT_TRUE(probe->wait_for_text(key_echo(0x2C1A, 3)));
    probe->type("a");
    EXPECT_TRUE(probe->wait_for_text(key_echo(0x1E61, 4)));
    EXPECT_FALSE(probe->exited());
    quit(*probe);
    // The probe must end by exiting, not by a signal that any of the three keys might have raised.
    EXPECT_TRUE(WIFEXITED(probe->wait_status()));
}

TEST(TerminalKeys, KeysTypedDuringASleepAreKeptAndReadTimesOut) {
    auto probe = start(probe_options());
    // 'W' is key 1 and sleeps. The 'a' typed during the sleep must still be counted, as key 2.
    probe->type("Wa");  // sleep 300 ms; 'a' arrives while it sleeps
    EXPECT_TRUE(probe->wait_for_text("SLEPT"));
    EXPECT_TRUE(probe->wait_for_text(key_echo(0x1E61, 2)));
    probe->type("R");  // wait 200 ms for a key that never comes
    EXPECT_TRUE(probe->wait_for_text("TIMEOUT"));
    quit(*probe);
}

// 'F' is key 1 and flushes input. The 'a' already waiting is dropped, so 'b' becomes key 2 and
// 1E61 never appears anywhere on the screen.
TEST(TerminalKeys, FlushDropsKeysAlreadyTyped) {
    auto probe = start(probe_options());
    probe->type("Fa");  // 'a' is waiting when the input is flushed
    EXPECT_TRUE(probe->wait_for_text("FLUSHED"));
    probe->type("b");
    EXPECT_TRUE(probe->wait_for_text(key_echo(0x3062, 2)));
    EXPECT_FALSE(probe->screen_contains("1E61"));
    quit(*probe);
}

// ---- screen updates --------------------------------------------------------------

TEST(TerminalOutput, OnlyChangedCellsAreSent) {
    auto probe = start(probe_options());
    // settle waits for output to stop, so output_size counts the whole first frame and nothing
    // more.
    probe->settle();
    const size_t full_frame = probe->output_size();
    probe->type("a");
    ASSERT_TRUE(probe->wait_for_text(key_echo(0x1E61, 1)));
    probe->settle();
    // The bytes written for one key echo. The bounds show that only the changed cells were sent,
    // not another full frame of over 1000 bytes.
    const size_t key_frame = probe->output_size() - full_frame;
    EXPECT_GT(key_frame, 0u);
    EXPECT_LT(key_frame, 100u) << "a key echo changes a dozen cells";
    EXPECT_GT(full_frame, 1000u);
    quit(*probe);
}

// ---- mouse and centring ------------------------------------------------------------

TEST(TerminalMouse, ClicksMapToGameCellsInACentredScreen) {
    auto probe = start(probe_options(30, 100));
    // At 30 x 100 the game screen starts at row 2, column 10, and the row above it must stay
    // blank.
    const int top = (30 - 25) / 2, left = (100 - 80) / 2;
    EXPECT_EQ(probe->row_text(top).substr(left, 10), "TERM PROBE");
    EXPECT_EQ(probe->char_at(top + 24, left + 79), U'*');
    EXPECT_EQ(probe->row_text(top - 1), std::string(100, ' '));
    // Button 1 on game cell (5, 7) stands for Enter, so it also counts as key 1.
    probe->click(top + 5, left + 7, 1);
    EXPECT_TRUE(probe->wait_for_text(mouse_echo(5, 7, 0x1C0D)));
    EXPECT_TRUE(probe->wait_for_text(key_echo(0x1C0D, 1)));
    // Button 3 on the bottom-right cell stands for Esc.
    probe->click(top + 24, left + 79, 3);
    EXPECT_TRUE(probe->wait_for_text(mouse_echo(24, 79, 0x011B)));
    // Neither outside click may count: 'a' becomes key 3 after the two clicks inside, and the last
    // mouse echo stays the right click.
    probe->click(0, 0, 1);  // outside the game screen: ignored
    probe->click(top + 3, left - 1, 1);
    probe->type("a");
    EXPECT_TRUE(probe->wait_for_text(key_echo(0x1E61, 3)));
    EXPECT_TRUE(probe->screen_contains(mouse_echo(24, 79, 0x011B)));
    quit(*probe);
}

TEST(TerminalMouse, CursorIsPlacedInTheCentredScreen) {
    auto probe = start(probe_options(30, 100));
    // 'C' toggles the cursor. Its expected place is the status row and column 40, offset by the
    // centring (2, 10).
    probe->type("C");
    EXPECT_TRUE(probe->wait_for([&] { return probe->cursor_visible(); }));
    EXPECT_TRUE(probe->wait_for([&] {
        return probe->cursor_row() == 2 + kStatusRow && probe->cursor_col() == 10 + 40;
    })) << probe->cursor_row()
        << "," << probe->cursor_col();
    probe->type("C");
    EXPECT_TRUE(probe->wait_for([&] { return !probe->cursor_visible(); }));
    quit(*probe);
}

// ---- terminal size ---------------------------------------------------------------

TEST(TerminalResize, SmallTerminalShowsNoticeAndEnlargingBringsTheScreenBackIntact) {
    // An 80 x 25 probe drawn beside the resized one, used as the picture of the intact screen.
    auto reference = start(probe_options());
    Session probe(probe_options(23, 80));
    EXPECT_TRUE(probe.wait_for_text("this one is 80 x 23")) << probe.screen_text();
    EXPECT_TRUE(probe.screen_contains("needs a terminal of at least 80 x 24"));
    EXPECT_FALSE(probe.screen_contains("TERM PROBE"));
    // 24 rows: the screen with its last row left off.
    probe.resize(24, 80);
    EXPECT_TRUE(probe.wait_for([&] {
        for (int row = 0; row < 24; ++row) {
            if (probe.row_text(row) != reference->row_text(row)) return false;
        }
        return true;
    })) << probe.screen_text();
    probe.resize(25, 80);
    EXPECT_TRUE(probe.wait_for([&] { return probe.screen_text() == reference->screen_text(); })) << probe.screen_text();
    // A width under 80 brings the notice back, even with enough rows.
    probe.resize(24, 78);
    EXPECT_TRUE(probe.wait_for_text("this one is 78 x 24"));
    probe.resize(30, 100);
    // Back at 30 x 100 the screen must be centred again, and "#0" on the status line shows no key
    // was counted during the resizes.
    EXPECT_TRUE(probe.wait_for([&] {
        return frame_complete(probe) && probe.row_text(2).substr(10, 10) == "TERM PROBE" &&
               probe.row_text(2 + 20).substr(10, 12) == "KEY ----  #0";
    })) << probe.screen_text();
    probe.type("b");
    EXPECT_TRUE(probe.wait_for_text(key_echo(0x3062, 1)));
    quit(probe);
    quit(*reference);
}

// The notice breaks between words, never inside a size, and centres each
// line.
TEST(TerminalResize, SmallTerminalNoticeKeepsSizesWholeAndCentred) {
    // The sizes cover a notice that nearly fits, one that must wrap, and a very narrow one.
    for (const auto& size : {std::pair{20, 70}, std::pair{10, 40}, std::pair{12, 24}}) {
        Session probe(probe_options(size.first, size.second));
        const std::string here = std::to_string(size.second) + " x " + std::to_string(size.first);
        ASSERT_TRUE(probe.wait_for([&] { return probe.screen_contains(here) && probe.screen_contains("80 x 24"); }))
            << here << "\n"
            << probe.screen_text();
        int lines = 0;
        for (int row = 0; row < probe.rows(); ++row) {
            const std::string text = probe.row_text(row);
            const size_t first = text.find_first_not_of(' ');
            if (first == std::string::npos) continue;
            ++lines;
            // Spaces right of the text. Each non-blank row must have its left and right margins
            // within one column of each other, which allows an odd amount of spare space.
            const size_t right = text.size() - 1 - text.find_last_not_of(' ');
            EXPECT_LE(first <= right ? right - first : first - right, 1u) << here << " row " << row << ": " << text;
        }
        EXPECT_GE(lines, 2) << here;
        // While the terminal is too small, keys do not act, so the probe is ended with a signal
        // instead of 'Q'.
        probe.send_signal(SIGTERM);  // keys wait for a larger terminal
        EXPECT_TRUE(probe.wait_exit());
    }
}

// ---- terminals it cannot use ------------------------------------------------------

TEST(TerminalRefusal, UnusableTerminalsEndWithAMessageAndStatusOne) {
    const struct {
        const char* term;
        bool redirect_input;
        const char* reason;
    } cases[] = {
        {"dumb", false, "the terminal type \"dumb\" cannot place the cursor"},
        {"no-such-terminal", false, "unknown terminal type \"no-such-terminal\""},
        {"", false, "TERM is not set, so the terminal type is unknown"},
        {"xterm-256color", true, "standard input and output must be a terminal"},
    };
    for (const auto& c : cases) {
        e2e::Options options = probe_options();
        options.term = c.term;
        // The shell uses exec, so the probe itself, with standard input on /dev/null, is the
        // process whose exit status is checked.
        if (c.redirect_input) options.argv = {"/bin/sh", "-c", std::string("exec ") + TERM_PROBE + " </dev/null"};
        Session probe(options);
        ASSERT_TRUE(probe.wait_exit()) << c.term;
        EXPECT_TRUE(WIFEXITED(probe.wait_status()) && WEXITSTATUS(probe.wait_status()) == 1) << c.term;
        // Every refusal shares this prefix, followed by the case's reason.
        const std::string message = std::string("Tovrin Trivia cannot use this terminal: ") + c.reason;
        EXPECT_TRUE(probe.wait_for([&] { return probe.output().find(message) != std::string::npos; }))
            << c.term << "\n"
            << probe.output();
        // The refusal must come before the probe switches to the alternate screen, so the message
        // stays on the normal screen.
        EXPECT_FALSE(probe.alt_screen()) << c.term;
    }
}

// ---- leaving the terminal as found -------------------------------------------------

struct ExitCase {
    const char* name;
    const char* keys;  // typed to end the probe, or
    int sig;           // a signal sent to it
    int status;        // exit status, or
    int by_signal;     // the signal that ends it (0: exits normally)
    bool crash;        // ends by a crash: a sanitizer may report and exit instead
};

void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

// 'X' exits with status 3 without the normal shutdown, and the crash cases end by SIGSEGV or
// SIGABRT. The restore test expects every one of them to leave the terminal as found.
const ExitCase kExitCases[] = {
    {"quit", "Q", 0, 0, 0, false},
    {"exit_without_shutdown", "X", 0, 3, 0, false},
    {"sigterm", "", SIGTERM, 0, SIGTERM, false},
    {"sighup", "", SIGHUP, 0, SIGHUP, false},
    {"sigint", "", SIGINT, 0, SIGINT, false},
    {"memory_fault", "S", 0, 0, SIGSEGV, true},
    {"abort", "A", 0, 0, SIGABRT, true},
    {"stack_overflow", "O", 0, 0, SIGSEGV, true},
};

class TerminalRestore : public ::testing::TestWithParam<ExitCase> {};

TEST_P(TerminalRestore, LeavesTheTerminalAsFound) {
    const ExitCase& c = GetParam();
    Session probe(probe_options());
    // A fake shell prompt is written into the emulator before the probe draws. After the exit it
    // must be back in row 0, with the cursor on the line below.
    const std::string prompt = "player@host:~$ term_probe";
    probe.feed_screen(prompt + "\r\n");
    ASSERT_TRUE(probe.wait_for([&] { return frame_complete(probe); }));
    // Running: alternate screen, hidden cursor, mouse reports on.
    ASSERT_TRUE(probe.wait_for([&] {
        return probe.alt_screen() && !probe.cursor_visible() && probe.mouse_mode() != 0 && probe.bracketed_paste();
    }));
    // While running, the terminal must be raw: no echo, no line editing and no signal keys.
    const termios raw = probe.tty_settings();
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);
    // Signal cases type nothing, because their keys are empty, and key cases send no signal,
    // because their signal is 0.
    if (c.sig != 0) probe.send_signal(c.sig);
    probe.type(c.keys);
    ASSERT_TRUE(probe.wait_exit());

    const int status = probe.wait_status();
    if (c.by_signal == 0) {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
    } else if (c.crash && WIFEXITED(status)) {
        EXPECT_NE(WEXITSTATUS(status), 0);  // a sanitizer reported the crash
    } else {
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), c.by_signal);
    }
    EXPECT_TRUE(probe.wait_for([&] { return !probe.alt_screen() && probe.cursor_visible(); }))
        << "alternate screen " << probe.alt_screen() << ", cursor " << probe.cursor_visible();
    EXPECT_EQ(probe.mouse_mode(), 0);
    EXPECT_FALSE(probe.bracketed_paste());
    // After a crash, a sanitizer's report may scroll the screen, so the prompt and cursor position
    // are only checked for the other cases.
    if (!c.crash) {  // a sanitizer's crash report may follow, and scroll
        EXPECT_EQ(probe.row_text(0).substr(0, prompt.size()), prompt);
        EXPECT_EQ(probe.cursor_row(), 1);
        EXPECT_EQ(probe.cursor_col(), 0);
    }
    const termios restored = probe.tty_settings();
    // All three flags must be set again, whatever way the probe ended.
    EXPECT_EQ(restored.c_lflag & (ECHO | ICANON | ISIG), static_cast<tcflag_t>(ECHO | ICANON | ISIG));
}

// As with the colour cases, each instance takes its case's name.
INSTANTIATE_TEST_SUITE_P(ExitPaths, TerminalRestore, ::testing::ValuesIn(kExitCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(TerminalRestoreMessage, TextPrintedAfterShutdownStaysOnTheUsersScreen) {
    Session probe(probe_options());
    ASSERT_TRUE(probe.wait_for([&] { return frame_complete(probe); }));
    // 'E' makes the probe print a message after its shutdown. The message must land on the user's
    // normal screen, with none of the game screen left behind.
    probe.type("E");
    ASSERT_TRUE(probe.wait_exit());
    EXPECT_TRUE(WIFEXITED(probe.wait_status()) && WEXITSTATUS(probe.wait_status()) == 0);
    EXPECT_TRUE(probe.wait_for([&] { return !probe.alt_screen() && probe.screen_contains("probe says goodbye"); }))
        << probe.screen_text();
    EXPECT_FALSE(probe.screen_contains("TERM PROBE"));
}

// ---- tones ---------------------------------------------------------------------------

TEST(TerminalTones, MissingSoundDeviceIsSilentAndPrintsNothing) {
    testsupport::ScratchDir dir("term-probe");
    {
        // ALSA_CONFIG_PATH points ALSA at this file. It names a plugin that does not exist, so
        // opening the sound device fails.
        std::ofstream config(dir.path("asound.conf"));
        config << "pcm.!default {\n  type no_such_plugin\n}\n";  // ALSA would complain aloud
    }
    e2e::Options options = probe_options();
    options.env = {{"ALSA_CONFIG_PATH", dir.path("asound.conf")}};
    Session probe(options);
    ASSERT_TRUE(probe.wait_for([&] { return frame_complete(probe); }));
    // 'T' is code 0x1454. The second tone being counted as key 2 shows the probe went on after the
    // failure, and the output must hold no ALSA message.
    probe.type("TT");  // the second tone finds the device missing without trying again
    EXPECT_TRUE(probe.wait_for_text("TONE DONE"));
    EXPECT_TRUE(probe.wait_for_text(key_echo(0x1454, 2)));
    EXPECT_EQ(probe.output().find("ALSA"), std::string::npos);
    quit(probe);
    // The missing device must also leave the exit status at 0.
    EXPECT_EQ(WEXITSTATUS(probe.wait_status()), 0);
}

TEST(TerminalTones, ToneWritesASquareWaveOfTheRightLengthAndFrequency) {
    testsupport::ScratchDir dir("term-probe");
    const std::string samples = dir.path("tone.raw");
    {
        std::ofstream config(dir.path("asound.conf"));
        // ALSA's file plugin writes every sample it is sent to the file as raw data, while the
        // null device beneath it plays nothing.
        config << "pcm.!default {\n  type file\n  slave.pcm { type null }\n"
               << "  file \"" << samples << "\"\n  format \"raw\"\n}\n";
    }
    e2e::Options options = probe_options();
    options.env = {{"ALSA_CONFIG_PATH", dir.path("asound.conf")}};
    Session probe(options);
    ASSERT_TRUE(probe.wait_for([&] { return frame_complete(probe); }));
    probe.type("T");
    ASSERT_TRUE(probe.wait_for_text("TONE DONE"));
    quit(probe);

    std::ifstream in(samples, std::ios::binary);
    // The test is skipped, not failed, when ALSA here did not produce the file.
    if (!in) GTEST_SKIP() << "ALSA could not be set up with a file device here";
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 200 ms of 16-bit mono samples at 48000 per second.
    ASSERT_EQ(bytes.size(), 48000u * 200 / 1000 * 2);
    std::vector<int> wave;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Each sample is built little-endian from two bytes, then cast to int16_t so that negative
        // half-waves keep their sign.
        wave.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
    }
    int changes = 0;
    for (size_t i = 1; i < wave.size(); ++i) changes += (wave[i] > 0) != (wave[i - 1] > 0);
    // 440 Hz for 0.2 s: 88 periods, two sign changes each.
    EXPECT_NEAR(changes, 176, 2);
    // The first sample must be nonzero, so the wave starts at full swing rather than in silence.
    EXPECT_NE(wave.front(), 0);
}

}  // namespace
