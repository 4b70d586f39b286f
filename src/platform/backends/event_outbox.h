// EventOutbox: the durable queue behind the desktop analytics and attribution backends. Each
// event is one row of an SQLite file in the data folder, committed before the call returns, so
// a kill keeps it; the oldest rows go first when the bound is passed, and are counted. When an
// endpoint is set, a sender thread posts batches and removes a row only once the server took it
// (a 2xx answer), trying again with a growing pause otherwise. Owned by the app for the run;
// Append and the switches are called from the main loop, the sender runs on its own thread.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

struct sqlite3;

namespace quillow {

struct OutboxOptions {
    OutboxOptions() = default;
    explicit OutboxOptions(std::filesystem::path outboxFile) : file(std::move(outboxFile)) {}

    std::filesystem::path file;
    int64_t maxEvents = 5000;  // past this the oldest rows are dropped
    std::string endpoint;      // http:// or https:// URL; empty: events are only kept
    int batchSize = 100;
    double firstRetrySeconds = 5;      // pause after the first failed send, doubled each time
    double maxRetrySeconds = 900;      // the longest pause
    double idleCheckSeconds = 60;      // how often the sender looks again with nothing new
    double httpTimeoutSeconds = 10;    // one send: connecting, the answer's headers and its body
    size_t maxAnswerBody = 64 * 1024;  // more of an answer's body is not read
};

struct OutboxRow {
    int64_t id = 0;
    std::string kind;  // "analytics" or "attribution"
    std::string time;  // UTC, ISO 8601 with milliseconds
    std::string name;
    std::string params;  // a JSON object, parameters in the order given
};

class EventOutbox {
public:
    static constexpr const char* kFileName = "outbox.db";

    // Opens or creates the file. Null with *error set when it cannot be used.
    static std::unique_ptr<EventOutbox> Open(const OutboxOptions& options, std::string* error);
    ~EventOutbox();  // stops the sender at once; a send in flight is given up, its rows kept
    EventOutbox(const EventOutbox&) = delete;
    EventOutbox& operator=(const EventOutbox&) = delete;

    // Keeps one event (nothing while switched off). params must be a JSON object.
    void Append(std::string_view kind, std::string_view name, const nlohmann::ordered_json& params);
    // Off: nothing more is kept or sent, and the rows still waiting are deleted.
    void SetEnabled(bool on);
    bool enabled() const { return enabled_; }
    // Sent along with every batch (the attribution app token and environment once it started).
    void SetBatchField(const std::string& key, const nlohmann::ordered_json& value);

    // Starts the sender when there is an endpoint; false without one.
    bool StartSending();
    // Wakes the sender now instead of at its next check (a retry pause still holds).
    void Wake();

    std::vector<OutboxRow> Rows();  // oldest first
    int64_t PendingCount();
    int64_t DroppedCount();  // rows dropped for the bound since the file was made
    const OutboxOptions& options() const { return options_; }

    // The outbox of the run, for the settings switch; null when events are only logged.
    static EventOutbox* Active() { return active_; }
    static void SetActive(EventOutbox* outbox) { active_ = outbox; }

private:
    explicit EventOutbox(const OutboxOptions& options) : options_(options) {}
    void SenderLoop();
    // Posts the oldest rows once. 1: sent and removed, 0: nothing to send, -1: failed.
    int SendOneBatch();

    OutboxOptions options_;
    sqlite3* db_ = nullptr;
    std::mutex dbMutex_;  // one connection, shared by the main loop and the sender
    std::atomic<bool> enabled_{true};
    nlohmann::ordered_json batchFields_ = nlohmann::ordered_json::object();

    std::thread sender_;
    std::mutex wakeMutex_;
    std::condition_variable wakeCv_;
    bool wake_ = false;
    bool stop_ = false;
    std::shared_ptr<std::atomic<bool>> stopping_ = std::make_shared<std::atomic<bool>>(false);

    static inline EventOutbox* active_ = nullptr;
};

}  // namespace quillow
