// Folders and files for tests: the shipped assets folder, a temporary folder removed at the end
// of its scope, and a level resource written line by line. Used by any test program; nothing of
// the engine, so the rule tests can use it too.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace quillow::test {

// The assets folder the game ships (QUILLOW_ASSETS_DIR, which every test program sets).
std::filesystem::path ShippedAssetsDir();

// A new empty folder under the system temp folder, removed again in the destructor.
class TempDir {
public:
    explicit TempDir(const std::string& tag = "test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Writes <assets>/levels/<name>.txt with one level per line and no final line feed.
void WriteLevelFile(const std::filesystem::path& assets, const std::string& name,
                    const std::vector<std::string>& lines);

std::string ReadFile(const std::filesystem::path& file);

}  // namespace quillow::test
