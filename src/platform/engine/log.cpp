/*
 * Sends log lines to standard error, a size-bounded file and registered sinks. Log, LogWarning and
 * LogError go through Logger::Write, which echoes and writes the file under the mutex of one
 * shared LogState, then calls copies of the sinks after releasing it. The setters change that
 * state under the same lock. LogCapture registers a sink of its own and keeps the lines in a block
 * it shares with that callback.
 */
#include "platform/engine/log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>

namespace quillow {

namespace {

struct LogState {
    std::mutex mutex;
    std::ofstream file;
    std::filesystem::path filePath;
    std::uintmax_t fileBytes = 0;  // the open file's size, so a write knows when to rotate
    std::uintmax_t maxBytes = 1024 * 1024;
    int keptFiles = 3;
    std::vector<std::pair<int, Logger::Sink>> sinks;
    int nextSinkId = 1;
    bool echo = true;
    LogLevel echoLevel = LogLevel::Info;
};

// Copied on every change of file, read by the fatal-signal handler without the lock.
char g_crashPath[4096] = "";

// Built on first use, so code that logs during static initialisation finds it ready; the language
// makes that first call thread-safe.
LogState& Shared() {
    static LogState s;
    return s;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "INFO";
        case LogLevel::Warning:
            return "WARNING";
        case LogLevel::Error:
            return "ERROR";
    }
    return "INFO";
}

int Rank(LogLevel level) {
    return level == LogLevel::Info ? 0 : level == LogLevel::Warning ? 1 : 2;
}

// quillow.log -> quillow.log.1 -> ... -> quillow.log.<kept>, the oldest dropped. Errors leave
// the files as they are: the log goes on in the current file.
void Rotate(const std::filesystem::path& path, int kept) {
    std::error_code ec;
    auto numbered = [&](int n) { return std::filesystem::path(path.string() + "." + std::to_string(n)); };
    if (kept <= 0) {
        std::filesystem::remove(path, ec);
        return;
    }
    // Highest number first, so no rename lands on a file still to be moved. With kept = 3, .3 is
    // removed, .2 becomes .3, .1 becomes .2 and the current file becomes .1.
    std::filesystem::remove(numbered(kept), ec);
    for (int n = kept - 1; n >= 1; --n)
        if (std::filesystem::exists(numbered(n), ec))
            std::filesystem::rename(numbered(n), numbered(n + 1), ec);
    std::filesystem::rename(path, numbered(1), ec);
}

// Opens (appends to) the file at s.filePath, rotating it first when it is already at the bound.
bool OpenFile(LogState& s) {
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(s.filePath, ec);
    // A file that does not exist yet gives an error here and counts as empty.
    if (ec) size = 0;
    if (size > 0 && size >= s.maxBytes) {
        Rotate(s.filePath, s.keptFiles);
        size = 0;
    }
    s.file.open(s.filePath, std::ios::app | std::ios::binary);
    s.fileBytes = size;
    return bool(s.file);
}

std::string Timestamp() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

}  // namespace

void Log(std::string_view message) {
    Logger::Write(LogLevel::Info, message);
}
void LogWarning(std::string_view message) {
    Logger::Write(LogLevel::Warning, message);
}
void LogError(std::string_view message) {
    Logger::Write(LogLevel::Error, message);
}

bool Logger::SetLogFolder(const std::filesystem::path& folder) {
    LogState& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    s.filePath.clear();
    // Emptied before the new file is tried, so it stays empty after a failed open or an empty
    // folder.
    g_crashPath[0] = '\0';
    if (folder.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    s.filePath = folder / "quillow.log";
    if (!OpenFile(s)) {
        // Printed directly because LogError would lock the mutex this function already holds, and
        // std::mutex is not recursive.
        std::fprintf(stderr, "Error: cannot open the log file %s; logging to standard error only\n",
                     s.filePath.c_str());
        s.filePath.clear();
        return false;
    }
    // The terminator needs a byte too, so a path of 4096 bytes or more leaves the crash path empty
    // instead of cut short.
    if (s.filePath.string().size() < sizeof g_crashPath)
        std::snprintf(g_crashPath, sizeof g_crashPath, "%s", s.filePath.c_str());
    return true;
}

std::filesystem::path Logger::LogFilePath() {
    LogState& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.filePath;
}

int Logger::AddSink(Sink sink) {
    LogState& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    int id = s.nextSinkId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

// An unknown id changes nothing. A Write on another thread that has already copied the sinks may
// still call this one after the return.
void Logger::RemoveSink(int id) {
    LogState& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::erase_if(s.sinks, [id](const auto& e) { return e.first == id; });
}

void Logger::SetEchoToStderr(bool echo) {
    LogState& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.echo = echo;
}

void Logger::SetStderrLevel(LogLevel level) {
    LogState& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.echoLevel = level;
}

void Logger::SetFileLimits(std::uintmax_t maxBytes, int keptFiles) {
    LogState& s = Shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.maxBytes = maxBytes;
    s.keptFiles = keptFiles;
}

const char* Logger::LogFilePathForCrash() {
    return g_crashPath;
}

void Logger::Write(LogLevel level, std::string_view message) {
    LogState& s = Shared();
    std::vector<Sink> sinks;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.echo && Rank(level) >= Rank(s.echoLevel)) {
            if (level == LogLevel::Info)
                std::fprintf(stderr, "%.*s\n", int(message.size()), message.data());
            else
                std::fprintf(stderr, "%s: %.*s\n", LevelName(level), int(message.size()), message.data());
        }
        if (s.file.is_open()) {
            std::string line = Timestamp() + ' ' + LevelName(level) + ' ' + std::string(message) + '\n';
            // Rotates when the line would pass the bound: with maxBytes 100, 80 + 20 stays and 81
            // + 20 rotates. The fileBytes > 0 test lets a line longer than the bound go into an
            // empty file instead of rotating that file away.
            if (s.fileBytes > 0 && s.fileBytes + line.size() > s.maxBytes) {
                s.file.close();
                Rotate(s.filePath, s.keptFiles);
                s.file.open(s.filePath, std::ios::trunc | std::ios::binary);
                s.fileBytes = 0;
            }
            s.file << line;
            // Hands the line to the operating system at once, so it is not lost in the stream's
            // buffer if the process crashes.
            s.file.flush();
            s.fileBytes += line.size();
        }
        sinks.reserve(s.sinks.size());
        // Copies keep the loop below valid when a sink adds or removes sinks while it runs.
        for (auto& e : s.sinks) sinks.push_back(e.second);
    }
    // Outside the lock, so a sink may log in turn.
    for (auto& sink : sinks) sink(level, message);
}

// Has its own mutex because sinks run outside the logger's lock, possibly on several threads at
// once.
struct LogCapture::State {
    std::mutex mutex;
    std::vector<Line> lines;
};

LogCapture::LogCapture(bool echoToStderr) : state_(std::make_shared<State>()) {
    {
        LogState& s = Shared();
        std::lock_guard<std::mutex> lock(s.mutex);
        previousEcho_ = s.echo;
        // Passing true leaves the echo as it was; it does not switch it on.
        if (!echoToStderr) s.echo = false;
    }
    // The callback holds the state, not this object, so a Write that copied it before RemoveSink
    // can still run it after the destructor.
    auto st = state_;
    sinkId_ = Logger::AddSink([st](LogLevel level, std::string_view message) {
        std::lock_guard<std::mutex> lock(st->mutex);
        st->lines.push_back({level, std::string(message)});
    });
}

// Puts back the echo setting found at construction, so nested captures must end in reverse order,
// and a SetEchoToStderr made meanwhile is undone.
LogCapture::~LogCapture() {
    Logger::RemoveSink(sinkId_);
    Logger::SetEchoToStderr(previousEcho_);
}

std::vector<LogCapture::Line> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->lines;
}

// The search is case-sensitive, and an empty text matches as soon as one line is captured.
bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    for (auto& l : state_->lines)
        if (l.message.find(text) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    for (auto& l : state_->lines)
        if (l.level == level && l.message.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    int n = 0;
    for (auto& l : state_->lines) n += l.level == level;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->lines.clear();
}

}  // namespace quillow
