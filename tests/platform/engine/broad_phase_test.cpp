// The broad phase against a plain scan of every collider: trigger contacts and ray casts on
// random scenes where boxes span several cells, cross cells, dwarf the grid or sit in a
// turning tree, and fixed cases for long rays, ties and layer masks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine_fixture.h"
#include "platform/engine/physics.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "support/seed.h"

namespace quillow {
namespace {

using quillow::testing::EngineTest;

// Records every trigger contact its object receives.
struct ContactLog : Component {
    std::vector<std::pair<GameObject*, Collider*>>* log = nullptr;
    void OnTriggerEnter(Collider& other) override { log->emplace_back(gameObject(), &other); }
};

bool Live(const BoxCollider* c) {
    return c->enabled() && c->gameObject()->activeInHierarchy();
}

// A scene of boxes: a lattice in a turning stack (the board), free boxes of many sizes, a
// floor far larger than any cell, a long bar across many cells, and a pair of colliders on one
// object as the blocks have.
class BoxScene {
public:
    BoxScene(Random& random, std::vector<std::pair<GameObject*, Collider*>>* log)
        : random_(random), log_(log) {
        stack_ = GameObject::Create("stack")->transform();
        stack_->SetPosition({3, -4, 20});
        stack_->SetEulerAngles({-10, 10, 0});
        for (int x = 0; x < 6; ++x)
            for (int y = 0; y < 6; ++y)
                for (int z = 0; z < 4; ++z) {
                    GameObject* go = Add("cell", stack_, {x * 10.f - 25, y * 10.f - 25, z * 10.f - 15}, 1.f);
                    go->transform()->SetLocalScale(Vector3(10.f));
                    boxes_.back()->isTrigger = (x + y + z) % 3 == 0;
                    if ((x + y + z) % 5 == 0) {
                        auto* trigger = go->AddComponent<BoxCollider>();
                        trigger->isTrigger = true;
                        trigger->size = Vector3(0.96f);
                        boxes_.push_back(trigger);
                    }
                }
        for (int i = 0; i < 120; ++i) {
            const float size = i % 10 == 0 ? random_.Range(20.f, 60.f) : random_.Range(0.2f, 12.f);
            Add("free", nullptr, RandomPoint(), size);
            boxes_.back()->isTrigger = random_.Range(0, 100) < 40;
        }
        Add("floor", nullptr, {0, -80, 0}, 1.f)->transform()->SetLocalScale({5000, 2, 5000});
        boxes_.back()->isTrigger = true;
        Add("bar", nullptr, {0, 0, 0}, 1.f)->transform()->SetLocalScale({400, 1.5f, 1.5f});
        boxes_.back()->isTrigger = true;
    }

    const std::vector<BoxCollider*>& boxes() const { return boxes_; }
    Vector3 RandomPoint() {
        return {random_.Range(-90.f, 90.f), random_.Range(-90.f, 90.f), random_.Range(-90.f, 90.f)};
    }

    // One round of changes: a few boxes or most of them, so both the small and the large
    // change sets are met.
    void Change(bool many) {
        const int moves = many ? int(boxes_.size()) : random_.Range(1, 4);
        for (int k = 0; k < moves; ++k) {
            BoxCollider* box = boxes_[size_t(random_.Range(0, int(boxes_.size())))];
            Transform* t = box->transform();
            switch (random_.Range(0, 7)) {
                case 0:  // a jump to anywhere
                    t->SetLocalPosition(t->parent() ? RandomPoint() * 0.4f : RandomPoint());
                    break;
                case 1:  // a nudge, often across a cell border
                    t->SetLocalPosition(t->localPosition() + Vector3(random_.Range(-6.f, 6.f),
                                                                     random_.Range(-6.f, 6.f),
                                                                     random_.Range(-6.f, 6.f)) /
                                                                 t->localScale().x);
                    break;
                case 2:
                    t->SetLocalEulerAngles({random_.Range(0.f, 360.f), random_.Range(0.f, 360.f), 0});
                    break;
                case 3:
                    if (!t->parent()) t->SetLocalScale(Vector3(random_.Range(0.2f, 30.f)));
                    break;
                case 4:
                    box->gameObject()->SetActive(!box->gameObject()->activeSelf());
                    break;
                case 5:
                    box->SetEnabled(!box->enabled());
                    break;
                default:
                    break;
            }
        }
        // The stack turns as a whole now and then: its pairs keep their state, pairs with
        // boxes outside it do not.
        if (random_.Range(0, 3) == 0)
            stack_->SetEulerAngles({random_.Range(-40.f, 40.f), random_.Range(0.f, 360.f), 0});
    }

    // Pairs that overlap now by testing every pair.
    std::set<std::pair<Collider*, Collider*>> Overlapping() const {
        std::set<std::pair<Collider*, Collider*>> out;
        for (size_t i = 0; i < boxes_.size(); ++i)
            for (size_t j = i + 1; j < boxes_.size(); ++j) {
                BoxCollider* a = boxes_[i];
                BoxCollider* b = boxes_[j];
                if (!Live(a) || !Live(b) || (!a->isTrigger && !b->isTrigger)) continue;
                if (a->transform()->IsChildOf(b->transform()) || b->transform()->IsChildOf(a->transform()))
                    continue;
                if (a->Overlaps(*b)) out.insert({std::min<Collider*>(a, b), std::max<Collider*>(a, b)});
            }
        return out;
    }

private:
    GameObject* Add(const char* name, Transform* parent, Vector3 position, float size) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform()->SetLocalPosition(position);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = Vector3(size);
        go->AddComponent<ContactLog>()->log = log_;
        go->SetLayer(int(boxes_.size() % 4));
        boxes_.push_back(box);
        return go;
    }

    Random& random_;
    std::vector<std::pair<GameObject*, Collider*>>* log_;
    Transform* stack_ = nullptr;
    std::vector<BoxCollider*> boxes_;
};

TEST_F(EngineTest, TriggerContactsMatchATestOfEveryPair) {
    const uint32_t seed = test::TestSeed();
    SCOPED_TRACE("QUILLOW_TEST_SEED=" + std::to_string(seed));
    Random random(seed);
    std::vector<std::pair<GameObject*, Collider*>> log;
    BoxScene scene(random, &log);
    std::set<std::pair<Collider*, Collider*>> before;
    for (int step = 0; step < 80; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        if (step > 0) scene.Change(step % 4 == 1);
        log.clear();
        world.Step(0.02f);
        const auto now = scene.Overlapping();
        ASSERT_EQ(world.physics().overlapCount(), now.size());
        std::multiset<std::pair<GameObject*, Collider*>> want;
        for (const auto& [a, b] : now)
            if (!before.count({a, b})) {
                want.insert({a->gameObject(), b});
                want.insert({b->gameObject(), a});
            }
        const std::multiset<std::pair<GameObject*, Collider*>> got(log.begin(), log.end());
        ASSERT_EQ(got, want);
        before = now;
    }
}

TEST_F(EngineTest, RaycastsMatchAScanOfEveryCollider) {
    const uint32_t seed = test::TestSeed();
    SCOPED_TRACE("QUILLOW_TEST_SEED=" + std::to_string(seed));
    Random random(seed);
    std::vector<std::pair<GameObject*, Collider*>> log;
    BoxScene scene(random, &log);
    world.Step(0.02f);
    for (int round = 0; round < 12; ++round) {
        // Changes after the last step must show in the casts too.
        if (round > 0) scene.Change(round % 3 == 0);
        if (round % 2 == 0) world.Step(0.02f);
        for (int k = 0; k < 60; ++k) {
            const Vector3 origin = scene.RandomPoint() * 2.f;
            const Vector3 towards = k % 3 == 0 ? Vector3(0.f) : scene.RandomPoint();
            Vector3 dir = towards - origin;
            if (k % 7 == 0) dir = Vector3(1, 0, 0);  // along an axis, through a row of cells
            const float length = k % 4 == 0 ? 1e30f : random.Range(1.f, 400.f);
            const int mask = k % 5 == 0 ? Physics::kAllLayers : random.Range(1, 16);
            const bool triggers = k % 2 == 0;
            const Ray ray(origin, dir);
            SCOPED_TRACE("round " + std::to_string(round) + " ray " + std::to_string(k));

            std::vector<std::pair<float, size_t>> want;
            for (size_t i = 0; i < scene.boxes().size(); ++i) {
                BoxCollider* b = scene.boxes()[i];
                RaycastHit h;
                if (!Live(b) || (!triggers && b->isTrigger) || !(mask & Physics::LayerMaskOf(b->layer())))
                    continue;
                if (b->Raycast(ray, length, h)) want.emplace_back(h.distance, i);
            }
            std::sort(want.begin(), want.end());
            RaycastHit hit;
            const bool got = Physics::Raycast(ray, length, mask, hit, triggers);
            ASSERT_EQ(got, !want.empty());
            if (got) {
                EXPECT_EQ(hit.collider, scene.boxes()[want[0].second]);
                EXPECT_FLOAT_EQ(hit.distance, want[0].first);
            }
            const std::vector<RaycastHit> all = Physics::RaycastAll(ray, length, mask, triggers);
            ASSERT_EQ(all.size(), want.size());
            for (size_t i = 0; i < all.size(); ++i)
                EXPECT_EQ(all[i].collider, scene.boxes()[want[i].second]) << i;
        }
    }
}

BoxCollider* AddBox(const char* name, Vector3 position, Vector3 size, int layer = 0) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(layer);
    go->transform()->SetPosition(position);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    return box;
}

TEST_F(EngineTest, LongRaysTiesAndHugeBoxes) {
    // A row of 200 boxes along x, one layer per block of 50, a block of a thousand boxes aside
    // (so the ray walks the grid rather than testing every box), and a box a thousand times larger.
    std::vector<BoxCollider*> row;
    for (int i = 0; i < 200; ++i) row.push_back(AddBox("row", {i * 10.f, 0, 0}, Vector3(9.f), i / 50));
    for (int i = 0; i < 1000; ++i)
        AddBox("aside", {i % 10 * 10.f, 100.f + i / 10 % 10 * 10.f, i / 100 * 10.f}, Vector3(9.f), 4);
    BoxCollider* huge = AddBox("huge", {0, 0, 5000}, Vector3(9000.f), 5);
    // Two boxes whose near faces coincide, one a long bar in a coarser size class than the other.
    BoxCollider* twinA = AddBox("twin-a", {0, 50, 498}, {4, 4, 1000}, 6);
    BoxCollider* twinB = AddBox("twin-b", {0, 50, 0}, Vector3(4.f), 7);
    world.Step(0.02f);

    const Ray along({-1000, 0, 0}, {1, 0, 0});
    struct Case {
        const char* name;
        Ray ray;
        int mask;
        const Collider* expected;
        float distance;
    };
    const Case cases[] = {
        {"first of the row", along, Physics::kAllLayers, row[0], 995.5f},
        {"first of the third block", along, Physics::LayerMaskOf(2), row[100], 1995.5f},
        {"last block, from inside the row", Ray({1000, 0, 0}, {1, 0, 0}), Physics::LayerMaskOf(3), row[150],
         495.5f},
        {"backwards along the row", Ray({3000, 0, 0}, {-1, 0, 0}), Physics::kAllLayers, row[199], 1005.5f},
        {"the huge box from outside", Ray({0, 0, -5000}, {0, 0, 1}), Physics::LayerMaskOf(5), huge, 5500.f},
        {"not the huge box from inside it", Ray({0, 0, 1000}, {0, 0, 1}), Physics::LayerMaskOf(5), nullptr,
         0},
        {"a tie goes to the earlier collider", Ray({0, 50, -100}, {0, 0, 1}),
         Physics::LayerMaskOf(6) | Physics::LayerMaskOf(7), twinA, 98.f},
        {"the later twin alone", Ray({0, 50, -100}, {0, 0, 1}), Physics::LayerMaskOf(7), twinB, 98.f},
        {"a ray through empty space", Ray({0, 500, 0}, {1, 0, 0}),
         Physics::kAllLayers & ~Physics::LayerMaskOf(5), nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool got = Physics::Raycast(c.ray, 1e30f, c.mask, hit);
        ASSERT_EQ(got, c.expected != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.collider, c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-2f);
    }
    // Every box of the row, nearest first.
    const std::vector<RaycastHit> all = Physics::RaycastAll(along, 1e30f, 0xF);
    ASSERT_EQ(all.size(), row.size());
    for (size_t i = 0; i < row.size(); ++i) EXPECT_EQ(all[i].collider, row[i]) << i;

    // A box moved since the last step is met where it is now.
    row[0]->transform()->SetPosition({0, 0, -300});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(along, 1e30f, Physics::kAllLayers, hit));
    EXPECT_EQ(hit.collider, row[1]);
}

// Boxes too far out or too large for the grid's cell numbers are still met, by contacts and by
// rays: two far off, and one around a block of a hundred small ones.
TEST_F(EngineTest, BoxesBeyondTheGridStillMeet) {
    std::vector<BoxCollider*> small;
    for (int i = 0; i < 100; ++i)
        small.push_back(AddBox("small", {i % 10 * 2.f, i / 10 * 2.f, 0}, Vector3(0.01f)));
    BoxCollider* far = AddBox("far", {1e9f, 0, 0}, Vector3(1e3f));
    far->isTrigger = true;
    std::vector<std::pair<GameObject*, Collider*>> log;
    far->gameObject()->AddComponent<ContactLog>()->log = &log;
    BoxCollider* other = AddBox("other", {1e9f + 400, 0, 0}, Vector3(1e3f));
    world.Step(0.02f);
    EXPECT_EQ(world.physics().overlapCount(), 1u);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].second, other);

    BoxCollider* around = AddBox("around", {0, 0, 0}, Vector3(1e8f));
    around->isTrigger = true;
    log.clear();
    around->gameObject()->AddComponent<ContactLog>()->log = &log;
    for (BoxCollider* b : small) b->transform()->SetPosition(b->transform()->position() + Vector3(0.5f));
    world.Step(0.02f);
    EXPECT_EQ(world.physics().overlapCount(), 101u);
    EXPECT_EQ(log.size(), 100u);
    around->SetEnabled(false);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({1e9f + 400, 0, -1e4f}, {0, 0, 1}), 1e30f, Physics::kAllLayers, hit));
    EXPECT_TRUE(hit.collider == far || hit.collider == other);
    EXPECT_EQ(Physics::RaycastAll(Ray({1e9f + 400, 0, -1e4f}, {0, 0, 1}), 1e30f, Physics::kAllLayers).size(),
              2u);
}

}  // namespace
}  // namespace quillow
