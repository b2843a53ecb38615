// The question-file reader against tables written byte by byte, and the
// question loading into the program-wide question record.
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support.h"
#include "trivia/dbf/dbf.h"
#include "trivia/game_state.h"
#include "trivia/questions.h"

namespace {

using namespace trivia::dbf;

// Three records of three fields of widths 5, 8 and 3.
qtest::TableSpec small_table() {
    // Record 2 fills fields 1 and 2 to their full widths and record 3 fills field 3, so both exact
    // fit and blank padding are covered.
    qtest::TableSpec shape;
    shape.widths = {5, 8, 3};
    shape.records = {{"ab", "first", "x"}, {"cdefg", "second!!", "yy"}, {"h", "third", "zzz"}};
    return shape;
}

class DbfReader : public ::testing::Test {
protected:
    int16_t open_table(const qtest::TableSpec& shape) {
        qtest::write_file(path_, qtest::make_table(shape));
        return open_path(path_);
    }
    int16_t open_path(const std::string& path) {
        // At most size - 1 bytes are copied, so a long path is cut short instead of running past
        // file_name.
        std::strncpy(block_.file_name, path.c_str(), sizeof block_.file_name - 1);
        return d_open(&block_);
    }
    std::string field(int number, std::size_t capacity = 20) {
        char buffer[64];
        // Any byte d_getfld leaves unwritten before the terminator it writes shows up as '#' in
        // the result.
        std::memset(buffer, '#', sizeof buffer);
        d_getfld(&block_, number, buffer, capacity);
        return buffer;
    }

    qtest::TempDir dir_;
    // dir_ is declared before path_, so the directory exists by the time this initialiser asks it
    // for a path.
    std::string path_ = dir_.path("table.ovl");
    DbfBlock block_;
};

TEST_F(DbfReader, AcceptsDbaseThreeWithAndWithoutMemo) {
    for (uint8_t version : {uint8_t{0x03}, uint8_t{0x83}}) {
        qtest::TableSpec shape = small_table();
        shape.version = version;
        ASSERT_EQ(open_table(shape), kOk) << "version " << int{version};
        // A status of 1 marks an open block. current_record stays 0 until the first d_getrec call.
        EXPECT_EQ(block_.status, 1);
        EXPECT_EQ(block_.current_record, 0u);
        EXPECT_EQ(block_.field_count, 3);
        EXPECT_EQ(block_.record_count(), 3u);
        EXPECT_EQ(d_close(&block_), 0);
        EXPECT_EQ(block_.status, 0);
    }
}

TEST_F(DbfReader, RejectsOtherVersionsAndMonthZeroAndClosesTheFile) {
    struct Case {
        uint8_t version, month;
    };
    // The first three cases have versions other than 0x03 and 0x83. The last two have an accepted
    // version but month 0.
    for (const Case c : {Case{0x04, 12}, Case{0x02, 1}, Case{0x30, 5}, Case{0x03, 0}, Case{0x83, 0}}) {
        qtest::TableSpec shape = small_table();
        shape.version = c.version;
        shape.month = c.month;
        EXPECT_EQ(open_table(shape), kBadHeader) << int{c.version} << "/" << int{c.month};
        EXPECT_EQ(block_.status, 0);
        EXPECT_EQ(block_.file, nullptr);
        // A refused open leaves nothing to read from, so any record number is refused.
        EXPECT_EQ(d_getrec(&block_, 1), kBadRecord);
    }
}

TEST_F(DbfReader, RejectsTruncatedOrInconsistentHeaders) {
    const std::string good = qtest::make_table(small_table());
    // Fewer than 12 bytes; descriptors cut short; fields longer than a record.
    qtest::TableSpec too_short_records = small_table();
    too_short_records.extra_record_length = -2;
    // 10 bytes is less than the 12 the check needs. 40 bytes ends inside the first field
    // descriptor. The last table has a record length 2 bytes shorter than its fields add up to.
    for (const std::string& bytes : {good.substr(0, 10), good.substr(0, 40), qtest::make_table(too_short_records)}) {
        qtest::write_file(path_, bytes);
        EXPECT_EQ(open_path(path_), kBadHeader) << bytes.size() << " bytes";
        EXPECT_EQ(block_.file, nullptr);
    }
}

TEST_F(DbfReader, RefusesAFileShorterThanItsHeaderSays) {
    const std::string whole = qtest::make_table(small_table());
    // Records start after the 32-byte header, three 32-byte descriptors and one terminator byte,
    // at 129. Each record is one deletion-flag byte plus the field widths, 17 bytes. Three records
    // therefore end at 180.
    const std::size_t records_at = 32 + 3 * 32 + 1, record_length = 1 + 5 + 8 + 3;
    struct Case {
        const char* what;
        std::size_t size;
        int16_t code;
    };
    // The end-of-file mark is optional, but every record the header counts must be present. 179
    // bytes is one short and is refused.
    const Case cases[] = {
        {"whole, with the end-of-file mark", whole.size(), kOk},
        {"every record, no end-of-file mark", records_at + 3 * record_length, kOk},
        {"last record one byte short", records_at + 3 * record_length - 1, kBadHeader},
        {"only the first record", records_at + record_length, kBadHeader},
        {"header and descriptors only", records_at, kBadHeader},
    };
    for (const Case& c : cases) {
        qtest::write_file(path_, whole.substr(0, c.size));
        EXPECT_EQ(open_path(path_), c.code) << c.what;
        EXPECT_EQ(block_.status, c.code == kOk ? 1 : 0) << c.what;
        EXPECT_EQ(block_.file == nullptr, c.code != kOk) << c.what;
    }
}

TEST_F(DbfReader, ARecordCutShortAfterOpeningIsNeverTakenForTheRecordAsked) {
    ASSERT_EQ(open_table(small_table()), kOk);
    ASSERT_EQ(d_getrec(&block_, 1), kOk);
    ASSERT_EQ(field(2), "first   ");
    // The file shrinks under the open reader: record 2 is half there, 3 gone.
    const std::size_t records_at = 32 + 3 * 32 + 1, record_length = 1 + 5 + 8 + 3;
    // The file is cut to 129 + 17 + 8 = 154 bytes, so record 2 has 8 of its 17 bytes and record 3
    // has none.
    ASSERT_EQ(0, truncate(path_.c_str(), static_cast<off_t>(records_at + record_length + 8)));
    for (uint32_t number : {2u, 3u}) {
        EXPECT_EQ(d_getrec(&block_, number), kShortRecord) << number;
        // A short read resets current_record to 0 and empties every field, so no part of record 1
        // is mistaken for the record that was asked for.
        EXPECT_EQ(block_.current_record, 0u) << number;
        for (int f = 1; f <= 3; ++f) EXPECT_EQ(field(f), "") << "record " << number << " field " << f;
    }
    EXPECT_EQ(d_getrec(&block_, 1), kOk) << "what is still there reads as before";
    EXPECT_EQ(field(2), "first   ");
}

TEST_F(DbfReader, CannotOpenMissingFileOrFolder) {
    EXPECT_EQ(open_path(dir_.path("missing.ovl")), kCannotOpen);
    EXPECT_EQ(open_path(dir_.dir()), kCannotOpen);  // a folder is no volume
    EXPECT_EQ(block_.status, 0);
    // d_close returns EOF when the block holds no open file.
    EXPECT_EQ(d_close(&block_), EOF);  // nothing was open
}

// The volume is only ever read, so a file the user may read but not write
// (a folder shared read-only, a copy owned by another player of the
// family) opens.  Root may write any file, so as root the open is tried in a
// child process that has given up root for the "nobody" user.
TEST_F(DbfReader, OpensAFileTheUserMayOnlyRead) {
    ASSERT_EQ(open_table(small_table()), kOk);
    d_close(&block_);
    // The file becomes read-only for everyone. The folder stays searchable, so the file can still
    // be reached by its path.
    ASSERT_EQ(chmod(path_.c_str(), 0444), 0);
    ASSERT_EQ(chmod(dir_.dir().c_str(), 0755), 0);
    if (geteuid() != 0) {
        EXPECT_EQ(open_path(path_), kOk);
        return;
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group must be dropped before the user: once the process is no longer root, it may no
        // longer change its group. Exit code 77 marks a failed switch, and the parent turns that
        // into a skip.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(77);
        DbfBlock block;
        std::strncpy(block.file_name, path_.c_str(), sizeof block.file_name - 1);
        // The parent gets d_open's result back as the child's exit status.
        _exit(d_open(&block));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "running as root and cannot switch to user nobody";
    EXPECT_EQ(WEXITSTATUS(status), kOk);
}

// A symbolic link (to a sound volume or to nowhere), a FIFO with no writer
// and a folder are refused at once: nothing waits for a writer that never
// comes, and no link is followed.
TEST_F(DbfReader, RefusesLinksFifosAndFoldersWithoutWaiting) {
    ASSERT_EQ(open_table(small_table()), kOk);
    d_close(&block_);
    const std::string link = dir_.path("link.ovl"), dangling = dir_.path("dangling.ovl"), fifo = dir_.path("fifo.ovl");
    ASSERT_EQ(symlink(path_.c_str(), link.c_str()), 0);
    ASSERT_EQ(symlink("/nonexistent/x", dangling.c_str()), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading blocks until a writer appears, so an open that did not refuse it
    // at once would hang this test.
    for (const std::string& odd : {link, dangling, fifo, dir_.dir()}) {
        EXPECT_EQ(open_path(odd), kCannotOpen) << odd;
        EXPECT_EQ(block_.status, 0) << odd;
    }
}

TEST_F(DbfReader, ReadsFirstAndLastRecordsAndRefusesOutOfRange) {
    ASSERT_EQ(open_table(small_table()), kOk);
    EXPECT_EQ(d_getrec(&block_, 3), kOk);
    EXPECT_EQ(field(2), "third   ");
    EXPECT_EQ(d_getrec(&block_, 1), kOk);
    EXPECT_EQ(block_.current_record, 1u);
    EXPECT_EQ(field(1), "ab   ");
    EXPECT_EQ(field(2), "first   ");
    // Record numbers are 1-based, so 0 and 4 (one past the count) are both out of range, as is the
    // largest 32-bit value.
    for (uint32_t number : {0u, 4u, 0xFFFFFFFFu}) {
        EXPECT_EQ(d_getrec(&block_, number), kBadRecord) << number;
        EXPECT_EQ(block_.current_record, 1u);
        EXPECT_EQ(field(2), "first   ") << "the buffer keeps record 1";
    }
}

TEST_F(DbfReader, CopiesFieldsWholeOrCutToTheDestination) {
    ASSERT_EQ(open_table(small_table()), kOk);
    ASSERT_EQ(d_getrec(&block_, 2), kOk);
    EXPECT_EQ(field(1), "cdefg");  // fills its width: no trailing blank
    EXPECT_EQ(field(2), "second!!");
    EXPECT_EQ(field(3), "yy ");     // short text: blank padding kept
    // The capacity counts characters: 3 gives "sec", and the terminator comes after them.
    EXPECT_EQ(field(2, 3), "sec");  // cut to the destination's capacity
    EXPECT_EQ(field(2, 0), "");
    char buffer[8] = "xxxxxxx";
    // The return value is the field's type letter, 'C' for this character field.
    EXPECT_EQ(d_getfld(&block_, 3, buffer, 7), 'C');
}

TEST_F(DbfReader, FieldNumbersOutsideTheTableGiveEmptyText) {
    ASSERT_EQ(open_table(small_table()), kOk);
    ASSERT_EQ(d_getrec(&block_, 1), kOk);
    for (int number : {0, -1, 4, 16}) {
        char buffer[8] = "xxxxxxx";
        // A field number outside 1..field_count returns 0 and leaves an empty string.
        EXPECT_EQ(d_getfld(&block_, number, buffer, 7), 0) << number;
        EXPECT_STREQ(buffer, "") << number;
    }
}

TEST_F(DbfReader, ReopeningAndClosingReleaseEverything) {
    ASSERT_EQ(open_table(small_table()), kOk);
    ASSERT_EQ(d_getrec(&block_, 2), kOk);
    // Reopening an open block closes the old file first and starts again with no current record.
    ASSERT_EQ(open_path(path_), kOk);  // an open block is closed first
    EXPECT_EQ(block_.current_record, 0u);
    EXPECT_EQ(d_close(&block_), 0);
    EXPECT_EQ(block_.file, nullptr);
    EXPECT_EQ(block_.descriptors, nullptr);
    EXPECT_EQ(block_.record, nullptr);
    EXPECT_EQ(d_close(&block_), EOF);
    // After close, field reads give empty text instead of the last record's data.
    EXPECT_EQ(field(1), "");
}

// --- load_question -------------------------------------------------------

std::vector<std::string> question_fields(int number) {
    // The record number appears in several fields so tests can tell records apart. The fourth
    // field (the third question line) is always empty.
    const std::string n = std::to_string(number);
    return {"Topic " + n, "Line one " + n, "Line two " + n, "",           "Answer " + n,
            "Choice two", "Choice three",  "Choice four",   "Hint one",   "Hint two",
            "Trivia one", "Trivia two",    "Trivia three",  "Right " + n, "Wrong " + n};
}

// The 15 field widths of a question volume, in field order. Each record is 1 + 585 = 586 bytes.
const uint8_t kVolumeWidths[] = {20, 55, 55, 55, 30, 30, 30, 30, 40, 40, 40, 40, 40, 40, 40};

class LoadQuestion : public DbfReader {
protected:
    // Every test starts from an empty question record, so nothing is left over from an earlier
    // test.
    void SetUp() override { trivia::q = trivia::QuestionRecord{}; }
    qtest::TableSpec volume(std::size_t count) {
        qtest::TableSpec shape;
        shape.widths.assign(std::begin(kVolumeWidths), std::end(kVolumeWidths));
        for (std::size_t k = 1; k <= count; ++k) shape.records.push_back(question_fields(static_cast<int>(k)));
        return shape;
    }
};

TEST_F(LoadQuestion, FillsTheFifteenBuffersInFieldOrder) {
    ASSERT_EQ(open_table(volume(150)), kOk);
    for (int32_t number : {1, 150}) {
        trivia::q.dbf_rec = number;
        trivia::load_question(&block_);
        const std::string n = std::to_string(number);
        const char* buffers[] = {trivia::q.topic,          trivia::q.question_line1, trivia::q.question_line2,
                                 trivia::q.question_line3, trivia::q.answer,         trivia::q.choice2,
                                 trivia::q.choice3,        trivia::q.choice4,        trivia::q.hint1,
                                 trivia::q.hint2,          trivia::q.trivia1,        trivia::q.trivia2,
                                 trivia::q.trivia3,        trivia::q.correct,        trivia::q.wrong};
        const auto expected = question_fields(number);
        for (std::size_t k = 0; k < expected.size(); ++k) {
            std::string padded = expected[k];
            // Fields come back padded with blanks to their widths, so the expected text is padded
            // the same way.
            padded.resize(kVolumeWidths[k], ' ');
            EXPECT_EQ(buffers[k], padded) << "record " << number << " field " << k + 1;
        }
    }
}

TEST_F(LoadQuestion, OutOfRangeRecordLeavesThePreviousQuestion) {
    ASSERT_EQ(open_table(volume(150)), kOk);
    trivia::q.dbf_rec = 7;
    trivia::load_question(&block_);
    for (int32_t number : {0, 151, -1}) {
        trivia::q.dbf_rec = number;
        trivia::load_question(&block_);
        // For numbers outside 1..150, load_question leaves the record that is already loaded in
        // place.
        EXPECT_STREQ(trivia::q.answer, "Answer 7                      ") << number;
    }
}

TEST_F(LoadQuestion, ARecordTheFileNoLongerHoldsLeavesNoStaleQuestion) {
    ASSERT_EQ(open_table(volume(150)), kOk);
    trivia::q.dbf_rec = 7;
    trivia::load_question(&block_);
    ASSERT_STREQ(trivia::q.answer, "Answer 7                      ");
    // Data starts at 32 + 15 * 32 + 1 = 513, so 2000 bytes hold two whole 586-byte records and
    // part of a third. Record 120 is gone.
    ASSERT_EQ(0, truncate(path_.c_str(), 2000));  // the volume shrinks while the game runs
    trivia::q.dbf_rec = 120;
    trivia::load_question(&block_);
    // Every buffer is emptied instead of keeping record 7's texts.
    for (const char* buffer : {trivia::q.topic, trivia::q.question_line1, trivia::q.answer, trivia::q.choice4,
                               trivia::q.hint1, trivia::q.wrong})
        EXPECT_STREQ(buffer, "");
}

// A volume holds 1 to 150 questions; a file with more records plays its
// first 150.
TEST_F(LoadQuestion, TheGameAsksForFifteenFieldsAndAtLeastOneQuestion) {
    struct Case {
        const char* what;
        std::size_t records, fields;
        bool complete;
        int16_t count;  // questions played
    };
    const Case cases[] = {
        {"the shipped volume's shape", 150, 15, true, 150},
        {"more records and fields", 151, 16, true, 150},
        {"149 records", 149, 15, true, 149},
        {"one record", 1, 15, true, 1},
        {"no record", 0, 15, false, 0},
        {"14 fields", 150, 14, false, 150},
    };
    for (const Case& c : cases) {
        qtest::TableSpec shape = volume(c.records);
        // Extra fields are added with width 10, and cutting the list to 14 drops the last field.
        shape.widths.resize(c.fields, 10);
        ASSERT_EQ(open_table(shape), kOk) << c.what;
        // A volume is complete only with at least 15 fields and at least one record. The count is
        // capped at 150 but does not depend on the field count.
        EXPECT_EQ(trivia::question_volume_complete(block_), c.complete) << c.what;
        EXPECT_EQ(trivia::volume_question_count(block_), c.count) << c.what;
    }
    d_close(&block_);
    // A closed block is never a complete volume.
    EXPECT_FALSE(trivia::question_volume_complete(block_)) << "a closed volume";
}

// The title of a volume of the player's own: the first line of its file, in
// the game's code page, trimmed and cut to the room the screens have.
TEST(VolumeTitle, ReadsTheFirstLineInTheGamesCodePage) {
    struct Case {
        const char* what;
        std::string text;  // the file; "-" for no file
        std::string title;
    };
    const Case cases[] = {
        {"no file", "-", ""},
        {"empty", "", ""},
        {"plain", "The Chemical Elements\n", "The Chemical Elements"},
        {"blanks and CRLF", "  Rivers  \r\nsecond line\n", "Rivers"},
        {"mapped", "\u201CCaf\u00E9s\u201D \u2013 \u2713", "\"Caf\x82s\" - ?"},
        {"too long", std::string(60, 'x'), std::string(29, 'x')},
    };
    for (const Case& c : cases) {
        qtest::TempDir dir;
        const std::string path = dir.path("tgvf1.ttl");
        // The "no file" case writes nothing, so the path does not exist.
        if (c.text != "-") qtest::write_file(path, c.text);
        // The characters in the "mapped" case that the code page holds come back as its bytes, and
        // the check mark it lacks becomes '?'. The 60-character title is cut to 29.
        EXPECT_EQ(trivia::read_volume_title(path.c_str()), c.title) << c.what;
    }
}

TEST_F(LoadQuestion, FieldsWiderThanTheBuffersAreCut) {
    qtest::TableSpec shape = volume(1);
    // Cutting an early field must not shift the ones after it, which is why the last field is
    // checked too.
    shape.widths[0] = 30;  // topic holds 20
    shape.widths[4] = 60;  // answer holds 30
    shape.records[0][0] = std::string(30, 'T');
    shape.records[0][4] = std::string(60, 'A');
    ASSERT_EQ(open_table(shape), kOk);
    trivia::q.dbf_rec = 1;
    trivia::load_question(&block_);
    EXPECT_EQ(std::string(trivia::q.topic), std::string(20, 'T'));
    EXPECT_EQ(std::string(trivia::q.answer), std::string(30, 'A'));
    EXPECT_EQ(std::string(trivia::q.wrong).substr(0, 7), "Wrong 1");
}

TEST_F(LoadQuestion, MissingFieldsLeaveEmptyBuffers) {
    qtest::TableSpec shape = volume(2);
    shape.widths.resize(4);  // topic and the three question lines only
    ASSERT_EQ(open_table(shape), kOk);
    // A buffer whose field is missing is cleared rather than left with its old text.
    std::strcpy(trivia::q.answer, "stale");
    trivia::q.dbf_rec = 2;
    trivia::load_question(&block_);
    EXPECT_STREQ(trivia::q.topic, "Topic 2             ");
    EXPECT_STREQ(trivia::q.answer, "");
    EXPECT_STREQ(trivia::q.wrong, "");
}

}  // namespace
