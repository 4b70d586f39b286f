// The game as the server's client: two game processes, each with scores it kept while offline,
// start against one real server and both land on its board; and a server that cannot be
// reached gives an offline view with the local rows, never an empty screen.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/backends/event_outbox.h"
#include "platform/backends/server_games_service.h"
#include "platform/engine/main_thread_queue.h"
#include "support/files.h"
#include "support/process.h"

namespace quillow {
namespace {

std::string ServerUrl() {
    const char* dir = std::getenv("QUILLOW_TEST_PG_DIR");
    if (!dir) return {};
    std::ifstream in(std::string(dir) + "/url");
    std::string url;
    std::getline(in, url);
    return url;
}

std::string StoredText(const std::filesystem::path& save, const std::string& key) {
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2(save.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

// Scores an earlier, offline session kept: what the next start must send.
void QueueScores(const std::filesystem::path& dir, std::initializer_list<int64_t> scores, int64_t game) {
    std::string error;
    auto outbox = EventOutbox::Open(OutboxOptions(dir / "score_outbox.db"), &error);
    ASSERT_TRUE(outbox) << error;
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    for (int64_t s : scores) {
        nlohmann::ordered_json p;
        p["score"] = s;
        p["stages"] = 3;
        p["cleared"] = 0;
        p["game"] = game;
        p["started"] = now - 600;
        outbox->Append("score", "endless", p);
    }
}

TEST(ServerClient, TwoGamesPostToOneServer) {
    const std::string url = ServerUrl();
    if (url.empty()) GTEST_SKIP() << "no test server (QUILLOW_TEST_PG_DIR)";
    test::TempDir a("game-a"), b("game-b");
    QueueScores(a.path(), {40, 160}, 1);
    QueueScores(b.path(), {90}, 2);
    const std::string run = "QUILLOW_SERVER_URL=" + url + " " + QUILLOW_BINARY + " --frames 240 --data-dir ";
    test::BackgroundProcess first(run + a.path().string() + " >/dev/null 2>&1");
    const test::ProcessResult second = test::RunProcess(run + b.path().string() + " 2>&1");
    EXPECT_EQ(second.exit, 0) << second.output;
    test::BackgroundProcess::WaitFor([&] { return first.Exited(); }, 60);

    httplib::Client client(url);
    for (const auto* dir : {&a, &b}) {
        const std::string install = StoredText(dir->path() / "quillow.db", "PlayerId");
        ASSERT_EQ(install.size(), 32u);
        EXPECT_EQ(StoredText(dir->path() / "quillow.db", "ServerToken").size(), 64u);
        const auto r = client.Get(("/v1/leaderboard?board=alltime&limit=100&install=" + install).c_str());
        ASSERT_TRUE(r);
        const auto body = nlohmann::json::parse(r->body);
        ASSERT_TRUE(body["me"].is_object()) << body.dump();
        EXPECT_EQ(body["me"]["score"], dir == &a ? 160 : 90);
        // Sent and taken: nothing waits in the outbox any more.
        std::string error;
        EXPECT_EQ(EventOutbox::Open(OutboxOptions(dir->path() / "score_outbox.db"), &error)->PendingCount(),
                  0);
    }
}

TEST(ServerClient, AnUnreachableServerShowsTheLocalBestAndSaysWhy) {
    test::TempDir dir("offline");
    LocalGamesService local;
    ASSERT_TRUE(local.OpenFile(":memory:"));
    local.Authenticate({});
    local.ReportScore(75, "board");
    ServerGamesOptions options;
    options.url = "http://127.0.0.1:9";  // the discard port: nothing answers there
    options.outboxFile = dir.path() / "score_outbox.db";
    options.httpTimeoutSeconds = 1;
    ServerGamesService service(options, local, {"0123456789abcdef0123456789abcdef", "", "Ann"}, {}, {}, {});
    std::optional<LeaderboardView> shown;
    service.SetViewPresenter([&](const LeaderboardView& v) { shown = v; });
    service.ReportScore(120, "board");
    service.ShowLeaderboard("board");
    test::BackgroundProcess::WaitFor(
        [&] {
            MainThreadQueue::Drain();
            return shown.has_value();
        },
        20);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->offline);
    EXPECT_NE(shown->reason.find("127.0.0.1:9"), std::string::npos) << shown->reason;
    ASSERT_FALSE(shown->rows.empty());
    EXPECT_EQ(shown->rows[0].score, 120);
    // The score waits for the server in the outbox.
    EXPECT_EQ(service.outbox()->PendingCount(), 1);
}

// The name kept in the settings' entry: stored at once, and the board the server shows carries
// it on the player's row, also for an install registered under its first name.
TEST(ServerClient, ANameChangedAfterRegisteringReachesTheBoard) {
    const std::string url = ServerUrl();
    if (url.empty()) GTEST_SKIP() << "no test server (QUILLOW_TEST_PG_DIR)";
    test::TempDir dir("named");
    LocalGamesService local;
    ASSERT_TRUE(local.OpenFile(":memory:"));
    ServerGamesOptions options;
    options.url = url;
    options.outboxFile = dir.path() / "score_outbox.db";
    std::vector<ServerIdentity> saved;
    ServerGamesService service(options, local, {ServerGamesService::NewInstallId(), "", "Player 1a2b"}, {},
                               [&](const ServerIdentity& id) { saved.push_back(id); }, {});
    // Above the other tests' scores on the suite's server, so the row is among the shown ones.
    service.NoteGame({3, 0});
    service.ReportScore(90000, "board");
    ASSERT_TRUE(test::BackgroundProcess::WaitFor(
        [&] {
            MainThreadQueue::Drain();
            return !service.identity().token.empty() && service.outbox()->PendingCount() == 0;
        },
        20));
    service.SetName("Zo\xc3\xab Quill");
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.back().name, "Zo\xc3\xab Quill");
    EXPECT_EQ(saved.back().token, service.identity().token) << "the token is kept with the name";
    std::optional<LeaderboardView> shown;
    service.SetViewPresenter([&](const LeaderboardView& v) { shown = v; });
    service.ShowBoard("alltime");
    ASSERT_TRUE(test::BackgroundProcess::WaitFor(
        [&] {
            MainThreadQueue::Drain();
            return shown.has_value();
        },
        20));
    ASSERT_FALSE(shown->offline) << shown->reason;
    const auto mine = std::find_if(shown->rows.begin(), shown->rows.end(), [](auto& r) { return r.latest; });
    ASSERT_NE(mine, shown->rows.end());
    EXPECT_EQ(mine->player, "Zo\xc3\xab Quill");
}

}  // namespace
}  // namespace quillow
