// The game's files when they are not what the game made: symbolic links
// (to nowhere, to a file outside the folder), FIFOs and folders in their
// place, files of more than a gigabyte, a disk that refuses writes, and a
// second copy of the game holding a file.  Nothing hangs, nothing is written
// through a link or outside the folder, and nothing the player kept is
// deleted for a reason that passes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "store/file_io.h"
#include "store/file_lock.h"
#include "tests/persist/cut_files.h"
#include "tests/persist/persist_support.h"
#include "trivia/damaged.h"
#include "trivia/hall_of_fame.h"
#include "trivia/record_codec.h"
#include "trivia/record_files.h"
#include "trivia/saved_games.h"
#include "trivia/settings.h"
#include "ui/toolkit.h"

namespace trivia {
namespace {

using persisttest::check_store;
using persisttest::file_exists;
using persisttest::read_file;
using persisttest::screen_shows;

// ---- a disk that refuses writes ---------------------------------------------

// The system's calls, except that whatever would write (a write, a cut, a
// rename, making a file) fails with one error number, as on a full disk, a
// read-only file system or a file the user may not write.  Removing a file
// still works, so that a test sees whether the game deleted one.
int g_refusal = 0;

int refusing_open(const char* path, int flags, mode_t mode) {
    if (flags & (O_CREAT | O_TRUNC)) {
        errno = g_refusal;
        return -1;
    }
    return system_store_io().open(path, flags, mode);
}
ssize_t refusing_pwrite(int, const void*, std::size_t, off_t) {
    errno = g_refusal;
    return -1;
}
int refusing_ftruncate(int, off_t) {
    errno = g_refusal;
    return -1;
}
int refusing_rename(const char*, const char*) {
    errno = g_refusal;
    return -1;
}

StoreIo refusing_io() {
    StoreIo io = system_store_io();
    io.open = refusing_open;
    io.pwrite = refusing_pwrite;
    io.ftruncate = refusing_ftruncate;
    io.rename = refusing_rename;
    return io;
}

class RefusedWrites {
public:
    explicit RefusedWrites(int error) : io_(refusing_io()) {
        g_refusal = error;
        set_store_io(&io_);
    }
    ~RefusedWrites() { set_store_io(nullptr); }

private:
    StoreIo io_;
};

class OddFilesTest : public cuttest::SlotFilesTest {
protected:
    // Player 1 named "MyName" in a sound defaults file.
    void store_my_name() {
        set_defaults();
        set_def_colors();
        std::strcpy(g.player_name[1].name, "MyName");
        ASSERT_TRUE(store_defaults());
    }
    // Notes whether the next warning shows every one of `texts`, and closes it.
    void expect_warning(std::vector<std::string> texts, bool* seen) {
        fb_.then([texts, seen] {
               *seen = true;
               for (const std::string& t : texts) *seen = *seen && screen_shows(t);
           })
            .key(keys::Enter);
    }
};

// ---- settings: a repair that fails for a passing reason ---------------------

struct Refusal {
    const char* name;
    int error;
};

class PassingFailureTest : public OddFilesTest, public ::testing::WithParamInterface<Refusal> {};

// The update flag is left set (as a kill leaves it) and the repair cannot
// write: the file stays as it is, the player's values are used, the warning
// says why; once the disk takes writes again, the next start repairs it.
TEST_P(PassingFailureTest, SettingsAreKeptAndRepairedAtTheNextStart) {
    store_my_name();
    persisttest::set_record_file_update_flag("tgvf1.def");
    const auto before = read_file("tgvf1.def");
    const auto index_before = read_file("tgvf1.den");

    bool warned = false;
    expect_warning({"The file tgvf1.def could not be repaired:", std::string(std::strerror(GetParam().error)) + ".",
                    "Your game defaults are used until the next start."},
                   &warned);
    g = GameState{};
    {
        RefusedWrites refused(GetParam().error);
        set_defaults();
    }
    EXPECT_TRUE(warned) << persisttest::screen_dump();
    EXPECT_STREQ("MyName", g.player_name[1].name);
    EXPECT_EQ(before, read_file("tgvf1.def")) << "the file was changed or deleted";
    EXPECT_EQ(index_before, read_file("tgvf1.den"));

    bool repaired = false;
    expect_warning({"The file tgvf1.def was damaged and has been repaired:", "Your game defaults were kept."},
                   &repaired);
    g = GameState{};
    set_defaults();
    EXPECT_TRUE(repaired) << persisttest::screen_dump();
    EXPECT_STREQ("MyName", g.player_name[1].name);
    EXPECT_EQ("", check_store("tgvf1.def"));
    EXPECT_EQ(0u, fb_.remaining());
}

// The editors' store on a disk that refuses writes: the new values stay in
// play, the file keeps the old ones, and the warning says why.
TEST_P(PassingFailureTest, NewSettingsThatCannotBeWrittenStayInPlay) {
    store_my_name();
    const auto before = read_file("tgvf1.def");
    std::strcpy(g.player_name[1].name, "NewName");
    persisttest::set_record_file_update_flag("tgvf1.def");
    const auto flagged = read_file("tgvf1.def");
    bool warned = false;
    expect_warning({"The changes could not be written to tgvf1.def", std::string(std::strerror(GetParam().error)) + ".",
                    "They are used until the game ends."},
                   &warned);
    {
        RefusedWrites refused(GetParam().error);
        EXPECT_FALSE(store_defaults());
    }
    EXPECT_TRUE(warned) << persisttest::screen_dump();
    EXPECT_STREQ("NewName", g.player_name[1].name);
    EXPECT_EQ(flagged, read_file("tgvf1.def"));
    EXPECT_NE(before, flagged);
}

const Refusal kRefusals[] = {
    {"no_space", ENOSPC},
    {"quota", EDQUOT},
    {"no_permission", EACCES},
    {"not_permitted", EPERM},
    {"read_only_file_system", EROFS},
    {"input_output_error", EIO},
};

std::string refusal_name(const ::testing::TestParamInfo<Refusal>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(Settings, PassingFailureTest, ::testing::ValuesIn(kRefusals), refusal_name);

// A first start in a folder the player may not write: the settings file
// cannot be created, and the message says creating.  Root may write any
// folder, so as root the start runs as the user "nobody".
TEST_F(OddFilesTest, AFirstStartInAReadOnlyFolderSaysTheFileCannotBeCreated) {
    ::testing::FLAGS_gtest_death_test_style = "fast";
    ASSERT_EQ(0, chmod(dir_.dir().c_str(), 0555));
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
            persisttest::run_as_the_program(set_defaults);
        },
        ::testing::ExitedWithCode(1), "\\*\\*\\* Error 13 creating default file \n");
    ASSERT_EQ(0, chmod(dir_.dir().c_str(), 0700));
}

// ---- links, FIFOs and folders in place of a store file ----------------------

// One task on each store file, as the game runs it (at start, from a save,
// from a hall of fame).
struct StoreTask {
    const char* file;
    const char* message;  // the task's own "*** Error %d ..." message, without the verb
    void (*run)();
};

void list_saved_games() {
    read_saved_game(
        kNumQuestions, [](const std::vector<std::string>&) { return 0; }, nullptr);
}

void enter_hall() {
    std::vector<HallEntry> shown;
    update_hall_of_fame(kNumQuestions, "Winner", 1000, &shown);
}

const StoreTask kTasks[] = {
    {"tgvf1.def", "default file", set_defaults},       {"tgvf1.den", "default file", set_defaults},
    {"tgvf1.col", "color file", set_def_colors},       {"tgvf1.con", "color file", set_def_colors},
    {"tgvf1sn.dat", "restore file", list_saved_games}, {"tgvf1sn.ndx", "restore file", list_saved_games},
    {"tgvf1ho.dat", "hall of fame file", enter_hall},  {"tgvf1ho1.ndx", "hall of fame file", enter_hall},
};

enum class Odd { kDanglingLink, kLinkOutside, kFifo, kFolder };

struct OddCase {
    StoreTask task;
    Odd odd;
    bool existing;  // the store was made before the file was replaced
};

std::string odd_name(const ::testing::TestParamInfo<OddCase>& info) {
    static const char* const kOdd[] = {"dangling_link", "link_outside", "fifo", "folder"};
    std::string name = std::string(info.param.task.file) + "_" + kOdd[static_cast<int>(info.param.odd)] +
                       (info.param.existing ? "_existing" : "_new");
    for (char& c : name)
        if (c == '.') c = '_';
    return name;
}

std::vector<OddCase> odd_cases() {
    std::vector<OddCase> cases;
    for (const StoreTask& task : kTasks)
        for (Odd odd : {Odd::kDanglingLink, Odd::kLinkOutside, Odd::kFifo, Odd::kFolder})
            for (bool existing : {false, true}) cases.push_back({task, odd, existing});
    return cases;
}

class OddStoreFileTest : public OddFilesTest, public ::testing::WithParamInterface<OddCase> {
protected:
    // A file outside the game folder, which a link in the folder points at.
    std::string outside_ = dir_.path("outside");
    std::string folder_ = dir_.path("game");
};

// The task ends the program with its own message and a line that names
// the file and what it is; it neither hangs (the alarm would end it) nor
// writes through the link; the file outside the folder is as it was.
TEST_P(OddStoreFileTest, IsRefusedByNameWithoutHangingOrWritingThroughIt) {
    // Forked as it is: the parent looks at what the child did to the files.
    ::testing::FLAGS_gtest_death_test_style = "fast";
    const OddCase& c = GetParam();
    ASSERT_EQ(0, mkdir(outside_.c_str(), 0700));
    ASSERT_EQ(0, mkdir(folder_.c_str(), 0700));
    ASSERT_EQ(0, chdir(folder_.c_str()));
    const std::string target = outside_ + "/theirs";
    { std::ofstream(target) << "not yours"; }
    if (c.existing) {
        fb_.idle(0);
        c.task.run();
        ASSERT_TRUE(file_exists(c.task.file));
        ASSERT_EQ(0, std::remove(c.task.file));
    }
    switch (c.odd) {
    case Odd::kDanglingLink: ASSERT_EQ(0, symlink("/nonexistent/x", c.task.file)); break;
    case Odd::kLinkOutside: ASSERT_EQ(0, symlink(target.c_str(), c.task.file)); break;
    case Odd::kFifo: ASSERT_EQ(0, mkfifo(c.task.file, 0600)); break;
    case Odd::kFolder: ASSERT_EQ(0, mkdir(c.task.file, 0700)); break;
    }
    const std::string what =
        c.odd == Odd::kFifo || c.odd == Odd::kFolder ? "is not a regular file" : "is a symbolic link";
    EXPECT_EXIT(
        {
            alarm(20);
            persisttest::run_as_the_program(c.task.run);
        },
        ::testing::ExitedWithCode(1),
        std::string("\\*\\*\\* Error -?[0-9]+ (opening|creating) ") + c.task.message + " \n" + c.task.file + " " +
            what);
    std::ifstream in(target);
    const std::string theirs((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ("not yours", theirs);
    struct stat st {};
    ASSERT_EQ(0, lstat(c.task.file, &st));
    EXPECT_FALSE(S_ISREG(st.st_mode)) << "the odd file was replaced";
}

INSTANTIATE_TEST_SUITE_P(Store, OddStoreFileTest, ::testing::ValuesIn(odd_cases()), odd_name);

// ---- files of more than a gigabyte --------------------------------------------

// The peak memory of `work` run in a child process, in MiB; -1 when the
// child failed.
long peak_mib_of(const std::function<bool()>& work) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const bool ok = work();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        _exit(ok ? static_cast<int>(std::min<long>(usage.ru_maxrss / 1024 / 8, 250)) : 255);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
    return WEXITSTATUS(status) * 8L;
}

// Ten saved games, then the file grown to 1100 MB (as a hole: the file
// system keeps no blocks for it).  The check and the repair read it in a
// window of fixed size: the slots come back, the file is cut back to its
// records, and the memory used stays far below the file's size.
TEST_F(OddFilesTest, ASavedGameFileOfMoreThanAGigabyteKeepsItsSlotsInBoundedMemory) {
    prepare_files();
    const auto slots = cuttest::by_description();
    const off_t small = static_cast<off_t>(read_file(cuttest::kSavedFile).size());
    ASSERT_EQ(0, truncate(cuttest::kSavedFile, 1100L << 20));

    RepairSummary repaired;
    const auto list = [&repaired](std::vector<std::string>* listed) {
        return read_saved_game(
                   kNumQuestions,
                   [listed](const std::vector<std::string>& d) {
                       *listed = d;
                       return 0;
                   },
                   nullptr, &repaired) == RestoreOutcome::kCancelled;
    };
    std::vector<std::string> listed;
    const long peak = peak_mib_of([&] { return list(&listed); });
    ASSERT_GE(peak, 0) << "the listing failed";
    EXPECT_LT(peak, 400) << "MiB at peak while repairing a file of 1100 MiB";

    // Again in this process, to look at what it does.
    ASSERT_EQ(0, truncate(cuttest::kSavedFile, 1100L << 20));
    EXPECT_TRUE(list(&listed));
    EXPECT_TRUE(repaired.repaired);
    EXPECT_EQ(10, repaired.recovered);
    for (int k = 0; k < 10; ++k)
        EXPECT_NE(listed.end(), std::find(listed.begin(), listed.end(), cuttest::slot_name(k))) << k;
    EXPECT_EQ(slots, cuttest::by_description());
    EXPECT_EQ(static_cast<std::size_t>(small), read_file(cuttest::kSavedFile).size());
    EXPECT_EQ("", check_store(cuttest::kSavedFile));
}

// A defaults file grown to 1.5 GB is repaired with the player's values.
TEST_F(OddFilesTest, ADefaultsFileOfOneAndAHalfGigabytesKeepsThePlayersValues) {
    store_my_name();
    ASSERT_EQ(0, truncate("tgvf1.def", 1536L << 20));
    bool warned = false;
    expect_warning({"The file tgvf1.def was damaged and has been repaired:", "Your game defaults were kept."}, &warned);
    g = GameState{};
    set_defaults();
    EXPECT_TRUE(warned) << persisttest::screen_dump();
    EXPECT_STREQ("MyName", g.player_name[1].name);
    EXPECT_EQ("", check_store("tgvf1.def"));
}

// Files too large to check are left exactly as they are, with a warning:
// a settings file is neither deleted nor emptied, a saved-game file is
// not written.
TEST_F(OddFilesTest, FilesTooLargeToCheckAreLeftAsTheyAreWithAWarning) {
    store_my_name();
    prepare_files();
    // More blocks than the check takes (as holes: the file system keeps no
    // blocks for them).
    const off_t def_size = off_t{3} << 30, saved_size = off_t{30} << 30;
    ASSERT_EQ(0, truncate("tgvf1.def", def_size));
    ASSERT_EQ(0, truncate(cuttest::kSavedFile, saved_size));
    const auto head = [](const char* name) {
        std::vector<char> bytes(16384);
        std::ifstream(name, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return bytes;
    };
    const auto def_head = head("tgvf1.def"), saved_head = head(cuttest::kSavedFile);

    bool warned = false;
    expect_warning({"The file tgvf1.def could not be repaired:", "File too large."}, &warned);
    set_defaults();
    EXPECT_TRUE(warned) << persisttest::screen_dump();

    bool chosen = false;
    RepairSummary repaired;
    EXPECT_EQ(RestoreOutcome::kDamaged, read_saved_game(
                                            kNumQuestions,
                                            [&](const std::vector<std::string>&) {
                                                chosen = true;
                                                return 0;
                                            },
                                            nullptr, &repaired));
    EXPECT_FALSE(chosen);
    EXPECT_EQ(EFBIG, repaired.error) << "the restore's warning says why";
    for (const auto& [name, size] : {std::pair{"tgvf1.def", def_size}, std::pair{cuttest::kSavedFile, saved_size}}) {
        struct stat st {};
        ASSERT_EQ(0, stat(name, &st)) << name;
        EXPECT_EQ(size, st.st_size) << name;
    }
    EXPECT_EQ(def_head, head("tgvf1.def"));
    EXPECT_EQ(saved_head, head(cuttest::kSavedFile));
    EXPECT_EQ(0u, fb_.remaining());
}

// ---- two copies of the game in one folder -----------------------------------

// A file locked by another program: the child locks `name`, says so on
// the pipe, and holds the lock until the pipe tells it to let go (or 30 s).
class OtherCopy {
public:
    explicit OtherCopy(const char* name) {
        if (pipe(to_child_) != 0 || pipe(to_parent_) != 0) return;
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            close(to_child_[1]);  // so that the parent's close is the end of the pipe
            const int fd = open(name, O_RDWR);
            if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
            char c = 'L';
            if (write(to_parent_[1], &c, 1) != 1) _exit(1);
            alarm(30);
            if (read(to_child_[0], &c, 1) < 0) _exit(1);
            _exit(0);
        }
        char c = 0;
        locked_ = pid_ > 0 && read(to_parent_[0], &c, 1) == 1;
    }
    ~OtherCopy() {
        let_go();
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        for (int fd : {to_child_[0], to_child_[1], to_parent_[0], to_parent_[1]})
            if (fd >= 0) close(fd);
    }
    bool locked() const { return locked_; }
    void let_go() {
        if (to_child_[1] < 0) return;
        close(to_child_[1]);
        to_child_[1] = -1;
    }

private:
    int to_child_[2] = {-1, -1}, to_parent_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool locked_ = false;
};

// Counts what the lock tells; lets the other copy go once told it waits.
struct CountingNotice : LockWaitNotice {
    OtherCopy* other = nullptr;
    int waiting_calls = 0, waited_calls = 0;
    bool told = false;
    void waiting() override {
        ++waiting_calls;
        if (other) other->let_go();
    }
    void waited(bool t) override {
        ++waited_calls;
        told = t;
    }
};

TEST_F(OddFilesTest, AWaitOfMoreThanAMomentIsToldAndAShortOneIsNot) {
    set_defaults();
    CountingNotice quiet;
    {
        StoreFileLock lock;
        ASSERT_EQ(0, lock.acquire("tgvf1.def", false, &quiet));
    }
    EXPECT_EQ(0, quiet.waiting_calls);
    EXPECT_EQ(0, quiet.waited_calls);

    OtherCopy other("tgvf1.def");
    ASSERT_TRUE(other.locked());
    CountingNotice notice;
    notice.other = &other;  // the other copy finishes only once the player is told
    StoreFileLock lock;
    ASSERT_EQ(0, lock.acquire("tgvf1.def", false, &notice));
    EXPECT_EQ(1, notice.waiting_calls);
    EXPECT_EQ(1, notice.waited_calls);
    EXPECT_TRUE(notice.told);
}

// The game's notice: a window naming the file while the wait lasts, gone
// afterwards, and the keys typed meanwhile dropped.
TEST_F(OddFilesTest, TheWaitNoticeNamesTheFileAndDropsTheKeysTypedMeanwhile) {
    OtherCopyNotice notice("tgvf1sn.dat");
    notice.waiting();
    EXPECT_TRUE(screen_shows("Another copy of the game in this folder")) << persisttest::screen_dump();
    EXPECT_TRUE(screen_shows("is working on tgvf1sn.dat."));
    fb_.typed_ahead(keys::Enter).typed_ahead(keys::Enter);
    notice.waited(true);
    EXPECT_FALSE(screen_shows("Another copy of the game"));
    EXPECT_EQ(0u, fb_.remaining()) << "keys typed during the wait were kept";
}

// While the slot list is open the file is not locked: another copy may
// save meanwhile.  A slot it changed is not overwritten: the save says so
// (kChanged) and the slot keeps the other copy's game.
TEST_F(OddFilesTest, TheSlotListHoldsNoLockAndASlotChangedMeanwhileIsNotOverwritten) {
    prepare_files();
    const std::string slot = cuttest::slot_name(3);
    bool free_while_listed = false;
    uint32_t other_game = 9000;
    const auto choose = [&](const std::vector<std::string>& d) {
        const int fd = open(cuttest::kSavedFile, O_RDWR);
        free_while_listed = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0) close(fd);
        if (!free_while_listed) return -1;  // the other copy would wait for this one's dialog
        // The other copy saves into the slot this player is about to choose.
        EXPECT_TRUE(cuttest::save_into(slot, ++other_game));
        return static_cast<int>(std::find(d.begin(), d.end(), slot) - d.begin()) + 1;
    };
    persisttest::fill_random_game(4242, g, q, kNumQuestions);
    EXPECT_EQ(SaveOutcome::kChanged, write_saved_game(choose, [](std::string&) { return true; }));
    EXPECT_TRUE(free_while_listed);
    const auto held = cuttest::by_description().at(slot);
    const SavedGameRecord other = cuttest::saved_record(3, other_game);
    EXPECT_TRUE(std::equal(other.begin(), other.end(), held.begin(), held.end()))
        << "the other copy's game was overwritten";

    SavedGameRecord restored{};
    EXPECT_EQ(RestoreOutcome::kChanged, read_saved_game(kNumQuestions, choose, &restored));
}

}  // namespace
}  // namespace trivia
