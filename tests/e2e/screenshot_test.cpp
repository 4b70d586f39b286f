// End-to-end: the built game binary run offscreen with a temporary data folder writes a
// screenshot of the window's size that shows a real picture, with --frames and with a --script;
// bad arguments and a missing display end the run with a clear message.
#include "platform/render/screenshot.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/process.h"

namespace quillow {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test for the data folder, scripts and pictures.
class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("quillow-e2e-shot-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }

    // Runs the game with `env` before it and `args` after it; the exit code, output in `output`.
    int Run(const std::string& args, const std::string& env = "SDL_VIDEODRIVER=offscreen") {
        const test::ProcessResult r = test::RunProcess(
            "cd '" + dir.string() + "' && env " + env + " SDL_AUDIODRIVER=dummy '" +
            std::string(QUILLOW_BINARY) + "' --data-dir '" + (dir / "data").string() + "' " + args);
        output = r.output;
        return r.exit;
    }

    // The picture exists, has the window's size and shows more than a cleared screen.
    void ExpectPicture(const fs::path& file, int width, int height) {
        SCOPED_TRACE(file.string());
        PixelImage image;
        std::string error;
        ASSERT_TRUE(ReadImage(file, image, &error)) << error << "\n" << output;
        EXPECT_EQ(image.width, width);
        EXPECT_EQ(image.height, height);
        std::set<uint32_t> colours;
        for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
            colours.insert(uint32_t(image.rgba[i]) << 16 | uint32_t(image.rgba[i + 1]) << 8 |
                           image.rgba[i + 2]);
        // Shaded blocks, text and buttons give hundreds of colours; a blank or flat frame a few.
        EXPECT_GE(colours.size(), 50u);
    }

    void WriteFile(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

    fs::path dir;
    std::string output;
};

TEST_F(ScreenshotTest, FramesRunWritesAPictureOfTheWindow) {
    ASSERT_EQ(Run("--frames 30 --screenshot shot.png"), 0) << output;
    ExpectPicture(dir / "shot.png", 540, 960);
    EXPECT_NE(output.find("Screenshot written: shot.png (540x960)"), std::string::npos) << output;
    EXPECT_TRUE(fs::exists(dir / "data" / "quillow.db"));

    ASSERT_EQ(Run("--frames 5 --size 360x640 --screenshot small.png"), 0) << output;
    ExpectPicture(dir / "small.png", 360, 640);
}

TEST_F(ScreenshotTest, ScriptedRunTakesItsOwnPictures) {
    WriteFile("turn.txt",
              "# drag across the stack, zoom, then take a picture and stop\n"
              "0.2 drag 30% 60% 80% 55% 0.4\n"
              "0.9 wheel 2\n"
              "1.2 screenshot after.png\n"
              "1.3 quit\n");
    ASSERT_EQ(Run("--seed 7 --script turn.txt --screenshot first.png"), 0) << output;
    ExpectPicture(dir / "first.png", 540, 960);  // frame 30, before the script's picture
    ExpectPicture(dir / "after.png", 540, 960);
    EXPECT_NE(output.find("Screenshot written: after.png"), std::string::npos) << output;
}

TEST_F(ScreenshotTest, BadArgumentsAndUnwritablePicturesAreReported) {
    WriteFile("bad.txt", "0.1 tap 10 10\n0.2 jump 3\n");
    EXPECT_EQ(Run("--script bad.txt"), 2);
    EXPECT_NE(output.find("bad.txt line 2: unknown command \"jump\""), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(dir / "data")) << "nothing is written before the arguments are good";

    EXPECT_EQ(Run("--frames -3"), 2);
    EXPECT_NE(output.find("--frames"), std::string::npos) << output;
    for (const char* seed : {"-1", "4294967296", "12x", "''"}) {
        EXPECT_EQ(Run("--frames 2 --seed " + std::string(seed)), 2) << seed;
        EXPECT_NE(output.find("option --seed needs"), std::string::npos) << output;
    }
    ASSERT_EQ(Run("--frames 2 --seed 4294967295"), 0) << output;
    EXPECT_NE(output.find("Random seed 4294967295 (from --seed)"), std::string::npos) << output;

    WriteFile("plain", "a file, not a folder");
    EXPECT_EQ(Run("--frames 2 --screenshot plain/shot.png"), 1);
    EXPECT_NE(output.find("plain/shot.png"), std::string::npos) << output;
}

TEST_F(ScreenshotTest, WithoutADisplayTheMessageNamesTheWaysToRun) {
    EXPECT_EQ(Run("--frames 2", "SDL_VIDEODRIVER=nonexistent"), 1);
    EXPECT_NE(output.find("no display could be opened"), std::string::npos) << output;
    EXPECT_NE(output.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << output;
    EXPECT_NE(output.find("xvfb-run"), std::string::npos) << output;
}

// A system without the game's face or DejaVu Sans: text comes from whatever face fontconfig
// offers, and the log names it.
TEST_F(ScreenshotTest, WithoutTheGamesFaceTextComesFromTheFaceFontconfigOffers) {
    const fs::path serif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
    if (!fs::exists(serif)) GTEST_SKIP() << serif << " is not installed";
    fs::create_directories(dir / "fonts");
    fs::copy_file(serif, dir / "fonts" / "OtherFace.ttf");
    WriteFile("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + (dir / "fonts").string() +
                                "</dir><cachedir>" + (dir / "fc-cache").string() +
                                "</cachedir></fontconfig>\n");
    const std::string env =
        "FONTCONFIG_FILE='" + (dir / "fonts.conf").string() + "' SDL_VIDEODRIVER=offscreen";
    ASSERT_EQ(Run("--verbose --frames 30 --screenshot shot.png", env), 0) << output;
    EXPECT_NE(output.find("Font: " + (dir / "fonts" / "OtherFace.ttf").string()), std::string::npos)
        << output;
    ExpectPicture(dir / "shot.png", 540, 960);
}

// A system where fontconfig offers no face at all: the game says so in one line and stops
// before it reaches for a display (the display here would fail too, with another message).
TEST_F(ScreenshotTest, WithoutAnyFontTheGameStopsBeforeOpeningAWindow) {
    WriteFile("no-fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    const std::string env =
        "FONTCONFIG_FILE='" + (dir / "no-fonts.conf").string() + "' SDL_VIDEODRIVER=nonexistent";
    EXPECT_EQ(Run("--frames 2 --screenshot shot.png", env), 1);
    EXPECT_NE(output.find("quillow: no font could be loaded: "), std::string::npos) << output;
    EXPECT_NE(output.find("install fonts-quicksand"), std::string::npos) << output;
    EXPECT_EQ(output.find("no display could be opened"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(dir / "shot.png"));
}

}  // namespace
}  // namespace quillow
