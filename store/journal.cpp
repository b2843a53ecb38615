// Rollback journal: the old bytes of a task's changes, made durable before
// the changes are written in place.
#include "store/journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "bytes/little_endian.h"
#include "store/block_file.h"
#include "store/errors.h"
#include "store/file_io.h"
#include "store/own_file.h"

namespace {

constexpr char kMagic[8] = {'T', 'G', 'V', 'J', 'R', 'N', 'L', '1'};
constexpr std::size_t kHeaderSize = sizeof kMagic + 8;  // magic, length, file count
constexpr std::size_t kChecksumSize = 8;
constexpr std::size_t kLargestJournal = std::size_t{1} << 30;
constexpr uint64_t kFnvBasis = 14695981039346656037ull;

using Bytes = std::vector<unsigned char>;

int fail(int err) {
    errno = err;
    return -1;
}

uint64_t fnv1a(const unsigned char* data, std::size_t length, uint64_t h = kFnvBasis) {
    for (std::size_t i = 0; i < length; ++i) {
        h ^= data[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Reads little-endian numbers and byte runs off a journal, failing softly
// past its end.
struct Reader {
    const Bytes& in;
    std::size_t at = 0;
    bool ok = true;

    uint16_t u16() {
        const unsigned char* p = take(2);
        return p ? le::get16(p) : 0;
    }
    uint32_t u32() {
        const unsigned char* p = take(4);
        return p ? le::get32(p) : 0;
    }
    uint64_t u64() {
        const unsigned char* p = take(8);
        return p ? le::get64(p) : 0;
    }
    const unsigned char* take(uint64_t length) {
        if (in.size() - at < length) {
            ok = false;
            return nullptr;
        }
        const unsigned char* p = in.data() + at;
        at += static_cast<std::size_t>(length);
        return p;
    }
};

struct Range {
    off_t from, to;
};

// One file as the journal names it: where its old bytes go back and how
// its new contents can be recognised.
struct Entry {
    std::string name;
    uint64_t old_size = 0, new_size = 0, new_digest = 0;
    std::vector<Range> ranges;
    std::vector<const unsigned char*> old;  // per range, into the journal's bytes
};

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string base_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The ranges below `limit` that the changes touch, in order, those that meet merged.
std::vector<Range> touched(const BRanges& changes, off_t limit) {
    std::vector<Range> ranges;
    for (const auto& [offset, bytes] : changes) {
        const off_t to = std::min(limit, offset + static_cast<off_t>(bytes.size()));
        if (offset < to) ranges.push_back({offset, to});
    }
    std::vector<Range> merged;
    for (const Range& r : ranges) {
        if (!merged.empty() && r.from <= merged.back().to)
            merged.back().to = std::max(merged.back().to, r.to);
        else
            merged.push_back(r);
    }
    return merged;
}

// One file's entry: its old bytes, and the digest of what the file holds
// once the change is complete (the changed ranges, then what it grew by).
int put_entry(BFILE* bf, const BCapture& view, Bytes& out) {
    const std::string name = base_of(view.name);
    const std::vector<Range> ranges = touched(*view.changes, view.disk_size);
    le::append16(out, static_cast<uint16_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    le::append64(out, static_cast<uint64_t>(view.disk_size));
    le::append64(out, static_cast<uint64_t>(view.size));
    const std::size_t digest_at = out.size();
    le::append64(out, 0);
    le::append32(out, static_cast<uint32_t>(ranges.size()));
    uint64_t digest = kFnvBasis;
    for (const Range& r : ranges) {
        const std::size_t length = static_cast<std::size_t>(r.to - r.from);
        le::append64(out, static_cast<uint64_t>(r.from));
        le::append32(out, static_cast<uint32_t>(length));
        Bytes bytes(length);
        if (b_old_bytes(bf, r.from, length, bytes.data()) != 0) return -1;
        out.insert(out.end(), bytes.begin(), bytes.end());
        b_lay_over(*view.changes, r.from, bytes.data(), bytes.size());
        digest = fnv1a(bytes.data(), bytes.size(), digest);
    }
    if (view.size > view.disk_size) {
        Bytes grown(static_cast<std::size_t>(view.size - view.disk_size), 0);
        b_lay_over(*view.changes, view.disk_size, grown.data(), grown.size());
        digest = fnv1a(grown.data(), grown.size(), digest);
    }
    le::put64(&out[digest_at], digest);
    return 0;
}

// The journal's bytes for the files that changed; `any` false when none did.
int build_journal(const std::vector<BFILE*>& files, Bytes& out, bool* any) {
    out.assign(kMagic, kMagic + sizeof kMagic);
    le::append32(out, 0);  // length
    le::append32(out, 0);  // file count
    uint32_t count = 0;
    for (BFILE* bf : files) {
        BCapture view{};
        if (b_capture_view(bf, &view) != 0) return -1;
        if (view.changes->empty()) continue;
        if (put_entry(bf, view, out) != 0) return -1;
        ++count;
    }
    le::put32(&out[sizeof kMagic], static_cast<uint32_t>(out.size() + kChecksumSize));
    le::put32(&out[sizeof kMagic + 4], count);
    le::append64(out, fnv1a(out.data(), out.size()));
    *any = count > 0;
    return 0;
}

int write_whole(int fd, const unsigned char* data, std::size_t length, off_t offset) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = store_io().pwrite(fd, data + done, length - done, offset + static_cast<off_t>(done));
        if (n < 0) return -1;
        if (n == 0) return fail(EIO);
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int close_keeping_error(int fd, int rc) {
    const int err = errno;
    if (store_io().close(fd) != 0 && rc == 0) return -1;
    errno = err;
    return rc;
}

// The journal stays in the folder from task to task: each writes its own
// over the last one's, and only a journal just made needs its name synced.
int write_journal(const std::string& path, const Bytes& bytes) {
    bool made = true;
    int fd = open_own_file(store_io(), path.c_str(), O_WRONLY | O_CREAT | O_EXCL);
    if (fd < 0 && errno == EEXIST) {
        made = false;
        fd = open_own_file(store_io(), path.c_str(), O_WRONLY);
    }
    if (fd < 0) return -1;
    struct stat st;
    int rc = store_io().fstat(fd, &st);
    const bool same_length = rc == 0 && st.st_size >= static_cast<off_t>(bytes.size());
    if (rc == 0) rc = write_whole(fd, bytes.data(), bytes.size(), 0);
    if (rc == 0) rc = same_length ? store_io().fdatasync(fd) : store_io().fsync(fd);
    if (close_keeping_error(fd, rc) != 0) return -1;
    return made ? store_io().sync_folder(path.c_str()) : 0;
}

// Wipes the journal's mark, so that it no longer rolls anything back; made
// durable only when `sync` (see journal_recover).
int retire_journal(const std::string& path, bool sync) {
    const int fd = open_own_file(store_io(), path.c_str(), O_WRONLY);
    if (fd < 0) return errno == ENOENT ? 0 : -1;
    const unsigned char zeros[sizeof kMagic] = {};
    int rc = write_whole(fd, zeros, sizeof zeros, 0);
    if (rc == 0 && sync) rc = store_io().fdatasync(fd);
    return close_keeping_error(fd, rc);
}

int read_journal(const std::string& path, Bytes& bytes) {
    const int fd = open_own_file(store_io(), path.c_str(), O_RDONLY);
    if (fd < 0) return -1;
    struct stat st;
    int rc = store_io().fstat(fd, &st);
    if (rc == 0 && static_cast<uint64_t>(st.st_size) > kLargestJournal) rc = fail(EINVAL);
    if (rc == 0) {
        try {
            bytes.resize(static_cast<std::size_t>(st.st_size));
        } catch (const std::bad_alloc&) {
            rc = fail(ENOMEM);
        }
    }
    if (rc == 0 && !bytes.empty()) {
        const ssize_t n = store_io().pread(fd, bytes.data(), bytes.size(), 0);
        if (n < 0)
            rc = -1;
        else
            bytes.resize(static_cast<std::size_t>(n));
    }
    return close_keeping_error(fd, rc);
}

// A whole journal: its mark, its own length, and its checksum over all
// before it (what lies beyond its length is left from a longer one).
// True when the journal's mark is wiped (or was never written): it rolls
// nothing back.
bool retired(const Bytes& bytes) {
    const std::size_t n = std::min(bytes.size(), sizeof kMagic);
    return std::all_of(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n),
                       [](unsigned char b) { return b == 0; });
}

bool whole(const Bytes& bytes) {
    if (bytes.size() < kHeaderSize + kChecksumSize) return false;
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
    Reader r{bytes, sizeof kMagic};
    const uint64_t length = r.u32();
    if (length < kHeaderSize + kChecksumSize || length > bytes.size()) return false;
    const std::size_t body = static_cast<std::size_t>(length) - kChecksumSize;
    r.at = body;
    return r.u64() == fnv1a(bytes.data(), body);
}

// The entries of a whole journal; false when they do not read back (names
// only of files in the journal's own folder).
bool parse(const Bytes& bytes, std::vector<Entry>& entries) {
    Reader r{bytes, sizeof kMagic + 4};
    const uint32_t files = static_cast<uint32_t>(r.u32());
    for (uint32_t i = 0; r.ok && i < files; ++i) {
        Entry e;
        const uint16_t name_length = static_cast<uint16_t>(r.u16());
        const unsigned char* name = r.take(name_length);
        if (!r.ok || name_length == 0) return false;
        e.name.assign(reinterpret_cast<const char*>(name), name_length);
        if (e.name.find('/') != std::string::npos || e.name == "." || e.name == "..") return false;
        e.old_size = r.u64();
        e.new_size = r.u64();
        e.new_digest = r.u64();
        const uint32_t ranges = static_cast<uint32_t>(r.u32());
        for (uint32_t k = 0; r.ok && k < ranges; ++k) {
            const off_t from = static_cast<off_t>(r.u64());
            const uint32_t length = static_cast<uint32_t>(r.u32());
            e.old.push_back(r.take(length));
            e.ranges.push_back({from, from + static_cast<off_t>(length)});
        }
        entries.push_back(std::move(e));
    }
    return r.ok;
}

// Whether the file already holds all of its new contents.
bool holds_new_contents(const std::string& path, const Entry& e) {
    const int fd = open_own_file(store_io(), path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    struct stat st;
    bool same = store_io().fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) == e.new_size;
    uint64_t digest = kFnvBasis;
    auto add = [&](off_t from, off_t to) {
        Bytes bytes(static_cast<std::size_t>(to - from));
        same = same && store_io().pread(fd, bytes.data(), bytes.size(), from) == static_cast<ssize_t>(bytes.size());
        digest = fnv1a(bytes.data(), bytes.size(), digest);
    };
    for (const Range& r : e.ranges)
        if (same) add(r.from, r.to);
    if (same && e.new_size > e.old_size) add(static_cast<off_t>(e.old_size), static_cast<off_t>(e.new_size));
    store_io().close(fd);
    return same && digest == e.new_digest;
}

// Writes one file's old bytes back and cuts it to its old length.
int roll_back_file(const std::string& path, const Entry& e) {
    const int fd = open_own_file(store_io(), path.c_str(), O_RDWR);
    if (fd < 0) return errno == ENOENT ? 0 : -1;  // a file removed since: nothing to put back
    int rc = 0;
    for (std::size_t i = 0; rc == 0 && i < e.ranges.size(); ++i)
        rc = write_whole(fd, e.old[i], static_cast<std::size_t>(e.ranges[i].to - e.ranges[i].from), e.ranges[i].from);
    if (rc == 0) rc = store_io().ftruncate(fd, static_cast<off_t>(e.old_size));
    if (rc == 0) rc = store_io().fsync(fd);
    return close_keeping_error(fd, rc);
}

// The task's change is either wholly in the files (the program ended after
// its last sync) or is undone.
int finish_or_undo(const std::string& path, const Bytes& bytes) {
    std::vector<Entry> entries;
    if (!parse(bytes, entries)) return fail(CBERR_DAMAGED);
    const std::string folder = folder_of(path);
    const bool complete = std::all_of(entries.begin(), entries.end(),
                                      [&](const Entry& e) { return holds_new_contents(folder + e.name, e); });
    if (complete) return 0;
    for (const Entry& e : entries)
        if (roll_back_file(folder + e.name, e) != 0) return -1;
    return 0;
}

}  // namespace

std::string journal_path(const char* record_file) { return std::string(record_file) + "-journal"; }

int journal_commit(const std::string& path, const std::vector<BFILE*>& files) {
    Bytes journal;
    bool any = false;
    int rc;
    try {
        rc = build_journal(files, journal, &any);
    } catch (const std::bad_alloc&) {
        rc = fail(ENOMEM);
    }
    if (rc == 0 && any) rc = write_journal(path, journal);
    for (BFILE* bf : files) {
        if (rc == 0)
            rc = b_capture_write(bf);
        else
            b_capture_drop(bf);
    }
    if (rc == 0 && any) rc = retire_journal(path, false);
    return rc;
}

int journal_recover(const char* record_file, bool settle) {
    const std::string path = journal_path(record_file);
    Bytes bytes;
    if (read_journal(path, bytes) != 0) return errno == ENOENT ? 0 : -1;
    if (whole(bytes)) {
        if (finish_or_undo(path, bytes) != 0) return -1;
        return retire_journal(path, true);
    }
    // A journal whose mark is already wiped needs no write (a folder that
    // has stopped taking writes must not turn it into a failure).
    return settle && !retired(bytes) ? retire_journal(path, true) : 0;
}
