// Routines over frames and tweens: when waits resume, that a routine or tween never outlives
// its object, and that tweens land exactly on their end values.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/engine/coroutine.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/tween.h"

namespace quillow {
namespace {

using quillow::testing::EngineTest;
using ::testing::ElementsAre;

// Notes the frame on which each step of its routines runs.
struct Runner : Component {
    // Borrowed: the test's log must outlive the runner, and Note uses it without a null check.
    std::vector<std::string>* log = nullptr;
    explicit Runner(std::vector<std::string>* l) : log(l) {}
    // The frame number in each entry lets one expectation check both the order and the timing.
    void Note(const std::string& what) { log->push_back(what + "@" + std::to_string(Time::frameCount())); }

    Coroutine Waits() {
        Note("start");
        co_await NextFrame{};
        Note("next");
        co_await WaitForSeconds{0.1f};  // six frames of 1/60 s
        Note("seconds");
        // The awaited routine starts in the same frame, and the caller goes on in the frame in
        // which it ends: child@8, child-end@9, after-child@9.
        co_await Child();
        Note("after-child");
    }
    Coroutine Child() {
        Note("child");
        co_await NextFrame{};
        Note("child-end");
    }
    Coroutine Ticker() {
        // Has no end of its own, so silence in the log can only come from the routine being
        // stopped.
        for (int i = 0;; ++i) {
            Note("tick" + std::to_string(i));
            co_await NextFrame{};
        }
    }
    bool ready = false;
    Coroutine Gate() {
        // The condition reads the member through this, so the routine depends on its component
        // staying alive.
        co_await WaitUntil{[this] { return ready; }};
        Note("gate");
    }
};

TEST_F(EngineTest, RoutineWaitsResumeOnTheRightFrames) {
    world.Step();  // frame 1
    auto* r = GameObject::Create("r")->AddComponent<Runner>(&log);
    CoroutineHandle h = r->StartCoroutine(r->Waits());
    EXPECT_THAT(log, ElementsAre("start@1"));  // runs at once up to its first wait
    EXPECT_TRUE(h.IsRunning());
    // Runs frames 2 to 11, two more than the routine needs, so a late or repeated entry would show
    // up.
    world.StepFrames(10);
    // Waiting 0.1 s from frame 2 (t = 2/60) resumes at t >= 8/60, frame 8.
    EXPECT_THAT(log,
                ElementsAre("start@1", "next@2", "seconds@8", "child@8", "child-end@9", "after-child@9"));
    EXPECT_FALSE(h.IsRunning());

    log.clear();
    r->StartCoroutine(r->Gate());
    // Frames 12 to 14 pass with the gate shut, which makes the next step frame 15.
    world.StepFrames(3);
    EXPECT_TRUE(log.empty());
    r->ready = true;
    world.Step();
    EXPECT_THAT(log, ElementsAre("gate@15"));
}

TEST_F(EngineTest, RoutinesStopWithTheirObjectAndDoNotComeBack) {
    struct Case {
        const char* name;
        // The lambdas in the table capture nothing, so they convert to plain function pointers;
        // each takes all three arguments and uses what it needs.
        void (*end)(GameObject*, Runner*, CoroutineHandle);
    };
    const Case cases[] = {
        {"deactivated", [](GameObject* go, Runner*, CoroutineHandle) { go->SetActive(false); }},
        {"parent deactivated",
         [](GameObject* go, Runner*, CoroutineHandle) {
             go->transform()->parent()->gameObject()->SetActive(false);
         }},
        {"object destroyed", [](GameObject* go, Runner*, CoroutineHandle) { Destroy(go); }},
        {"component destroyed", [](GameObject*, Runner* r, CoroutineHandle) { Destroy(r); }},
        {"stopped", [](GameObject*, Runner* r, CoroutineHandle h) { r->StopCoroutine(h); }},
        {"all stopped", [](GameObject*, Runner* r, CoroutineHandle) { r->StopAllCoroutines(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        GameObject* parent = GameObject::Create("parent");
        GameObject* go = GameObject::Create("go", parent->transform());
        auto* r = go->AddComponent<Runner>(&log);
        CoroutineHandle h = r->StartCoroutine(r->Ticker());
        world.Step();
        // tick0 comes from StartCoroutine itself and tick1 from the step.
        ASSERT_EQ(log.size(), 2u);
        const ObjectRef<GameObject> goRef(go);  // taken before go may be freed
        c.end(go, r, h);
        world.StepFrames(3);
        // Still 2, also where Destroy is deferred: the routine gets no further tick in the frame
        // that removes its object.
        EXPECT_EQ(log.size(), 2u);
        // The handle can still be asked after its component is gone.
        EXPECT_FALSE(h.IsRunning());
        // Coming back does not restart what was stopped.
        if (goRef) {
            // Either of the two may have been switched off by the case, so both are activated. go
            // is used only behind the reference check.
            parent->SetActive(true);
            go->SetActive(true);
            world.StepFrames(2);
            EXPECT_EQ(log.size(), 2u);
        }
        // The parent survives every case, and destroying it takes go along, so the next case
        // starts afresh.
        Destroy(parent);
        world.Step();
    }
}

TEST_F(EngineTest, StartingARoutineOnAnInactiveObjectIsRefused) {
    GameObject* go = GameObject::Create("sleeper");
    auto* r = go->AddComponent<Runner>(&log);
    go->SetActive(false);
    LogCapture capture;
    CoroutineHandle h = r->StartCoroutine(r->Ticker());
    EXPECT_FALSE(h.valid());
    // The routine's body was not entered at all; otherwise tick0 would be here.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "sleeper"));
}

// An eps of 0 demands exact equality, which the tween test uses for end values.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(EngineTest, TweensReachTheirEndValuesAndCompleteOnce) {
    GameObject* parent = GameObject::Create("parent");
    // The parent is moved off the origin so that local and world positions differ.
    parent->transform()->SetPosition({100, 0, 0});
    Transform* t = GameObject::Create("t", parent->transform())->transform();
    int completions = 0;
    auto done = [&] { ++completions; };
    float value = 0;

    Tween::LocalMove(t, {10, -20, 30}, 0.5f).SetEase(Ease::Linear).OnComplete(done);
    Tween::LocalRotate(t, {0, 90, 0}, 0.3f).OnComplete(done);
    Tween::Scale(t, 2.f, 0.4f).SetEase(Ease::InOutQuad).OnComplete(done);
    Tween::To(t, 0.f, 1.f, 0.2f, [&](float v) { value = v; }).SetDelay(0.3f).OnComplete(done);
    // Along z the move covers 30 units in 30 frames, one per frame, so the tolerance of 0.2 below
    // would catch an error of a whole frame.
    world.StepSeconds(0.25f);
    // Linear: a quarter second of half a second is half way.
    ExpectNear(t->localPosition(), {5, -10, 15}, 0.2f);
    EXPECT_EQ(value, 0.f);  // still in its delay
    // The shortest tween, the rotation, needs 0.3 s, so nothing has finished at 0.25 s.
    EXPECT_EQ(completions, 0);
    // Brings the total to 0.75 s. The last tweens end at 0.5 s, the delayed one after 0.3 + 0.2.
    world.StepSeconds(0.5f);
    ExpectNear(t->localPosition(), {10, -20, 30}, 0);
    EXPECT_LT(math::Angle(t->localRotation(), math::Euler(0, 90, 0)), 1e-3f);
    ExpectNear(t->localScale(), Vector3(2.f), 0);
    EXPECT_EQ(value, 1.f);
    EXPECT_EQ(completions, 4);
    EXPECT_EQ(Tween::ActiveCount(), 0);

    // A world move ends at the world point, whatever the parent.
    Tween::Move(t, {0, 0, 0}, 0.1f);
    world.StepSeconds(0.2f);
    ExpectNear(t->position(), {0, 0, 0});
    // The parent stands at x = 100, so world 0 is local -100.
    ExpectNear(t->localPosition(), {-100, 0, 0});

    // Killed with completion: jumps to the end and calls back.
    Tween k = Tween::LocalMove(t, {1, 2, 3}, 5.f).OnComplete(done);
    // One frame into a move of five seconds, so the end position can only come from the kill.
    world.Step();
    k.Kill(true);
    ExpectNear(t->localPosition(), {1, 2, 3}, 0);
    // Four earlier completions plus this one.
    EXPECT_EQ(completions, 5);
    EXPECT_FALSE(k.IsActive());
}

TEST_F(EngineTest, TweensOfADestroyedObjectStopSilently) {
    GameObject* go = GameObject::Create("go");
    bool completed = false;
    int setterCalls = 0;
    Tween::LocalMove(go->transform(), {50, 0, 0}, 0.5f).OnComplete([&] { completed = true; });
    Tween::To(go, 0.f, 1.f, 0.5f, [&](float) { ++setterCalls; });
    EXPECT_TRUE(Tween::IsTweening(go));
    // Lets both tweens run for a few frames, so that destruction meets them under way.
    world.StepFrames(5);
    const int callsBefore = setterCalls;
    Destroy(go);
    LogCapture capture;
    world.StepSeconds(1.f);
    EXPECT_FALSE(completed);
    // The setter is not called again, not even in the frame in which the object goes.
    EXPECT_EQ(setterCalls, callsBefore);
    EXPECT_EQ(Tween::ActiveCount(), 0);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST_F(EngineTest, EasingsRunFromZeroToOne) {
    // Only the ends are common to all curves; in between, the back and elastic ones leave the
    // range from 0 to 1.
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutExpo, Ease::InOutExpo,
                   Ease::InBack, Ease::OutBack, Ease::OutBounce, Ease::OutElastic}) {
        SCOPED_TRACE(int(e));
        EXPECT_NEAR(EaseValue(e, 0.f), 0.f, 1e-3f);
        EXPECT_NEAR(EaseValue(e, 1.f), 1.f, 1e-3f);
    }
    EXPECT_FLOAT_EQ(EaseValue(Ease::InOutQuad, 0.5f), 0.5f);
    // With the usual formula 1 - 2^(-10t), t = 0.2 gives 1 - 0.25 = 0.75.
    EXPECT_GT(EaseValue(kDefaultEase, 0.2f), 0.7f);  // ease-out exponential: most of the way early
}

}  // namespace
}  // namespace quillow
