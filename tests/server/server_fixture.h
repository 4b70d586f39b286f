// A fresh database on the throwaway PostgreSQL cluster the suite starts (scripts/server.sh),
// and an in-process server over it with a clock the test sets.
#pragma once
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>
#include <string>
#include <thread>

#include "api.h"
#include "store.h"

namespace quillow::server {

// libpq connection to the cluster, without a database name.
inline std::string ClusterConnInfo() {
    // An unset variable gives an empty string, which SetUp takes as the signal to skip. With
    // /tmp/pg the result is "host=/tmp/pg/socket user=quillow"; libpq reads a host starting with a
    // slash as a Unix socket directory.
    const char* dir = std::getenv("QUILLOW_TEST_PG_DIR");
    return dir ? std::string("host=") + dir + "/socket user=quillow" : std::string();
}

// A database of its own, dropped at the end.
class TestDatabase {
public:
    TestDatabase() {
        static std::atomic<int> counter{0};
        // The process id keeps parallel test processes apart, the counter the databases within one
        // process: t4711_0, then t4711_1.
        name_ = "t" + std::to_string(getpid()) + "_" + std::to_string(counter++);
        pqxx::connection admin(ClusterConnInfo() + " dbname=postgres");
        // PostgreSQL refuses CREATE and DROP DATABASE inside a transaction block, hence
        // nontransaction. The drop clears a leftover from an earlier process with the same id.
        pqxx::nontransaction(admin).exec("DROP DATABASE IF EXISTS " + name_);
        pqxx::nontransaction(admin).exec("CREATE DATABASE " + name_);
    }
    ~TestDatabase() {
        // An exception leaving a destructor would end the whole test run, so a failed drop just
        // leaves the database behind.
        try {
            pqxx::connection admin(ClusterConnInfo() + " dbname=postgres");
            // FORCE ends sessions still connected, which would otherwise make the drop fail.
            pqxx::nontransaction(admin).exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
        } catch (...) {
        }
    }
    std::string conninfo() const { return ClusterConnInfo() + " dbname=" + name_; }

private:
    std::string name_;
};

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (ClusterConnInfo().empty()) GTEST_SKIP() << "QUILLOW_TEST_PG_DIR is not set";
        db_ = std::make_unique<TestDatabase>();
        store_ = std::make_unique<Store>(db_->conninfo());
        store_->Migrate();
        // The server's threads call this clock while the test may be changing it, so now_ is
        // atomic.
        api_ = std::make_unique<Api>(*store_, Limits(), [this] { return now_.load(); });
        api_->Mount(http_);
        // Binding before the thread starts means port_ is known by the time a test sends its first
        // request.
        port_ = http_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http_.listen_after_bind(); });
        while (!http_.is_running()) std::this_thread::yield();
    }
    void TearDown() override {
        // TearDown also runs after a skipped SetUp, when no thread was started.
        if (thread_.joinable()) {
            http_.stop();
            thread_.join();
        }
        // Reverse order of creation: the Api holds the store, and the store uses the database.
        api_.reset();
        store_.reset();
        db_.reset();
    }
    // Called from SetUp rather than a constructor, so a derived fixture's override takes effect.
    virtual ApiLimits Limits() { return {}; }

    struct Answer {
        // Stays 0 when no response arrived at all.
        int status = 0;
        nlohmann::json body;
    };
    // Sends the text as it is, so a test can also post malformed JSON.
    Answer Post(const std::string& path, const std::string& body) {
        httplib::Client c("127.0.0.1", port_);
        auto r = c.Post(path.c_str(), body, "application/json");
        if (!r) return {};
        // With exceptions off, a body that is not JSON becomes a discarded value instead of
        // throwing.
        return {r->status, nlohmann::json::parse(r->body, nullptr, false)};
    }
    Answer Post(const std::string& path, const nlohmann::json& body) { return Post(path, body.dump()); }
    Answer Get(const std::string& path) {
        httplib::Client c("127.0.0.1", port_);
        auto r = c.Get(path.c_str());
        if (!r) return {};
        return {r->status, nlohmann::json::parse(r->body, nullptr, false)};
    }
    // Registers an install and returns its token.
    std::string Register(const std::string& install, const std::string& name) {
        const Answer a = Post("/v1/register", nlohmann::json{{"install", install}, {"name", name}});
        EXPECT_EQ(a.status, 201) << a.body.dump();
        return a.body.value("token", "");
    }

    std::atomic<int64_t> now_{1798848000};  // 2027-01-02 00:00 UTC
    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Api> api_;
    httplib::Server http_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace quillow::server
