// The game scene builder: creates every object and component of the play scene from the
// designer values of scene.json (camera, the turning stack, LevelController, GameController,
// Data, the services, the screens and the HUD), wires their references and sets the start order
// (GameController before Data). Runs once before the first frame, by the app or headless by a
// test; the stored settings must be open first.
#pragma once
#include "scene/block_templates.h"
#include "scene/scene_config.h"

namespace quillow {

class AttributionTracking;
namespace skins {
class SkinDresser;
}
class AnalyticsController;
class BoardCameraFit;
class Camera;
class ChallengeMode;
class DailyMode;
class Data;
class EndlessController;
class PopupLeaderboard;
class PopupStatistics;
class EventSystem;
class FeatureButtons;
class GameController;
class GameHud;
class LeaderboardService;
class HomeUI;
class LevelController;
class RemoteConfiguration;
class NotificationController;
class PluginController;
class HouseAdsView;
class PopupReview;
class PopupChallenge;
class PopupComplete;
class PopupConfirm;
class PopupCubeSkin;
class KeyLegend;
class PopupLevel;
class PopupLoading;
class PopupPuzzle;
class PopupPuzzleFragment;
class PuzzleHud;
class PopupConsent;
class PopupSaveNotice;
class PopupSetting;
class Rigidbody;
class EditorMode;
class ShapeEditorScreen;
class SoundManager;
class Transform;
struct RenderSettings;

// What the builder made, for the app and for tests. Everything lives in the World.
struct GameScene {
    BlockTemplates templates;
    // The skins' look tables and the dresser that applies them to every board's blocks.
    std::shared_ptr<skins::SkinDresser> skins;
    EventSystem* eventSystem = nullptr;
    Camera* camera = nullptr;
    BoardCameraFit* cameraFit = nullptr;
    Transform* stack = nullptr;  // the block parent the player turns
    Rigidbody* stackBody = nullptr;
    LevelController* levelController = nullptr;
    GameController* gameController = nullptr;
    Data* data = nullptr;
    PluginController* plugin = nullptr;
    AnalyticsController* analytics = nullptr;
    AttributionTracking* adjust = nullptr;
    RemoteConfiguration* remoteConfig = nullptr;
    NotificationController* notifications = nullptr;
    SoundManager* sound = nullptr;
    GameObject* canvas = nullptr;
    GameHud* hud = nullptr;
    PuzzleHud* puzzleHud = nullptr;            // the fragment icon and the puzzle sprites
    FeatureButtons* featureButtons = nullptr;  // on the HUD's root, as the puzzle parts
    PopupComplete* popupComplete = nullptr;

    // ---- every screen and mode component GameController calls, inactive until it shows them ----
    PopupPuzzleFragment* popupPuzzleFragment = nullptr;
    PopupCubeSkin* popupCubeSkin = nullptr;
    PopupPuzzle* popupPuzzle = nullptr;
    PopupChallenge* popupChallenge = nullptr;
    PopupSetting* popupSetting = nullptr;
    PopupConfirm* popupConfirm = nullptr;
    HomeUI* homeUI = nullptr;
    PopupLevel* popupLevel = nullptr;
    PopupLoading* popupLoading = nullptr;
    PopupConsent* popupConsent = nullptr;          // the one-time usage data and reminders card
    KeyLegend* keyLegend = nullptr;                // F1 or ?
    PopupSaveNotice* saveNotice = nullptr;         // shown at start when the save could not be read
    PopupStatistics* popupStatistics = nullptr;    // Home's Stats screen
    PopupLeaderboard* popupLeaderboard = nullptr;  // the local games service's leaderboard screen
    HouseAdsView* houseAds = nullptr;              // draws the desktop's own adverts
    PopupReview* popupReview = nullptr;            // the desktop's review request
    EndlessController* endless = nullptr;
    ChallengeMode* challengeMode = nullptr;
    DailyMode* dailyMode = nullptr;
    LeaderboardService* games = nullptr;
    ShapeEditorScreen* shapeEditor = nullptr;  // only when the scene runs as the shape editor
    EditorMode* editor = nullptr;              // the same
};

// How much lighter the board's background gets towards the top (the renderer's
// backgroundGradient); the HUD's ink on the background reckons with it.
inline constexpr float kBackgroundGradient = 0.12f;

// Builds the scene into the current World. `look` (the renderer's settings) may be null headless.
GameScene BuildGameScene(const SceneConfig& config, RenderSettings* look = nullptr);

}  // namespace quillow
