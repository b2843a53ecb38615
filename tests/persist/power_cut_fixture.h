// The slot files of cut_files.h with every store call going through the
// power-cut layer (power_cut_io.h), and the counts of an uncut run that the
// power-cut tests choose their cut points from.
#pragma once

#include <functional>

#include "tests/persist/cut_files.h"
#include "tests/persist/power_cut_io.h"

namespace cuttest {

class PowerCutFilesTest : public SlotFilesTest {
protected:
    // Operations (writes, truncations, syncs, name changes) one run of `task` makes.
    long operations_of(const std::function<void()>& task) { return uncut_run(task).operations; }
    // Syncs one run of `task` makes.
    long syncs_of(const std::function<void()>& task) { return uncut_run(task).syncs; }

    persisttest::PowerCutIo io_;

private:
    struct Counts {
        long operations;
        long syncs;
    };
    // Runs `task` without a cut, counting, then puts the files back.
    Counts uncut_run(const std::function<void()>& task) {
        io_.arm(0, -1);
        task();
        const Counts counts{io_.operations(), io_.syncs()};
        io_.disarm();
        restore_pristine();
        return counts;
    }
};

}  // namespace cuttest
