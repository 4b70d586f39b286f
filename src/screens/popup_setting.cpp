#include "screens/popup_setting.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "screens/ui_kit.h"
#include "services/analytics_controller.h"
#include "services/notification_controller.h"

namespace quillow {

void PopupSetting::Show() {
    gameObject()->SetActive(true);
    ++showCount;
    ShowShareUsage();
    transform()->SetLocalScale(Vector3(0.f));
    Tween::Scale(transform(), 1.f, 0.2f);
}

void PopupSetting::Hide() {
    gameObject()->SetActive(false);
}

void PopupSetting::OnButtonShareUsage() {
    AnalyticsController::SetShareUsageData(!AnalyticsController::ShareUsageData());
    ShowShareUsage();
}

void PopupSetting::ShowShareUsage() {
    if (shareUsageState) shareUsageState->text = AnalyticsController::ShareUsageData() ? "On" : "Off";
}

PopupSetting* BuildPopupSetting(GameObject* canvas, const UiKit& kit) {
    GameObject* root = GameObject::Create("PopupSetting", canvas->transform());
    kit.Backdrop(root);
    ObjectRef<PopupSetting> self(root->AddComponent<PopupSetting>());
    Transform* card = kit.Card(root->transform(), "Panel", {Vector2(920, 640)}, 64)->transform();
    UiKit::Label(card, "Title", {Vector2(820, 120), Vector2(0, 200)}, kit.style.titleSize, kit.style.cardInk,
                 "Settings");
    UiKit::Label(card, "ShareUsage", {Vector2(560, 100), Vector2(-150, 20)}, kit.style.hintSize,
                 kit.style.cardInk, "Share anonymous usage data");
    Button* share = kit.PillButton(card, "BtnShareUsage", {Vector2(220, 110), Vector2(300, 20)},
                                   kit.style.accent, "On", kit.style.smallButtonSize, [self] {
                                       if (PopupSetting* p = self.get()) p->OnButtonShareUsage();
                                   });
    kit.PillButton(card, "BtnClose", {Vector2(420, 120), Vector2(0, -200)}, kit.style.go, "Close",
                   kit.style.smallButtonSize, [self] {
                       if (PopupSetting* p = self.get()) p->Hide();
                   });
    self->btnShareUsage = share->gameObject();
    self->shareUsageState = share->gameObject()->GetComponentInChildren<Text>(true);
    root->SetActive(false);
    return self.get();
}

void PopupSetting::OnButtonReminders() {
    NotificationController::SetConsent(!RemindersOn());
}

bool PopupSetting::RemindersOn() const {
    return NotificationController::Consent();
}

}  // namespace quillow
