/*
 * Checks object lifetimes, callback order, component lookup, transforms, fixed stepping and
 * application events in a world that each test advances by hand. Recorder components append their
 * callbacks to the fixture's log; a test steps the world, compares the log, and clears it between
 * phases so that an expectation covers one phase. Creating, activating and enabling run their
 * callbacks at once, whereas Start, Update and a plain Destroy wait for a Step. Tests of refused
 * operations install a LogCapture before the call and then look for part of the logged message.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace quillow {
namespace {

using quillow::testing::EngineTest;
using ::testing::ElementsAre;

// Records every callback as "<id>:<callback>".
struct Recorder : Component {
    Recorder(std::vector<std::string>* log_, std::string id_) : log(log_), id(std::move(id_)) {}
    std::vector<std::string>* log = nullptr;
    std::string id;
    int value = 0;
    // Starts at -1 rather than 0, so that "Awake has not run" differs from "Awake saw the default
    // value".
    int valueAtAwake = -1;
    void Note(const char* what) {
        // A recorder without a log still runs its callbacks but leaves no trace.
        if (log) log->push_back(id + ":" + what);
    }
    void Awake() override {
        // The copy is what lets a test tell which fields were already set when Awake ran; value
        // itself can change later.
        valueAtAwake = value;
        Note("Awake");
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

Recorder* AddRecorder(GameObject* go, std::vector<std::string>& log, std::string id, int startOrder = 0) {
    // Log and id go in through the constructor: Awake runs inside AddComponent.
    auto* r = go->AddComponent<Recorder>(&log, std::move(id));
    // Setting the order after AddComponent is early enough, because Start waits for a later Step.
    r->startOrder = startOrder;
    return r;
}

TEST_F(EngineTest, AwakeAndEnableAtCreationStartBeforeTheFirstUpdate) {
    GameObject* go = GameObject::Create("a");
    AddRecorder(go, log, "a");
    EXPECT_THAT(log, ElementsAre("a:Awake", "a:OnEnable"));
    log.clear();
    world.Step();
    world.Step();
    // Start comes once, ahead of the first Update; the second step adds an Update only.
    EXPECT_THAT(log, ElementsAre("a:Start", "a:Update", "a:Update"));
}

TEST_F(EngineTest, StartRunsInStartOrderThenCreationOrder) {
    GameObject* go = GameObject::Create("g");
    // The orders are 10, 10, -5 and 0, so sorting gives game, plain, data, late. The tie at 10 is
    // settled by creation, which puts data before late.
    AddRecorder(go, log, "data", 10);
    AddRecorder(go, log, "late", 10);
    AddRecorder(go, log, "game", -5);
    AddRecorder(go, log, "plain");
    log.clear();
    world.Step();
    std::vector<std::string> starts;
    // The step also logs Update entries, so only the Start entries are compared.
    for (auto& l : log)
        if (l.ends_with(":Start")) starts.push_back(l);
    EXPECT_THAT(starts, ElementsAre("game:Start", "plain:Start", "data:Start", "late:Start"));
}

TEST_F(EngineTest, InstantiateDefersAwakeUntilTheTemplateHasSetItsFields) {
    Template tmpl([&](Transform* parent) {
        GameObject* root = GameObject::Create("root", parent);
        auto* r = AddRecorder(root, log, "root");
        r->value = 42;
        GameObject* child = GameObject::Create("child", root->transform());
        AddRecorder(child, log, "child")->value = 7;
        // Checked while the template is still building: AddComponent has returned twice, yet no
        // callback has run, unlike with objects created outside Instantiate.
        EXPECT_TRUE(log.empty());
        return root;
    });
    GameObject* parent = GameObject::Create("parent");
    GameObject* made = Instantiate(tmpl, parent->transform());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform()->parent(), parent->transform());
    // 42 and not the default 0: Awake ran after the template had assigned the field.
    EXPECT_EQ(made->GetComponent<Recorder>()->valueAtAwake, 42);
    // The search in children starts with the object itself, so root's own recorder comes first and
    // the count below is 2.
    EXPECT_EQ(made->GetComponentInChildren<Recorder>(), made->GetComponent<Recorder>());
    EXPECT_EQ(made->GetComponentsInChildren<Recorder>().size(), 2u);
    // An object gets both Awake and OnEnable before its child gets Awake; the two callbacks are
    // not run in separate passes over the tree.
    EXPECT_THAT(log, ElementsAre("root:Awake", "root:OnEnable", "child:Awake", "child:OnEnable"));

    LogCapture capture;
    EXPECT_EQ(Instantiate(Template{}), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "template is empty"));
}

TEST_F(EngineTest, DeactivatingAParentDisablesChildrenAndAwakeWaitsForActivation) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c", parent->transform());
    AddRecorder(child, log, "c");
    parent->SetActive(false);
    // The child's own flag is untouched by the parent; only its effective state changes.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());

    // Created under an inactive parent: no Awake until it becomes active.
    GameObject* late = GameObject::Create("late", parent->transform());
    AddRecorder(late, log, "late");
    world.Step();
    // The step adds nothing: c is disabled and late has not been awakened.
    EXPECT_THAT(log, ElementsAre("c:Awake", "c:OnEnable", "c:OnDisable"));
    log.clear();

    parent->SetActive(true);
    // Awake runs once in a component's life, so c gets only OnEnable here, while late gets its
    // first Awake.
    EXPECT_THAT(log, ElementsAre("c:OnEnable", "late:Awake", "late:OnEnable"));
    log.clear();
    world.Step();
    // Both Starts precede both Updates. c starts only now because it was deactivated before its
    // first step.
    EXPECT_THAT(log, ElementsAre("c:Start", "late:Start", "c:Update", "late:Update"));

    // A disabled component gets no Update, and OnDisable / OnEnable when toggled.
    log.clear();
    auto* rc = child->GetComponent<Recorder>();
    rc->SetEnabled(false);
    world.Step();
    rc->SetEnabled(true);
    // The toggles call back immediately, on either side of the step's single Update. Enabling
    // again brings no second Start.
    EXPECT_THAT(log, ElementsAre("c:OnDisable", "late:Update", "c:OnEnable"));
}

TEST_F(EngineTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* victim = GameObject::Create("victim", parent->transform());
    GameObject* grandchild = GameObject::Create("gc", victim->transform());
    AddRecorder(grandchild, log, "gc");
    // References are taken while the objects live; after the step only these, not the raw
    // pointers, can be asked whether the objects still exist.
    ObjectRef<GameObject> victimRef = victim;
    ObjectRef<Recorder> recRef = grandchild->GetComponent<Recorder>();

    struct Killer : Component {
        ObjectRef<GameObject> target;
        bool sawAliveAfterDestroy = false;
        void Update() override {
            if (!target) return;
            Destroy(target.get());
            // Destroy only marks the target, so within the same Update the reference still holds
            // and the name can still be read.
            sawAliveAfterDestroy = bool(target) && target->name == "victim";
        }
    };
    auto* killer = parent->AddComponent<Killer>();
    killer->target = victim;
    // Counted after everything has been created, so that only the destruction changes it.
    size_t before = world.objectCount();
    world.Step();
    EXPECT_TRUE(killer->sawAliveAfterDestroy);
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(recRef);
    EXPECT_EQ(parent->transform()->childCount(), 0);
    // Victim and its child make the difference of 2. The recorder that goes with them does not
    // count, so the number is of game objects.
    EXPECT_EQ(world.objectCount(), before - 2);
    // The log also holds the earlier callbacks of gc, so only the presence of these two is
    // checked, not their order.
    EXPECT_THAT(log, ::testing::IsSupersetOf({"gc:OnDisable", "gc:OnDestroy"}));

    // Calling through the stale reference is reported, not a crash.
    EXPECT_THROW(victimRef->SetActive(true), MissingReferenceException);
}

TEST_F(EngineTest, ACallbackThatUsesADestroyedReferenceIsLoggedAndTheFrameGoesOn) {
    struct User : Component {
        ObjectRef<GameObject> other;
        int updates = 0;
        void Update() override {
            // Counted before the call that throws, so failed updates are included.
            ++updates;
            other->SetActive(false);  // throws once other is gone
        }
    };
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    auto* user = a->AddComponent<User>();
    user->other = b;
    AddRecorder(a, log, "after");
    // Gone before the first step, so the reference is already stale in both frames.
    DestroyImmediate(b);
    LogCapture capture;
    world.Step();
    world.Step();
    // The failure ends that one callback only: User is updated again in the next frame, and the
    // recorder on the same object misses neither Update.
    EXPECT_EQ(user->updates, 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "after:Update"), 2);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Update of User on 'a' failed: Missing reference"));
}

TEST_F(EngineTest, DestroyingAComponentKeepsItsObject) {
    GameObject* go = GameObject::Create("go");
    auto* r = AddRecorder(go, log, "r");
    Destroy(r);
    EXPECT_NE(go->GetComponent<Recorder>(), nullptr);
    world.Step();
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    // A component waiting to be destroyed is already left out of the step's Update.
    EXPECT_EQ(std::count(log.begin(), log.end(), "r:Update"), 0);
    LogCapture capture;
    Destroy(go->transform());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Destroying a Transform is not allowed"));
}

struct RegisteredBase : Component {
    using RegistryType = RegisteredBase;
};
// Inherits RegistryType from its base, so both types share one registry and a query for the base
// also finds this one.
struct RegisteredDerived : RegisteredBase {};

TEST_F(EngineTest, RegistryEnumeratesActiveComponentsIncludingSubclasses) {
    using Base = RegisteredBase;
    using Derived = RegisteredDerived;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* c = GameObject::Create("c");
    a->AddComponent<Base>();
    b->AddComponent<Derived>();
    c->AddComponent<Derived>()->SetEnabled(false);
    std::vector<std::string> seen;
    world.ForEachActive<Base>([&](Base& x) { seen.push_back(x.name()); });
    // b is found through its base type; c is missing because its component is disabled.
    EXPECT_THAT(seen, ElementsAre("a", "b"));
    Destroy(a);
    world.Step();
    seen.clear();
    world.ForEachRegistered<Derived>([&](Derived& x) { seen.push_back(x.name()); });
    // Unlike ForEachActive, this also visits the disabled c. Asking for the derived type leaves
    // out plain base components.
    EXPECT_THAT(seen, ElementsAre("b", "c"));
}

TEST_F(EngineTest, TransformHierarchyKeepsWorldPoseOnReparent) {
    GameObject* parent = GameObject::Create("parent");
    Transform* p = parent->transform();
    p->SetLocalPosition({10, 0, 0});
    p->SetLocalEulerAngles({0, 90, 0});
    p->SetLocalScale(Vector3(2.f));
    GameObject* child = GameObject::Create("child", p);
    Transform* c = child->transform();
    c->SetLocalPosition({0, 0, 1});
    // Local +z of the parent is world +x (y by +90), scaled by 2.
    Vector3 world = c->position();
    // Worked through: (0, 0, 1) scaled by 2 is (0, 0, 2), turned by 90 degrees about y is (2, 0,
    // 0), and the parent's 10 makes x 12.
    EXPECT_NEAR(world.x, 12.f, 1e-4f);
    EXPECT_NEAR(world.z, 0.f, 1e-4f);
    EXPECT_NEAR(c->lossyScale().x, 2.f, 1e-4f);
    Vector3 back = p->InverseTransformPoint(world);
    EXPECT_NEAR(back.z, 1.f, 1e-4f);

    // With true the world pose is kept, so the local values absorb what the parent contributed:
    // position 12 and scale 2.
    c->SetParent(nullptr, true);
    EXPECT_NEAR(c->position().x, 12.f, 1e-4f);
    EXPECT_NEAR(c->localScale().x, 2.f, 1e-4f);
    // With false the local values are kept as they are, so x stays 12 and the world pose changes.
    c->SetParent(p, false);
    EXPECT_NEAR(c->localPosition().x, 12.f, 1e-4f);
    EXPECT_EQ(c->GetSiblingIndex(), 0);

    GameObject* second = GameObject::Create("second", p);
    second->transform()->SetAsFirstSibling();
    EXPECT_EQ(p->GetChild(0), second->transform());
    EXPECT_EQ(p->Find("child"), c);

    LogCapture capture;
    // c is a child of p at this point, so the request is refused and p stays a root.
    p->SetParent(c);  // a cycle
    EXPECT_EQ(p->parent(), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "own descendant"));
}

TEST_F(EngineTest, LayerOutsideTheRangeIsRefused) {
    GameObject* go = GameObject::Create("go");
    // A valid layer is set first, so the check after the refusal shows that the old value was
    // kept.
    go->SetLayer(8);
    LogCapture capture;
    go->SetLayer(32);
    EXPECT_EQ(go->layer(), 8);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "layer 32"));
}

TEST_F(EngineTest, FixedUpdateRunsEveryTwoHundredthsOfGameTime) {
    struct Counter : Component {
        int fixed = 0;
        float dtInFixed = 0;
        void FixedUpdate() override {
            ++fixed;
            // Inside FixedUpdate deltaTime is the fixed step, not the 1/60 s of the frame.
            dtInFixed = Time::deltaTime();
        }
    };
    auto* c = GameObject::Create("c")->AddComponent<Counter>();
    world.StepFrames(60);  // one second at 1/60
    // One second divided by 0.02 s gives 50 steps over 60 frames, so some frames run no fixed
    // step.
    EXPECT_EQ(c->fixed, 50);
    EXPECT_FLOAT_EQ(c->dtInFixed, 0.02f);
    EXPECT_EQ(Time::frameCount(), 60);
    EXPECT_NEAR(Time::time(), 1.f, 1e-5f);
    Time::SetTimeScale(0.f);
    world.StepFrames(10);
    // At time scale 0 game time stands still and no fixed step comes due, while unscaled time goes
    // on counting: 60 + 10 frames.
    EXPECT_EQ(c->fixed, 50);
    EXPECT_NEAR(Time::unscaledTime(), 70.f / 60.f, 1e-5f);
}

TEST_F(EngineTest, ApplicationEventsReachEnabledComponents) {
    struct Listener : Component {
        std::vector<std::string> got;
        void OnApplicationFocus(bool f) override { got.push_back(f ? "focus" : "blur"); }
        void OnApplicationPause(bool p) override { got.push_back(p ? "pause" : "resume"); }
        void OnApplicationQuit() override { got.push_back("quit"); }
    };
    auto* on = GameObject::Create("on")->AddComponent<Listener>();
    auto* off = GameObject::Create("off")->AddComponent<Listener>();
    off->gameObject()->SetActive(false);
    world.BroadcastApplicationFocus(false);
    world.BroadcastApplicationPause(true);
    world.BroadcastApplicationQuit();
    EXPECT_THAT(on->got, ElementsAre("blur", "pause", "quit"));
    // Quit reaches even the component on an inactive object, which missed the focus and pause
    // events.
    EXPECT_THAT(off->got, ElementsAre("quit"));
}

}  // namespace
}  // namespace quillow
