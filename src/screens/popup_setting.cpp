#include "screens/popup_setting.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "services/notification_controller.h"

namespace quillow {

void PopupSetting::Show() {
    gameObject()->SetActive(true);
    ++showCount;
    transform()->SetLocalScale(Vector3(0.f));
    Tween::Scale(transform(), 1.f, 0.2f);
}

void PopupSetting::Hide() {
    gameObject()->SetActive(false);
}

void PopupSetting::OnButtonReminders() {
    NotificationController::SetConsent(!RemindersOn());
}

bool PopupSetting::RemindersOn() const {
    return NotificationController::Consent();
}

}  // namespace quillow
