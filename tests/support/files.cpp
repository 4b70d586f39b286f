/*
 * Gives tests their folders and files on disk. The assets folder comes from the environment or a
 * built-in default, a temporary folder lives as long as its object, and files are written and read
 * in binary mode so bytes pass unchanged.
 */
#include "support/files.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quillow::test {

namespace fs = std::filesystem;

fs::path ShippedAssetsDir() {
    const char* env = std::getenv("QUILLOW_ASSETS_DIR");
    return env && *env ? fs::path(env) : fs::path(QUILLOW_TEST_ASSETS_DIR);
}

TempDir::TempDir(const std::string& tag) {
    // mkdtemp overwrites the six X characters in place, so the name must end in them; path_ takes
    // the finished name.
    std::string pattern = (fs::temp_directory_path() / ("quillow-" + tag + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error_code a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void WriteLevelFile(const fs::path& assets, const std::string& name, const std::vector<std::string>& lines) {
    fs::create_directories(assets / "levels");
    std::ofstream out(assets / "levels" / (name + ".txt"), std::ios::binary | std::ios::trunc);
    for (size_t i = 0; i < lines.size(); ++i) out << (i ? "\n" : "") << lines[i];
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace quillow::test
