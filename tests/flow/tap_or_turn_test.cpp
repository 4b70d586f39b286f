// The line between a tap and a turn: a press's time, its travel and the display's density.
#include "flow/tap_or_turn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "flow/game_controller_settings.h"

namespace quillow {
namespace {

TEST(TapOrTurn, StillPressesTapInTimeAndTravelledOnesNeverDo) {
    GameControllerSettings limits;
    limits.maxClickTime = 0.2f;
    limits.maxLongClickTime = 0.5f;
    limits.maxClickMove = 8.f;
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float seconds, travel, density;
        bool tap;
    };
    const Case cases[] = {
        {0.05f, 0, 1, true},
        {0.05f, 7.9f, 1, true},  // quick and still
        {0.05f, 8, 1, false},
        {0.05f, 60, 1, false},  // a quick swipe is a turn
        {0.05f, 15, 2, true},
        {0.05f, 16, 2, false},  // twice the pixels on a dense display
        {0.05f, 23, 3, true},
        {0.05f, 24, 3, false},  //
        {0.05f, 7.9f, 0.5f, true},
        {0.05f, 8, 0, false},  // no density below 1
        {0.2f, 0, 1, true},
        {0.35f, 5, 1, true},  // a slow deliberate click
        {0.5f, 0, 1, true},
        {0.51f, 0, 1, false},  // held too long
        {0.35f, 12, 1, false},
        {0.05f, inf, 1, false},  // moved; a press a second finger spent
        {0.05f, std::nanf(""), 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s, " << c.travel << " px, density " << c.density);
        EXPECT_EQ(PressIsTap(c.seconds, c.travel, c.density, limits), c.tap);
    }
}

}  // namespace
}  // namespace quillow
