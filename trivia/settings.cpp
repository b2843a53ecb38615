#include "trivia/settings.h"

#include <memory>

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
        {"tgvf1.def", {"tgvf1.den", nullptr}, kDefaultsRecordSize, kDefaultsFields, defldv.data(),
         "*** Error %d opening default file \n", "*** Error %d creating default file \n"},
        {"tgvf1.def", {"tgvf1.den", nullptr}, kDefaultsRecordSize, kDefaultsFields, defldv.data(),
         "*** Error %d opening Default file \n", "*** Error %d creating default file \n"},
        de.data(), &cbpdf, create_default_file,
        {"It is made again with the factory game defaults.", "Your game defaults were kept.",
         "The factory game defaults are used."},
        {"It is made again with the new game defaults.", "Your new game defaults are written to it.",
         "Your new game defaults are written to it."},
        defaults_record_problems};
    return file;
}

const SettingsFile& colour_file() {
    static const SettingsFile file{
        {"tgvf1.col", {"tgvf1.con", nullptr}, kColorsRecordSize, kColorsFields, dcfldv.data(),
         "*** Error %d opening color file \n", "*** Error %d creating color file \n"},
        {"tgvf1.col", {"tgvf1.con", nullptr}, kColorsRecordSize, kColorsFields, dcfldv.data(),
         "*** Error %d opening default color file \n", "*** Error %d creating color file \n"},
        dc.data(), &cbpdc, create_def_color_file,
        {"It is made again with the factory colors.", "Your colors were kept.",
         "The factory colors are used."},
        {"It is made again with the new colors.", "Your new colors are written to it.",
         "Your new colors are written to it."},
        colour_record_problems};
    return file;
}

// Opens the file, inserts the factory record when it holds none and reads
// its record into the buffer.  False when the file is damaged (it is then
// closed untouched) or its record holds a value the game cannot use.
std::unique_ptr<RecordTask> open_and_read(const SettingsFile& file, const RecordFileSpec& files) {
    auto task = std::make_unique<RecordTask>(files);
    if (!task->ready()) return nullptr;
    if (task->count() == 0) {
        *file.handle = task.get();
        file.create();
        *file.handle = nullptr;
    }
    if (!task->first(0) || !task->get(file.buffer) || !file.problems(file.buffer).empty()) return nullptr;
    return task;
}

// As open_and_read; a repaired file is reported with what it kept, one
// that could not be repaired or holds a value the game cannot use is
// reported, deleted and made again with the factory record.  Null only when
// even the new file fails.
std::unique_ptr<RecordTask> open_settings(const SettingsFile& file, const RecordFileSpec& files,
                                          const DamageTexts& says) {
    if (auto task = open_and_read(file, files)) {
        const RepairSummary& repair = task->repair_summary();
        if (repair.repaired) warn_repaired_file(files.data_file, repair.recovered > 0 ? says.kept : says.lost);
        return task;
    }
    warn_damaged_file(files.data_file, says.remade);
    delete_record_files(files);
    return open_and_read(file, files);
}

void load_defaults_from(const DefaultsRecord& rec) {
    load_defaults_record(rec, g);
    reserved_flag = trivia::defaults_reserved_flag(rec);
}

// Writes `record` over the one record of the file and loads it again.
bool store_settings(const SettingsFile& file, const uint8_t* record, void (*reload)()) {
    bool stored = false;
    if (auto task = open_settings(file, file.store, file.on_store)) stored = task->put(record) && task->finish();
    if (!stored) {
        const char* lines[] = {"The changes could not be written to", file.store.data_file};
        show_file_warning(lines, 2);
    }
    reload();
    return stored;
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
    if (!open_settings(file, file.load, file.on_load)) de = factory_defaults_record();
    load_defaults_from(de);
}

void set_def_colors() {
    const SettingsFile& file = colour_file();
    if (!open_settings(file, file.load, file.on_load)) dc = make_colour_record(factory_colors());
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
