#include "platform/backends/remote_config_http.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/backends/http_deadline.h"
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

// Regular files only: opening a FIFO or a device could wait for a writer for ever, and reading
// one need never end. The open does not wait; the type is checked on what was opened.
FetchResult ReadFile(const std::string& path, size_t maxBody) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Failed("cannot open " + path);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Failed(path + " is not a regular file");
    }
    std::string body(maxBody + 1, '\0');
    size_t got = 0;
    while (got < body.size()) {
        const ssize_t n = ::read(fd, body.data() + got, body.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    ::close(fd);
    body.resize(got);
    if (body.size() > maxBody)
        return Failed("the document is larger than " + std::to_string(maxBody) + " bytes");
    FetchResult r;
    r.ok = true;
    r.body = std::move(body);
    return r;
}

// What the request thread found; read only once the request has returned.
struct HttpAnswer {
    bool tooLarge = false;
    int status = 0;
    httplib::Error error = httplib::Error::Success;
    std::string body;
};

// One deadline covers the connection, the headers and the body: the client's own timeouts
// count per read, so a server trickling its answer would outlast any of them.
FetchResult ReadHttp(const std::string& url, HttpRemoteConfig::Limits limits,
                     const std::shared_ptr<const std::atomic<bool>>& cancel) {
    const size_t schemeEnd = url.find("://");
    const size_t pathStart = url.find('/', schemeEnd + 3);
    const std::string origin = pathStart == std::string::npos ? url : url.substr(0, pathStart);
    const std::string path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
    if (url.rfind("https://", 0) == 0) return Failed("this build has no TLS support for https");
#endif
    auto client = std::make_shared<httplib::Client>(origin);
    if (!client->is_valid()) return Failed("not a usable address");
    const auto secs = limits.timeout.count() / 1000;
    const auto usecs = (limits.timeout.count() % 1000) * 1000;
    client->set_connection_timeout(secs, usecs);
    client->set_read_timeout(secs, usecs);
    client->set_write_timeout(secs, usecs);
    // A redirect is not followed: the configuration comes from the address we were given.
    client->set_follow_location(false);
    VerifyServerCertificates(*client);
    auto answer = std::make_shared<HttpAnswer>();
    const size_t maxBody = limits.maxBody;
    const HttpEnd end = RunWithDeadline(
        client,
        [answer, path, maxBody](httplib::Client& c) {
            auto result = c.Get(
                path,
                [answer](const httplib::Response& response) {
                    answer->status = response.status;
                    return response.status == 200;
                },
                [answer, maxBody](const char* data, size_t length) {
                    if (answer->body.size() + length > maxBody) return !(answer->tooLarge = true);
                    answer->body.append(data, length);
                    return true;
                });
            answer->error = result.error();
        },
        std::chrono::steady_clock::now() + limits.timeout, cancel);
    if (end == HttpEnd::Cancelled) return Failed("the fetch was given up (the game is closing)");
    if (end == HttpEnd::TimedOut)
        return Failed("no answer within the time limit of " + std::to_string(limits.timeout.count()) + " ms");
    if (answer->tooLarge)
        return Failed("the document is larger than " + std::to_string(limits.maxBody) + " bytes");
    const int status = answer->status;
    if (status != 0 && status != 200)
        return Failed("the server answered " + std::to_string(status) +
                      (status >= 300 && status < 400 ? " (a redirect, not followed)" : ""));
    if (answer->error != httplib::Error::Success)
        return Failed("no answer: " + httplib::to_string(answer->error));
    FetchResult r;
    r.ok = true;
    r.body = std::move(answer->body);
    return r;
}

FetchResult Read(const std::string& source, HttpRemoteConfig::Limits limits,
                 const std::shared_ptr<const std::atomic<bool>>& cancel) {
    if (source.rfind("file://", 0) == 0) return ReadFile(source.substr(7), limits.maxBody);
    if (source.rfind("http://", 0) == 0 || source.rfind("https://", 0) == 0)
        return ReadHttp(source, limits, cancel);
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

// One fetch's worker as the backend sees it: told to give up, and saying when it has ended.
struct HttpRemoteConfig::Flight {
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
};

namespace {
// Quitting waits no longer than this for a fetch; a worker still busy then is left behind.
constexpr auto kQuitWait = std::chrono::seconds(1);
}  // namespace

HttpRemoteConfig::HttpRemoteConfig(std::string source) : HttpRemoteConfig(std::move(source), Limits{}) {}

HttpRemoteConfig::HttpRemoteConfig(std::string source, Limits limits)
    : source_(std::move(source)), limits_(limits), alive_(std::make_shared<Alive>()) {}

HttpRemoteConfig::~HttpRemoteConfig() {
    alive_.reset();
    if (!worker_.joinable()) return;
    bool ended = false;
    {
        std::unique_lock lock(flight_->mutex);
        *flight_->cancel = true;  // under the lock: a worker that sees it posts nothing more
        ended = flight_->ended.wait_for(lock, kQuitWait, [&] { return flight_->finished; });
    }
    if (ended)
        worker_.join();
    else
        worker_.detach();  // it touches only its own copies and the flight from here on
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
    auto answer = [done = std::move(done)](FetchOutcome outcome) {
        MainThreadQueue::Post([done, outcome] {
            if (done) done(outcome);
        });
    };
    if (inFlight_) {
        info_.lastFetchStatus = LastFetchStatus::Pending;
        answer(FetchOutcome::Canceled);
        return;
    }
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
    if (worker_.joinable()) worker_.join();  // the previous fetch has answered already
    inFlight_ = true;
    info_.lastFetchStatus = LastFetchStatus::Pending;
    std::weak_ptr<Alive> alive = alive_;
    flight_ = std::make_shared<Flight>();
    worker_ = std::thread([this, alive, answer, source = source_, limits = limits_, flight = flight_] {
        FetchResult read = Read(source, limits, flight->cancel);
        RemoteDocument doc;
        if (read.ok)
            doc = ParseRemoteDocument(read.body);
        else
            doc.error = read.error;
        std::lock_guard lock(flight->mutex);
        flight->finished = true;
        flight->ended.notify_all();
        if (*flight->cancel) return;  // the backend is being destroyed: nobody waits for the answer
        // Everything below touches the backend, so it runs on the main loop, and only while
        // the backend still exists.
        MainThreadQueue::Post([this, alive, answer, source, doc = std::move(doc)]() mutable {
            if (!alive.lock()) return;
            inFlight_ = false;
            if (doc.ok) {
                info_.lastFetchStatus = LastFetchStatus::Success;
                info_.lastFetchFailureReason = FetchFailureReason::None;
                info_.fetchTime = std::chrono::system_clock::now();
                values_.StoreFetched(std::move(doc.values));
                Log("Remote config: fetched " + source);
                answer(FetchOutcome::Completed);
            } else {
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
