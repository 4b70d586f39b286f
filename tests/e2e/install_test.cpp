// `cmake --install` into a temporary prefix: the game, its assets, the menu entry and the icon
// land where a desktop looks for them, and the installed game runs on the installed assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/process.h"

namespace quillow {
namespace {

namespace fs = std::filesystem;

TEST(Install, PutsGameAssetsMenuEntryAndIconInPlaceAndTheGameFindsItsAssets) {
    test::TempDir temp("install");
    const fs::path prefix = temp.path() / "usr";
    const test::ProcessResult install = test::RunProcess(
        "cmake --install '" + std::string(QUILLOW_BUILD_DIR) + "' --prefix '" + prefix.string() + "'");
    ASSERT_EQ(install.exit, 0) << install.output;
    for (const char* file :
         {"bin/quillow", "share/quillow/scene.json", "share/quillow/levels/level-easy.txt",
          "share/applications/quillow.desktop", "share/icons/hicolor/scalable/apps/quillow.svg"})
        EXPECT_TRUE(fs::exists(prefix / file)) << file << "\n" << install.output;
    const std::string entry = test::ReadFile(prefix / "share/applications/quillow.desktop");
    EXPECT_NE(entry.find("Exec=quillow"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Icon=quillow"), std::string::npos) << entry;

    // Run from elsewhere, with nothing pointing at the source tree.
    const test::ProcessResult run =
        test::RunProcess("cd '" + temp.path().string() +
                         "' && env -u QUILLOW_ASSETS_DIR SDL_VIDEODRIVER=offscreen "
                         "SDL_AUDIODRIVER=dummy '" +
                         (prefix / "bin/quillow").string() + "' --data-dir '" +
                         (temp.path() / "data").string() + "' --frames 3");
    ASSERT_EQ(run.exit, 0) << run.output;
    EXPECT_NE(run.output.find("assets " + (prefix / "share/quillow").string()), std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace quillow
