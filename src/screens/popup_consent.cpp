/*
 * Edits two yes/no answers as a draft and stores them when the card closes. Show loads the stored
 * answers into usage and reminders, the switch handlers flip those fields, and Refresh makes the
 * pills match. Nothing reaches the analytics or notification controllers until OnButtonDone, which
 * the back action and Return also go through.
 */
#include "screens/popup_consent.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "screens/fit_to_canvas.h"
#include "screens/ui_kit.h"
#include "services/analytics_controller.h"
#include "services/notification_controller.h"

namespace quillow {

namespace {
// Shared by the card and the area given to FitToCanvas, so the two must change together.
constexpr Vector2 kCardSize{900.f, 1120.f};
}  // namespace

void PopupConsent::Show() {
    // Read afresh on each showing, so a change made elsewhere since the last one is picked up.
    usage = AnalyticsController::ShareUsageData();
    reminders = NotificationController::Consent();
    gameObject()->SetActive(true);
    Refresh();
}

void PopupConsent::OnButtonUsage() {
    // Changes the draft only; the stored answer waits for Done.
    usage = !usage;
    Refresh();
}

void PopupConsent::OnButtonReminders() {
    reminders = !reminders;
    Refresh();
}

void PopupConsent::OnButtonDone() {
    // A press on a card already closed stops here, so it cannot store the draft again over answers
    // changed since.
    if (!gameObject()->activeSelf()) return;
    AnalyticsController::SetShareUsageData(usage);
    NotificationController::SetConsent(reminders);
    gameObject()->SetActive(false);
}

bool PopupConsent::OnBack() {
    // Passes through the closed-card check in OnButtonDone; the result is true either way.
    OnButtonDone();
    return true;
}

void PopupConsent::OnSubmit() {
    OnButtonDone();
}

void PopupConsent::Refresh() {
    const auto show = [](const std::array<ObjectRef<GameObject>, 2>& look, bool on) {
        // Exactly one pill of the pair is active: index 0 is OFF and index 1 is ON, the order in
        // which the builder fills them.
        if (GameObject* o = look[0].get()) o->SetActive(!on);
        if (GameObject* o = look[1].get()) o->SetActive(on);
    };
    show(usageLook, usage);
    show(remindersLook, reminders);
}

PopupConsent* BuildPopupConsent(GameObject* canvas, const UiKit& kit) {
    const UiStyle& st = kit.style;
    GameObject* root = GameObject::Create("PopupConsent", canvas->transform());
    kit.Backdrop(root);
    PopupConsent* popup = root->AddComponent<PopupConsent>();
    ObjectRef<PopupConsent> self(popup);
    Image* cardImage = kit.Card(root->transform(), "Card", {kCardSize}, 56.f);
    Transform* card = cardImage->transform();
    // A rectangle centred on the card's middle: from -450, -560, spanning 900 by 1120.
    card->gameObject()->AddComponent<FitToCanvas>()->content =
        Rect{-kCardSize.x * 0.5f, -kCardSize.y * 0.5f, kCardSize.x, kCardSize.y};
    UiKit::Label(card, "Title", {Vector2(820, 120), Vector2(0, -50), UiBox::kTop}, st.titleSize * 0.75f,
                 st.cardInk, "Two questions");

    // One row per question: its name and what it means on the left, an OFF / ON pill on the right.
    const auto row = [&](const char* name, float top, const char* label, const char* line,
                         std::array<ObjectRef<GameObject>, 2>& look, void (PopupConsent::*press)()) {
        GameObject* r = GameObject::Create(name, card);
        UiKit::Place(r, {Vector2(800, 300), Vector2(0, top), UiBox::kTop});
        // Room for a name of two lines above its explanation.
        Text* l = UiKit::Label(r->transform(), "Label", {Vector2(560, 130), Vector2(0, 0), UiBox::kTopLeft},
                               st.bodySize, st.cardInk, label);
        l->alignment = TextAnchor::UpperLeft;
        // Starts 140 down and is 160 high, which ends it exactly at the row's height of 300.
        Text* t = UiKit::Label(r->transform(), "Line", {Vector2(560, 160), Vector2(0, -140), UiBox::kTopLeft},
                               st.captionSize, Color(0.42f, 0.46f, 0.56f, 1.f), line);
        t->alignment = TextAnchor::UpperLeft;
        // Captures by value, because the row's parameters are gone by the time a button is
        // pressed.
        const auto click = [self, press] {
            if (PopupConsent* p = self.get()) (p->*press)();
        };
        // Both pills sit at the same spot and share one callback, so pressing whichever is showing
        // flips the answer.
        Button* off =
            kit.PillButton(r->transform(), "Off", {Vector2(210, 96), Vector2(0, -40), UiBox::kTopRight},
                           Color(0.72f, 0.75f, 0.82f, 1.f), "OFF", st.smallButtonSize * 0.8f, click);
        Button* on =
            kit.PillButton(r->transform(), "On", {Vector2(210, 96), Vector2(0, -40), UiBox::kTopRight}, st.go,
                           "ON", st.smallButtonSize * 0.8f, click);
        // The order matters: Refresh takes the first as off and the second as on.
        look = {off->gameObject(), on->gameObject()};
    };
    // The rows are 300 high and their tops 350 apart, which leaves a gap of 50.
    row("Usage", -190.f, "Share anonymous usage data",
        "Which levels you finish and which adverts you see, with no name, account or device id. "
        "It helps make the game better.",
        popup->usageLook, &PopupConsent::OnButtonUsage);
    row("Reminders", -540.f, "Reminders", "A desktop notice when you have been away for a day or more.",
        popup->remindersLook, &PopupConsent::OnButtonReminders);

    UiKit::Label(card, "Note", {Vector2(800, 110), Vector2(0, 200), UiBox::kBottom}, st.captionSize,
                 st.cardInk, "Both stay off unless you turn them on. You can change them in Settings.");
    popup->doneBtn = kit.PillButton(card, "BtnDone", {Vector2(440, 120), Vector2(0, 60), UiBox::kBottom},
                                    st.go, "Done", st.smallButtonSize,
                                    [self] {
                                        if (PopupConsent* p = self.get()) p->OnButtonDone();
                                    })
                         ->gameObject();
    // Both pills of each row are still active at this point; Refresh, called from Show, picks one
    // of each.
    root->SetActive(false);
    return popup;
}

}  // namespace quillow
