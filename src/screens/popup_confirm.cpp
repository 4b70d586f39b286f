#include "screens/popup_confirm.h"

#include "core/level_controller.h"
#include "flow/game_controller.h"
#include "modes/challenge/popup_challenge.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "screens/ui_kit.h"

namespace quillow {

namespace {
const Color kGreen(0, 1, 0, 1);
const Color kRed(1, 0, 0, 1);
}  // namespace

void PopupConfirm::Show(int id, const std::string& text) {
    Id = id;
    if (Text* t = TextContent.get()) t->text = text;
    gameObject()->SetActive(true);
    // The restart question warns (Yes in red); the resume question invites (Yes in green).
    if (id == 1 || id == 0) {
        if (Text* yes = TextYes.get()) yes->color = id == 1 ? kGreen : kRed;
        if (Text* no = TextNo.get()) no->color = id == 1 ? kRed : kGreen;
    }
}

void PopupConfirm::Hide() {
    gameObject()->SetActive(false);
}

void PopupConfirm::OnButtonYes() {
    Hide();
    GameController* gc = GameController::Instance;
    if (Id == 1) {
        if (gc && gc->endless) gc->LeaveEndless();
        if (LevelController::instance) LevelController::instance->LoadChallenge();
    }
}

void PopupConfirm::OnButtonNo() {
    Hide();
    GameController* gc = GameController::Instance;
    if (Id == 1 && gc && gc->popupChallenge) gc->popupChallenge->Show();
}

PopupConfirm* BuildPopupConfirm(GameObject* canvas, const UiKit& kit) {
    GameObject* root = GameObject::Create("PopupConfirm", canvas->transform());
    kit.Backdrop(root);
    auto* popup = root->AddComponent<PopupConfirm>();
    ObjectRef<PopupConfirm> self(popup);
    Transform* card = kit.Card(root->transform(), "Card", {Vector2(860, 600)}, 56.f)->transform();
    Text* question = UiKit::Label(card, "TextContent", {Vector2(780, 300), Vector2(0, 90)},
                                  kit.style.bodySize, kit.style.cardInk);
    popup->TextContent = question;
    // The captions carry the answer colour, so the buttons are light pills behind them.
    const Color pill(0.93f, 0.95f, 0.98f, 1.f);
    Button* yes = kit.PillButton(card, "BtnYes", {Vector2(330, 130), Vector2(-190, 90), UiBox::kBottom}, pill,
                                 "Yes", kit.style.buttonSize, [self] {
                                     if (PopupConfirm* p = self.get()) p->OnButtonYes();
                                 });
    Button* no = kit.PillButton(card, "BtnNo", {Vector2(330, 130), Vector2(190, 90), UiBox::kBottom}, pill,
                                "No", kit.style.buttonSize, [self] {
                                    if (PopupConfirm* p = self.get()) p->OnButtonNo();
                                });
    popup->TextYes = yes->GetComponentInChildren<Text>();
    popup->TextNo = no->GetComponentInChildren<Text>();
    root->SetActive(false);
    return popup;
}

}  // namespace quillow
