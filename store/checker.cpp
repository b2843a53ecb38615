// The checker of record files, index files and whole stores.
#include "store/checker.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <sstream>

#include "bytes/little_endian.h"
#include "store/record_file.h"

namespace {

using le::get16;
using le::get32;

// The leaf keys an index check keeps for the comparison with the records.
constexpr std::size_t kMaxLeafKeyBytes = std::size_t{64} << 20;
// Upper bound on the header's height: check_index_file rejects a larger height before it sizes one
// vector per level and recurses that many levels down.
constexpr uint32_t kMaxHeight = 64;

// Findings carry only the part after the last slash (the whole path when there is none), and
// CheckReport::sound matches files by this same name.
std::string base_name(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

using What = Finding::What;

// Collects the findings about one file.
class Reporter {
public:
    // Keeps a reference to the report, so the report must outlive the reporter; every finding is
    // appended to report.findings in the order it is raised.
    Reporter(CheckReport& report, const std::string& path) : report_(report), name_(base_name(path)) {}
    // A fault of the file as a whole.
    template <class... Args>
    void problem(What what, Args&&... args) {
        // Position 0 stands for the file as a whole, since block and record numbers start at 1.
        problem_at(what, 0, std::forward<Args>(args)...);
    }
    // A fault at one block, node or record of the file.
    template <class... Args>
    void problem_at(What what, uint32_t where, Args&&... args) {
        // The arguments are streamed one after another with no separator, so callers put the
        // spaces and punctuation into their string pieces.
        report_.findings.push_back({what, name_, where, join(std::forward<Args>(args)...)});
    }
    template <class... Args>
    void note(Args&&... args) {
        report_.findings.push_back({What::note, name_, 0, join(std::forward<Args>(args)...)});
    }

private:
    template <class... Args>
    static std::string join(Args&&... args) {
        std::ostringstream out;
        (out << ... << args);
        return out.str();
    }
    CheckReport& report_;
    std::string name_;
};

// Opens the file for reading through a window; false (with a problem
// reported and the error number in *error) when it cannot be opened.
std::shared_ptr<FileWindow> open_file(const std::string& path, Reporter& rep, int* error) {
    // On failure errno is read at once, before the report call can change it, and nullptr is
    // returned.
    auto file = std::make_shared<FileWindow>();
    if (!file->open(path)) {
        *error = errno;
        rep.problem(What::unopenable, "cannot be opened");
        return nullptr;
    }
    return file;
}

// Whether a file of `blocks` blocks can be checked; reports it if not.
bool within_limit(uint32_t blocks, uint64_t size, Reporter& rep, int* error) {
    // Callers cap the block count at UINT32_MAX before calling, so a huge file cannot wrap round
    // to a small count and pass; a refusal sets EFBIG.
    if (blocks <= kMaxCheckBlocks) return true;
    *error = EFBIG;
    rep.problem(What::too_large, "is too large to check (", size, " bytes, ", blocks, " blocks; at most ",
                kMaxCheckBlocks, ")");
    return false;
}

// Reports a read that failed while the file was looked at.
void report_read_error(const FileWindow& file, Reporter& rep, int* error) {
    // Called after all walks, so a read that failed anywhere during the check is reported once;
    // failed() gives the error number, zero when no read failed.
    if (!file.failed()) return;
    *error = file.failed();
    rep.problem(What::unreadable, "cannot be read (", std::strerror(file.failed()), ")");
}

// Which blocks are in use, so that loops and blocks used twice are seen.
enum class Use : unsigned char { none, record, node, free };

// Walks the free list; marks its blocks; reports loops, bad links, blocks in
// use, and free blocks that are not zero past their link.
void check_free_list(uint32_t head, uint32_t blocks, std::vector<Use>& use,
                     const std::function<const unsigned char*(uint32_t)>& block, std::size_t block_size,
                     Reporter& rep) {
    // Must run after the records or nodes are marked, so that a free block still in use is seen. A
    // free block found again means a loop: for a list 3, 5, 3 the second visit to 3 finds it
    // already marked free.
    uint32_t n = head, count = 0;
    while (n != 0) {
        if (n > blocks) {
            rep.problem_at(What::structure, n, "free list points at block ", n, ", past the end (", blocks, " blocks)");
            return;
        }
        if (use[n] == Use::free) {
            rep.problem_at(What::structure, n, "free list loops at block ", n);
            return;
        }
        if (use[n] != Use::none) {
            rep.problem_at(What::structure, n, "free list holds block ", n, ", which is in use");
            return;
        }
        use[n] = Use::free;
        ++count;
        const unsigned char* p = block(n);
        // The first 4 bytes of a free block are its link; every byte after them must be zero.
        if (std::any_of(p + 4, p + block_size, [](unsigned char c) { return c != 0; }))
            rep.problem_at(What::structure, n, "free block ", n, " is not zero past its link");
        n = get32(p);
    }
    rep.note(count, " free block", count == 1 ? "" : "s");
}

// Run after every walk: any block still unmarked is lost. For 6 blocks with only 2 and 5 unmarked,
// lost is 2 and first_lost is 2.
void check_all_accounted(const std::vector<Use>& use, uint32_t blocks, Reporter& rep) {
    uint32_t lost = 0, first_lost = 0;
    for (uint32_t i = 1; i <= blocks; ++i) {
        if (use[i] == Use::none) {
            if (!first_lost) first_lost = i;
            ++lost;
        }
    }
    if (lost)
        rep.problem_at(What::structure, first_lost, lost,
                       " block(s) neither in use nor on the free list (first: block ", first_lost, ")");
}

// ---- record file -------------------------------------------------------------

void walk_records(RecordImage& im, std::vector<Use>& use, Reporter& rep) {
    // A record block holds the next position at byte 0 and the previous at byte 4. Each visited
    // block is marked and appended to im.order, which the backward walk and the key match rely on.
    uint32_t pos = im.first, prev = 0;
    while (pos != 0) {
        if (pos > im.blocks) {
            rep.problem_at(What::structure, pos, "record list points at block ", pos, ", past the end (", im.blocks,
                           " blocks)");
            return;
        }
        if (use[pos] != Use::none) {
            rep.problem_at(What::structure, pos, "record list loops at block ", pos);
            return;
        }
        const unsigned char* b = im.block(pos);
        if (get32(b + 4) != prev)
            rep.problem_at(What::structure, pos, "record ", pos, " has previous ", get32(b + 4), ", expected ", prev);
        use[pos] = Use::record;
        im.order.push_back(pos);
        prev = pos;
        pos = get32(b);
    }
    // The header's last record must be the block where the forward walk ended (0 for an empty
    // list).
    if (im.last != prev) rep.problem(What::structure, "header's last record is ", im.last, ", the list ends at ", prev);
}

void walk_records_back(const RecordImage& im, Reporter& rep) {
    std::vector<uint32_t> back;
    uint32_t pos = im.last;
    // The size bound stops a cycle in the previous links after blocks + 1 steps; pos is then not
    // 0, so the walks are reported as different.
    while (pos != 0 && pos <= im.blocks && back.size() <= im.blocks) {
        back.push_back(pos);
        pos = get32(im.block(pos) + 4);
    }
    // Reversed, the backward walk must equal im.order exactly; a walk that stopped early leaves
    // pos non-zero.
    if (pos != 0 || !std::equal(back.rbegin(), back.rend(), im.order.begin(), im.order.end()))
        rep.problem(What::structure, "the list walked backwards differs from the list walked forwards");
}

}  // namespace

const unsigned char* RecordImage::block(uint32_t position) const {
    // A record block is the record plus two 32-bit links; positions start at 1. With 12-byte
    // records, position 3 lies at kRecordHeaderSize + 2 * 20 and is 20 bytes long.
    const std::size_t length = static_cast<std::size_t>(record_size) + 8;
    return file->at(kRecordHeaderSize + uint64_t{position - 1} * length, length);
}

bool check_record_file(const std::string& path, uint16_t expected_size, RecordImage& im, CheckReport& report) {
    Reporter rep(report, path);
    // Clears whatever a previous check left in the image.
    im = RecordImage{};
    im.file = open_file(path, rep, &im.read_error);
    if (!im.file) return false;
    im.size = im.file->size();
    if (im.size < kRecordHeaderSize) {
        rep.problem(What::header, "is ", im.size, " bytes long, shorter than the 20-byte header");
        return false;
    }
    // Fills only the header part of the image from the first kRecordHeaderSize bytes.
    static_cast<RecordFileHeader&>(im) = RecordFileHeader::decode(im.file->at(0, kRecordHeaderSize));
    if (im.record_size < 4 || im.record_size > UINT16_MAX - 8) {
        rep.problem(What::header, "header gives an impossible record size of ", im.record_size);
        return false;
    }
    // An expected size of 0 accepts any record size.
    if (expected_size && im.record_size != expected_size) {
        rep.problem(What::header, "record size is ", im.record_size, ", this store has ", expected_size,
                    "-byte records");
        return false;
    }
    std::size_t block = static_cast<std::size_t>(im.record_size) + 8;
    const uint64_t body = im.size - kRecordHeaderSize;
    // The count is capped before it is narrowed to 32 bits, so an oversized file is refused rather
    // than counted short.
    if (!within_limit(static_cast<uint32_t>(std::min<uint64_t>(body / block, UINT32_MAX)), im.size, rep,
                      &im.read_error))
        return false;
    im.blocks = static_cast<uint32_t>(body / block);
    // A trailing partial block is reported but the whole blocks are still checked.
    if (body % block) rep.problem(What::structure, "file ends in a partial block (", body % block, " bytes)");
    if (im.flags & RecordFileHeader::kUpdating)
        rep.problem(What::interrupted, "update flag set: the last insertion or deletion was interrupted");
    if (im.flags & ~RecordFileHeader::kUpdating)
        rep.problem(What::header, "unknown header flags 0x", std::hex, im.flags, std::dec);
    // From here on the header is usable: the function returns true even when structure problems
    // follow, and false only when the file could not be read this far.
    im.readable = true;
    rep.note("record file, ", im.record_size, "-byte records, ", im.count, " records, ", im.blocks,
             im.blocks == 1 ? " block" : " blocks");

    // One slot per block plus slot 0, which stays unused since blocks are numbered from 1.
    std::vector<Use> use(im.blocks + 1u, Use::none);
    walk_records(im, use, rep);
    // Must follow the forward walk, whose im.order it compares against.
    walk_records_back(im, rep);
    if (im.count != im.order.size())
        rep.problem(What::structure, "header counts ", im.count, " records, the list holds ", im.order.size());
    if ((im.first == 0) != (im.last == 0))
        rep.problem(What::structure, "first and last record disagree about an empty list");
    // After walk_records, so blocks already marked as records are caught if the free list holds
    // them.
    check_free_list(
        im.free_head, im.blocks, use, [&](uint32_t n) { return im.block(n); }, block, rep);
    check_all_accounted(use, im.blocks, rep);
    report_read_error(*im.file, rep, &im.read_error);
    return true;
}

// ---- index file ----------------------------------------------------------------

namespace {

// Walks the tree from the root, marks its nodes in use, keeps each level's nodes left to right in
// levels (index 0 the leaves) and copies the leaf keys into im.leaf_keys in key order.
struct TreeWalk {
    IndexImage& im;
    const FileWindow& file;
    int part_count;
    const BTKEYPART* parts;
    Reporter& rep;
    std::vector<Use>& use;
    std::vector<std::vector<uint32_t>> levels;  // nodes of each level, left to right
    std::size_t node_size;
    uint32_t min_keys;
    bool too_many_keys = false;

    // The node at block n, valid until the next read of the file.
    const unsigned char* node(uint32_t n) const {
        // Node blocks are numbered from 1 and follow the header back to back.
        return file.at(kIndexHeaderSize + uint64_t{n - 1} * node_size, node_size);
    }
    // Keys are numbered from 1; key(nd, n + 1) is the first unused key slot.
    const unsigned char* key(const unsigned char* nd, uint32_t i) const { return nd + 10 + (i - 1) * im.key_size; }
    uint32_t child(const unsigned char* nd, uint32_t i) const {
        // Children 0 to m - 1 follow the m - 1 keys. With order 4 and 8-byte keys, keys fill bytes
        // 10 to 33, child i sits at 34 + 4 * i, and a node is 50 bytes.
        return get32(nd + 10 + (im.order - 1u) * im.key_size + 4 * i);
    }
    int cmp(const unsigned char* a, const unsigned char* b) const { return bt_compare_keys(part_count, parts, a, b); }

    // Key slots past n must be zero; in a leaf every child link must be zero, in an inner node
    // those past child n.
    bool slots_zero(const unsigned char* nd, uint32_t n, bool leaf) const {
        const unsigned char* k = key(nd, n + 1);
        const unsigned char* kend = nd + 10 + (im.order - 1u) * im.key_size;
        if (std::any_of(k, kend, [](unsigned char c) { return c != 0; })) return false;
        for (uint32_t i = leaf ? 0 : n + 1; i < im.order; ++i)
            if (child(nd, i) != 0) return false;
        return true;
    }

    // Checks the subtree at block n, level (0 = leaves); keys must lie in [lo, hi).
    void visit(uint32_t n, uint32_t level, const unsigned char* lo, const unsigned char* hi, bool root) {
        // A zero link is reported here too, since block 0 does not exist.
        if (n == 0 || n > im.blocks) {
            rep.problem_at(What::structure, n, "node link ", n, " at level ", level, " points past the end");
            return;
        }
        // Stopping at a node already marked keeps a cycle in the tree from recursing without end.
        if (use[n] != Use::none) {
            rep.problem_at(What::structure, n, "node ", n, " is reached twice");
            return;
        }
        use[n] = Use::node;
        ++im.nodes;
        levels[level].push_back(n);
        // A copy: the keys of every node on the way down bound the keys below.
        const unsigned char* at = node(n);
        // The copy matters because node() is valid only until the next read, while this node's
        // keys serve as bounds for every child visited below.
        const std::vector<unsigned char> copy(at, at + node_size);
        const unsigned char* nd = copy.data();
        uint32_t count = get16(nd + 8);
        // Leafhood is taken from child 0 alone; a mismatch with the level is reported but the walk
        // goes on.
        bool leaf = child(nd, 0) == 0;
        // Returns before the keys are read, so a bad count cannot read past the node.
        if (count > im.order - 1u) {
            rep.problem_at(What::structure, n, "node ", n, " claims ", count, " keys, at most ", im.order - 1, " fit");
            return;
        }
        if (leaf != (level == 0))
            rep.problem_at(What::structure, n, "node ", n,
                           leaf ? " is a leaf above the leaf level" : " has children at the leaf level");
        if (root && count == 0) rep.problem_at(What::structure, n, "root node ", n, " holds no key");
        // min_keys is (order + 1) / 2 - 1: order 5 gives 2, order 4 gives 1; the root is exempt.
        if (!root && count < min_keys)
            rep.problem_at(What::structure, n, "node ", n, " holds ", count, " keys, fewer than half (", min_keys, ")");
        if (!slots_zero(nd, count, level == 0))
            rep.problem_at(What::structure, n, "node ", n, " has unused slots that are not zero");
        for (uint32_t i = 1; i <= count; ++i) {
            const unsigned char* k = key(nd, i);
            // Keys in a node must rise strictly, so two equal keys are a fault.
            if (i > 1 && cmp(key(nd, i - 1), k) >= 0)
                rep.problem_at(What::structure, n, "node ", n, ": key ", i, " is not above key ", i - 1);
            // Bounds are [lo, hi): a key equal to its left separator is allowed, one equal to the
            // right separator is not; a null bound is open.
            if ((lo && cmp(k, lo) < 0) || (hi && cmp(k, hi) >= 0))
                rep.problem_at(What::structure, n, "node ", n, ": key ", i, " lies outside the range its parent gives");
        }
        if (level == 0) {
            // Once the limit would be passed the problem is reported once and no later leaf adds
            // keys.
            if (im.leaf_keys.size() + count * im.key_size > kMaxLeafKeyBytes) {
                if (!too_many_keys)
                    rep.problem(What::too_large, "holds more keys than the check can keep (", kMaxLeafKeyBytes,
                                " bytes)");
                too_many_keys = true;
                return;
            }
            // Leaves are visited left to right, so leaf_keys ends up in key order, which
            // match_keys relies on.
            im.leaf_keys.insert(im.leaf_keys.end(), key(nd, 1), key(nd, 1) + count * im.key_size);
            return;
        }
        // With count 2, children 0, 1 and 2 get the ranges [lo, k1), [k1, k2) and [k2, hi).
        for (uint32_t i = 0; i <= count; ++i) {
            const unsigned char* clo = i == 0 ? lo : key(nd, i);
            const unsigned char* chi = i == count ? hi : key(nd, i + 1);
            // level is above 0 here, since leaves returned earlier, so level - 1 cannot wrap.
            visit(child(nd, i), level - 1, clo, chi, false);
        }
    }

    // Each level's chain must list its nodes in tree order; the leaf chain
    // must start and end where the header says.
    void check_chains() {
        // Each node's previous link (byte 0) and next link (byte 4) must name its neighbours in
        // the row, 0 at either end.
        for (uint32_t level = 0; level < levels.size(); ++level) {
            const std::vector<uint32_t>& row = levels[level];
            for (std::size_t j = 0; j < row.size(); ++j) {
                const unsigned char* nd = node(row[j]);
                uint32_t want_prev = j ? row[j - 1] : 0, want_next = j + 1 < row.size() ? row[j + 1] : 0;
                if (get32(nd) != want_prev || get32(nd + 4) != want_next)
                    rep.problem_at(What::structure, row[j], "node ", row[j], " at level ", level, " is linked to ",
                                   get32(nd), "/", get32(nd + 4), ", expected ", want_prev, "/", want_next);
            }
        }
        const std::vector<uint32_t>& leaves = levels[0];
        // The leaf row is empty when nothing was visited at level 0, and then the header's first
        // and last leaf are not compared.
        if (!leaves.empty() && (im.first != leaves.front() || im.last != leaves.back()))
            rep.problem(What::structure, "header's first/last leaf ", im.first, "/", im.last,
                        " differ from the tree's ", leaves.front(), "/", leaves.back());
    }
};

bool read_index_header(IndexImage& im, const FileWindow& file, uint16_t expected_key_size, Reporter& rep) {
    if (file.size() < kIndexHeaderSize) {
        rep.problem(What::header, "is ", file.size(), " bytes long, shorter than the 30-byte header");
        return false;
    }
    static_cast<IndexFileHeader&>(im) = IndexFileHeader::decode(file.at(0, kIndexHeaderSize));
    // Order must be at least 3 and a node must fit 16 bits before any size is derived from the
    // header.
    if (im.order < 3 || im.key_size == 0 || bt_node_size(im.order, im.key_size) > UINT16_MAX) {
        rep.problem(What::header, "header gives an impossible order ", im.order, " or key size ", im.key_size);
        return false;
    }
    if (expected_key_size && im.key_size != expected_key_size) {
        rep.problem(What::header, "key size is ", im.key_size, ", this field needs ", expected_key_size);
        return false;
    }
    std::size_t node_size = bt_node_size(im.order, im.key_size);
    const uint64_t body = file.size() - kIndexHeaderSize;
    int error = 0;
    // The block count is capped before narrowing, as for the record file.
    if (!within_limit(static_cast<uint32_t>(std::min<uint64_t>(body / node_size, UINT32_MAX)), file.size(), rep,
                      &error))
        return false;
    im.blocks = static_cast<uint32_t>(body / node_size);
    if (body % node_size) rep.problem(What::structure, "file ends in a partial block (", body % node_size, " bytes)");
    if (im.flags & IndexFileHeader::kUpdating)
        rep.problem(What::interrupted, "update flag set: the last insertion or deletion was interrupted");
    if (im.flags & ~IndexFileHeader::kUpdating)
        rep.problem(What::header, "unknown header flags 0x", std::hex, im.flags, std::dec);
    return true;
}

}  // namespace

// Returns false only when the file cannot be opened or its header or key parts are unusable;
// readable is cleared afterwards if a read failed.
bool check_index_file(const std::string& path, uint16_t expected_key_size, int part_count, const BTKEYPART* parts,
                      IndexImage& im, CheckReport& report) {
    Reporter rep(report, path);
    im = IndexImage{};
    int error = 0;
    const std::shared_ptr<FileWindow> file = open_file(path, rep, &error);
    if (!file || !read_index_header(im, *file, expected_key_size, rep)) return false;
    for (int i = 0; i < part_count; ++i) {
        // Each key part must lie wholly within the key size from the header.
        if (static_cast<std::size_t>(parts[i].offset) + parts[i].length > im.key_size) {
            rep.problem(What::header, "key parts do not fit the key size ", im.key_size);
            return false;
        }
    }
    im.readable = true;
    rep.note("index file, order ", im.order, ", key size ", im.key_size, ", ", im.keys, " keys, height ", im.height,
             ", ", im.blocks, im.blocks == 1 ? " block" : " blocks");
    std::vector<Use> use(im.blocks + 1u, Use::none);
    std::size_t node_size = bt_node_size(im.order, im.key_size);
    // A root of 0 means an empty tree, so height, first and last leaf and key count must all be 0
    // too.
    if (im.root == 0) {
        if (im.height || im.first || im.last || im.keys)
            rep.problem(What::structure, "empty tree with height ", im.height, ", first/last leaf ", im.first, "/",
                        im.last, ", ", im.keys, " keys");
    } else if (im.height == 0 || im.height > kMaxHeight || im.height > im.blocks) {
        rep.problem(What::structure, "impossible height ", im.height, " for ", im.blocks, " blocks");
        return true;
    } else {
        // The last field is the minimum key count of a non-root node.
        TreeWalk walk{im, *file, part_count, parts, rep, use, {}, node_size, (im.order + 1u) / 2u - 1u};
        walk.levels.resize(im.height);
        // The root sits at level height - 1, with no bound on either side.
        walk.visit(im.root, im.height - 1, nullptr, nullptr, true);
        walk.check_chains();
        if (im.leaf_key_count() != im.keys)
            rep.problem(What::structure, "header counts ", im.keys, " keys, the leaves hold ", im.leaf_key_count());
    }
    // Free blocks of an index are node-sized.
    auto block_at = [&](uint32_t n) { return file->at(kIndexHeaderSize + uint64_t{n - 1} * node_size, node_size); };
    check_free_list(im.free_head, im.blocks, use, block_at, node_size, rep);
    check_all_accounted(use, im.blocks, rep);
    report_read_error(*file, rep, &error);
    // A failed read makes the image unfit for callers even though the check went through.
    if (error) im.readable = false;
    return true;
}

// ---- whole store ---------------------------------------------------------------

std::size_t CheckReport::problem_count() const {
    return static_cast<std::size_t>(
        std::count_if(findings.begin(), findings.end(), [](const Finding& f) { return f.is_problem(); }));
}

// A file counts as sound when no problem was reported under its base name.
bool CheckReport::sound(const std::string& path) const {
    const std::string name = base_name(path);
    return std::none_of(findings.begin(), findings.end(),
                        [&name](const Finding& f) { return f.is_problem() && f.file == name; });
}

// Given true, returns the problems; given false, every other finding.
std::vector<std::string> CheckReport::lines(bool problems) const {
    std::vector<std::string> out;
    for (const Finding& f : findings)
        if (f.is_problem() == problems) out.push_back(f.text());
    return out;
}

// An absolute index name is used as it stands; otherwise the name goes in the record file's
// directory: "/data/a.rec" with "a.ix" gives "/data/a.ix". A record path without a slash gives the
// index name unchanged.
std::string index_path_for(const std::string& record_path, const char* index_name) {
    std::size_t slash = record_path.find_last_of('/');
    if (slash == std::string::npos || (index_name && index_name[0] == '/')) return index_name ? index_name : "";
    return record_path.substr(0, slash + 1) + (index_name ? index_name : "");
}

namespace {

// Every record has exactly one key in the index, each key points at a record
// holding that value, and a unique field holds no value twice.
void match_keys(const RecordImage& rec, const IndexImage& ix, const CBFIELD& f, Reporter& rep) {
    // 0 = no record at that position, 1 = record not yet matched by a key, 2 = record matched.
    std::vector<unsigned char> seen(rec.blocks + 1u, 0);
    for (uint32_t pos : rec.order) seen[pos] = 1;  // 1 = record without a key yet
    std::size_t bad = 0;
    for (std::size_t i = 0; i < ix.leaf_key_count(); ++i) {
        const unsigned char* k = ix.leaf_key(i);
        // An index key is the field's bytes followed by the 4-byte record position.
        uint32_t pos = get32(k + f.length);
        if (pos == 0 || pos > rec.blocks || seen[pos] == 0) {
            // All faults are counted in bad, but only the first 5 are spelled out.
            if (bad++ < 5)
                rep.problem_at(What::keys, pos, "key ", i + 1, " points at position ", pos, ", which holds no record");
            continue;
        }
        if (seen[pos] == 2) {
            if (bad++ < 5) rep.problem_at(What::keys, pos, "record ", pos, " has more than one key");
            continue;
        }
        seen[pos] = 2;
        // Thanks to &&, bad grows only when the key really differs from the record.
        if (std::memcmp(k, rec.record(pos) + f.offset, f.length) != 0 && bad++ < 5)
            rep.problem_at(What::keys, pos, "key ", i + 1, " does not hold the value of record ", pos);
        // leaf_keys is sorted, so equal field values sit side by side; only the field part, not
        // the position, is compared.
        if ((f.flags & CB_UNIQUE) && i > 0 && cbcmpv[f.type](ix.leaf_key(i - 1), k, f.length) == 0 && bad++ < 5)
            rep.problem_at(What::keys, pos, "unique field holds the value of record ", pos, " twice");
    }
    // Records still at 1 were never reached by any key.
    std::size_t missing = static_cast<std::size_t>(std::count(seen.begin(), seen.end(), 1));
    if (missing) rep.problem(What::keys, missing, " record(s) have no key");
    if (bad > 5) rep.problem(What::keys, "... ", bad - 5, " more key problems");
}

}  // namespace

bool check_store(const std::string& path, uint16_t record_size, int field_count, const CBFIELD* fields,
                 CheckReport& report, RecordImage* record_image, std::vector<IndexImage>* indexes) {
    RecordImage local;
    RecordImage& rec = record_image ? *record_image : local;
    // A record size of 0 means unknown, so the fields are checked against the largest possible
    // size.
    if (!cb_fields_valid(record_size ? record_size : UINT16_MAX, field_count, fields)) {
        Reporter(report, path).problem(What::field_table, "the field table is not valid");
        return false;
    }
    std::size_t problems_before = report.problem_count();
    bool readable = check_record_file(path, record_size, rec, report);
    // Keys are matched against records only when the record walk added no problem, since
    // match_keys trusts rec.order and rec.blocks.
    bool records_sound = readable && report.problem_count() == problems_before;
    // One image per field, in field order; fields without an index keep an empty image.
    if (indexes) indexes->assign(field_count, IndexImage{});
    for (int i = 0; i < field_count; ++i) {
        const CBFIELD& f = fields[i];
        if (!(f.flags & CB_KEYED)) continue;
        std::string ipath = index_path_for(path, f.index_name);
        // The field value compared by its type's function, then the 4-byte record position; flags
        // 1 leaves the descending bit clear, so both parts sort upwards.
        BTKEYPART parts[2] = {{0, f.length, cbcmpv[f.type], 1}, {f.length, 4, cbrposcmp, 1}};
        IndexImage local_ix;
        IndexImage& ix = indexes ? (*indexes)[i] : local_ix;
        std::size_t before = report.problem_count();
        Reporter rep(report, ipath);
        rep.note("index of field ", i, " (", (f.flags & CB_UNIQUE) ? "unique" : "duplicates allowed", ")");
        // The index key must be exactly the field length plus 4 bytes for the position.
        if (!check_index_file(ipath, static_cast<uint16_t>(f.length + 4), 2, parts, ix, report)) continue;
        // Matching runs only when this index's check added no problem.
        if (records_sound && report.problem_count() == before) match_keys(rec, ix, f, rep);
    }
    // The result tells only whether the record file could be read; index problems show up in the
    // report alone.
    return readable;
}
