// GameController: the hub of the game scene. It turns taps, drags, pinches and the wheel into
// block moves, stack rotation and camera zoom, and runs the flow around a level (start-up,
// level end, next level, restart, saving on pause); the progress it changes is Data's.
// One per scene, registered in GameController::Instance on Awake; it must Start before Data.
// Its designer values (speeds, tap time, fade) are set by the scene builder from scene.json.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
struct Sprite;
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
class ReviewService;

// The stack-turning settings remote configuration tunes.
struct RotationTuning {
    int rotateStyle = 1;      // 0, 1 or 2
    int newRotateStyle = 1;   // per-frame drag style 0 or 1
    int newRotateStyle2 = 1;  // swipe style: 1 or more turns it on
    float rotateSpeed = 0;    // drag speed for newRotateStyle 0 and rotateStyle 2
};

class GameController : public Component {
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
    bool changeColor = false;  // tint blocks on wrong taps and when they leave
    bool editing = false;      // the shape editor is active (scene setting)
    ObjectRef<Camera> camz;    // the orthographic game camera
    ObjectRef<LevelController> levelController;
    ObjectRef<Transform> cubeRotate;  // the stack the player turns; carries a Rigidbody
    int blockLayer = ~0;              // layer mask the tap ray can hit
    float maxClickTime = 0;           // longest press, in seconds, that still counts as a tap
    float maxLongClickTime = 0;       // longest press that taps while it stays within maxClickMove
    float maxClickMove = 0;           // pixels a slow press may stray and still tap
    float timeCount = 0;              // how long the current press has lasted
    Vector2 pressPoint{0.f};          // screen point where the current press went down
    float pressTravel = 0;            // farthest the pointer has strayed from pressPoint, pixels
    float rotateSpeed = 0;            // drag speed for newRotateStyle 0 and rotateStyle 2
    float newRotateSpeed = 0;         // drag speed for newRotateStyle 1
    float dragAcc = 0;                // growth of the angular drag per second while held (style 1)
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
    bool showHand = false;
    ObjectRef<HandAnimator> handAnim;
    bool breakBoxEfActive = false;                  // a freed block bursts in place instead of flying away
    Template baseBoxBreakFx;                        // the burst effect
    std::vector<ObjectRef<GameObject>> effectPool;  // burst effects for reuse

    float FadeSpeed = 0;   // speed factor of a leaving block's fade
    int FadeFPS = 0;       // fade steps per second
    float FadedAlpha = 0;  // alpha at which a fading block counts as faded
    int hidingY = 0, hidingX = 0;
    float movingAwaySpeed = 0;  // speed of a block leaving the stack
    ObjectRef<PopupComplete> popupComplete;
    ObjectRef<PopupCubeSkin> popupCubeSkin;
    ObjectRef<PopupPuzzleFragment> popupPuzzleFragment;
    ObjectRef<PopupPuzzle> popupPuzzle;
    ObjectRef<PopupChallenge> popupChallenge;
    ObjectRef<PopupSetting> popupSetting;
    ObjectRef<PopupConfirm> popupConfirm;
    ObjectRef<HomeUI> popupHomeUI;
    ObjectRef<Text> levelTxt;                               // the level label
    std::vector<Sprite> puzzlePicture;                      // six per puzzle
    std::vector<Sprite> puzzleFragmentIcons;                // one per fragment position 0-8
    std::vector<ObjectRef<ChallengeItem>> challengeReward;  // index = challenge id
    ObjectRef<GameObject> editWithColor;
    ObjectRef<GameObject> testLevelWithColor;
    ObjectRef<Image> puzzleFragIcon, puzzleFragIconf;
    ObjectRef<Transform> puzzleIconTarget;
    ObjectRef<RectTransform> canvas;
    ObjectRef<PopupLevel> popupLevel;
    ObjectRef<Text> endlessScore;
    ObjectRef<GameObject> btnAdsEndless;
    ObjectRef<GameObject> btnAdNormal;  // the hint advert button of numbered levels
    ObjectRef<PopupLoading> popupLoading;
    ObjectRef<GameObject> btnLevel, btnLevel2, btnLeaderboard;
    std::vector<ObjectRef<GameObject>> featureBtns;  // 0 shop, 1 album, 2 challenges, 3 endless, 4
    std::vector<int> featureUnlockLevels;            // announcement level per feature button
    bool unlockNewFeature = false;
    int newFeatureId = 0;
    ObjectRef<Image> editModeBtnImg;
    ObjectRef<Text> editModeTxt;

    // The in-app review service RequestReview asks; nullptr uses ReviewService::Default().
    ReviewService* reviewService = nullptr;
    // Attribution token of the tutorial-done event (the maker's account value).
    std::string tutorialDoneToken;

    // ---- engine callbacks ----
    void Awake() override;        // registration, 60 frames per second
    void Start() override;        // start-up
    void Update() override;       // debug lines, first launch, edit key, CheckMouse, drag rotation
    void FixedUpdate() override;  // rotation style 2
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

    // ---- input and camera ----
    RotationTuning Rotation() const { return {rotateStyle, newRotateStyle, newRotateStyle2, rotateSpeed}; }
    // The one way remote configuration changes how the stack turns.
    void ApplyRotation(const RotationTuning& rotation);
    void CheckMouse();
    void Zoom(float deltaMagnitudeDiff, float speed);
    void SetZoomSize(float size);
    void SetZoomSize(float minZoomz, float maxZoomz);
    void SetMinZoom(float value);
    void SetMaxZoom(float value);
    void SpawnBoxBreakEffect(const Vector3& pos);
    // Desktop keys: R restarts, Escape closes the top popup or goes back home.
    void HandleKeys();
    // Whether a modal screen is shown anywhere on the stack (also under another screen).
    static bool ModalShown();
    // Arrow keys / WASD turn the stack, + and - zoom (the keyboard's drag and wheel).
    void KeyboardTurnAndZoom();

    // ---- game flow ----
    void ShowPopupNext(bool challenge, int challengeId, bool challengeR);
    // Pays a finished board now: records the completion (or the claimed challenge) and adds the
    // coins, in the caller's write group, so the level's end reaches the save as one commit even
    // when a popup comes between. The next ShowPopupNext for that board shows it without paying.
    void SettleLevelEnd(bool challenge, int challengeId, bool challengeR);
    // Pays coins won from an advert and refreshes the shop's balance.
    void AddCoinFromAds(int coinAdd);
    void OnButtonNextLevel();
    void NextLevel();
    void LevelMode();
    void LoadLevel(int Id);
    void RestartLevel();
    void OnButtonRestart();
    void SaveGame();

    // ---- feature buttons ----
    void ShowButtonUI();
    void ShowFeatureBtn(int id, bool notice);
    void SetActiveFeatureBtn(bool active);
    void CheckUnlockFeature(int level);
    void UnlockNewFeature();
    void ShowFeatureFX(int id, bool notice);
    // The level that opens feature `id` is unlocked (a feature with no such level always is).
    bool FeatureUnlocked(int id) const;

    // ---- screens ----
    void OnButtonSkin();
    void ShowPopupPuzzle();
    void OnButtonChallenge();
    void LeaveChallenge();
    void RetryChallenge();
    void LoadEndless();
    void LeaveEndless();
    void OnButtonAdsEndless();
    void ShowHome();
    void ShowPopupLevel();
    // After the last level: the level list with its "all levels cleared" line.
    void ShowAllLevelsCleared();
    void HidePopupLevel();
    void ShowPopupSetting();
    void ShowPopupLoading();
    void HidePopupLoading();
    void OnButtonLeaderboard();

    // ---- hint advert button ----
    void AutoEscape();
    // Turns the stack smoothly so that a cell on its far side faces the player (the hint's
    // block is seen as it leaves); a cell already in view leaves the stack as it is.
    void TurnToShowCell(int cell);
    static Quaternion TurnShowingCell(const Quaternion& stackRotation, const Vector3& cellLocal);
    static constexpr float kHintTurnSeconds = 0.45f;
    void BtnAdNormalShow();
    void BtnAdNormalHide();
    void HideBtnAdNormal();

    // ---- review ----
    void ShowRate();
    void RequestReview();

    // ---- skins and puzzle fragments ----
    // Selects an owned skin and dresses the board with it.
    void ChangeSkin(int skinId);
    // Chooses the selected colour skin's block colour and dresses the board with it.
    void ChangeColor(int id);
    void UnlockFrag();
    void PuzzleIconMove(const Vector3& pos);
    void PuzzleFragChange();
    void SetPuzzleIconFrag();

    // ---- shape editor ----
    void SpawnBlock(const RaycastHit& hit, Transform* obj);
    void CreateNewShape();
    void OnButtonChangeEditMode();

private:
    Coroutine ShowFeatureFXRoutine(int id);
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
    int ChallengeRewardCoin(int challengeId) const;
    // Records and pays a finished board; returns the reward.
    int PayLevelEnd(bool challenge, int challengeId, bool challengeR);
    PopupCubeSkin* Shop() const;
    void SetFragmentIcons(int position);
    // A screen point as the anchored position of element (its parent's interface space).
    static Vector3 ScreenToAnchored(RectTransform* element, Vector2 screen);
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
