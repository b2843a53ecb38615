// A fresh game folder for one end-to-end test of `trivia`: a scratch folder
// holding the shipped question file (or nothing), removed with everything
// the game wrote into it when the test ends.
#pragma once

#include <filesystem>
#include <string>

#include "tests/e2e/harness.h"
#include "tests/support/scratch_dir.h"

namespace e2e {

class GameFolder {
public:
    // `question_file`: the shipped volume to copy in; empty for none.
    explicit GameFolder(const std::string& question_file) : dir_("trivia-e2e") {
        if (!question_file.empty()) std::filesystem::copy_file(question_file, dir_.path("tgvf1.ovl"));
    }

    std::string path() const { return dir_.dir(); }
    std::string file(const std::string& name) const { return dir_.path(name); }
    // Options that start `program` in this folder.
    Options start(const std::string& program) const {
        Options o;
        o.argv = {program};
        o.cwd = path();
        return o;
    }

private:
    testsupport::ScratchDir dir_;
};

}  // namespace e2e
