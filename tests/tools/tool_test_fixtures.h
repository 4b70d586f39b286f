// A scratch resource folder per test, and small file helpers, for the level file generator and
// tool tests. Each fixture owns its folder and removes it at the end of the test.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "generation/level_file_generators.h"
#include "generation/level_generator.h"
#include "platform/engine/random.h"

namespace quillow::testing {

class ResourceFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("quillow-levels-" + std::string(info->test_suite_name()) + "-" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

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
