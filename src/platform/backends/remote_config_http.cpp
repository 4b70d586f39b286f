/*
 * Fetches a JSON document from a file or a web server on a worker thread and turns it into typed
 * values for the main loop. Fetch starts the worker, which reads the source, parses the body and
 * posts the result back; only that posted step stores values and updates the fetch information.
 * The worker uses copies of the source and limits, so the backend's state stays with the main loop
 * and needs no lock. Stored values affect reads only after Activate.
 */
#include "platform/backends/remote_config_http.h"

#include <httplib.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/engine/main_thread_queue.h"

namespace quillow {

namespace {

// Counted in bytes. A string of 1024 is kept as it is; one of 1025 is stored as JSON text, opening
// quote included, and cut to 1024.
constexpr size_t kMaxText = 1024;

struct FetchResult {
    bool ok = false;
    std::string error;
    std::string body;
};

FetchResult Failed(std::string why) {
    FetchResult r;
    r.error = std::move(why);
    return r;
}

FetchResult ReadFile(const std::string& path, size_t maxBody) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Failed("cannot open " + path);
    // One byte more than allowed is requested, so an oversized file shows itself without a size
    // query: with a cap of 65536, reading 65537 bytes means too large.
    std::string body(maxBody + 1, '\0');
    in.read(body.data(), std::streamsize(body.size()));
    // A file shorter than the buffer puts the stream in a failed state at its end, so the count
    // tells what was read, not the stream state.
    body.resize(size_t(in.gcount()));
    if (body.size() > maxBody)
        return Failed("the document is larger than " + std::to_string(maxBody) + " bytes");
    FetchResult r;
    r.ok = true;
    r.body = std::move(body);
    return r;
}

FetchResult ReadHttp(const std::string& url, HttpRemoteConfig::Limits limits) {
    const size_t schemeEnd = url.find("://");
    const size_t pathStart = url.find('/', schemeEnd + 3);
    const std::string origin = pathStart == std::string::npos ? url : url.substr(0, pathStart);
    const std::string path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
    if (url.rfind("https://", 0) == 0) return Failed("this build has no TLS support for https");
#endif
    httplib::Client client(origin);
    if (!client.is_valid()) return Failed("not a usable address");
    // The client takes whole seconds plus microseconds: 1500 ms becomes 1 and 500000.
    const auto secs = limits.timeout.count() / 1000;
    const auto usecs = (limits.timeout.count() % 1000) * 1000;
    client.set_connection_timeout(secs, usecs);
    client.set_read_timeout(secs, usecs);
    client.set_write_timeout(secs, usecs);
    // A redirect is not followed: the configuration comes from the address we were given.
    client.set_follow_location(false);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    client.enable_server_certificate_verification(true);
#endif
    // The client's read timeout covers single waits, so a server sending a little at a time could
    // keep within it. This deadline is tested as each piece of the body arrives.
    const auto deadline = std::chrono::steady_clock::now() + limits.timeout;
    std::string body;
    bool tooLarge = false, tooSlow = false;
    int status = 0;
    auto result = client.Get(
        path,
        [&](const httplib::Response& response) {
            status = response.status;
            // Returning false ends the request before the body is read. Only 200 is accepted, so
            // other 2xx answers fail too.
            return status == 200;
        },
        [&](const char* data, size_t length) {
            // The assignment sets the flag and its negation, false, stops the transfer. Testing
            // before the append keeps body within maxBody.
            if (body.size() + length > limits.maxBody) return !(tooLarge = true);
            if (std::chrono::steady_clock::now() > deadline) return !(tooSlow = true);
            body.append(data, length);
            return true;
        });
    // Stopping a transfer from a handler also makes result an error, so the specific causes are
    // tested before the general one.
    if (tooLarge) return Failed("the document is larger than " + std::to_string(limits.maxBody) + " bytes");
    if (tooSlow) return Failed("the document took longer than the time limit");
    if (status != 0 && status != 200)
        return Failed("the server answered " + std::to_string(status) +
                      (status >= 300 && status < 400 ? " (a redirect, not followed)" : ""));
    // Reached with status 0 when no response came, or with 200 when the transfer broke off; a
    // partial body is therefore never parsed.
    if (!result) return Failed("no answer: " + httplib::to_string(result.error()));
    FetchResult r;
    r.ok = true;
    r.body = std::move(body);
    return r;
}

FetchResult Read(const std::string& source, HttpRemoteConfig::Limits limits) {
    if (source.rfind("file://", 0) == 0) return ReadFile(source.substr(7), limits.maxBody);
    if (source.rfind("http://", 0) == 0 || source.rfind("https://", 0) == 0) return ReadHttp(source, limits);
    return Failed("the source is neither http(s):// nor file://");
}

}  // namespace

RemoteDocument ParseRemoteDocument(const std::string& body) {
    RemoteDocument doc;
    // The last argument turns parse exceptions off and yields a discarded value instead. An
    // exception escaping on the worker thread would end the program.
    const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded()) {
        doc.error = "the document is not JSON";
        return doc;
    }
    if (!json.is_object()) {
        doc.error = "the document is not one JSON object";
        return doc;
    }
    // The parser marks non-negative integers as unsigned, so -5 is stored as int64_t while 5
    // becomes a double. Callers of GetValue have to accept both as numbers.
    for (const auto& [key, value] : json.items()) {
        if (value.is_boolean())
            doc.values[key] = value.get<bool>();
        else if (value.is_number_integer() && !value.is_number_unsigned())
            doc.values[key] = value.get<int64_t>();
        else if (value.is_number())
            doc.values[key] = value.get<double>();
        else if (value.is_string() && value.get_ref<const std::string&>().size() <= kMaxText)
            doc.values[key] = value.get<std::string>();
        else  // kept as its text, so a reader of a number or a flag sees the wrong type
            doc.values[key] = value.dump().substr(0, kMaxText);
    }
    // An empty object also succeeds; activating it clears the active values and leaves the
    // defaults.
    doc.ok = true;
    return doc;
}

// Carries no data: only whether its owner still exists matters, which a weak_ptr can tell.
struct HttpRemoteConfig::Alive {};

HttpRemoteConfig::HttpRemoteConfig(std::string source) : HttpRemoteConfig(std::move(source), Limits{}) {}

HttpRemoteConfig::HttpRemoteConfig(std::string source, Limits limits)
    : source_(std::move(source)), limits_(limits), alive_(std::make_shared<Alive>()) {}

HttpRemoteConfig::~HttpRemoteConfig() {
    // An answer still queued after destruction finds its weak_ptr expired and returns without
    // touching the backend or calling done. The join is required because destroying a joinable
    // std::thread terminates the program.
    alive_.reset();
    if (worker_.joinable()) worker_.join();
}

void HttpRemoteConfig::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    MainThreadQueue::Post([done = std::move(done)] {
        if (done) done(DependencyStatus::Available);
    });
}

void HttpRemoteConfig::SetDefaults(const RemoteValues& defaults, std::function<void()> done) {
    values_.defaults = defaults;
    if (done) MainThreadQueue::Post(std::move(done));
}

void HttpRemoteConfig::Fetch(std::chrono::seconds cacheExpiration, std::function<void(FetchOutcome)> done) {
    const auto now = std::chrono::system_clock::now();
    // Posts even when the outcome is known at once, so done never runs inside Fetch.
    auto answer = [done = std::move(done)](FetchOutcome outcome) {
        MainThreadQueue::Post([done, outcome] {
            if (done) done(outcome);
        });
    };
    // Only the new request is canceled; the running fetch goes on and answers its own callback.
    if (inFlight_) {
        info_.lastFetchStatus = LastFetchStatus::Pending;
        answer(FetchOutcome::Canceled);
        return;
    }
    // With an expiry of 3600 seconds, a success 100 seconds old is reused. After a failure the
    // status is no longer Success, so the source is asked again.
    if (cacheExpiration.count() > 0 && info_.lastFetchStatus == LastFetchStatus::Success &&
        now - info_.fetchTime < cacheExpiration) {
        answer(FetchOutcome::Completed);  // what was fetched is still fresh enough
        return;
    }
    if (source_.empty()) {
        Log("Remote config: no configuration source is set; the fetch fails");
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = FetchFailureReason::Error;
        answer(FetchOutcome::Faulted);
        return;
    }
    // Assigning to a joinable std::thread would terminate the program, so the finished worker is
    // joined first.
    if (worker_.joinable()) worker_.join();  // the previous fetch has answered already
    inFlight_ = true;
    info_.lastFetchStatus = LastFetchStatus::Pending;
    // A shared_ptr held by the worker would keep the marker alive and hide the backend's
    // destruction.
    std::weak_ptr<Alive> alive = alive_;
    worker_ = std::thread([this, alive, answer, source = source_, limits = limits_] {
        FetchResult read = Read(source, limits);
        RemoteDocument doc;
        if (read.ok)
            doc = ParseRemoteDocument(read.body);
        else
            doc.error = read.error;
        // Everything below touches the backend, so it runs on the main loop, and only while
        // the backend still exists.
        MainThreadQueue::Post([this, alive, answer, source, doc = std::move(doc)]() mutable {
            // A momentary check is enough, because the backend is used on this same loop and
            // cannot be destroyed halfway through this callback.
            if (!alive.lock()) return;
            inFlight_ = false;
            if (doc.ok) {
                info_.lastFetchStatus = LastFetchStatus::Success;
                info_.lastFetchFailureReason = FetchFailureReason::None;
                info_.fetchTime = std::chrono::system_clock::now();
                // Stored before the answer is posted, so done can call Activate straight away.
                values_.StoreFetched(std::move(doc.values));
                Log("Remote config: fetched " + source);
                answer(FetchOutcome::Completed);
            } else {
                // fetchTime and any values waiting from an earlier fetch are left alone, so those
                // can still be activated.
                info_.lastFetchStatus = LastFetchStatus::Failure;
                info_.lastFetchFailureReason = FetchFailureReason::Error;
                LogWarning("Remote config: " + source + ": " + doc.error + "; the stored values stay");
                answer(FetchOutcome::Faulted);
            }
        });
    });
}

void HttpRemoteConfig::Activate(std::function<void(bool)> done) {
    // The switch happens during the call, so reads right after it see the new values; done only
    // reports the result later.
    const bool changed = values_.Activate();
    MainThreadQueue::Post([done = std::move(done), changed] {
        if (done) done(changed);
    });
}

}  // namespace quillow
