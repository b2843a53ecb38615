// A fresh folder under the system's temporary directory for one test,
// removed with everything in it when the object goes.  With `enter` set it
// is also the working directory meanwhile (the game keeps its files in the
// working directory), and the previous one comes back at the end.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace testsupport {

class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix = "trivia-test", bool enter = false) {
        std::string name = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(name.data())) throw std::runtime_error("cannot make a scratch folder");
        dir_ = name;
        if (enter) {
            previous_ = std::filesystem::current_path().string();
            if (chdir(dir_.c_str()) != 0) throw std::runtime_error("cannot enter " + dir_);
        }
    }
    ~ScratchDir() {
        if (!previous_.empty() && chdir(previous_.c_str()) != 0) std::perror("chdir");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& dir() const { return dir_; }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
    std::string previous_;  // set when the folder was entered
};

}  // namespace testsupport
