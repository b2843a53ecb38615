// Record file: sizes and header fields after create, insert and delete,
// reuse of freed blocks, record order, and interrupted updates.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "store/block_file.h"
#include "store/errors.h"
#include "store/record_file.h"
#include "tests/store/store_test_util.h"

namespace {

constexpr uint16_t kSize = 12;

// Each test starts with a new r.dat, open and locked at level 2; a test that closes ls itself sets
// it to null so TearDown skips the close.
class RecordFileTest : public StoreDirTest {
protected:
    LSFILE* ls = nullptr;

    void SetUp() override {
        StoreDirTest::SetUp();
        ASSERT_EQ(lscreate("r.dat", kSize), 0);
        ls = lsopen("r.dat", "r+");
        ASSERT_NE(ls, nullptr);
        ASSERT_EQ(lslock(ls, 2), 0);
    }
    void TearDown() override {
        if (ls) lsclose(ls);
        StoreDirTest::TearDown();
    }
    static std::vector<unsigned char> rec(unsigned char fill) { return std::vector<unsigned char>(kSize, fill); }

    // The record list as the store walks it, by first data byte.
    std::vector<int> walk() {
        std::vector<int> out;
        // Clearing the current record first makes the first lsnext land on the first record; each
        // record is named by its first data byte, and the size guard stops a list that loops.
        EXPECT_EQ(lssetcur(ls, nullptr), 0);
        for (;;) {
            EXPECT_EQ(lsnext(ls), 0);
            uint32_t pos = 0;
            lsgetcur(ls, &pos);
            if (pos == 0 || out.size() > 100) return out;
            unsigned char b = 0;
            EXPECT_EQ(lsgetrf(ls, 0, &b, 1), 0);
            out.push_back(b);
        }
    }
};

TEST_F(RecordFileTest, NewFileAndFirstInsertHaveTheDocumentedBytes) {
    EXPECT_EQ(file_size("r.dat"), 20);
    auto bytes = read_bytes("r.dat");
    std::vector<unsigned char> header(20, 0);
    // The only non-zero byte is the low byte of the record size, at offset 4.
    header[4] = kSize;
    EXPECT_EQ(bytes, header);
    ASSERT_EQ(lsinsert(ls, rec(0x41).data()), 0);
    // One block takes 8 bytes of links (next at 20, previous at 24) plus the 12 record bytes,
    // which start at 28.
    EXPECT_EQ(file_size("r.dat"), 20 + kSize + 8);
    EXPECT_EQ(u32_at("r.dat", 8), 1u);   // first
    EXPECT_EQ(u32_at("r.dat", 12), 1u);  // last
    EXPECT_EQ(u32_at("r.dat", 16), 1u);  // count
    EXPECT_EQ(u16_at("r.dat", 6), 0u);   // update flag cleared again
    EXPECT_EQ(u32_at("r.dat", 20), 0u);  // next
    EXPECT_EQ(u32_at("r.dat", 24), 0u);  // previous
    EXPECT_EQ(read_bytes("r.dat")[28], 0x41);
}

TEST_F(RecordFileTest, DeletingTheOnlyRecordFreesItsBlockForTheNextInsert) {
    ASSERT_EQ(lsinsert(ls, rec(1).data()), 0);
    ASSERT_EQ(lsdelcur(ls), 0);
    EXPECT_EQ(u32_at("r.dat", 8), 0u);
    EXPECT_EQ(u32_at("r.dat", 12), 0u);
    EXPECT_EQ(u32_at("r.dat", 16), 0u);
    EXPECT_EQ(u32_at("r.dat", 0), 1u);  // block 1 heads the free list
    uint32_t pos = 7;
    ASSERT_EQ(lsgetcur(ls, &pos), 0);
    EXPECT_EQ(pos, 0u);
    ASSERT_EQ(lsinsert(ls, rec(2).data()), 0);
    ASSERT_EQ(lsgetcur(ls, &pos), 0);
    EXPECT_EQ(pos, 1u);
    EXPECT_EQ(u32_at("r.dat", 0), 0u);
    // The freed block is reused, so the file does not grow.
    EXPECT_EQ(file_size("r.dat"), 20 + kSize + 8);
}

TEST_F(RecordFileTest, InsertGoesAfterTheCurrentRecordOrFirstWithoutOne) {
    ASSERT_EQ(lsinsert(ls, rec(1).data()), 0);
    ASSERT_EQ(lsinsert(ls, rec(2).data()), 0);  // after 1
    ASSERT_EQ(lssetcur(ls, nullptr), 0);
    ASSERT_EQ(lsinsert(ls, rec(3).data()), 0);  // no current record: at the start
    EXPECT_EQ(walk(), (std::vector<int>{3, 1, 2}));
    // Delete the middle one; the one after it becomes current.
    uint32_t pos = 1;
    ASSERT_EQ(lssetcur(ls, &pos), 0);
    ASSERT_EQ(lsdelcur(ls), 0);
    ASSERT_EQ(lsgetcur(ls, &pos), 0);
    EXPECT_EQ(pos, 2u);
    EXPECT_EQ(walk(), (std::vector<int>{3, 2}));
    ASSERT_EQ(lsprev(ls), 0);  // from none: the last
    ASSERT_EQ(lsgetcur(ls, &pos), 0);
    EXPECT_EQ(pos, 2u);
    CheckReport report;
    RecordImage im;
    ASSERT_TRUE(check_record_file("r.dat", kSize, im, report));
    EXPECT_TRUE(report.ok()) << problems(report);
}

TEST_F(RecordFileTest, AccessNeedsTheRightLockAndACurrentRecord) {
    unsigned char b[kSize];
    // Level 1 is not enough to insert, and level 0 is not enough even to move through the records.
    ASSERT_EQ(lslock(ls, 1), 0);
    EXPECT_EQ(lsinsert(ls, rec(1).data()), -1);
    EXPECT_EQ(errno, LSERR_LOCK);
    ASSERT_EQ(lslock(ls, 0), 0);
    EXPECT_EQ(lsnext(ls), -1);
    EXPECT_EQ(errno, LSERR_LOCK);
    ASSERT_EQ(lslock(ls, 2), 0);
    EXPECT_EQ(lsgetr(ls, b), -1);
    EXPECT_EQ(errno, LSERR_NOCUR);
    EXPECT_EQ(lsdelcur(ls), -1);
    EXPECT_EQ(errno, LSERR_NOCUR);
    ASSERT_EQ(lsinsert(ls, rec(1).data()), 0);
    // Bytes 8 to 12 run past the 12-byte record.
    EXPECT_EQ(lsgetrf(ls, 8, b, 5), -1);
    EXPECT_EQ(errno, LSERR_FIELD);
    EXPECT_EQ(lslock(ls, 7), -1);
    EXPECT_EQ(errno, EINVAL);
    LSFILE* ro = lsopen("r.dat", "r");
    ASSERT_NE(ro, nullptr);
    // A file opened with "r" cannot take the write lock.
    EXPECT_EQ(lslock(ro, 2), -1);
    EXPECT_EQ(errno, LSERR_MODE);
    EXPECT_EQ(lsclose(ro), 0);
    EXPECT_EQ(lsopen("r.dat", "w+"), nullptr);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(lscreate("tiny.dat", 3), -1);
    EXPECT_EQ(errno, EINVAL);
}

// Failing each write of an insertion or deletion in turn: the operation
// either completes or leaves the update flag set, so that the next lock
// refuses the file; the file can still be opened and closed.
TEST_F(RecordFileTest, InterruptedUpdateIsDetectedAtTheNextLock) {
    ASSERT_EQ(lsinsert(ls, rec(1).data()), 0);
    ASSERT_EQ(lsclose(ls), 0);
    ls = nullptr;
    auto pristine = read_bytes("r.dat");
    int interrupted = 0;
    for (bool deleting : {false, true}) {
        for (long n = 0; n < 12; ++n) {
            SCOPED_TRACE((deleting ? "delete, write " : "insert, write ") + std::to_string(n));
            // Each run starts again from the one-record file saved above.
            write_bytes("r.dat", pristine);
            LSFILE* f = lsopen("r.dat", "r+");
            ASSERT_NE(f, nullptr);
            ASSERT_EQ(lslock(f, 2), 0);
            // Makes record 1 current, so the delete has a target and the insert goes after it.
            ASSERT_EQ(lsnext(f), 0);
            b_fail_write_after(n);
            int rc = deleting ? lsdelcur(f) : lsinsert(f, rec(2).data());
            // Write failures are switched off again before the close, so only the operation itself
            // is cut short.
            b_fail_write_after(-1);
            EXPECT_EQ(lsclose(f), 0);
            f = lsopen("r.dat", "r+");
            ASSERT_NE(f, nullptr);
            if (rc == 0) {
                EXPECT_EQ(lslock(f, 2), 0);
            } else {
                ++interrupted;
                EXPECT_EQ(lslock(f, 2), -1);
                EXPECT_EQ(errno, LSERR_DAMAGED);
                CheckReport report;
                RecordImage im;
                check_record_file("r.dat", kSize, im, report);
                EXPECT_FALSE(report.ok());
            }
            EXPECT_EQ(lsclose(f), 0);
        }
    }
    // Requires that at least some cut-off points really interrupt the update, rather than every
    // run completing.
    EXPECT_GE(interrupted, 4);
}

}  // namespace
