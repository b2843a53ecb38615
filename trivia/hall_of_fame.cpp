#include "trivia/hall_of_fame.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "trivia/colors.h"
#include "trivia/damaged.h"
#include "trivia/files/layouts.h"
#include "trivia/files/record_ranges.h"
#include "trivia/game_state.h"
#include "trivia/help_categories.h"
#include "trivia/record_codec.h"
#include "trivia/record_files.h"
#include "trivia/screen_parts.h"
#include "ui/toolkit.h"

namespace trivia {

namespace {

constexpr int kEntries = 10;
constexpr int kSlotField = 0, kScoreField = 2;

struct HallFile {
    int game_type;
    RecordFileSpec files;
    int help;
};

HallFile hall_file(int type, const char* data, const char* slot_index, const char* score_index, const CBFIELD* table,
                   int help) {
    return {type,
            {data,
             {slot_index, score_index},
             kHallOfFameRecordSize,
             kHallOfFameFields,
             table,
             "*** Error %d opening hall of fame file \n",
             "*** Error %d creating hall of fame file \n"},
            help};
}

const HallFile kHalls[] = {
    hall_file(kNumQuestions, "tgvf1ho.dat", "tgvf1ho1.ndx", "tgvf1ho.ndx", hofldv.data(), help::kHallQuestions),
    hall_file(kNumMisses, "tgvf1hm.dat", "tgvf1hm1.ndx", "tgvf1hm.ndx", hmfldv.data(), help::kHallMisses),
    hall_file(kCasino, "tgvf1hf.dat", "tgvf1hf1.ndx", "tgvf1hf.ndx", hcfldv.data(), help::kHallCasino),
};

const HallFile* hall_of(int game_type) {
    for (const HallFile& h : kHalls)
        if (h.game_type == game_type) return &h;
    return nullptr;
}

// The entries in ascending score order (of equal scores, the lower record
// position first), at most ten.
std::vector<HallOfFameRecord> read_by_score(RecordTask& task) {
    std::vector<HallOfFameRecord> out;
    HallOfFameRecord rec{};
    if (!task.first(kScoreField)) return out;
    while (out.size() < kEntries && task.get(rec.data())) {
        out.push_back(rec);
        if (!task.next(kScoreField)) break;
    }
    return out;
}

// Puts back an entry that its slot still reaches but the score order lost
// (a replacement cut short between entering its two keys).  Replacing it
// takes out its slot key and then fails on the missing score key, which
// leaves the old copy unreachable; the entry is then inserted afresh with
// both keys, so the name and score are kept.
bool reenter_entry(RecordTask& task, const HallOfFameRecord& seed) {
    std::array<uint8_t, kHofSlotWidth> slot{};
    std::copy(seed.begin(), seed.begin() + kHofSlotWidth, slot.begin());
    HallOfFameRecord entry{};
    if (!task.find(kSlotField, slot.data()) || !task.get(entry.data())) return false;
    return task.put(entry.data()) || task.insert(entry.data());
}

// Makes up every slot "1" to "10" missing from the score order: a new file
// gets its ten seed entries, and a file where a replacement was cut short
// gets the entry back (or a seed entry if the entry itself was lost).
void insert_missing_entries(RecordTask& task, const std::vector<HallOfFameRecord>& present) {
    for (int i = 1; i <= kEntries; ++i) {
        const HallOfFameRecord seed = seed_hall_of_fame(i);
        const bool found = std::any_of(present.begin(), present.end(),
                                       [&](const auto& rec) { return hof_slot(rec) == hof_slot(seed); });
        if (found || task.insert(seed.data())) continue;
        if (!reenter_entry(task, seed)) return;
    }
}

// Entries the slot order reaches, at most one more than a hall holds.
size_t count_by_slot(RecordTask& task) {
    size_t n = 0;
    HallOfFameRecord rec{};
    if (!task.first(kSlotField)) return 0;
    while (n <= kEntries && task.get(rec.data())) {
        ++n;
        if (!task.next(kSlotField)) break;
    }
    return n;
}

// The ten entries in score order, made up as needed.  False when the file
// is damaged, or when an entry lost its slot key (a replacement cut short
// while taking the old entry's keys out): the store cannot take that entry
// out any more, so the file is left as it is.
bool prepare_entries(RecordTask& task, std::vector<HallOfFameRecord>* entries) {
    if (!task.ready()) return false;
    *entries = read_by_score(task);
    if (entries->size() < kEntries) {
        insert_missing_entries(task, *entries);
        *entries = read_by_score(task);
    }
    return entries->size() == kEntries && count_by_slot(task) == kEntries;
}

// The slot number (1 to 10) an entry holds, 0 when it holds none of them.
int slot_number(const HallOfFameRecord& rec) {
    for (int i = 1; i <= kEntries; ++i)
        if (hof_slot(rec) == std::to_string(i)) return i;
    return 0;
}

// Sets every entry holding a value the game cannot use back to the seed of
// its slot; an entry whose slot is unusable itself takes the lowest slot no
// other entry holds.  True when an entry was set back (the entries are then
// read again).
bool reset_unusable_entries(RecordTask& task, std::vector<HallOfFameRecord>* entries) {
    bool reset = false;
    for (const HallOfFameRecord& entry : *entries) {
        if (hall_entry_problems(entry.data()).empty()) continue;
        int slot = slot_number(entry);
        for (int i = 1; slot == 0 && i <= kEntries; ++i)
            if (std::none_of(entries->begin(), entries->end(),
                             [i](const HallOfFameRecord& e) { return slot_number(e) == i; }))
                slot = i;
        std::array<uint8_t, kHofSlotWidth> key{};
        std::copy(entry.begin(), entry.begin() + kHofSlotWidth, key.begin());
        if (task.find(kSlotField, key.data()) && task.put(seed_hall_of_fame(slot).data())) reset = true;
    }
    if (reset) *entries = read_by_score(task);
    return reset;
}

// ---- window ------------------------------------------------------------------------

constexpr int kTop = 3, kLeft = 16, kBottom = 16, kRight = 63;
constexpr int kLowestRow = 11, kNameCol = 1, kScoreCol = 31, kLineLength = 49;

void show_hall(const HallFile& hall, const std::vector<HallEntry>& highest_first) {
    const int previous_help = whelpcur();
    constexpr WindowKind kKind = WindowKind::kHallOfFame;
    const int border_attr = colors.pair(kKind, Role::kBorder), text_attr = colors.pair(kKind, Role::kText);
    open_kind_window(kTop, kLeft, kBottom, kRight, kKind);
    add_shadow();
    whelpcat(hall.help);
    wtitle("[ Hall of Fame ]", 2, border_attr);
    wmessage("[ Press any key to continue... ]", 1, 2, border_attr);
    whline(1, 0, kLineLength, colors.border(kKind), border_attr);
    wprints(0, kNameCol, text_attr, "Player                       Score");
    // The lowest entry on row 11, the highest on row 2.
    const int count = static_cast<int>(highest_first.size());
    for (int k = 0; k < count; ++k) {
        const HallEntry& e = highest_first[k];
        const int row = kLowestRow - (count - 1 - k);
        char score[16];
        std::snprintf(score, sizeof score, "%ld", static_cast<long>(e.score));
        wprints(row, kNameCol, text_attr, e.name.c_str());
        wprints(row, kScoreCol, text_attr, score);
    }
    hidecur();
    kbclear();
    waitkey();
    wclose();
    whelpcat(previous_help);
}

void run_hall_of_fame(int game_type) {
    const HallFile* hall = hall_of(game_type);
    const ScoreEntry* winner = g.my_pointers[0];
    if (!hall || !winner) return;
    if (g.guse_hof != 1 || winner->score < g.gmin_score_hof) return;
    std::vector<HallEntry> entries;
    RepairSummary repaired;
    const HallOutcome outcome = update_hall_of_fame(game_type, winner->name, winner->score, &entries, &repaired);
    if (repaired.repaired)
        warn_repaired_file(hall->files.data_file,
                           recovered_text(repaired.recovered, "hall of fame entry", "hall of fame entries"));
    switch (outcome) {
    case HallOutcome::kReset:
        warn_damaged_file(hall->files.data_file, "The entries it could not use are made blank.");
        break;
    case HallOutcome::kDamaged:
        if (repaired.error)
            warn_unwritable_file(hall->files.data_file, repaired.error, "The hall of fame is left as it is.");
        else
            warn_damaged_file(hall->files.data_file, "The hall of fame is left as it is.");
        return;
    case HallOutcome::kFailed: {
        const char* lines[] = {"The hall of fame could not be written to", hall->files.data_file};
        show_file_warning(lines, 2);
        break;
    }
    case HallOutcome::kEntered:
    case HallOutcome::kNotEntered: break;
    }
    show_hall(*hall, entries);
}

}  // namespace

const char* hall_of_fame_file_name(int game_type) {
    const HallFile* hall = hall_of(game_type);
    return hall ? hall->files.data_file : nullptr;
}

HallOutcome update_hall_of_fame(int game_type, const char* name, int32_t score, std::vector<HallEntry>* entries,
                                RepairSummary* repaired) {
    const HallFile* hall = hall_of(game_type);
    if (!hall) return HallOutcome::kNotEntered;
    RecordTask task(hall->files);
    std::vector<HallOfFameRecord> ascending;
    if (!prepare_entries(task, &ascending)) {
        if (repaired) *repaired = task.repair_summary();
        return HallOutcome::kDamaged;
    }
    if (repaired) {
        // A hall that kept nothing but seed entries and lost nothing (one cut
        // short while it was being made) is not worth a word.
        *repaired = task.repair_summary();
        const HallOfFameRecord blank = seed_hall_of_fame(1);
        if (repaired->lost == 0 && std::all_of(ascending.begin(), ascending.end(), [&](const HallOfFameRecord& rec) {
                return hof_score(rec) == 0 && hof_name(rec) == hof_name(blank);
            }))
            repaired->repaired = false;
    }
    const bool reset = reset_unusable_entries(task, &ascending);

    HallOutcome outcome = HallOutcome::kNotEntered;
    HallOfFameRecord lowest{};
    if (task.first(kScoreField) && task.get(lowest.data()) && score > hof_score(lowest)) {
        set_hof_entry(lowest, name, score);
        outcome = task.put(lowest.data()) ? HallOutcome::kEntered : HallOutcome::kFailed;
        ascending = read_by_score(task);
    }
    if (!task.finish()) outcome = HallOutcome::kFailed;
    if (reset && outcome != HallOutcome::kFailed) outcome = HallOutcome::kReset;

    entries->clear();
    for (auto it = ascending.rbegin(); it != ascending.rend(); ++it)
        entries->push_back({hof_name(*it), hof_score(*it)});
    return outcome;
}

void halloffame_numquest() { run_hall_of_fame(kNumQuestions); }
void halloffame_misses() { run_hall_of_fame(kNumMisses); }
void halloffame_casino() { run_hall_of_fame(kCasino); }

}  // namespace trivia
