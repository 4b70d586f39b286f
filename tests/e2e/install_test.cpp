// `cmake --install` into a temporary prefix: the programs (only quillow-editor and quillow-levels
// with Assimp), the game's assets, the menu entry,
// the icon, the AppStream metainfo (which appstreamcli accepts), the manual pages and the
// documentation land where a desktop looks for them, and the installed game runs on the
// installed assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/process.h"

namespace quillow {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAppId = "io.github.quillow.Quillow";

TEST(Install, PutsGameAssetsMenuEntryAndIconInPlaceAndTheGameFindsItsAssets) {
    test::TempDir temp("install");
    const fs::path prefix = temp.path() / "usr";
    const test::ProcessResult install = test::RunProcess(
        "cmake --install '" + std::string(QUILLOW_BUILD_DIR) + "' --prefix '" + prefix.string() + "'");
    ASSERT_EQ(install.exit, 0) << install.output;
    const std::string desktop = std::string("share/applications/") + kAppId + ".desktop";
    const std::string metainfo = std::string("share/metainfo/") + kAppId + ".metainfo.xml";
    for (const std::string& file :
         {std::string("bin/quillow"), std::string("bin/quillow-editor"), std::string("bin/quillow-levels"),
          std::string("share/quillow/scene.json"), std::string("share/quillow/levels/level-easy.txt"),
          desktop, std::string("share/icons/hicolor/scalable/apps/quillow.svg"), metainfo,
          std::string("share/man/man6/quillow.6"), std::string("share/man/man1/quillow-editor.1"),
          std::string("share/man/man1/quillow-levels.1"), std::string("share/doc/quillow/README.md"),
          std::string("share/doc/quillow/LICENSE"),
          std::string("share/doc/quillow/third-party/libcli11-dev.copyright"),
          std::string("share/doc/quillow/docs/playing.md"),
          std::string("share/doc/quillow/docs/images/overview.png")})
        EXPECT_TRUE(fs::exists(prefix / file)) << file << "\n" << install.output;
    const std::string entry = test::ReadFile(prefix / desktop);
    EXPECT_NE(entry.find("Exec=quillow"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Icon=quillow"), std::string::npos) << entry;
    // The manual pages carry each program's options (made from --help at build time).
    EXPECT_NE(test::ReadFile(prefix / "share/man/man6/quillow.6").find("data\\-dir"), std::string::npos);
    EXPECT_NE(test::ReadFile(prefix / "share/man/man1/quillow-levels.1").find("validate"), std::string::npos);
    EXPECT_NE(test::ReadFile(prefix / "share/man/man1/quillow-editor.1").find("cells"), std::string::npos);

    // Model import (Assimp) is the designers' programs' only: the player's game loads none of it.
    for (const auto& [program, assimp] : {std::pair{"quillow", false}, {"quillow-editor", true}}) {
        const test::ProcessResult ldd = test::RunProcess("ldd '" + (prefix / "bin" / program).string() + "'");
        ASSERT_EQ(ldd.exit, 0) << program << "\n" << ldd.output;
        EXPECT_EQ(ldd.output.find("libassimp") != std::string::npos, assimp) << program << "\n" << ldd.output;
    }

    // The metainfo names the menu entry by the same id, and passes AppStream's own check.
    EXPECT_NE(test::ReadFile(prefix / metainfo)
                  .find(std::string("<launchable type=\"desktop-id\">") + kAppId + ".desktop</launchable>"),
              std::string::npos);
    const test::ProcessResult validate =
        test::RunProcess("appstreamcli validate --no-net '" + (prefix / metainfo).string() + "'");
    EXPECT_EQ(validate.exit, 0) << validate.output;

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
