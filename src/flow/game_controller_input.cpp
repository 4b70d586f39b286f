#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "core/block.h"
#include "core/level_controller.h"
#include "flow/game_controller.h"
#include "flow/game_controller_internal.h"
#include "flow/hand_animator.h"
#include "flow/tap_or_turn.h"
#include "modes/challenge/challenge_item.h"
#include "modes/challenge/challenge_mode.h"
#include "modes/challenge/popup_challenge.h"
#include "modes/endless/endless_controller.h"
#include "platform/backends/review_service.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/physics.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/engine/tween.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/data.h"
#include "progress/player_settings.h"
#include "progress/saved_boards.h"
#include "progress/stored_keys.h"
#include "screens/home_ui.h"
#include "screens/popup_complete.h"
#include "screens/popup_confirm.h"
#include "screens/popup_level.h"
#include "screens/popup_loading.h"
#include "screens/popup_puzzle.h"
#include "screens/popup_puzzle_fragment.h"
#include "screens/popup_setting.h"
#include "screens/screen_stack.h"
#include "services/attribution_tracking.h"
#include "services/leaderboard_service.h"
#include "services/plugin_controller.h"
#include "services/sound_manager.h"
#include "skins/popup_cube_skin.h"

namespace quillow {

using namespace game_controller_detail;

// ---------------------------------------------------------------------------------------------
// Per frame

void GameController::Update() {
    // 1. Debug line of the rotation settings.
    if (TextTest)
        SetLabel(TextTest, "newRotateStyle = " + std::to_string(newRotateStyle) +
                               " -- newRotateStyle2 = " + std::to_string(newRotateStyle2) +
                               " -- rotateStyle = " + std::to_string(rotateStyle));

    // 2. First launch: the new player's music and vibration come from remote configuration.
    if (doneFirebase && !PlayerSettings::FirstMusicSetupDone()) {
        if (debugTxt && PluginController::Instance)
            SetLabel(debugTxt, std::to_string(int(PluginController::Instance->TimeNextBlockAds)));
        int music = Data::Instance ? Data::Instance->music : 1;
        int haptic = Data::Instance ? Data::Instance->haptic : 1;
        PlayerSettings::SetUpFirstMusic(music, haptic);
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
    if (newRotateStyle2 >= 1 && hold)
        branch = Branch::Swipe;
    else if (newRotateStyle2 < 1 && (rotateStyle == 0 || rotateStyle == 1) && hold)
        branch = newRotateStyle == 1 ? Branch::TouchDrag
                                     : (newRotateStyle == 0 ? Branch::PointerDrag : Branch::None);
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
                         : pressFrame            ? Vector2(0.f)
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
    if (PlayerSettings::MarkOnce(keys::kTutorialDone)) {
        if (AttributionTracking::Instance) AttributionTracking::Instance->LogEvent(tutorialDoneToken);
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
        ReleaseOverInterface();
        return;
    }
    if (!ZoomGesture()) return;
    FollowPointerWithHand();
    if (Input::GetMouseButtonDown(0)) PressBegan();
    if (hold) TrackPressTravel();
    if (!Input::GetMouseButtonUp(0)) return;
    if (!PressEndedAsTap()) return;
    RaycastHit hit;
    if (Block* block = BlockUnderPointer(hit)) TapBlock(*block, hit);
}

void GameController::ReleaseOverInterface() {
    // A release over the interface still ends a drag that began on the board.
    if (hold && Input::GetMouseButtonUp(0)) {
        hold = false;
        if (motherCubeCom) motherCubeCom->angularDrag = 4;
    }
}

bool GameController::ZoomGesture() {
    Rigidbody* body = motherCubeCom.get();
    if (!Input::touchSupported()) {
        float wheel = Input::GetAxis("Mouse ScrollWheel");
        bool scaling = false;
        if (EndlessController::Instance) scaling = EndlessController::Instance->scaleCam;
        if (!scaling && wheel != 0) Zoom(wheel, MouseZoomSpeed);
        return true;
    }
    const int touches = Input::touchCount();
    if (touches == 2) {
        Touch t0 = Input::GetTouch(0), t1 = Input::GetTouch(1);
        Vector2 prev0 = t0.position - t0.deltaPosition, prev1 = t1.position - t1.deltaPosition;
        float d0 = glm::length(prev0 - prev1);
        float d1 = glm::length(t0.position - t1.position);
        Zoom(d0 - d1, TouchZoomSpeed * 0.4f);
    }
    if (touches < 2) return true;
    // Two or more fingers never tap or turn: the press is spent and the stack stops.
    if (rotateStyle != 2 && body) body->angularVelocity = Vector3(0.f);
    hold = false;
    timeCount = maxClickTime + 1;
    pressTravel = std::numeric_limits<float>::infinity();  // nor a slow tap
    rotateDir = Vector3(0.f);
    return false;
}

void GameController::FollowPointerWithHand() {
    LevelController* lc = levelController.get();
    Camera* cam = camz.get();
    if (!showHand || !hand || !cam || !lc) return;
    Vector3 local = LevelController::WorldToScreenSpace(PointerWorldPoint(), cam, lc->canvasTut.get());
    hand->transform()->SetLocalPosition(local);
}

void GameController::PressBegan() {
    HideCursor();  // the pointer is back in use
    if (showHand && handAnim) handAnim->SetTrigger("Click");
    timeCount = 0;
    const Vector3 at = Input::mousePosition();
    pressPoint = Vector2(at.x, at.y);
    pressTravel = 0;
    lastPos = PointerWorldPoint();
    hold = true;
    if (Rigidbody* body = motherCubeCom.get()) {
        body->angularVelocity = Vector3(0.f);
        body->angularDrag = (rotateStyle == 2 || rotateStyle == 1) ? 0.f : 3.f;
    }
}

bool GameController::PressEndedAsTap() {
    if (motherCubeCom) motherCubeCom->angularDrag = 4;
    hold = false;
    return PressIsTap(timeCount, pressTravel, Screen::density(), *this);
}

void GameController::TrackPressTravel() {
    const Vector3 at = Input::mousePosition();
    pressTravel = std::max(pressTravel, glm::length(Vector2(at.x, at.y) - pressPoint));
}

Block* GameController::BlockUnderPointer(RaycastHit& hit) const {
    return BlockAtScreenPoint(Input::mousePosition(), hit);
}

void GameController::TapBlock(Block& block, const RaycastHit& hit) {
    if (editing) {
        if (delete_)
            block.MoveAway();
        else
            SpawnBlock(hit, hit.transform());
        return;
    }

    LevelController* lc = levelController.get();
    const bool started = lc && lc->started;
    currentBlock = &block;
    if (block.puzzle) {
        Play(Cue::Puzzle);
        if (lc) lc->RemoveCell(block.id);
        block.PuzzleBlockDisappear();
        return;
    }

    const bool free = lc && lc->CheckFreeToMove(block);
    const bool inChallenge = lc && lc->challenge;
    if ((free && started) || endless) {
        Play(Cue::Haptic);
        Play(Cue::Success);
        if (inChallenge) ++CountBlockKillChallenge;
        if (breakBoxEfActive) {
            SpawnBoxBreakEffect(block.transform()->position());
            block.gameObject()->SetActive(false);
        } else {
            block.MoveAway();
        }
        if (!endless && lc) lc->RemoveCell(block.id);
    } else {
        if (changeColor) block.ChangeColor(0);
        Play(Cue::Fail);
        if (inChallenge) {
            Play(Cue::Vibrate);
            if (ChallengeMode* mode = ChallengeMode::Instance) mode->ChallengeWrongMove();
        }
    }
}

namespace {
constexpr float kKeyTurnDegreesPerSecond = 120.f;
}  // namespace

void GameController::HandleKeys() {
    // A key the event system already gave a button (its shortcut, Return on the focused one)
    // has done its work.
    const EventSystem* es = EventSystem::current();
    auto down = [es](KeyCode k) { return Input::GetKeyDown(k) && !(es && es->UsedKey(k)); };
    const bool r = down(KeyCode::R);
    // Escape on a desktop, the window's back action on a phone.
    const bool back = down(KeyCode::Escape) || down(KeyCode::Back);
    // Alt+Enter belongs to the window (full screen).
    const bool alt = Input::GetKey(KeyCode::LeftAlt) || Input::GetKey(KeyCode::RightAlt);
    const bool enter = down(KeyCode::Return) && !alt;
    // H asks for the hint on every numbered level, also the first ones that show no hint button,
    // so a player without a pointer can clear any board.
    const bool hint = down(KeyCode::H) && !editing && !endless &&
                      !(levelController && (levelController->challenge || levelController->daily));
    // P peels a layer of cubes off; the HUD's peel button takes it while shown.
    const bool peel = down(KeyCode::P);
    KeyboardTurnAndZoom();
    ScreenStack* stack = ScreenStack::Instance;
    CubeCursorKeys(!stack || !stack->Top());
    if (!r && !back && !enter && !hint && !peel) return;
    // A finished board waits for its popup: a restart or a trip home from under it would leave
    // the popup's continue pointing at the wrong board. A modal screen on top (the level-complete
    // popup, the gained fragment) therefore decides about every key alone.
    if (UiScreen* top = stack ? stack->Top() : nullptr; top && top->modal) {
        if (back)
            top->OnBack();
        else if (enter)
            top->OnSubmit();
        return;
    }
    // A screen over a modal one (the key list) closes first; nothing else may act meanwhile.
    if (ModalShown()) {
        if (back) CloseTopPopup();
        return;
    }
    // The board's own keys wait while a screen (home, the level list, a shop) covers it.
    const bool topFree = !stack || !stack->Top();
    if (r && topFree) OnButtonRestart();
    if (peel && topFree) StepPeel();
    if (hint) {
        LevelController* lc = levelController.get();
        if (lc && lc->started && topFree) AutoEscape();
    }
    if (back && !CloseTopPopup()) GoBack();
}

bool GameController::BoardInPlay() const {
    if (ScreenStack* stack = ScreenStack::Instance; stack && stack->Top()) return false;
    const LevelController* lc = levelController.get();
    return (lc && lc->started) || endless;
}

bool GameController::ModalShown() {
    ScreenStack* stack = ScreenStack::Instance;
    if (!stack) return false;
    for (UiScreen* screen : stack->Screens())
        if (screen->modal) return true;
    return false;
}

void GameController::KeyboardTurnAndZoom() {
    // A screen over the board has the keys: the level list scrolls with the arrows.
    if (ScreenStack* stack = ScreenStack::Instance; stack && stack->Top()) return;
    LevelController* lc = levelController.get();
    const bool playing = (lc && lc->started) || endless || editing;
    if (!playing) return;
    auto held = [](KeyCode a, KeyCode b) { return Input::GetKey(a) || Input::GetKey(b); };
    // In the shape editor the letters are its own keys; the arrows still turn. Shift+arrows
    // move the cube cursor instead.
    const KeyCode none = KeyCode::None;
    const bool shift = !editing && (Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift));
    auto arrow = [shift](KeyCode k) { return shift ? KeyCode::None : k; };
    const float yaw = float(held(arrow(KeyCode::RightArrow), editing ? none : KeyCode::D)) -
                      float(held(arrow(KeyCode::LeftArrow), editing ? none : KeyCode::A));
    const float pitch = float(held(arrow(KeyCode::UpArrow), editing ? none : KeyCode::W)) -
                        float(held(arrow(KeyCode::DownArrow), editing ? none : KeyCode::S));
    Transform* t = cubeRotate.get();
    if ((yaw != 0.f || pitch != 0.f) && t && !(lc && lc->playTut)) {
        DismissRotateHint();
        // The same sense as a drag: right turns the front to the right, up tips it up.
        const float step = kKeyTurnDegreesPerSecond * Time::deltaTime();
        t->SetRotation(glm::normalize(math::AngleAxis(yaw * step, Vector3(0, -1, 0)) *
                                      math::AngleAxis(pitch * step, Vector3(1, 0, 0)) * t->rotation()));
        if (Rigidbody* body = motherCubeCom.get()) body->angularVelocity = Vector3(0.f);
        rotateDir = Vector3(0.f);
    }
    // One press is one wheel notch: + shows the blocks larger, - shows more of the scene.
    if (Input::GetKeyDown(KeyCode::Plus)) Zoom(-0.1f, MouseZoomSpeed);
    if (Input::GetKeyDown(KeyCode::Minus)) Zoom(0.1f, MouseZoomSpeed);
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

void GameController::ApplyRotation(const RotationTuning& rotation) {
    rotateStyle = rotation.rotateStyle;
    newRotateStyle = rotation.newRotateStyle;
    newRotateStyle2 = rotation.newRotateStyle2;
    rotateSpeed = rotation.rotateSpeed;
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

}  // namespace quillow
