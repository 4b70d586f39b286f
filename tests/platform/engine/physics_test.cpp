// Ray casts, trigger contacts and the rigid body step, and the camera's screen <-> world maps
// that the tap ray is built from.
#include "platform/engine/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine_fixture.h"
#include "platform/engine/camera.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "support/seed.h"

namespace quillow {
namespace {

using quillow::testing::EngineTest;

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

BoxCollider* AddBox(const char* name, Vector3 position, int layer = 0, float size = 9.f) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(layer);
    go->transform()->SetPosition(position);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = Vector3(size);
    return box;
}

TEST_F(EngineTest, RaycastTakesTheNearestHitOnTheMaskedLayersWithinItsLength) {
    BoxCollider* front = AddBox("front", {0, 0, 0}, 9);
    BoxCollider* back = AddBox("back", {0, 0, 20}, 8);
    AddBox("aside", {50, 0, 0}, 8);
    const Ray ray({0, 0, -100}, {0, 0, 1});
    const int both = Physics::LayerMaskOf(8) | Physics::LayerMaskOf(9);

    struct Case {
        const char* name;
        float length;
        int mask;
        const Collider* expected;
        float distance;
    };
    const Case cases[] = {
        {"nearest of two", 2000, both, front, 95.5f},
        {"near one masked out", 2000, Physics::LayerMaskOf(8), back, 115.5f},
        {"too short for the first", 95, both, nullptr, 0},
        {"long enough for the first only", 100, Physics::LayerMaskOf(8), nullptr, 0},
        {"no layer", 2000, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool got = Physics::Raycast(ray, c.length, c.mask, hit);
        EXPECT_EQ(got, c.expected != nullptr);
        if (!got || !c.expected) continue;
        EXPECT_EQ(hit.collider, c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        ExpectNear(hit.point, ray.GetPoint(c.distance), 1e-3f);
        ExpectNear(hit.normal, {0, 0, -1});
        EXPECT_EQ(hit.gameObject(), c.expected->gameObject());
    }

    // Inactive objects and disabled colliders are not hit.
    front->gameObject()->SetActive(false);
    back->SetEnabled(false);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(ray, 2000, both, hit));
}

TEST_F(EngineTest, RaycastFollowsTheBoxRotationScaleAndParent) {
    GameObject* stack = GameObject::Create("stack");
    stack->transform()->SetPosition({0, 0, 50});
    stack->transform()->SetEulerAngles({0, 45, 0});
    GameObject* go = GameObject::Create("block", stack->transform());
    go->AddComponent<BoxCollider>()->size = Vector3(10.f);
    // Seen along +z, a cube turned 45 degrees about y shows an edge: the near point is
    // half a diagonal in front of its centre and the normal leans half way to -x.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 50.f - 5.f * std::sqrt(2.f), 1e-3f);
    stack->transform()->SetEulerAngles({0, 30, 0});
    go->transform()->SetLocalScale(Vector3(2.f));
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    ExpectNear(hit.normal, math::Euler(0, 30, 0) * Vector3(0, 0, -1), 1e-3f);
    EXPECT_NEAR(hit.distance, 50.f - 10.f / std::cos(30.f * math::kDeg2Rad), 1e-2f);
}

struct TriggerCounter : Component {
    int enters = 0;
    std::string lastOther;
    void OnTriggerEnter(Collider& other) override {
        ++enters;
        lastOther = other.name();
    }
};

TEST_F(EngineTest, TriggerEnterFiresOncePerOverlap) {
    BoxCollider* mover = AddBox("mover", {-30, 0, 0});
    mover->isTrigger = true;
    auto* moverCount = mover->gameObject()->AddComponent<TriggerCounter>();
    BoxCollider* still = AddBox("still", {0, 0, 0});
    auto* stillCount = still->gameObject()->AddComponent<TriggerCounter>();
    AddBox("solid-a", {0, 100, 0});
    AddBox("solid-b", {0, 104, 0});  // two non-triggers overlapping report nothing

    world.StepFrames(3);
    EXPECT_EQ(moverCount->enters, 0);
    mover->transform()->SetPosition({-5, 0, 0});
    world.StepFrames(10);  // overlapping through many physics steps
    EXPECT_EQ(moverCount->enters, 1);
    EXPECT_EQ(stillCount->enters, 1);
    EXPECT_EQ(moverCount->lastOther, "still");
    EXPECT_EQ(stillCount->lastOther, "mover");
    mover->transform()->SetPosition({5, 0, 0});  // still overlapping after a move
    world.StepFrames(3);
    EXPECT_EQ(moverCount->enters, 1);
    mover->transform()->SetPosition({30, 0, 0});
    world.StepFrames(3);
    mover->transform()->SetPosition({2, 0, 0});
    world.StepFrames(3);
    EXPECT_EQ(moverCount->enters, 2);
    // Deactivating ends the overlap; coming back is a new one.
    still->gameObject()->SetActive(false);
    world.StepFrames(2);
    still->gameObject()->SetActive(true);
    world.StepFrames(2);
    EXPECT_EQ(moverCount->enters, 3);
}

TEST_F(EngineTest, RigidbodyTorqueDragAndTurnStepAtTwoHundredths) {
    GameObject* go = GameObject::Create("stack");
    auto* body = go->AddComponent<Rigidbody>();
    body->angularDrag = 10.f;
    body->maxAngularVelocity = 1000.f;
    const float dt = Time::fixedDeltaTime();
    ASSERT_FLOAT_EQ(dt, 0.02f);

    // One step: the velocity gains torque / inertia * dt, then drag divides by 1 + c dt.
    body->AddTorque({0, -30, 0});
    world.Step(0.02f);
    const float w1 = 30.f * dt / (1.f + 10.f * dt);
    ExpectNear(body->angularVelocity, {0, -w1, 0});
    // The body turned by w dt about the velocity's axis.
    EXPECT_NEAR(math::Angle(go->transform()->rotation(), math::Identity()), w1 * dt * math::kRad2Deg, 1e-3f);

    // Held torque settles at torque / drag; with none it decays by 1 / (1 + c dt) per step.
    for (int i = 0; i < 200; ++i) {
        body->AddTorque({0, -30, 0});
        world.Step(0.02f);
    }
    EXPECT_NEAR(body->angularVelocity.y, -3.f, 1e-3f);
    world.Step(0.02f);
    EXPECT_NEAR(body->angularVelocity.y, -3.f / (1.f + 10.f * dt), 1e-3f);

    // A frame of 0.05 s runs two steps (0.01 s is carried over); a doubled inertia halves the gain.
    body->angularVelocity = Vector3(0.f);
    body->angularDrag = 0.f;
    body->inertiaTensor = Vector3(2.f);
    body->AddTorque({4, 0, 0}, ForceMode::Impulse);
    world.Step(0.05f);
    ExpectNear(body->angularVelocity, {2, 0, 0});
    body->maxAngularVelocity = 1.f;
    world.Step(0.02f);
    EXPECT_NEAR(math::Magnitude(body->angularVelocity), 1.f, 1e-5f);
}

TEST_F(EngineTest, CameraMapsScreenAndWorldBothWays) {
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    auto* camera = camObj->AddComponent<Camera>();
    camera->orthographicSize = 48.f;
    camObj->transform()->SetPosition({3, -2, -200});
    EXPECT_EQ(Camera::main(), camera);

    // The screen centre looks at the camera's axis; the top edge is one size above it.
    ExpectNear(camera->WorldToScreenPoint({3, -2, 0}), {270, 480, 200}, 1e-2f);
    ExpectNear(camera->WorldToScreenPoint({3, 46, 0}), {270, 960, 200}, 1e-2f);
    ExpectNear(camera->WorldToScreenPoint({3 + 27, -2, 0}), {270 + 27 * 10, 480, 200}, 1e-2f);

    const uint32_t seed = test::TestSeed(777);
    SCOPED_TRACE("QUILLOW_TEST_SEED=" + std::to_string(seed));
    Random rng(seed);
    for (const Vector3& euler : {Vector3(0.f), Vector3(-24, 38, 0), Vector3(10, 200, 35)}) {
        camObj->transform()->SetEulerAngles(euler);
        for (int i = 0; i < 50; ++i) {
            Vector3 p(rng.Range(-60.f, 60.f), rng.Range(-60.f, 60.f), rng.Range(-60.f, 60.f));
            Vector3 s = camera->WorldToScreenPoint(p);
            ExpectNear(camera->ScreenToWorldPoint(s), p, 1e-2f);
            // The ray through that pixel passes through the point.
            Ray ray = camera->ScreenPointToRay(s);
            ExpectNear(ray.direction, camObj->transform()->forward());
            ExpectNear(ray.GetPoint(s.z - camera->nearClipPlane), p, 1e-2f);
        }
    }
}

}  // namespace
}  // namespace quillow
