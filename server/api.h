// The HTTP side of the server: the routes the game calls, each checking what it is sent before
// the store sees it. A malformed or hostile request gets a 4xx and a one-line reason in
// {"error": ...}; only a store that cannot be reached answers 503. Handlers run on the HTTP
// library's worker threads; the rate limits are shared under a lock.
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "score_rules.h"
#include "store.h"

namespace httplib {
class Server;
}

namespace quillow::server {

struct ApiLimits {
    double addressPerMinute = 600;  // every request from one address
    double addressBurst = 120;
    double postsPerMinute = 60;  // score and event batches of one install
    double postsBurst = 30;
    int maxEventsPerBatch = 500;
    int maxBoardRows = 100;
    size_t maxBody = 1 << 20;
};

class Api {
public:
    using Clock = std::function<int64_t()>;  // seconds since 1970 (UTC)
    Api(Store& store, ApiLimits limits = {}, Clock now = {});
    void Mount(httplib::Server& server);

    // The hash the store keeps of an install's token; the token itself is never stored.
    static std::string HashToken(const std::string& token);
    static std::string NewToken();

private:
    struct Answer;
    Store& store_;
    ApiLimits limits_;
    Clock now_;
    std::mutex limitsMutex_;
    RateLimiter byAddress_;
    RateLimiter byInstall_;
};

}  // namespace quillow::server
