#include "flow/flow_scene.h"

#include <fstream>
#include <random>

#include "platform/engine/resources.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "modes/challenge/popup_challenge.h"
#include "modes/endless/endless_controller.h"
#include "screens/home_ui.h"
#include "screens/popup_complete.h"
#include "screens/popup_confirm.h"
#include "screens/popup_level.h"
#include "screens/popup_loading.h"
#include "screens/popup_puzzle.h"
#include "screens/popup_setting.h"
#include "services/google_play_service_manager.h"
#include "skins/popup_cube_skin.h"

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
    IAudio::SetDefault(&audio);
    IHaptics::SetDefault(&haptics);
    IAdMediation::SetDefault(&ads);
    IGamesService::SetDefault(&gamesService);
    templates = MakeBlockTemplates();

    BuildScope scope;
    // The event system first, so that it sees a press before the game does.
    if (options.ui) GameObject::Create("EventSystem")->AddComponent<EventSystem>();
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
    sound = services->AddComponent<SoundManager>();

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

    if (options.ui) BuildInterface();
}

namespace {

// A screen under the canvas, inactive, filling it.
template <class T>
T* AddScreen(GameObject* canvas, const char* name) {
    GameObject* go = GameObject::Create(name, canvas->transform());
    go->AddComponent<RectTransform>()->Stretch();
    T* screen = go->AddComponent<T>();
    go->SetActive(false);
    return screen;
}

}  // namespace

void FlowScene::BuildInterface() {
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->referenceResolution = Vector2(1080, 1920);
    scaler->matchWidthOrHeight = 0.5f;
    popupComplete = BuildPopupComplete(canvas)->GetComponent<PopupComplete>();
    gc->popupComplete = popupComplete;
    gc->popupCubeSkin = shop = AddScreen<PopupCubeSkin>(canvas, "PopupCubeSkin");
    gc->popupPuzzle = album = AddScreen<PopupPuzzle>(canvas, "PopupPuzzle");
    gc->popupChallenge = challengeList = AddScreen<PopupChallenge>(canvas, "PopupChallenge");
    gc->popupSetting = settings = AddScreen<PopupSetting>(canvas, "PopupSetting");
    gc->popupConfirm = confirm = AddScreen<PopupConfirm>(canvas, "PopupConfirm");
    gc->popupHomeUI = home = AddScreen<HomeUI>(canvas, "HomeUI");
    gc->popupLevel = levelList = AddScreen<PopupLevel>(canvas, "PopupLevel");
    gc->popupLoading = loading = AddScreen<PopupLoading>(canvas, "PopupLoading");
    GameObject* services = GameObject::Create("Mode services");
    endless = services->AddComponent<EndlessController>();
    games = services->AddComponent<GooglePlayServiceManager>();
}

Vector2 FlowScene::ScreenOf(GameObject* element) {
    auto* rt = element ? element->GetComponent<RectTransform>() : nullptr;
    if (!rt) return Vector2(-1.f);
    Rect r = rt->rect();
    glm::vec3 p = rt->LocalToScreen() * glm::vec3(r.x + r.width * 0.5f, r.y + r.height * 0.5f, 1.f);
    return Vector2(p.x, p.y);
}

FlowScene::~FlowScene() {
    world.reset();
    Input::SetTouchSupported(false);
    IAudio::SetDefault(nullptr);
    IHaptics::SetDefault(nullptr);
    IAdMediation::SetDefault(nullptr);
    IGamesService::SetDefault(nullptr);
}

std::vector<AudioClipPtr> FlowScene::Cues() const {
    std::vector<AudioClipPtr> out;
    for (const auto& v : audio.voices)
        if (!v.loop) out.push_back(v.clip);
    return out;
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
