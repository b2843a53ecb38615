// The game's store layouts and the tovrin-trivia-store tool run on real files.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "bytes/little_endian.h"
#include "store/record_store.h"
#include "tests/store/store_test_util.h"
#include "trivia/files/layouts.h"

namespace {

TEST(StoreLayouts, EveryTableIsValidForItsRecordSize) {
    // The expected shape of one game file's layout: the number of fields, the record size, and how
    // many fields carry CB_KEYED.
    struct Want {
        const char* file;
        int fields;
        uint16_t size;
        int keyed;
    };
    const Want wants[] = {
        {"tgvf1.def", 15, 59, 1},     {"tgvf1.col", 166, 332, 1},   {"tgvf1sn.dat", 117, 843, 1},
        {"tgvf1sm.dat", 117, 843, 1}, {"tgvf1sc.dat", 117, 843, 1}, {"tgvf1ho.dat", 3, 33, 2},
        {"tgvf1hm.dat", 3, 33, 2},    {"tgvf1hf.dat", 3, 33, 2},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.file);
        const trivia::StoreLayout* layout = trivia::find_store_layout(w.file);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->field_count, w.fields);
        EXPECT_EQ(layout->record_size, w.size);
        EXPECT_TRUE(cb_fields_valid(layout->record_size, layout->field_count, layout->fields));
        // The check relies on the last table entry being the field that ends furthest into the
        // record, with cb_fields_valid above checking the table as a whole.
        const CBFIELD& last = layout->fields[layout->field_count - 1];
        EXPECT_EQ(last.offset + last.length, w.size) << "the fields fill the record";
        int keyed = 0;
        for (int i = 0; i < layout->field_count; ++i) keyed += (layout->fields[i].flags & CB_KEYED) ? 1 : 0;
        EXPECT_EQ(keyed, w.keyed);
    }
    // The lookup matches the base name whatever its letter case, and an index-file name has no
    // record layout.
    EXPECT_NE(trivia::find_store_layout("some/dir/TGVF1HO.DAT"), nullptr);
    EXPECT_EQ(trivia::find_store_layout("tgvf1ho.ndx"), nullptr);
}

TEST(StoreLayouts, SavedGameFieldsSitWhereTheRecordPutsThem) {
    const auto& f = trivia::nqfldv;
    // Field 16 and field 106 lie 9 players apart, 90 entries, so each player takes 10 fields (16
    // to 25 for player 1) and 47 bytes of the record.
    EXPECT_EQ(f[16].offset, 73);   // name of player 1
    EXPECT_EQ(f[17].offset, 100);  // handicap of player 1
    EXPECT_EQ(f[25].offset, 116);  // score of player 1
    EXPECT_EQ(f[25].type, CB_LONG);
    EXPECT_EQ(f[106].offset, 73 + 47 * 9);  // name of player 10
    // The last of the 117 fields is an array of 150 two-byte values: 543 + 2 * 150 = 843, the
    // saved-game record size.
    EXPECT_EQ(f[116].offset, 543);
    EXPECT_EQ(f[116].type, CB_INT_ARRAY);
    EXPECT_STREQ(trivia::cgfldv[0].index_name, "tgvf1sc.ndx");
    EXPECT_EQ(trivia::hofldv[0].flags, CB_KEYED | CB_UNIQUE);
    // The defaults record is 59 bytes, so its last field, at 55, is 4 bytes long.
    EXPECT_EQ(trivia::defldv[14].offset, 55);
}

// Record i (1 to 3) of a store of `layout` holding the least the game
// accepts: key fields that differ where they may, every value in range.
std::vector<unsigned char> sound_record(const trivia::StoreLayout& layout, int i) {
    // Zero-filled, so every field not set below holds 0; the layout is chosen by record size
    // alone, and all three hall-of-fame files share a size and fall to the default branch.
    std::vector<unsigned char> r(layout.record_size, 0);
    // The decimal text of i, copied to the start of the record, keeps the first key field distinct
    // for records 1 to 3.
    const std::string key = std::to_string(i);
    switch (layout.record_size) {
    case trivia::kDefaultsRecordSize:  // number-of-questions game, 1 question, bonus every 2
        le::put16(r.data() + 0, 1);
        le::put16(r.data() + 47, 1);
        le::put16(r.data() + 51, 2);
        break;
    case trivia::kColorsRecordSize:  // foreground i, the rest black on black, single lines
        le::put16(r.data() + 0, static_cast<uint16_t>(i));
        break;
    case trivia::kSavedGameRecordSize:  // one player, as above, the order 0 to 149
        std::copy(key.begin(), key.end(), r.begin());
        le::put16(r.data() + 28, 1);
        le::put16(r.data() + 30, 1);
        le::put16(r.data() + 36, 1);
        le::put16(r.data() + 43, 1);
        le::put16(r.data() + 56, 2);
        for (uint16_t k = 0; k < 150; ++k) le::put16(r.data() + 543 + 2 * k, k);
        break;
    default:  // hall of fame: slot i, no name, score 0
        std::copy(key.begin(), key.end(), r.begin());
        break;
    }
    return r;
}

class StoreToolTest : public StoreDirTest {
protected:
    struct Result {
        int status;
        std::string out;
    };
    static Result run(const std::string& args) {
        // Redirects stderr into the pipe, so the tool's error messages land in out as well.
        std::string cmd = std::string(TRIVIA_STORE_TOOL) + " " + args + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        Result r{-1, {}};
        // A failed popen leaves status at -1 and out empty.
        if (!p) return r;
        std::array<char, 4096> buf;
        std::size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
        int st = pclose(p);
        // A run ended by a signal also gives -1; otherwise the tests expect 0 for a sound store, 1
        // for problems or unreadable files, and 2 for a bad command line.
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return r;
    }
    // Slot text sits at byte 0, the name at 3 and a 32-bit score at 29; the scores are 1000 - 70 *
    // i, so slot 1 has 930 and slot 10 has 300.
    void make_hall_of_fame() {
        using namespace trivia;
        ASSERT_EQ(cbcreate("tgvf1hf.dat", kHallOfFameRecordSize, kHallOfFameFields, hcfldv.data()), 0);
        CBFILE* cb = cbopen("tgvf1hf.dat", "r+", kHallOfFameFields, hcfldv.data());
        ASSERT_NE(cb, nullptr);
        // The inserts below run under the level-2 lock.
        ASSERT_EQ(cblock(cb, 2), 0);
        for (int i = 1; i <= 10; ++i) {
            std::vector<unsigned char> r(kHallOfFameRecordSize, 0);
            std::string slot = std::to_string(i), name = "Player " + slot;
            std::copy(slot.begin(), slot.end(), r.begin());
            std::copy(name.begin(), name.end(), r.begin() + 3);
            le::put32(r.data() + 29, static_cast<uint32_t>(1000 - 70 * i));
            ASSERT_EQ(cbinsert(cb, r.data()), 0);
        }
        ASSERT_EQ(cbclose(cb), 0);
    }
};

TEST_F(StoreToolTest, CheckPassesASoundStoreAndDumpListsBothOrders) {
    make_hall_of_fame();
    Result check = run("check tgvf1hf.dat");
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_NE(check.out.find("hall of fame, casino"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("OK"), std::string::npos);
    Result dump = run("dump tgvf1hf.dat");
    EXPECT_EQ(dump.status, 0) << dump.out;
    EXPECT_NE(dump.out.find("record 1: \"1\" | \"Player 1\" | 930"), std::string::npos) << dump.out;
    // Score order: the lowest score (slot 10, 300) comes first.
    std::size_t score_order = dump.out.find("Key order of field 2");
    ASSERT_NE(score_order, std::string::npos);
    // The search starts at the key-order heading, so a 300 in the record listing above cannot
    // satisfy it.
    EXPECT_NE(dump.out.find("  300 -> record 10", score_order), std::string::npos) << dump.out;
}

TEST_F(StoreToolTest, EveryGameStoreChecksAndDumpsWhenFreshlyFilled) {
    // Each layout gets its own freshly created file holding three records from sound_record.
    for (const trivia::StoreLayout& layout : trivia::kStoreLayouts) {
        SCOPED_TRACE(layout.record_file);
        ASSERT_EQ(cbcreate(layout.record_file, layout.record_size, layout.field_count, layout.fields), 0);
        CBFILE* cb = cbopen(layout.record_file, "r+", layout.field_count, layout.fields);
        ASSERT_NE(cb, nullptr);
        ASSERT_EQ(cblock(cb, 2), 0);
        for (int i = 1; i <= 3; ++i) {
            const std::vector<unsigned char> r = sound_record(layout, i);
            ASSERT_EQ(cbinsert(cb, r.data()), 0) << errno;
        }
        ASSERT_EQ(cbclose(cb), 0);
        Result check = run(std::string("check ") + layout.record_file);
        EXPECT_EQ(check.status, 0) << check.out;
        Result dump = run(std::string("dump ") + layout.record_file);
        EXPECT_EQ(dump.status, 0) << dump.out;
        // The test expects a key order for field 0 in every layout's dump.
        EXPECT_NE(dump.out.find("Key order of field 0"), std::string::npos);
    }
}

TEST_F(StoreToolTest, CheckReportsDamageAndSurvivesGarbage) {
    make_hall_of_fame();
    auto bytes = read_bytes("tgvf1hf1.ndx");
    // Offset 8 is the flags field of the index header (see file_headers_test); a set flag marks an
    // update that never finished.
    bytes[8] = 1;  // update flag
    write_bytes("tgvf1hf1.ndx", bytes);
    Result damaged = run("check tgvf1hf.dat");
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.out.find("update flag set"), std::string::npos) << damaged.out;

    // Seven bytes, too short to hold even the record file's header.
    write_bytes("tgvf1ho.dat", {0xDE, 0xAD, 0xBE, 0xEF, 0, 0, 7});
    Result garbage = run("check tgvf1ho.dat");
    EXPECT_EQ(garbage.status, 1);
    EXPECT_NE(garbage.out.find("shorter than the 20-byte header"), std::string::npos) << garbage.out;
    // dump also exits with 1 on an unreadable file, while an unknown command or a missing file
    // argument gives 2.
    EXPECT_EQ(run("dump tgvf1ho.dat").status, 1);
    EXPECT_EQ(run("check missing.dat").status, 1);
    EXPECT_EQ(run("frobnicate x").status, 2);
    EXPECT_EQ(run("check").status, 2);
}

TEST_F(StoreToolTest, CheckReportsValuesTheGameCannotUse) {
    make_hall_of_fame();
    CBFILE* cb = cbopen("tgvf1hf.dat", "r+", trivia::kHallOfFameFields, trivia::hcfldv.data());
    ASSERT_NE(cb, nullptr);
    ASSERT_EQ(cblock(cb, 2), 0);
    std::vector<unsigned char> r(trivia::kHallOfFameRecordSize);
    // The search on field 0 for slot "4" is exact, so it returns 1 and leaves record 4 current for
    // the get and put that follow.
    ASSERT_EQ(cbkeysrch(cb, 0, "4\0"), 1);
    ASSERT_EQ(cbgetr(cb, r.data()), 0);
    // -5 is stored as its 32-bit two's-complement bit pattern; the tool reads the field back as
    // signed and finds it below 0.
    le::put32(r.data() + 29, static_cast<uint32_t>(-5));
    ASSERT_EQ(cbputr(cb, r.data()), 0);
    ASSERT_EQ(cbclose(cb), 0);

    Result check = run("check tgvf1hf.dat");
    EXPECT_EQ(check.status, 1) << check.out;
    EXPECT_NE(check.out.find("PROBLEM: record 4: field 2 (score) is -5, not 0 to 2147483647"), std::string::npos)
        << check.out;
    EXPECT_NE(check.out.find("1 problem found"), std::string::npos) << check.out;
}

TEST_F(StoreToolTest, GenericRecordFileIsCheckedByItsRecordList) {
    // One 8-byte field of type CB_BYTES with no flags and no index; the file name matches no game
    // layout.
    const CBFIELD plain[] = {{0, 8, CB_BYTES, 0, nullptr}};
    ASSERT_EQ(cbcreate("other.dat", 8, 1, plain), 0);
    CBFILE* cb = cbopen("other.dat", "r+", 1, plain);
    ASSERT_EQ(cblock(cb, 2), 0);
    // The literal holds 7 letters plus its terminating zero, exactly the 8-byte record, which is
    // why the dump shows a trailing 00.
    ASSERT_EQ(cbinsert(cb, "ABCDEFG"), 0);
    ASSERT_EQ(cbclose(cb), 0);
    Result check = run("check other.dat");
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_NE(check.out.find("only the record list"), std::string::npos);
    Result dump = run("dump other.dat");
    EXPECT_NE(dump.out.find("41 42 43 44 45 46 47 00"), std::string::npos) << dump.out;
}

}  // namespace
