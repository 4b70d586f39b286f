// A physics step that finds nothing changed skips its pass; these scenes run twice, once as
// the engine runs them and once with every step and ray cast forced through the full pass,
// and the contacts, overlaps and ray hits of every frame must agree.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/engine/physics.h"
#include "platform/engine/transform.h"

namespace quillow {
namespace {

using quillow::testing::EngineTest;

struct NamedContacts : Component {
    std::vector<std::string>* log = nullptr;
    void OnTriggerEnter(Collider& other) override { log->push_back(name() + ">" + other.name()); }
};

// A turning body: it moves its collider inside the physics step, between frames' changes.
struct Spinner : Component {
    void Start() override { GetComponent<Rigidbody>()->angularVelocity = Vector3(0, 3.f, 0); }
};

BoxCollider* AddBox(std::vector<std::string>* log, const std::string& name, Vector3 position,
                    float size = 1.f, bool trigger = false, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(position);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = Vector3(size);
    box->isTrigger = trigger;
    go->AddComponent<NamedContacts>()->log = log;
    return box;
}

// A scene: builds its colliders, then changes them on some frames (and leaves others alone).
struct SkipCase {
    const char* name;
    std::function<void(std::vector<std::string>*)> build;
    std::function<void(int frame, std::vector<std::string>* log)> change;
};

// A row of blocks at rest, their triggers just short of their neighbours, as a board lies.
void BuildRow(std::vector<std::string>* log) {
    for (int i = 0; i < 6; ++i) {
        AddBox(log, "b" + std::to_string(i), {float(i), 0, 0});
        auto* trigger = GameObject::Find("b" + std::to_string(i))->AddComponent<BoxCollider>();
        trigger->isTrigger = true;
        trigger->size = Vector3(0.9f);
    }
}

template <class T>
T* Find(const char* name) {
    GameObject* go = GameObject::Find(name);
    return go ? go->GetComponent<T>() : nullptr;
}

const std::vector<SkipCase> kCases = {
    {"row at rest, then a trigger grows", BuildRow,
     [](int frame, std::vector<std::string>*) {
         if (frame == 5) GameObject::Find("b2")->GetComponents<BoxCollider>()[1]->size = Vector3(1.5f);
     }},
    {"a box becomes a trigger",
     [](std::vector<std::string>* log) {
         AddBox(log, "a", {0, 0, 0});
         AddBox(log, "b", {0.5f, 0, 0});
     },
     [](int frame, std::vector<std::string>*) {
         if (frame == 4) Find<BoxCollider>("a")->isTrigger = true;
     }},
    // Solid boxes alone make no pair (the shape editor's blocks): the first trigger still finds them.
    {"a trigger joins overlapping solid boxes",
     [](std::vector<std::string>* log) {
         AddBox(log, "a", {0, 0, 0});
         AddBox(log, "b", {0.5f, 0, 0});
     },
     [](int frame, std::vector<std::string>* log) {
         if (frame == 3) AddBox(log, "c", {0.25f, 0, 0}, 1.f, true);
     }},
    {"a centre slides into a neighbour", BuildRow,
     [](int frame, std::vector<std::string>*) {
         if (frame == 3)
             GameObject::Find("b1")->GetComponents<BoxCollider>()[1]->center = Vector3(0.6f, 0, 0);
     }},
    {"disable, enable and deactivate",
     [](std::vector<std::string>* log) {
         AddBox(log, "t", {0, 0, 0}, 1.f, true);
         AddBox(log, "o", {0.5f, 0, 0}, 1.f, false, GameObject::Create("holder")->transform());
     },
     [](int frame, std::vector<std::string>*) {
         // An inactive object is not found by name; its parent still is.
         GameObject* o = GameObject::Find("holder")->transform()->GetChild(0)->gameObject();
         if (frame == 2) Find<BoxCollider>("t")->SetEnabled(false);
         if (frame == 5) Find<BoxCollider>("t")->SetEnabled(true);
         if (frame == 7) o->SetActive(false);
         if (frame == 9) o->SetActive(true);
     }},
    {"a parent carries its child into a trigger",
     [](std::vector<std::string>* log) {
         GameObject* stack = GameObject::Create("stack");
         AddBox(log, "child", {0, 0, 0}, 1.f, false, stack->transform());
         AddBox(log, "gate", {3, 0, 0}, 1.f, true);
     },
     [](int frame, std::vector<std::string>*) {
         if (frame == 4) GameObject::Find("stack")->transform()->SetPosition({2.5f, 0, 0});
         if (frame == 8) GameObject::Find("stack")->transform()->SetPosition({0, 0, 0});
     }},
    {"a box is added and one destroyed",
     [](std::vector<std::string>* log) {
         AddBox(log, "t", {0, 0, 0}, 1.f, true);
     },
     [](int frame, std::vector<std::string>* log) {
         if (frame == 3) AddBox(log, "late", {0.4f, 0, 0});
         if (frame == 6) Destroy(GameObject::Find("late"));
         if (frame == 8) AddBox(log, "later", {-0.4f, 0, 0});
     }},
    {"a spinning bar sweeps the blocks between frames",
     [](std::vector<std::string>* log) {
         BoxCollider* bar = AddBox(log, "bar", {0, 0, 0}, 1.f, true);
         bar->size = Vector3(6, 0.2f, 0.2f);
         bar->gameObject()->AddComponent<Rigidbody>()->angularDrag = 0;
         bar->gameObject()->AddComponent<Spinner>();
         // On the bar's way: a turn about +y carries +x towards -z.
         for (int i = 0; i < 4; ++i) {
             const float a = glm::radians(10.f + 10.f * float(i));
             AddBox(log, "p" + std::to_string(i), {2 * std::cos(a), 0, -2 * std::sin(a)}, 0.3f);
         }
     },
     [](int, std::vector<std::string>*) {}},
};

struct Frame {
    std::vector<std::string> contacts;
    size_t overlaps = 0;
    std::string rayHit;
    bool operator==(const Frame&) const = default;
};

// Runs a case for 12 frames of one physics step each, then the ray casts of the frame.
std::vector<Frame> RunCase(const SkipCase& c, bool forceFull) {
    World world;
    world.SetFixedClock(0.02f);
    std::vector<std::string> log;
    c.build(&log);
    std::vector<Frame> frames;
    for (int frame = 0; frame < 12; ++frame) {
        c.change(frame, &log);
        if (forceFull) PhysicsChanges::Note();
        world.Step();
        Frame f;
        f.contacts.swap(log);
        f.overlaps = world.physics().overlapCount();
        if (forceFull) PhysicsChanges::Note();
        RaycastHit hit;
        if (Physics::Raycast(Ray({-10, 0, 0}, {1, 0, 0}), hit)) f.rayHit = hit.gameObject()->name;
        frames.push_back(std::move(f));
    }
    return frames;
}

TEST_F(EngineTest, SkippedPhysicsStepsAgreeWithFullOnes) {
    for (const SkipCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<Frame> skipped = RunCase(c, false);
        const std::vector<Frame> full = RunCase(c, true);
        ASSERT_EQ(skipped.size(), full.size());
        bool anyContact = false;
        for (size_t i = 0; i < full.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            EXPECT_EQ(skipped[i].contacts, full[i].contacts);
            EXPECT_EQ(skipped[i].overlaps, full[i].overlaps);
            EXPECT_EQ(skipped[i].rayHit, full[i].rayHit);
            anyContact |= !full[i].contacts.empty();
        }
        // Each scene is built to make at least one contact after a quiet frame.
        EXPECT_TRUE(anyContact);
    }
}

// The step's walks leave out components that never override a callback, but a component that
// does keeps getting it, also after others left the list or were destroyed.
TEST_F(EngineTest, UpdateListsKeepOnlyOverriddenCallbacks) {
    struct Plain : Component {};
    struct Fixed : Component {
        int* count = nullptr;
        void FixedUpdate() override { ++*count; }
    };
    int fixedCalls = 0;
    std::vector<GameObject*> plains;
    for (int i = 0; i < 5; ++i) plains.push_back(GameObject::Create("plain"));
    for (GameObject* p : plains) p->AddComponent<Plain>();
    auto* fixed = GameObject::Create("fixed")->AddComponent<Fixed>();
    fixed->count = &fixedCalls;
    world.SetFixedClock(0.02f);
    world.StepFrames(3);
    Destroy(plains[1]);
    GameObject::Create("late")->AddComponent<Plain>();
    world.StepFrames(3);
    EXPECT_EQ(fixedCalls, 6);
    fixed->SetEnabled(false);
    world.StepFrames(2);
    fixed->SetEnabled(true);
    world.StepFrames(2);
    EXPECT_EQ(fixedCalls, 8);
}

}  // namespace
}  // namespace quillow
