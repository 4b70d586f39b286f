// The game's command line as a player meets it: a wrong option is one line naming the option
// and the value, with exit code 2 (--model names quillow-editor); the help of both programs fits
// 80 columns; --version; standard error is quiet
// on a good run while the log file keeps every line; and a start moves the log and window.txt
// an older version left in the data folder to the state folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/files.h"
#include "support/process.h"

namespace quillow {
namespace {

namespace fs = std::filesystem;

// Both strings go into the shell command as they stand. env reads its options before any
// assignment, so a caller's "-u NAME" must come first in env, as it does here ahead of the SDL
// settings. Paths inside args need their own quotes, while the binary's path is quoted here.
test::ProcessResult RunQuillow(const std::string& env, const std::string& args) {
    return test::RunProcess("env " + env + " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                            std::string(QUILLOW_BINARY) + "' " + args);
}

TEST(CommandLine, AWrongOptionIsOneLineNamingItAndItsValue) {
    test::TempDir dir("cli");
    // The cases share this one temporary folder, so no real save is read or changed. The spaces at
    // both ends keep the option apart from whatever is joined to it.
    const std::string data = " --data-dir '" + (dir.path() / "data").string() + "' ";
    const struct {
        const char* args;
        int exit;
        const char* message;
    } cases[] = {
        {"--frames -3", 2, "option --frames needs a whole number above 0, not \"-3\""},
        {"--frames", 2, "option --frames needs a value"},
        {"--size 10x10", 2, "option --size needs WxH with each side from 64 to 8192, not \"10x10\""},
        {"--scale 9", 2, "option --scale needs a whole number from 1 to 4, not \"9\""},
        {"--seed 12x", 2, "option --seed needs a whole number from 0 to 4294967295, not \"12x\""},
        {"--start nowhere", 2,
         "option --start needs level:N, challenge:N, endless or daily[:YYYY-MM-DD], not \"nowhere\""},
        {"--remote-config ftp://x", 2,
         "option --remote-config needs an http://, https:// or file:// address, not \"ftp://x\""},
        {"--no-ads=yes", 2, "option --no-ads takes no value, not \"yes\""},
        {"--bogus", 2, "unknown argument \"--bogus\""},
        {"stray", 2, "unknown argument \"stray\""},
        {"--assets=", 2, "option --assets needs a value"},
        {"--color", 2, "option --color needs --edit"},
        // The player's game imports no models: the editor that does is named.
        {"--edit --model cube.obj --cells 4", 2, "option --model needs quillow-editor, which imports models"},
        {"--edit --cells 4", 2, "option --cells needs quillow-editor, which imports models"},
        // Refused once the save is read, so it comes as the log's error line.
        {"--start level:2 --frames 2", 2, "ERROR: --start refused: level 2 is locked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // Dropping an inherited QUILLOW_LOG_LEVEL keeps the tester's own shell from changing which
        // lines are printed.
        const test::ProcessResult r = RunQuillow("-u QUILLOW_LOG_LEVEL", data + c.args);
        EXPECT_EQ(r.exit, c.exit);
        const std::string message = c.message;
        // Messages of the option check carry the program's name, so "--frames" expects "quillow:
        // option --frames needs a value". A message that starts with ERROR is compared as written.
        const std::string line = message.rfind("ERROR", 0) == 0 ? message : "quillow: " + message;
        // Only the start of the output is compared, so the line may go on after the expected text.
        // Output shorter than that fails.
        EXPECT_EQ(r.output.substr(0, line.size()), line) << r.output;
        // The first newline must also be the last character. For empty output both sides wrap to
        // the same huge value and agree, so it is the comparison above that catches a silent exit.
        EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << "one line:\n" << r.output;
    }
}

// quillow-editor is the same game with the model import: its help adds --model and --cells.
TEST(CommandLine, HelpFitsEightyColumnsAndVersionIsCMakes) {
    const struct {
        const char* name;
        const char* binary;
        // Whether the help must list the model import options.
        bool models;
    } programs[] = {{"quillow", QUILLOW_BINARY, false}, {"quillow-editor", QUILLOW_EDITOR_BINARY, true}};
    for (const auto& p : programs) {
        SCOPED_TRACE(p.name);
        const auto run = [&](const std::string& args) {
            return test::RunProcess("env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                                    std::string(p.binary) + "' " + args);
        };
        const test::ProcessResult help = run("--help");
        EXPECT_EQ(help.exit, 0);
        for (const char* option : {"--data-dir", "--start", "--edit", "--verbose", "--version", "--no-ads"})
            EXPECT_NE(help.output.find(option), std::string::npos) << option;
        // Comparing with the flag checks both directions: the options must appear for
        // quillow-editor and must be absent for quillow.
        for (const char* option : {"--model", "--cells"})
            EXPECT_EQ(help.output.find(option) != std::string::npos, p.models) << option << "\n"
                                                                               << help.output;
        std::istringstream lines(help.output);
        // getline drops the newline, so 80 counts the text alone. size() counts bytes, so a
        // non-ASCII character in UTF-8 would take more than one of the 80.
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
        const test::ProcessResult version = run("--version");
        EXPECT_EQ(version.exit, 0);
        // The whole output is compared, so any extra line, such as a log line, fails this too.
        EXPECT_EQ(version.output, std::string(p.name) + " " + QUILLOW_VERSION + "\n");
    }
}

TEST(CommandLine, AGoodRunIsQuietOnStandardErrorAndTheLogKeepsEveryLine) {
    test::TempDir dir("cli-quiet");
    const std::string args = "--data-dir '" + dir.path().string() + "' --frames 3";
    const test::ProcessResult quiet = RunQuillow("-u QUILLOW_LOG_LEVEL", args);
    ASSERT_EQ(quiet.exit, 0) << quiet.output;
    EXPECT_EQ(quiet.output, "");
    // With --data-dir given, the log lies in that folder. It is read before the verbose run, so
    // the line found can only come from the quiet one.
    EXPECT_NE(test::ReadFile(dir.path() / "quillow.log").find("INFO Quillow started"), std::string::npos);
    const test::ProcessResult verbose = RunQuillow("-u QUILLOW_LOG_LEVEL", args + " --verbose");
    EXPECT_NE(verbose.output.find("Quillow started"), std::string::npos) << verbose.output;
    // An unknown level stops the start with exit code 2, like a wrong option, instead of falling
    // back to a default.
    const test::ProcessResult wrong = RunQuillow("QUILLOW_LOG_LEVEL=loud", args);
    EXPECT_EQ(wrong.exit, 2);
    EXPECT_NE(wrong.output.find("QUILLOW_LOG_LEVEL needs info, warning or error, not \"loud\""),
              std::string::npos)
        << wrong.output;
}

TEST(CommandLine, TheFirstStartMovesTheOldLogAndWindowFileToTheStateFolder) {
    test::TempDir dir("cli-state");
    // The XDG variables set below name the parents of these folders; the game adds "quillow"
    // itself.
    const fs::path data = dir.path() / "data" / "quillow", state = dir.path() / "state" / "quillow";
    // An ofstream creates no folders, so this one must exist before the two files are written. The
    // state folder is left for the game to make.
    fs::create_directories(data);
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the game starts.
    std::ofstream(data / "quillow.log") << "2020-01-01 00:00:00 INFO a run of the older version\n";
    std::ofstream(data / "window.txt") << "10 20 600 900\n";
    // An inherited QUILLOW_DATA_DIR is removed so that the XDG folders decide, and HOME points
    // into the temporary folder to keep the run away from the tester's real home.
    const std::string env = "-u QUILLOW_DATA_DIR HOME='" + dir.path().string() + "' XDG_DATA_HOME='" +
                            (dir.path() / "data").string() + "' XDG_STATE_HOME='" +
                            (dir.path() / "state").string() + "'";
    // The first pass makes the move. The second starts with nothing left to move and must leave
    // the same result, with the moved log still in place.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const test::ProcessResult r = RunQuillow(env, "--frames 2");
        ASSERT_EQ(r.exit, 0) << r.output;
        const std::string log = test::ReadFile(state / "quillow.log");
        // rfind with position 0 matches only at the very start. The old line must stay first after
        // both runs, so new lines have to be appended, not written over it.
        EXPECT_EQ(log.rfind("2020-01-01 00:00:00 INFO a run of the older version\n", 0), 0u) << log;
        EXPECT_NE(log.find("state folder " + state.string()), std::string::npos) << log;
        EXPECT_FALSE(fs::exists(data / "quillow.log"));
        EXPECT_FALSE(fs::exists(data / "window.txt"));
        EXPECT_TRUE(fs::exists(state / "window.txt"));
        EXPECT_FALSE(fs::exists(state / "window.txt.old")) << "nothing was in the way";
        EXPECT_TRUE(fs::exists(data / "quillow.db")) << "the save stays in the data folder";
    }
}

}  // namespace
}  // namespace quillow
