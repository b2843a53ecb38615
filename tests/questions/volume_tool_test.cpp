// tovrin-trivia-questions: CSV source to dBASE volume and back, read by the game's
// own reader and by an independent parser.
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support.h"
#include "tools/questions/csv.h"
#include "tools/questions/volume.h"
#include "trivia/dbf/dbf.h"
#include "ui/terminal/cp437_text.h"

namespace {

using trivia::volume::kFields;
using Rows = std::vector<std::vector<std::string>>;

// Path of the tool under test, taken from the TRIVIA_QUESTIONS_TOOL macro.
const std::string kTool = TRIVIA_QUESTIONS_TOOL;

// Rows are joined with nothing between them, so each formatted row carries its own line end; using
// the tool's own formatter lets a dump be compared with this text byte for byte.
std::string csv_text(const Rows& rows) {
    std::string out;
    for (const auto& row : rows) out += trivia::volume::format_csv_row(row);
    return out;
}

// Heading row: each entry of kFields contributes its csv_name, in order.
std::vector<std::string> headings() {
    std::vector<std::string> out;
    for (const auto& f : kFields) out.push_back(f.csv_name);
    return out;
}

// 150 questions whose texts exercise the quoting and the widths: commas,
// doubled quotes, fields filled to their width, empty fields.
Rows fixture_rows() {
    // The heading is rows[0], so rows[k] is question k and record k of the built volume.
    Rows rows{headings()};
    for (int k = 1; k <= 150; ++k) {
        std::vector<std::string> row;
        for (std::size_t f = 0; f < kFields.size(); ++f) {
            std::string text = "Q" + std::to_string(k) + " f" + std::to_string(f + 1);
            // The comma and the doubled quotes force the second field to be written quoted.
            if (f == 1) text += ", with a comma and \"quotes\"";
            if (f == 3 && k % 2 == 0) text.clear();
            // resize pads with a letter that differs per field ('a' + f, so 'e' for the fifth) or
            // cuts a longer text, filling the field to exactly its width: the fifth field of every
            // question and every field of question 150.
            if (k == 150 || f == 4) text.resize(kFields[f].width, static_cast<char>('a' + f));
            row.push_back(text);
        }
        rows.push_back(row);
    }
    return rows;
}

// dBASE character fields are stored padded with spaces, so CSV texts are padded this way before
// comparing them with what the reader returns.
std::string pad(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// Builds `rows` with the tool; returns its exit status, its messages in `err`.
int build(const qtest::TempDir& dir, const std::string& csv, const std::string& out, std::string* err = nullptr) {
    // Every call writes the same source.csv, so later builds in one folder overwrite the earlier
    // source.
    qtest::write_file(dir.path("source.csv"), csv);
    const int rc = qtest::run(qtest::shell_quote(kTool) + " build " + qtest::shell_quote(dir.path("source.csv")) + " " +
                                  qtest::shell_quote(out),
                              "", dir.path("err.txt"));
    if (err) *err = qtest::read_file(dir.path("err.txt"));
    return rc;
}

std::string dump(const qtest::TempDir& dir, const std::string& ovl) {
    // A failing dump is a nonfatal failure; whatever reached dump.csv is still returned for
    // comparison.
    EXPECT_EQ(qtest::run(qtest::shell_quote(kTool) + " dump " + qtest::shell_quote(ovl), dir.path("dump.csv")), 0);
    return qtest::read_file(dir.path("dump.csv"));
}

// Reads every record of the volume with the game's reader and compares each
// field, padded to its width, with the CSV rows.
void expect_reader_sees(const std::string& ovl, const Rows& rows) {
    trivia::dbf::DbfBlock block;
    std::strncpy(block.file_name, ovl.c_str(), sizeof block.file_name - 1);
    // ASSERT in a void helper leaves only this helper; the calling test goes on.
    ASSERT_EQ(trivia::dbf::d_open(&block), trivia::dbf::kOk);
    ASSERT_EQ(block.field_count, 15);
    // rows includes the heading row, hence one fewer record.
    ASSERT_EQ(block.record_count(), rows.size() - 1);
    for (std::size_t r = 1; r < rows.size(); ++r) {
        ASSERT_EQ(trivia::dbf::d_getrec(&block, static_cast<uint32_t>(r)), trivia::dbf::kOk);
        for (std::size_t f = 0; f < kFields.size(); ++f) {
            char buffer[64];
            // d_getfld returns the field's type, 'C' for every field here; comparing the char
            // array with a std::string reads it up to its NUL, so the text must come back padded
            // to the full width.
            EXPECT_EQ(trivia::dbf::d_getfld(&block, static_cast<int>(f + 1), buffer, kFields[f].width), 'C');
            EXPECT_EQ(buffer, pad(rows[r][f], kFields[f].width)) << "record " << r << " field " << f + 1;
        }
    }
    EXPECT_EQ(trivia::dbf::d_close(&block), 0);
}

// The independent check: a small parser written with Python's standard
// library reads the volume and the CSV source and compares them.
void expect_independent_parser_agrees(const std::string& ovl, const std::string& csv) {
    // GTEST_SKIP here returns from this helper only and marks the test skipped; when python3 is
    // missing the checks before it still count.
    if (qtest::run("command -v python3") != 0) GTEST_SKIP() << "python3 is not installed";
    qtest::TempDir dir;
    // TRIVIA_VOLUME_CHECK names the Python script; it receives the volume and the CSV path and its
    // exit status is the verdict.
    const int rc = qtest::run("python3 " + qtest::shell_quote(TRIVIA_VOLUME_CHECK) + " " + qtest::shell_quote(ovl) +
                                  " " + qtest::shell_quote(csv),
                              dir.path("out.txt"), dir.path("err.txt"));
    EXPECT_EQ(rc, 0) << qtest::read_file(dir.path("out.txt")) << qtest::read_file(dir.path("err.txt"));
}

TEST(VolumeTool, BuildsADbaseThreeTable) {
    qtest::TempDir dir;
    const std::string ovl = dir.path("tgvf1.ovl");
    ASSERT_EQ(build(dir, csv_text(fixture_rows()), ovl), 0);
    const std::string bytes = qtest::read_file(ovl);
    // 32 + 15 * 32 + 1 = 513 header bytes; 586 is one deletion byte plus field widths summing to
    // 585; the file ends with a single 0x1A byte.
    const std::size_t header = 32 + 15 * 32 + 1, record = 586;
    ASSERT_EQ(bytes.size(), header + 150 * record + 1);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    EXPECT_EQ(bytes[0], 3);
    // tm_year counts years since 1900, compared as an unsigned byte.
    EXPECT_EQ(static_cast<uint8_t>(bytes[1]), local.tm_year);
    EXPECT_EQ(bytes[2], local.tm_mon + 1);
    EXPECT_EQ(bytes[3], local.tm_mday);
    // 150 is 0x96, stored as a 32-bit little-endian count.
    EXPECT_EQ(bytes.substr(4, 4), std::string("\x96\0\0\0", 4));        // 150
    // 513 = 0x0201 and 586 = 0x024A, each stored low byte first.
    EXPECT_EQ(bytes.substr(8, 4), std::string("\x01\x02\x4A\x02", 4));  // 513, 586
    // Field names fill 11 bytes, NUL-padded after the name.
    EXPECT_EQ(bytes.substr(32, 11), std::string("TOPIC\0\0\0\0\0\0", 11));
    EXPECT_EQ(bytes[32 + 11], 'C');
    // Byte 16 of a descriptor is the width: 20 for the first field, 40 for the fifteenth, whose
    // descriptor starts at 32 + 14 * 32.
    EXPECT_EQ(bytes[32 + 16], 20);
    EXPECT_EQ(bytes[32 + 14 * 32 + 16], 40);
    EXPECT_EQ(bytes[header - 1], '\x0D');
    EXPECT_EQ(bytes[header], ' ');  // record 1 is not deleted
    EXPECT_EQ(bytes.back(), '\x1A');
}

TEST(VolumeTool, FixtureRoundTripsThroughReaderAndDump) {
    qtest::TempDir dir;
    const Rows rows = fixture_rows();
    const std::string ovl = dir.path("tgvf1.ovl");
    ASSERT_EQ(build(dir, csv_text(rows), ovl), 0);
    expect_reader_sees(ovl, rows);
    // The dump must reproduce the source CSV byte for byte, quoting included.
    EXPECT_EQ(dump(dir, ovl), csv_text(rows));
    expect_independent_parser_agrees(ovl, dir.path("source.csv"));
}

TEST(VolumeTool, IgnoresAByteOrderMark) {
    qtest::TempDir dir;
    const std::string text = csv_text(fixture_rows());
    ASSERT_EQ(build(dir, text, dir.path("plain.ovl")), 0);
    std::string err;
    // The three bytes are the UTF-8 byte order mark; the volume built from the marked text must be
    // identical to the plain one.
    ASSERT_EQ(build(dir, "\xEF\xBB\xBF" + text, dir.path("marked.ovl"), &err), 0) << err;
    EXPECT_EQ(qtest::read_file(dir.path("marked.ovl")), qtest::read_file(dir.path("plain.ovl")));
}

TEST(VolumeTool, ShippedQuestionsRoundTrip) {
    qtest::TempDir dir;
    const std::string source = qtest::read_file(TRIVIA_QUESTIONS_CSV);
    ASSERT_FALSE(source.empty());
    std::vector<trivia::volume::CsvRow> parsed;
    std::string error;
    // Expected rows come from the tool's own parser; the heading stays rows[0], as
    // expect_reader_sees requires.
    ASSERT_TRUE(trivia::volume::parse_csv(source, parsed, error)) << error;
    Rows rows;
    for (const auto& row : parsed) rows.push_back(row.fields);
    const std::string ovl = dir.path("tgvf1.ovl");
    std::string err;
    ASSERT_EQ(build(dir, source, ovl, &err), 0) << err;
    expect_reader_sees(ovl, rows);
    // Byte-for-byte equality means the shipped CSV must already be written exactly as the tool
    // formats it.
    EXPECT_EQ(dump(dir, ovl), source);
    expect_independent_parser_agrees(ovl, TRIVIA_QUESTIONS_CSV);
}

// Runs "tool check FILE" on `csv`; its exit status, stdout in `out` and
// stderr in `err`.
int check(const qtest::TempDir& dir, const std::string& csv, std::string* out, std::string* err) {
    qtest::write_file(dir.path("source.csv"), csv);
    const int rc = qtest::run(qtest::shell_quote(kTool) + " check " + qtest::shell_quote(dir.path("source.csv")),
                              dir.path("out.txt"), dir.path("err.txt"));
    *out = qtest::read_file(dir.path("out.txt"));
    *err = qtest::read_file(dir.path("err.txt"));
    return rc;
}

// A small sound volume of twelve questions, each field well within its limit.
Rows twelve_rows() {
    // Twelve questions of fifteen fields; the third, fourth, tenth, twelfth and thirteenth are
    // empty and must pass.
    Rows rows{headings()};
    for (int k = 1; k <= 12; ++k) {
        rows.push_back({"Topic " + std::to_string(k), "Question " + std::to_string(k) + "?", "", "",
                        "Right " + std::to_string(k), "Wrong A", "Wrong B", "Wrong C", "Hint", "", "Fact", "", "",
                        "Yes!", "No."});
    }
    return rows;
}

// Every kind of fault `check` knows, each on its own: the exact line it is
// reported with ("FILE:LINE: field: what is wrong"), exit status 1, and the
// same refusal from `build`, which then writes nothing.
TEST(VolumeTool, CheckNamesEachKindOfFaultWithItsLineAndField) {
    struct Case {
        const char* what;
        void (*spoil)(Rows&);
        const char* line;  // after "FILE:"
    };
    const Case cases[] = {
        {"too few columns", [](Rows& r) { r[3].pop_back(); }, "4: row: 14 fields, expected 15"},
        {"too many columns", [](Rows& r) { r[5].push_back("x"); }, "6: row: 16 fields, expected 15"},
        {"longer than the file's field", [](Rows& r) { r[7][8] = std::string(41, 'h'); },
         "8: hint1: 41 characters, at most 40"},
        {"longer than the topic", [](Rows& r) { r[12][0] = std::string(21, 't'); },
         "13: topic: 21 characters, at most 20"},
        {"an ellipsis counts three", [](Rows& r) { r[2][4] = std::string(28, 'a') + "\u2026"; },
         "3: answer: 31 characters, at most 30"},
        {"empty question", [](Rows& r) { r[2][1] = "   "; }, "3: question_line1: empty"},
        {"empty answer", [](Rows& r) { r[4][4] = ""; }, "5: answer: empty"},
        {"empty choice", [](Rows& r) { r[6][7] = ""; }, "7: choice4: empty"},
        {"equal choices", [](Rows& r) { r[9][6] = "wrong a"; }, "10: choice3: the same as choice2"},
        {"choice equal to the answer", [](Rows& r) { r[1][5] = " Right 1"; }, "2: choice2: the same as answer"},
        {"a character the code page lacks", [](Rows& r) { r[11][1] = "Is it \u2713?"; },
         "12: question_line1: character 7, '\u2713' (U+2713), cannot be shown"},
        {"a tab", [](Rows& r) { r[2][9] = "a\tb"; }, "3: hint2: character 2, a tab, cannot be shown"},
        {"a line break", [](Rows& r) { r[2][11] = "a\nb"; }, "3: trivia2: character 2, a line break, cannot be shown"},
        {"not UTF-8", [](Rows& r) { r[3][13] = "Caf\xE9"; },
         "4: correct: character 4, byte 0xE9 (not UTF-8), cannot be shown"},
        {"a heading", [](Rows& r) { r[0][1] = "question"; },
         "1: heading: column 2 is \"question\", expected \"question_line1\""},
        {"no questions", [](Rows& r) { r.resize(1); }, "1: questions: none: the file has only its heading row"},
        {"151 questions",
         [](Rows& r) {
             r = fixture_rows();
             r.push_back(r[1]);
         },
         "152: questions: question 151 of 151: a volume holds at most 150"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qtest::TempDir dir;
        Rows rows = twelve_rows();
        c.spoil(rows);
        std::string out, err;
        EXPECT_EQ(check(dir, csv_text(rows), &out, &err), 1);
        const std::string file = dir.path("source.csv");
        // stderr holds exactly the fault line and a summary with the singular "1 fault".
        EXPECT_EQ(err, file + ":" + c.line + "\ntovrin-trivia-questions: " + file + ": 1 fault\n");
        EXPECT_EQ(out, "");
        const std::string ovl = dir.path("tgvf1.ovl");
        // Content already in the output file must survive a refused build.
        qtest::write_file(ovl, "previous volume");
        EXPECT_EQ(build(dir, csv_text(rows), ovl, &err), 1);
        EXPECT_NE(err.find(file + ":" + c.line + "\n"), std::string::npos) << err;
        EXPECT_NE(err.find("nothing written"), std::string::npos) << err;
        EXPECT_EQ(qtest::read_file(ovl), "previous volume");
        // grep -q exits 1 when no name in the folder contains "tmp", so a refused build leaves no
        // temporary file behind.
        EXPECT_EQ(qtest::run("ls " + qtest::shell_quote(dir.dir()) + " | grep -q tmp"), 1);
    }
}

// Faults on several lines are all reported, in the order of the file.
TEST(VolumeTool, CheckReportsEveryFaultNotJustTheFirst) {
    qtest::TempDir dir;
    Rows rows = twelve_rows();
    rows[2][4] = "";
    rows[2][0] = std::string(25, 'x');
    // Row 8 is cut to three fields; only its field count is reported, not the fields that are
    // gone.
    rows[7].resize(3);
    rows[11][7] = "Wrong A";
    std::string out, err;
    EXPECT_EQ(check(dir, csv_text(rows), &out, &err), 1);
    const std::string file = dir.path("source.csv");
    EXPECT_EQ(err, file + ":3: topic: 25 characters, at most 20\n" + file + ":3: answer: empty\n" + file +
                       ":8: row: 3 fields, expected 15\n" + file + ":12: choice4: the same as choice2\n" +
                       "tovrin-trivia-questions: " + file + ": 4 faults\n");
}

// Empty rows, such as spreadsheets save after the last question, are no
// questions and no faults.
TEST(VolumeTool, PassesOverEmptyRows) {
    qtest::TempDir dir;
    std::string csv = csv_text(twelve_rows());
    // A blank line, a line of 14 commas (fifteen empty fields) and a line of one space; none adds
    // a question or a fault.
    csv += "\n,,,,,,,,,,,,,,\n \n";
    std::string out, err;
    EXPECT_EQ(check(dir, csv, &out, &err), 0) << err;
    EXPECT_EQ(out, dir.path("source.csv") + ": 12 questions\n");
}

// A volume may hold from 1 to 150 questions; the reader sees each size whole.
TEST(VolumeTool, BuildsVolumesOfOneToOneHundredFiftyQuestions) {
    for (int count : {1, 12, 150}) {
        SCOPED_TRACE(count);
        qtest::TempDir dir;
        Rows rows = fixture_rows();
        // Keeps the heading plus the first `count` questions.
        rows.resize(static_cast<std::size_t>(count) + 1);
        std::string out, err;
        EXPECT_EQ(check(dir, csv_text(rows), &out, &err), 0) << err;
        EXPECT_EQ(
            out, dir.path("source.csv") + ": " + std::to_string(count) + (count == 1 ? " question\n" : " questions\n"));
        const std::string ovl = dir.path("tgvf1.ovl");
        ASSERT_EQ(build(dir, csv_text(rows), ovl, &err), 0) << err;
        expect_reader_sees(ovl, rows);
    }
}

// Characters of the game's code page are stored as its bytes, and those
// with a plain equivalent as that equivalent; dump gives UTF-8 back.
TEST(VolumeTool, MapsTextsIntoTheGamesCodePage) {
    qtest::TempDir dir;
    Rows rows = twelve_rows();
    // Curly quotes, e-acute, an en dash, a right single quote, a no-break space, a degree sign and
    // an ellipsis.
    rows[1][1] = "\u201CCaf\u00E9\u201D \u2013 it\u2019s 20\u00A0\u00B0C\u2026";
    rows[1][4] = "\u00C5ngstr\u00F6m";
    const std::string ovl = dir.path("tgvf1.ovl");
    std::string err;
    ASSERT_EQ(build(dir, csv_text(rows), ovl, &err), 0) << err;
    Rows expected = rows;
    // The literal is split after "\xF8" because the following C is a hex digit and would otherwise
    // join the escape. e-acute is stored as 0x82 and the degree as 0xF8, while quotes, dash,
    // no-break space and ellipsis become their plain equivalents.
    expected[1][1] =
        "\"Caf\x82\" - it's 20 \xF8"
        "C...";
    expected[1][4] = "\x8Fngstr\x94m";
    expect_reader_sees(ovl, expected);
    Rows dumped = rows;
    // Dump turns the code-page bytes back into UTF-8, but replaced characters stay in their plain
    // form.
    dumped[1][1] = "\"Caf\u00E9\" - it's 20 \u00B0C...";
    EXPECT_EQ(dump(dir, ovl), csv_text(dumped));
}

// A question file built before is checked (and built again) like its CSV:
// its records are named by the lines they have in its dump.
TEST(VolumeTool, ChecksAndRebuildsAQuestionFileBuiltBefore) {
    qtest::TempDir dir;
    const std::string ovl = dir.path("built.ovl");
    std::string err, out;
    ASSERT_EQ(build(dir, csv_text(twelve_rows()), ovl, &err), 0) << err;
    // check accepts a built volume as well as a CSV file.
    EXPECT_EQ(qtest::run(qtest::shell_quote(kTool) + " check " + qtest::shell_quote(ovl), dir.path("o.txt")), 0);
    EXPECT_EQ(qtest::read_file(dir.path("o.txt")), ovl + ": 12 questions\n");
    EXPECT_EQ(qtest::run(qtest::shell_quote(kTool) + " build " + qtest::shell_quote(ovl) + " " +
                         qtest::shell_quote(dir.path("again.ovl"))),
              0);
    // Rebuilding from the volume reproduces the same bytes.
    EXPECT_EQ(qtest::read_file(dir.path("again.ovl")), qtest::read_file(ovl));

    // Two equal choices written into record 5 by another program.
    std::string bytes = qtest::read_file(ovl);
    // Choice3 starts after the deletion byte, one 20-wide field, three 55-wide and two 30-wide: 1
    // + 20 + 165 + 60 = 246.
    const std::size_t header = 32 + 15 * 32 + 1, record = 586, choice3 = 1 + 20 + 3 * 55 + 2 * 30;
    bytes.replace(header + 4 * record + choice3, 7, "Wrong A");
    qtest::write_file(dir.path("edited.ovl"), bytes);
    EXPECT_EQ(qtest::run(qtest::shell_quote(kTool) + " check " + qtest::shell_quote(dir.path("edited.ovl")), "",
                         dir.path("e.txt")),
              1);
    EXPECT_NE(qtest::read_file(dir.path("e.txt")).find(dir.path("edited.ovl") + ":6: choice3: the same as choice2"),
              std::string::npos)
        << qtest::read_file(dir.path("e.txt"));
    // Only three records remain while the header still counts twelve.
    qtest::write_file(dir.path("short.ovl"), bytes.substr(0, header + 3 * record));
    EXPECT_EQ(qtest::run(qtest::shell_quote(kTool) + " check " + qtest::shell_quote(dir.path("short.ovl")), "",
                         dir.path("e.txt")),
              1);
    EXPECT_NE(qtest::read_file(dir.path("e.txt")).find(":1: file: not a question file: the file is shorter"),
              std::string::npos)
        << qtest::read_file(dir.path("e.txt"));
}

// A volume's title: at most 29 characters the game can show.
TEST(VolumeTool, ChecksATitle) {
    struct Case {
        std::string title;
        int status;
        const char* message;
    };
    // 29 characters is the limit: the curly quotes and the dash count one each, so the second
    // title is 1 + 5 + 1 + 1 + 1 + 1 + 19 = 29 and passes.
    const Case cases[] = {
        {"The Chemical Elements", 0, ""},
        {"\u201CCaf\u00E9s\u201D \u2013 " + std::string(19, 'x'), 0, ""},
        {std::string(30, 'x'), 1, "tovrin-trivia-questions: title: 30 characters, at most 29\n"},
        {"Tick \u2713", 1, "tovrin-trivia-questions: title: character 6, '\u2713' (U+2713), cannot be shown\n"},
        {"  ", 1, "tovrin-trivia-questions: title: empty\n"},
    };
    for (const Case& c : cases) {
        qtest::TempDir dir;
        EXPECT_EQ(qtest::run(qtest::shell_quote(kTool) + " check-title " + qtest::shell_quote(c.title), "",
                             dir.path("e.txt")),
                  c.status)
            << c.title;
        // stdout is discarded; stderr must match exactly, and stay empty for a good title.
        EXPECT_EQ(qtest::read_file(dir.path("e.txt")), c.message) << c.title;
    }
}

TEST(VolumeTool, RefusesMalformedQuotingAndMissingFiles) {
    qtest::TempDir dir;
    std::string err;
    std::string csv = csv_text(fixture_rows());
    csv += "\"never closed,";
    EXPECT_EQ(build(dir, csv, dir.path("a.ovl"), &err), 1);
    EXPECT_NE(err.find("source.csv:152: csv: a quoted field is never closed"), std::string::npos) << err;
    // A refused build must not create the output file.
    EXPECT_FALSE(qtest::file_exists(dir.path("a.ovl")));
    EXPECT_NE(qtest::run(qtest::shell_quote(kTool) + " dump " + qtest::shell_quote(dir.path("none.ovl"))), 0);
    qtest::write_file(dir.path("text.ovl"), "hello");
    EXPECT_NE(qtest::run(qtest::shell_quote(kTool) + " dump " + qtest::shell_quote(dir.path("text.ovl"))), 0);
    // An unknown command exits with 2, distinct from the 1 used for faults.
    EXPECT_EQ(qtest::run(qtest::shell_quote(kTool) + " frobnicate"), 2);
}

TEST(Csv, ParsesQuotingAndBothLineEnds) {
    std::vector<trivia::volume::CsvRow> rows;
    std::string error;
    // The first row ends with CRLF, holds a doubled-quote field with a comma, and its trailing
    // comma adds an empty third field; the second row's quoted field spans a line break.
    ASSERT_TRUE(trivia::volume::parse_csv("a,\"b,\"\"c\"\"\",\r\n\"multi\nline\",x\n", rows, error)) << error;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].fields, (std::vector<std::string>{"a", "b,\"c\"", ""}));
    EXPECT_EQ(rows[1].fields, (std::vector<std::string>{"multi\nline", "x"}));
    // A row's line is the line it starts on.
    EXPECT_EQ(rows[1].line, 2);
    // A quote inside an unquoted field, and text after a closing quote, are both refused.
    EXPECT_FALSE(trivia::volume::parse_csv("a,b\"c\n", rows, error));
    EXPECT_FALSE(trivia::volume::parse_csv("\"a\"b\n", rows, error));
}

}  // namespace

namespace {

// Texts into the game's code page: what is kept, what is written plainly,
// and what is refused, with the place of each refused character.
TEST(Cp437Text, KeepsMapsAndRefusesCharacters) {
    struct Case {
        const char* what;
        std::string utf8;
        std::string cp437;
        std::vector<std::string> refused;  // "column: what"
    };
    // Refused characters become '?'. Columns count characters, so the emoji after "x" is column 2;
    // an invalid sequence is refused byte by byte, so "ok\xE2\x80" gives two '?' at columns 3 and
    // 4.
    const Case cases[] = {
        {"ASCII", "Plain, text!", "Plain, text!", {}},
        {"accented letters", "\u00E9\u00FC\u00F1\u00C7\u00FF", "\x82\x81\xA4\x80\x98", {}},
        {"Greek and signs", "\u03C0\u03A3\u00B0\u00BD", "\xE3\xE4\xF8\xAB", {}},
        {"quotes and dashes", "\u201Cit\u2019s\u201D \u2013 \u2014 \u2212", "\"it's\" - - -", {}},
        {"ellipsis and spaces", "a\u2026b\u00A0c\u2009d", "a...b c d", {}},
        {"a glyph of code 1", "\u263A", "?", {"1: '\u263A' (U+263A)"}},
        {"controls", "a\tb\nc\x01", "a?b?c?", {"2: a tab", "4: a line break", "6: the control character U+0001"}},
        {"an emoji", "x\U0001F600", "x?", {"2: '\U0001F600' (U+1F600)"}},
        {"overlong", "\xC0\xAF", "??", {"1: byte 0xC0 (not UTF-8)", "2: byte 0xAF (not UTF-8)"}},
        {"surrogate",
         "\xED\xA0\x80",
         "???",
         {"1: byte 0xED (not UTF-8)", "2: byte 0xA0 (not UTF-8)", "3: byte 0x80 (not UTF-8)"}},
        {"cut short", "ok\xE2\x80", "ok??", {"3: byte 0xE2 (not UTF-8)", "4: byte 0x80 (not UTF-8)"}},
    };
    for (const Case& c : cases) {
        std::vector<ui::term::Unshowable> unshowable;
        EXPECT_EQ(ui::term::cp437_from_utf8(c.utf8, &unshowable), c.cp437) << c.what;
        std::vector<std::string> refused;
        // Each refusal is rendered as "column: what" so the whole list compares in one step.
        for (const auto& u : unshowable) refused.push_back(std::to_string(u.column) + ": " + u.what);
        EXPECT_EQ(refused, c.refused) << c.what;
    }
}

// Every character of the code page's upper half but its no-break space
// comes back as itself through UTF-8 (as dump and build do).
TEST(Cp437Text, UpperHalfRoundTripsThroughUtf8) {
    // Stops before 0xFF, which is handled on its own below.
    for (int ch = 0x80; ch < 0xFF; ++ch) {
        const std::string byte(1, static_cast<char>(ch));
        std::vector<ui::term::Unshowable> unshowable;
        EXPECT_EQ(ui::term::cp437_from_utf8(ui::term::cp437_to_utf8(byte), &unshowable), byte) << ch;
        EXPECT_TRUE(unshowable.empty()) << ch;
    }
    // The code page's no-break space comes back as a plain space, as U+00A0 does in the cases
    // above.
    EXPECT_EQ(ui::term::cp437_from_utf8(ui::term::cp437_to_utf8("\xFF")), " ");
}

}  // namespace
