/*
 * Runs the settings fixture's own set-up before the tutorial flags are written into those
 * settings, and passes key presses on to the built scene's world.
 */
#include "support/scene_test.h"

#include "support/input.h"

namespace quillow::test {

void SceneTest::SetUp() {
    InMemoryPrefsTest::SetUp();
    if (skipTutorials_) SkipTutorials();
}

void SceneTest::TearDown() {
    scene.reset();
    InMemoryPrefsTest::TearDown();
}

TestScene& SceneTest::Build(const TestSceneOptions& options) {
    scene = std::make_unique<TestScene>(options);
    return *scene;
}

void SceneTest::PressKey(KeyCode key) {
    test::PressKey(*scene->world, key);
}

}  // namespace quillow::test
