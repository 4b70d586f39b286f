// quillow-server over HTTPS with a certificate made for the test: the game's client that trusts
// the certificate's authority (QUILLOW_SERVER_CA's file) gets the board; one that trusts only
// the system's authorities refuses the server, says why, and keeps its score for later.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/backends/http_deadline.h"
#include "platform/backends/server_games_service.h"
#include "platform/engine/main_thread_queue.h"
#include "support/files.h"
#include "support/process.h"

namespace quillow {
namespace {

struct TlsServer {
    test::TempDir dir{"tls"};
    std::unique_ptr<test::BackgroundProcess> process;
    std::string url;
    std::string cert() const { return (dir.path() / "cert.pem").string(); }
};

// A self-signed certificate for 127.0.0.1 and quillow-server serving with it on the suite's
// database. Empty url (and the reason in `why`) when that cannot be done here.
void StartTlsServer(TlsServer& s, std::string* why) {
    const char* pg = std::getenv("QUILLOW_TEST_PG_DIR");
    if (!pg) {
        *why = "no test database (QUILLOW_TEST_PG_DIR)";
        return;
    }
    if (test::RunProcess("command -v openssl >/dev/null 2>&1").exit != 0) {
        *why = "the openssl command is not installed";
        return;
    }
    const std::string d = s.dir.path().string();
    const test::ProcessResult made = test::RunProcess(
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout " +
        d + "/key.pem -out " + d + "/cert.pem 2>&1");
    ASSERT_EQ(made.exit, 0) << made.output;
    s.process = std::make_unique<test::BackgroundProcess>(
        std::string("exec ") + QUILLOW_SERVER_BINARY + " --db 'host=" + pg +
        "/socket user=quillow dbname=quillow' serve --port 0 --tls-cert " + d + "/cert.pem --tls-key " + d +
        "/key.pem --url-file " + d + "/url >" + d + "/server.log 2>&1");
    const bool up = test::BackgroundProcess::WaitFor(
        [&] { return std::ifstream(d + "/url").good() || s.process->Exited(); }, 30);
    std::ifstream in(d + "/url");
    std::getline(in, s.url);
    if (!up || s.url.empty()) {
        std::ifstream log(d + "/server.log");
        *why = "quillow-server did not start: " + std::string(std::istreambuf_iterator<char>(log), {});
        ADD_FAILURE() << *why;
    }
}

std::optional<LeaderboardView> FetchBoard(const std::string& url, const std::filesystem::path& dir) {
    LocalGamesService local;
    local.OpenFile(":memory:");
    ServerGamesOptions options;
    options.url = url;
    options.outboxFile = dir / "score_outbox.db";
    options.httpTimeoutSeconds = 5;
    ServerGamesService service(options, local, {ServerGamesService::NewInstallId(), "", "Tls"}, {}, {}, {});
    std::optional<LeaderboardView> shown;
    service.SetViewPresenter([&](const LeaderboardView& v) { shown = v; });
    service.ShowBoard("alltime");
    test::BackgroundProcess::WaitFor(
        [&] {
            MainThreadQueue::Drain();
            return shown.has_value();
        },
        20);
    return shown;
}

TEST(ServerHttps, AClientTrustingTheCertificateIsAnsweredOneThatDoesNotIsRefused) {
    TlsServer server;
    std::string why;
    StartTlsServer(server, &why);
    if (server.url.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(server.url.rfind("https://127.0.0.1:", 0), 0u) << server.url;

    // The system's authorities do not know the test's certificate: no answer is taken.
    SetTrustedCaFile("");
    test::TempDir plain("plain");
    const std::optional<LeaderboardView> refused = FetchBoard(server.url, plain.path());
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->offline);
    EXPECT_NE(refused->reason.find("SSL"), std::string::npos) << refused->reason;

    SetTrustedCaFile(server.cert());
    test::TempDir trusting("trusting");
    const std::optional<LeaderboardView> answered = FetchBoard(server.url, trusting.path());
    SetTrustedCaFile("");
    ASSERT_TRUE(answered);
    EXPECT_FALSE(answered->offline) << answered->reason;

    // Plain HTTP to the HTTPS port gets no board either.
    httplib::Client http("http://" + server.url.substr(std::string("https://").size()));
    http.set_connection_timeout(2);
    http.set_read_timeout(2);
    const auto r = http.Get("/v1/health");
    EXPECT_TRUE(!r || r->status != 200);
}

}  // namespace
}  // namespace quillow
