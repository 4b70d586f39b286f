/*
 * Decides whether a claimed score is plausible, where a leaderboard window starts, and whether a
 * sender may call now. The functions get the time from the caller and touch no database, so the
 * same input gives the same answer. Only RateLimiter keeps state, and it takes no lock of its own:
 * callers on several threads must hold one.
 */
#include "score_rules.h"

#include <algorithm>
#include <cstdint>

namespace quillow::server {

std::string WhyUnreachable(const ScoreClaim& c, int64_t now) {
    if (c.score < 0 || c.score > kMaxScore) return "score " + std::to_string(c.score) + " is out of range";
    if (c.stages < 1 || c.stages > kMaxStages)
        return "stage count " + std::to_string(c.stages) + " is out of range 1 to " +
               std::to_string(kMaxStages);
    if (c.cleared < 0 || c.cleared > kMaxCleared)
        return "cleared count " + std::to_string(c.cleared) + " is out of range";
    if (c.startedAt <= 0) return "the game's start time is missing";
    if (c.startedAt > now + kClockSlack) return "the game starts in the future";
    // A start slightly in the future counts as zero seconds elapsed, and the slack is added in
    // every case. With 5 stages, no clears and 60 s played: 360 seconds, 30 points a block, 5600
    // blocks, so at most 168000.
    const int64_t seconds = std::max<int64_t>(now - c.startedAt, 0) + kClockSlack;
    const int64_t perBlock = 5 * (int64_t(c.stages) + c.cleared) + 5;
    const int64_t blocks = seconds * kBlocksPerSecond + kBlocksOfBurst;
    const int64_t most = perBlock * blocks;
    if (c.score > most)
        return "score " + std::to_string(c.score) + " cannot be reached in " +
               std::to_string(now - c.startedAt) + " s with " + std::to_string(c.stages) + " stages and " +
               std::to_string(c.cleared) + " cleared boards (at most " + std::to_string(most) + ")";
    return {};
}

std::optional<Board> ParseBoard(std::string_view name) {
    if (name == "daily") return Board::Daily;
    if (name == "weekly") return Board::Weekly;
    if (name == "alltime" || name.empty()) return Board::AllTime;
    return std::nullopt;
}

const char* BoardName(Board board) {
    switch (board) {
        case Board::Daily:
            return "daily";
        case Board::Weekly:
            return "weekly";
        case Board::AllTime:
            return "alltime";
    }
    return "alltime";
}

int64_t WindowStart(Board board, int64_t now) {
    constexpr int64_t kDay = 86400;
    // Division truncates towards zero, so a negative time is shifted first to round down: -1 gives
    // -86400, not 0.
    const int64_t day = (now >= 0 ? now : now - kDay + 1) / kDay * kDay;
    switch (board) {
        case Board::Daily:
            return day;
        case Board::Weekly: {
            // 1970-01-01 was a Thursday: days since a Monday are (days + 3) mod 7.
            const int64_t days = day / kDay;
            const int64_t sinceMonday = ((days + 3) % 7 + 7) % 7;
            return day - sinceMonday * kDay;
        }
        case Board::AllTime:
            return 0;
    }
    return 0;
}

bool RateLimiter::Allow(const std::string& key, double now, double* retryAfter) {
    // A new key starts with a full bucket; a known one is refilled for the time since its last
    // call, up to burst_.
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) {
        b.tokens = std::min(burst_, b.tokens + (now - b.at) * perMinute_ / 60.0);
        b.at = now;
    }
    if (b.tokens >= 1.0) {
        b.tokens -= 1.0;
        return true;
    }
    // At 60 a minute, 0.25 tokens left means 0.75 s to wait.
    if (retryAfter) *retryAfter = (1.0 - b.tokens) * 60.0 / perMinute_;
    // Keys idle long enough to be full again carry nothing; forget them so the map stays small.
    if (buckets_.size() > 100000)
        std::erase_if(buckets_, [&](const auto& kv) {
            return kv.second.tokens + (now - kv.second.at) * perMinute_ / 60.0 >= burst_;
        });
    return false;
}

}  // namespace quillow::server
