// Log: Log, LogWarning and LogError append one line to quillow.log once the app has set a
// folder, and echo it to standard error when it is at least the echo level. The file is kept
// under a size bound by rotating it to quillow.log.1, .2, ... Sinks let tests capture lines.
// Thread-safe.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillow {

enum class LogLevel { Info, Warning, Error };

void Log(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);

class Logger {
public:
    using Sink = std::function<void(LogLevel, std::string_view message)>;

    // Opens (appends to) <folder>/quillow.log; an empty path closes the file. Returns false and
    // reports on standard error when the file cannot be opened; logging goes on without it.
    static bool SetLogFolder(const std::filesystem::path& folder);
    static std::filesystem::path LogFilePath();  // empty when no file is open
    static int AddSink(Sink sink);               // returns an id for RemoveSink
    static void RemoveSink(int id);
    static void SetEchoToStderr(bool echo);  // default true
    // Lines below `level` are kept from standard error (the file and the sinks get them all).
    // Default Info: every line.
    static void SetStderrLevel(LogLevel level);
    // A file that would grow past `maxBytes` is first moved to quillow.log.1 (.1 to .2, ...),
    // keeping `keptFiles` old ones; defaults 1 MiB and 3.
    static void SetFileLimits(std::uintmax_t maxBytes, int keptFiles);
    // The open file's path as a plain string, read without a lock: for the fatal-signal
    // handler, which must not wait for one. Empty when no file is open.
    static const char* LogFilePathForCrash();
    static void Write(LogLevel level, std::string_view message);
};

// Captures every line logged while it lives (tests use it to assert logged errors).
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string message;
    };
    explicit LogCapture(bool echoToStderr = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> lines() const;
    // True when some captured line of that level (any level when omitted) contains text.
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear();

private:
    struct State;
    std::shared_ptr<State> state_;
    int sinkId_ = -1;
    bool previousEcho_ = true;
};

}  // namespace quillow
