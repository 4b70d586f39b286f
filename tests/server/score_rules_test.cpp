/*
 * Checks the server's rules for scores as plain functions: whether a claimed score could have been
 * reached, where each board's window starts, and how fast one sender may post. The current time is
 * an argument throughout, so no case waits or depends on the real clock. Reasons are matched by a
 * fragment, which leaves the rest of the wording free.
 */
#include "score_rules.h"

#include <gtest/gtest.h>

namespace quillow::server {
namespace {

constexpr int64_t kNow = 1798761600;  // 2027-01-01 00:00:00 UTC, a Friday

TEST(ScoreRules, ReachableScores) {
    struct Case {
        const char* what;
        ScoreClaim claim;
        const char* reason;  // empty: reachable
    };
    // 720000 points in an hour pass, while a million in a minute passes only with 100 clears. A
    // start 60 s ahead of the server is tolerated, 3600 s is not.
    const Case cases[] = {
        {"a fresh game's first block", {10, 3, 0, kNow - 5}, ""},
        {"an hour of fast play", {20 * 10 * 3600, 3, 0, kNow - 3600}, ""},
        {"a minute cannot give a million", {1000000, 3, 0, kNow - 60}, "cannot be reached"},
        {"more clears pay more per block", {1000000, 3, 100, kNow - 60}, ""},
        {"a negative score", {-5, 3, 0, kNow - 60}, "out of range"},
        {"no stages", {10, 0, 0, kNow - 60}, "stage count"},
        {"a start in the future", {10, 3, 0, kNow + 3600}, "future"},
        {"no start", {10, 3, 0, 0}, "missing"},
        {"a clock a little ahead", {10, 3, 0, kNow + 60}, ""},
        {"the top of the range", {kMaxScore + 1, 3, 0, 1}, "out of range"},
    };
    for (const Case& c : cases) {
        const std::string why = WhyUnreachable(c.claim, kNow);
        if (*c.reason == 0)
            EXPECT_EQ(why, "") << c.what;
        else
            EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

TEST(ScoreRules, BoardWindows) {
    struct Case {
        Board board;
        int64_t now;
        int64_t start;
    };
    // One second before midnight belongs to the day before. The week of time 0 starts at a
    // negative number, so the division into days must round down, not toward zero.
    const Case cases[] = {
        {Board::Daily, kNow + 3600, kNow},
        {Board::Daily, kNow - 1, kNow - 86400},
        {Board::Weekly, kNow, kNow - 4 * 86400},                  // Friday → Monday 2026-12-28
        {Board::Weekly, kNow + 3 * 86400 + 5, kNow + 3 * 86400},  // Monday 2027-01-04 itself
        {Board::Weekly, 0, -3 * 86400},                           // 1970-01-01 was a Thursday
        {Board::AllTime, kNow, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowStart(c.board, c.now), c.start) << BoardName(c.board) << " " << c.now;
    EXPECT_EQ(ParseBoard("weekly"), Board::Weekly);
    EXPECT_EQ(ParseBoard("monthly"), std::nullopt);
}

TEST(ScoreRules, RateLimiterRefillsPerKey) {
    // At 100 the burst is spent, so the next token is 1 s away. At 101 it has arrived and is used,
    // and at 101.5 only half of another has built up.
    RateLimiter limiter(60, 3);  // one a second after a burst of three
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("a", 100));
    double retry = 0;
    EXPECT_FALSE(limiter.Allow("a", 100, &retry));
    EXPECT_NEAR(retry, 1.0, 1e-9);
    EXPECT_TRUE(limiter.Allow("b", 100));  // another sender has its own bucket
    EXPECT_TRUE(limiter.Allow("a", 101));
    EXPECT_FALSE(limiter.Allow("a", 101.5));
}

}  // namespace
}  // namespace quillow::server
