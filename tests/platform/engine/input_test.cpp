// Input injection through the engine's queue (as the app, a test or a script feeds it), and
// text resources read by name.
#include "platform/engine/input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine_fixture.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"

namespace quillow {
namespace {

using quillow::testing::EngineTest;
using E = InputEvent;

// World.Step() takes queued events into the frame, so each check reads the state left by the Step
// just before it.
TEST_F(EngineTest, PointerPressHoldAndReleaseLastOneFrameEach) {
    struct Frame {
        bool down, held, up;
    };
    auto now = [] {
        return Frame{Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0)};
    };
    // The trace names the stage, since every stage fails on the same EXPECT lines inside this
    // lambda.
    auto expect = [&](Frame f, const char* when) {
        SCOPED_TRACE(when);
        Frame n = now();
        EXPECT_EQ(n.down, f.down);
        EXPECT_EQ(n.held, f.held);
        EXPECT_EQ(n.up, f.up);
    };
    Input::Enqueue({E::PointerMove({100, 200}), E::PointerDown({100, 200})});
    world.Step();
    expect({true, true, false}, "press frame");
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 200, 0));
    Input::Enqueue(E::PointerMove({130, 160}));
    world.Step();
    expect({false, true, false}, "held");
    // The delta is the new position minus the last frame's: 130 - 100 = 30 and 160 - 200 = -40.
    // The mouse axes below report a tenth of it, 3 and -4.
    EXPECT_EQ(Input::mousePositionDelta(), Vector2(30, -40));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -4.f);
    // A Step with no new events leaves the pointer where it is, so the delta falls back to zero
    // rather than keeping its last value.
    world.Step();
    EXPECT_EQ(Input::mousePositionDelta(), Vector2(0, 0));
    Input::Enqueue(E::PointerUp({130, 160}));
    world.Step();
    expect({false, false, true}, "release frame");
    world.Step();
    expect({false, false, false}, "after");

    // A press and its release queued together still show as two frames: no tap is lost.
    Input::Enqueue({E::PointerDown({5, 5}), E::PointerUp({5, 5})});
    world.Step();
    expect({true, true, false}, "quick press");
    // Nothing is enqueued before this Step: the release was held back from the previous frame and
    // is delivered now.
    world.Step();
    expect({false, false, true}, "quick release");
    EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST_F(EngineTest, TouchesReportPhasesDeltasAndDriveThePointer) {
    Input::Enqueue(E::TouchDown(7, {50, 60}));
    world.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    // GetTouch takes an index into the current touches, not a finger id: finger 7 sits at index 0.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));  // the first finger is the pointer too
    // Two moves of one finger in a single frame add up: (50, 60) to (60, 60) to (70, 65) gives the
    // delta (20, 5) checked below.
    Input::Enqueue({E::TouchMove(7, {60, 60}), E::TouchMove(7, {70, 65}), E::TouchDown(8, {300, 300})});
    world.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 5));  // the whole frame's movement
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::mousePosition(), Vector3(70, 65, 0));  // the second finger does not move it
    world.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));
    // Ended and cancelled touches stay listed for the frame that reports them, so indices 0 and 1
    // are still valid after this Step; the next one drops both.
    Input::Enqueue({E::TouchUp(7, {70, 65}), E::TouchCancel(8, {300, 300})});
    world.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    world.Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);  // out of range: a default touch
}

TEST_F(EngineTest, WheelAndKeysCountForTheirFrameOnly) {
    // Wheel events within a frame are summed, 1 + 2 = 3, and the scroll axis gives a tenth of
    // that, 0.3.
    Input::Enqueue({E::Wheel(1), E::Wheel(2), E::KeyDown(KeyCode::R)});
    world.Step();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 3));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.3f);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::R));
    EXPECT_TRUE(Input::anyKeyDown());
    world.Step();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::R));
    // GetKeyDown holds for the press frame alone, while GetKey stays true until a KeyUp arrives.
    EXPECT_TRUE(Input::GetKey(KeyCode::R));
    Input::Enqueue(E::KeyUp(KeyCode::R));
    world.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::R));
    EXPECT_FALSE(Input::GetKey(KeyCode::R));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);

    EXPECT_EQ(KeyCodeFromName("Escape"), KeyCode::Escape);
    EXPECT_EQ(KeyCodeFromName("esc"), KeyCode::Escape);
    EXPECT_EQ(KeyCodeFromName("F11"), KeyCode::F11);
    EXPECT_EQ(KeyCodeFromName("7"), KeyCode::Alpha7);
    // A name with no matching key yields None instead of an error.
    EXPECT_EQ(KeyCodeFromName("f13"), KeyCode::None);
    EXPECT_EQ(KeyCodeName(KeyCode::Space), "space");
}

// A private assets folder; the previous one comes back afterwards.
class ResourcesTest : public EngineTest {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() / ("quillow-res-" + std::to_string(::getpid()));
        // Write needs the levels folder to exist, because ofstream does not create directories.
        std::filesystem::create_directories(dir / "levels");
        Resources::SetAssetsDir(dir);
    }
    void TearDown() override {
        // Resources is pointed away from the folder before it is deleted.
        Resources::SetAssetsDir({});
        std::filesystem::remove_all(dir);
    }
    void Write(const std::string& name, const std::string& bytes) {
        // Binary mode keeps line endings untranslated, and the temporary stream closes at the end
        // of the statement, so the file is complete when Write returns.
        std::ofstream(dir / "levels" / name, std::ios::binary) << bytes;
    }
    std::filesystem::path dir;
};

TEST_F(ResourcesTest, TextResourcesAreReadByNameAsBytes) {
    // Mixed line endings, non-ASCII bytes and trailing blanks would each break the equality below
    // if loading translated or trimmed anything.
    const std::string bytes = "3|3|3|1,0|2\r\nsecond line\n\xEF\xBB\xBFno trim \r\n";
    Write("levelnew.txt", bytes);
    Write("empty.txt", "");
    EXPECT_EQ(Resources::LoadText("levelnew"), bytes);
    // An empty file gives an empty string, which differs from the missing value returned for an
    // absent one.
    EXPECT_EQ(Resources::LoadText("empty"), "");
    EXPECT_TRUE(Resources::Exists("levelnew"));
    EXPECT_EQ(Resources::TextPath("levelnew"), dir / "levels" / "levelnew.txt");

    LogCapture capture;
    EXPECT_FALSE(Resources::LoadText("challenges").has_value());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "\"challenges\" not found"));
    EXPECT_FALSE(Resources::LoadText("").has_value());
    // A name is a name, not a path out of the levels folder.
    Write("../outside.txt", "secret");
    // The first name points at a file that does exist, just written one level above levels, so its
    // refusal must come from the name check and not from a failed lookup.
    for (const char* bad : {"../outside", "sub/levelnew", "..\\outside"}) {
        SCOPED_TRACE(bad);
        // Without clearing, the message logged for one name would satisfy the check for the next.
        capture.Clear();
        EXPECT_FALSE(Resources::LoadText(bad).has_value());
        EXPECT_FALSE(Resources::Exists(bad));
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "not a resource name"));
    }
}

}  // namespace
}  // namespace quillow
