// GameController: the hub of the game scene. It turns taps, drags, pinches and the wheel into
// block moves, stack rotation and camera zoom, and runs the flow around a level (start-up,
// level end, next level, restart, saving on pause); the progress it changes is Data's.
// One per scene, registered in GameController::Instance (and GameFlow::Instance) on Awake; it
// must Start before Data. It is the GameFlow the board, modes, screens and services call.
// Its designer values (GameControllerSettings: speeds, tap time, fade) are read from scene.json
// and assigned by the scene builder.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/board_events.h"
#include "core/game_flow.h"
#include "flow/game_controller_settings.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"

namespace quillow {

class Camera;
class Rigidbody;
class Transform;
class GameObject;
struct RaycastHit;

// Interface elements (platform/ui).
class Text;
class Image;
class RectTransform;

// Game components owned by other folders.
class LevelController;
class Block;
class HandAnimator;
class PopupComplete;
class PopupCubeSkin;
class PopupPuzzleFragment;
class PopupPuzzle;
class PopupChallenge;
class PopupSetting;
class PopupConfirm;
class HomeUI;
class PopupLevel;
class PopupLoading;
class ChallengeItem;
class FeatureButtons;
class PuzzleHud;
class ReviewService;
class EditorMode;
class CubeCursorRing;
class PathPreviewLine;

class GameController : public Component, public GameControllerSettings, public GameFlow {
public:
    GameController();
    ~GameController() override;

    // ---- registered singleton ----
    static inline GameController* Instance = nullptr;

    // ---- scene values and state, in declaration order ----
    ObjectRef<Text> InputLevel;  // designer's level-jump field (its text) read by NextLevel
    ObjectRef<Text> TextTest;    // debug line of the three rotation settings
    int rotateStyle = 1;         // 0, 1 or 2 (remote configuration)
    int newRotateStyle = 1;      // per-frame drag style 0 or 1
    int newRotateStyle2 = 1;     // swipe style: 1 or more turns it on
    ObjectRef<Text> debugTxt;
    bool doneFirebase = false;  // raised when remote configuration has finished
    ObjectRef<GameObject> soundManager;
    bool editing = false;    // the shape editor is active (scene setting)
    ObjectRef<Camera> camz;  // the orthographic game camera
    ObjectRef<LevelController> levelController;
    ObjectRef<Transform> cubeRotate;  // the stack the player turns; carries a Rigidbody
    int blockLayer = ~0;              // layer mask the tap ray can hit
    float timeCount = 0;              // how long the current press has lasted
    Vector2 pressPoint{0.f};          // screen point where the current press went down
    float pressTravel = 0;            // farthest the pointer has strayed from pressPoint, pixels
    bool hold = false;                // a press is in progress
    Vector3 lastPos{0.f};             // pointer world point at the last physics step (style 2)
    ObjectRef<Rigidbody> motherCubeCom;
    Vector3 rotateDir{0.f};           // turn per physics step in degrees (style 2)
    float deAcc = 0;                  // deceleration of rotateDir (style 2)
    float rotateX = 0, rotateY = 0;   // torque amounts of the current frame
    bool endless = false;             // endless mode is running
    ObjectRef<Block> currentBlock;    // the block of the last tap
    int CountBlockKillChallenge = 0;  // blocks removed in the current challenge
    bool delete_ = false;             // shape editor deletes instead of creating ("delete" is a keyword)
    float minZoom = 0, maxZoom = 0;   // bounds of the camera's orthographic size
    float TouchZoomSpeed = 0, MouseZoomSpeed = 0;
    ObjectRef<GameObject> hand;  // on-screen hand following the pointer when showHand
    ObjectRef<HandAnimator> handAnim;
    Template baseBoxBreakFx;                        // the burst effect
    std::vector<ObjectRef<GameObject>> effectPool;  // burst effects for reuse

    ObjectRef<PopupComplete> popupComplete;
    ObjectRef<PopupCubeSkin> popupCubeSkin;
    ObjectRef<PopupPuzzleFragment> popupPuzzleFragment;
    ObjectRef<PopupPuzzle> popupPuzzle;
    ObjectRef<PopupChallenge> popupChallenge;
    ObjectRef<PopupSetting> popupSetting;
    ObjectRef<PopupConfirm> popupConfirm;
    ObjectRef<HomeUI> popupHomeUI;
    ObjectRef<Text> levelTxt;                               // the level label
    std::vector<ObjectRef<ChallengeItem>> challengeReward;  // index = challenge id
    ObjectRef<GameObject> editWithColor;
    ObjectRef<GameObject> testLevelWithColor;
    ObjectRef<PuzzleHud> puzzleHud;  // the fragment icon and the puzzle sprites
    ObjectRef<RectTransform> canvas;
    ObjectRef<PopupLevel> popupLevel;
    ObjectRef<Text> endlessScore;
    ObjectRef<GameObject> btnAdsEndless;
    ObjectRef<GameObject> btnAdNormal;  // the hint advert button of numbered levels
    ObjectRef<PopupLoading> popupLoading;
    ObjectRef<GameObject> btnLevel, btnLevel2, btnLeaderboard;
    ObjectRef<FeatureButtons> featureButtons;  // shown, hidden and announced as the flow goes
    ObjectRef<Image> editModeBtnImg;
    ObjectRef<Text> editModeTxt;
    ObjectRef<EditorMode> editorMode;  // the shape editor (set by the scene builder in edit mode)

    // The in-app review service RequestReview asks; nullptr uses ReviewService::Default().
    ReviewService* reviewService = nullptr;

    // ---- GameFlow: the state and elements the layers below read and set ----
    bool EndlessRunning() const override { return endless; }
    bool Editing() const override { return editing; }
    BlockSettings BlockValues() const override;
    Camera* GameCamera() const override;
    LevelController* Level() const override;
    int BlockKillCount() const override { return CountBlockKillChallenge; }
    int ChallengeCount() const override { return int(challengeReward.size()); }
    bool EditDeletes() const override { return delete_; }
    void RemoteConfigDone() override { doneFirebase = true; }
    void SetBlockKillCount(int count) override { CountBlockKillChallenge = count; }
    void ShowLevelLabel(const std::string& text) override;
    std::string LevelLabel() const override;
    void ShowEndlessScore(int score) override;
    void SetActiveBtnLevel2(bool active) override;
    void HidePuzzleFragIcons() override;
    void ShowPopupChallenge() override;
    void HidePopupChallenge() override;

    // ---- engine callbacks ----
    void Awake() override;        // registration, 60 frames per second
    void Start() override;        // start-up
    void Update() override;       // debug lines, first launch, edit key, CheckMouse, drag rotation
    void FixedUpdate() override;  // rotation style 2
    void LateUpdate() override;   // the cube cursor's ring, after the stack has turned
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

    // ---- input and camera ----
    RotationTuning Rotation() const override {
        return {rotateStyle, newRotateStyle, newRotateStyle2, rotateSpeed};
    }
    // The one way remote configuration changes how the stack turns.
    void ApplyRotation(const RotationTuning& rotation) override;
    void CheckMouse();
    void Zoom(float deltaMagnitudeDiff, float speed);
    void SetZoomSize(float size) override;
    void SetZoomSize(float minZoomz, float maxZoomz) override;
    void SetMinZoom(float value) override;
    void SetMaxZoom(float value);
    void SpawnBoxBreakEffect(const Vector3& pos);
    // Desktop keys: R restarts, Escape closes the top popup or goes back home.
    void HandleKeys();
    // Whether a modal screen is shown anywhere on the stack (also under another screen).
    static bool ModalShown();
    // Whether a board is being played: a level, a challenge or endless mode running with no
    // screen (home, a list, a popup) over it. The app keeps the screensaver away only then.
    bool BoardInPlay() const;
    // Arrow keys / WASD turn the stack, + and - zoom (the keyboard's drag and wheel).
    void KeyboardTurnAndZoom();

    // ---- the keyboard's cube cursor (game_controller_cursor.cpp) ----
    // Shift+arrows or I J K L show the cursor and move it among the cubes a click could reach;
    // Space or Return then taps the selected cube as a click on it would.
    bool CursorShown() const { return cursorShown_; }
    Block* CursorBlock() const;
    // Whether the cursor took Space this frame (the app's screenshot key otherwise).
    bool UsedSpaceKey() const { return cursorUsedSpace_; }
    void HideCursor();

    // ---- path preview and peel view (game_controller_preview.cpp) ----
    // The pointer resting on a cube, no button held, shows the line it would fly along and
    // outlines the first cube in its way (desktop, numbered levels, the "PathPreview" switch).
    // The hovered cube and its blocker (null when none or free); for tests and the screenshots.
    Block* PreviewBlock() const;
    Block* PreviewBlocker() const;
    // P and the HUD's peel button: one layer of cubes deeper, back to none after the deepest.
    void StepPeel() override;

    // ---- game flow ----
    void ShowPopupNext(bool challenge, int challengeId, bool challengeR) override;
    // Pays a finished board now: records the completion (or the claimed challenge) and adds the
    // coins, in the caller's write group, so the level's end reaches the save as one commit even
    // when a popup comes between. The next ShowPopupNext for that board shows it without paying.
    void SettleLevelEnd(bool challenge, int challengeId, bool challengeR);
    // Pays coins won from an advert and refreshes the shop's balance.
    void AddCoinFromAds(int coinAdd) override;
    void OnButtonNextLevel() override;
    void NextLevel();
    void LevelMode() override;
    void LoadLevel(int Id) override;
    void RestartLevel();
    void OnButtonRestart() override;
    void SaveGame();

    // ---- feature buttons (FeatureButtons does the work) ----
    void SetActiveFeatureBtn(bool active) override;
    void UnlockNewFeature() override;

    // ---- screens ----
    void OnButtonSkin() override;
    void ShowPopupPuzzle() override;
    void OnButtonChallenge() override;
    void LeaveChallenge() override;
    void RetryChallenge() override;
    void LoadEndless() override;
    void LeaveEndless() override;
    void OnButtonAdsEndless() override;
    void ShowHome() override;
    void ShowPopupLevel() override;
    // After the last level: the level list with its "all levels cleared" line.
    void ShowAllLevelsCleared();
    void HidePopupLevel() override;
    void ShowPopupSetting() override;
    void ShowPopupLoading();
    void HidePopupLoading() override;
    void OnButtonLeaderboard() override;

    // ---- hint advert button ----
    void AutoEscape() override;
    // Turns the stack smoothly so that a cell on its far side faces the player (the hint's
    // block is seen as it leaves); a cell already in view leaves the stack as it is.
    void TurnToShowCell(int cell) override;
    static Quaternion TurnShowingCell(const Quaternion& stackRotation, const Vector3& cellLocal);
    static constexpr float kHintTurnSeconds = 0.45f;
    void BtnAdNormalShow() override;
    void BtnAdNormalHide() override;
    void HideBtnAdNormal() override;

    // ---- review ----
    void ShowRate() override;
    void RequestReview();

    // ---- skins and puzzle fragments ----
    // Selects an owned skin and dresses the board with it.
    void ChangeSkin(int skinId) override;
    // Chooses the selected colour skin's block colour and dresses the board with it.
    void ChangeColor(int id) override;
    // The fragment icon is PuzzleHud's; the board asks for it through this and HidePuzzleFragIcons.
    void SetPuzzleIconFrag() override;

    // ---- shape editor ----
    void SpawnBlock(const RaycastHit& hit, Transform* obj);
    void CreateNewShape() override;
    void OnButtonChangeEditMode() override;

private:
    // The board's events the flow answers (game_controller_board.cpp): the level end and its
    // popups, a lost challenge.
    void ListenToBoard();
    void OnBoardCleared(const BoardCleared& cleared);
    void OnBoardClearRecorded(const BoardClearRecorded& cleared);
    std::vector<Subscription> boardListeners_;
    void DismissRotateHint();
    // The gestures of CheckMouse, in the order it runs them.
    void ReleaseOverInterface();
    // Wheel or pinch zoom; false when two or more fingers are down (no tap, no turn).
    bool ZoomGesture();
    void FollowPointerWithHand();
    void PressBegan();
    // A release: true when the press was short enough, or slow but still, to be a tap.
    bool PressEndedAsTap();
    void TrackPressTravel();
    Block* BlockUnderPointer(RaycastHit& hit) const;
    void TapBlock(Block& block, const RaycastHit& hit);
    // The pointer's world point at depth 10 from the main camera.
    Vector3 PointerWorldPoint() const;
    Block* BlockAtScreenPoint(const Vector3& screen, RaycastHit& hit) const;

    // A cube a click could reach: where it sits on screen and a point where a click hits it.
    struct CubeInView {
        Block* block = nullptr;
        Vector2 centre{0.f};
        Vector3 aim{0.f};
    };
    std::vector<CubeInView> CubesInView() const;
    // The screen point where a click reaches `block` first, if any.
    std::optional<Vector3> AimAt(Block& block) const;
    // Runs after the other keys: the cursor keys, the tap, and keeping the selection in sight.
    void CubeCursorKeys(bool topFree);
    void SelectNearest(Vector2 to);
    void PlaceCursorRing();
    // The screen square around a cube's eight corners as drawn.
    Rect CubeScreenRect(const Block& block, const Camera& cam) const;
    // Picks the hovered cube again when what it depends on changed; places the line each frame.
    void UpdatePathPreview();
    void ClearPathPreview();
    struct PreviewKey {
        Vector2 pointer{0.f};
        int boardRevision = -1;
        Quaternion stack{1, 0, 0, 0};
        float zoom = 0.f;
        bool wanted = false;
        bool operator==(const PreviewKey&) const = default;
    };
    PreviewKey previewKey_;
    ObjectRef<Block> previewBlock_;
    ObjectRef<Block> previewBlocker_;
    ObjectRef<PathPreviewLine> previewLine_;
    ObjectRef<CubeCursorRing> previewRing_;
    bool cursorShown_ = false;
    bool cursorUsedSpace_ = false;
    ObjectRef<Block> cursorBlock_;
    Vector2 cursorPoint_{0.f};  // where the selection last was on screen
    ObjectRef<CubeCursorRing> cursorRing_;
    int ChallengeRewardCoin(int challengeId) const;
    // Records and pays a finished board; returns the reward.
    int PayLevelEnd(bool challenge, int challengeId, bool challengeR);
    PopupCubeSkin* Shop() const;
    std::string InputLevelText() const;
    void SetInputLevelText(const std::string& text);
    bool CloseTopPopup();
    void GoBack();

    // A board paid by SettleLevelEnd whose level-complete popup has not been shown yet.
    struct SettledEnd {
        bool challenge = false;
        int challengeId = -1;
        int reward = 0;
    };
    std::optional<SettledEnd> settledEnd_;
};

}  // namespace quillow
