// The server's checks on what a game sends, as pure rules with the clock passed in: whether an
// endless score could have been reached, which boards a score counts on, whether a display name
// can be shown, and how often one sender may call. The HTTP layer asks them before storing.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "rules/display_name.h"

namespace quillow::server {

// What a game tells about the endless game a score belongs to.
struct ScoreClaim {
    int64_t score = 0;
    int stages = 0;         // stages the game's board holds
    int cleared = 0;        // boards emptied and rebuilt in this game
    int64_t startedAt = 0;  // when the game began, seconds since 1970 (UTC)
};

// Empty when the score could have been reached by `now`; otherwise why not. Every removed block
// pays 5 × (its stage + cleared boards) + 5, so the points per block are bounded by the stage
// count and the clears; a player removes at most a few blocks a second, and the advert that
// skips a stage removes a stage's worth at once.
std::string WhyUnreachable(const ScoreClaim& claim, int64_t now);

inline constexpr int kMaxStages = 64;
inline constexpr int kMaxCleared = 10000000;
inline constexpr int64_t kMaxScore = 2000000000;
inline constexpr int kBlocksPerSecond = 10;  // a fast player's taps, with margin
inline constexpr int kBlocksOfBurst = 2000;  // a skipped stage and the rebuilds' clears
inline constexpr int64_t kClockSlack = 300;  // seconds a game's clock may run ahead of ours

// The boards a score is shown on, by the start of their window (UTC): the day, the week from
// Monday, and all time.
enum class Board { Daily, Weekly, AllTime };
std::optional<Board> ParseBoard(std::string_view name);
const char* BoardName(Board board);
int64_t WindowStart(Board board, int64_t now);  // 0 for all time

// Whether a display name may be shown: the rule the game's name entry uses too.
using quillow::kMaxNameChars;
using quillow::WhyBadName;

// A token bucket per key (a player or an address): `burst` calls at once, then `perMinute`.
class RateLimiter {
public:
    RateLimiter(double perMinute, double burst) : perMinute_(perMinute), burst_(burst) {}
    // True when the call may go ahead; false, with the seconds until one may, when not.
    bool Allow(const std::string& key, double now, double* retryAfter = nullptr);

private:
    struct Bucket {
        double tokens = 0;
        double at = 0;
    };
    double perMinute_;
    double burst_;
    std::map<std::string, Bucket> buckets_;
};

}  // namespace quillow::server
