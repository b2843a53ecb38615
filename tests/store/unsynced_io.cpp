// The store's tests check what the store writes, not that the disk keeps
// it: they run with fsync left out (the power-cut tests bring their own
// file layer), so thousands of updates take seconds, not minutes.
#include <gtest/gtest.h>

#include "store/file_io.h"

namespace {

int no_fsync(int) { return 0; }
int no_folder_sync(const char*) { return 0; }

class UnsyncedIo : public ::testing::Environment {
public:
    void SetUp() override {
        io_ = system_store_io();
        io_.fsync = no_fsync;
        io_.fdatasync = no_fsync;
        io_.sync_folder = no_folder_sync;
        set_store_io(&io_);
    }
    void TearDown() override { set_store_io(nullptr); }

private:
    StoreIo io_{};
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new UnsyncedIo);

}  // namespace
