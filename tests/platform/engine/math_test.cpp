#include "platform/engine/math.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/world.h"
#include "rules/board.h"
#include "support/seed.h"

namespace quillow {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct RotationCase {
    BlockType type;
    Vector3 down;  // the block's rotation applied to (0, -1, 0)
};

// The board's orientation table only holds when the engine's Euler order and handedness are
// the ones the board was laid out for, so this runs the board's own GetRotation through it.
TEST(MathTest, BoardRotationTableSendsDownAlongEachDirection) {
    const RotationCase cases[] = {
        {BlockType::DOWN, {0, -1, 0}}, {BlockType::UP, {0, 1, 0}},    {BlockType::LEFT, {0, 0, -1}},
        {BlockType::RIGHT, {0, 0, 1}}, {BlockType::BACK, {-1, 0, 0}}, {BlockType::FRONT, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("block type " + std::to_string(int(c.type)));
        const Vector3 euler = GetRotation(int(c.type));
        ExpectNear(math::Euler(euler) * Vector3(0, -1, 0), c.down);
        // The same through a transform, as a spawned block is set up.
        World world;
        Transform* t = GameObject::Create("block")->transform();
        t->SetLocalEulerAngles(euler);
        ExpectNear(t->TransformDirection(Vector3(0, -1, 0)), c.down);
    }
    for (int other : {-1, 0, 7, 8}) ExpectNear(GetRotation(other), Vector3(0.f));
}

TEST(MathTest, EulerAppliesZThenXThenY) {
    // z first turns +x to +y, x then turns +y to +z, y then turns +z to +x.
    Quaternion q = math::Euler(90, 90, 90);
    ExpectNear(q * Vector3(1, 0, 0), Vector3(1, 0, 0));
    // +y: z turns it to -x, x leaves it, y turns -x to +z. Another order would differ.
    ExpectNear(q * Vector3(0, 1, 0), Vector3(0, 0, 1));
    // The left-handed sense: +90 about y turns forward (+z) to right (+x).
    ExpectNear(math::Euler(0, 90, 0) * Vector3(0, 0, 1), Vector3(1, 0, 0));
}

TEST(MathTest, EulerAnglesRoundTripsRandomRotations) {
    const uint32_t seed = test::TestSeed(12345);
    SCOPED_TRACE("QUILLOW_TEST_SEED=" + std::to_string(seed));
    Random rng(seed);
    for (int i = 0; i < 500; ++i) {
        Vector3 e(rng.Range(-360.f, 360.f), rng.Range(-360.f, 360.f), rng.Range(-360.f, 360.f));
        if (i % 50 == 0) e.x = 90;  // gimbal lock
        Quaternion q = math::Euler(e);
        Vector3 back = math::EulerAngles(q);
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(back[k], 0.f);
            EXPECT_LT(back[k], 360.f);
        }
        EXPECT_LT(math::Angle(q, math::Euler(back)), 0.05f) << "euler " << e.x << "," << e.y << "," << e.z;
    }
    ExpectNear(math::EulerAngles(math::Euler(-10, 10, 0)), Vector3(350, 10, 0), 1e-3f);
}

TEST(MathTest, VectorSlerpTurnsAlongTheArcWithLinearLength) {
    Vector3 a(10, 0, 0), b(0, 20, 0);
    Vector3 mid = math::Slerp(a, b, 0.5f);
    EXPECT_NEAR(math::Magnitude(mid), 15.f, 1e-4f);
    EXPECT_NEAR(math::Angle(mid, a), 45.f, 1e-3f);
    ExpectNear(math::Slerp(a, b, 0.f), a);
    ExpectNear(math::Slerp(a, b, 1.f), b);
    ExpectNear(math::Slerp(a, b, 2.f), b);  // clamped
    // Opposite directions still follow a great arc of constant length.
    Vector3 opp = math::Slerp(Vector3(0, 0, 5), Vector3(0, 0, -5), 0.5f);
    EXPECT_NEAR(math::Magnitude(opp), 5.f, 1e-4f);
    EXPECT_NEAR(opp.z, 0.f, 1e-4f);
    // A zero vector falls back to a straight line.
    ExpectNear(math::Slerp(Vector3(0.f), b, 0.25f), Vector3(0, 5, 0));
}

TEST(MathTest, MoveTowardsStopsOnTheTarget) {
    ExpectNear(math::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
    ExpectNear(math::MoveTowards({0, 0, 0}, {10, 0, 0}, 30), {10, 0, 0});
    ExpectNear(math::MoveTowards({1, 1, 1}, {1, 1, 1}, 1), {1, 1, 1});
    ExpectNear(math::MoveTowards({0, 0, 0}, {3, 4, 0}, 2.5f), {1.5f, 2, 0});
    EXPECT_FLOAT_EQ(math::MoveTowards(5.f, 0.f, 2.f), 3.f);
}

TEST(MathTest, QuaternionSlerpTakesTheShortWay) {
    Quaternion a = math::Euler(0, 10, 0), b = math::Euler(0, 350, 0);
    EXPECT_NEAR(math::Angle(math::Slerp(a, b, 0.5f), math::Identity()), 0.f, 1e-2f);
    EXPECT_NEAR(math::Angle(a, b), 20.f, 1e-3f);
}

}  // namespace
}  // namespace quillow
