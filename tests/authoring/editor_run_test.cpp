// quillow-editor --edit run as a program: a model opened in the editor, the editor's wrong
// arguments and bad model files refused before anything opens or is written, and SIGTERM
// ending the run while a large model is read or laid out.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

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
                                "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" QUILLOW_EDITOR_BINARY
                                "' --data-dir data --seed 1 " +
                                args + " 2>&1");
    }
};

TEST_F(EditorRunTest, OpensAModelForTouchingUp) {
    // The temporary stream closes at the end of this statement, so the model is complete on disk
    // before the program starts.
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

// Whether the process has its own handler for `signal` (its SigCgt mask in /proc).
bool CatchesSignal(int pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// A 64-cell box: reading the model, then a dozen frames of laying out its surface. SIGTERM
// at either stage ends the run with exit 0 within seconds; once the game is open it closes as
// a closed window does.
TEST_F(EditorRunTest, SigtermEndsTheRunWhileALargeModelOpens) {
    std::ofstream(dir.path() / "box.obj") << test::BoxObj(1, 1, 1);
    struct Case {
        const char* stage;
        const char* waitFor;  // output that shows the stage is under way; empty: the handler is in
        const char* says;
    };
    const Case cases[] = {
        {"reading the model", "", "ended by a signal before the game opened"},
        {"laying out the shape", "Shape opened in the editor: 64x64x64, 262144 blocks",
         "Termination signal: the game closes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        const fs::path out = dir.path() / "out.txt";
        fs::remove_all(dir.path() / "data");
        test::BackgroundProcess game(
            "cd '" + dir.path().string() +
            "' && exec env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" QUILLOW_EDITOR_BINARY
            "' --data-dir data --seed 1 --edit --model box.obj --cells 64 > '" +
            out.string() + "' 2>&1");
        ASSERT_TRUE(game.started());
        const bool reached = test::BackgroundProcess::WaitFor(
            [&] {
                return game.Exited() || (*c.waitFor ? test::ReadFile(out).find(c.waitFor) != std::string::npos
                                                    : CatchesSignal(game.pid(), SIGTERM));
            },
            30);
        game.Signal(SIGTERM);
        const bool ended = test::BackgroundProcess::WaitFor([&] { return game.Exited(); }, 5);
        game.Kill();
        const std::string output = test::ReadFile(out);
        ASSERT_TRUE(reached) << output;
        ASSERT_TRUE(ended) << "SIGTERM did not end the run\n" << output;
        ASSERT_TRUE(WIFEXITED(game.status())) << output;
        EXPECT_EQ(WEXITSTATUS(game.status()), 0) << output;
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
        if (!*c.waitFor) {
            EXPECT_FALSE(fs::exists(dir.path() / "data")) << "nothing is written";
        } else {
            EXPECT_NE(output.find("Quillow ends after"), std::string::npos) << output;
        }
    }
}

}  // namespace
}  // namespace quillow
