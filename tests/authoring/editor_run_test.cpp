// quillow --edit run as a program: a model opened in the editor, and the editor's wrong
// arguments and bad model files refused before anything opens or is written.
#include <gtest/gtest.h>

#include <fstream>

#include "authoring/model_files.h"
#include "support/files.h"
#include "support/process.h"

namespace quillow {
namespace {

namespace fs = std::filesystem;

class EditorRunTest : public ::testing::Test {
protected:
    test::TempDir dir{"editor-run"};
    test::ProcessResult Run(const std::string& args) {
        return test::RunProcess("cd '" + dir.path().string() +
                                "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" QUILLOW_BINARY
                                "' --data-dir data --seed 1 " +
                                args + " 2>&1");
    }
};

TEST_F(EditorRunTest, OpensAModelForTouchingUp) {
    std::ofstream(dir.path() / "cube.obj") << test::BoxObj(1, 1, 1);
    const test::ProcessResult r = Run("--edit mine.txt --model cube.obj --cells 3 --frames 3");
    ASSERT_EQ(r.exit, 0) << r.output;
    EXPECT_NE(r.output.find("Shape opened in the editor: 3x3x3, 27 blocks"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir.path() / "mine.txt")) << "only Export writes the shape file";
}

TEST_F(EditorRunTest, WrongArgumentsAndBadModelsAreRefusedFirst) {
    std::ofstream(dir.path() / "flat.obj") << "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n";
    std::ofstream(dir.path() / "huge.off") << "OFF\n2000000000 2000000000 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
    struct Case {
        std::string args;
        int exit;
        std::string says;
    };
    const Case cases[] = {
        {"--model flat.obj --cells 4", 2, "--model needs --edit"},
        {"--edit --model flat.obj", 2, "--model needs --cells"},
        {"--edit --cells 4", 2, "--cells needs --model"},
        {"--edit --model flat.obj --cells 65", 2, "--cells needs a whole number from 1 to 64"},
        {"--edit --model gone.obj --cells 4", 1, "gone.obj: no such file"},
        {"--edit --model flat.obj --cells 4", 1, "flat.obj: degenerate model"},
        {"--edit --model huge.off --cells 16", 1, "huge.off: the header claims 2000000000 vertices"},
    };
    for (const Case& c : cases) {
        const test::ProcessResult r = Run(c.args);
        EXPECT_EQ(r.exit, c.exit) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_FALSE(fs::exists(dir.path() / "data")) << c.args << ": nothing is written";
    }
}

}  // namespace
}  // namespace quillow
