// A fresh World on a fixed 1/60 s clock for every test, with a 540 x 960 screen.
#pragma once
#include <gtest/gtest.h>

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
    World world;
};

}  // namespace quillow::testing
