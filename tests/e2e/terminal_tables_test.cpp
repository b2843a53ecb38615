// The terminal layer's tables, checked as a whole where the end-to-end
// tests only sample them.
#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ui/terminal/colors.h"
#include "ui/terminal/cp437.h"
#include "ui/terminal/key_map.h"
#include "ui/terminal/painter.h"
#include "ui/terminal/tone.h"

namespace {

using namespace ui::term;

TEST(Cp437Table, EveryCharacterHasItsOwnCodePointAndMapsBack) {
    std::set<char32_t> seen;
    for (int ch = 1; ch < 256; ++ch) {
        const char32_t cp = cp437_to_unicode(static_cast<uint8_t>(ch));
        EXPECT_TRUE(seen.insert(cp).second) << "code " << ch << " repeats U+" << std::hex << cp;
        EXPECT_EQ(cp437_from_unicode(cp), ch) << "code " << ch;
    }
    EXPECT_EQ(cp437_from_unicode(U'€'), -1);
}

TEST(Cp437Table, LookAlikesArePrintableAndLinesHaveLineDrawing) {
    for (int ch = 0; ch < 256; ++ch) {
        EXPECT_TRUE(std::isprint(static_cast<unsigned char>(cp437_ascii(static_cast<uint8_t>(ch))))) << "code " << ch;
    }
    for (int ch = 179; ch <= 218; ++ch) {  // every single and double line piece
        EXPECT_NE(cp437_acs_key(static_cast<uint8_t>(ch)), 0) << "code " << ch;
    }
    EXPECT_EQ(cp437_ascii('A'), 'A');
    EXPECT_EQ(cp437_acs_key('A'), 0);
}

TEST(SquareWave, HasTheLengthAndFrequencyAsked) {
    const struct { int hz, ms; } cases[] = {{200, 90}, {600, 90}, {3800, 90}, {4000, 90}, {440, 1000}, {37, 500}};
    std::vector<short> wave;
    for (const auto& c : cases) {
        fill_square_wave(wave, c.hz, 48000, c.ms);
        ASSERT_EQ(wave.size(), 48000u * c.ms / 1000) << c.hz << " Hz";
        int changes = 0;
        for (size_t i = 1; i < wave.size(); ++i) changes += (wave[i] > 0) != (wave[i - 1] > 0);
        EXPECT_NEAR(changes, 2 * c.hz * c.ms / 1000, 1) << c.hz << " Hz";
    }
}

TEST(SquareWave, NoFrequencyIsSilence) {
    std::vector<short> wave;
    fill_square_wave(wave, 0, 48000, 50);
    ASSERT_EQ(wave.size(), 2400u);
    for (short sample : wave) ASSERT_EQ(sample, 0);
}

// ---- keys ------------------------------------------------------------------------

constexpr int kUp = 0x4800, kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00, kHome = 0x4700, kEnd = 0x4F00,
              kPgUp = 0x4900, kPgDn = 0x5100, kIns = 0x5200, kDel = 0x5300, kF1 = 0x3B00, kF2 = 0x3C00, kF5 = 0x3F00,
              kF10 = 0x4400, kF11 = 0x8500, kF12 = 0x8600, kShiftTab = 0x0F00, kEnter = 0x1C0D, kEsc = 0x011B,
              kA = 0x1E61, kOne = 0x0231;

// Everything `decoder` gives for `bytes`, the rest left waiting.
std::vector<int> decode(KeyDecoder& decoder, const std::string& bytes) {
    decoder.feed(bytes.data(), bytes.size());
    std::vector<int> keys;
    ui::InputEvent event;
    while (decoder.next(event)) keys.push_back(event.key);
    return keys;
}

class KeyDecoderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr); }
    void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

struct Sequence {
    const char* bytes;
    int code;
};

// Every common encoding of the keys the game uses, whatever the terminal.
const Sequence kSequences[] = {
    {"\x1b[A", kUp},          {"\x1bOA", kUp},    {"\x1b[1;5A", kUp},   {"\x1b[a", kUp},    {"\x1bOa", kUp},
    {"\x1b[B", kDown},        {"\x1bOB", kDown},  {"\x1b[1;2B", kDown}, {"\x1b[C", kRight}, {"\x1bOC", kRight},
    {"\x1b[1;3C", kRight},    {"\x1b[D", kLeft},  {"\x1bOD", kLeft},    {"\x1b[H", kHome},  {"\x1bOH", kHome},
    {"\x1b[1~", kHome},       {"\x1b[7~", kHome}, {"\x1b[1;5H", kHome}, {"\x1b[7^", kHome}, {"\x1b[F", kEnd},
    {"\x1bOF", kEnd},         {"\x1b[4~", kEnd},  {"\x1b[8~", kEnd},    {"\x1b[8$", kEnd},  {"\x1b[5~", kPgUp},
    {"\x1b[5;5~", kPgUp},     {"\x1b[6~", kPgDn}, {"\x1b[6;2~", kPgDn}, {"\x1b[2~", kIns},  {"\x1b[3~", kDel},
    {"\x1b[3;2~", kDel},      {"\x1bOP", kF1},    {"\x1b[11~", kF1},    {"\x1b[[A", kF1},   {"\x1b[1;2P", kF1},
    {"\x1bO2P", kF1},         {"\x1bOQ", kF2},    {"\x1b[12~", kF2},    {"\x1b[[B", kF2},   {"\x1b[15~", kF5},
    {"\x1b[[E", kF5},         {"\x1b[21~", kF10}, {"\x1b[23~", kF11},   {"\x1b[24~", kF12}, {"\x1b[Z", kShiftTab},
    {"\x1b[1;2Z", kShiftTab}, {"\x1bOM", kEnter}, {"\x1bOq", kEnd},     {"\x1bOw", kHome},  {"\x1bOk", 0x4E2B},
    {"\r", kEnter},           {"a", kA},
};

TEST_F(KeyDecoderTest, EveryEncodingOfAKeyGivesItsPcCode) {
    for (const Sequence& s : kSequences) {
        KeyDecoder whole;
        EXPECT_EQ(decode(whole, s.bytes), std::vector<int>{s.code}) << s.bytes + 1;
        EXPECT_FALSE(whole.pending()) << s.bytes + 1;
        // The same bytes arriving one at a time.
        KeyDecoder split;
        std::vector<int> keys;
        for (const char* p = s.bytes; *p != '\0'; ++p) {
            for (int key : decode(split, std::string(1, *p))) keys.push_back(key);
        }
        EXPECT_EQ(keys, std::vector<int>{s.code}) << s.bytes + 1;
    }
}

TEST_F(KeyDecoderTest, UnknownEscapeSequencesAreSwallowedWhole) {
    const char* const unknown[] = {
        "\x1b[99~",       // a numbered key the game has no use for
        "\x1b[I",         // focus in
        "\x1b[?1;2c",     // a terminal's answer
        "\x1b[1;2X",      // an unknown final letter with modifiers
        "\x1bOz",         // an unknown application key
        "\x1b[[Z",        // past the console's function keys
        "\x1b[<64;3;3M",  // the mouse wheel
        "\x1b[<0;3;3m",   // a button released
    };
    for (const char* bytes : unknown) {
        KeyDecoder decoder;
        EXPECT_EQ(decode(decoder, std::string(bytes) + "a"), std::vector<int>{kA}) << bytes + 1;
    }
}

TEST_F(KeyDecoderTest, HomeBeforeADigitIsHomeThenTheDigit) {
    KeyDecoder decoder;
    EXPECT_EQ(decode(decoder, "\x1b[1~1\x1b[4~"), (std::vector<int>{kHome, kOne, kEnd}));
}

TEST_F(KeyDecoderTest, LoneEscWaitsAndThenIsTheEscKey) {
    KeyDecoder decoder;
    EXPECT_TRUE(decode(decoder, "\x1b").empty());
    ASSERT_TRUE(decoder.pending());
    ui::InputEvent event;
    ASSERT_TRUE(decoder.expire(event));
    EXPECT_EQ(event.key, kEsc);
    EXPECT_FALSE(decoder.pending());
    // Esc followed at once by a key that is no character and starts no
    // sequence: both keys.
    EXPECT_EQ(decode(decoder, "\x1b\r"), (std::vector<int>{kEsc, kEnter}));
    EXPECT_EQ(decode(decoder, "\x1b\x1b[A"), (std::vector<int>{kEsc, kUp}));
}

// Alt plus a key arrives as Esc and the key: the game has no Alt-keys, so
// neither may act, however the bytes are split, and the keys around stay.
TEST_F(KeyDecoderTest, AltKeysAreDropped) {
    const char* const alt_keys[] = {"\x1bi",
                                    "\x1bI",
                                    "\x1b"
                                    "2",
                                    "\x1bh",
                                    "\x1bq",
                                    "\x1b ",
                                    "\x1b~",
                                    "\x1b\xc3\xa9"};
    for (const char* alt : alt_keys) {
        KeyDecoder whole;
        EXPECT_EQ(decode(whole, std::string("a") + alt + "a"), (std::vector<int>{kA, kA})) << alt + 1;
        EXPECT_FALSE(whole.pending()) << alt + 1;
        KeyDecoder split;  // the key after the Esc in a read of its own, within the Esc delay
        EXPECT_TRUE(decode(split, "\x1b").empty());
        EXPECT_TRUE(decode(split, alt + 1).empty()) << alt + 1;
        EXPECT_EQ(decode(split, "1"), std::vector<int>{kOne}) << alt + 1;
    }
}

// Whatever lies between the paste markers never acts, across any number of
// reads; keys before and after the paste do.
TEST_F(KeyDecoderTest, PastedTextIsDropped) {
    const std::string paste = std::string(kPasteStart) + "quit now\r3h\x1b[A\x1b\x1bq" + kPasteEnd;
    KeyDecoder whole;
    EXPECT_EQ(decode(whole, "a" + paste + "1"), (std::vector<int>{kA, kOne}));
    EXPECT_FALSE(whole.pending());

    KeyDecoder bytewise;
    std::vector<int> keys;
    for (char c : "a" + paste + "1") {
        for (int key : decode(bytewise, std::string(1, c))) keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<int>{kA, kOne}));

    // A long paste: nothing but a possible start of the end marker is kept.
    KeyDecoder long_paste;
    EXPECT_TRUE(decode(long_paste, kPasteStart).empty());
    for (int i = 0; i < 1000; ++i) {
        EXPECT_TRUE(decode(long_paste, "1234 quit h\r\x1b[20").empty());
        ASSERT_TRUE(long_paste.in_paste());
    }
    EXPECT_EQ(decode(long_paste, std::string(kPasteEnd) + "a"), std::vector<int>{kA});
    EXPECT_FALSE(long_paste.in_paste());
}

TEST_F(KeyDecoderTest, APasteWhoseEndNeverComesEndsWhenItsTimeIsUp) {
    KeyDecoder decoder;
    EXPECT_TRUE(decode(decoder, std::string(kPasteStart) + "quit").empty());
    decoder.clear();  // keys flushed meanwhile: the paste goes on
    EXPECT_TRUE(decode(decoder, "more").empty());
    ASSERT_TRUE(decoder.pending());
    EXPECT_FALSE(decoder.lone_esc());
    ui::InputEvent event;
    EXPECT_FALSE(decoder.expire(event));
    EXPECT_FALSE(decoder.pending());
    EXPECT_EQ(decode(decoder, "a"), std::vector<int>{kA});
}

TEST_F(KeyDecoderTest, UnfinishedSequenceIsDroppedWhenItsTimeIsUp) {
    KeyDecoder decoder;
    EXPECT_TRUE(decode(decoder, "\x1b[1;").empty());
    ui::InputEvent event;
    EXPECT_FALSE(decoder.expire(event));
    EXPECT_EQ(decode(decoder, "a"), std::vector<int>{kA});
}

TEST_F(KeyDecoderTest, MouseClicksInBothEncodings) {
    const struct {
        const char* bytes;
        int key, row, col;
    } clicks[] = {
        {"\x1b[<0;10;5M", kEnter, 4, 9},  // left button, SGR encoding
        {"\x1b[<2;1;1M", kEsc, 0, 0},     // right button
        {"\x1b[M !!", kEnter, 0, 0},      // left button, original encoding
        {"\x1b[M\"*%", kEsc, 4, 9},       // right button
    };
    for (const auto& c : clicks) {
        KeyDecoder decoder;
        decoder.feed(c.bytes, std::strlen(c.bytes));
        ui::InputEvent event;
        ASSERT_TRUE(decoder.next(event)) << c.bytes + 1;
        EXPECT_TRUE(event.mouse);
        EXPECT_EQ(event.key, c.key) << c.bytes + 1;
        EXPECT_EQ(event.row, c.row) << c.bytes + 1;
        EXPECT_EQ(event.col, c.col) << c.bytes + 1;
        EXPECT_FALSE(decoder.next(event));
    }
    KeyDecoder release;
    EXPECT_TRUE(decode(release, "\x1b[M#!!").empty());  // a release does nothing
}

TEST_F(KeyDecoderTest, CharactersArriveInTheLocalesEncodingEvenSplit) {
    KeyDecoder decoder;
    EXPECT_TRUE(decode(decoder, "\xc3").empty());
    EXPECT_TRUE(decoder.pending());
    EXPECT_EQ(decode(decoder, "\xa9"), std::vector<int>{0x0082});  // é in code page 437
}

// ---- colours -----------------------------------------------------------------------

// The terminal's variables in each column of the table below.
using Variables = std::vector<std::pair<const char*, const char*>>;
const Variables kColumns[] = {
    {},
    {{"COLORTERM", "truecolor"}},
    {{"COLORTERM", "rxvt-xpm"}},
    {{"XTERM_VERSION", "XTerm(390)"}},
    {{"VTE_VERSION", "7006"}},
    {{"KONSOLE_VERSION", "230805"}},
    {{"MLTERM", "3.9.3"}},
    // tmux started from a terminal that exports COLORTERM: TMUX is set.
    {{"TMUX", "/tmp/tmux-1000/default,42,0"}, {"COLORTERM", "truecolor"}},
    // GNU screen and tmux inside each other: STY is screen's.
    {{"STY", "42.pts-1.host"}, {"TMUX", "/tmp/tmux-1000/default,42,0"}, {"COLORTERM", "truecolor"}},
    {{"TRIVIA_PALETTE", "terminal"}},
    {{"TRIVIA_PALETTE", "terminal"}, {"COLORTERM", "truecolor"}},
    {{"TRIVIA_PALETTE", "classic"}},
};

ColorMode mode_named(const std::string& name) {
    if (name == "D") return ColorMode::kDirect;
    if (name == "256") return ColorMode::k256;
    if (name == "16") return ColorMode::kSixteen;
    if (name == "8") return ColorMode::kEight;
    EXPECT_EQ(name, "2");
    return ColorMode::kMono;
}

TEST(ColorMode, OneChoiceForEveryTerminalAndItsVariables) {
    // TERM, its entry's colour count, then the mode under each column of
    // kColumns: D direct, 256, 16, 8 or 2 colours.
    const struct {
        const char* term;
        int colors;
        const char* modes;
    } rows[] = {
        {"xterm", 8, "8 D 256 256 256 256 256 D D 8 16 8"},
        {"xterm-16color", 16, "16 D 256 256 256 256 256 D D 16 16 16"},
        {"xterm-256color", 256, "256 D 256 256 256 256 256 D D 16 16 256"},
        {"mlterm", 8, "8 D 256 256 256 256 256 D D 8 16 8"},
        {"linux", 8, "8 D 256 256 256 256 256 D D 8 16 8"},
        {"vt100", -1, "2 D 256 256 256 256 256 D D 2 16 2"},
        {"", -1, "2 D 256 256 256 256 256 D D 2 16 2"},
        // GNU screen: what the outer terminal offers counts for 16 colours
        // at most, or the 256 its entry lists.
        {"screen", 8, "8 16 16 16 16 16 16 D 16 8 16 8"},
        {"screen-bce", 8, "8 16 16 16 16 16 16 D 16 8 16 8"},
        {"screen-16color", 16, "16 16 16 16 16 16 16 D 16 16 16 16"},
        {"screen-256color", 256, "256 256 256 256 256 256 256 D 256 16 16 256"},
        {"screen.xterm-256color", 256, "256 256 256 256 256 256 256 D 256 16 16 256"},
        {"tmux-256color", 256, "256 D 256 256 256 256 256 D D 16 16 256"},
        {"screensaver", 8, "8 D 256 256 256 256 256 D D 8 16 8"},
    };
    for (const auto& row : rows) {
        std::istringstream modes(row.modes);
        for (const Variables& column : kColumns) {
            std::string name;
            ASSERT_TRUE(modes >> name) << row.term << ": a column without its mode";
            auto lookup = [&](const char* variable) -> const char* {
                if (std::strcmp(variable, "TERM") == 0) return row.term;
                for (const auto& [n, value] : column) {
                    if (std::strcmp(n, variable) == 0) return value;
                }
                return nullptr;
            };
            std::string described = row.term;
            for (const auto& [n, value] : column) described += std::string(" ") + n + "=" + value;
            EXPECT_EQ(choose_color_mode(ColorEnvironment::from_variables(lookup, row.colors)), mode_named(name))
                << described;
        }
        std::string extra;
        EXPECT_FALSE(modes >> extra) << row.term << ": more modes than columns";
    }
}

TEST(ColorMode, PaletteColoursAsEachModeSendsThem) {
    const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int cga = 0; cga < 16; ++cga) {
        EXPECT_EQ(cga_to_ansi(cga), ansi[cga]) << cga;
        EXPECT_EQ(cga_to_ansi(cga_to_ansi(cga)), cga) << cga;
    }
    const Rgb orange{0xFF, 0x80, 0x00};
    EXPECT_EQ(color_params(palette_color(6, orange, ColorMode::kDirect), true), "38;2;255;128;0");
    EXPECT_EQ(color_params(palette_color(6, orange, ColorMode::k256), false), "48;5;208");
    EXPECT_EQ(color_params(palette_color(6, orange, ColorMode::kSixteen), true), "33");
    EXPECT_EQ(color_params(palette_color(9, orange, ColorMode::kSixteen), false), "104");
    EXPECT_EQ(color_params(palette_color(9, orange, ColorMode::kEight), true), "34");
    EXPECT_EQ(color_params(palette_color(9, orange, ColorMode::kMono), true), "39");
}

TEST(ColorMode, NearestEntriesAvoidTheThemesSixteen) {
    const int expected[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
    for (int cga = 0; cga < 16; ++cga) EXPECT_EQ(nearest_256(cga), expected[cga]) << cga;
}

TEST(ColorMode, PenChangesSendOnlyWhatDiffers) {
    const Look plain = look_of(0x07, ColorMode::kDirect, false);
    const Look bar = look_of(0x2F, ColorMode::kDirect, false);  // white on green
    EXPECT_EQ(sgr_change(plain, bar, false), "0;38;2;255;255;255;48;2;0;170;0");
    EXPECT_EQ(sgr_change(plain, bar, true), "38;2;255;255;255;48;2;0;170;0");
    EXPECT_EQ(sgr_change(bar, bar, true), "");
    const Look blinking = look_of(0x8E, ColorMode::k256, false);
    EXPECT_EQ(sgr_change(look_of(0x0E, ColorMode::k256, false), blinking, true), "5");
    EXPECT_EQ(sgr_change(blinking, look_of(0x0E, ColorMode::k256, false), true), "0;38;5;227;48;5;16");
    EXPECT_EQ(sgr_change(plain, look_of(0x0C, ColorMode::kSixteen, false), false), "0;91;40");
}

// ---- painting ----------------------------------------------------------------------

// Control strings that show up readably in the bytes.
TerminalControls named_controls() {
    TerminalControls c;
    c.clear = "<clear>";
    c.sgr0 = "<sgr0>";
    c.civis = "<civis>";
    c.cnorm = "<cnorm>";
    c.smacs = "<smacs>";
    c.rmacs = "<rmacs>";
    c.acsc = "qQxX";
    c.move_to = [](int row, int col) { return "<" + std::to_string(row) + "," + std::to_string(col) + ">"; };
    return c;
}

ui::Screen blank_screen() {
    ui::Screen s;
    s.cursor_visible = false;
    return s;
}

TEST(Painter, FirstFrameIsWholeThenOnlyChangedCellsAreSent) {
    Painter painter(named_controls(), ColorMode::k256, true);
    painter.place(2, 10, 30, 100);
    ui::Screen s = blank_screen();
    const std::string first = painter.frame(s);
    EXPECT_EQ(first.rfind("<sgr0><clear><2,10>\x1b[38;5;248;48;5;16m ", 0), 0u) << first;
    EXPECT_EQ(painter.frame(s), "");
    s.at(3, 4) = ui::Cell{'A', 0x1F};
    EXPECT_EQ(painter.frame(s), "<5,14>\x1b[38;5;231;48;5;19mA");
    s.at(3, 5) = ui::Cell{'B', 0x1F};
    s.at(3, 6) = ui::Cell{178, 0x1F};
    EXPECT_EQ(painter.frame(s), "B\xe2\x96\x93");  // right after the A: no move, the pen stays
    s.cursor_visible = true;
    s.cursor_row = 0;
    s.cursor_col = 0;
    EXPECT_EQ(painter.frame(s), "<2,10><cnorm>");
    painter.place(0, 0, 25, 80);  // a new size: everything again
    EXPECT_EQ(painter.frame(s).rfind("<sgr0><clear>", 0), 0u);
}

TEST(Painter, WithoutUtf8LinesUseTheLineDrawingSetAndOthersLookAlikes) {
    Painter painter(named_controls(), ColorMode::kMono, false);
    painter.place(0, 0, 25, 80);
    ui::Screen s = blank_screen();
    painter.frame(s);
    s.at(0, 0) = ui::Cell{196, 0x07};  // ─
    s.at(0, 1) = ui::Cell{179, 0x07};  // │
    s.at(0, 2) = ui::Cell{130, 0x07};  // é
    EXPECT_EQ(painter.frame(s), "<0,0><smacs>QX<rmacs>e");
}

// The timer bars are rows of 254 (a small square): without UTF-8 they must
// still read as bars, in the solid block, the checkerboard where the
// terminal lacks the block, and in ASCII where it has no line-drawing set.
TEST(Painter, WithoutUtf8TheTimerBarsBlockStaysABar) {
    const struct {
        const char* acsc;
        std::string sent;
    } cases[] = {
        {"``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "<smacs>a<0,2><rmacs>x"},  // xterm: no block
        {"++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "<smacs>0<0,2><rmacs>x"},  // linux
        {"0\xdb", "<smacs>\xdb<0,2><rmacs>x"},  // a set whose block is sent as another byte
        {"", "#<0,2>x"},                        // no line-drawing set at all
    };
    for (const auto& c : cases) {
        TerminalControls controls = named_controls();
        controls.acsc = c.acsc;
        Painter painter(controls, ColorMode::kMono, false);
        painter.place(0, 0, 25, 80);
        ui::Screen s = blank_screen();
        painter.frame(s);
        s.at(0, 0) = ui::Cell{254, 0x07};
        s.at(0, 2) = ui::Cell{'x', 0x07};
        EXPECT_EQ(painter.frame(s), "<0,0>" + c.sent) << c.acsc;
    }
}

TEST(Painter, BottomRightCellIsLeftAloneWhereWritingItScrolls) {
    TerminalControls controls = named_controls();
    controls.corner_scrolls = true;
    Painter painter(controls, ColorMode::kMono, true);
    painter.place(0, 0, 25, 80);
    ui::Screen s = blank_screen();
    painter.frame(s);
    s.at(24, 78) = ui::Cell{'y', 0x07};
    s.at(24, 79) = ui::Cell{'z', 0x07};
    EXPECT_EQ(painter.frame(s), "<24,78>y");
}

TEST(Painter, NoticeIsCentredWithTheCursorHidden) {
    Painter painter(named_controls(), ColorMode::k256, true);
    painter.place(0, 0, 10, 40);
    EXPECT_EQ(painter.notice({"one line", "two"}), "<sgr0><clear><4,16>one line<5,18>two<civis>");
}

}  // namespace
