// The log file: its size bound and rotation, and which lines reach standard error. A fatal
// signal in a forked child writes its backtrace to the child's log.
#include "platform/engine/log.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/engine/crash_log.h"
#include "support/files.h"

namespace quillow {
namespace {

namespace fs = std::filesystem;

class LogFileTest : public ::testing::Test {
protected:
    void TearDown() override {
        Logger::SetLogFolder({});
        Logger::SetFileLimits(1024 * 1024, 3);
        Logger::SetStderrLevel(LogLevel::Info);
    }
    test::TempDir dir{"log"};
};

TEST_F(LogFileTest, TheFileStaysWithinItsBoundAndKeepsTheNewestRotatedFiles) {
    constexpr std::uintmax_t kBound = 2000;
    Logger::SetFileLimits(kBound, 2);
    LogCapture quiet;  // keeps the lines off standard error
    ASSERT_TRUE(Logger::SetLogFolder(dir.path()));
    for (int i = 0; i < 200; ++i)
        Log("line " + std::to_string(i) + " of the run, with some words to fill it");
    Logger::SetLogFolder({});
    const fs::path log = dir.path() / "quillow.log";
    for (const char* name : {"quillow.log", "quillow.log.1", "quillow.log.2"}) {
        ASSERT_TRUE(fs::exists(dir.path() / name)) << name;
        EXPECT_LE(fs::file_size(dir.path() / name), kBound) << name;
    }
    EXPECT_FALSE(fs::exists(dir.path() / "quillow.log.3")) << "only two old files are kept";
    // The newest line is in the current file, and the files follow on without a gap.
    const std::string current = test::ReadFile(log);
    EXPECT_NE(current.find("line 199 of"), std::string::npos);
    const std::string last = current.substr(current.find("line ") + 5);
    const int firstInCurrent = std::stoi(last);
    EXPECT_NE(test::ReadFile(dir.path() / "quillow.log.1")
                  .find("line " + std::to_string(firstInCurrent - 1) + " of"),
              std::string::npos);

    // A file already at its bound is rotated when the log opens it again.
    Logger::SetFileLimits(fs::file_size(log), 2);
    ASSERT_TRUE(Logger::SetLogFolder(dir.path()));
    Log("after the restart");
    Logger::SetLogFolder({});
    EXPECT_EQ(test::ReadFile(log).find("line 199"), std::string::npos);
    EXPECT_NE(test::ReadFile(dir.path() / "quillow.log.1").find("line 199"), std::string::npos);
}

TEST_F(LogFileTest, StandardErrorGetsTheLinesAtItsLevelAndTheFileGetsThemAll) {
    ASSERT_TRUE(Logger::SetLogFolder(dir.path()));
    Logger::SetStderrLevel(LogLevel::Warning);
    testing::internal::CaptureStderr();
    Log("an informational line");
    LogWarning("a warning line");
    LogError("an error line");
    const std::string err = testing::internal::GetCapturedStderr();
    Logger::SetLogFolder({});
    EXPECT_EQ(err, "WARNING: a warning line\nERROR: an error line\n");
    const std::string file = test::ReadFile(dir.path() / "quillow.log");
    for (const char* line : {"INFO an informational line", "WARNING a warning line", "ERROR an error line"})
        EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;
}

// Named, kept out of line and not a tail call, so the backtrace has a frame to show.
[[gnu::noinline]] int CrashInsideTheGame(int sig) {
    volatile int after = std::raise(sig);
    return after + 1;
}

TEST_F(LogFileTest, AFatalSignalWritesItsNameAndABacktraceToTheLogThenEndsTheProcess) {
    for (int sig : {SIGSEGV, SIGABRT}) {
        SCOPED_TRACE(sig);
        fs::remove(dir.path() / "quillow.log");
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::freopen("/dev/null", "w", stderr);
            Logger::SetLogFolder(dir.path());
            Log("before the crash");
            CrashLog::Install();
            CrashInsideTheGame(sig);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer's handler, called next, reports a SIGSEGV and exits with an error.
        const bool ended = WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0);
#else
        const bool ended = WIFSIGNALED(status) && WTERMSIG(status) == sig;
#endif
        EXPECT_TRUE(ended) << "the signal still ends the process; status " << status;
        const std::string log = test::ReadFile(dir.path() / "quillow.log");
        EXPECT_NE(log.find("INFO before the crash"), std::string::npos) << log;
        EXPECT_NE(log.find(sig == SIGSEGV ? "FATAL Fatal signal SIGSEGV" : "FATAL Fatal signal SIGABRT"),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("CrashInsideTheGame"), std::string::npos) << log;
        EXPECT_NE(log.find("#1 "), std::string::npos) << log;
    }
}

}  // namespace
}  // namespace quillow
