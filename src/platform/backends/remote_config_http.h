// HttpRemoteConfig: the desktop's remote configuration source. A fetch reads one JSON object
// (remote key -> number, flag or text) by HTTP(S) GET or from a file:// path (a regular file)
// on a worker thread, within one time limit and a body cap, and hands the outcome to the main
// loop. The app owns one for the run; the game reaches it only through IRemoteConfig.
#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

#include "platform/backends/remote_config.h"

namespace quillow {

// What a source delivered, read from its body: the values, or why there are none.
struct RemoteDocument {
    bool ok = false;
    std::string error;  // when not ok: what was wrong, for the log
    RemoteValues values;
};

// Reads a body as one JSON object. Members that are not a number, a flag or a short text (null,
// arrays, objects, long texts) are kept as their JSON text, cut short, so that they read as
// text: a number or flag key holding one is a wrong type to its reader.
RemoteDocument ParseRemoteDocument(const std::string& body);

class HttpRemoteConfig final : public IRemoteConfig {
public:
    struct Limits {
        std::chrono::milliseconds timeout{5000};  // connect, the headers and the whole body
        size_t maxBody = 64 * 1024;
    };

    // `source`: an http:// or https:// URL, a file:// path, or empty for no source (each fetch
    // then fails at once, as on a machine without the service).
    explicit HttpRemoteConfig(std::string source);
    HttpRemoteConfig(std::string source, Limits limits);
    // Gives up a fetch in flight, waiting for its worker about a second at most.
    ~HttpRemoteConfig() override;

    const std::string& source() const { return source_; }

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void SetDefaults(const RemoteValues& defaults, std::function<void()> done) override;
    // Values fetched less than `cacheExpiration` ago are served again without asking the source.
    void Fetch(std::chrono::seconds cacheExpiration, std::function<void(FetchOutcome)> done) override;
    FetchInfo Info() const override { return info_; }
    void Activate(std::function<void(bool)> done) override;
    double GetDouble(const std::string& key) const override { return values_.GetDouble(key); }
    bool GetBool(const std::string& key) const override { return values_.GetBool(key); }
    std::string GetString(const std::string& key) const override { return values_.GetString(key); }
    std::optional<RemoteValue> GetValue(const std::string& key) const override { return values_.Value(key); }

private:
    struct Alive;
    struct Flight;
    std::string source_;
    Limits limits_;
    RemoteConfigValues values_;
    FetchInfo info_;
    bool inFlight_ = false;
    std::shared_ptr<Alive> alive_;    // lets a late answer find out the backend is gone
    std::shared_ptr<Flight> flight_;  // the last fetch's worker
    std::thread worker_;
};

}  // namespace quillow
