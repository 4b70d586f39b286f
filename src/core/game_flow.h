// GameFlow: what the game flow offers the layers below it (board, modes, screens, services,
// skins, the shape editor), so they ask for a screen, a level or a hint without including flow.
// GameController implements it; the scene builder hands it to the components it builds, and
// items spawned at run time (blocks, list entries) find it in GameFlow::Instance.
#pragma once
#include <string>
#include <vector>

#include "core/block_motion.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace quillow {

class Camera;
class LevelController;
class GameObject;
class Image;
class Text;

// The stack-turning settings remote configuration tunes.
struct RotationTuning {
    int rotateStyle = 1;      // 0, 1 or 2
    int newRotateStyle = 1;   // per-frame drag style 0 or 1
    int newRotateStyle2 = 1;  // swipe style: 1 or more turns it on
    float rotateSpeed = 0;    // drag speed for newRotateStyle 0 and rotateStyle 2
};

class GameFlow {
public:
    // Set by GameController on Awake, cleared when it goes: for components no builder wires.
    static inline GameFlow* Instance = nullptr;

    // The scene values a block moves and fades by; all zero when no flow runs.
    struct BlockSettings : BlockMotion {
        bool editing{};
        bool endless{};
    };

    // ---- state the lower layers read ----
    virtual bool EndlessRunning() const = 0;
    virtual bool Editing() const = 0;
    virtual BlockSettings BlockValues() const = 0;
    virtual RotationTuning Rotation() const = 0;
    virtual Camera* GameCamera() const = 0;
    virtual LevelController* Level() const = 0;
    // Blocks removed in the current challenge (stored with the cached challenge).
    virtual int BlockKillCount() const = 0;
    // Challenges in the list (their reward table), so a stored challenge id can be checked.
    virtual int ChallengeCount() const = 0;
    // The shape editor deletes instead of creating.
    virtual bool EditDeletes() const = 0;

    // ---- settings the lower layers change ----
    virtual void ApplyRotation(const RotationTuning& rotation) = 0;
    // Remote configuration has finished, whatever its outcome.
    virtual void RemoteConfigDone() = 0;
    virtual void SetBlockKillCount(int count) = 0;
    virtual void SetZoomSize(float size) = 0;
    virtual void SetZoomSize(float minZoom, float maxZoom) = 0;
    virtual void SetMinZoom(float value) = 0;

    // ---- play-screen elements ----
    virtual void ShowLevelLabel(const std::string& text) = 0;
    // What the level label shows now (empty without one).
    virtual std::string LevelLabel() const = 0;
    virtual void ShowEndlessScore(int score) = 0;
    virtual void SetActiveBtnLevel2(bool active) = 0;
    virtual void HidePuzzleFragIcons() = 0;

    // ---- flow operations ----
    virtual void ShowHome() = 0;
    virtual void OnButtonRestart() = 0;
    virtual void AutoEscape() = 0;
    virtual void StepPeel() = 0;
    virtual void LoadEndless() = 0;
    virtual void LeaveEndless() = 0;
    virtual void OnButtonAdsEndless() = 0;
    virtual void OnButtonSkin() = 0;
    virtual void OnButtonLeaderboard() = 0;
    virtual void OnButtonChallenge() = 0;
    virtual void LeaveChallenge() = 0;
    virtual void RetryChallenge() = 0;
    // The challenge list: shown again, or hidden when it is open.
    virtual void ShowPopupChallenge() = 0;
    virtual void HidePopupChallenge() = 0;
    virtual void ShowPopupPuzzle() = 0;
    virtual void ShowPopupSetting() = 0;
    virtual void ShowPopupLevel() = 0;
    virtual void HidePopupLevel() = 0;
    virtual void HidePopupLoading() = 0;
    virtual void ShowPopupNext(bool challenge, int challengeId, bool challengeR) = 0;
    virtual void ShowRate() = 0;
    virtual void OnButtonNextLevel() = 0;
    virtual void LevelMode() = 0;
    virtual void LoadLevel(int Id) = 0;
    // Selects an owned skin (or a colour choice of the selected colour skin) and restyles the board.
    virtual void ChangeSkin(int skinId) = 0;
    virtual void ChangeColor(int id) = 0;
    // The feature buttons (hidden while a mode runs; the one announced shows on the next level).
    virtual void SetActiveFeatureBtn(bool active) = 0;
    virtual void UnlockNewFeature() = 0;
    virtual void TurnToShowCell(int cell) = 0;
    // A board read back whose fragment was already picked up: its icon rests at once.
    virtual void SetPuzzleIconFrag() = 0;
    virtual void BtnAdNormalShow() = 0;
    virtual void BtnAdNormalHide() = 0;
    virtual void HideBtnAdNormal() = 0;
    virtual void AddCoinFromAds(int coinAdd) = 0;
    virtual void CreateNewShape() = 0;
    virtual void OnButtonChangeEditMode() = 0;

protected:
    GameFlow() = default;
    virtual ~GameFlow() = default;
};

// A GameFlow held across frames: empty once the scene object implementing it is destroyed,
// as an ObjectRef is. A flow that is no scene object (a test's stand-in) is held as it is.
class FlowRef {
public:
    FlowRef() = default;
    FlowRef(GameFlow* flow)  // implicit, as ObjectRef: a field can be assigned a pointer
        : flow_(flow), object_(dynamic_cast<Object*>(flow)), tracked_(object_.get() != nullptr) {}
    GameFlow* get() const { return !tracked_ || object_ ? flow_ : nullptr; }

private:
    GameFlow* flow_ = nullptr;
    ObjectRef<Object> object_;
    bool tracked_ = false;
};

}  // namespace quillow
