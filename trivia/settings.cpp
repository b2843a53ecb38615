#include "trivia/settings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "store/checker.h"
#include "trivia/colors.h"
#include "trivia/damaged.h"
#include "trivia/files/layouts.h"
#include "trivia/files/record_ranges.h"
#include "trivia/game_state.h"
#include "trivia/record_codec.h"
#include "trivia/record_files.h"

namespace trivia {

namespace {

// Record buffers of the two files, and the open file while a load or a
// store runs (the factory-record routines insert into it).
DefaultsRecord de{};
ColourRecord dc{};
RecordTask* cbpdf = nullptr;
RecordTask* cbpdc = nullptr;
int16_t reserved_flag = 1;

// What the player is told about a damaged settings file: the second line
// of the warning when it could not be repaired (it is made again), and when
// a repair kept the record or could not keep it.
struct DamageTexts {
    const char* remade;
    const char* kept;
    const char* lost;
    // The file could not be repaired for a passing reason: its own record is
    // used, or the factory one (nullptr: the caller says so itself).
    const char* unwritten;
    const char* unwritten_factory;
};

// One settings file: its files and messages for loading and for storing,
// its buffer, the routine that inserts the factory record, what a damaged
// file means to the player at a load and when an editor stores into it, and
// the values the game can use.
struct SettingsFile {
    RecordFileSpec load;
    RecordFileSpec store;
    uint8_t* buffer;
    RecordTask** handle;
    void (*create)();
    DamageTexts on_load;
    DamageTexts on_store;
    RangeProblems (*problems)(const uint8_t* record);
};

const SettingsFile& defaults_file() {
    static const SettingsFile file{
        {"tgvf1.def",
         {"tgvf1.den", nullptr},
         kDefaultsRecordSize,
         kDefaultsFields,
         defldv.data(),
         "*** Error %d opening default file \n",
         "*** Error %d creating default file \n"},
        {"tgvf1.def",
         {"tgvf1.den", nullptr},
         kDefaultsRecordSize,
         kDefaultsFields,
         defldv.data(),
         "*** Error %d opening Default file \n",
         "*** Error %d creating default file \n"},
        de.data(),
        &cbpdf,
        create_default_file,
        {"It is made again with the factory game defaults.", "Your game defaults were kept.",
         "The factory game defaults are used.", "Your game defaults are used until the next start.",
         "The factory game defaults are used until the next start."},
        {"It is made again with the new game defaults.", "Your new game defaults are written to it.",
         "Your new game defaults are written to it.", nullptr, nullptr},
        defaults_record_problems};
    return file;
}

const SettingsFile& colour_file() {
    static const SettingsFile file{
        {"tgvf1.col",
         {"tgvf1.con", nullptr},
         kColorsRecordSize,
         kColorsFields,
         dcfldv.data(),
         "*** Error %d opening color file \n",
         "*** Error %d creating color file \n"},
        {"tgvf1.col",
         {"tgvf1.con", nullptr},
         kColorsRecordSize,
         kColorsFields,
         dcfldv.data(),
         "*** Error %d opening default color file \n",
         "*** Error %d creating color file \n"},
        dc.data(),
        &cbpdc,
        create_def_color_file,
        {"It is made again with the factory colors.", "Your colors were kept.", "The factory colors are used.",
         "Your colors are used until the next start.", "The factory colors are used until the next start."},
        {"It is made again with the new colors.", "Your new colors are written to it.",
         "Your new colors are written to it.", nullptr, nullptr},
        colour_record_problems};
    return file;
}

// Why a settings file could not be used.
struct OpenFailure {
    // The error number of a passing failure (no space, no permission, a
    // read-only file system, a file too large to check), which leaves the
    // file as it is; 0 when the file is damaged.
    int passing = 0;
};

bool is_passing(int error) { return error != 0 && !is_damage_errno(error); }

// Opens the file, inserts the factory record when it holds none and reads
// its record into the buffer.  Null when the file is damaged (it is then
// closed untouched), its record holds a value the game cannot use, or
// (failure->passing) it could not be repaired or written for a passing reason.
std::unique_ptr<RecordTask> open_and_read(const SettingsFile& file, const RecordFileSpec& files, OpenFailure* failure) {
    auto task = std::make_unique<RecordTask>(files);
    if (!task->ready()) {
        if (is_passing(task->damage_errno())) failure->passing = task->damage_errno();
        return nullptr;
    }
    if (task->count() == 0) {
        *file.handle = task.get();
        errno = 0;
        file.create();
        const int error = errno;
        *file.handle = nullptr;
        if (task->count() == 0 && is_passing(error)) {
            failure->passing = error;
            return nullptr;
        }
    }
    if (!task->first(0) || !task->get(file.buffer) || !file.problems(file.buffer).empty()) return nullptr;
    return task;
}

// The record as it lies in the file, read without writing anything, when
// the file's record list holds and the record's values are ones the game
// can use: what a file that could not be repaired still holds.
bool read_record_in_place(const SettingsFile& file, const RecordFileSpec& files) {
    CheckReport report;
    RecordImage image;
    check_store(files.data_file, files.record_size, files.field_count, files.fields, report, &image);
    if (!image.readable || image.read_error || image.order.empty()) return false;
    std::vector<uint8_t> record(image.record(image.order.front()),
                                image.record(image.order.front()) + files.record_size);
    if (!file.problems(record.data()).empty()) return false;
    std::copy(record.begin(), record.end(), file.buffer);
    return true;
}

// As open_and_read; a repaired file is reported with what it kept, one
// that could not be repaired or holds a value the game cannot use is
// reported, deleted and made again with the factory record.  A file that
// could not be repaired or written for a passing reason is never deleted:
// it is reported and left for the next start, and the buffer gets the
// record it still holds (*usable) when that one is sound.  Null when the
// file is not open afterwards.
std::unique_ptr<RecordTask> open_settings(const SettingsFile& file, const RecordFileSpec& files,
                                          const DamageTexts& says, bool* usable, int* passing = nullptr) {
    OpenFailure failure;
    *usable = false;
    if (auto task = open_and_read(file, files, &failure)) {
        const RepairSummary& repair = task->repair_summary();
        if (repair.repaired) warn_repaired_file(files.data_file, repair.recovered > 0 ? says.kept : says.lost);
        *usable = true;
        return task;
    }
    if (failure.passing) {
        if (passing) *passing = failure.passing;
        *usable = read_record_in_place(file, files);
        const char* consequence = *usable ? says.unwritten : says.unwritten_factory;
        if (consequence) warn_unwritable_file(files.data_file, failure.passing, consequence);
        return nullptr;
    }
    warn_damaged_file(files.data_file, says.remade);
    delete_record_files(files);
    failure = OpenFailure{};
    auto task = open_and_read(file, files, &failure);
    *usable = task != nullptr;
    return task;
}

void load_defaults_from(const DefaultsRecord& rec) {
    load_defaults_record(rec, g);
    reserved_flag = trivia::defaults_reserved_flag(rec);
}

// Writes `record` over the one record of the file and loads it again.
// When it cannot be written, the game plays on with the values in memory.
bool store_settings(const SettingsFile& file, const uint8_t* record, void (*reload)()) {
    bool stored = false, usable = false;
    int passing = 0;
    if (auto task = open_settings(file, file.store, file.on_store, &usable, &passing)) {
        errno = 0;
        stored = task->put(record) && task->finish();
        if (!stored) passing = errno;
    }
    if (!stored) {
        const std::string first = std::string("The changes could not be written to ") + file.store.data_file;
        const std::string why = passing > 0 ? std::string(std::strerror(passing)) + "." : std::string();
        const char* lines[] = {first.c_str(), why.c_str(), "They are used until the game ends."};
        show_file_warning(lines, 3);
        return false;
    }
    reload();
    return true;
}

}  // namespace

void create_default_file() {
    de = factory_defaults_record();
    if (cbpdf) cbpdf->insert(de.data());
}

void create_def_color_file() {
    dc = make_colour_record(factory_colors());
    if (cbpdc) cbpdc->insert(dc.data());
}

void set_defaults() {
    const SettingsFile& file = defaults_file();
    bool usable = false;
    open_settings(file, file.load, file.on_load, &usable);
    if (!usable) de = factory_defaults_record();
    load_defaults_from(de);
}

void set_def_colors() {
    const SettingsFile& file = colour_file();
    bool usable = false;
    open_settings(file, file.load, file.on_load, &usable);
    if (!usable) dc = make_colour_record(factory_colors());
    load_colour_record(dc, colors);
}

void restore_factory_defaults() {
    delete_record_files(defaults_file().load);
    set_defaults();
}

void restore_factory_colors() {
    delete_record_files(colour_file().load);
    set_def_colors();
}

bool store_defaults() {
    const DefaultsRecord rec = make_defaults_record(g, reserved_flag);
    return store_settings(defaults_file(), rec.data(), set_defaults);
}

bool store_colors() {
    const ColourRecord rec = make_colour_record(colors);
    return store_settings(colour_file(), rec.data(), set_def_colors);
}

int16_t defaults_reserved_flag() { return reserved_flag; }

}  // namespace trivia
