/*
 * Provides a review flow made of a popup of the game's own. PopupReviewService hands out a manager
 * holding a copy of the project address; the manager's launch puts that address into the popup
 * registered in PopupReview::Instance and shows it. The caller's completion callback travels into
 * onClosed_ and runs from OnDisable, so every way of hiding the popup finishes the flow. When the
 * popup cannot be shown usefully, the callback is posted to the main thread queue instead, so the
 * caller still gets its answer.
 */
#include "screens/popup_review.h"

#include <SDL.h>

#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "screens/ui_kit.h"

namespace quillow {

void PopupReview::OnDisable() {
    UiScreen::OnDisable();
    // The callback is moved out and the member cleared before the call, so it runs once per Show,
    // and a callback that shows the popup again can store a new one without it being wiped here.
    std::function<void()> closed = std::move(onClosed_);
    onClosed_ = {};
    if (closed) closed();
}

// The callback and the button's state are set before activation, so the popup is complete by the
// time it becomes active.
void PopupReview::Show(std::function<void()> onClosed) {
    onClosed_ = std::move(onClosed);
    if (GameObject* b = btnRate.get()) b->SetActive(IsOpenableUrl(projectUrl));
    gameObject()->SetActive(true);
}

bool PopupReview::IsOpenableUrl(const std::string& url) {
    const bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!scheme || url.size() > 2048) return false;
    for (unsigned char ch : url)
        if (ch <= ' ' || ch == 0x7f || ch == '"' || ch == '\'' || ch == '\\' || ch == '`') return false;
    return true;
}

void PopupReview::OnButtonRate() {
    // The address is checked again because OnSubmit also leads here, even while the rate button is
    // hidden. A refused address or a failed open still closes the popup.
    if (IsOpenableUrl(projectUrl)) {
        // The address goes to the browser as it is, never through a shell.
        const bool opened = openUrl ? openUrl(projectUrl) : SDL_OpenURL(projectUrl.c_str()) == 0;
        if (!opened) LogWarning("Review: could not open " + projectUrl);
    }
    gameObject()->SetActive(false);
}

void PopupReview::OnButtonLater() {
    gameObject()->SetActive(false);
}

PopupReview* BuildPopupReview(GameObject* canvas, const UiKit& kit) {
    const UiStyle& st = kit.style;
    GameObject* root = GameObject::Create("PopupReview", canvas->transform());
    kit.Backdrop(root);
    PopupReview* popup = root->AddComponent<PopupReview>();
    PopupReview::Instance = popup;
    ObjectRef<PopupReview> self(popup);
    Transform* card = kit.Card(root->transform(), "Card", {Vector2(880, 820)}, 56.f)->transform();
    Image* band = UiKit::Panel(card, "Band", {Vector2(880, 250), Vector2(0), UiBox::kTop}, st.band, 56.f);
    // Five stars on the band: the rating the popup asks for.
    for (int i = 0; i < 5; ++i) {
        // Offsets run -270, -135, 0, 135, 270, which centres the row on the band; stars 130 wide
        // leave gaps of 5.
        const std::string name = "Star" + std::to_string(i);
        UiKit::Label(band->transform(), name.c_str(), {Vector2(130), Vector2(float(i - 2) * 135.f, 0)},
                     st.rewardSize, st.coin, "\u2605");
    }
    UiKit::Label(card, "Title", {Vector2(800, 110), Vector2(0, -290), UiBox::kTop}, st.headingSize,
                 st.cardInk, "Enjoying Quillow?");
    UiKit::Label(card, "Message", {Vector2(760, 170), Vector2(0, -400), UiBox::kTop}, st.hintSize, st.cardInk,
                 "A rating on the project page helps other players find the game.");
    popup->btnRate =
        kit.PillButton(card, "BtnRate", {Vector2(420, 120), Vector2(-60, 60), UiBox::kBottomRight}, st.go,
                       "Rate Quillow", st.smallButtonSize,
                       [self] {
                           if (PopupReview* p = self.get()) p->OnButtonRate();
                       })
            ->gameObject();
    kit.PillButton(card, "BtnLater", {Vector2(300, 120), Vector2(60, 60), UiBox::kBottomLeft},
                   Color(0.62f, 0.66f, 0.76f, 1.f), "Not now", st.smallButtonSize, [self] {
                       if (PopupReview* p = self.get()) p->OnButtonLater();
                   });
    root->SetActive(false);
    return popup;
}

namespace {

class PopupReviewManager final : public ReviewManager {
public:
    explicit PopupReviewManager(std::string url) : url_(std::move(url)) {}
    void RequestReviewFlow(std::function<void(const ReviewRequestResult&)> done) override {
        // The result goes through the queue, so the caller's callback does not run inside its own
        // request call.
        MainThreadQueue::Post([done = std::move(done)] {
            ReviewRequestResult r;
            r.ok = true;
            r.info.token = "popup";
            if (done) done(r);
        });
    }
    void LaunchReviewFlow(const ReviewInfo&, std::function<void()> done) override {
        PopupReview* popup = PopupReview::Instance.get();
        // Asking for a rating with nowhere to give it would only be in the way.
        if (!popup || !PopupReview::IsOpenableUrl(url_)) {
            Log(popup ? "Review: no project page set, so no rating is asked for"
                      : "Review: no screen for the review popup");
            if (done) MainThreadQueue::Post(std::move(done));
            return;
        }
        popup->projectUrl = url_;
        popup->Show(std::move(done));
    }

private:
    std::string url_;
};

}  // namespace

// The manager takes the address as it is now; changing projectUrl later affects only managers
// created afterwards.
std::shared_ptr<ReviewManager> PopupReviewService::CreateManager() {
    return std::make_shared<PopupReviewManager>(projectUrl);
}

}  // namespace quillow
