#include "screens/popup_confirm.h"

#include "modes/challenge/challenge_mode.h"
#include "modes/endless/endless_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "screens/ui_kit.h"

namespace quillow {

namespace {

const Color kRed(1.f, 0.f, 0.f, 1.f);
const Color kGreen(0.f, 1.f, 0.f, 1.f);

}  // namespace

void PopupConfirm::Show(int id, const std::string& text) {
    Id = id;
    if (Text* t = TextContent.get()) t->text = text;
    gameObject()->SetActive(true);
    Text* yes = TextYes.get();
    Text* no = TextNo.get();
    if (id == kResumeChallenge) {
        if (yes) yes->color = kGreen;
        if (no) no->color = kRed;
    } else if (id == kRestartEndless) {
        if (yes) yes->color = kRed;
        if (no) no->color = kGreen;
    }
}

void PopupConfirm::Hide() {
    gameObject()->SetActive(false);
}

void PopupConfirm::OnButtonYes() {
    Hide();
    if (Id == kRestartEndless) {
        if (EndlessController::Instance) EndlessController::Instance->Restart();
    } else if (Id == kResumeChallenge) {
        GameFlow* gc = flow.get();
        if (gc && gc->EndlessRunning()) gc->LeaveEndless();
        if (ChallengeMode* mode = ChallengeMode::Instance) mode->LoadChallenge();
    }
}

void PopupConfirm::OnButtonNo() {
    Hide();
    if (Id == kResumeChallenge) {
        if (GameFlow* gc = flow.get()) gc->ShowPopupChallenge();
    }
}

PopupConfirm* BuildPopupConfirm(GameObject* canvas, const UiStyle& style) {
    const UiKit kit(style);
    GameObject* root = GameObject::Create("PopupConfirm", canvas->transform());
    kit.Backdrop(root);
    PopupConfirm* popup = root->AddComponent<PopupConfirm>();
    popup->modal = true;  // nothing beneath (a restart, a tap) may act before the answer
    ObjectRef<PopupConfirm> self(popup);
    Transform* card = kit.Card(root->transform(), "Card", {Vector2(900, 640), Vector2(0)}, 56.f)->transform();
    Text* content = UiKit::Label(card, "TextContent", {Vector2(800, 330), Vector2(0, -50), UiBox::kTop},
                                 kit.style.bodySize, kit.style.cardInk);
    popup->TextContent = content;
    // Dark faces, so both the red and the green caption of an answer read clearly.
    const Color face = kit.style.cardInk;
    Button* yes = kit.PillButton(card, "BtnYes", {Vector2(360, 130), Vector2(-200, 70), UiBox::kBottom}, face,
                                 "Yes", kit.style.buttonSize, [self] {
                                     if (PopupConfirm* p = self.get()) p->OnButtonYes();
                                 });
    Button* no = kit.PillButton(card, "BtnNo", {Vector2(360, 130), Vector2(200, 70), UiBox::kBottom}, face,
                                "No", kit.style.buttonSize, [self] {
                                    if (PopupConfirm* p = self.get()) p->OnButtonNo();
                                });
    popup->TextYes = yes->gameObject()->GetComponentInChildren<Text>(true);
    popup->TextNo = no->gameObject()->GetComponentInChildren<Text>(true);
    root->SetActive(false);
    return popup;
}

}  // namespace quillow
