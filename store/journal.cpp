// Rollback journal: the old bytes of a task's changes, written and synced
// before the changes, removed after them.
#include "store/journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "store/block_file.h"
#include "store/errors.h"
#include "store/file_io.h"

namespace {

constexpr char kMagic[8] = {'T', 'G', 'V', 'J', 'R', 'N', 'L', '1'};
constexpr std::size_t kChecksumSize = 8;
constexpr std::size_t kLargestJournal = std::size_t{1} << 30;

using Bytes = std::vector<unsigned char>;

int fail(int err) {
    errno = err;
    return -1;
}

uint64_t fnv1a(const unsigned char* data, std::size_t length) {
    uint64_t h = 14695981039346656037ull;
    for (std::size_t i = 0; i < length; ++i) {
        h ^= data[i];
        h *= 1099511628211ull;
    }
    return h;
}

void put_le(Bytes& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// Reads little-endian numbers and byte runs off a journal, failing softly
// past its end.
struct Reader {
    const Bytes& in;
    std::size_t at = 0;
    bool ok = true;

    uint64_t number(int bytes) {
        if (in.size() - at < static_cast<std::size_t>(bytes)) {
            ok = false;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(in[at + i]) << (8 * i);
        at += static_cast<std::size_t>(bytes);
        return v;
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

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string base_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct Range {
    off_t from, to;
};

// The ranges below `limit` that the changes touch, sorted and merged.
std::vector<Range> touched(const std::vector<BChange>& changes, off_t limit) {
    std::vector<Range> ranges;
    for (const BChange& c : changes) {
        const off_t to = std::min(limit, c.offset + static_cast<off_t>(c.bytes.size()));
        if (c.offset < to) ranges.push_back({c.offset, to});
    }
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.from < b.from; });
    std::vector<Range> merged;
    for (const Range& r : ranges) {
        if (!merged.empty() && r.from <= merged.back().to)
            merged.back().to = std::max(merged.back().to, r.to);
        else
            merged.push_back(r);
    }
    return merged;
}

// The journal's bytes for the files that changed; false when nothing did.
int build_journal(const std::vector<BFILE*>& files, Bytes& out, bool* any) {
    *any = false;
    out.assign(kMagic, kMagic + sizeof kMagic);
    const std::size_t count_at = out.size();
    put_le(out, 0, 4);
    uint32_t count = 0;
    for (BFILE* bf : files) {
        BCapture view{};
        if (b_capture_view(bf, &view) != 0) return -1;
        if (view.changes->empty()) continue;
        const std::string name = base_of(view.name);
        const std::vector<Range> ranges = touched(*view.changes, view.disk_size);
        put_le(out, name.size(), 2);
        out.insert(out.end(), name.begin(), name.end());
        put_le(out, static_cast<uint64_t>(view.disk_size), 8);
        put_le(out, ranges.size(), 4);
        for (const Range& r : ranges) {
            const std::size_t length = static_cast<std::size_t>(r.to - r.from);
            put_le(out, static_cast<uint64_t>(r.from), 8);
            put_le(out, length, 4);
            out.resize(out.size() + length);
            if (b_old_bytes(bf, r.from, length, out.data() + out.size() - length) != 0) return -1;
        }
        ++count;
    }
    for (int i = 0; i < 4; ++i) out[count_at + i] = static_cast<unsigned char>(count >> (8 * i));
    put_le(out, fnv1a(out.data(), out.size()), 8);
    *any = count > 0;
    return 0;
}

int write_whole(int fd, const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = store_io().pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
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

// The journal on the disk, and its name in its folder.
int write_journal(const std::string& path, const Bytes& bytes) {
    const int fd = store_io().open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    int rc = write_whole(fd, bytes);
    if (rc == 0) rc = store_io().fsync(fd);
    if (close_keeping_error(fd, rc) != 0) return -1;
    return store_io().sync_folder(path.c_str());
}

int remove_journal(const std::string& path) {
    if (store_io().unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
    return store_io().sync_folder(path.c_str());
}

int read_journal(const std::string& path, Bytes& bytes) {
    const int fd = store_io().open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW, 0);
    if (fd < 0) return -1;
    struct stat st;
    int rc = store_io().fstat(fd, &st);
    if (rc == 0 && (!S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > kLargestJournal)) rc = fail(EINVAL);
    if (rc == 0) {
        try {
            bytes.resize(static_cast<std::size_t>(st.st_size));
        } catch (const std::bad_alloc&) {
            rc = fail(ENOMEM);
        }
    }
    if (rc == 0 && !bytes.empty()) {
        const ssize_t n = store_io().pread(fd, bytes.data(), bytes.size(), 0);
        if (n < 0) rc = -1;
        else bytes.resize(static_cast<std::size_t>(n));
    }
    return close_keeping_error(fd, rc);
}

bool whole(const Bytes& bytes) {
    if (bytes.size() < sizeof kMagic + 4 + kChecksumSize) return false;
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
    const std::size_t body = bytes.size() - kChecksumSize;
    Reader r{bytes, body};
    return r.number(8) == fnv1a(bytes.data(), body);
}

// Writes one file's old bytes back and cuts it to its old length.
int roll_back_file(const std::string& path, uint64_t old_size, Reader& r) {
    const uint32_t ranges = static_cast<uint32_t>(r.number(4));
    const int fd = store_io().open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0);
    if (fd < 0 && errno != ENOENT) return -1;
    int rc = 0;
    for (uint32_t i = 0; r.ok && i < ranges; ++i) {
        const off_t offset = static_cast<off_t>(r.number(8));
        const uint32_t length = static_cast<uint32_t>(r.number(4));
        const unsigned char* old = r.take(length);
        if (rc == 0 && fd >= 0 && old && store_io().pwrite(fd, old, length, offset) != static_cast<ssize_t>(length))
            rc = errno ? -1 : fail(EIO);
    }
    if (!r.ok) rc = fail(CBERR_DAMAGED);
    if (fd < 0) return rc;  // a file removed since: nothing to put back
    if (rc == 0) rc = store_io().ftruncate(fd, static_cast<off_t>(old_size));
    if (rc == 0) rc = store_io().fsync(fd);
    return close_keeping_error(fd, rc);
}

int roll_back(const std::string& path, const Bytes& bytes) {
    Reader r{bytes, sizeof kMagic};
    const uint32_t files = static_cast<uint32_t>(r.number(4));
    const std::string folder = folder_of(path);
    for (uint32_t i = 0; i < files; ++i) {
        const uint16_t name_length = static_cast<uint16_t>(r.number(2));
        const unsigned char* name = r.take(name_length);
        const uint64_t old_size = r.number(8);
        if (!r.ok || name_length == 0) return fail(CBERR_DAMAGED);
        const std::string base(reinterpret_cast<const char*>(name), name_length);
        // Only names in the journal's own folder.
        if (base.find('/') != std::string::npos || base == "." || base == "..") return fail(CBERR_DAMAGED);
        if (roll_back_file(folder + base, old_size, r) != 0) return -1;
    }
    return 0;
}

}  // namespace

std::string journal_path(const char* record_file) {
    return std::string(record_file) + "-journal";
}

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
        if (rc == 0) rc = b_capture_write(bf);
        else b_capture_drop(bf);
    }
    if (rc == 0 && any) rc = remove_journal(path);
    return rc;
}

int journal_recover(const char* record_file) {
    const std::string path = journal_path(record_file);
    Bytes bytes;
    if (read_journal(path, bytes) != 0) return errno == ENOENT ? 0 : -1;
    if (whole(bytes) && roll_back(path, bytes) != 0) return -1;
    return remove_journal(path);
}
