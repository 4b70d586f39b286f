/*
 * Asks one of two yes/no questions on a single shared card. Show records the question in Id and
 * dresses the Yes button; the buttons later read Id to choose the action. Both answers close the
 * card first, and Hide leaves Id alone, so it is still valid afterwards.
 */
#include "screens/popup_confirm.h"

#include "modes/challenge/challenge_mode.h"
#include "modes/endless/endless_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "screens/ui_kit.h"

namespace quillow {

void PopupConfirm::Show(int id, const std::string& text) {
    Id = id;
    if (Text* t = TextContent.get()) t->text = text;
    gameObject()->SetActive(true);
    // Both colours are set on each showing, because the card is reused and may still wear the look
    // of the previous question.
    destructive = Destructive(id);
    if (Image* face = FaceYes.get()) face->color = destructive ? dangerColor : goColor;
    if (Text* t = TextYes.get()) t->color = destructive ? dangerInk : goInk;
}

void PopupConfirm::Hide() {
    gameObject()->SetActive(false);
}

void PopupConfirm::OnButtonYes() {
    // Closed before the action runs, so this modal card is not still up over whatever the action
    // starts.
    Hide();
    if (Id == kRestartEndless) {
        if (EndlessController::Instance) EndlessController::Instance->Restart();
    } else if (Id == kResumeChallenge) {
        GameFlow* gc = flow.get();
        // A running endless game is left before the challenge loads. Without a flow this step is
        // skipped and the challenge still loads.
        if (gc && gc->EndlessRunning()) gc->LeaveEndless();
        if (ChallengeMode* mode = ChallengeMode::Instance) mode->LoadChallenge();
    }
}

void PopupConfirm::OnButtonNo() {
    Hide();
    // Declining to resume leads on to the challenge popup; declining a restart just closes the
    // card.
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
    // The button callbacks hold this reference and check it on each press, rather than keeping a
    // raw pointer to the popup.
    ObjectRef<PopupConfirm> self(popup);
    Transform* card = kit.Card(root->transform(), "Card", {Vector2(900, 640), Vector2(0)}, 56.f)->transform();
    Text* content = UiKit::Label(card, "TextContent", {Vector2(800, 330), Vector2(0, -50), UiBox::kTop},
                                 kit.style.bodySize, kit.style.cardInk);
    popup->TextContent = content;
    // Copied from the style here, since Show has no access to it.
    popup->goColor = kit.style.go;
    popup->dangerColor = kit.style.danger;
    popup->goInk = kit.style.InkOn(kit.style.go);
    popup->dangerInk = kit.style.InkOn(kit.style.danger);
    Button* yes = kit.PillButton(card, "BtnYes", {Vector2(360, 130), Vector2(-200, 70), UiBox::kBottom},
                                 kit.style.go, "Yes", kit.style.buttonSize, [self] {
                                     if (PopupConfirm* p = self.get()) p->OnButtonYes();
                                 });
    Button* no = kit.PillButton(card, "BtnNo", {Vector2(360, 130), Vector2(200, 70), UiBox::kBottom},
                                kit.style.quiet, "No", kit.style.buttonSize, [self] {
                                    if (PopupConfirm* p = self.get()) p->OnButtonNo();
                                });
    popup->FaceYes = yes->gameObject()->GetComponent<Image>();
    popup->FaceNo = no->gameObject()->GetComponent<Image>();
    popup->TextYes = yes->gameObject()->GetComponentInChildren<Text>(true);
    popup->TextNo = no->gameObject()->GetComponentInChildren<Text>(true);
    // Set once: Show recolours only Yes.
    popup->TextNo->color = kit.style.cardInk;  // dark on the quiet face
    root->SetActive(false);
    return popup;
}

}  // namespace quillow
