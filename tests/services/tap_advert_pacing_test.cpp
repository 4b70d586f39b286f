// Which leaving blocks ask for an interstitial: every endless block, and from level index 9 on
// every second block sent away, counted on over levels. The rule alone, without a scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/plugin_controller.h"

namespace quillow {
namespace {

TEST(TapAdvertPacing, EveryEndlessBlockAndEverySecondBlockFromLevelIndexNine) {
    struct Leaving {
        int level;  // -1: no board
        bool endless;
        bool asked;
    };
    struct Case {
        const char* name;
        std::vector<Leaving> blocks;  // in the order they leave
    };
    const std::vector<Case> cases = {
        {"level index 8 never asks", {{8, false, false}, {8, false, false}, {8, false, false}}},
        {"level index 9 asks at the first, third and fifth block",
         {{9, false, true}, {9, false, false}, {9, false, true}, {9, false, false}, {9, false, true}}},
        {"a late level paces the same", {{250, false, true}, {250, false, false}, {250, false, true}}},
        {"the alternation runs on into the next level",
         {{9, false, true}, {10, false, false}, {10, false, true}, {11, false, false}}},
        {"early and endless blocks leave the alternation as it is",
         {{9, false, true}, {3, false, false}, {0, true, true}, {9, false, false}, {9, false, true}}},
        {"every endless block asks", {{0, true, true}, {0, true, true}, {20, true, true}}},
        {"a block without a board never asks", {{-1, false, false}, {9, false, true}}},
    };
    for (const Case& c : cases) {
        TapAdvertPacing pacing;
        for (size_t i = 0; i < c.blocks.size(); ++i) {
            const Leaving& b = c.blocks[i];
            BlockLeft left;
            left.cell = int(i);
            left.level = b.level;
            left.endless = b.endless;
            EXPECT_EQ(pacing.Offers(left), b.asked) << c.name << ", leaving block " << i + 1;
        }
    }
}

}  // namespace
}  // namespace quillow
