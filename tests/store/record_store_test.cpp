// Keyed record store, driven the way the game drives its hall of fame:
// create, seed, position by key, replace; plus unique keys, searches past
// the end, slot exhaustion, access errors and interrupted updates.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "store/block_file.h"
#include "store/errors.h"
#include "store/record_store.h"
#include "tests/store/store_test_util.h"
#include "trivia/files/layouts.h"

namespace {

using trivia::hofldv;
using trivia::kHallOfFameFields;
using trivia::kHallOfFameRecordSize;

// Drives a hall-of-fame store through the cb* calls from one fixture that creates its three files,
// opens them for update and takes lock level 2 before each test, then closes the handle on
// teardown. Entry builds a whole record image: the slot at byte 0, the name at byte 3, a
// little-endian score at byte 29, and zeros elsewhere, so tests can compare records byte for byte.
// The helpers read the current position, walk a key index or the record chain backwards, and
// snapshot all three files. Later tests make the write layer fail after n writes to check that
// interrupted replacements and commits are refused or undone.
struct Entry {
    std::string slot, name;
    int32_t score = 0;
    std::vector<unsigned char> bytes() const {
        std::vector<unsigned char> r(kHallOfFameRecordSize, 0);
        std::memcpy(r.data(), slot.c_str(), slot.size());
        std::memcpy(r.data() + 3, name.c_str(), name.size());
        le::put32(r.data() + 29, static_cast<uint32_t>(score));
        return r;
    }
};

class HallOfFameTest : public StoreDirTest {
protected:
    // Null whenever no store is open; TearDown closes only a non-null handle, so every test that
    // closes it itself sets it back to null to avoid a second close.
    CBFILE* cb = nullptr;

    void SetUp() override {
        StoreDirTest::SetUp();
        // The store must exist first: opening a missing store in "r+" mode fails with ENOENT, as
        // AccessErrors shows.
        ASSERT_EQ(cbcreate("tgvf1ho.dat", kHallOfFameRecordSize, kHallOfFameFields, hofldv.data()), 0);
        open_locked();
    }
    void TearDown() override {
        if (cb) cbclose(cb);
        StoreDirTest::TearDown();
    }
    // A failed assertion in this void helper returns only from the helper, so the test goes on;
    // the ASSERTs still mark the test failed.
    void open_locked() {
        cb = cbopen("tgvf1ho.dat", "r+", kHallOfFameFields, hofldv.data());
        ASSERT_NE(cb, nullptr) << errno;
        // AccessErrors shows that lock 1 refuses inserts and lock 0 refuses key reads, so level 2
        // is what these tests' inserts, replacements and key walks need.
        ASSERT_EQ(cblock(cb, 2), 0) << errno;
    }
    // Ten records with slots "1" to "10", blank names and score 0, so every score ties; the record
    // walks below show them at positions 1 to 10 in insert order.
    void seed() {
        for (int i = 1; i <= 10; ++i)
            ASSERT_EQ(cbinsert(cb, Entry{std::to_string(i), std::string(25, ' '), 0}.bytes().data()), 0);
    }
    cbrpos_t position() {
        // Starts at 99 so a cbgetrcur that leaves it untouched is not mistaken for 0 (no current
        // record) or for a real position.
        cbrpos_t p = 99;
        EXPECT_EQ(cbgetrcur(cb, &p), 0);
        return p;
    }
    // An empty result when cbkeyfirst fails, for example with no records; otherwise the walk ends
    // when the position becomes 0 after the last key, or after 100 entries, so a looping index
    // cannot hang the test.
    std::vector<cbrpos_t> key_walk(int field) {
        std::vector<cbrpos_t> out;
        if (cbkeyfirst(cb, field) != 0) return out;
        while (position() != 0 && out.size() < 100) {
            out.push_back(position());
            EXPECT_EQ(cbkeynext(cb, field), 0);
        }
        return out;
    }
    // After cbsetrcur with a null position, cbrecprev steps back from the end; inserting each
    // position at the front yields forward record order, ending on an error, on position 0 or
    // after 100 entries.
    std::vector<cbrpos_t> record_order() {
        std::vector<cbrpos_t> back;
        EXPECT_EQ(cbsetrcur(cb, nullptr), 0);
        while (cbrecprev(cb) == 0 && position() != 0 && back.size() < 100) back.insert(back.begin(), position());
        return back;
    }
    // The ASSERT covers running the checker at all; its findings are EXPECTed and printed one per
    // line through problems.
    void expect_sound() {
        CheckReport report;
        ASSERT_TRUE(check_store("tgvf1ho.dat", kHallOfFameRecordSize, kHallOfFameFields, hofldv.data(), report));
        EXPECT_TRUE(report.ok()) << problems(report);
    }
    // Record file, slot index, score index, in the same order as the names arrays in the
    // interruption tests.
    std::vector<std::vector<unsigned char>> all_files() {
        return {read_bytes("tgvf1ho.dat"), read_bytes("tgvf1ho1.ndx"), read_bytes("tgvf1ho.ndx")};
    }
};

// The inserted record stays in the transaction until cbcommit; only then do all three files grow
// and the count becomes 1.
TEST_F(HallOfFameTest, SizesAfterCreateAndFirstInsert) {
    EXPECT_EQ(file_size("tgvf1ho.dat"), 20);
    EXPECT_EQ(file_size("tgvf1ho1.ndx"), 30);
    EXPECT_EQ(file_size("tgvf1ho.ndx"), 30);
    EXPECT_EQ(cbcount(cb), 0);
    ASSERT_EQ(cbinsert(cb, Entry{"1", "A", 5}.bytes().data()), 0);
    EXPECT_EQ(file_size("tgvf1ho.dat"), 20);  // the files change when the transaction ends
    ASSERT_EQ(cbcommit(cb), 0);
    EXPECT_EQ(file_size("tgvf1ho.dat"), 20 + 33 + 8);
    EXPECT_EQ(file_size("tgvf1ho1.ndx"), 30 + 10 * 7 + 54);  // 3-byte slot + position
    EXPECT_EQ(file_size("tgvf1ho.ndx"), 30 + 10 * 8 + 54);   // 4-byte score + position
    EXPECT_EQ(cbcount(cb), 1);
}

// With all scores tied, key-first on the score is position 1; giving it 500 keeps its block and
// record order but moves it last in the score index. After close, check and reopen, key-first on
// the score gives position 2, so the change reached the files.
TEST_F(HallOfFameTest, WinnerReplacesTheLowestEntryInPlace) {
    seed();
    EXPECT_EQ(cbcount(cb), 10);
    ASSERT_EQ(cbkeyfirst(cb, 2), 0);
    EXPECT_EQ(position(), 1u);  // equal scores: the lowest position first
    std::vector<unsigned char> rec(kHallOfFameRecordSize);
    ASSERT_EQ(cbgetr(cb, rec.data()), 0);
    EXPECT_EQ(rec, (Entry{"1", std::string(25, ' '), 0}.bytes()));
    std::vector<cbrpos_t> order_before = record_order();
    ASSERT_EQ(cbkeyfirst(cb, 2), 0);
    ASSERT_EQ(cbputr(cb, Entry{"1", "Winner", 500}.bytes().data()), 0);
    EXPECT_EQ(position(), 1u);  // the freed block is reused
    EXPECT_EQ(record_order(), order_before);
    EXPECT_EQ(key_walk(2), (std::vector<cbrpos_t>{2, 3, 4, 5, 6, 7, 8, 9, 10, 1}));
    // Slots sort as strings: "1", "10", "2", ...
    EXPECT_EQ(key_walk(0), (std::vector<cbrpos_t>{1, 10, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_EQ(cblock(cb, 0), 0);
    ASSERT_EQ(cbclose(cb), 0);
    cb = nullptr;
    expect_sound();
    open_locked();
    ASSERT_EQ(cbkeyfirst(cb, 2), 0);
    EXPECT_EQ(position(), 2u);
}

// The lock is cycled before the snapshot and again before the comparison, so both snapshots are
// taken at the same point; the refused insert of slot "3" must leave position 5 current and every
// byte unchanged.
TEST_F(HallOfFameTest, DuplicateUniqueValueIsRefusedAndChangesNothing) {
    seed();
    ASSERT_EQ(cblock(cb, 0), 0);
    ASSERT_EQ(cblock(cb, 2), 0);
    auto before = all_files();
    cbrpos_t five = 5;
    ASSERT_EQ(cbsetrcur(cb, &five), 0);
    EXPECT_EQ(cbinsert(cb, Entry{"3", "Dup", 7}.bytes().data()), -1);
    EXPECT_EQ(errno, CBERR_DUPLICATE);
    EXPECT_EQ(position(), 5u);
    ASSERT_EQ(cblock(cb, 0), 0);
    EXPECT_EQ(all_files(), before);
}

// Record 4 given slot "7" would clash with record 7: the call fails, the count stays 10, and the
// slot index still finds "4" at position 4.
TEST_F(HallOfFameTest, ReplaceThatWouldDuplicateAUniqueValueKeepsTheRecord) {
    seed();
    cbrpos_t four = 4;
    ASSERT_EQ(cbsetrcur(cb, &four), 0);
    EXPECT_EQ(cbputr(cb, Entry{"7", "Clash", 1}.bytes().data()), -1);
    EXPECT_EQ(errno, CBERR_DUPLICATE);
    EXPECT_EQ(cbcount(cb), 10);
    // A result of 1 means an exact match; KeySearchPositionsOnTheFirstValueNotBelow shows 0 for
    // landing on the next larger value.
    EXPECT_EQ(cbkeysrch(cb, 0, "4\0"), 1);
    EXPECT_EQ(position(), 4u);
    // Keeping its own unique value is fine.
    ASSERT_EQ(cbputr(cb, Entry{"4", "Same slot", 9}.bytes().data()), 0);
    EXPECT_EQ(position(), 4u);
    expect_sound();
}

// "10" matches exactly at position 10; "0" sorts before "1" and lands on position 1; "99" sorts
// after every slot, so the position becomes 0 and both cbgetr and cbputr fail with CBERR_NOCUR.
TEST_F(HallOfFameTest, KeySearchPositionsOnTheFirstValueNotBelow) {
    seed();
    std::vector<unsigned char> rec(kHallOfFameRecordSize);
    EXPECT_EQ(cbkeysrch(cb, 0, "10"), 1);
    EXPECT_EQ(position(), 10u);
    EXPECT_EQ(cbkeysrch(cb, 0, "0\0"), 0);
    EXPECT_EQ(position(), 1u);             // "1" is the next larger value
    EXPECT_EQ(cbkeysrch(cb, 0, "99"), 0);  // larger than every value
    EXPECT_EQ(position(), 0u);
    EXPECT_EQ(cbgetr(cb, rec.data()), -1);
    EXPECT_EQ(errno, CBERR_NOCUR);
    EXPECT_EQ(cbputr(cb, rec.data()), -1);
    EXPECT_EQ(errno, CBERR_NOCUR);
}

TEST_F(HallOfFameTest, AccessErrors) {
    std::vector<unsigned char> rec(kHallOfFameRecordSize);
    EXPECT_EQ(cbkeyfirst(cb, 2), -1);  // no records
    EXPECT_EQ(errno, CBERR_NOCUR);
    EXPECT_EQ(cbkeyfirst(cb, 1), -1);
    EXPECT_EQ(errno, CBERR_NOTKEYED);
    EXPECT_EQ(cbkeysrch(cb, 3, rec.data()), -1);
    EXPECT_EQ(errno, EINVAL);
    // Only levels up to 2 appear in these tests; 5 is refused with EINVAL.
    EXPECT_EQ(cblock(cb, 5), -1);
    EXPECT_EQ(errno, EINVAL);
    ASSERT_EQ(cblock(cb, 1), 0);
    EXPECT_EQ(cbinsert(cb, rec.data()), -1);
    EXPECT_EQ(errno, CBERR_LOCK);
    ASSERT_EQ(cblock(cb, 0), 0);
    EXPECT_EQ(cbkeyfirst(cb, 0), -1);
    EXPECT_EQ(errno, CBERR_LOCK);
    // A handle opened with "r" cannot take lock 2 (CBERR_MODE), and a second close of the same
    // handle fails the same way.
    CBFILE* ro = cbopen("tgvf1ho.dat", "r", kHallOfFameFields, hofldv.data());
    ASSERT_NE(ro, nullptr);
    EXPECT_EQ(cblock(ro, 2), -1);
    EXPECT_EQ(errno, CBERR_MODE);
    EXPECT_EQ(cbclose(ro), 0);
    EXPECT_EQ(cbclose(ro), -1);
    EXPECT_EQ(errno, CBERR_MODE);
    // "w+" is not an accepted open mode.
    EXPECT_EQ(cbopen("tgvf1ho.dat", "w+", kHallOfFameFields, hofldv.data()), nullptr);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(cbopen("tgvf1hm.dat", "r+", kHallOfFameFields, trivia::hmfldv.data()), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(cbcreate("tgvf1ho.dat", kHallOfFameRecordSize, kHallOfFameFields, hofldv.data()), -1);
    EXPECT_EQ(errno, EEXIST);
    // A pointer that did not come from cbopen is refused with EINVAL.
    EXPECT_EQ(cbgetr(reinterpret_cast<CBFILE*>(rec.data()), rec.data()), -1);
    EXPECT_EQ(errno, EINVAL);
}

// The stray score index stops the create with EEXIST; the record file and slot index it had
// already made are removed, while the foreign 3-byte file is left as it was.
TEST_F(HallOfFameTest, FailedCreateRemovesWhatItCreated) {
    write_bytes("tgvf1hm.ndx", {1, 2, 3});  // the score index of another store is in the way
    EXPECT_EQ(cbcreate("tgvf1hm.dat", kHallOfFameRecordSize, kHallOfFameFields, trivia::hmfldv.data()), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(file_size("tgvf1hm.dat"), -1);
    EXPECT_EQ(file_size("tgvf1hm1.ndx"), -1);
    EXPECT_EQ(file_size("tgvf1hm.ndx"), 3);
}

// Failing each write of a replacement in turn: when it fails, the next lock
// refuses the store (record file -62, index file -42).
TEST_F(HallOfFameTest, InterruptedReplaceIsDetectedAtTheNextLock) {
    // Each round restores the seeded files, positions on the lowest score and fails the n-th write
    // of the replacement. A successful replace must leave a store that locks; a failed one must
    // make the next lock report damage. At least 10 of the 30 rounds must fail.
    seed();
    ASSERT_EQ(cbclose(cb), 0);
    cb = nullptr;
    auto pristine = all_files();
    const char* names[] = {"tgvf1ho.dat", "tgvf1ho1.ndx", "tgvf1ho.ndx"};
    int refused = 0;
    for (long n = 0; n < 30; ++n) {
        SCOPED_TRACE("write " + std::to_string(n));
        for (int i = 0; i < 3; ++i) write_bytes(names[i], pristine[i]);
        open_locked();
        ASSERT_EQ(cbkeyfirst(cb, 2), 0);
        // -1 switches the failure off again; StoreDirTest::TearDown does so too, so an assertion
        // that ends the test here cannot leave failing writes for later tests.
        b_fail_write_after(n);
        int rc = cbputr(cb, Entry{"1", "Winner", 500}.bytes().data());
        b_fail_write_after(-1);
        // The result is not checked: after a failed write the close may fail as well.
        cbclose(cb);
        cb = cbopen("tgvf1ho.dat", "r+", kHallOfFameFields, hofldv.data());
        ASSERT_NE(cb, nullptr);
        int lock = cblock(cb, 2);
        if (rc == 0) {
            EXPECT_EQ(lock, 0);
        } else {
            ++refused;
            EXPECT_EQ(lock, -1);
            EXPECT_TRUE(errno == CBERR_DAMAGED || errno == BTERR_DAMAGED) << errno;
        }
        cbclose(cb);
        cb = nullptr;
    }
    EXPECT_GE(refused, 10);
}

// A transaction's writes in place failing one after another: the task
// reports the failure, and the next open puts every file back byte for byte
// from the journal, unless the change was already whole.
TEST_F(HallOfFameTest, ACommitCutShortIsUndoneByTheNextOpen) {
    // The replacement itself succeeds; closing commits it, with the n-th write failing, and n
    // grows until a close succeeds. Each failed close that left the files changed counts as half
    // written, and the next open must restore the seeded bytes exactly. Afterwards the finished
    // commit must hold the winner.
    seed();
    ASSERT_EQ(cbclose(cb), 0);
    cb = nullptr;
    const auto pristine = all_files();
    const char* names[] = {"tgvf1ho.dat", "tgvf1ho1.ndx", "tgvf1ho.ndx"};
    int undone = 0;
    for (long n = 0;; ++n) {
        SCOPED_TRACE("write " + std::to_string(n));
        for (int i = 0; i < 3; ++i) write_bytes(names[i], pristine[i]);
        open_locked();
        ASSERT_EQ(cbkeyfirst(cb, 2), 0);
        ASSERT_EQ(cbputr(cb, Entry{"1", "Winner", 500}.bytes().data()), 0);
        b_fail_write_after(n);
        const int rc = cbclose(cb);
        b_fail_write_after(-1);
        cb = nullptr;
        // The only way out of the loop: once n is past the commit's writes, the close succeeds.
        if (rc == 0) break;                     // the commit had fewer writes than n
        if (all_files() != pristine) ++undone;  // half written
        open_locked();
        ASSERT_EQ(cbclose(cb), 0);
        cb = nullptr;
        EXPECT_EQ(pristine, all_files());
    }
    EXPECT_GE(undone, 2);
    open_locked();
    const auto winner = Entry{"1", "Winner", 500}.bytes();
    // Searches the score index with the winner's own score bytes taken at field 2's offset; 1
    // means an exact match.
    ASSERT_EQ(cbkeysrch(cb, 2, winner.data() + hofldv[2].offset), 1);
    std::vector<unsigned char> now(kHallOfFameRecordSize);
    ASSERT_EQ(cbgetr(cb, now.data()), 0);
    EXPECT_EQ(winner, now);
}

// The same, kept open: a commit that fails half way through its writes in
// place ends the lock, and the next lock puts the files back first.
TEST_F(HallOfFameTest, AFailedCommitEndsTheLockAndTheNextLockUndoesIt) {
    // Each round must fail the commit and stops at the first one that left the files changed. That
    // handle has then lost its lock (cbgetr gives CBERR_LOCK), and taking lock 2 again restores
    // the seeded bytes before anything else.
    seed();
    ASSERT_EQ(cbclose(cb), 0);
    cb = nullptr;
    const auto pristine = all_files();
    const char* names[] = {"tgvf1ho.dat", "tgvf1ho1.ndx", "tgvf1ho.ndx"};
    bool half_written = false;
    for (long n = 0; !half_written; ++n) {
        SCOPED_TRACE("write " + std::to_string(n));
        // The handle from the previous round is still open; it is closed before the files under it
        // are overwritten.
        if (cb) cbclose(cb);
        for (int i = 0; i < 3; ++i) write_bytes(names[i], pristine[i]);
        open_locked();
        ASSERT_EQ(cbkeyfirst(cb, 2), 0);
        ASSERT_EQ(cbputr(cb, Entry{"1", "Winner", 500}.bytes().data()), 0);
        b_fail_write_after(n);
        const int rc = cbcommit(cb);
        b_fail_write_after(-1);
        ASSERT_EQ(-1, rc) << "no write in place failed half way";
        half_written = all_files() != pristine;
    }
    std::vector<unsigned char> record(kHallOfFameRecordSize);
    EXPECT_EQ(cbgetr(cb, record.data()), -1);
    EXPECT_EQ(errno, CBERR_LOCK);
    ASSERT_EQ(cblock(cb, 2), 0);
    EXPECT_EQ(pristine, all_files());
    expect_sound();
}

// The plain store opens 60 times and the 61st open fails with CBERR_NOSLOT; the hall of fame opens
// 20 times and the 21st fails with BERR_NOSLOT. After all are closed, one more open must succeed.
TEST_F(StoreDirTest, SlotsRunOut) {
    // Stores without keys use one block-file slot each: the store table runs out.
    const CBFIELD plain[] = {{0, 4, CB_LONG, 0, nullptr}};
    ASSERT_EQ(cbcreate("p.dat", 4, 1, plain), 0);
    std::vector<CBFILE*> open;
    for (int i = 0; i < 60; ++i) {
        open.push_back(cbopen("p.dat", "r", 1, plain));
        ASSERT_NE(open.back(), nullptr) << i;
    }
    EXPECT_EQ(cbopen("p.dat", "r", 1, plain), nullptr);
    EXPECT_EQ(errno, CBERR_NOSLOT);
    for (CBFILE* cb : open) EXPECT_EQ(cbclose(cb), 0);
    // A hall of fame takes three block files: those run out after twenty.
    ASSERT_EQ(cbcreate("tgvf1ho.dat", kHallOfFameRecordSize, kHallOfFameFields, hofldv.data()), 0);
    open.clear();
    for (int i = 0; i < 20; ++i) {
        open.push_back(cbopen("tgvf1ho.dat", "r", kHallOfFameFields, hofldv.data()));
        ASSERT_NE(open.back(), nullptr) << i;
    }
    EXPECT_EQ(cbopen("tgvf1ho.dat", "r", kHallOfFameFields, hofldv.data()), nullptr);
    EXPECT_EQ(errno, BERR_NOSLOT);
    for (CBFILE* cb : open) EXPECT_EQ(cbclose(cb), 0);
    // Everything was given back.
    CBFILE* again = cbopen("tgvf1ho.dat", "r", kHallOfFameFields, hofldv.data());
    EXPECT_NE(again, nullptr);
    cbclose(again);
}

}  // namespace
