/*
 * Asks for consent to reminders and passes the answer to NotificationController::SetConsent. Both
 * buttons and the back action end in OnButtonYes or OnButtonNo, which record the answer first and
 * then hide the popup at once, without an animation. Nothing about the answer is held in the popup
 * itself.
 */
#include "screens/popup_reminders.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "screens/ui_kit.h"
#include "services/notification_controller.h"

namespace quillow {

// The scale is reset on each call because the previous showing left it at 1; without that the
// tween would have nothing to grow from.
void PopupReminders::Show() {
    gameObject()->SetActive(true);
    transform()->SetLocalScale(Vector3(0.f));
    Tween::Scale(transform(), 1.f, 0.2f);
}

void PopupReminders::OnButtonYes() {
    NotificationController::SetConsent(true);
    gameObject()->SetActive(false);
}

void PopupReminders::OnButtonNo() {
    NotificationController::SetConsent(false);
    gameObject()->SetActive(false);
}

// Leaving by the back action counts as a refusal, so the question does not close without an
// answer. Returning true reports the action as handled.
bool PopupReminders::OnBack() {
    OnButtonNo();
    return true;
}

PopupReminders* BuildPopupReminders(GameObject* canvas, const UiKit& kit) {
    GameObject* root = GameObject::Create("PopupReminders", canvas->transform());
    kit.Backdrop(root);
    PopupReminders* popup = root->AddComponent<PopupReminders>();
    popup->modal = true;  // the answer comes before the next move
    // The button handlers hold this reference instead of the raw pointer, so a press after the
    // popup is destroyed does nothing.
    ObjectRef<PopupReminders> self(popup);
    Transform* card = kit.Card(root->transform(), "Card", {Vector2(900, 820), Vector2(0)}, 56.f)->transform();
    UiKit::Label(card, "Title", {Vector2(820, 130), Vector2(0, -60), UiBox::kTop}, kit.style.titleSize * 0.8f,
                 kit.style.cardInk, "Reminders");
    UiKit::Label(card, "Text", {Vector2(800, 300), Vector2(0, -185), UiBox::kTop}, kit.style.bodySize,
                 kit.style.cardInk,
                 "May Quillow remind you to come back when you have been away for a day or more? "
                 "You can change this in Settings.");
    // The two buttons are 130 tall with offsets of 210 and 60 from the card's bottom, which leaves
    // 20 units between them.
    kit.PillButton(card, "BtnYes", {Vector2(700, 130), Vector2(0, 210), UiBox::kBottom}, kit.style.go,
                   "Yes, remind me", kit.style.smallButtonSize, [self] {
                       if (PopupReminders* p = self.get()) p->OnButtonYes();
                   });
    kit.PillButton(card, "BtnNo", {Vector2(700, 130), Vector2(0, 60), UiBox::kBottom}, kit.style.cardInk,
                   "No, thanks", kit.style.smallButtonSize, [self] {
                       if (PopupReminders* p = self.get()) p->OnButtonNo();
                   });
    root->SetActive(false);
    return popup;
}

}  // namespace quillow
