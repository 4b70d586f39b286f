// A scratch resource folder per test, and small file helpers, for the level file generator and
// tool tests. Each fixture owns its folder and removes it at the end of the test.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "generation/level_file_generators.h"
#include "generation/level_generator.h"
#include "platform/engine/random.h"
#include "support/files.h"

namespace quillow::testing {

class ResourceFolder : public ::testing::Test {
protected:
    // A folder of its own: a name made from the test's would be shared with the same test run
    // at the same time from another build tree.
    void SetUp() override {
        folder_ = std::make_unique<quillow::test::TempDir>("levels");
        dir_ = folder_->path();
    }
    void TearDown() override { folder_.reset(); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string Dir() const { return dir_.string(); }

    void Write(const std::string& name, const std::string& text) const {
        std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
    std::vector<std::string> Lines(const std::string& name) const {
        const std::string text = Read(name);  // the views below point into it
        std::vector<std::string> lines;
        for (std::string_view l : SplitResourceLines(text)) lines.emplace_back(l);
        return lines;
    }

    std::unique_ptr<quillow::test::TempDir> folder_;
    std::filesystem::path dir_;
};

// Seed, generator and file generators over one folder.
struct Generators {
    Random random;
    LevelGenerator generator;
    LevelFileGenerators files;
    Generators(uint32_t seed, const std::string& dir)
        : random(seed), generator(random), files(generator, dir) {}
};

}  // namespace quillow::testing
