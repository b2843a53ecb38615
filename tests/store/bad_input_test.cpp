// Damaged and foreign files: the store refuses them with a clear errno and
// never reads or writes out of bounds (the sanitizers watch), and the
// checker reports them instead of trusting them.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "store/btree.h"
#include "store/errors.h"
#include "store/record_file.h"
#include "store/record_store.h"
#include "store/repair.h"
#include "tests/store/store_test_util.h"
#include "trivia/files/layouts.h"

namespace {

using trivia::hofldv;
using trivia::kHallOfFameFields;
using trivia::kHallOfFameRecordSize;

// The hall-of-fame store is one record file and two indexes, tgvf1ho.dat, tgvf1ho1.ndx and
// tgvf1ho.ndx; the byte offsets used below refer to this layout.
class BadInputTest : public StoreDirTest {
protected:
    // A hall of fame with ten entries, closed.
    void make_store() {
        ASSERT_EQ(cbcreate("tgvf1ho.dat", kHallOfFameRecordSize, kHallOfFameFields, hofldv.data()), 0);
        CBFILE* cb = cbopen("tgvf1ho.dat", "r+", kHallOfFameFields, hofldv.data());
        ASSERT_NE(cb, nullptr);
        // The store is locked with mode 2 before any insert, and cblock(cb, 0) undoes the lock.
        ASSERT_EQ(cblock(cb, 2), 0);
        for (int i = 1; i <= 10; ++i) {
            std::vector<unsigned char> r(kHallOfFameRecordSize, 0);
            std::string slot = std::to_string(i);
            // The record begins with its slot number as text, the key that field 0 is searched by,
            // as in "5".
            std::copy(slot.begin(), slot.end(), r.begin());
            // The value at byte 29 repeats across the ten records (i = 1 and i = 8 both give 3).
            r[29] = static_cast<unsigned char>(i * 3 % 7);
            ASSERT_EQ(cbinsert(cb, r.data()), 0);
        }
        ASSERT_EQ(cbclose(cb), 0);
    }

    // Opens and locks the store; on success exercises every read and write
    // path a little. Returns the lock's errno (0 when it locked).
    int use_store() {
        // Only a failed open or a failed lock is reported. The result of every later call is
        // ignored, since those calls only have to run without going out of bounds.
        CBFILE* cb = cbopen("tgvf1ho.dat", "r+", kHallOfFameFields, hofldv.data());
        if (!cb) return errno;
        int err = cblock(cb, 2) == 0 ? 0 : errno;
        if (err == 0) {
            std::vector<unsigned char> r(kHallOfFameRecordSize, 0);
            for (int field : {0, 2}) {
                if (cbkeyfirst(cb, field) != 0) continue;
                // The cap of 40 steps ends a walk even when damaged links never reach the end.
                for (int i = 0; i < 40 && cbkeynext(cb, field) == 0; ++i) cbgetr(cb, r.data());
            }
            cbkeysrch(cb, 0, "5\0");
            cbgetr(cb, r.data());
            // The found record is rewritten with byte 29 set to 99, a copy keyed 'x' is inserted
            // and then deleted, and the list is walked backwards.
            r[0] = '5';
            r[29] = 99;
            cbputr(cb, r.data());
            r[0] = 'x';
            cbinsert(cb, r.data());
            cbdelcur(cb);
            for (int i = 0; i < 40 && cbrecprev(cb) == 0; ++i) cbgetr(cb, r.data());
            cblock(cb, 0);
        }
        cbclose(cb);
        return err;
    }

    // Starts again from a sound store.
    void make_fresh_store() {
        // All three files go, so make_store starts again from nothing.
        for (const char* n : {"tgvf1ho.dat", "tgvf1ho1.ndx", "tgvf1ho.ndx"}) std::remove(n);
        make_store();
    }

    static bool checker_finds_problems() {
        CheckReport report;
        check_store("tgvf1ho.dat", kHallOfFameRecordSize, kHallOfFameFields, hofldv.data(), report);
        // True when the report holds at least one problem; notes alone leave it ok.
        return !report.ok();
    }
};

// What the checker finds is told by file, kind and place; the printed line
// is made from that, and a file is sound when no problem names it.
TEST_F(BadInputTest, FindingsNameTheFileWhatAndWhere) {
    make_store();
    // The third record's link back names the first instead of the second.
    const uint32_t block_size = kHallOfFameRecordSize + 8u;
    auto bytes = read_bytes("tgvf1ho.dat");
    le::put32(bytes.data() + kRecordHeaderSize + 2 * block_size + 4, 1);
    write_bytes("tgvf1ho.dat", bytes);

    CheckReport report;
    check_store("tgvf1ho.dat", kHallOfFameRecordSize, kHallOfFameFields, hofldv.data(), report);
    // A single bad link yields two problems: the link itself and the mismatch between the backward
    // walk and the forward walk.
    ASSERT_EQ(report.problem_count(), 2u) << problems(report);
    // The findings hold notes as well as problems, so the first finding that is a problem is
    // looked up.
    const auto first_problem =
        std::find_if(report.findings.begin(), report.findings.end(), [](const Finding& f) { return f.is_problem(); });
    ASSERT_NE(first_problem, report.findings.end());
    const Finding& link = *first_problem;
    EXPECT_EQ(link.what, Finding::What::structure);
    EXPECT_EQ(link.file, "tgvf1ho.dat");
    EXPECT_EQ(link.where, 3u);
    EXPECT_EQ(report.problems(), (std::vector<std::string>{
                                     "tgvf1ho.dat: record 3 has previous 1, expected 2",
                                     "tgvf1ho.dat: the list walked backwards differs from the list walked forwards"}));
    EXPECT_EQ(report.notes().front().rfind("tgvf1ho.dat: ", 0), 0u);
    // "./tgvf1ho.dat" names the same file, and it is not sound because a problem names it.
    EXPECT_FALSE(report.sound("./tgvf1ho.dat"));
    EXPECT_TRUE(report.sound(index_path_for("tgvf1ho.dat", hofldv[0].index_name)));

    std::remove("tgvf1ho1.ndx");
    CheckReport missing;
    check_store("tgvf1ho.dat", kHallOfFameRecordSize, kHallOfFameFields, hofldv.data(), missing);
    bool unopenable = false;
    for (const Finding& f : missing.findings)
        if (f.what == Finding::What::unopenable) unopenable = f.file == "tgvf1ho1.ndx" && f.where == 0;
    EXPECT_TRUE(unopenable) << problems(missing);
    EXPECT_FALSE(missing.sound("tgvf1ho1.ndx"));
}

TEST_F(BadInputTest, DamagedRecordFileHeadersAreRefusedAtLock) {
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        int err;
    };
    // The record size is held in bytes 4 and 5 of the 20-byte header. The cases set it to 0 or
    // 0xFFFF, or cut the header to 13 bytes with size 33.
    std::vector<unsigned char> zero_size(20, 0);
    std::vector<unsigned char> huge_size(20, 0);
    huge_size[4] = huge_size[5] = 0xFF;
    std::vector<unsigned char> short_header(13, 0);
    short_header[4] = 33;
    const Case cases[] = {
        {"zero-length file", {}, BERR_BLOCK},
        {"header cut short", short_header, BERR_BLOCK},
        {"record size 0", zero_size, BERR_BLOCK},
        {"record size 65535", huge_size, BERR_BLOCK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_bytes("x.dat", c.bytes);
        // Opening succeeds on any bytes. The damage is refused at the lock, and closing still
        // succeeds afterwards.
        LSFILE* ls = lsopen("x.dat", "r+");
        ASSERT_NE(ls, nullptr);
        EXPECT_EQ(lslock(ls, 2), -1);
        EXPECT_EQ(errno, c.err);
        EXPECT_EQ(lsclose(ls), 0);
        CheckReport report;
        RecordImage im;
        check_record_file("x.dat", 0, im, report);
        EXPECT_FALSE(report.ok());
    }
}

TEST_F(BadInputTest, DamagedIndexHeadersAreRefusedAtLock) {
    BTKEYPART part{0, 4, cbcmpv[CB_LONG], 0};
    auto header = [](uint16_t m, uint16_t ks, uint32_t root, uint32_t height, std::size_t blocks) {
        // The header is 30 bytes, followed by blocks of (m - 1) * ks + 4m + 10 bytes each. Order
        // 11 with 4-byte keys gives 10 * 4 + 44 + 10 = 94 bytes, and for m of 2 or less one key is
        // counted so the size does not go below zero.
        std::vector<unsigned char> b(30 + blocks * (static_cast<std::size_t>(m > 2 ? m - 1 : 1) * ks + 4u * m + 10), 0);
        le::put16(b.data() + 4, m);
        le::put16(b.data() + 6, ks);
        // The root is written into all three header words at 10, 14 and 18, with the height at 26.
        le::put32(b.data() + 10, root);
        le::put32(b.data() + 14, root);
        le::put32(b.data() + 18, root);
        le::put32(b.data() + 26, height);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"zero-length file", {}},
        {"order 2", header(2, 4, 0, 0, 0)},
        {"order too large for a block", header(60000, 4, 0, 0, 0)},
        {"key size smaller than the key parts", header(11, 2, 0, 0, 0)},
        {"absurd height", header(11, 4, 1, 1000000, 1)},
        {"root without height", header(11, 4, 1, 0, 1)},
        {"root past the end", header(11, 4, 5, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_bytes("x.ndx", c.bytes);
        BTREE* bt = btopen("x.ndx", "r+", 1, &part);
        ASSERT_NE(bt, nullptr);
        EXPECT_EQ(btlock(bt, 2), -1);
        // Depending on the check that catches it, a bad header is refused with either BERR_BLOCK
        // or EINVAL.
        EXPECT_TRUE(errno == BERR_BLOCK || errno == EINVAL) << errno;
        EXPECT_EQ(btclose(bt), 0);
        CheckReport report;
        IndexImage im;
        check_index_file("x.ndx", 0, 1, &part, im, report);
        EXPECT_FALSE(report.ok());
    }
}

TEST_F(BadInputTest, NodeClaimingTooManyKeysOrATreeTallerThanItIs) {
    BTKEYPART part{0, 4, cbcmpv[CB_LONG], 0};
    // The index has order 11, a 4-byte key and one key part. Five keys make the lone leaf that the
    // comments below name.
    ASSERT_EQ(btcreate("x.ndx", 11, 4, 1, &part), 0);
    BTREE* bt = btopen("x.ndx", "r+", 1, &part);
    ASSERT_NE(bt, nullptr);
    ASSERT_EQ(btlock(bt, 2), 0);
    for (int v = 1; v <= 5; ++v) {
        unsigned char k[4];
        le::put32(k, static_cast<uint32_t>(v));
        ASSERT_EQ(btinsert(bt, k), 0);
    }
    ASSERT_EQ(btclose(bt), 0);
    auto good = read_bytes("x.ndx");
    // Key 3 as a little-endian long.
    unsigned char k[4] = {3, 0, 0, 0};

    auto too_many = good;
    // The key count sits 8 bytes into the first node after the 30-byte header. The header is left
    // sound, so the lock succeeds and the damage only shows when the search reads the node.
    le::put16(too_many.data() + 30 + 8, 200);  // the leaf claims 200 keys
    write_bytes("x.ndx", too_many);
    bt = btopen("x.ndx", "r+", 1, &part);
    ASSERT_EQ(btlock(bt, 2), 0);
    EXPECT_EQ(btsearch(bt, k), -1);
    EXPECT_EQ(errno, BERR_BLOCK);
    ASSERT_EQ(btclose(bt), 0);

    auto taller = good;
    le::put32(taller.data() + 26, 2);      // height 2 over a lone leaf
    // 94 bytes is one more block for order 11 and key size 4, so the file is long enough for the
    // claimed height and the height check is the one that fails.
    taller.resize(taller.size() + 94, 0);  // room enough for the height check
    write_bytes("x.ndx", taller);
    bt = btopen("x.ndx", "r+", 1, &part);
    ASSERT_EQ(btlock(bt, 2), 0);
    EXPECT_EQ(btsearch(bt, k), -1);
    EXPECT_EQ(errno, BTERR_INTERNAL);
    ASSERT_EQ(btclose(bt), 0);
}

TEST_F(BadInputTest, TruncatedRecordFileFailsWhereTheRecordsAreMissing) {
    make_store();
    auto bytes = read_bytes("tgvf1ho.dat");
    // The 20-byte header, four whole 41-byte blocks and 10 bytes of the fifth block. The lock
    // still succeeds.
    bytes.resize(20 + 41 * 4 + 10);  // four records and a part
    write_bytes("tgvf1ho.dat", bytes);
    CBFILE* cb = cbopen("tgvf1ho.dat", "r+", kHallOfFameFields, hofldv.data());
    ASSERT_NE(cb, nullptr);
    ASSERT_EQ(cblock(cb, 2), 0);
    EXPECT_EQ(cbkeysrch(cb, 0, "9\0"), -1);  // record 9 lies past the end
    EXPECT_EQ(errno, BERR_BLOCK);
    EXPECT_EQ(cbclose(cb), 0);
    EXPECT_TRUE(checker_finds_problems());
}

TEST_F(BadInputTest, RandomBytesAndRandomDamageNeverBreakTheStore) {
    make_store();
    const char* names[] = {"tgvf1ho.dat", "tgvf1ho1.ndx", "tgvf1ho.ndx"};
    std::vector<std::vector<unsigned char>> pristine;
    for (const char* n : names) pristine.push_back(read_bytes(n));
    // A fixed seed makes every round repeat exactly from one run to the next.
    std::mt19937 rng(20261212);
    int refused = 0;
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Every round starts from the sound files and damages exactly one of them.
        for (int i = 0; i < 3; ++i) write_bytes(names[i], pristine[i]);
        int victim = static_cast<int>(rng() % 3);
        std::vector<unsigned char> bytes = pristine[victim];
        // Every tenth round replaces the file with 0 to 399 random bytes. The other rounds change
        // 1 to 4 bytes, and a change may write back the same value.
        if (round % 10 == 0) {
            bytes.resize(rng() % 400);  // pure noise of any length
            for (auto& b : bytes) b = static_cast<unsigned char>(rng());
        } else {
            int flips = 1 + static_cast<int>(rng() % 4);
            for (int f = 0; f < flips && !bytes.empty(); ++f)
                bytes[rng() % bytes.size()] = static_cast<unsigned char>(rng());
        }
        write_bytes(names[victim], bytes);
        // The checker runs before use_store, which may rewrite the files.
        bool damaged = checker_finds_problems();
        int err = use_store();
        if (err != 0) {
            ++refused;
            EXPECT_LT(err, 0) << "a damaged file gives one of the store's own numbers";
        }
        if (!damaged) {
            // A store that the checker passes must also lock; the reverse is not required.
            EXPECT_EQ(err, 0) << "the checker passed a store that the store refuses";
        }
    }
    // At least 11 of the 150 rounds must be refused, so the damage really reaches the store's
    // checks.
    EXPECT_GT(refused, 10);
}

// One byte of the hall store changed: damage the store's own operations do
// not notice, which the checker must see and the repair mend.
struct ByteDamage {
    const char* what;
    const char* file;
    std::size_t offset;
    unsigned char value;
};

// The offsets follow the layout above: the record count at 16 (ten becomes 11), record 3's link
// back, byte 29 of record 5, the index update flag at 8, a key byte in the first leaf and an index
// key count at 22.
const ByteDamage kSilentDamages[] = {
    {"record count off by one", "tgvf1ho.dat", 16, 11},
    {"a record's previous link", "tgvf1ho.dat", 20 + 41 * 2 + 4, 7},
    {"a record's value behind its key", "tgvf1ho.dat", 20 + 41 * 4 + 8 + 29, 0x55},
    {"update flag of an index", "tgvf1ho.ndx", 8, 1},
    {"key order in a leaf", "tgvf1ho1.ndx", 30 + 10, '9'},
    {"index key count", "tgvf1ho.ndx", 22, 9},
};

TEST_F(BadInputTest, CheckerSeesDamageTheStoreCannotSee) {
    make_store();
    for (const ByteDamage& c : kSilentDamages) {
        SCOPED_TRACE(c.what);
        auto saved = read_bytes(c.file);
        auto bytes = saved;
        bytes[c.offset] = c.value;
        write_bytes(c.file, bytes);
        EXPECT_TRUE(checker_finds_problems());
        // Restoring the byte must make the checker clean again, which ties each finding to its
        // byte.
        write_bytes(c.file, saved);
        EXPECT_FALSE(checker_finds_problems());
    }
}

// ---- repair ----------------------------------------------------------------------

// Repairs the hall store: 0 when repaired, else the errno.  A repaired store
// must check sound and work.
int repair_store(RepairReport& report) {
    // errno is cleared first, so a failure that sets no errno returns -1 and not a stale value.
    errno = 0;
    if (cbrepair("tgvf1ho.dat", kHallOfFameRecordSize, kHallOfFameFields, hofldv.data(), &report) != 0)
        return errno ? errno : -1;
    return 0;
}

TEST_F(BadInputTest, RepairLeavesASoundStoreOrAnErrorWhateverTheDamage) {
    make_store();
    const char* names[] = {"tgvf1ho.dat", "tgvf1ho1.ndx", "tgvf1ho.ndx"};
    std::vector<std::vector<unsigned char>> pristine;
    for (const char* n : names) pristine.push_back(read_bytes(n));
    std::mt19937 rng(20261212);  // the damage of RandomBytesAndRandomDamageNeverBreakTheStore
    int repaired = 0;
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (int i = 0; i < 3; ++i) write_bytes(names[i], pristine[i]);
        // The draws come in the same order as in the earlier test, so each round damages the same
        // file in the same way.
        const int victim = static_cast<int>(rng() % 3);
        std::vector<unsigned char> bytes = pristine[victim];
        if (round % 10 == 0) {
            bytes.resize(rng() % 400);
            for (auto& b : bytes) b = static_cast<unsigned char>(rng());
        } else {
            const int flips = 1 + static_cast<int>(rng() % 4);
            for (int f = 0; f < flips && !bytes.empty(); ++f)
                bytes[rng() % bytes.size()] = static_cast<unsigned char>(rng());
        }
        write_bytes(names[victim], bytes);
        RepairReport report;
        const int err = repair_store(report);
        if (err != 0) continue;  // an error: the store is left as it was
        ++repaired;
        EXPECT_FALSE(checker_finds_problems()) << "the repair left a store the checker refuses";
        if (victim != 0) {
            // When only an index was damaged, the repair keeps all ten records and leaves the
            // record file byte for byte as it was.
            EXPECT_EQ(10u, report.kept) << "a damaged index cost records";
            EXPECT_EQ(pristine[0], read_bytes("tgvf1ho.dat")) << "a damaged index changed the record file";
        }
        EXPECT_EQ(0, use_store()) << "the repair left a store the store refuses";
    }
    // More than 120 of the 150 rounds must end repaired.
    EXPECT_GT(repaired, 120);
}

TEST_F(BadInputTest, RepairMendsWhatTheCheckerSees) {
    make_store();
    std::vector<ByteDamage> cases(std::begin(kSilentDamages), std::end(kSilentDamages));
    // The record file's own update flag is byte 6; the index flag is byte 8 of the index.
    cases.push_back({"update flag of the record file", "tgvf1ho.dat", 6, 1});
    for (const ByteDamage& c : cases) {
        SCOPED_TRACE(c.what);
        make_fresh_store();
        auto bytes = read_bytes(c.file);
        bytes[c.offset] = c.value;
        write_bytes(c.file, bytes);
        RepairReport report;
        ASSERT_EQ(0, repair_store(report));
        EXPECT_FALSE(report.was_sound);
        EXPECT_EQ(10u, report.kept) << "every record of the store is sound";
        EXPECT_FALSE(checker_finds_problems());
        EXPECT_EQ(0, use_store());
    }
}

TEST_F(BadInputTest, RepairOfAnEmptyOrCutShortRecordFileMakesAnEmptyStore) {
    // Lengths up to 20 hold at most a header, with one index gone and the other one garbage. The
    // repair leaves a 20-byte file with no records.
    for (std::size_t length : {0, 7, 20}) {
        SCOPED_TRACE(length);
        write_bytes("tgvf1ho.dat", std::vector<unsigned char>(length, 0));
        std::remove("tgvf1ho1.ndx");
        write_bytes("tgvf1ho.ndx", {1, 2, 3});
        RepairReport report;
        ASSERT_EQ(0, repair_store(report));
        EXPECT_EQ(0u, report.kept);
        EXPECT_FALSE(checker_finds_problems());
        EXPECT_EQ(20, file_size("tgvf1ho.dat"));
    }
}

TEST_F(BadInputTest, RepairLeavesAStoreOfAnotherRecordSizeAlone) {
    make_store();
    auto bytes = read_bytes("tgvf1ho.dat");
    // Byte 4 is the record size. Making it 34 turns the file into a store of another size, which
    // the repair refuses without writing to it.
    bytes[4] = 34;
    write_bytes("tgvf1ho.dat", bytes);
    RepairReport report;
    EXPECT_EQ(CBERR_DAMAGED, repair_store(report));
    EXPECT_EQ(bytes, read_bytes("tgvf1ho.dat"));
}

// Returns true to keep a record; a record whose byte 29 is 99 is dropped.
bool refuse_score_99(const unsigned char* record, std::size_t, void*) { return record[29] != 99; }

TEST_F(BadInputTest, RepairDropsARecordTheCallersCheckRefuses) {
    make_store();
    auto bytes = read_bytes("tgvf1ho.dat");
    bytes[20 + 41 * 3 + 8 + 29] = 99;  // the fourth record's score
    bytes[6] = 1;                      // and the record file mid-update
    write_bytes("tgvf1ho.dat", bytes);
    RepairReport report;
    // The caller's check is passed to cbrepair, and the context pointer is null.
    ASSERT_EQ(0, cbrepair("tgvf1ho.dat", kHallOfFameRecordSize, kHallOfFameFields, hofldv.data(), &report,
                          refuse_score_99, nullptr));
    EXPECT_EQ(9u, report.kept);
    EXPECT_EQ(1u, report.dropped);
    EXPECT_FALSE(checker_finds_problems());
}

TEST_F(BadInputTest, RepairToolRepairsOrSaysWhy) {
    // Runs the tool with stderr merged into the output and returns its exit status. It returns -1
    // when popen fails or the tool does not exit normally.
    const auto run = [](const std::string& args, std::string* out) {
        const std::string cmd = std::string(TRIVIA_STORE_TOOL) + " " + args + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        char buf[256];
        out->clear();
        while (p && std::fgets(buf, sizeof buf, p)) *out += buf;
        const int status = p ? pclose(p) : -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    make_store();
    auto bytes = read_bytes("tgvf1ho.ndx");
    bytes[8] = 1;
    write_bytes("tgvf1ho.ndx", bytes);
    std::string out;
    // The tool exits 1 when it finds problems and 0 when the store is sound or has been repaired.
    EXPECT_EQ(1, run("check tgvf1ho.dat", &out));
    EXPECT_EQ(0, run("repair tgvf1ho.dat", &out)) << out;
    EXPECT_NE(out.find("OK: repaired, 10 records kept, 0 dropped"), std::string::npos) << out;
    EXPECT_EQ(0, run("check tgvf1ho.dat", &out)) << out;

    // A negative score is no value the game writes: check refuses it and
    // repair drops that entry, as the game's own repair does.
    bytes = read_bytes("tgvf1ho.dat");
    // The score is the four bytes at 29 to 32 of the 33-byte record. Byte +3 is its most
    // significant byte, and 0x80 sets the sign.
    bytes[20 + 41 * 3 + 8 + 29 + 3] = 0x80;  // the fourth record's score, its sign
    write_bytes("tgvf1ho.dat", bytes);
    EXPECT_EQ(1, run("check tgvf1ho.dat", &out)) << out;
    EXPECT_EQ(0, run("repair tgvf1ho.dat", &out)) << out;
    EXPECT_NE(out.find("9 records kept, 1 dropped"), std::string::npos) << out;
    EXPECT_EQ(0, run("check tgvf1ho.dat", &out)) << out;

    auto dat = read_bytes("tgvf1ho.dat");
    // A record size of 34 makes the repair fail with a PROBLEM line and exit 1; a file that does
    // not exist also gives exit 1.
    dat[4] = 34;
    write_bytes("tgvf1ho.dat", dat);
    EXPECT_EQ(1, run("repair tgvf1ho.dat", &out));
    EXPECT_NE(out.find("PROBLEM"), std::string::npos) << out;
    EXPECT_EQ(1, run("repair no-such-file.dat", &out));
}

}  // namespace
