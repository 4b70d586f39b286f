/*
 * Covers the screen for a limited time: Show fills the countdown, Update drains it by the frame
 * time, and either a caller's Hide or the countdown's end deactivates the cover.
 */
#include "screens/popup_loading.h"

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "screens/ui_kit.h"

namespace quillow {

void PopupLoading::Show() {
    // Showing it again restarts the full limit.
    timeCount = kLimitSeconds;
    gameObject()->SetActive(true);
}

void PopupLoading::Hide() {
    gameObject()->SetActive(false);
}

void PopupLoading::Update() {
    // At zero no limit is running, so a cover activated without Show stays up until hidden.
    if (timeCount <= 0) return;
    timeCount -= Time::deltaTime();
    if (timeCount <= 0) Hide();
}

PopupLoading* BuildPopupLoading(GameObject* canvas, const UiKit& kit) {
    GameObject* root = GameObject::Create("PopupLoading", canvas->transform());
    kit.Backdrop(root);
    auto* cover = root->AddComponent<PopupLoading>();
    Image* pill = UiKit::Panel(root->transform(), "Pill", {Vector2(520, 140)}, kit.style.card, 70.f);
    UiKit::Lift(pill, kit.style.panelShadow);
    UiKit::Label(pill->transform(), "Text", {Vector2(480, 120)}, kit.style.bodySize, kit.style.cardInk,
                 "Loading...");
    root->SetActive(false);
    return cover;
}

}  // namespace quillow
