// IRemoteConfig: the remote configuration service: a dependency check, local defaults, a fetch
// with a cache expiry, the information about the last fetch, activation of what was fetched and
// typed reads. Every asynchronous step completes later on the main loop; calls are main loop
// only. LocalRemoteConfig has no source and fails each fetch (HttpRemoteConfig, in
// remote_config_http.h, is the desktop's source over HTTP); RecordingRemoteConfig serves
// what the test puts on its "server", with the outcome and timing the test chooses.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/backends/held_completions.h"

namespace quillow {

using RemoteValue = std::variant<bool, int64_t, double, std::string>;
using RemoteValues = std::map<std::string, RemoteValue>;

// In the service's order: 0 available, then the reasons it is not.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissingDependency,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther
};
const char* DependencyStatusName(DependencyStatus status);

// How the fetch task itself ended; the fetch information below is what decides.
enum class FetchOutcome { Completed, Faulted, Canceled };
enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { None, Invalid, Throttled, Error };

struct FetchInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::None;
    std::chrono::system_clock::time_point throttledEndTime{};
    std::chrono::system_clock::time_point fetchTime{};
};

// Defaults, fetched and active values with the service's reading rules: the active value of a
// key, else its default; a number reads as 0 and a flag as false when neither exists. Text that
// spells a number reads as that number; "true", "yes", "on" and non-zero numbers read as true.
class RemoteConfigValues {
public:
    RemoteValues defaults;
    RemoteValues active;

    // Keeps what a fetch delivered until Activate.
    void StoreFetched(RemoteValues values);
    // Makes the last fetched values active; false when there were none waiting.
    bool Activate();
    // The raw value a read would use (active, else default), or nullptr.
    const RemoteValue* Find(const std::string& key) const;
    std::optional<RemoteValue> Value(const std::string& key) const {
        const RemoteValue* v = Find(key);
        return v ? std::optional<RemoteValue>(*v) : std::nullopt;
    }
    double GetDouble(const std::string& key) const;
    bool GetBool(const std::string& key) const;
    std::string GetString(const std::string& key) const;

private:
    RemoteValues fetched_;
    bool waiting_ = false;
};

class IRemoteConfig {
public:
    virtual ~IRemoteConfig() = default;
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void SetDefaults(const RemoteValues& defaults, std::function<void()> done) = 0;
    // A zero expiry always asks the source (subject to its throttling).
    virtual void Fetch(std::chrono::seconds cacheExpiration, std::function<void(FetchOutcome)> done) = 0;
    virtual FetchInfo Info() const = 0;
    // done(true) when fetched values became active.
    virtual void Activate(std::function<void(bool)> done) = 0;
    virtual double GetDouble(const std::string& key) const = 0;
    virtual bool GetBool(const std::string& key) const = 0;
    virtual std::string GetString(const std::string& key) const = 0;
    // The value as the source delivered it, so a reader can tell a number from text or a flag.
    virtual std::optional<RemoteValue> GetValue(const std::string& key) const = 0;

    static IRemoteConfig& Default();
    static void SetDefault(IRemoteConfig* service);  // nullptr: back to LocalRemoteConfig

private:
    static inline IRemoteConfig* default_ = nullptr;
};

// No configuration source on this machine yet: dependencies are available and defaults are
// kept, but each fetch fails with an error, so the caller keeps the values it already has.
class LocalRemoteConfig final : public IRemoteConfig {
public:
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void SetDefaults(const RemoteValues& defaults, std::function<void()> done) override;
    void Fetch(std::chrono::seconds cacheExpiration, std::function<void(FetchOutcome)> done) override;
    FetchInfo Info() const override { return info_; }
    void Activate(std::function<void(bool)> done) override;
    double GetDouble(const std::string& key) const override { return values_.GetDouble(key); }
    bool GetBool(const std::string& key) const override { return values_.GetBool(key); }
    std::string GetString(const std::string& key) const override { return values_.GetString(key); }
    std::optional<RemoteValue> GetValue(const std::string& key) const override { return values_.Value(key); }

private:
    RemoteConfigValues values_;
    FetchInfo info_;
};

// A fetch answers with nextFetchInfo and nextOutcome, taking serverValues when the info says
// success. Completions pass through `completions` (set hold to decide when each arrives); the
// backend must outlive the completions it handed out.
class RecordingRemoteConfig final : public IRemoteConfig {
public:
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void SetDefaults(const RemoteValues& defaults, std::function<void()> done) override;
    void Fetch(std::chrono::seconds cacheExpiration, std::function<void(FetchOutcome)> done) override;
    FetchInfo Info() const override { return info_; }
    void Activate(std::function<void(bool)> done) override;
    double GetDouble(const std::string& key) const override { return values.GetDouble(key); }
    bool GetBool(const std::string& key) const override { return values.GetBool(key); }
    std::string GetString(const std::string& key) const override { return values.GetString(key); }
    std::optional<RemoteValue> GetValue(const std::string& key) const override { return values.Value(key); }

    DependencyStatus dependencyStatus = DependencyStatus::Available;
    RemoteValues serverValues;
    FetchInfo nextFetchInfo{LastFetchStatus::Success};
    FetchOutcome nextOutcome = FetchOutcome::Completed;
    HeldCompletions completions;

    RemoteConfigValues values;
    int dependencyChecks = 0;
    int activations = 0;
    std::vector<std::chrono::seconds> fetches;  // the cache expiry of each fetch

private:
    FetchInfo info_;
};

}  // namespace quillow
