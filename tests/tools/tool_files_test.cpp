// Reading a source whole and writing a built file in one piece.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/common/files.h"

namespace {

namespace fs = std::filesystem;

// Tests toolfiles::write_atomically and read_file against a folder under the system temporary
// directory, named after the process id and the test, emptied before each test and removed after
// it. Written bytes, including 0x00, 0xFF and a newline, must read back unchanged with exactly the
// permission bits asked for, and no temporary file may be left. A failed write must name the
// target and leave the folder as it was. A separate test checks that new_file_mode follows the
// umask and leaves it unchanged.
class ToolFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tool-files-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left under the same name before the folder is made again.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (const auto& entry : fs::directory_iterator(folder_)) all.push_back(entry.path().filename().string());
        return all;
    }

    fs::path folder_;
};

TEST_F(ToolFiles, WrittenFileReadsBackWithTheModeAskedAndNoTemporaryLeft) {
    const std::string path = (folder_ / "built.bin").string();
    const std::vector<uint8_t> bytes = {0x03, 0x00, 0xFF, '\n', 0x1A};
    // The second pass writes over the existing file, so it checks that a replacement gets the new
    // mode and still leaves a single name.
    for (const mode_t mode : {mode_t{0644}, mode_t{0600}}) {
        std::string error;
        ASSERT_TRUE(toolfiles::write_atomically(path, bytes, mode, error)) << error;
        std::string text;
        ASSERT_TRUE(toolfiles::read_file(path, text));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
        struct stat st {};
        ASSERT_EQ(0, ::stat(path.c_str(), &st));
        EXPECT_EQ(mode, st.st_mode & 07777);
        EXPECT_EQ(std::vector<std::string>{"built.bin"}, names());
    }
}

TEST_F(ToolFiles, FailedWriteSaysWhichFileAndLeavesTheOldOneAlone) {
    // A folder where the file should be: the rename over it fails.
    const fs::path target = folder_ / "taken";
    fs::create_directories(target / "inside");
    std::string error;
    EXPECT_FALSE(toolfiles::write_atomically(target.string(), {1, 2, 3}, 0644, error));
    // rfind at position 0 is a starts-with test: the message must begin with the target path
    // followed by ": ".
    EXPECT_EQ(0u, error.rfind(target.string() + ": ", 0)) << error;
    EXPECT_EQ(std::vector<std::string>{"taken"}, names());
    EXPECT_TRUE(fs::is_directory(target / "inside"));
}

TEST_F(ToolFiles, WriteIntoAMissingFolderFails) {
    std::string error;
    EXPECT_FALSE(toolfiles::write_atomically((folder_ / "none" / "built.bin").string(), {1}, 0644, error));
    EXPECT_NE(std::string::npos, error.find("none")) << error;
    EXPECT_TRUE(names().empty());
}

TEST_F(ToolFiles, MissingFileCannotBeRead) {
    std::string text = "unchanged";
    EXPECT_FALSE(toolfiles::read_file((folder_ / "absent.csv").string(), text));
}

TEST(ToolFileMode, NewFilesFollowTheUmask) {
    const mode_t before = ::umask(027);
    // Both expected modes are 0666 with the umask bits cleared: 027 leaves 0640 and 002 leaves
    // 0664.
    EXPECT_EQ(mode_t{0640}, toolfiles::new_file_mode());
    ::umask(002);
    EXPECT_EQ(mode_t{0664}, toolfiles::new_file_mode());
    // umask returns the mask it replaces, so restoring `before` also proves that new_file_mode
    // left 002 in place.
    EXPECT_EQ(mode_t{002}, ::umask(before)) << "asking for the mode changed the umask";
}

}  // namespace
