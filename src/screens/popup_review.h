// PopupReview: the game's own small popup asking the player to rate the game, with a button that
// opens the project page in the browser and one that closes it. PopupReviewService is the desktop's
// in-app review service: its review flow is this popup. The builder puts the popup under the
// canvas, inactive; the level-complete popup asks for the review once per installation.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/backends/review_service.h"
#include "platform/engine/object.h"
#include "screens/screen_stack.h"

namespace quillow {

class GameObject;
class UiKit;

class PopupReview final : public UiScreen {
public:
    // The scene's popup, set by its builder (it is built inactive, so it never wakes before
    // it is first shown); empty once it is gone.
    static inline ObjectRef<PopupReview> Instance;

    PopupReview() { modal = true; }

    std::string projectUrl;  // the page "Rate Quillow" opens; empty hides the button
    // Opens a URL in the browser; SDL_OpenURL unless a test replaces it.
    std::function<bool(const std::string&)> openUrl;
    ObjectRef<GameObject> btnRate;

    void OnDisable() override;

    // Shows the popup; onClosed (optional) runs when it goes.
    void Show(std::function<void()> onClosed = {});
    void OnButtonRate();
    void OnButtonLater();
    void OnSubmit() override { OnButtonRate(); }

    // Only a plain http(s) address is handed to the browser.
    static bool IsOpenableUrl(const std::string& url);

private:
    std::function<void()> onClosed_;
};

PopupReview* BuildPopupReview(GameObject* canvas, const UiKit& kit);

// The review flow of a desktop: the request always succeeds; launching shows PopupReview with
// projectUrl. Without the popup (no screen) or without a usable address the launch only logs.
class PopupReviewService final : public ReviewService {
public:
    std::string projectUrl;
    std::shared_ptr<ReviewManager> CreateManager() override;
};

}  // namespace quillow
