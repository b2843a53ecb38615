// Repair of a record store: which records are sound, then the record file
// rewritten in place around them and every index built again.
#include "store/repair.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <sstream>

#include "bytes/little_endian.h"
#include "store/block_file.h"
#include "store/btree.h"
#include "store/checker.h"
#include "store/errors.h"
#include "store/file_io.h"
#include "store/journal.h"
#include "store/record_file.h"

namespace {

using le::get32;
using le::put32;

constexpr uint16_t kUpdating = RecordFileHeader::kUpdating;

int fail(int err) {
    errno = err;
    return -1;
}

template <class... Args>
void note(RepairReport& report, Args&&... args) {
    std::ostringstream out;
    (out << ... << args);
    report.notes.push_back(out.str());
}

// The record file as found: its blocks, and which of them the record list
// reaches (and agrees about both ways), which are free, which hold bytes
// nothing reaches.
struct Survey {
    const RecordImage& image;  // read through a window: one block at a time
    std::size_t block;         // record size + 8
    uint32_t blocks = 0;
    uint32_t first = 0, last = 0, free_head = 0;
    std::vector<uint32_t> listed;  // in list order: forwards, then what only the backward walk reached
    std::vector<char> is_listed, is_free;
    std::vector<unsigned char> zeros;  // one block of them

    Survey(const RecordImage& im, uint16_t record_size) : image(im), block(record_size + 8u), zeros(block, 0) {
        if (image.size > kRecordHeaderSize) {
            blocks = static_cast<uint32_t>((image.size - kRecordHeaderSize) / block);
            free_head = image.free_head;
            first = image.first;
            last = image.last;
        }
        is_listed.assign(blocks + 1u, 0);
        is_free.assign(blocks + 1u, 0);
        walk(first, 0);
        walk(last, 4);
        for (uint32_t n = free_head; n >= 1 && n <= blocks && !is_free[n] && !is_listed[n]; n = link(n, 0))
            is_free[n] = 1;
    }

    // The block at a position, valid until the next block is read.
    const unsigned char* at(uint32_t position) const { return image.block(position); }
    const unsigned char* data(uint32_t position) const { return at(position) + 8; }
    uint32_t link(uint32_t position, int offset) const { return get32(at(position) + offset); }

    // Follows the links at `offset` (0 next, 4 previous) from `start`.
    void walk(uint32_t start, int offset) {
        std::vector<uint32_t> seen;
        for (uint32_t n = start; n >= 1 && n <= blocks && !is_listed[n]; n = link(n, offset)) {
            is_listed[n] = 1;
            seen.push_back(n);
        }
        listed.insert(listed.end(), seen.begin(), seen.end());
    }

    // Both neighbours point back at the record.
    bool links_agree(uint32_t p) const {
        const uint32_t next = link(p, 0), prev = link(p, 4);
        const bool from_prev = prev == 0 ? first == p : prev <= blocks && link(prev, 0) == p;
        const bool from_next = next == 0 ? last == p : next <= blocks && link(next, 4) == p;
        return from_prev && from_next;
    }

    // A block nothing reaches that holds something other than zeros.
    bool holds_bytes(uint32_t p) const { return std::memcmp(at(p), zeros.data(), block) != 0; }
};

// Keys of one sound index: the value each position is filed under.
using KeyMap = std::map<uint32_t, std::vector<unsigned char>>;

struct IndexEvidence {
    const CBFIELD* field;
    KeyMap keys;
};

bool confirmed(const IndexEvidence& ix, uint32_t position, const unsigned char* record) {
    const auto it = ix.keys.find(position);
    return it != ix.keys.end() && std::memcmp(it->second.data(), record + ix.field->offset, ix.field->length) == 0;
}

// Every block that may hold a record: the listed ones in list order, then
// the orphans holding bytes.
std::vector<uint32_t> candidates_of(const Survey& s) {
    std::vector<uint32_t> candidates = s.listed;
    for (uint32_t p = 1; p <= s.blocks; ++p)
        if (!s.is_listed[p] && !s.is_free[p] && s.holds_bytes(p)) candidates.push_back(p);
    return candidates;
}

// Decides which records are kept, in list order, orphans last.
std::vector<uint32_t> choose_records(const Survey& s, bool records_sound, const std::vector<IndexEvidence>& sound,
                                     int field_count, const CBFIELD* fields, RecordCheck check, void* context,
                                     uint16_t record_size, uint32_t* found) {
    const std::vector<uint32_t> candidates = candidates_of(s);
    *found = static_cast<uint32_t>(candidates.size());

    std::vector<uint32_t> kept;
    std::vector<std::vector<std::vector<unsigned char>>> unique_values(field_count);
    for (uint32_t p : candidates) {
        const unsigned char* rec = s.data(p);
        bool keep;
        if (records_sound && s.is_listed[p]) {
            keep = true;
        } else if (!sound.empty()) {
            keep =
                std::all_of(sound.begin(), sound.end(), [&](const IndexEvidence& ix) { return confirmed(ix, p, rec); });
        } else {
            keep = s.is_listed[p] && s.links_agree(p);
        }
        if (keep && check && !check(rec, record_size, context)) keep = false;
        for (int i = 0; keep && i < field_count; ++i) {
            const CBFIELD& f = fields[i];
            if ((f.flags & (CB_KEYED | CB_UNIQUE)) != (CB_KEYED | CB_UNIQUE)) continue;
            auto& values = unique_values[i];
            for (const auto& v : values)
                if (cbcmpv[f.type](v.data(), rec + f.offset, f.length) == 0) keep = false;
            if (keep) values.emplace_back(rec + f.offset, rec + f.offset + f.length);
        }
        if (keep) kept.push_back(p);
    }
    return kept;
}

// The candidates not kept.
void lost_records(const Survey& s, const std::vector<uint32_t>& kept, uint16_t record_size, RepairReport& report) {
    std::vector<char> is_kept(s.blocks + 1u, 0);
    for (uint32_t p : kept) is_kept[p] = 1;
    const std::vector<uint32_t> candidates = candidates_of(s);
    for (uint32_t p : candidates)
        if (!is_kept[p]) report.lost.emplace_back(s.data(p), s.data(p) + record_size);
}

// Builds the index of field `f` anew beside the old one and renames it over it.
int rebuild_index(const std::string& path, const CBFIELD& f, const Survey& s, const std::vector<uint32_t>& kept) {
    const std::string fresh = path + ".new";
    store_io().unlink(fresh.c_str());
    const BTKEYPART parts[2] = {{0, f.length, cbcmpv[f.type], 1}, {f.length, 4, cbrposcmp, 1}};
    const uint32_t key_size = f.length + 4u;
    if (key_size > UINT16_MAX) return fail(EINVAL);
    if (btcreate(fresh.c_str(), kIndexOrder, static_cast<uint16_t>(key_size), 2, parts) != 0) return -1;
    BTREE* bt = btopen(fresh.c_str(), "r+", 2, parts);
    if (!bt) return -1;
    int rc = btlock(bt, 2);
    std::vector<unsigned char> key(key_size);
    for (std::size_t i = 0; rc == 0 && i < kept.size(); ++i) {
        std::memcpy(key.data(), s.data(kept[i]) + f.offset, f.length);
        put32(key.data() + f.length, kept[i]);
        rc = btinsert(bt, key.data());
    }
    const int err = errno;
    if (btclose(bt) != 0 && rc == 0) return -1;
    if (rc != 0) {
        store_io().unlink(fresh.c_str());
        return fail(err);
    }
    if (store_io().rename(fresh.c_str(), path.c_str()) == 0) return 0;
    const int rename_err = errno;
    store_io().unlink(fresh.c_str());
    return fail(rename_err);
}

int put_header(BFILE* bf, const RecordFileHeader& head) {
    unsigned char raw[kRecordHeaderSize];
    head.encode(raw);
    return bputh(bf, raw);
}

// Links the kept records in their order and every other block into the
// free list (ascending), cuts free blocks off the end, and writes the header.
int relink_records(BFILE* bf, const Survey& s, const std::vector<uint32_t>& kept, uint16_t record_size) {
    const uint32_t end = kept.empty() ? 0 : *std::max_element(kept.begin(), kept.end());
    std::vector<uint32_t> next(end + 1u, 0), prev(end + 1u, 0);
    std::vector<char> keep(end + 1u, 0);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        keep[kept[i]] = 1;
        next[kept[i]] = i + 1 < kept.size() ? kept[i + 1] : 0;
        prev[kept[i]] = i > 0 ? kept[i - 1] : 0;
    }
    uint32_t free_head = 0;
    std::vector<unsigned char> zeros(s.block, 0);
    for (uint32_t p = end; p >= 1; --p) {
        if (keep[p]) {
            unsigned char links[8];
            put32(links, next[p]);
            put32(links + 4, prev[p]);
            if (bputbf(bf, p, 0, links, sizeof links) != 0) return -1;
        } else {
            put32(zeros.data(), free_head);
            if (bputb(bf, p, zeros.data()) != 0) return -1;
            free_head = p;
        }
    }
    if (b_endblock(bf) > end + 1u && b_truncate(bf, end + 1u) != 0) return -1;
    if (bdurable(bf) != 0) return -1;
    const uint32_t first = kept.empty() ? 0 : kept.front(), last = kept.empty() ? 0 : kept.back();
    const RecordFileHeader head{free_head, record_size, 0, first, last, static_cast<uint32_t>(kept.size())};
    if (put_header(bf, head) != 0) return -1;
    return bdurable(bf);
}

int rewrite_store(const char* name, uint16_t record_size, int field_count, const CBFIELD* fields, const Survey& s,
                  const std::vector<uint32_t>& kept) {
    BFILE* bf = bopen(name, "r+", kRecordHeaderSize, static_cast<uint16_t>(record_size + 8u), 0);
    if (!bf) return -1;
    // The flag first: until the end, the next open repairs again.
    int rc;
    if (s.image.size <= kRecordHeaderSize) {
        rc = put_header(bf, RecordFileHeader{0, record_size, kUpdating, 0, 0, 0});
    } else {
        // The header as found, only its flags written, with the update flag set.
        RecordFileHeader head = s.image;
        head.flags = static_cast<uint16_t>(head.flags | kUpdating);
        unsigned char raw[kRecordHeaderSize];
        head.encode(raw);
        rc = bputhf(bf, RecordFileHeader::kFlagsAt, raw + RecordFileHeader::kFlagsAt, sizeof head.flags);
        // A block cut short at the end of the file holds nothing that can be kept.
        if (rc == 0 && s.image.size > kRecordHeaderSize + uint64_t{s.blocks} * s.block)
            rc = b_truncate(bf, s.blocks + 1);
    }
    if (rc == 0) rc = bdurable(bf);
    for (int i = 0; rc == 0 && i < field_count; ++i)
        if (fields[i].flags & CB_KEYED)
            rc = rebuild_index(index_path_for(name, fields[i].index_name), fields[i], s, kept);
    if (rc == 0) rc = store_io().sync_folder(name);
    if (rc == 0) rc = relink_records(bf, s, kept, record_size);
    const int err = errno;
    if (bclose(bf) != 0 && rc == 0) return -1;
    errno = err;
    return rc;
}

}  // namespace

int cbrepair(const char* name, uint16_t record_size, int field_count, const CBFIELD* fields, RepairReport* report,
             RecordCheck check, void* context, BeforeRepairWrites before_writes, void* writes_context) {
    if (!name || !report || !cb_fields_valid(record_size, field_count, fields)) return fail(EINVAL);
    *report = RepairReport{};
    // The repair writes in place: no journal of an earlier task may roll it back.
    if (journal_recover(name, true) != 0) return -1;
    CheckReport found;
    RecordImage image;
    std::vector<IndexImage> indexes;
    check_store(name, record_size, field_count, fields, found, &image, &indexes);
    report->was_sound = found.ok();
    report->had_records = image.size > kRecordHeaderSize;
    // A file that could not be opened, read to its end or looked into (too
    // large) is left as it is: nothing of it may be lost.
    if (image.read_error) {
        note(*report, "the record file cannot be read (", std::strerror(image.read_error), "): left as it is");
        return fail(image.read_error);
    }
    // A file no longer than its header holds no record: whatever its header
    // says, nothing can be lost by making it an empty store.
    if (image.size > kRecordHeaderSize && image.record_size != record_size) {
        note(*report, "the record file's header gives ", image.record_size, "-byte records, not ", record_size,
             ": left as it is");
        return fail(CBERR_DAMAGED);
    }
    const Survey survey(image, record_size);

    // A file is sound when the checker found nothing wrong with it.
    const bool records_sound = image.readable && found.sound(name);
    std::vector<IndexEvidence> sound;
    for (int i = 0; i < field_count; ++i) {
        const CBFIELD& f = fields[i];
        if (!(f.flags & CB_KEYED) || i >= static_cast<int>(indexes.size()) || !indexes[i].readable) continue;
        if (!found.sound(index_path_for(name, f.index_name))) continue;
        IndexEvidence ev{&f, {}};
        const IndexImage& ix = indexes[i];
        for (std::size_t k = 0; k < ix.leaf_key_count(); ++k) {
            const unsigned char* key = ix.leaf_key(k);
            ev.keys[get32(key + f.length)].assign(key, key + f.length);
        }
        sound.push_back(std::move(ev));
    }
    uint32_t candidates = 0;
    const std::vector<uint32_t> kept =
        choose_records(survey, records_sound, sound, field_count, fields, check, context, record_size, &candidates);
    report->kept = static_cast<uint32_t>(kept.size());
    report->dropped = candidates - report->kept;
    note(*report, records_sound ? "record list sound" : "record list in doubt", ", ", sound.size(),
         " sound index file(s) as witnesses: ", report->kept, " record(s) kept, ", report->dropped, " dropped");
    lost_records(survey, kept, record_size, *report);
    if (before_writes && before_writes(*report, writes_context) != 0) return -1;
    return rewrite_store(name, record_size, field_count, fields, survey, kept);
}
