#include "trivia/saved_games.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "trivia/colors.h"
#include "trivia/damaged.h"
#include "trivia/files/layouts.h"
#include "trivia/game_state.h"
#include "trivia/help_categories.h"
#include "trivia/program_end.h"
#include "trivia/record_files.h"
#include "trivia/screen_parts.h"
#include "ui/toolkit.h"

namespace trivia {

namespace {

constexpr int kSlots = 10;
constexpr int kRestoreHelp = help::kRestoreList, kSaveHelp = help::kSaveList, kDescriptionHelp = help::kSaveDescription;
constexpr int kDescriptionField = 0;

struct SavedGameFile {
    int game_type;
    RecordFileSpec files;
};

SavedGameFile saved_file(int type, const char* data, const char* index, const CBFIELD* table) {
    return {type,
            {data,
             {index, nullptr},
             kSavedGameRecordSize,
             kSavedGameFields,
             table,
             "*** Error %d opening restore file \n",
             "*** Error %d creating restore file \n"}};
}

const SavedGameFile kFiles[] = {
    saved_file(kNumQuestions, "tgvf1sn.dat", "tgvf1sn.ndx", nqfldv.data()),
    saved_file(kNumMisses, "tgvf1sm.dat", "tgvf1sm.ndx", nmfldv.data()),
    saved_file(kCasino, "tgvf1sc.dat", "tgvf1sc.ndx", cgfldv.data()),
};

const SavedGameFile* file_of(int game_type) {
    for (const SavedGameFile& f : kFiles)
        if (f.game_type == game_type) return &f;
    return nullptr;
}

using DescriptionKey = std::array<uint8_t, kDescriptionWidth>;

DescriptionKey key_of(const std::string& description) {
    DescriptionKey key{};
    put_text(key.data(), key.size(), description.c_str());
    return key;
}

// The slots as listed: descriptions in key order, and each slot's record,
// so that a later task can tell whether the slot chosen is still the same.
struct SlotList {
    std::vector<std::string> descriptions;
    std::vector<SavedGameRecord> records;
};

// The slots in key order, at most ten; stops early at a file that holds
// fewer records.
SlotList read_slots(RecordTask& task) {
    SlotList out;
    SavedGameRecord rec{};
    if (!task.first(kDescriptionField)) return out;
    while (out.descriptions.size() < kSlots && task.get(rec.data())) {
        out.descriptions.push_back(saved_description(rec));
        out.records.push_back(rec);
        if (!task.next(kDescriptionField)) break;
    }
    return out;
}

// Inserts seed records until the file holds ten: all ten into a new file,
// and into a file that lost a slot the seeds whose descriptions it lacks.
void insert_missing_seeds(RecordTask& task, int game_type, const std::vector<std::string>& present) {
    size_t held = present.size();
    for (int i = 1; i <= kSlots && held < kSlots; ++i) {
        const SavedGameRecord seed = seed_saved_game(i, static_cast<int16_t>(game_type), q.index);
        bool found = false;
        for (const std::string& d : present) found = found || d == saved_description(seed);
        if (found) continue;
        if (!task.insert(seed.data())) return;
        ++held;
    }
}

// The ten slots of the open file, seeded as needed.  False when the file is
// damaged or its slots cannot be made up.
bool prepare_slots(RecordTask& task, int game_type, SlotList* slots) {
    if (!task.ready()) return false;
    *slots = read_slots(task);
    if (slots->descriptions.size() < kSlots) {
        insert_missing_seeds(task, game_type, slots->descriptions);
        *slots = read_slots(task);
    }
    return slots->descriptions.size() == kSlots;
}

// Puts a seed record in place of the current record of slot `tag`, whose
// values the game cannot use: the seed with the lowest number whose
// description no other slot holds (of ten seeds, the other nine slots hold
// at most nine).
void reseed_slot(RecordTask& task, int game_type, const std::vector<std::string>& slots, int tag) {
    for (int i = 1; i <= kSlots; ++i) {
        const SavedGameRecord seed = seed_saved_game(i, static_cast<int16_t>(game_type), q.index);
        bool taken = false;
        for (int k = 0; k < kSlots; ++k) taken = taken || (k != tag - 1 && slots[k] == saved_description(seed));
        if (!taken) {
            task.put(seed.data());
            return;
        }
    }
}

bool is_seed_description(const std::string& description) { return description.rfind("Saved Game #", 0) == 0; }

// Passes on what a repair did, unless it kept nothing but seeds and lost
// nothing (a file cut short while it was being made).
void pass_on_repair(const RecordTask& task, const std::vector<std::string>& slots, RepairSummary* repaired) {
    if (!repaired) return;
    *repaired = task.repair_summary();
    if (repaired->lost == 0 && std::all_of(slots.begin(), slots.end(), is_seed_description)) repaired->repaired = false;
}

// Makes the first record with this description current and reads it.
bool read_slot(RecordTask& task, const std::string& description, SavedGameRecord* rec) {
    const DescriptionKey key = key_of(description);
    return task.find(kDescriptionField, key.data()) && task.get(rec->data());
}

// One task: lists the ten slots of the file and lets it go again.
bool list_slots(const RecordFileSpec& files, int game_type, SlotList* slots, RepairSummary* repaired) {
    RecordTask task(files);
    if (!prepare_slots(task, game_type, slots)) {
        if (repaired) *repaired = task.repair_summary();
        return false;
    }
    pass_on_repair(task, slots->descriptions, repaired);
    return true;
}

// In a new task, makes slot `tag` as listed current and reads it into
// *rec; false when the file changed there since it was listed (another
// copy of the game saved into it, renamed it, or it was repaired).
bool slot_unchanged(RecordTask& task, const SlotList& listed, int tag, SavedGameRecord* rec) {
    const SavedGameRecord& was = listed.records[static_cast<size_t>(tag - 1)];
    return read_slot(task, listed.descriptions[static_cast<size_t>(tag - 1)], rec) && *rec == was;
}

// ---- dialogs -------------------------------------------------------------------

// The list of slots: row i shows the (i+1)-th description, hot key "1" to
// "9" and "0" for the tenth.  Returns the tag (1-10), -1 when left with Esc.
int run_slot_menu(const std::vector<std::string>& slots, int help) {
    std::vector<MenuChoice> items;
    for (int i = 0; i < static_cast<int>(slots.size()); ++i)
        items.push_back({slots[i], i < 9 ? '1' + i : '0', i + 1, help});
    return run_selection_menu(2, 25, 13, 55, 30, items);
}

constexpr const char* kDescriptionTemplate = "*************************";

std::string trim_right(const char* text) {
    std::string s(text);
    const size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// The save form: one field with the slot's description as its start value.
bool run_description_form(std::string& description) {
    const int previous_help = whelpcur();
    open_kind_window(10, 10, 12, 70, WindowKind::kInputForm);
    add_shadow();
    wtitle("[ Save Game ]", 2, colors.pair(WindowKind::kInputForm, Role::kBorder));
    winpbeg(colors.pair(WindowKind::kInputForm, Role::kField), colors.pair(WindowKind::kInputForm, Role::kFormStart));
    wprints(0, 1, colors.pair(WindowKind::kInputForm, Role::kText), "Enter Save Description:");
    char buffer[kDescriptionWidth] = {};
    std::strncpy(buffer, description.c_str(), sizeof buffer - 1);
    winpdef(0, 24, buffer, kDescriptionTemplate, 0, 1, nullptr, kDescriptionHelp);
    const bool stored = winpread() == 0;
    wclose();
    whelpcat(previous_help);
    if (stored) description = trim_right(buffer);
    return stored;
}

// A file found damaged and left as it is: because it cannot be repaired,
// or (repaired.error) because the repair failed for a passing reason.
void warn_file_left(const char* file_name, const RepairSummary& repaired, const char* consequence) {
    if (repaired.error)
        warn_unwritable_file(file_name, repaired.error, consequence);
    else
        warn_damaged_file(file_name, consequence);
}

// The slot chosen was changed by another copy of the game while the list
// was open; the list is shown again.
void warn_slot_changed(const char* file_name) {
    const std::string first = std::string("The saved games in ") + file_name + " were changed";
    const char* lines[] = {first.c_str(), "by another copy of the game. Please choose again."};
    show_file_warning(lines, 2);
}

void tell_repair(const char* file_name, const RepairSummary& repaired) {
    if (repaired.repaired)
        warn_repaired_file(file_name, recovered_text(repaired.recovered, "saved game", "saved games"));
}

}  // namespace

const char* saved_game_file_name(int game_type) {
    const SavedGameFile* file = file_of(game_type);
    return file ? file->files.data_file : nullptr;
}

// The store is locked for two short tasks, never while a window waits for
// the player: the slots are listed and the lock let go; the player chooses
// and edits; then the file is locked again, the slot checked to be what was
// listed, and written.
SaveOutcome write_saved_game(const ChooseSlot& choose, const EditDescription& edit, RepairSummary* repaired) {
    const SavedGameFile* file = file_of(g.game_type);
    if (!file) return SaveOutcome::kCancelled;
    SlotList listed;
    if (!list_slots(file->files, g.game_type, &listed, repaired)) return SaveOutcome::kDamaged;
    const int tag = choose(listed.descriptions);
    if (tag < 1 || tag > kSlots) return SaveOutcome::kCancelled;
    std::string description = listed.descriptions[static_cast<size_t>(tag - 1)];
    if (!edit(description)) return SaveOutcome::kCancelled;

    RecordTask task(file->files);
    SlotList now;
    if (!prepare_slots(task, g.game_type, &now)) return SaveOutcome::kDamaged;
    SavedGameRecord rec{};
    if (!slot_unchanged(task, listed, tag, &rec)) return SaveOutcome::kChanged;
    set_saved_description(rec, description.c_str());
    fill_saved_game(rec, g, q);
    if (!task.put(rec.data())) return SaveOutcome::kFailed;
    return task.finish() ? SaveOutcome::kSaved : SaveOutcome::kFailed;
}

RestoreOutcome read_saved_game(int game_type, const ChooseSlot& choose, SavedGameRecord* record,
                               RepairSummary* repaired) {
    const SavedGameFile* file = file_of(game_type);
    if (!file) return RestoreOutcome::kCancelled;
    SlotList listed;
    if (!list_slots(file->files, game_type, &listed, repaired)) return RestoreOutcome::kDamaged;
    const int tag = choose(listed.descriptions);
    if (tag < 1 || tag > kSlots) return RestoreOutcome::kCancelled;

    RecordTask task(file->files);
    SlotList now;
    if (!prepare_slots(task, game_type, &now)) return RestoreOutcome::kDamaged;
    if (!slot_unchanged(task, listed, tag, record)) return RestoreOutcome::kChanged;
    if (!saved_game_playable(*record)) {
        reseed_slot(task, game_type, now.descriptions, tag);
        return RestoreOutcome::kUnplayable;
    }
    if (!saved_game_fits_volume(*record, q.volume_count)) {
        reseed_slot(task, game_type, now.descriptions, tag);
        return RestoreOutcome::kOtherQuestions;
    }
    return RestoreOutcome::kRestored;
}

void save_game() {
    const char* name = saved_game_file_name(g.game_type);
    if (!name) throw players_done();  // no saved-game file for this kind of game
    RepairSummary repaired;
    const auto choose = [&](const std::vector<std::string>& slots) {
        tell_repair(name, repaired);
        return run_slot_menu(slots, kSaveHelp);
    };
    for (;;) {
        switch (write_saved_game(choose, run_description_form, &repaired)) {
        case SaveOutcome::kSaved: throw players_done();
        case SaveOutcome::kCancelled: return;
        case SaveOutcome::kChanged: warn_slot_changed(name); continue;
        case SaveOutcome::kDamaged: warn_file_left(name, repaired, "The game was not saved."); return;
        case SaveOutcome::kFailed: {
            const char* lines[] = {"The game could not be saved to", name};
            show_file_warning(lines, 2);
            return;
        }
        }
    }
}

bool restore_saved_game(int* question_position, int* start_player) {
    const char* name = saved_game_file_name(g.game_type);
    if (!name) return false;
    RepairSummary repaired;
    const auto choose = [&](const std::vector<std::string>& slots) {
        tell_repair(name, repaired);
        return run_slot_menu(slots, kRestoreHelp);
    };
    SavedGameRecord rec{};
    RestoreOutcome outcome;
    while ((outcome = read_saved_game(g.game_type, choose, &rec, &repaired)) == RestoreOutcome::kChanged)
        warn_slot_changed(name);
    switch (outcome) {
    case RestoreOutcome::kRestored: break;
    case RestoreOutcome::kCancelled:
    case RestoreOutcome::kChanged: return false;
    case RestoreOutcome::kDamaged:
        warn_file_left(name, repaired, "No saved game can be restored: a new game starts.");
        return false;
    case RestoreOutcome::kUnplayable:
        warn_damaged_file(name, "The saved game chosen cannot be played: a new game starts.");
        return false;
    case RestoreOutcome::kOtherQuestions: {
        const char* lines[] = {"The saved game chosen does not fit the questions of",
                               "this volume, which have changed: a new game starts."};
        show_file_warning(lines, 2);
        return false;
    }
    }
    *question_position = saved_question_position(rec);
    *start_player = saved_player_up(rec);
    load_saved_game(rec, g, q);
    return true;
}

}  // namespace trivia
