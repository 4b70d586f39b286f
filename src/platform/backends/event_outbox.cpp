/*
 * Stores events as SQLite rows and posts them to a server in batches from a second thread. Append
 * writes a row and wakes SenderLoop, which calls SendOneBatch until no rows are left and then
 * sleeps; a batch's rows are deleted only after a 2xx answer, so a failed send leaves them for a
 * later try. The two threads share one connection and the batch fields under dbMutex_, while
 * wakeMutex_ covers just the flags that end the sleep.
 */
#include "platform/backends/event_outbox.h"

#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/backends/http_deadline.h"
#include "platform/engine/log.h"

namespace quillow {
namespace {

std::string NowUtc() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    const int ms = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return buf;
}

bool Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    LogWarning(std::string("Outbox: ") + (err ? err : "error") + " in " + sql);
    sqlite3_free(err);
    return false;
}

// Reads the first column of the first row. An error or an empty result gives 0, so the 'dropped'
// counter needs no row before the first drop.
int64_t QueryInt(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    int64_t v = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}

std::string Text(sqlite3_stmt* st, int col) {
    const unsigned char* t = sqlite3_column_text(st, col);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// "https://host:port/path" into the client's "https://host:port" and the request path.
bool SplitUrl(const std::string& url, std::string* origin, std::string* path) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return false;
    const std::string s = url.substr(0, scheme);
    if (s != "http" && s != "https") return false;
    // The search starts past the separator, whose own slashes would match first: for https, scheme
    // is 5 and the host begins at 8. With no further slash the whole URL is the origin.
    const size_t slash = url.find('/', scheme + 3);
    *origin = url.substr(0, slash);
    *path = slash == std::string::npos ? "/" : url.substr(slash);
    return origin->size() > scheme + 3;
}

}  // namespace

std::unique_ptr<EventOutbox> EventOutbox::Open(const OutboxOptions& options, std::string* error) {
    std::unique_ptr<EventOutbox> box(new EventOutbox(options));
    if (sqlite3_open_v2(options.file.c_str(), &box->db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite hands back a handle even when opening fails, so the message can be read from it;
        // the box's destructor then closes it.
        if (error) *error = options.file.string() + ": " + sqlite3_errmsg(box->db_);
        return nullptr;
    }
    sqlite3_busy_timeout(box->db_, 2000);
    // WAL with full syncs: a committed event survives a kill or a power loss.
    const bool ok =
        Exec(box->db_, "PRAGMA journal_mode=WAL") && Exec(box->db_, "PRAGMA synchronous=FULL") &&
        Exec(box->db_,
             "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY AUTOINCREMENT, "
             "kind TEXT NOT NULL, time TEXT NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL)") &&
        Exec(box->db_,
             "CREATE TABLE IF NOT EXISTS outbox_meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    if (!ok) {
        if (error) *error = options.file.string() + ": " + sqlite3_errmsg(box->db_);
        return nullptr;
    }
    return box;
}

EventOutbox::~EventOutbox() {
    *stopping_ = true;  // a send in flight is given up; its rows stay for the next start
    {
        // The flag is set under the mutex so that the sender cannot test it, miss the notify and
        // then sleep out its full pause.
        std::lock_guard lock(wakeMutex_);
        stop_ = true;
    }
    wakeCv_.notify_all();
    // The sender uses db_ until it returns, so the join has to come before the close.
    if (sender_.joinable()) sender_.join();
    if (active_ == this) active_ = nullptr;
    sqlite3_close(db_);
}

void EventOutbox::Append(std::string_view kind, std::string_view name, const nlohmann::ordered_json& params) {
    if (!enabled_) return;
    const std::string time = NowUtc();
    const std::string json = params.is_object() ? params.dump() : "{}";
    {
        std::lock_guard lock(dbMutex_);
        // Insert, trim and drop count share one transaction, so a kill between them never leaves
        // rows deleted but not counted. IMMEDIATE takes the write lock at the start rather than at
        // the first write.
        Exec(db_, "BEGIN IMMEDIATE");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, "INSERT INTO events(kind, time, name, params) VALUES(?, ?, ?, ?)", -1, &st,
                           nullptr);
        sqlite3_bind_text(st, 1, kind.data(), int(kind.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, time.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, name.data(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, json.c_str(), -1, SQLITE_TRANSIENT);
        const bool inserted = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_finalize(st);
        if (!inserted) {
            LogWarning(std::string("Outbox: event ") + std::string(name) +
                       " not kept: " + sqlite3_errmsg(db_));
            Exec(db_, "ROLLBACK");
            return;
        }
        // The bound is at least 1, so the event just added survives its own trim. With maxEvents
        // 5000 and 5001 rows, over is 1: the row with the lowest id goes and 'dropped' rises by 1.
        const int64_t over =
            QueryInt(db_, "SELECT count(*) FROM events") - std::max<int64_t>(options_.maxEvents, 1);
        if (over > 0) {
            const std::string n = std::to_string(over);
            Exec(db_, ("DELETE FROM events WHERE id IN (SELECT id FROM events ORDER BY id LIMIT " + n + ")")
                          .c_str());
            Exec(db_, ("INSERT INTO outbox_meta(key, value) VALUES('dropped', " + n +
                       ") ON CONFLICT(key) DO UPDATE SET value = value + " + n)
                          .c_str());
        }
        Exec(db_, "COMMIT");
    }
    Wake();
}

void EventOutbox::SetEnabled(bool on) {
    enabled_ = on;
    if (on) {
        Wake();
        return;
    }
    std::lock_guard lock(dbMutex_);
    Exec(db_, "DELETE FROM events");
}

void EventOutbox::SetBatchField(const std::string& key, const nlohmann::ordered_json& value) {
    // SendOneBatch copies these fields on the sender thread under the same mutex, then writes its
    // own sent_at, dropped and events over any of the same name.
    std::lock_guard lock(dbMutex_);
    batchFields_[key] = value;
}

bool EventOutbox::StartSending() {
    std::string origin, path;
    if (options_.endpoint.empty() || sender_.joinable()) return false;
    // The split is only a check here: options_ does not change afterwards, so SendOneBatch repeats
    // it without testing the result.
    if (!SplitUrl(options_.endpoint, &origin, &path)) {
        LogWarning("Outbox: the endpoint " + options_.endpoint + " is not an http(s) URL; nothing is sent");
        return false;
    }
    sender_ = std::thread([this] { SenderLoop(); });
    return true;
}

void EventOutbox::Wake() {
    {
        std::lock_guard lock(wakeMutex_);
        // The flag outlasts the notify: when the sender is busy posting, its next wait finds wake_
        // set and returns at once, unless a send has failed.
        wake_ = true;
    }
    wakeCv_.notify_all();
}

std::vector<OutboxRow> EventOutbox::Rows() {
    std::lock_guard lock(dbMutex_);
    std::vector<OutboxRow> rows;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "SELECT id, kind, time, name, params FROM events ORDER BY id", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        rows.push_back({sqlite3_column_int64(st, 0), Text(st, 1), Text(st, 2), Text(st, 3), Text(st, 4)});
    sqlite3_finalize(st);
    return rows;
}

int64_t EventOutbox::PendingCount() {
    std::lock_guard lock(dbMutex_);
    return QueryInt(db_, "SELECT count(*) FROM events");
}

int64_t EventOutbox::DroppedCount() {
    std::lock_guard lock(dbMutex_);
    return QueryInt(db_, "SELECT value FROM outbox_meta WHERE key = 'dropped'");
}

void EventOutbox::SenderLoop() {
    int failures = 0;
    for (;;) {
        double pause = options_.idleCheckSeconds;
        if (enabled_) {
            const int sent = SendOneBatch();
            if (sent > 0) {
                failures = 0;
                continue;  // more may be waiting
            }
            if (sent < 0) {
                ++failures;
                // With the default options the pauses run 5, 10, 20 and so on to 640 seconds after
                // the eighth failure; the ninth would be 1280 and is held at 900.
                pause = std::min(options_.maxRetrySeconds,
                                 options_.firstRetrySeconds * std::pow(2.0, failures - 1));
            }
        }
        std::unique_lock lock(wakeMutex_);
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(pause);
        // A new event wakes an idle sender, never one that waits out a retry pause.
        wakeCv_.wait_until(lock, until, [&] { return stop_ || (wake_ && failures == 0); });
        if (stop_) return;
        wake_ = false;
    }
}

int EventOutbox::SendOneBatch() {
    std::vector<int64_t> ids;
    nlohmann::ordered_json body;
    {
        // The lock covers only the reading, so Append on the main loop does not wait for the
        // network.
        std::lock_guard lock(dbMutex_);
        body = batchFields_;
        body["sent_at"] = NowUtc();
        body["dropped"] = QueryInt(db_, "SELECT value FROM outbox_meta WHERE key = 'dropped'");
        nlohmann::ordered_json events = nlohmann::ordered_json::array();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, "SELECT id, kind, time, name, params FROM events ORDER BY id LIMIT ?", -1,
                           &st, nullptr);
        // With the default size, 250 waiting rows go out as 100, 100 and 50, and a fourth call
        // returns 0. A batchSize below 1 counts as 1, since LIMIT 0 would find nothing and a
        // negative one sets no limit at all.
        sqlite3_bind_int(st, 1, std::max(options_.batchSize, 1));
        while (sqlite3_step(st) == SQLITE_ROW) {
            ids.push_back(sqlite3_column_int64(st, 0));
            nlohmann::ordered_json e;
            e["id"] = ids.back();
            e["kind"] = Text(st, 1);
            e["time"] = Text(st, 2);
            e["name"] = Text(st, 3);
            // With exceptions off, text that is not JSON gives a discarded value instead of
            // throwing on the sender thread, where nothing would catch it.
            e["params"] = nlohmann::ordered_json::parse(Text(st, 4), nullptr, false);
            events.push_back(std::move(e));
        }
        sqlite3_finalize(st);
        body["events"] = std::move(events);
    }
    if (ids.empty()) return 0;

    std::string origin, path;
    SplitUrl(options_.endpoint, &origin, &path);
    auto client = MakeServerClient(origin, options_.httpTimeoutSeconds);
    const auto timeout = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::duration<double>(options_.httpTimeoutSeconds));
    // Only the status matters; the answer's body is read up to a cap and thrown away.
    struct Answer {
        int status = 0;
        bool cut = false;
        httplib::Error error = httplib::Error::Success;
    };
    // The answer and the request are shared and captured by value, so they live as long as any
    // closure that uses them, whether or not this function has returned.
    auto answer = std::make_shared<Answer>();
    auto request = std::make_shared<httplib::Request>();
    request->method = "POST";
    request->path = path;
    request->headers.emplace("Content-Type", "application/json");
    request->body = body.dump();
    request->response_handler = [answer](const httplib::Response& r) {
        answer->status = r.status;
        return true;
    };
    request->content_receiver = [answer, read = size_t(0), cap = options_.maxAnswerBody](
                                    const char*, size_t length, uint64_t, uint64_t) mutable {
        // Returning false ends the read. With the default cap of 65536, chunks of 40000 and 30000
        // make 70000 and set cut; exactly 65536 bytes does not. The status came with the headers,
        // so it is known by then.
        read += length;
        return !(answer->cut = read > cap);
    };
    const HttpEnd end = RunWithDeadline(
        client,
        [answer, request](httplib::Client& c) {
            httplib::Response response;
            c.send(*request, response, answer->error);
        },
        std::chrono::steady_clock::now() +
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(timeout),
        stopping_);
    const std::string what = "sending " + std::to_string(ids.size()) + " events to " + origin;
    if (end == HttpEnd::Cancelled) {
        Log("Outbox: the game is closing; " + what + " is left for the next start");
        return -1;
    }
    // The server may have taken the batch although no answer came in time. The rows stay and are
    // sent again with the same ids, so a receiver can see an event twice.
    if (end == HttpEnd::TimedOut) {
        LogWarning("Outbox: " + what + " got no answer within " +
                   std::to_string(int(options_.httpTimeoutSeconds * 1000)) + " ms");
        return -1;
    }
    // A 2xx status means the server took the batch, even when its answer ran past the cap.
    if (answer->status == 0) {
        LogWarning("Outbox: " + what + " failed: " + httplib::to_string(answer->error));
        return -1;
    }
    if (answer->status < 200 || answer->status > 299) {
        LogWarning("Outbox: " + origin + " answered " + std::to_string(answer->status) + "; the events wait");
        return -1;
    }
    if (answer->cut)
        LogWarning("Outbox: the answer of " + origin + " is longer than " +
                   std::to_string(options_.maxAnswerBody) + " bytes; the rest was not read");
    std::lock_guard lock(dbMutex_);
    std::string list;
    for (int64_t id : ids) list += (list.empty() ? "" : ",") + std::to_string(id);
    // Deleting by id leaves alone the events added during the send, and ids trimmed meanwhile
    // simply match nothing. AUTOINCREMENT never reuses an id, so a removed row's number cannot
    // belong to a newer event.
    Exec(db_, ("DELETE FROM events WHERE id IN (" + list + ")").c_str());
    return 1;
}

}  // namespace quillow
