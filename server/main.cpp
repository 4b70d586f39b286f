// quillow-server: the studio's side of the game's services. `serve` answers the game (the
// endless leaderboard, the remote configuration, the analytics intake); `config` edits the
// served configuration; `report` prints what the analytics intake holds; `migrate` brings a
// database's schema up to date (serve does it on start as well).
#include <httplib.h>
#include <signal.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>
#include <thread>

#include "api.h"
#include "config_values.h"
#include "report.h"
#include "store.h"

namespace {

using namespace quillow::server;

int64_t Now() {
    return int64_t(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

// Reads the play-day tokens out of the game's services file, in file order, because Retention
// takes a token's index as its day number. The caller tells failure by *error being set: the file
// cannot be opened, or it yields no token at all.
std::vector<std::string> DayTokens(const std::string& servicesFile, std::string* error) {
    std::ifstream in(servicesFile);
    if (!in) {
        *error = "cannot read " + servicesFile;
        return {};
    }
    // With exceptions off, malformed JSON gives a discarded value, which is not an object, so it
    // ends in the same "names no" error as a file without the list.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::string> tokens;
    if (j.is_object() && j.contains("attribution") && j["attribution"].is_object() &&
        j["attribution"].contains("dayPlayTokens") && j["attribution"]["dayPlayTokens"].is_array())
        for (const auto& t : j["attribution"]["dayPlayTokens"])
            if (t.is_string()) tokens.push_back(t.get<std::string>());
    if (tokens.empty()) *error = servicesFile + " names no attribution.dayPlayTokens";
    return tokens;
}

// Runs the HTTP or HTTPS server until a signal or the listener's own end, and returns the
// process's exit code. It binds first, then announces the URL, then accepts requests, so the
// printed port is the real one. SIGTERM and SIGINT must already be blocked in the calling thread,
// as main does, or sigwait below could not collect them.
int Serve(Store& store, const std::string& host, int port, const std::string& cert, const std::string& key,
          const std::string& urlFile) {
    std::unique_ptr<httplib::Server> server;
    if (!cert.empty()) {
        server = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
        // The constructor reports no failure itself; an unreadable certificate or a key that does
        // not match it shows up only here.
        if (!server->is_valid()) {
            std::fprintf(stderr, "quillow-server: cannot use the certificate %s with the key %s\n",
                         cert.c_str(), key.c_str());
            return 1;
        }
    } else {
        server = std::make_unique<httplib::Server>();
    }
    Api api(store);
    // The routes are in place before the port is bound, so the first request already finds them.
    api.Mount(*server);
    // Both ways of binding come down to one number: the port in use, or a negative value on
    // failure. With port 0 the system picks a free port and bind_to_any_port returns it.
    const int bound =
        port == 0 ? server->bind_to_any_port(host) : (server->bind_to_port(host, port) ? port : -1);
    if (bound < 0) {
        std::fprintf(stderr, "quillow-server: cannot listen on %s port %d\n", host.c_str(), port);
        return 1;
    }
    const std::string url = std::string(cert.empty() ? "http" : "https") + "://" +
                            (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" +
                            std::to_string(bound);
    if (!urlFile.empty()) {
        // The URL goes to a side file that is then renamed, so a program waiting for urlFile never
        // reads half a line. The stream is a temporary, closed at the end of this statement and
        // therefore complete before the rename.
        std::ofstream(urlFile + ".part") << url << "\n";
        std::rename((urlFile + ".part").c_str(), urlFile.c_str());
    }
    std::printf("quillow-server: listening on %s\n", url.c_str());
    // Output to a pipe or file is buffered in full, so without the flush a parent process would
    // not see the line while the server runs.
    std::fflush(stdout);

    // TERM and INT end the server: a thread waits for them and stops the listener.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    std::thread waiter([&] {
        int sig = 0;
        sigwait(&set, &sig);
        server->stop();
    });
    server->listen_after_bind();
    // Without this the join would wait for ever when no signal had come. SIGTERM is blocked in the
    // waiter, so it is handed to sigwait instead of ending the process. If the waiter has already
    // returned, its handle is still valid because it has not been joined yet.
    pthread_kill(waiter.native_handle(), SIGTERM);  // when the listener ended on its own
    waiter.join();
    std::printf("quillow-server: stopped\n");
    return 0;
}

}  // namespace

// Parses the command line, then runs the one subcommand chosen and returns its exit code: 0 on
// success, 1 on failure. `config set` comes first with its own Store; the others share one that is
// migrated before use. Database and other errors arrive as exceptions and are turned into a
// message at the end.
int main(int argc, char** argv) {
    // The signals are waited for by one thread; every thread started later inherits the mask.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // A client that hangs up while an answer is being written then causes a write error on that
    // connection, not the end of the process.
    signal(SIGPIPE, SIG_IGN);

    CLI::App app{"The Quillow server: leaderboard, remote configuration and analytics intake."};
    app.set_version_flag("--version", std::string("quillow-server ") + QUILLOW_VERSION);
    app.require_subcommand(1);
    const char* env = std::getenv("QUILLOW_SERVER_DB");
    std::string db = env ? env : "";
    app.get_formatter()->column_width(26);
    app.add_option("--db", db,
                   "PostgreSQL connection, libpq form (default:\n$QUILLOW_SERVER_DB, else PG* variables)");

    auto* serve = app.add_subcommand("serve", "answer the game's requests");
    std::string host = "127.0.0.1", cert, key, urlFile;
    int port = 8470;
    serve->add_option("--listen", host, "address to listen on")->capture_default_str();
    serve->add_option("--port", port, "port to listen on; 0 picks a free one")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    serve->add_option("--tls-cert", cert, "PEM certificate: serve HTTPS")->check(CLI::ExistingFile);
    serve->add_option("--tls-key", key, "PEM private key of the certificate")->check(CLI::ExistingFile);
    serve->add_option("--url-file", urlFile, "write the server's URL to this file once it listens");

    auto* migrate = app.add_subcommand("migrate", "bring the database's schema up to date");

    auto* config = app.add_subcommand("config", "edit the served remote configuration");
    config->require_subcommand(1);
    auto* set_ = config->add_subcommand("set", "set KEY to VALUE");
    std::string cKey, cValue;
    set_->add_option("KEY", cKey, "a remote configuration key")->required();
    set_->add_option("VALUE", cValue, "its value")->required();
    auto* unset = config->add_subcommand("unset", "stop serving KEY");
    unset->add_option("KEY", cKey, "a remote configuration key")->required();
    auto* list = config->add_subcommand("list", "print the served configuration and the keys");

    auto* report = app.add_subcommand("report", "print event counts and day-N retention");
    std::string services = std::string(QUILLOW_SOURCE_ASSETS) + "/services.json";
    report->add_option("--services", services, "the game's services.json (for the play-day tokens)")
        ->capture_default_str();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Asking for --help or --version also arrives here as a ParseError; exit prints the text
        // that fits and returns the matching code.
        return app.exit(e);
    }

    try {
        // Handled before the shared Store is opened, so a mistyped key or value is reported even
        // when the database is down.
        if (*config && *set_) {
            std::string error;
            const auto value = ParseConfigValue(cKey, cValue, &error);
            if (!value) {
                std::fprintf(stderr, "quillow-server: %s\n", error.c_str());
                return 1;
            }
            Store store(db, 1);
            store.Migrate();
            store.SetConfig(cKey, *value, Now());
            std::printf("%s = %s\n", cKey.c_str(), value->dump().c_str());
            return 0;
        }
        // Only serve has handlers on several threads that want connections at the same time; the
        // other commands run one query after another.
        Store store(db, *serve ? 8 : 1);
        const std::vector<int> applied = store.Migrate();
        for (int v : applied) std::printf("quillow-server: schema migrated to version %d\n", v);
        if (*migrate) {
            std::printf("quillow-server: schema at version %d\n", store.SchemaVersion());
            return 0;
        }
        if (*config && *unset) {
            if (!FindConfigKey(cKey)) {
                std::fprintf(stderr, "quillow-server: unknown key \"%s\"\n", cKey.c_str());
                return 1;
            }
            // Once the row is gone, ServedConfig falls back to the key's default.
            std::printf(store.UnsetConfig(cKey) ? "%s is no longer served\n" : "%s was not set\n",
                        cKey.c_str());
            return 0;
        }
        if (*config && *list) {
            const nlohmann::json stored = store.Config();
            const nlohmann::json served = ServedConfig(stored);
            for (const ConfigKey& k : ConfigKeys())
                std::printf("%-21s %-6s %-8s %s\n", k.name, served[k.name].dump().c_str(),
                            stored.contains(k.name) ? "set" : "default", k.meaning);
            return 0;
        }
        if (*report) {
            std::string error;
            const auto tokens = DayTokens(services, &error);
            if (!error.empty()) {
                std::fprintf(stderr, "quillow-server: %s\n", error.c_str());
                return 1;
            }
            std::fputs(
                FormatReport(store.EventCounts(), Retention(store.AttributionByInstall(), tokens, Now()))
                    .c_str(),
                stdout);
            return 0;
        }
        // The parser insists on one subcommand, and the branches above have returned for the
        // others, so what is left is serve.
        return Serve(store, host, port, cert, key, urlFile);
    } catch (const pqxx::broken_connection& e) {
        std::fprintf(stderr, "quillow-server: cannot reach the database: %s", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillow-server: %s\n", e.what());
        return 1;
    }
}
