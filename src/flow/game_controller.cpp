#include "flow/game_controller.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "core/block.h"
#include "core/level_controller.h"
#include "flow/hand_animator.h"
#include "platform/backends/review_service.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/physics.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/engine/tween.h"
#include "platform/prefs/player_prefs.h"
#include "progress/data.h"
#include "progress/packed_int_array.h"
#include "progress/stored_keys.h"
#include "services/plugin_controller.h"
#include "services/adjust_tracking.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

#include "modes/challenge/challenge_item.h"
#include "modes/challenge/popup_challenge.h"
#include "modes/endless/endless_controller.h"
#include "screens/home_ui.h"
#include "screens/popup_complete.h"
#include "screens/popup_confirm.h"
#include "screens/popup_level.h"
#include "screens/popup_loading.h"
#include "screens/popup_puzzle_fragment.h"
#include "screens/popup_puzzle.h"
#include "screens/popup_setting.h"
#include "services/google_play_service_manager.h"
#include "services/sound_manager.h"
#include "skins/popup_cube_skin.h"

namespace quillow {

namespace {

void SetLabel(const ObjectRef<Text>& label, const std::string& value) {
    if (Text* t = label.get()) t->text = value;
}

// An element selected in the event system, or the pointer over one, keeps taps off the board.
bool PointerOnInterface() {
    EventSystem* es = EventSystem::current();
    return es && (es->currentSelectedGameObject() || es->IsPointerOverGameObject());
}

// The cues of the sound component; a scene without one stays silent.
enum class Cue { Success, Fail, Puzzle, Win, Haptic, Vibrate };
void Play(Cue cue) {
    SoundManager* sound = SoundManager::Instance;
    if (!sound) return;
    switch (cue) {
    case Cue::Success: sound->PlayBlockSuccess(); break;
    case Cue::Fail: sound->PlayBlockFail(); break;
    case Cue::Puzzle: sound->PlayBlockPuzzle(); break;
    case Cue::Win: sound->PlayWinSound(); break;
    case Cue::Haptic: sound->Haptic(); break;
    case Cue::Vibrate: sound->Vibrate(); break;
    }
}

void SetMusicVolume(float v) {
    if (SoundManager::Instance) SoundManager::Instance->SetVolumeMusic(v);
}

bool Contains(const std::vector<int>& list, int v) {
    for (int x : list)
        if (x == v) return true;
    return false;
}

// A whole decimal number, surrounding blanks allowed; anything else is refused.
bool ParseWholeNumber(const std::string& text, int& out) {
    size_t b = text.find_first_not_of(" \t\r\n");
    size_t e = text.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return false;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    if (*first == '+') ++first;
    auto [p, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && p == last;
}

}  // namespace

GameController::GameController() = default;
GameController::~GameController() = default;

void GameController::Awake() {
    if (!Instance) Instance = this;
    Application::SetTargetFrameRate(60);
}

void GameController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Start-up

void GameController::Start() {
    // 1. Custom colours: one choice per colour skin 0-12.
    for (int v : PackedIntArray::Get(keys::kCustomColorIds, 0, 13))
        skinCustomColorIds.push_back(v);
    while (skinCustomColorIds.size() < 13) skinCustomColorIds.push_back(0);

    LevelController* lc = levelController.get();
    if (editing) {
        // 2. The shape editor starts from a root block in a wide view.
        if (camz) camz->orthographicSize = 100;
        if (lc) {
            lc->SpawnRootBlock();
            if (lc->editWithColor && editWithColor) editWithColor->SetActive(true);
        }
    } else {
        // 3-6. Stored progress.
        maxLevel = PlayerPrefs::GetInt(keys::kMaxLevel, 0);
        coin = PlayerPrefs::GetInt(keys::kCoin, 0);
        for (int v : PackedIntArray::Get(keys::kUnlockedSkins, 0, 1)) unlockedSkins.push_back(v);
        if (PlayerPrefs::GetInt(keys::kOldSkin, 0) == 0) {
            // Once per installation: the old numbering had no skin 13, so 13 and 12 move up one.
            // 13 goes first so that a 12 moved to 13 is not moved again.
            for (int& s : unlockedSkins)
                if (s == 13) { s = 14; break; }
            for (int& s : unlockedSkins)
                if (s == 12) { s = 13; break; }
            PackedIntArray::Set(keys::kUnlockedSkins, unlockedSkins);
            PlayerPrefs::SetInt(keys::kOldSkin, 1);
        }
        selectedId = PlayerPrefs::GetInt(keys::kSelectedSkin, 0);

        // 7. The first board.
        if (lc) {
            if (lc->editWithColor) {
                if (editWithColor) editWithColor->SetActive(false);
                if (testLevelWithColor) testLevelWithColor->SetActive(true);
                lc->GetColoredLevel();
            } else if (PlayerPrefs::GetInt(keys::kCachedLevel, -1) == -1) {
                lc->GetInitLevel();
            } else {
                lc->LoadCachedLevel();
            }
        }

        // 8. Claimed challenges.
        for (int v : PackedIntArray::Get(keys::kChallengeClaimed)) claimedChallenges.push_back(v);
    }

    // 9. The stack's body and the hand pointer.
    if (cubeRotate) motherCubeCom = cubeRotate->GetComponent<Rigidbody>();
    if (showHand && hand) hand->SetActive(true);
}

// ---------------------------------------------------------------------------------------------
// Per frame

void GameController::Update() {
    // 1. Debug line of the rotation settings.
    if (TextTest)
        SetLabel(TextTest, "newRotateStyle = " + std::to_string(newRotateStyle) + " -- newRotateStyle2 = " +
                          std::to_string(newRotateStyle2) + " -- rotateStyle = " + std::to_string(rotateStyle));

    // 2. First launch: the new player's music and vibration come from remote configuration.
    if (doneFirebase && PlayerPrefs::GetInt(keys::kFirstMusicSetup, 0) == 0) {
        if (debugTxt && PluginController::Instance)
            SetLabel(debugTxt, std::to_string(int(PluginController::Instance->TimeNextBlockAds)));
        PlayerPrefs::SetInt(keys::kFirstMusicSetup, 1);
        int music = Data::Instance ? Data::Instance->music : 1;
        int haptic = Data::Instance ? Data::Instance->haptic : 1;
        PlayerPrefs::SetInt(keys::kMusic, music);
        PlayerPrefs::SetInt(keys::kHaptic, haptic);
        SetMusicVolume(float(music));
    }

    // 3. Shape editor key.
    if (editing && Input::GetKeyDown(KeyCode::D)) OnButtonChangeEditMode();

    HandleKeys();

    // 4. Taps, zoom and the hand.
    CheckMouse();

    // 5. Drag rotation.
    Rigidbody* body = motherCubeCom.get();
    LevelController* lc = levelController.get();
    const float dt = Time::deltaTime();
    const float width = float(Screen::width() > 0 ? Screen::width() : 1);
    const float heightPx = float(Screen::height() > 0 ? Screen::height() : 1);

    enum class Branch { None, Swipe, TouchDrag, PointerDrag } branch = Branch::None;
    if (newRotateStyle2 >= 1 && hold) branch = Branch::Swipe;
    else if (newRotateStyle2 < 1 && (rotateStyle == 0 || rotateStyle == 1) && hold)
        branch = newRotateStyle == 1 ? Branch::TouchDrag : (newRotateStyle == 0 ? Branch::PointerDrag : Branch::None);
    if (branch == Branch::None) return;

    timeCount += dt;
    if (body && rotateStyle == 1) {
        if (branch == Branch::Swipe) {
            if (body->angularDrag < 10) body->angularDrag = 10;
        } else if (body->angularDrag < 3) {
            body->angularDrag += dragAcc * dt;
        }
    }
    if (lc && lc->playTut) return;
    DismissRotateHint();

    // The touch delta: the first finger's movement on a touch screen, the pointer's movement
    // while the button is held on a desktop (which has no touches). The press frame's pointer
    // movement led up to the press, so a drag starts from the press point.
    const bool pressFrame = Input::GetMouseButtonDown(0);
    Vector2 touchDelta = Input::touchCount() > 0 ? Input::GetTouch(0).deltaPosition
                         : pressFrame          ? Vector2(0.f)
                                               : Input::mousePositionDelta();
    switch (branch) {
    case Branch::Swipe:
        rotateX = touchDelta.x / width * 2000.f;
        rotateY = touchDelta.y / width * 2000.f;
        break;
    case Branch::TouchDrag:
        rotateX = newRotateSpeed * touchDelta.x / width;
        rotateY = newRotateSpeed * touchDelta.y / heightPx;
        break;
    case Branch::PointerDrag:
        rotateX = pressFrame ? 0.f : Input::GetAxis("Mouse X") * rotateSpeed * dt;
        rotateY = pressFrame ? 0.f : Input::GetAxis("Mouse Y") * rotateSpeed * dt;
        break;
    case Branch::None:
        break;
    }
    if (body) {
        body->AddTorque(rotateX * Vector3(0, -1, 0));
        body->AddTorque(rotateY * Vector3(1, 0, 0));
    }
}

void GameController::DismissRotateHint() {
    LevelController* lc = levelController.get();
    if (!lc || lc->currentLevel != 3 || !lc->tutRotate || !lc->tutRotate->activeSelf()) return;
    lc->tutRotate->SetActive(false);
    if (PlayerPrefs::GetInt(keys::kTutorialDone, 0) == 0) {
        PlayerPrefs::SetInt(keys::kTutorialDone, 1);
        if (AdjustTracking::Instance) AdjustTracking::Instance->LogEvent(tutorialDoneToken);
    }
}

Vector3 GameController::PointerWorldPoint() const {
    Camera* cam = Camera::main();
    if (!cam) cam = camz.get();
    Vector3 p = Input::mousePosition();
    p.z = 10;
    return cam ? cam->ScreenToWorldPoint(p) : p;
}

void GameController::FixedUpdate() {
    if (rotateStyle != 2) return;
    LevelController* lc = levelController.get();
    if (lc && lc->playTut) return;
    Camera* cam = camz ? camz.get() : Camera::main();
    const float ortho = cam ? cam->orthographicSize : 50.f;
    const float dt = Time::fixedDeltaTime();

    if (hold) {
        deAcc = ortho + 400;
        timeCount += dt;
        Vector3 p = PointerWorldPoint();
        rotateDir = (p - lastPos) * (50.f / ortho) * rotateSpeed * dt;
        lastPos = PointerWorldPoint();
    }
    if (math::SqrMagnitude(rotateDir) < 1e-10f) return;
    if (cubeRotate) {
        Transform* t = cubeRotate.get();
        t->SetLocalRotation(math::AngleAxis(rotateDir.x, Vector3(0, -1, 0)) * t->rotation());
        t->SetLocalRotation(math::AngleAxis(rotateDir.y, Vector3(1, 0, 0)) * t->rotation());
    }
    if (!hold) {
        deAcc += dt * (ortho / 50.f * 100.f + 1000.f);
        rotateDir = math::MoveTowards(rotateDir, Vector3(0.f), deAcc * dt);
    }
}

// ---------------------------------------------------------------------------------------------
// Taps

void GameController::CheckMouse() {
    LevelController* lc = levelController.get();
    const bool started = lc && lc->started;
    if (!started && !endless && !editing) return;
    if (PointerOnInterface()) {
        // A release over the interface still ends a drag that began on the board.
        if (hold && Input::GetMouseButtonUp(0)) {
            hold = false;
            if (motherCubeCom) motherCubeCom->angularDrag = 4;
        }
        return;
    }

    Rigidbody* body = motherCubeCom.get();
    Camera* cam = camz.get();

    if (Input::touchSupported()) {
        const int touches = Input::touchCount();
        if (touches == 2) {
            timeCount = maxClickTime + 1;
            hold = false;
            Touch t0 = Input::GetTouch(0), t1 = Input::GetTouch(1);
            Vector2 prev0 = t0.position - t0.deltaPosition, prev1 = t1.position - t1.deltaPosition;
            float d0 = glm::length(prev0 - prev1);
            float d1 = glm::length(t0.position - t1.position);
            Zoom(d0 - d1, TouchZoomSpeed * 0.4f);
        }
        if (touches >= 2) {
            if (rotateStyle != 2 && body) body->angularVelocity = Vector3(0.f);
            hold = false;
            timeCount = maxClickTime + 1;
            rotateDir = Vector3(0.f);
            return;
        }
    } else {
        float wheel = Input::GetAxis("Mouse ScrollWheel");
        bool scaling = false;
        if (EndlessController::Instance) scaling = EndlessController::Instance->scaleCam;
        if (!scaling && wheel != 0) Zoom(wheel, MouseZoomSpeed);
    }

    if (showHand && hand && cam && lc) {
        Vector3 local = LevelController::WorldToScreenSpace(PointerWorldPoint(), cam, lc->canvasTut.get());
        hand->transform()->SetLocalPosition(local);
    }

    if (Input::GetMouseButtonDown(0)) {
        if (showHand && handAnim) handAnim->SetTrigger("Click");
        timeCount = 0;
        lastPos = PointerWorldPoint();
        hold = true;
        if (body) {
            body->angularVelocity = Vector3(0.f);
            body->angularDrag = (rotateStyle == 2 || rotateStyle == 1) ? 0.f : 3.f;
        }
    }

    if (!Input::GetMouseButtonUp(0)) return;
    if (body) body->angularDrag = 4;
    hold = false;
    if (timeCount > maxClickTime) return;  // a drag, not a tap

    Camera* rayCam = Camera::main();
    if (!rayCam) rayCam = cam;
    if (!rayCam) return;
    RaycastHit hit;
    if (!Physics::Raycast(rayCam->ScreenPointToRay(Input::mousePosition()), 2000.f, blockLayer, hit)) return;
    GameObject* hitObject = hit.gameObject();
    Block* block = hitObject ? hitObject->GetComponent<Block>() : nullptr;
    if (!block) return;

    if (editing) {
        if (delete_) block->MoveAway();
        else SpawnBlock(hit, hit.transform());
        return;
    }

    currentBlock = block;
    if (block->puzzle) {
        Play(Cue::Puzzle);
        SetCell(block->id, 0);
        block->PuzzleBlockDisappear();
        return;
    }

    const bool free = lc && lc->CheckFreeToMove(*block);
    const bool inChallenge = lc && lc->challenge;
    if ((free && started) || endless) {
        Play(Cue::Haptic);
        Play(Cue::Success);
        if (inChallenge) ++CountBlockKillChallenge;
        if (breakBoxEfActive) {
            SpawnBoxBreakEffect(block->transform()->position());
            block->gameObject()->SetActive(false);
        } else {
            block->MoveAway();
        }
        if (!endless) SetCell(block->id, 0);
    } else {
        if (changeColor) block->ChangeColor(0);
        Play(Cue::Fail);
        if (inChallenge) {
            Play(Cue::Vibrate);
            lc->ChallengeWrongMove();
        }
    }
}

void GameController::SetCell(int id, int code) {
    LevelController* lc = levelController.get();
    if (lc && id >= 0 && id < int(lc->blocks.size())) lc->blocks[id] = code;
}

void GameController::HandleKeys() {
    const bool r = Input::GetKeyDown(KeyCode::R), escape = Input::GetKeyDown(KeyCode::Escape);
    const bool enter = Input::GetKeyDown(KeyCode::Return);
    if (!r && !escape && !enter) return;
    // A finished board waits for its popup: a restart or a trip home from under it would leave
    // the popup's continue pointing at the wrong board. Escape or Return there is its continue,
    // once the button is up, as the phone's back key would be.
    auto showing = [](auto& ref) { return ref && ref->gameObject()->activeInHierarchy(); };
    if (showing(popupComplete)) {
        GameObject* next = popupComplete->continueBtn.get();
        if ((escape || enter) && next && next->activeInHierarchy()) popupComplete->OnButtonContinue();
        return;
    }
    if (showing(popupPuzzleFragment)) return;
    if (!r && !escape) return;
    if (r) OnButtonRestart();
    if (escape && !CloseTopPopup()) GoBack();
}

// ---------------------------------------------------------------------------------------------
// Zoom

void GameController::Zoom(float deltaMagnitudeDiff, float speed) {
    if (!camz) return;
    float size = camz->orthographicSize + deltaMagnitudeDiff * speed;
    camz->orthographicSize = math::Clamp(size, minZoom, maxZoom);
}

void GameController::SetZoomSize(float size) {
    maxZoom = 1.2f * size;
    minZoom = 0.5f * size;
    MouseZoomSpeed = maxZoom - minZoom;
    TouchZoomSpeed = 0.02f * MouseZoomSpeed;
}

void GameController::SetZoomSize(float minZoomz, float maxZoomz) {
    minZoom = minZoomz;
    maxZoom = maxZoomz;
    MouseZoomSpeed = maxZoomz - minZoomz;
    TouchZoomSpeed = 0.02f * MouseZoomSpeed;
}

void GameController::SetMinZoom(float value) {
    minZoom = value;
    MouseZoomSpeed = maxZoom - minZoom;
    TouchZoomSpeed = 0.02f * MouseZoomSpeed;
}

void GameController::SetMaxZoom(float value) {
    maxZoom = value;
    MouseZoomSpeed = maxZoom - minZoom;
    TouchZoomSpeed = 0.02f * MouseZoomSpeed;
}

void GameController::SpawnBoxBreakEffect(const Vector3& pos) {
    for (auto& ref : effectPool) {
        GameObject* fx = ref.get();
        if (fx && !fx->destroyPending() && !fx->activeInHierarchy()) {
            fx->transform()->SetPosition(pos);
            fx->SetActive(true);
            return;
        }
    }
    if (!baseBoxBreakFx) return;
    if (GameObject* fx = Instantiate(baseBoxBreakFx, pos, math::Identity())) effectPool.push_back(fx);
}

// ---------------------------------------------------------------------------------------------
// Level end, coins and the next level

int GameController::LevelReward(int level, bool alreadyCompleted) {
    // Replays: the integer part of (20L + 90) * 0.1, which is 2L + 9 for every level index.
    // Worked in 64 bits and capped, so an absurd level index cannot wrap the coin count.
    const int64_t l = std::max(level, 0);
    const int64_t reward = alreadyCompleted ? 2 * l + 9 : (l == 0 ? 1 : l * l) + 98;
    return int(std::min<int64_t>(reward, std::numeric_limits<int>::max()));
}

void GameController::ShowPopupNext(bool challenge, int challengeId, bool challengeR) {
    if (PluginController::Instance) PluginController::Instance->ShowAds();

    int reward = 0;
    if (challenge) {
        if (challengeR && !Contains(claimedChallenges, challengeId)) {
            reward = ChallengeRewardCoin(challengeId);
            claimedChallenges.push_back(challengeId);
            PackedIntArray::Set(keys::kChallengeClaimed, claimedChallenges);
        }
    } else {
        int level = levelController ? levelController->currentLevel : 0;
        bool done = Data::Instance && Contains(Data::Instance->completeLevel, level);
        reward = LevelReward(level, done);
        if (!done && Data::Instance) Data::Instance->AddCompleteLevel(level);
    }
    AddCoin(reward);

    Play(Cue::Win);
    Play(Cue::Haptic);
    if (popupComplete) popupComplete->ShowFx(reward, challenge, challengeR);
}

int GameController::ChallengeRewardCoin(int challengeId) const {
    if (challengeId >= 0 && challengeId < int(challengeReward.size()))
        if (ChallengeItem* item = challengeReward[challengeId].get()) return item->rewardCoin;
    LogWarning("ShowPopupNext: no reward entry for challenge " + std::to_string(challengeId));
    return 0;
}

void GameController::AddCoin(int coinAdd) {
    // Saturating: a corrupt stored balance plus a reward must not wrap into a debt.
    const int64_t sum = int64_t(coin) + coinAdd;
    coin = int(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    PlayerPrefs::SetInt(keys::kCoin, coin);
}

void GameController::AddCoinFromAds(int coinAdd) {
    AddCoin(coinAdd);
    if (PopupCubeSkin* shop = Shop()) shop->SetCoin();
}

PopupCubeSkin* GameController::Shop() const {
    // The shop registers itself when first shown; until then the scene's reference stands in.
    return PopupCubeSkin::Instance ? PopupCubeSkin::Instance : popupCubeSkin.get();
}

void GameController::OnButtonNextLevel() {
    LevelController* lc = levelController.get();
    if (lc && lc->currentLevel < lc->maxLevel - 1) lc->GetNextLevel();
}

void GameController::NextLevel() {
    std::string text = InputLevelText();
    if (!text.empty()) {
        int level = 0;
        if (!ParseWholeNumber(text, level)) return;
        if (levelController) {
            levelController->currentLevel = level;
            levelController->RestartLevel();
        }
        SetInputLevelText("");
        return;
    }
    OnButtonNextLevel();
}

void GameController::LevelMode() {
    if (!levelController) return;
    if (PlayerPrefs::GetInt(keys::kCachedLevel, -1) == -1) levelController->RestartLevel();
    else levelController->LoadCachedLevel();
}

void GameController::LoadLevel(int Id) {
    if (!levelController) return;
    levelController->challenge = false;
    levelController->currentLevel = Id;
    levelController->RestartLevel();
}

void GameController::RestartLevel() {
    if (levelController) levelController->RestartLevel();
}

void GameController::OnButtonRestart() {
    if (endless) {
        if (popupConfirm)
            popupConfirm->Show(0, "Are you sure to restart \r\nEndless Mode?\r\nYou will lose your current Score too");
        return;
    }
    if (PluginController::Instance) PluginController::Instance->ShowAds();
    if (!levelController) return;
    if (levelController->challenge) levelController->ReloadChallenge();
    else levelController->RestartLevel();
}

void GameController::SaveGame() {
    LevelController* lc = levelController.get();
    if (!lc) return;
    if (lc->challenge) {
        if (CountBlockKillChallenge == 0) return;
        if (lc->CheckEndGame()) {
            PlayerPrefs::SetInt(keys::kCachedLevelChallenge, -1);
        } else {
            Log("Save challenge");
            lc->SaveChallenge();
        }
        return;
    }
    if (endless) return;
    if (lc->CheckEndGame()) {
        PlayerPrefs::SetInt(keys::kCachedLevel, -1);
        return;
    }
    Log("Save game");
    lc->SaveCurrentLevel();
}

void GameController::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) SaveGame();
}

void GameController::OnApplicationPause(bool paused) {
    if (paused) SaveGame();
}

// ---------------------------------------------------------------------------------------------
// Feature buttons

void GameController::ShowButtonUI() {
    for (int i = 0; i < int(featureBtns.size()); ++i) ShowFeatureBtn(i, false);
}

void GameController::ShowFeatureBtn(int id, bool /*notice*/) {
    if (id < 0 || id >= int(featureBtns.size())) return;
    GameObject* btn = featureBtns[id].get();
    if (!btn) return;
    btn->SetActive(true);
    btn->transform()->SetLocalScale(Vector3(1.f));
}

void GameController::SetActiveFeatureBtn(bool active) {
    for (int i = 1; i <= 4 && i < int(featureBtns.size()); ++i)
        if (GameObject* btn = featureBtns[i].get()) btn->SetActive(active);
}

void GameController::CheckUnlockFeature(int level) {
    for (int i = 0; i < int(featureUnlockLevels.size()); ++i) {
        if (featureUnlockLevels[i] == level) {
            newFeatureId = i;
            unlockNewFeature = true;
            return;
        }
    }
}

void GameController::UnlockNewFeature() {
    if (!unlockNewFeature) return;
    unlockNewFeature = false;
    ShowFeatureBtn(newFeatureId, false);
}

void GameController::ShowFeatureFX(int id, bool /*notice*/) {
    if (id < 0 || id >= int(featureBtns.size()) || !featureBtns[id]) return;
    StartCoroutine(ShowFeatureFXRoutine(id));
}

Coroutine GameController::ShowFeatureFXRoutine(int id) {
    GameObject* btn = featureBtns[id].get();
    if (!btn) co_return;
    Tween::Scale(btn->transform(), Vector3(1.1f, 1.1f, 1.f), 0.3f);
    co_await WaitForSeconds{0.3f};
    btn = featureBtns[id].get();
    if (!btn) co_return;
    Tween::Scale(btn->transform(), Vector3(1.f), 0.12f);
    co_await WaitForSeconds{0.12f};
}

// ---------------------------------------------------------------------------------------------
// Screens

void GameController::OnButtonSkin() {
    PlayerPrefs::SetInt(keys::FeatureBtnKey(0), 1);
    if (popupCubeSkin) popupCubeSkin->Show();
}

void GameController::ShowPopupPuzzle() {
    PlayerPrefs::SetInt(keys::FeatureBtnKey(1), 1);
    if (popupPuzzle) popupPuzzle->Show();
}

void GameController::OnButtonChallenge() {
    PlayerPrefs::SetInt(keys::FeatureBtnKey(2), 1);
    if (PlayerPrefs::GetInt(keys::kCachedLevelChallenge, -1) == -1) {
        if (popupChallenge) popupChallenge->Show();
    } else {
        if (popupConfirm) popupConfirm->Show(1, "Continue your challenge progress?");
    }
    SaveGame();
}

void GameController::LeaveChallenge() {
    if (btnLevel2) btnLevel2->SetActive(false);
    SetActiveFeatureBtn(true);
    SaveGame();
    LevelMode();
}

void GameController::RetryChallenge() {
    if (levelController) levelController->ReloadChallenge();
}

void GameController::LoadEndless() {
    if (endless) return;
    SaveGame();  // caches the numbered level or challenge being left
    PlayerPrefs::SetInt(keys::FeatureBtnKey(3), 1);
    if (btnLeaderboard) btnLeaderboard->SetActive(true);
    if (btnLevel) btnLevel->SetActive(true);
    if (btnLevel2) btnLevel2->SetActive(false);
    SetActiveFeatureBtn(false);
    endless = true;
    if (puzzleFragIcon) puzzleFragIcon->gameObject()->SetActive(false);
    if (puzzleFragIconf) puzzleFragIconf->gameObject()->SetActive(false);
    if (endlessScore) endlessScore->gameObject()->SetActive(true);
    ShowPopupLoading();
    if (levelController) levelController->started = false;
    SetLabel(levelTxt, "Endless");
    if (levelController) levelController->ClearAllBlock(false);
    if (EndlessController::Instance) EndlessController::Instance->LoadEndlessLevel();
    if (btnAdsEndless) btnAdsEndless->SetActive(true);
    HideBtnAdNormal();
}

void GameController::LeaveEndless() {
    if (btnLeaderboard) btnLeaderboard->SetActive(false);
    if (btnAdsEndless) btnAdsEndless->SetActive(false);
    SetActiveFeatureBtn(true);
    if (btnLevel) btnLevel->SetActive(false);
    if (endlessScore) endlessScore->gameObject()->SetActive(false);
    endless = false;
    LevelMode();
}

void GameController::OnButtonAdsEndless() {
    if (!endless) return;
    if (PluginController::Instance) PluginController::Instance->XemVideo(1, 0);
}

void GameController::ShowHome() {
    if (popupHomeUI) popupHomeUI->Show();
}

void GameController::ShowPopupLevel() {
    if (popupLevel) popupLevel->Show();
}

void GameController::HidePopupLevel() {
    if (popupLevel) popupLevel->HideFx();
}

void GameController::ShowPopupSetting() {
    if (popupSetting) popupSetting->Show();
}

void GameController::ShowPopupLoading() {
    if (popupLoading) popupLoading->Show();
}

void GameController::HidePopupLoading() {
    if (popupLoading) popupLoading->Hide();
}

void GameController::OnButtonLeaderboard() {
    if (GooglePlayServiceManager::Instance) GooglePlayServiceManager::Instance->DoLoginAndLeaderboard();
}

bool GameController::CloseTopPopup() {
    // Topmost first: the confirmation sits above every screen, the settings above home.
    if (popupConfirm && popupConfirm->gameObject()->activeInHierarchy()) { popupConfirm->Hide(); return true; }
    if (popupSetting && popupSetting->gameObject()->activeInHierarchy()) { popupSetting->Hide(); return true; }
    if (popupCubeSkin && popupCubeSkin->gameObject()->activeInHierarchy()) { popupCubeSkin->HideFx(); return true; }
    if (popupPuzzle && popupPuzzle->gameObject()->activeInHierarchy()) { popupPuzzle->HideFx(); return true; }
    if (popupChallenge && popupChallenge->gameObject()->activeInHierarchy()) { popupChallenge->HideFx(); return true; }
    if (popupLevel && popupLevel->gameObject()->activeInHierarchy()) { popupLevel->HideFx(); return true; }
    if (popupHomeUI && popupHomeUI->gameObject()->activeInHierarchy()) { popupHomeUI->HideFx(); return true; }
    return false;
}

void GameController::GoBack() {
    if (levelController && levelController->challenge) LeaveChallenge();
    else if (endless) LeaveEndless();
    else ShowHome();
}

// ---------------------------------------------------------------------------------------------
// Hint advert button

void GameController::AutoEscape() {
    if (PluginController::Instance) PluginController::Instance->XemVideo(2, 0);
}

void GameController::BtnAdNormalShow() {
    if (!btnAdNormal) return;
    Transform* t = btnAdNormal->transform();
    t->SetLocalScale(Vector3(0.f));
    btnAdNormal->SetActive(true);
    Tween::Scale(t, Vector3(1.f), 0.4f);
}

void GameController::BtnAdNormalHide() {
    if (!btnAdNormal) return;
    Tween::Scale(btnAdNormal->transform(), Vector3(0.f), 0.25f).OnComplete([this] { HideBtnAdNormal(); });
}

void GameController::HideBtnAdNormal() {
    if (btnAdNormal) btnAdNormal->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// Review

void GameController::ShowRate() { RequestReview(); }

void GameController::RequestReview() {
    ReviewService& service = reviewService ? *reviewService : ReviewService::Default();
    std::shared_ptr<ReviewManager> manager = service.CreateManager();
    if (!manager) return;
    // The completion keeps the manager alive and touches nothing else.
    manager->RequestReviewFlow([manager](const ReviewRequestResult& result) {
        if (!result.ok) return;
        manager->LaunchReviewFlow(result.info);
    });
}

// ---------------------------------------------------------------------------------------------
// Skins and puzzle fragments

void GameController::UnlockSkill(int skinId) {
    unlockedSkins.push_back(skinId);
    PackedIntArray::Set(keys::kUnlockedSkins, unlockedSkins);
}

void GameController::ChangeSkin(int skinId) {
    selectedId = skinId;
    if (PopupCubeSkin* shop = Shop()) shop->SetColorPick();
    PlayerPrefs::SetInt(keys::kSelectedSkin, selectedId);
    if (!levelController) return;
    if (endless) {
        levelController->ChangeSkinEndless();
        return;
    }
    levelController->ChangeSkin();
}

void GameController::ChangeColor(int id) {
    // Colour choices exist only for the colour skins 0-12.
    if (selectedId < 0 || selectedId >= int(skinCustomColorIds.size())) return;
    skinCustomColorIds[selectedId] = id;
    PackedIntArray::Set(keys::kCustomColorIds, skinCustomColorIds);
    if (levelController) levelController->ChangeSkin();
}

void GameController::UnlockAllSkin() {
    for (int i = 0; i <= 14; ++i) unlockedSkins.push_back(i);
    PackedIntArray::Set(keys::kUnlockedSkins, unlockedSkins);
}

void GameController::UnlockFrag() {
    if (!Data::Instance) return;
    int id = Data::Instance->GetPuzzleFragmentId();
    if (id != -1) Data::Instance->AddPuzzleFragment(id);
}

void GameController::PuzzleIconMove(const Vector3& pos) {
    LevelController* lc = levelController.get();
    if (!lc || lc->puzzleFragId < 0) return;
    int i = lc->puzzleFragId % 10;
    Log("frag = " + std::to_string(i));
    SetFragmentIcons(i);
    if (!puzzleFragIcon) return;
    Transform* t = puzzleFragIcon->transform();
    t->SetLocalScale(Vector3(0.f));
    if (Camera* cam = Camera::main()) {
        Vector3 screen = cam->WorldToScreenPoint(pos);
        t->SetLocalPosition(ScreenToAnchored(puzzleFragIcon->rectTransform(), Vector2(screen.x, screen.y)));
    }
    puzzleFragIcon->gameObject()->SetActive(true);
    Tween::Scale(t, Vector3(0.4f), 0.6f);
    Vector3 target = t->localPosition();
    if (puzzleIconTarget) {
        // The target's pivot on the screen, then in the icon's own parent space.
        Vector2 screen = puzzleIconTarget->transform()->position();
        if (auto* rt = puzzleIconTarget->GetComponent<RectTransform>()) {
            glm::vec3 p = rt->LocalToScreen() * glm::vec3(0, 0, 1);
            screen = Vector2(p.x, p.y);
        }
        target = ScreenToAnchored(puzzleFragIcon->rectTransform(), screen);
    }
    Tween::LocalMove(t, target, 0.6f).SetEase(Ease::Linear).OnComplete([this] { PuzzleFragChange(); });
}

void GameController::PuzzleFragChange() {
    if (puzzleFragIconf) puzzleFragIconf->gameObject()->SetActive(true);
    if (puzzleFragIcon) puzzleFragIcon->gameObject()->SetActive(false);
}

void GameController::SetPuzzleIconFrag() {
    LevelController* lc = levelController.get();
    int i = lc && lc->puzzleFragId >= 0 ? lc->puzzleFragId % 10 : 0;
    SetFragmentIcons(i);
    PuzzleFragChange();
}

void GameController::SetFragmentIcons(int position) {
    if (position < 0 || position >= int(puzzleFragmentIcons.size())) return;
    const Sprite& sprite = puzzleFragmentIcons[position];
    for (Image* img : {puzzleFragIcon.get(), puzzleFragIconf.get()}) {
        if (!img) continue;
        img->sprite = sprite;
        // Native size: the sprite's pixels, one canvas unit each.
        if (sprite.texture)
            if (RectTransform* rt = img->rectTransform())
                rt->sizeDelta = Vector2(float(sprite.texture->width()) * sprite.uv.width,
                                        float(sprite.texture->height()) * sprite.uv.height);
    }
}

Vector3 GameController::ScreenToAnchored(RectTransform* element, Vector2 screen) {
    if (!element) return Vector3(screen, 0.f);
    Transform* parent = element->transform()->parent();
    RectTransform* parentRect = parent ? parent->GetComponent<RectTransform>() : nullptr;
    if (!parentRect) return Vector3(screen, 0.f);
    glm::vec3 local = glm::inverse(parentRect->LocalToScreen()) * glm::vec3(screen, 1.f);
    // The anchored position is measured from the anchors' reference point in the parent.
    Rect r = parentRect->rect();
    Vector2 anchor = (element->anchorMin + element->anchorMax) * 0.5f;
    Vector2 ref(r.x + anchor.x * r.width, r.y + anchor.y * r.height);
    return Vector3(local.x - ref.x, local.y - ref.y, 0.f);
}

std::string GameController::InputLevelText() const {
    Text* t = InputLevel.get();
    return t ? t->text : std::string();
}

void GameController::SetInputLevelText(const std::string& text) {
    if (Text* t = InputLevel.get()) t->text = text;
}

// ---------------------------------------------------------------------------------------------
// Shape editor

void GameController::SpawnBlock(const RaycastHit& hit, Transform* obj) {
    if (levelController) levelController->SpawnBlock(hit, obj);
}

void GameController::CreateNewShape() {
    if (!levelController) return;
    levelController->ClearAllBlock(false);
    levelController->SpawnRootBlock();
}

void GameController::OnButtonChangeEditMode() {
    delete_ = !delete_;
    if (!levelController || !levelController->editWithColor) return;
    if (editModeBtnImg) editModeBtnImg->color = delete_ ? Color(1, 0, 0, 1) : Color(0, 1, 0, 1);
    if (editModeTxt) SetLabel(editModeTxt, delete_ ? "Mode: DELETE" : "Mode: CREATE");
}

}  // namespace quillow
