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

namespace {

using trivia::volume::kFields;
using Rows = std::vector<std::vector<std::string>>;

const std::string kTool = TRIVIA_QUESTIONS_TOOL;

std::string csv_text(const Rows& rows) {
    std::string out;
    for (const auto& row : rows) out += trivia::volume::format_csv_row(row);
    return out;
}

std::vector<std::string> headings() {
    std::vector<std::string> out;
    for (const auto& f : kFields) out.push_back(f.csv_name);
    return out;
}

// 150 questions whose texts exercise the quoting and the widths: commas,
// doubled quotes, fields filled to their width, empty fields.
Rows fixture_rows() {
    Rows rows{headings()};
    for (int k = 1; k <= 150; ++k) {
        std::vector<std::string> row;
        for (std::size_t f = 0; f < kFields.size(); ++f) {
            std::string text = "Q" + std::to_string(k) + " f" + std::to_string(f + 1);
            if (f == 1) text += ", with a comma and \"quotes\"";
            if (f == 3 && k % 2 == 0) text.clear();
            if (k == 150 || f == 4) text.resize(kFields[f].width, static_cast<char>('a' + f));
            row.push_back(text);
        }
        rows.push_back(row);
    }
    return rows;
}

std::string pad(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// Builds `rows` with the tool; returns its exit status, its messages in `err`.
int build(const qtest::TempDir& dir, const std::string& csv, const std::string& out, std::string* err = nullptr) {
    qtest::write_file(dir.path("source.csv"), csv);
    const int rc = qtest::run(qtest::shell_quote(kTool) + " build " + qtest::shell_quote(dir.path("source.csv")) +
                                  " " + qtest::shell_quote(out),
                              "", dir.path("err.txt"));
    if (err) *err = qtest::read_file(dir.path("err.txt"));
    return rc;
}

std::string dump(const qtest::TempDir& dir, const std::string& ovl) {
    EXPECT_EQ(qtest::run(qtest::shell_quote(kTool) + " dump " + qtest::shell_quote(ovl), dir.path("dump.csv")), 0);
    return qtest::read_file(dir.path("dump.csv"));
}

// Reads every record of the volume with the game's reader and compares each
// field, padded to its width, with the CSV rows.
void expect_reader_sees(const std::string& ovl, const Rows& rows) {
    trivia::dbf::DbfBlock block;
    std::strncpy(block.file_name, ovl.c_str(), sizeof block.file_name - 1);
    ASSERT_EQ(trivia::dbf::d_open(&block), trivia::dbf::kOk);
    ASSERT_EQ(block.field_count, 15);
    ASSERT_EQ(block.record_count(), rows.size() - 1);
    for (std::size_t r = 1; r < rows.size(); ++r) {
        ASSERT_EQ(trivia::dbf::d_getrec(&block, static_cast<uint32_t>(r)), trivia::dbf::kOk);
        for (std::size_t f = 0; f < kFields.size(); ++f) {
            char buffer[64];
            EXPECT_EQ(trivia::dbf::d_getfld(&block, static_cast<int>(f + 1), buffer, kFields[f].width), 'C');
            EXPECT_EQ(buffer, pad(rows[r][f], kFields[f].width)) << "record " << r << " field " << f + 1;
        }
    }
    EXPECT_EQ(trivia::dbf::d_close(&block), 0);
}

// The independent check: a small parser written with Python's standard
// library reads the volume and the CSV source and compares them.
void expect_independent_parser_agrees(const std::string& ovl, const std::string& csv) {
    if (qtest::run("command -v python3") != 0) GTEST_SKIP() << "python3 is not installed";
    qtest::TempDir dir;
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
    const std::size_t header = 32 + 15 * 32 + 1, record = 586;
    ASSERT_EQ(bytes.size(), header + 150 * record + 1);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(static_cast<uint8_t>(bytes[1]), local.tm_year);
    EXPECT_EQ(bytes[2], local.tm_mon + 1);
    EXPECT_EQ(bytes[3], local.tm_mday);
    EXPECT_EQ(bytes.substr(4, 4), std::string("\x96\0\0\0", 4));             // 150
    EXPECT_EQ(bytes.substr(8, 4), std::string("\x01\x02\x4A\x02", 4));     // 513, 586
    EXPECT_EQ(bytes.substr(32, 11), std::string("TOPIC\0\0\0\0\0\0", 11));
    EXPECT_EQ(bytes[32 + 11], 'C');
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
    EXPECT_EQ(dump(dir, ovl), csv_text(rows));
    expect_independent_parser_agrees(ovl, dir.path("source.csv"));
}

TEST(VolumeTool, IgnoresAByteOrderMark) {
    qtest::TempDir dir;
    const std::string text = csv_text(fixture_rows());
    ASSERT_EQ(build(dir, text, dir.path("plain.ovl")), 0);
    std::string err;
    ASSERT_EQ(build(dir, "\xEF\xBB\xBF" + text, dir.path("marked.ovl"), &err), 0) << err;
    EXPECT_EQ(qtest::read_file(dir.path("marked.ovl")), qtest::read_file(dir.path("plain.ovl")));
}

TEST(VolumeTool, ShippedQuestionsRoundTrip) {
    qtest::TempDir dir;
    const std::string source = qtest::read_file(TRIVIA_QUESTIONS_CSV);
    ASSERT_FALSE(source.empty());
    std::vector<trivia::volume::CsvRow> parsed;
    std::string error;
    ASSERT_TRUE(trivia::volume::parse_csv(source, parsed, error)) << error;
    Rows rows;
    for (const auto& row : parsed) rows.push_back(row.fields);
    const std::string ovl = dir.path("tgvf1.ovl");
    std::string err;
    ASSERT_EQ(build(dir, source, ovl, &err), 0) << err;
    expect_reader_sees(ovl, rows);
    EXPECT_EQ(dump(dir, ovl), source);
    expect_independent_parser_agrees(ovl, TRIVIA_QUESTIONS_CSV);
}

// Each faulty source is refused with a message naming where the fault is, and
// the volume already there is left as it was.
TEST(VolumeTool, RefusesFaultySourcesAndWritesNothing) {
    struct Case {
        const char* what;
        void (*spoil)(Rows&);
        const char* message;
    };
    const Case cases[] = {
        {"field too long", [](Rows& r) { r[7][8] = std::string(41, 'h'); },
         "line 8 (question 7), field 9 (hint1): 41 characters, at most 40"},
        {"topic too long", [](Rows& r) { r[150][0] = std::string(21, 't'); },
         "line 151 (question 150), field 1 (topic): 21 characters, at most 20"},
        {"missing field", [](Rows& r) { r[3].pop_back(); }, "line 4 (question 3): 14 fields, expected 15"},
        {"extra field", [](Rows& r) { r[5].push_back("x"); }, "line 6 (question 5): 16 fields, expected 15"},
        {"149 questions", [](Rows& r) { r.pop_back(); }, "149 questions, expected 150"},
        {"151 questions", [](Rows& r) { r.push_back(r[1]); }, "line 152 (question 151): more than 150 questions"},
        {"not ASCII", [](Rows& r) { r[2][4] = "Caf\xc3\xa9"; },
         "line 3 (question 2), field 5 (answer): character 4 is not printable ASCII"},
        {"wrong headings", [](Rows& r) { r[0][1] = "question"; }, "line 1: the heading row must name the fields"},
    };
    for (const Case& c : cases) {
        qtest::TempDir dir;
        const std::string ovl = dir.path("tgvf1.ovl");
        qtest::write_file(ovl, "previous volume");
        Rows rows = fixture_rows();
        c.spoil(rows);
        std::string err;
        EXPECT_EQ(build(dir, csv_text(rows), ovl, &err), 1) << c.what;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
        EXPECT_EQ(qtest::read_file(ovl), "previous volume") << c.what;
        EXPECT_EQ(qtest::run("ls " + qtest::shell_quote(dir.dir()) + " | grep -q tmp"), 1) << c.what;
    }
}

TEST(VolumeTool, RefusesMalformedQuotingAndMissingFiles) {
    qtest::TempDir dir;
    std::string err;
    std::string csv = csv_text(fixture_rows());
    csv += "\"never closed,";
    EXPECT_EQ(build(dir, csv, dir.path("a.ovl"), &err), 1);
    EXPECT_NE(err.find("line 152: a quoted field is never closed"), std::string::npos) << err;
    EXPECT_FALSE(qtest::file_exists(dir.path("a.ovl")));
    EXPECT_NE(qtest::run(qtest::shell_quote(kTool) + " dump " + qtest::shell_quote(dir.path("none.ovl"))), 0);
    qtest::write_file(dir.path("text.ovl"), "hello");
    EXPECT_NE(qtest::run(qtest::shell_quote(kTool) + " dump " + qtest::shell_quote(dir.path("text.ovl"))), 0);
    EXPECT_EQ(qtest::run(qtest::shell_quote(kTool) + " frobnicate"), 2);
}

TEST(Csv, ParsesQuotingAndBothLineEnds) {
    std::vector<trivia::volume::CsvRow> rows;
    std::string error;
    ASSERT_TRUE(trivia::volume::parse_csv("a,\"b,\"\"c\"\"\",\r\n\"multi\nline\",x\n", rows, error)) << error;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].fields, (std::vector<std::string>{"a", "b,\"c\"", ""}));
    EXPECT_EQ(rows[1].fields, (std::vector<std::string>{"multi\nline", "x"}));
    EXPECT_EQ(rows[1].line, 2);
    EXPECT_FALSE(trivia::volume::parse_csv("a,b\"c\n", rows, error));
    EXPECT_FALSE(trivia::volume::parse_csv("\"a\"b\n", rows, error));
}

}  // namespace
