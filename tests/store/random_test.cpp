// Long random sequences of inserts, deletes, replaces, key walks and key
// searches against a plain in-memory model, over five key types (16- and
// 32-bit integers, a unique string, a double, a case-blind string). After
// every step the store's answers are compared with the model's and the files
// are checked by the same checker that tovrin-trivia-store uses.
//
// Replay a failure with STORE_RANDOM_SEED=<seed> (and STORE_RANDOM_STEPS).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bytes/little_endian.h"
#include "store/checker.h"
#include "store/record_store.h"
#include "tests/store/store_test_util.h"

namespace {

// The fields below lie end to end: 2 + 4 + 12 + 8 + 10 bytes of keys, then 28 bytes of payload,
// for 64 in all.
constexpr uint16_t kRecSize = 64;

// Each keyed field has its own index file; field 2 also refuses duplicate values.
const CBFIELD kFields[] = {
    {0, 2, CB_INT, CB_KEYED, "r0.ndx"},
    {2, 4, CB_LONG, CB_KEYED, "r1.ndx"},
    {6, 12, CB_STRING, CB_KEYED | CB_UNIQUE, "r2.ndx"},
    {18, 8, CB_DOUBLE, CB_KEYED, "r3.ndx"},
    {26, 10, CB_ISTRING, CB_KEYED, "r4.ndx"},
    {36, 28, CB_BYTES, 0, nullptr},
};
constexpr int kFieldCount = 6;

// The model's copy of one record; bytes() lays it out exactly as kFields does, so it can be
// compared byte for byte with what the store returns.
struct Rec {
    int16_t a = 0;
    int32_t b = 0;
    std::string c;  // unique
    double d = 0;
    std::string e;  // compared case-blind
    unsigned char payload = 0;

    std::vector<unsigned char> bytes() const {
        std::vector<unsigned char> r(kRecSize, 0);
        le::put16(r.data(), static_cast<uint16_t>(a));
        le::put32(r.data() + 2, static_cast<uint32_t>(b));
        // The strings random_rec makes are at most 7 characters for c and 3 for e, so they fit
        // their 12- and 10-byte fields, with zeros after them.
        std::memcpy(r.data() + 6, c.data(), c.size());
        uint64_t bits;
        // The double's bits are written as two little-endian halves, low half first, which gives
        // the 8-byte little-endian image of the value.
        std::memcpy(&bits, &d, 8);
        le::put32(r.data() + 18, static_cast<uint32_t>(bits));
        le::put32(r.data() + 22, static_cast<uint32_t>(bits >> 32));
        std::memcpy(r.data() + 26, e.data(), e.size());
        std::fill(r.begin() + 36, r.end(), payload);
        return r;
    }
};

// This is the model's key for the case-blind field; the cast to unsigned char keeps toupper away
// from negative char values.
std::string upper(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

// Positions in key order: by value, equal values by position.
template <class V>
std::vector<uint32_t> key_order(const std::multimap<V, uint32_t>& m) {
    // A multimap keeps equal keys in insertion order, so each run of equal values is re-sorted by
    // position, matching the index's second key part (the record position). For example, with 5 at
    // position 3, 5 at position 1 and 2 at position 4, the result is 4, 1, 3.
    std::vector<uint32_t> out;
    for (auto it = m.begin(); it != m.end();) {
        auto end = m.upper_bound(it->first);
        std::vector<uint32_t> same;
        for (; it != end; ++it) same.push_back(it->second);
        std::sort(same.begin(), same.end());
        out.insert(out.end(), same.begin(), same.end());
    }
    return out;
}

// Where a search for v lands: the lowest position holding the first value
// not below v; 0 when there is none.
template <class V>
std::pair<bool, uint32_t> search(const std::multimap<V, uint32_t>& m, const V& v) {
    // The first element is the found pair's exact flag: lower_bound gives a value no smaller than
    // v, so "not v < value" means equal. With the keys above, searching 3 gives (false, 1) and
    // searching 6 gives (false, 0).
    auto it = m.lower_bound(v);
    if (it == m.end()) return {false, 0};
    auto end = m.upper_bound(it->first);
    uint32_t lowest = it->second;
    for (auto j = it; j != end; ++j) lowest = std::min(lowest, j->second);
    return {!(v < it->first), lowest};
}

template <class V>
void erase_pos(std::multimap<V, uint32_t>& m, uint32_t pos) {
    for (auto it = m.begin(); it != m.end(); ++it) {
        if (it->second == pos) {
            m.erase(it);
            return;
        }
    }
}

// Mirrors the store. order is the record list by block position, cursor 0 means no current record,
// freed positions are reused last-freed first, and new blocks are numbered from 1.
class Model {
public:
    std::vector<uint32_t> order;
    std::map<uint32_t, Rec> recs;
    std::vector<uint32_t> free_stack;  // last freed on top
    uint32_t end_block = 1;
    uint32_t cursor = 0;
    std::multimap<int16_t, uint32_t> k0;
    std::multimap<int32_t, uint32_t> k1;
    std::multimap<std::string, uint32_t> k2;
    std::multimap<double, uint32_t> k3;
    std::multimap<std::string, uint32_t> k4;

    // A clash is a record other than `except` that already holds the unique value; inserts pass 0,
    // which no record position can equal.
    bool clashes(const Rec& r, uint32_t except) const {
        auto it = k2.find(r.c);
        return it != k2.end() && it->second != except;
    }
    uint32_t next_position() {
        if (free_stack.empty()) return end_block++;
        uint32_t p = free_stack.back();
        free_stack.pop_back();
        return p;
    }
    void insert(const Rec& r) {
        uint32_t pos = next_position();
        // The new record goes after the current one, or to the front when there is none, and then
        // becomes current.
        auto at = cursor ? std::find(order.begin(), order.end(), cursor) + 1 : order.begin();
        order.insert(at, pos);
        recs[pos] = r;
        k0.emplace(r.a, pos);
        k1.emplace(r.b, pos);
        k2.emplace(r.c, pos);
        k3.emplace(r.d, pos);
        k4.emplace(upper(r.e), pos);
        cursor = pos;
    }
    // Needs a current record. The following record becomes current, or none when the last one was
    // removed, and the freed position goes on top of the free stack.
    void erase_current() {
        uint32_t pos = cursor;
        auto it = std::find(order.begin(), order.end(), pos);
        cursor = it + 1 == order.end() ? 0 : *(it + 1);
        order.erase(it);
        recs.erase(pos);
        erase_pos(k0, pos);
        erase_pos(k1, pos);
        erase_pos(k2, pos);
        erase_pos(k3, pos);
        erase_pos(k4, pos);
        free_stack.push_back(pos);
    }
    uint32_t previous() const {
        // With no current record, stepping back gives the last record; from the first record it
        // gives none.
        if (!cursor) return order.empty() ? 0 : order.back();
        auto it = std::find(order.begin(), order.end(), cursor);
        return it == order.begin() ? 0 : *(it - 1);
    }
    std::vector<uint32_t> key_walk(int field) const {
        switch (field) {
        case 0: return key_order(k0);
        case 1: return key_order(k1);
        case 2: return key_order(k2);
        case 3: return key_order(k3);
        default: return key_order(k4);
        }
    }
    std::pair<bool, uint32_t> key_search(int field, const Rec& v) const {
        switch (field) {
        case 0: return search(k0, v.a);
        case 1: return search(k1, v.b);
        case 2: return search(k2, v.c);
        case 3: return search(k3, v.d);
        default: return search(k4, upper(v.e));
        }
    }
};

class RandomStoreTest : public StoreDirTest {
protected:
    std::mt19937 rng;
    Model model;
    CBFILE* cb = nullptr;
    int serial = 0;
    uint32_t max_height = 0;

    // Uniform over 0 to n - 1; n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    std::string small_string(const char* alphabet, int max_len) {
        std::string s;
        int len = 1 + pick(max_len);
        for (int i = 0; i < len; ++i) s += alphabet[pick(static_cast<int>(std::strlen(alphabet)))];
        return s;
    }

    Rec random_rec() {
        Rec r;
        // The range -20 to 20 makes repeated values in field 0 common.
        r.a = static_cast<int16_t>(pick(41) - 20);
        // One time in three, b is -1000000000 or 1000000000, far from the usual -100 to 99.
        r.b = pick(3) == 0 ? pick(2) * 2000000000 - 1000000000 : pick(200) - 100;
        // Mostly fresh unique values; now and then one already present.
        if (!model.k2.empty() && pick(8) == 0) {
            auto it = model.k2.begin();
            std::advance(it, pick(static_cast<int>(model.k2.size())));
            r.c = it->first;
        } else {
            // The value stays below 100003, so c is at most 7 characters.
            r.c = "u" + std::to_string(serial++ * 7919 % 100003);
        }
        // The value runs from -7.5 to 7.5 in quarter steps.
        r.d = (pick(61) - 30) / 4.0;
        // This gives 1 to 3 letters from a small mixed-case alphabet, so the case-blind index sees
        // many equal keys.
        r.e = small_string("aAbBc", 3);
        r.payload = static_cast<unsigned char>(pick(256));
        return r;
    }

    void open_store() {
        cb = cbopen("recs.dat", "r+", kFieldCount, kFields);
        ASSERT_NE(cb, nullptr) << errno;
        ASSERT_EQ(cblock(cb, 2), 0) << errno;
        // A freshly opened store has no current record, so the model's cursor is reset to match.
        model.cursor = 0;
    }

    void reopen() {
        // Drops the lock before closing, then reopens, so later steps run against what the files
        // actually hold.
        ASSERT_EQ(cblock(cb, 0), 0);
        ASSERT_EQ(cbclose(cb), 0);
        open_store();
    }

    void expect_current(uint32_t want) {
        // Starts at 99 so that an output the store never writes cannot pass as a real position.
        cbrpos_t pos = 99;
        ASSERT_EQ(cbgetrcur(cb, &pos), 0);
        ASSERT_EQ(pos, want);
        std::vector<unsigned char> buf(kRecSize);
        if (want == 0) {
            EXPECT_EQ(cbgetr(cb, buf.data()), -1);
            EXPECT_EQ(errno, CBERR_NOCUR);
        } else {
            ASSERT_EQ(cbgetr(cb, buf.data()), 0);
            ASSERT_EQ(buf, model.recs.at(want).bytes());
        }
    }

    void do_insert() {
        Rec r = random_rec();
        // A refused insert leaves the model untouched, its cursor included.
        if (model.clashes(r, 0)) {
            ASSERT_EQ(cbinsert(cb, r.bytes().data()), -1);
            ASSERT_EQ(errno, CBERR_DUPLICATE);
        } else {
            ASSERT_EQ(cbinsert(cb, r.bytes().data()), 0) << errno;
            model.insert(r);
        }
    }

    void do_delete() {
        if (!model.cursor) {
            ASSERT_EQ(cbdelcur(cb), -1);
            ASSERT_EQ(errno, CBERR_NOCUR);
            return;
        }
        ASSERT_EQ(cbdelcur(cb), 0) << errno;
        model.erase_current();
    }

    void do_replace() {
        if (!model.cursor) return;
        Rec r = random_rec();
        // Reusing the record's own unique value must succeed, because clashes ignores the current
        // position.
        if (pick(3) == 0) r.c = model.recs.at(model.cursor).c;  // keep the unique value
        if (model.clashes(r, model.cursor)) {
            ASSERT_EQ(cbputr(cb, r.bytes().data()), -1);
            ASSERT_EQ(errno, CBERR_DUPLICATE);
            return;
        }
        ASSERT_EQ(cbputr(cb, r.bytes().data()), 0) << errno;
        // The model replays the replace as delete then insert. erase_current pushes the position
        // onto the free stack, previous() finds its predecessor, and insert pops the same position
        // back after it. For example, with order 3,1,2 and cursor 1: after the erase the order is
        // 3,2; previous gives 3; the insert restores 3,1,2 with cursor 1.
        model.erase_current();
        model.cursor = model.previous();
        model.insert(r);
    }

    void do_key_walk() {
        int field = pick(5);
        std::vector<uint32_t> want = model.key_walk(field);
        std::vector<uint32_t> got;
        if (want.empty()) {
            ASSERT_EQ(cbkeyfirst(cb, field), -1);
            ASSERT_EQ(errno, CBERR_NOCUR);
            return;
        }
        ASSERT_EQ(cbkeyfirst(cb, field), 0) << errno;
        for (;;) {
            cbrpos_t pos = 0;
            ASSERT_EQ(cbgetrcur(cb, &pos), 0);
            // The size guard stops a key list that loops instead of ending at position 0.
            if (pos == 0 || got.size() > want.size()) break;
            got.push_back(pos);
            ASSERT_EQ(cbkeynext(cb, field), 0) << errno;
        }
        ASSERT_EQ(got, want) << "field " << field;
        // Walking past the last key leaves no current record.
        model.cursor = 0;
    }

    void do_key_search() {
        int field = pick(5);
        Rec v = random_rec();
        // Half the time the searched values come from an existing record, so exact hits are
        // common.
        if (!model.order.empty() && pick(2) == 0)
            v = model.recs.at(model.order[pick(static_cast<int>(model.order.size()))]);
        std::vector<unsigned char> bytes = v.bytes();
        auto want = model.key_search(field, v);
        // The key is passed as a pointer to the field's bytes inside the full record image.
        int rc = cbkeysrch(cb, field, bytes.data() + kFields[field].offset);
        ASSERT_EQ(rc, want.first ? 1 : 0) << "field " << field;
        // The model's search gives the position the store's cursor must land on, 0 when every key
        // is below the value.
        model.cursor = want.second;
        expect_current(model.cursor);
    }

    void do_move() {
        if (pick(2) == 0 && !model.order.empty()) {
            cbrpos_t pos = model.order[pick(static_cast<int>(model.order.size()))];
            ASSERT_EQ(cbsetrcur(cb, &pos), 0);
            model.cursor = pos;
        } else {
            ASSERT_EQ(cbrecprev(cb), 0);
            model.cursor = model.previous();
        }
    }

    void check_files() {
        ASSERT_EQ(cbcount(cb), static_cast<long>(model.order.size()));
        // Commits so that the checker, which reads the files directly, sees every change.
        ASSERT_EQ(cbcommit(cb), 0);
        CheckReport report;
        RecordImage rec;
        std::vector<IndexImage> indexes;
        ASSERT_TRUE(check_store("recs.dat", kRecSize, kFieldCount, kFields, report, &rec, &indexes));
        ASSERT_TRUE(report.ok()) << problems(report);
        // The record list in the file must match the model's order exactly, not just hold the same
        // records.
        ASSERT_EQ(rec.order, model.order);
        for (const IndexImage& ix : indexes) max_height = std::max(max_height, ix.height);
    }

    void step(int insert_weight, int delete_weight) {
        // Besides insert and delete, the 24 remaining slots split into 6 replace, 4 key walk, 8
        // key search, 5 move and 1 reopen.
        int total = insert_weight + delete_weight + 24;
        int r = pick(total);
        if (r < insert_weight) return do_insert();
        r -= insert_weight;
        if (r < delete_weight) return do_delete();
        r -= delete_weight;
        if (r < 6) return do_replace();
        if (r < 10) return do_key_walk();
        if (r < 18) return do_key_search();
        if (r < 23) return do_move();
        return reopen();
    }

    void run(unsigned seed, int steps) {
        rng.seed(seed);
        ASSERT_EQ(cbcreate("recs.dat", kRecSize, kFieldCount, kFields), 0) << errno;
        open_store();
        for (int i = 0; i < steps && !HasFatalFailure(); ++i) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(i));
            // Grow, then mix, then shrink back to nothing.
            bool growing = i < steps / 3, draining = i >= 2 * steps / 3;
            // Deletes need a current record, so while draining the cursor is put on the first
            // record whenever it has none.
            if (draining && model.cursor == 0 && !model.order.empty()) {
                model.cursor = model.order.front();
                ASSERT_EQ(cbsetrcur(cb, &model.cursor), 0);
            }
            // Insert against delete weights are 30 to 4 while growing, 12 to 12 in the middle, and
            // 2 to 40 while draining.
            step(growing ? 30 : draining ? 2 : 12, growing ? 4 : draining ? 40 : 12);
            if (HasFatalFailure()) return;
            expect_current(model.cursor);
            check_files();
        }
        // Whatever the draining left is deleted from the front until the store is empty.
        while (!model.order.empty() && !HasFatalFailure()) {
            cbrpos_t first = model.order.front();
            ASSERT_EQ(cbsetrcur(cb, &first), 0);
            model.cursor = first;
            do_delete();
        }
        check_files();
        // Long runs must make at least one index reach height 3, so that node splits and merges
        // above the leaves are exercised.
        if (steps >= 1000) {
            EXPECT_GE(max_height, 3u) << "the trees never grew past two levels";
        }
        ASSERT_EQ(cblock(cb, 0), 0);
        ASSERT_EQ(cbclose(cb), 0);
        // Empty again: every index is back to an empty header, all nodes free.
        for (const CBFIELD& f : kFields) {
            if (!(f.flags & CB_KEYED)) continue;
            CheckReport report;
            IndexImage ix;
            // An index key is the field's bytes, compared by the field type's comparer, followed
            // by the 4-byte record position, so field 0's keys are 2 + 4 = 6 bytes.
            BTKEYPART parts[2] = {{0, f.length, cbcmpv[f.type], 1}, {f.length, 4, cbrposcmp, 1}};
            ASSERT_TRUE(check_index_file(f.index_name, static_cast<uint16_t>(f.length + 4), 2, parts, ix, report));
            EXPECT_TRUE(report.ok()) << problems(report);
            EXPECT_EQ(ix.root, 0u);
            EXPECT_EQ(ix.height, 0u);
            EXPECT_EQ(ix.keys, 0u);
        }
    }
};

unsigned env_number(const char* name, unsigned fallback) {
    // An unset variable gives the fallback; text that is not a number gives 0.
    const char* v = std::getenv(name);
    return v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : fallback;
}

class RandomStoreSeeds : public RandomStoreTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RandomStoreSeeds, MatchesModelAndKeepsInvariants) {
    int steps = static_cast<int>(env_number("STORE_RANDOM_STEPS", 1200));
    // STORE_RANDOM_SEED, when set, overrides the seed of every instance.
    run(env_number("STORE_RANDOM_SEED", GetParam()), steps);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomStoreSeeds, ::testing::Values(1u, 2u, 3u));

}  // namespace
