// The field validators called as the form calls them: accepted texts pass
// without a window or a key wait; rejected texts show their warning window
// with its exact lines, wait for a key, close it and return 1.
#include <vector>

#include "tests/setup/setup_fixture.h"
#include "trivia/dialogs.h"

namespace {

using trivia::g;

struct ValidatorCase {
    const char* name;
    int (*check)(const char* text);
    int players;
    std::vector<const char*> accepted, rejected;
    const char* line0;
    const char* line1;
};

constexpr const char* kBetween = "between [Minimum] and [Maximum]";

const ValidatorCase kCases[] = {
    {"questions, 3 players",
     trivia::check_num_questions,
     3,
     {"  1", " 33", "33 "},
     {"  0", " 34", "   "},
     "Number of questions per player must be",
     kBetween},
    {"questions, 10 players",
     trivia::check_num_questions,
     10,
     {"  1", " 10"},
     {" 11"},
     "Number of questions per player must be",
     kBetween},
    {"bonus, 3 players",
     trivia::check_num_bonus,
     3,
     {" 0", "  ", "16"},
     {"17"},
     "Number of bonus questions per player must be",
     kBetween},
    {"bonus, 10 players",
     trivia::check_num_bonus,
     10,
     {" 5"},
     {" 6"},
     "Number of bonus questions per player must be",
     kBetween},
    {"correct answers, 3 players",
     trivia::check_num_freq,
     3,
     {"  2", " 33"},
     {"  1", " 34", "   "},
     "Number of correct answers to earn bonus questions",
     "must be between [Minimum] and [Maximum]"},
    {"correct answers, 10 players",
     trivia::check_num_freq,
     10,
     {" 10"},
     {" 11"},
     "Number of correct answers to earn bonus questions",
     "must be between [Minimum] and [Maximum]"},
    {"misses, 10 players",
     trivia::check_max_misses,
     10,
     {"  1", " 10"},
     {"  0", " 11"},
     "Number of misses per player must be",
     kBetween},
    {"misses, 1 player",
     trivia::check_max_misses,
     1,
     {"100"},
     {"101"},
     "Number of misses per player must be",
     kBetween},
    {"starting points",
     trivia::check_starting_score,
     4,
     {" 100", "1000"},
     {"  99", "1001", "    "},
     "Starting points per player must be",
     kBetween},
    {"handicap",
     trivia::check_handicap,
     2,
     {"  ", " 0", "99"},
     {"100"},
     "Players handicap must be between",
     "0 and 99"},
    // The casino limits are fixed: with 7 players a per-player limit would
    // be 14, 7 and 14.
    {"casino questions",
     trivia::def_ck_quest_cs,
     7,
     {" 1", "10"},
     {" 0", "11"},
     "Number of questions per player must be",
     kBetween},
    {"casino bonus",
     trivia::def_ck_bonus_cs,
     7,
     {"0", "5", " "},
     {"6"},
     "Number of bonus questions per player must be",
     kBetween},
    {"casino correct answers",
     trivia::def_ck_freq_cs,
     7,
     {" 2", "11"},
     {" 1", "12"},
     "Number of correct answers to earn bonus questions",
     "must be between [Minimum] and [Maximum]"},
};

class ValidatorTest : public SetupTest {
protected:
    // Inner origin and width of the warning window (15, 15)-(19, 65).
    static constexpr int kRow = 16, kCol = 16, kWidth = 49;

    static int centred_col(const std::string& line) { return kCol + (kWidth - static_cast<int>(line.size())) / 2; }
    static std::string text_row(int row) { return text(row, kCol, kWidth); }
    // `line` centred in the window's width, as the window row shows it.
    static std::string centred(const std::string& line) {
        const size_t left = static_cast<size_t>(centred_col(line) - kCol);
        return std::string(left, ' ') + line + std::string(kWidth - left - line.size(), ' ');
    }
};

TEST_F(ValidatorTest, AcceptedTextsPassWithoutAWindow) {
    for (const ValidatorCase& c : kCases) {
        g.num_of_players = static_cast<int16_t>(c.players);
        for (const char* entry : c.accepted) {
            const ui::Screen before = ui_screen();
            // The script is empty: a key wait would throw.
            EXPECT_EQ(c.check(entry), 0) << c.name << " \"" << entry << '"';
            EXPECT_EQ(ui_screen().cells, before.cells) << c.name;
        }
    }
}

TEST_F(ValidatorTest, RejectedTextsShowTheirWarningAndReturnOne) {
    whelpcat(19);
    for (const ValidatorCase& c : kCases) {
        g.num_of_players = static_cast<int16_t>(c.players);
        for (const char* entry : c.rejected) {
            SCOPED_TRACE(std::string(c.name) + " \"" + entry + '"');
            const ui::Screen before = ui_screen();
            std::string shown[3];
            int help = -1, line_attr = -1, border_attr = -1, area_attr = -1;
            at_this_point([&] {
                for (int k = 0; k < 3; ++k) shown[k] = text_row(kRow + k);
                help = whelpcur();
                line_attr = attr(kRow, centred_col(c.line0));
                border_attr = attr(15, 15);
                area_attr = attr(kRow, kCol);
            });
            fb.type("x");
            EXPECT_EQ(c.check(entry), 1);
            EXPECT_EQ(fb.remaining(), 0u);
            EXPECT_EQ(shown[0], centred(c.line0));
            EXPECT_EQ(shown[1], centred(c.line1));
            EXPECT_EQ(shown[2], centred("Press any key to continue..."));
            EXPECT_EQ(help, trivia::kWarningHelp);
            EXPECT_EQ(line_attr, pair(74));
            EXPECT_EQ(border_attr, pair(70));
            EXPECT_EQ(area_attr, pair(72));
            // Closed again, the help category of the field back.
            EXPECT_EQ(ui_screen().cells, before.cells);
            EXPECT_EQ(whelpcur(), 19);
        }
    }
}

// The players' warning is the smaller window (7, 16)-(10, 62), its first
// line at column 1.
TEST_F(ValidatorTest, NumberOfPlayersAcceptsOneToTen) {
    for (const char* entry : {" 1", "1 ", "10", "09"}) EXPECT_EQ(trivia::check_num_players(entry), 0);

    for (const char* entry : {" 0", "11", "  ", "99"}) {
        SCOPED_TRACE(entry);
        std::string line0, line1;
        at_this_point([&] {
            line0 = text(8, 17, 45);
            line1 = text(9, 17, 45);
        });
        fb.type("x");
        EXPECT_EQ(trivia::check_num_players(entry), 1);
        EXPECT_EQ(line0, " Number of players must be between 1 and 10. ");
        const std::string press = "Press any key to continue...";
        const int left = (45 - static_cast<int>(press.size())) / 2;
        EXPECT_EQ(line1, std::string(left, ' ') + press + std::string(45 - left - press.size(), ' '));
    }
}

// With no players set yet a per-player limit is the full range (no
// division by zero).
TEST_F(ValidatorTest, PerPlayerLimitWithoutPlayersIsTheFullRange) {
    g.num_of_players = 0;
    EXPECT_EQ(trivia::check_num_questions("100"), 0);
    EXPECT_EQ(trivia::limit_max({{1, 100, true}, trivia::Warning::kQuestions}), 100);
}

}  // namespace

// The limits made for the shipped volume of 150 questions follow a smaller
// volume: the players may share all its questions (at most the 100 of the
// shipped volume) and earn bonus questions of a third of them; never below
// the minimum, so every form can still be filled.  The casino's fixed
// limits follow it the same way, the other fixed limits not at all.
TEST(VolumeLimits, MaximumsFollowTheVolumesQuestions) {
    struct Case {
        const char* what;
        trivia::Limit limit;
        int volume, players, max;
    };
    using trivia::Limit;
    using trivia::Players;
    using trivia::VolumeShare;
    using trivia::Warning;
    constexpr Limit kQuestions{{1, 100, true, VolumeShare::kQuestions}, Warning::kQuestions};
    constexpr Limit kBonus{{0, 50, true, VolumeShare::kBonus}, Warning::kBonus};
    constexpr Limit kFreq{{2, 100, true, VolumeShare::kQuestions}, Warning::kFreq};
    constexpr Limit kDefaultQuestions{{1, 100, true, VolumeShare::kQuestions}, Warning::kQuestions, Players::kOne};
    const Case cases[] = {
        {"questions, shipped volume, 3 players", kQuestions, 150, 3, 33},
        {"bonus, shipped volume, 3 players", kBonus, 150, 3, 16},
        {"questions, 120, 1 player", kQuestions, 120, 1, 100},
        {"bonus, 120, 1 player", kBonus, 120, 1, 40},
        {"questions, 12, 1 player", kQuestions, 12, 1, 12},
        {"questions, 12, 3 players", kQuestions, 12, 3, 4},
        {"questions, 12, 10 players", kQuestions, 12, 10, 1},
        {"questions, 1 question", kQuestions, 1, 1, 1},
        {"bonus, 12, 1 player", kBonus, 12, 1, 4},
        {"bonus, 12, 10 players", kBonus, 12, 10, 0},
        {"correct answers, 12, 10 players", kFreq, 12, 10, 2},
        {"defaults form, 12", kDefaultQuestions, 12, 7, 12},
        {"casino questions, 12", trivia::kCasinoQuestionsLimit, 12, 4, 1},
        {"casino questions, 75", trivia::kCasinoQuestionsLimit, 75, 4, 7},
        {"casino bonus, 12", trivia::kCasinoBonusLimit, 12, 4, 0},
        {"casino bonus, 75", trivia::kCasinoBonusLimit, 75, 4, 2},
        {"casino correct answers, 12", trivia::kCasinoFreqLimit, 12, 4, 11},
        {"starting points, 12", trivia::kStartingScoreLimit, 12, 4, 1000},
    };
    for (const Case& c : cases) {
        trivia::q.volume_count = static_cast<int16_t>(c.volume);
        g.num_of_players = static_cast<int16_t>(c.players);
        EXPECT_EQ(trivia::limit_max(c.limit), c.max) << c.what;
    }
    trivia::q.volume_count = trivia::kQuestionCount;
}
