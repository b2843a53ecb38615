// Helpers shared by the store tests: a fresh temporary directory per test
// (the store names its index files relative to the working directory, so the
// test works inside it), file sizes, and raw header fields.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bytes/little_endian.h"
#include "store/block_file.h"
#include "store/checker.h"

// Gives each store test a fresh mkdtemp folder under /tmp as its working directory, since the
// store resolves its file names there, and removes the folder with everything in it afterwards.
// SetUp works in order: make the folder, save the current directory, then enter the new one.
// TearDown reverses these steps and also switches injected write failures off. The static helpers
// read and rewrite the store files directly on disk and format checker reports for failure
// messages.
class StoreDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/store-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        char* here = getcwd(nullptr, 0);
        ASSERT_NE(here, nullptr);
        old_cwd_ = here;
        std::free(here);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    void TearDown() override {
        // Done first, so a test that stopped while failures were armed cannot carry failing writes
        // into the next test.
        b_fail_write_after(-1);
        ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        ASSERT_FALSE(ec) << ec.message();
    }

    static long file_size(const std::string& name) {
        struct stat st;
        // -1 for a file that cannot be statted, which is distinct from the 0 of an empty file.
        return stat(name.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
    }
    static std::vector<unsigned char> read_bytes(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }
    static void write_bytes(const std::string& name, const std::vector<unsigned char>& bytes) {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static uint32_t u32_at(const std::string& name, std::size_t offset) {
        auto b = read_bytes(name);
        // All ones when the file is shorter than offset + 4; a missing file reads as empty and
        // gives the same.
        return b.size() >= offset + 4 ? le::get32(b.data() + offset) : 0xFFFFFFFFu;
    }
    static uint16_t u16_at(const std::string& name, std::size_t offset) {
        auto b = read_bytes(name);
        return b.size() >= offset + 2 ? le::get16(b.data() + offset) : 0xFFFFu;
    }

    static std::string problems(const CheckReport& r) {
        std::string all;
        for (const auto& p : r.problems()) all += p + "\n";
        return all;
    }

    std::string dir_;
    std::string old_cwd_;
};
