#include "flow/flow_scene.h"

#include <fstream>
#include <random>

#include "platform/engine/resources.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"

namespace quillow::test {

namespace fs = std::filesystem;

TempAssets::TempAssets(const std::vector<std::string>& lines) {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("quillow-flow-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir_ / "levels");
    std::ofstream out(dir_ / "levels" / (std::string(kFlowLevels) + ".txt"), std::ios::binary);
    for (size_t i = 0; i < lines.size(); ++i) out << lines[i] << (i + 1 < lines.size() ? "\n" : "");
    Resources::SetAssetsDir(dir_);
}

TempAssets::~TempAssets() {
    Resources::SetAssetsDir({});
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

FlowScene::FlowScene(const SceneOptions& options) : touch(options.touch) {
    world = std::make_unique<World>();
    world->SetFixedClock(1.f / 60.f);
    Screen::SetSize(540, 960);
    Input::SetTouchSupported(options.touch);
    assets = std::make_unique<TempAssets>(options.levels);
    templates = MakeBlockTemplates();

    BuildScope scope;
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform()->SetPosition(Vector3(0, 0, -500));
    camera = camObj->AddComponent<Camera>();
    camera->farClipPlane = 3000;

    GameObject* stackObj = GameObject::Create("Cube");
    stack = stackObj->transform();
    body = stackObj->AddComponent<Rigidbody>();

    GameObject* services = GameObject::Create("Services");
    plugin = services->AddComponent<PluginController>();
    adjust = services->AddComponent<AdjustTracking>();

    GameObject* levelObj = GameObject::Create("LevelController");
    lc = levelObj->AddComponent<LevelController>();
    lc->levelsFile = {kFlowLevels};
    lc->maxLevel = int(options.levels.size());
    lc->blockParent = stack;
    AssignBlockTemplates(*lc, templates);

    GameObject* gameObj = GameObject::Create("GameController");
    gc = gameObj->AddComponent<GameController>();
    gc->startOrder = -10;  // before Data
    gc->camz = camera;
    gc->levelController = lc;
    gc->cubeRotate = stack;
    gc->blockLayer = Physics::LayerMaskOf(kBlockLayer);
    gc->maxClickTime = 0.2f;
    gc->rotateStyle = options.rotateStyle;
    gc->newRotateStyle = options.newRotateStyle;
    gc->newRotateStyle2 = options.newRotateStyle2;

    GameObject* dataObj = GameObject::Create("Data");
    data = dataObj->AddComponent<Data>();
    data->startOrder = 10;
}

FlowScene::~FlowScene() {
    world.reset();
    Input::SetTouchSupported(false);
}

void FlowScene::Step(int frames) {
    for (int i = 0; i < frames; ++i) world->Step();
}

void FlowScene::StepSeconds(float seconds) { world->StepSeconds(seconds); }

bool FlowScene::WaitForPlay() {
    for (int i = 0; i < 600; ++i) {
        if (lc->started) return true;
        world->Step();
    }
    return lc->started;
}

Vector2 FlowScene::ScreenOf(int cell) const {
    Block* b = BlockAt(cell);
    if (!b) return Vector2(-1.f);
    Vector3 p = camera->WorldToScreenPoint(b->transform()->position());
    return Vector2(p.x, p.y);
}

Block* FlowScene::BlockAt(int cell) const {
    if (cell < 0 || cell >= int(lc->blockList.size())) return nullptr;
    GameObject* go = lc->blockList[cell].get();
    return go ? go->GetComponent<Block>() : nullptr;
}

void FlowScene::Tap(Vector2 at) {
    if (touch) {
        Input::Enqueue(InputEvent::TouchDown(0, at));
        world->Step();
        Input::Enqueue(InputEvent::TouchUp(0, at));
    } else {
        Input::Enqueue(InputEvent::PointerMove(at));
        Input::Enqueue(InputEvent::PointerDown(at));
        world->Step();
        Input::Enqueue(InputEvent::PointerUp(at));
    }
    world->Step();
}

void FlowScene::Drag(Vector2 from, Vector2 perFrame, int frames) {
    if (touch) Input::Enqueue(InputEvent::TouchDown(0, from));
    else {
        Input::Enqueue(InputEvent::PointerMove(from));
        Input::Enqueue(InputEvent::PointerDown(from));
    }
    world->Step();
    Vector2 p = from;
    for (int i = 0; i < frames; ++i) {
        p += perFrame;
        Input::Enqueue(touch ? InputEvent::TouchMove(0, p) : InputEvent::PointerMove(p));
        world->Step();
    }
    Input::Enqueue(touch ? InputEvent::TouchUp(0, p) : InputEvent::PointerUp(p));
    world->Step();
}

}  // namespace quillow::test
