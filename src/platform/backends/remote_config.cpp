/*
 * Resolves configuration reads over two layers, active values first and defaults behind them, and
 * implements one backend without a source and one steered by tests. Fetched values wait in a
 * separate store until Activate copies them into use, so a fetch alone changes no read.
 * LocalRemoteConfig posts its callbacks to MainThreadQueue, while RecordingRemoteConfig hands them
 * to its completions. A caller fetches, waits for the callback and then activates.
 */
#include "platform/backends/remote_config.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "platform/engine/log.h"
#include "platform/engine/main_thread_queue.h"

namespace quillow {

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissingDependency:
            return "UnavailableMissingDependency";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdateRequired:
            return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer. With no
    // default case above, compilers can warn when a new enumerator lacks a name.
    return "Unknown";
}

// ---------------------------------------------------------------------------------------------
// RemoteConfigValues

void RemoteConfigValues::StoreFetched(RemoteValues values) {
    // A second fetch before Activate replaces the first one's values whole; the two are not
    // merged.
    fetched_ = std::move(values);
    waiting_ = true;
}

bool RemoteConfigValues::Activate() {
    if (!waiting_) return false;
    // The whole map is replaced, so a key missing from the latest fetch loses its old active value
    // and reads its default again.
    active = fetched_;
    waiting_ = false;
    return true;
}

// The pointer refers into one of the maps, so it must not be kept across an Activate or a change
// of the defaults.
const RemoteValue* RemoteConfigValues::Find(const std::string& key) const {
    if (auto it = active.find(key); it != active.end()) return &it->second;
    if (auto it = defaults.find(key); it != defaults.end()) return &it->second;
    return nullptr;
}

namespace {

// The whole text must be a number; anything else reads as 0.
double ParseNumber(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double d = std::strtod(begin, &end);
    // Nothing was converted, as with empty text or "abc". Trailing spaces are skipped next, so "12
    // " gives 12 but "12px" gives 0.
    if (end == begin) return 0;
    while (*end && std::isspace(static_cast<unsigned char>(*end))) ++end;
    return *end ? 0 : d;
}

std::string Lower(std::string s) {
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF, which plain char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

}  // namespace

double RemoteConfigValues::GetDouble(const std::string& key) const {
    const RemoteValue* v = Find(key);
    if (!v) return 0;
    if (const bool* b = std::get_if<bool>(v)) return *b ? 1 : 0;
    // Integers beyond 2^53 may be rounded here, since a double cannot hold them all.
    if (const int64_t* i = std::get_if<int64_t>(v)) return double(*i);
    if (const double* d = std::get_if<double>(v)) return *d;
    return ParseNumber(std::get<std::string>(*v));
}

bool RemoteConfigValues::GetBool(const std::string& key) const {
    const RemoteValue* v = Find(key);
    if (!v) return false;
    if (const bool* b = std::get_if<bool>(v)) return *b;
    if (const int64_t* i = std::get_if<int64_t>(v)) return *i != 0;
    if (const double* d = std::get_if<double>(v)) return *d != 0;
    const std::string s = Lower(std::get<std::string>(*v));
    if (s == "true" || s == "t" || s == "yes" || s == "y" || s == "on") return true;
    // Other text counts by its number: "1" and "0.5" are true, while "0", "off" and "" are false.
    return ParseNumber(s) != 0;
}

std::string RemoteConfigValues::GetString(const std::string& key) const {
    const RemoteValue* v = Find(key);
    if (!v) return "";
    if (const bool* b = std::get_if<bool>(v)) return *b ? "true" : "false";
    if (const int64_t* i = std::get_if<int64_t>(v)) return std::to_string(*i);
    if (const double* d = std::get_if<double>(v)) {
        std::ostringstream out;
        // Seventeen significant digits let a double survive the trip through text; 0.1 therefore
        // comes out as 0.10000000000000001.
        out.precision(17);
        out << *d;
        return out.str();
    }
    return std::get<std::string>(*v);
}

// ---------------------------------------------------------------------------------------------
// Default and the local backend

IRemoteConfig& IRemoteConfig::Default() {
    static LocalRemoteConfig local;
    return default_ ? *default_ : local;
}

void IRemoteConfig::SetDefault(IRemoteConfig* service) {
    // Only the pointer is kept, so the service must stay alive until it is replaced or reset.
    default_ = service;
}

void LocalRemoteConfig::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    MainThreadQueue::Post([done = std::move(done)] {
        if (done) done(DependencyStatus::Available);
    });
}

void LocalRemoteConfig::SetDefaults(const RemoteValues& defaults, std::function<void()> done) {
    // Takes effect at once, replacing all earlier defaults; done merely reports it later.
    values_.defaults = defaults;
    if (done) MainThreadQueue::Post(std::move(done));
}

void LocalRemoteConfig::Fetch(std::chrono::seconds, std::function<void(FetchOutcome)> done) {
    Log("Remote config: no configuration source on this machine; the fetch fails");
    // Info() shows the failure as soon as Fetch returns, before done runs. Nothing is stored, so
    // Activate on this backend reports false.
    info_.lastFetchStatus = LastFetchStatus::Failure;
    info_.lastFetchFailureReason = FetchFailureReason::Error;
    MainThreadQueue::Post([done = std::move(done)] {
        if (done) done(FetchOutcome::Faulted);
    });
}

void LocalRemoteConfig::Activate(std::function<void(bool)> done) {
    const bool changed = values_.Activate();
    MainThreadQueue::Post([done = std::move(done), changed] {
        if (done) done(changed);
    });
}

// ---------------------------------------------------------------------------------------------
// Recording backend

void RecordingRemoteConfig::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    ++dependencyChecks;
    // The status is copied at the call, so changing dependencyStatus afterwards affects later
    // checks only.
    completions.Complete([done = std::move(done), status = dependencyStatus] {
        if (done) done(status);
    });
}

void RecordingRemoteConfig::SetDefaults(const RemoteValues& defaults, std::function<void()> done) {
    values.defaults = defaults;
    completions.Complete([done = std::move(done)] {
        if (done) done();
    });
}

void RecordingRemoteConfig::Fetch(std::chrono::seconds cacheExpiration,
                                  std::function<void(FetchOutcome)> done) {
    fetches.push_back(cacheExpiration);
    // The answer is fixed when asked; it reaches the values and the information when it arrives.
    completions.Complete(
        [this, done = std::move(done), info = nextFetchInfo, outcome = nextOutcome, server = serverValues] {
            // Information and values are updated before done runs, so the callback can read Info()
            // and call Activate. The status alone decides storing: outcome Completed with status
            // Failure stores nothing.
            info_ = info;
            if (info.lastFetchStatus == LastFetchStatus::Success) values.StoreFetched(server);
            if (done) done(outcome);
        });
}

void RecordingRemoteConfig::Activate(std::function<void(bool)> done) {
    ++activations;
    completions.Complete([this, done = std::move(done)] {
        // Activation happens when the completion arrives, not at the call, so values stored in
        // between are included; activations has already counted the call.
        const bool changed = values.Activate();
        if (done) done(changed);
    });
}

}  // namespace quillow
