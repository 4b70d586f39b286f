#include "platform/backends/games_service.h"

#include "platform/engine/log.h"
#include "platform/engine/main_thread_queue.h"

namespace quillow {

IGamesService& IGamesService::Default() {
    static LocalGamesService local;
    return default_ ? *default_ : local;
}

void IGamesService::SetDefault(IGamesService* service) {
    default_ = service;
}

void LocalGamesService::Initialize(bool) {
    Log("Games service: none on this machine; sign-in fails and scores are not kept");
}

void LocalGamesService::Authenticate(std::function<void(bool)> done) {
    MainThreadQueue::Post([done = std::move(done)] {
        if (done) done(false);
    });
}

void LocalGamesService::ReportScore(int64_t, const std::string&, std::function<void(bool)> done) {
    MainThreadQueue::Post([done = std::move(done)] {
        if (done) done(false);
    });
}

void LocalGamesService::ShowLeaderboard(const std::string&) {
    Log("Games service: no leaderboard screen on this machine");
}

}  // namespace quillow
