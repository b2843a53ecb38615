// A fresh game folder for one end-to-end test of `trivia`: a temporary
// directory holding the shipped question file (or nothing), removed with
// everything the game wrote into it when the test ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace e2e {

class GameFolder {
public:
    // `question_file`: the shipped volume to copy in; empty for none.
    explicit GameFolder(const std::string& question_file) {
        std::string name = (std::filesystem::temp_directory_path() / "trivia-e2e-XXXXXX").string();
        if (!mkdtemp(name.data())) throw std::runtime_error("cannot make a game folder");
        path_ = name;
        if (!question_file.empty())
            std::filesystem::copy_file(question_file, path_ / "tgvf1.ovl");
    }
    ~GameFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    std::string path() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace e2e
