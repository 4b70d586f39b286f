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
#include "modes/challenge/challenge_item.h"
#include "modes/challenge/challenge_mode.h"
#include "modes/challenge/popup_challenge.h"
#include "modes/editor/editor_mode.h"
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

// Feature buttons

void GameController::ShowButtonUI() {
    // A feature whose level is not unlocked yet stays hidden: its button would lead nowhere.
    for (int i = 0; i < int(featureBtns.size()); ++i)
        if (FeatureUnlocked(i)) ShowFeatureBtn(i, false);
}

bool GameController::FeatureUnlocked(int id) const {
    if (id < 0 || id >= int(featureUnlockLevels.size())) return true;
    return Data::Instance && Contains(Data::Instance->unlockedLevels, featureUnlockLevels[size_t(id)]);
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
        if (GameObject* btn = featureBtns[i].get()) btn->SetActive(active && FeatureUnlocked(i));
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
    ShowFeatureFX(newFeatureId, true);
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
    PlayerSettings::Mark(keys::FeatureBtnKey(0));
    if (popupCubeSkin) popupCubeSkin->Show();
}

void GameController::ShowPopupPuzzle() {
    PlayerSettings::Mark(keys::FeatureBtnKey(1));
    if (popupPuzzle) popupPuzzle->Show();
}

void GameController::OnButtonChallenge() {
    PlayerSettings::Mark(keys::FeatureBtnKey(2));
    if (!SavedBoards::HasChallenge()) {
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
    if (ChallengeMode* mode = ChallengeMode::Instance) mode->ReloadChallenge();
}

void GameController::LoadEndless() {
    if (endless) return;
    SaveGame();  // caches the numbered level or challenge being left
    PlayerSettings::Mark(keys::FeatureBtnKey(3));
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

void GameController::ShowAllLevelsCleared() {
    if (popupLevel) popupLevel->ShowAllCleared();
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
    if (LeaderboardService::Instance) LeaderboardService::Instance->DoLoginAndLeaderboard();
}

bool GameController::CloseTopPopup() {
    // The screens shown last sit on top; each closes its own way (a slide or at once).
    ScreenStack* stack = ScreenStack::Instance;
    return stack && stack->Back();
}

void GameController::GoBack() {
    if (levelController && levelController->challenge)
        LeaveChallenge();
    else if (endless)
        LeaveEndless();
    else
        ShowHome();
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

void GameController::ShowRate() {
    RequestReview();
}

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

void GameController::ChangeSkin(int skinId) {
    Data* data = Data::Instance;
    if (!data) return;
    data->skins.Select(skinId);
    if (PopupCubeSkin* shop = Shop()) shop->SetColorPick();
    if (!levelController) return;
    if (endless) {
        if (EndlessController* ec = EndlessController::Instance) ec->ChangeSkinEndless();
        return;
    }
    levelController->ChangeSkin();
}

void GameController::ChangeColor(int id) {
    // Colour choices exist only for the colour skins 0-12.
    Data* data = Data::Instance;
    if (!data || !data->skins.ChooseColor(id)) return;
    if (levelController) levelController->ChangeSkin();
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
    // A flight that ends after its level (the puzzle block was the last one) finds the fragment
    // already gained and its icons hidden: it must not bring the resting icon back.
    const LevelController* lc = levelController.get();
    const bool pending = lc && lc->havePuzzle && lc->puzzleFragId >= 0;
    if (puzzleFragIconf) puzzleFragIconf->gameObject()->SetActive(pending);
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
    if (EditorMode* editor = editorMode.get()) editor->SpawnBlock(hit, obj);
}

void GameController::CreateNewShape() {
    if (EditorMode* editor = editorMode.get()) editor->CreateNewShape();
}

void GameController::OnButtonChangeEditMode() {
    delete_ = !delete_;
    if (!levelController || !levelController->editWithColor) return;
    if (editModeBtnImg) editModeBtnImg->color = delete_ ? Color(1, 0, 0, 1) : Color(0, 1, 0, 1);
    if (editModeTxt) SetLabel(editModeTxt, delete_ ? "Mode: DELETE" : "Mode: CREATE");
}

}  // namespace quillow
