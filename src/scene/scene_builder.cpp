#include "scene/scene_builder.h"

#include "core/level_controller.h"
#include "flow/game_controller.h"
#include "modes/challenge/challenge_hud.h"
#include "modes/challenge/challenge_item.h"
#include "modes/challenge/challenge_mode.h"
#include "modes/challenge/popup_challenge.h"
#include "modes/daily/daily_mode.h"
#include "modes/editor/editor_mode.h"
#include "modes/editor/shape_editor_screen.h"
#include "modes/endless/endless_controller.h"
#include "platform/backends/games_service.h"
#include "platform/backends/server_games_service.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/physics.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "progress/data.h"
#include "scene/board_camera_fit.h"
#include "screens/board_ink.h"
#include "screens/daily_calendar.h"
#include "screens/feature_buttons.h"
#include "screens/game_hud.h"
#include "screens/home_ui.h"
#include "screens/key_legend.h"
#include "screens/layout_helpers.h"
#include "screens/popup_complete.h"
#include "screens/popup_confirm.h"
#include "screens/popup_consent.h"
#include "screens/popup_leaderboard.h"
#include "screens/popup_level.h"
#include "screens/popup_loading.h"
#include "screens/popup_puzzle.h"
#include "screens/popup_puzzle_fragment.h"
#include "screens/popup_review.h"
#include "screens/popup_save_notice.h"
#include "screens/popup_setting.h"
#include "screens/popup_statistics.h"
#include "screens/puzzle_hud.h"
#include "screens/screen_stack.h"
#include "screens/ui_kit.h"
#include "services/analytics_controller.h"
#include "services/attribution_setup.h"
#include "services/attribution_tracking.h"
#include "services/house_ads.h"
#include "services/leaderboard_service.h"
#include "services/notification_controller.h"
#include "services/plugin_controller.h"
#include "services/remote_configuration.h"
#include "services/services_config.h"
#include "services/sound_manager.h"
#include "skins/popup_cube_skin.h"
#include "skins/skin_catalogue.h"
#include "skins/skin_dresser.h"
#include "skins/skin_shop_builder.h"

namespace quillow {

namespace {

// The stack's resting view, as ClearAllBlock(false) leaves it.
const Vector3 kRestEuler(-10.f, 10.f, 0.f);

// Gives a component its block of scene values: each carries its settings struct as a base.
template <class Settings, class Owner>
void Assign(Owner& owner, const Settings& values) {
    static_cast<Settings&>(owner) = values;
}

void ApplyBlockLook(BlockTemplates& t, const SceneConfig::BlockLookValues& look) {
    // The look's materials are shared by every spawned block, so colouring them here is enough.
    t.look.bodyMaterial->SetColor(look.body);
    t.look.arrowMaterial->SetColor(look.arrow);
    t.look.puzzleMaterial->SetColor(look.puzzle);
    t.look.puzzleMarkMaterial->SetColor(look.puzzleMark);
}

// The play screen's elements the game controller shows, hides and writes to, and the feature
// buttons it hands to their owner.
void WirePlayScreen(GameController& gc, const GameHud& hud, const ChallengeHud& challenge, PuzzleHud& puzzle,
                    FeatureButtons& features) {
    features.featureBtns = {hud.skinBtn, puzzle.album, challenge.open, hud.endlessBtn,
                            hud.homeBtn->gameObject()};
    gc.featureButtons = &features;
    gc.puzzleHud = &puzzle;
    gc.btnLevel = hud.levelsBtn;
    gc.btnLeaderboard = hud.leaderboardBtn;
    gc.btnAdsEndless = hud.adsEndlessBtn;
    gc.endlessScore = hud.endlessScore;
    gc.levelTxt = hud.levelTxt;
    gc.btnAdNormal = hud.hintBtn->gameObject();
    gc.btnLevel2 = challenge.leave;
}

}  // namespace

// ---- screens and mode components ----
// Every screen and mode component GameController calls exists, inactive under the canvas (or in
// the scene), so no call finds it missing. Most have no content yet; no button on screen opens
// those until they do.
namespace {

template <class T>
T* AddScreen(GameObject* canvas, const char* name) {
    GameObject* go = UiKit::Layer(canvas->transform(), name);
    T* screen = go->AddComponent<T>();
    go->SetActive(false);
    return screen;
}

void BuildScreens(GameScene& s, GameController& gc, const UiKit& kit, const SceneConfig& config) {
    GameObject* canvas = s.canvas;
    gc.popupPuzzleFragment = s.popupPuzzleFragment = BuildPopupPuzzleFragment(canvas, kit);
    s.popupPuzzleFragment->flow = &gc;
    s.popupPuzzleFragment->puzzleHud = s.puzzleHud;
    gc.popupCubeSkin = s.popupCubeSkin =
        BuildPopupCubeSkin(canvas, kit, config.skins.colorCollections, SceneConfig::kSkinCount);
    gc.popupPuzzle = s.popupPuzzle = BuildPopupPuzzle(canvas, kit, config.data.puzzleNum);
    // The list's entries are the challenges' reward table, index = challenge id.
    gc.popupChallenge = s.popupChallenge =
        BuildPopupChallenge(canvas, kit, config.challenges, gc.challengeReward);
    gc.popupSetting = s.popupSetting = BuildPopupSetting(canvas, kit);
    gc.popupConfirm = s.popupConfirm = BuildPopupConfirm(canvas, kit.style);
    s.popupConfirm->flow = &gc;
    gc.popupHomeUI = s.homeUI = BuildHomeUI(canvas, kit);
    s.homeUI->flow = &gc;
    s.homeUI->featureButtons = s.featureButtons;
    s.homeUI->statistics = s.popupStatistics = BuildPopupStatistics(canvas, kit);
    s.homeUI->playLayers.push_back(s.hud->gameObject());
    if (RectTransform* tut = s.hud->canvasTut.get()) s.homeUI->playLayers.push_back(tut->gameObject());
    gc.popupLevel = s.popupLevel = BuildPopupLevel(canvas, kit);
    gc.popupLoading = s.popupLoading = BuildPopupLoading(canvas, kit);
    if (auto* rect = canvas->GetComponent<RectTransform>()) gc.canvas = rect;

    // The desktop's leaderboard screen, shown by the local games service.
    s.popupLeaderboard = BuildPopupLeaderboard(canvas, kit.style);
    ObjectRef<PopupLeaderboard> board(s.popupLeaderboard);
    LocalGamesService::Shared().SetPresenter([board](const std::string&, std::vector<LeaderboardEntry> rows) {
        if (PopupLeaderboard* p = board.get()) p->Show(rows);
    });
    if (ServerGamesService* server = ServerGamesService::Active())
        server->SetViewPresenter([board](const LeaderboardView& view) {
            if (PopupLeaderboard* p = board.get()) p->ShowView(view);
        });

    // The mode and games components register themselves (EndlessController::Instance, ...).
    GameObject* modes = GameObject::Create("Modes");
    s.endless = modes->AddComponent<EndlessController>();
    s.endless->flow = &gc;
    s.challengeMode = modes->AddComponent<ChallengeMode>();
    // The daily puzzle plays on the level controller's board; the board asks it at its end.
    s.dailyMode = modes->AddComponent<DailyMode>();
    s.dailyMode->level = gc.levelController.get();
    s.dailyMode->flow = &gc;
    s.dailyMode->AttachCalendar(*BuildDailyCalendar(canvas, kit));
    if (LevelController* lc = gc.levelController.get()) lc->dailyHook = s.dailyMode;
    s.games = modes->AddComponent<LeaderboardService>();
}

// The shape editor: the game scene with its own screen in place of the play screen, and the
// editor mode on the board. The camera stays where the editor puts it (no board to frame), and
// the colour palette gets one material per colour of the preset.
void BuildEditor(GameScene& s, const SceneConfig::EditorValues& ev, const UiKit& kit) {
    GameController& gc = *s.gameController;
    LevelController& lc = *s.levelController;
    gc.editing = true;
    lc.editWithColor = ev.withColor;
    EditorMode& editor = *GameObject::Create("Editor")->AddComponent<EditorMode>();
    s.editor = &editor;
    gc.editorMode = &editor;
    editor.levelController = &lc;
    editor.editBlock = s.templates.editBlock;
    editor.editShapeFile = ev.shapeFile;
    editor.editStartShape = ev.startShape;
    if (ev.withColor) {
        editor.colorPreset = ColorPreset::Default();
        for (size_t j = 0; j < editor.colorPreset.colors.size(); ++j)
            lc.baseColorMaterials.push_back(std::make_shared<Material>(*s.templates.look.bodyMaterial));
    }
    s.cameraFit->SetEnabled(false);
    if (s.hud) s.hud->gameObject()->SetActive(false);
    s.shapeEditor = BuildShapeEditorScreen(s.canvas, kit, gc, editor, ev.withColor, ev.shapeFile);
    gc.editModeBtnImg = s.shapeEditor->modeImg;
    gc.editModeTxt = s.shapeEditor->modeTxt;
    gc.editWithColor = s.shapeEditor->palette;
}

// Challenge mode plays on the level controller's board with the HUD's lives panel; the board
// asks it while a challenge is played.
void WireChallenge(ChallengeMode& mode, const ChallengeHud& hud, GameController& gc, LevelController& lc) {
    mode.level = &lc;
    mode.flow = &gc;
    mode.wrongMoveUI = hud.lives;
    mode.lifeTracks.assign(hud.lifeTracks.begin(), hud.lifeTracks.end());
    mode.wrongMoveTracks.assign(hud.wrongMoveTracks.begin(), hud.wrongMoveTracks.end());
    lc.challengeHook = &mode;
}

// Endless mode's scene values.
void ConfigureEndless(EndlessController& ec, const SceneConfig& config) {
    Assign<EndlessSettings>(ec, config.endless);
}

// What the progress store asks of the board, the feature buttons and attribution above it.
void WireProgress(Data& data, LevelController& lc, FeatureButtons& features) {
    ObjectRef<LevelController> level(&lc);
    ObjectRef<FeatureButtons> buttons(&features);
    data.hooks.levelCount = [level] { return level ? level->maxLevel : 0; };
    data.hooks.currentLevel = [level] { return level ? level->currentLevel : 0; };
    data.hooks.progressLoaded = [buttons] {
        if (buttons) buttons->ShowButtonUI();
    };
    data.hooks.sendPlayDay = [](int day) {
        if (AttributionTracking* tracking = AttributionTracking::Instance)
            tracking->LogDayPlayMilestone(day);
        else
            LogWarning("Data: play-day milestone " + std::to_string(day) +
                       " not sent (no attribution component)");
    };
}

// The skins' look tables, made once, and the one dresser of every board's blocks.
std::shared_ptr<skins::SkinDresser> MakeSkinDresser(const SceneConfig& config,
                                                    const BlockTemplates& templates) {
    auto tables = std::make_shared<skins::SkinTables>(skins::TakeSkinTables(config.skins.colorCollections));
    tables->ListColorBackground = config.skins.backgroundColors;
    return std::make_shared<skins::SkinDresser>(tables, templates.look.bodyMaterial->color());
}

}  // namespace
// ---- end of screens and mode components ----

GameScene BuildGameScene(const SceneConfig& config, RenderSettings* look) {
    GameScene s;
    s.templates = MakeBlockTemplates();
    ApplyBlockLook(s.templates, config.blockLook);
    if (look) look->backgroundGradient = kBackgroundGradient;

    BuildScope scope;

    // The event system first, so it sees each press before the game controller does.
    s.eventSystem = GameObject::Create("EventSystem")->AddComponent<EventSystem>();

    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform()->SetPosition(config.camera.position);
    s.camera = camObj->AddComponent<Camera>();
    s.camera->farClipPlane = config.camera.farClipPlane;
    s.camera->orthographicSize = config.camera.orthographicSize;
    if (!config.skins.backgroundColors.empty()) s.camera->backgroundColor = config.skins.backgroundColors[0];

    GameObject* stackObj = GameObject::Create("Cube");
    stackObj->transform()->SetLocalEulerAngles(kRestEuler);
    s.stack = stackObj->transform();
    s.stackBody = stackObj->AddComponent<Rigidbody>();
    s.stackBody->inertiaTensor = config.stack.inertia;
    s.stackBody->angularDrag = config.stack.angularDrag;

    GameObject* services = GameObject::Create("Services");
    s.plugin = services->AddComponent<PluginController>();
    Assign<PluginSettings>(*s.plugin, config.plugin);
    // Attribution first: a level's end sends its milestone before the "Complete_Level_" event
    // (board listeners run in the order they subscribed).
    s.adjust = services->AddComponent<AttributionTracking>();
    s.analytics = services->AddComponent<AnalyticsController>();
    services->AddComponent<AttributionSetup>();
    s.remoteConfig = services->AddComponent<RemoteConfiguration>();
    s.remoteConfig->levelSets = int(config.levelController.levelsFile.size());
    s.remoteConfig->skinCount = SceneConfig::kSkinCount;
    s.notifications = services->AddComponent<NotificationController>();
    GameObject* soundObj = GameObject::Create("SoundManager");
    s.sound = soundObj->AddComponent<SoundManager>();

    // ---- level controller ----
    GameObject* levelObj = GameObject::Create("LevelController");
    LevelController* lc = levelObj->AddComponent<LevelController>();
    s.levelController = lc;
    Assign<LevelControllerSettings>(*lc, config.levelController);
    lc->blockParent = s.stack;
    AssignBlockTemplates(*lc, s.templates);
    s.skins = MakeSkinDresser(config, s.templates);
    lc->dresser = s.skins;

    // ---- game controller: starts before Data, which builds its lists on what it loaded ----
    GameObject* gameObj = GameObject::Create("GameController");
    GameController* gc = gameObj->AddComponent<GameController>();
    s.gameController = gc;
    gc->startOrder = Data::kStartOrder - 10;
    // The components below the flow reach it through these, not through GameController.
    lc->flow = gc;
    s.plugin->flow = gc;
    s.remoteConfig->flow = gc;
    s.notifications->flow = gc;
    gc->camz = s.camera;
    gc->levelController = lc;
    gc->cubeRotate = s.stack;
    gc->blockLayer = Physics::LayerMaskOf(kBlockLayer);
    gc->soundManager = soundObj;
    Assign<GameControllerSettings>(*gc, config.gameController);
    // The maker's own token, when the services file has a well-formed set.
    if (ServicesConfig::Active().attributionOn)
        gc->tutorialDoneToken = ServicesConfig::Active().tutorialDoneToken;

    // ---- progress store ----
    GameObject* dataObj = GameObject::Create("Data");
    Data* data = dataObj->AddComponent<Data>();
    s.data = data;
    data->startOrder = Data::kStartOrder;
    Assign<DataSettings>(*data, config.data);

    // ---- interface: HUD below, popups above ----
    GameObject* canvasObj = GameObject::Create("Canvas");
    canvasObj->AddComponent<Canvas>();
    auto* scaler = canvasObj->AddComponent<CanvasScaler>();
    scaler->referenceResolution = Vector2(1080, 1920);
    scaler->matchWidthOrHeight = 0.5f;
    s.canvas = canvasObj;
    // Every screen shown under the canvas pushes itself here; Escape and back pop the top.
    canvasObj->AddComponent<ScreenStack>();
    // Wide windows scale the screens by their height; narrow ones keep the blend above.
    canvasObj->AddComponent<CanvasController>()->canvasList.push_back(scaler);
    const UiStyle style = UiStyle::FromHud(config.hud);
    s.hud = BuildGameHud(canvasObj, style, *gc, *lc);
    if (auto* ink = s.hud->GetComponent<BoardInk>()) ink->gradient = kBackgroundGradient;
    const ChallengeHud challengeHud = BuildChallengeHud(s.hud->transform(), UiKit(style), *gc);
    s.puzzleHud = BuildPuzzleHud(s.hud->transform(), UiKit(style), *gc, *lc);
    s.featureButtons = s.hud->gameObject()->AddComponent<FeatureButtons>();
    Assign<FeatureButtonSettings>(*s.featureButtons, config.featureButtons);
    WirePlayScreen(*gc, *s.hud, challengeHud, *s.puzzleHud, *s.featureButtons);
    WireProgress(*data, *lc, *s.featureButtons);

    GameObject* popup = BuildPopupComplete(canvasObj, style);
    s.popupComplete = popup ? popup->GetComponent<PopupComplete>() : nullptr;
    if (s.popupComplete) {
        Assign<PopupCompleteSettings>(*s.popupComplete, config.popupComplete);
        gc->popupComplete = s.popupComplete;
        s.popupComplete->flow = gc;
    }
    BuildScreens(s, *gc, UiKit(style), config);
    ConfigureEndless(*s.endless, config);
    WireChallenge(*s.challengeMode, challengeHud, *gc, *lc);
    s.endless->dresser = s.skins;
    s.endless->baseEndless = s.templates.baseEndless;
    if (s.popupCubeSkin)
        s.popupCubeSkin->skinTables = std::shared_ptr<const skins::SkinTables>(s.skins, &s.skins->tables());
    Assign<LeaderboardSettings>(*s.games, config.leaderboard);
    s.popupConsent = BuildPopupConsent(canvasObj, UiKit(style));
    s.notifications->popupConsent = s.popupConsent;
    s.keyLegend = BuildKeyLegend(canvasObj, style);
    // Over every screen but the save notice: an advert card covers a popup it follows.
    s.houseAds = BuildHouseAds(canvasObj, UiKit(style), s.camera);
    // The banner sits over the play screen but under every other screen, so a popup's bottom
    // buttons (the shop's unlock and advert buttons) are never covered by it.
    if (GameObject* banner = s.houseAds->banner.get())
        banner->transform()->SetSiblingIndex(s.hud->transform()->GetSiblingIndex() + 1);
    s.popupReview = BuildPopupReview(canvasObj, UiKit(style));
    // Last under the canvas, so it is drawn over every other screen.
    s.saveNotice = BuildPopupSaveNotice(canvasObj, UiKit(style));
    // The player hears about a save that could not be read (the stored settings opened first).
    if (!PlayerPrefs::LastOpenReport().movedTo.empty()) s.saveNotice->Show(PlayerPrefs::LastOpenReport());

    s.cameraFit = camObj->AddComponent<BoardCameraFit>();
    s.cameraFit->camera = s.camera;
    s.cameraFit->gameController = gc;
    s.cameraFit->levelController = lc;
    s.cameraFit->margin = config.camera.fitMargin;
    s.cameraFit->playArea = s.hud->GetComponent<RectTransform>();
    if (config.editor.editing) BuildEditor(s, config.editor, UiKit(style));
    return s;
}

}  // namespace quillow
