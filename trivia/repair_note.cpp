// The note of records a repair lost, written through the store's file layer.
#include "trivia/repair_note.h"

#include <fcntl.h>

#include <cctype>
#include <cerrno>

#include "store/file_io.h"
#include "store/own_file.h"
#include "trivia/files/layouts.h"
#include "trivia/record_codec.h"

namespace trivia {

namespace {

// Names longer than this are cut to 37 characters followed by three dots.
constexpr std::size_t kLongestName = 40;
// Only this much of a note is read back; anything beyond it is ignored.
constexpr std::size_t kLargestNote = 64 * 1024;

// The note sits beside the record file, named after it with "-lost" appended.
std::string note_path(const char* data_file) { return std::string(data_file) + "-lost"; }

// Printable characters only (a lost record may be torn), blanks trimmed.
std::string printable(const std::string& text) {
    std::string out;
    // Every unprintable byte becomes '?', and only trailing blanks are then removed; a text of
    // blanks alone becomes empty.
    for (char c : text) out += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    const std::size_t end = out.find_last_not_of(' ');
    out.erase(end == std::string::npos ? 0 : end + 1);
    if (out.size() > kLongestName) out = out.substr(0, kLongestName - 3) + "...";
    return out;
}

int write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // Each write goes at the offset already written, so a short write continues where it
        // stopped. A write of nothing counts as EIO, so the loop cannot spin.
        const ssize_t n = store_io().pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return -1;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Under a temporary name, synced, then renamed over the note and the folder synced.
int write_note(const std::string& path, const std::string& text) {
    const std::string fresh = path + ".new";
    const int fd = open_own_file(store_io(), fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) return -1;
    int rc = write_all(fd, text);
    if (rc == 0) rc = store_io().fsync(fd);
    // The write or sync error is kept across close, which may set errno itself.
    const int err = errno;
    if (store_io().close(fd) != 0 && rc == 0) return -1;
    errno = err;
    if (rc == 0) rc = store_io().rename(fresh.c_str(), path.c_str());
    if (rc != 0) {
        const int failed = errno;
        // On any failure the temporary file is removed, and the first error is restored for the
        // caller.
        store_io().unlink(fresh.c_str());
        errno = failed;
        return -1;
    }
    return store_io().sync_folder(path.c_str());
}

}  // namespace

std::string lost_record_name(const char* data_file, const unsigned char* record, std::size_t size) {
    const StoreLayout* layout = find_store_layout(data_file);
    // The kind of record is told by its size alone; other sizes are named by the layout's title.
    if (size == kSavedGameRecordSize) {
        SavedGameRecord rec{};
        std::copy(record, record + size, rec.begin());
        return "Saved game \"" + printable(saved_description(rec)) + "\"";
    }
    if (size == kHallOfFameRecordSize) {
        HallOfFameRecord rec{};
        std::copy(record, record + size, rec.begin());
        const std::string name = printable(hof_name(rec));
        return "hall of fame entry " + printable(hof_slot(rec)) + (name.empty() ? "" : " (" + name + ")");
    }
    return std::string("the ") + (layout ? layout->title : "record");
}

int note_lost_records(const char* data_file, const std::vector<std::string>& names) {
    std::string text;
    // Names already noted are read back first, so a second repair before the note is read adds to
    // it instead of replacing it.
    for (const std::string& name : noted_lost_records(data_file)) text += name + "\n";
    for (const std::string& name : names) text += printable(name) + "\n";
    return write_note(note_path(data_file), text);
}

std::vector<std::string> noted_lost_records(const char* data_file) {
    std::vector<std::string> names;
    const int fd = open_own_file(store_io(), note_path(data_file).c_str(), O_RDONLY);
    if (fd < 0) return names;
    std::string text(kLargestNote, '\0');
    const ssize_t n = store_io().pread(fd, text.data(), text.size(), 0);
    store_io().close(fd);
    // A failed or empty read yields no names.
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        // Empty lines are skipped, and each name is made printable again.
        if (end > at) names.push_back(printable(text.substr(at, end - at)));
        at = end + 1;
    }
    return names;
}

void forget_lost_records(const char* data_file) {
    const std::string path = note_path(data_file);
    // The folder is synced only when a note was actually removed.
    if (store_io().unlink(path.c_str()) == 0) store_io().sync_folder(path.c_str());
}

// As many whole names as fit, then how many more.
std::string lost_line(const std::vector<std::string>& names, std::size_t width) {
    // Drops names from the end until the line fits: for A, B and C, "Lost: A, B and 1 more" is
    // tried after the full list.
    for (std::size_t shown = names.size(); shown > 0; --shown) {
        std::string line = "Lost: " + names[0];
        for (std::size_t i = 1; i < shown; ++i) line += ", " + names[i];
        if (shown < names.size()) line += " and " + std::to_string(names.size() - shown) + " more";
        if (line.size() <= width) return line;
    }
    // When not even one name fits, the first one is cut to the width.
    return names.empty() ? std::string() : ("Lost: " + names[0]).substr(0, width);
}

}  // namespace trivia
