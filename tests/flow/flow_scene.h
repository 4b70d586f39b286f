// The flow and screen tests' scene: the game's own scene from the builder (TestScene in
// tests/support), under the names these tests have always used.
#pragma once
#include "support/scene_test.h"

namespace quillow::test {

struct SceneOptions : TestSceneOptions {
    // The flow and screen tests add the challenge entries they pay themselves.
    SceneOptions() {
        configure = [](SceneConfig& c) { c.challenges.clear(); };
    }
};

using FlowScene = TestScene;

}  // namespace quillow::test
