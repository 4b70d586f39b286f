// A fresh World on a fixed 1/60 s clock for every test, with a 540 x 960 screen.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/screen.h"
#include "platform/engine/world.h"

namespace quillow::testing {

class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        Screen::Reset();
        Application::Reset();
        world.SetFixedClock(1.f / 60.f);
    }
    // Callbacks may write here up to the World's own teardown (OnDestroy), so it is declared
    // before the World and outlives it.
    std::vector<std::string> log;
    World world;
};

}  // namespace quillow::testing
