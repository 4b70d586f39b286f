// SceneTest: the fixture of a test on the game's scene (TestScene). The stored settings are the
// test's own, in memory, with the first levels' tutorials skipped unless the fixture asks for
// them; the scene a test builds goes before the settings close.
#pragma once
#include <memory>

#include "support/prefs_test.h"
#include "support/test_scene.h"

namespace quillow::test {

class SceneTest : public InMemoryPrefsTest {
protected:
    // skipTutorials false: the stored settings start empty, tutorials and all.
    explicit SceneTest(bool skipTutorials = true) : skipTutorials_(skipTutorials) {}
    void SetUp() override;
    void TearDown() override;

    // Builds the scene (an earlier one goes once this one stands); its first Step runs the start-up.
    TestScene& Build(const TestSceneOptions& options = {});
    // A key pressed and released on the scene (PressKey in input.h).
    void PressKey(KeyCode key);

    std::unique_ptr<TestScene> scene;

private:
    bool skipTutorials_;
};

}  // namespace quillow::test
