/*
 * Builds a small interactive scene and runs it. BuildDemoScene creates the event system, camera,
 * stack of blocks and canvas in that order, then hands the stack its camera and block transforms.
 * From then on DemoStack::Update turns each frame's pointer and wheel input into rotation and
 * zoom. Shuffle is shared: the builder calls it once for the starting directions, and the button's
 * listener calls it again on each click.
 */
#include "scene/demo_scene.h"

#include <algorithm>
#include <cmath>

#include "app/app_context.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/mesh_factory.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace quillow {

namespace {

// Euler angles that send a block's local down to each of the six axis directions.
const Vector3 kDirections[6] = {{0, 0, 0}, {180, 0, 0}, {90, 0, 0}, {-90, 0, 0}, {0, 0, -90}, {0, 0, 90}};

RectTransform* AddRect(GameObject* go, Vector2 anchor, Vector2 size, Vector2 position) {
    auto* rt = go->AddComponent<RectTransform>();
    rt->Place(anchor, size, position);
    return rt;
}

// Returns the Text so a caller can still reach its rectangle afterwards, as the button's label
// does.
Text* AddLabel(Transform* parent, const char* name, const std::string& text, Vector2 anchor, Vector2 size,
               Vector2 position, float fontSize, Color color) {
    GameObject* go = GameObject::Create(name, parent);
    AddRect(go, anchor, size, position);
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

}  // namespace

// Only rotations change, so blocks keep their places. Each draw is independent: a block may get
// the direction it already had. The index must stay within 0 to 5, the bounds of kDirections.
void DemoStack::Shuffle() {
    for (Transform* b : blocks) b->SetLocalEulerAngles(kDirections[Random::Engine().Range(0, 6)]);
    ++shuffles;
    Log("Demo: arrows shuffled (" + std::to_string(shuffles) + ")");
}

void DemoStack::Update() {
    const float dt = Time::deltaTime();
    if (Input::GetMouseButtonDown(0)) {
        // A press on the interface belongs to the interface, never to the stack behind it.
        const EventSystem* es = EventSystem::current();
        // Ownership is decided once, at the press, so a drag that later crosses the button keeps
        // turning the stack. Without an event system every press counts as a drag.
        dragging_ = !(es && es->IsPointerOverGameObject());
        // Grabbing the stack stops its coasting; a press on the interface leaves it running.
        if (dragging_) spin_ = Vector2(0.0f);
    }
    if (!Input::GetMouseButton(0)) dragging_ = false;
    if (dragging_) {
        const Vector2 d = Input::mousePositionDelta();
        // Dragging right turns the front face right; dragging up tips it up.
        const Vector2 turn(-d.x * degreesPerPixel, d.y * degreesPerPixel);
        // World axes keep the turn matched to the screen however the stack already lies. At 0.35
        // degrees per pixel, 10 pixels right gives -3.5 degrees about y.
        transform()->Rotate(Vector3(0, 1, 0), turn.x, Space::World);
        transform()->Rotate(Vector3(1, 0, 0), turn.y, Space::World);
        // Averages the old speed with this frame's, so one jerky frame does not set the release
        // speed. From rest, 3.5 degrees in 1/60 s is 210 per second, stored as 105. Holding still
        // halves it each frame, so a pause before release leaves little coasting.
        if (dt > 0.0f) spin_ = math::Lerp(Vector3(spin_, 0), Vector3(turn / dt, 0), 0.5f);
    } else if (math::SqrMagnitude(Vector3(spin_, 0)) > 1e-4f) {
        transform()->Rotate(Vector3(0, 1, 0), spin_.x * dt, Space::World);
        transform()->Rotate(Vector3(1, 0, 0), spin_.y * dt, Space::World);
        // Exponential decay makes the slowdown independent of frame rate: at damping 4, about 2%
        // of the speed is left after one second. Below 0.01 degrees per second the branch above
        // stops turning.
        spin_ *= std::exp(-coastDamping * dt);
    }
    const float wheel = Input::mouseScrollDelta().y;
    if (wheel != 0.0f && camera) {
        // Each step scales the view, so equal steps up and down cancel unless a limit cuts in.
        // From 46, one step up gives 40.48, which zooms in.
        camera->orthographicSize = std::clamp(camera->orthographicSize * std::pow(0.88f, wheel), minZoom, maxZoom);
    }
}

void BuildDemoScene(World& world, AppContext& context) {
    (void)world;
    BuildScope scope;
    RenderSettings& look = context.renderer.settings;
    look.backgroundGradient = 0.12f;

    // The event system first, so it sees each press before the stack does.
    GameObject* events = GameObject::Create("EventSystem");
    events->AddComponent<EventSystem>();

    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform()->SetPosition(Vector3(0, 0, -200));
    auto* camera = camObj->AddComponent<Camera>();
    camera->orthographicSize = 46.0f;
    camera->backgroundColor = kDemoBackground;

    GameObject* stackObj = GameObject::Create("Stack");
    stackObj->transform()->SetLocalEulerAngles(Vector3(-24, 38, 0));
    auto* stack = stackObj->AddComponent<DemoStack>();
    stack->camera = camera;

    MeshPtr blockMesh = MeshFactory::Block(9.0f, 1.7f, 3);
    MaterialPtr bodies[3];
    for (int i = 0; i < 3; ++i) {
        bodies[i] = Material::Create(kDemoBodyColors[i]);
        bodies[i]->name = "Demo body " + std::to_string(i);
    }
    MaterialPtr arrow = Material::Create(Color(0.99f, 0.98f, 0.96f, 1.0f));
    arrow->name = "Demo arrow";
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            for (int z = 0; z < 3; ++z) {
                GameObject* b = GameObject::Create("Block", stackObj->transform());
                // Indices 0 to 2 become -10, 0 and 10, centring the stack on its own origin so it
                // turns in place.
                b->transform()->SetLocalPosition(Vector3(float(x - 1), float(y - 1), float(z - 1)) * 10.0f);
                auto* r = b->AddComponent<MeshRenderer>();
                r->mesh = blockMesh;
                // A step along any axis shifts the index by 1 or 2 modulo 3, so touching blocks
                // never share a colour: (0,0,0) gets 0, (0,1,0) gets 2. Each colour covers nine
                // blocks.
                r->SetSharedMaterials({bodies[(x + 2 * y + z) % 3], arrow});
                stack->blocks.push_back(b->transform());
            }
    // Must follow the loop, since it only turns blocks already in the list.
    stack->Shuffle();

    GameObject* canvasObj = GameObject::Create("Canvas");
    canvasObj->AddComponent<Canvas>();
    auto* scaler = canvasObj->AddComponent<CanvasScaler>();
    scaler->referenceResolution = Vector2(1080, 1920);
    scaler->matchWidthOrHeight = 0.5f;
    Transform* ui = canvasObj->transform();
    const Color ink(0.22f, 0.27f, 0.38f, 1.0f);
    AddLabel(ui, "Title", "Quillow", Vector2(0.5f, 1.0f), Vector2(1000, 170), Vector2(0, -190), 120.0f, ink);
    AddLabel(ui, "Hint", "Drag to turn the stack, scroll to zoom", Vector2(0.5f, 1.0f), Vector2(1000, 90),
             Vector2(0, -300), 44.0f, Color(0.33f, 0.38f, 0.50f, 1.0f));

    GameObject* buttonObj = GameObject::Create("Shuffle", ui);
    AddRect(buttonObj, Vector2(0.5f, 0.0f), Vector2(480, 150), Vector2(0, 230));
    auto* image = buttonObj->AddComponent<Image>();
    image->color = Color(0.30f, 0.52f, 0.86f, 1.0f);
    // Half the button's height of 150, which makes its ends full semicircles.
    image->cornerRadius = 75.0f;
    image->shadowColor = Color(0.10f, 0.16f, 0.30f, 0.22f);
    image->shadowOffset = Vector2(0, -10);
    auto* button = buttonObj->AddComponent<Button>();
    // The listener outlives this function, so it holds its own reference and checks it at each
    // click.
    ObjectRef<DemoStack> stackRef(stack);
    button->onClick.AddListener([stackRef] {
        if (DemoStack* s = stackRef.get()) s->Shuffle();
    });
    Text* label = AddLabel(buttonObj->transform(), "Label", "Shuffle", Vector2(0.5f, 0.5f), Vector2(480, 150),
                           Vector2(0, 4), 64.0f, Color::White());
    label->GetComponent<RectTransform>()->Stretch();
}

}  // namespace quillow
