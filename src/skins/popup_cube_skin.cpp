/*
 * Runs the skin shop: prices follow the number of owned skins, and Update reprices whenever that
 * number differs from the one last priced. A random unlock is a coroutine that checks balance and
 * pool, steps a highlight, buys the prize, then sets target and moving so that Update slides the
 * grid to it. The unlocking flag spans the draw and blocks closing, a second draw and taps on
 * entries. Wheel and drag write the same content position and cancel the slide.
 */
#include "skins/popup_cube_skin.h"

#include <algorithm>
#include <cmath>

#include "core/game_flow.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/data.h"
#include "progress/string_format.h"
#include "services/plugin_controller.h"
#include "skins/color_pick.h"
#include "skins/skin_catalogue.h"

namespace quillow {

namespace {

// Canvas units per wheel notch, and the press travel (pixels) that makes a drag a scroll.
constexpr float kWheelStep = 120.f;
constexpr float kDragSlop = 12.f;

// A table too short for the index gives white, so an unset table still draws.
Color StatusColor(const std::vector<Color>& table, int i) {
    return i < int(table.size()) ? table[size_t(i)] : Color::White();
}

}  // namespace

// One owned skin costs 100 + 200 + 100 - 100 = 300; five cost 2500 + 200 + 1600 - 100 = 4200. The
// power term soon outgrows the square.
int PopupCubeSkin::UnlockPrice(int ownedCount) {
    // The squares and powers are taken in single precision and truncated, as the amounts
    // were first worked out; 64-bit sums keep an absurd count from wrapping into a bargain.
    const float n = float(ownedCount);
    const int64_t square = int64_t(n * n);
    const int64_t power = int64_t(std::pow(2.f, n - 1.f));
    return int(std::min<int64_t>(100 * square + 200 + 100 * power - 100, INT32_MAX));
}

// One owned skin pays 25 + 150 = 175, five pay 625 + 150 = 775.
int PopupCubeSkin::AdReward(int ownedCount) {
    const float n = float(ownedCount);
    return int(std::min<int64_t>(25 * int64_t(n * n) + 150, INT32_MAX));
}

// 13 candidates give 4 steps, 5 give 2, and a single one gives 0, so the last locked skin is drawn
// without a highlight run.
int PopupCubeSkin::HighlightCount(int candidates) {
    return candidates > 9 ? 4 : candidates / 2;
}

void PopupCubeSkin::Awake() {
    // The first shop to wake keeps the registration, and OnDestroy clears it only for that one.
    if (!Instance) Instance = this;
}

void PopupCubeSkin::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void PopupCubeSkin::Start() {
    const Data* data = Data::Instance;
    const bool colourSkin = data && data->skins.Selected() <= ColorPick::kLastColorSkin;
    if (colorOption) colorOption->SetActive(colourSkin);
    if (colourSkin) SetColorPick();
}

void PopupCubeSkin::OnEnable() {
    SlidingScreen::OnEnable();
    SetCoin();
}

void PopupCubeSkin::HideFx() {
    if (unlocking) return;
    SlidingScreen::HideFx();
}

// Returns true even when HideFx refuses to close during a draw.
bool PopupCubeSkin::OnBack() {
    HideFx();
    return true;
}

void PopupCubeSkin::SetCoin() {
    ++setCoinCount;
    const Data* data = Data::Instance;
    // Without data pricedOwned_ stays at -1, which no list size equals, so Update prices the shop
    // once data exists.
    if (!data) return;
    const int n = int(data->skins.Owned().size());
    pricedOwned_ = n;
    coinRequired = UnlockPrice(n);
    coinAdd = AdReward(n);
    if (coinRequiredTxt) coinRequiredTxt->text = StringFormat::MoneyFormat(coinRequired);
    if (coinRewardTxt) coinRewardTxt->text = "+" + StringFormat::MoneyFormat(coinAdd);
    if (coinTxt) coinTxt->text = StringFormat::MoneyFormat(data->wallet.Coin());
    SetButtonLook(data->wallet.Coin() >= coinRequired);
}

void PopupCubeSkin::SetButtonLook(bool available) {
    const int i = available ? 1 : 0;
    if (coinRequiredTxt) coinRequiredTxt->color = StatusColor(txtColorStatus, i);
    if (btnImg) btnImg->color = StatusColor(btnStatus, i);
    if (coinImg) coinImg->color = StatusColor(coinStatus, i);
}

void PopupCubeSkin::SetColorPick() {
    ++setColorPickCount;
    const Data* data = Data::Instance;
    const int selected = data ? data->skins.Selected() : -1;
    if (!data || !skinTables || selected > ColorPick::kLastColorSkin || selected < 0) return;
    if (selected >= int(skinTables->skinColorCollections.size())) return;
    const std::vector<Color>& colors = skinTables->skinColorCollections[size_t(selected)].colors;
    for (size_t i = 0; i < colorPicks.size(); ++i) {
        // A swatch with no matching colour in the collection keeps the colour it had.
        ColorPick* pick = colorPicks[i].get();
        if (!pick || !pick->colorImg || i >= colors.size()) continue;
        pick->colorImg->color = colors[i];
    }
}

void PopupCubeSkin::Update() {
    const Data* data = Data::Instance;
    if (!data) return;
    // The amounts depend only on the owned count; the balance changes more often, so its text is
    // refreshed separately below.
    if (int(data->skins.Owned().size()) != pricedOwned_) SetCoin();
    if (coinTxt) coinTxt->text = StringFormat::MoneyFormat(data->wallet.Coin());

    ScrollInput();
    if (moving && content) {
        const Vector3 at = content->localPosition();
        const Vector3 step = target - at;
        const float dist = glm::length(step);
        // At most 400 units a second: a 60 Hz frame moves about 6.7, and a 100 unit slide takes a
        // quarter of a second.
        const float maxStep = 400.f * Time::deltaTime();
        // Taking target directly within one step prevents overshoot and also avoids dividing by a
        // zero distance.
        content->SetLocalPosition(dist <= maxStep ? target : at + step * (maxStep / dist));
        const Vector3 left = target - content->localPosition();
        if (glm::dot(left, left) < 1e-10f) moving = false;
    }

    if (colorOption) colorOption->SetActive(data->skins.Selected() <= ColorPick::kLastColorSkin);

    // Disabled once every colour skin (0-12) is owned: only then has the draw nothing left.
    const std::vector<int>& owned = data->skins.Owned();
    // Counts ids rather than using the list size, since owned skins 13-19 are no part of this
    // total.
    const int colourOwned = int(std::count_if(
        owned.begin(), owned.end(), [](int s) { return s >= 0 && s <= ColorPick::kLastColorSkin; }));
    if (colourOwned >= SkinInventory::kColorSkinCount) {
        if (btnImg)
            if (Button* b = btnImg->GetComponent<Button>()) b->interactable = false;
        // Comes after SetCoin, which would otherwise leave the button in its available colours
        // when the balance is high enough.
        SetButtonLook(false);
    }
    FitCard();
}

void PopupCubeSkin::FitCard() {
    Transform* panel = card.get();
    const RectTransform* area = GetComponent<RectTransform>();
    if (!panel || !area || cardSize.x <= 0.f) return;
    const Rect r = area->rect();
    // Leaves 40 units of room in each direction and never enlarges: a 1200 wide card in a 1000
    // wide area gets 1000 / 1240, about 0.81, unless the height asks for less.
    const float fit = std::min({1.f, r.width / (cardSize.x + 40.f), r.height / (cardSize.y + 40.f)});
    if (fit > 0.f) panel->SetLocalScale(Vector3(fit, fit, 1.f));
}

float PopupCubeSkin::MaxScroll() const {
    const RectTransform* view = viewport.get();
    if (!view) return 0.f;
    // Content shorter than the window gives 0, which pins it to the top.
    return std::max(0.f, contentHeight - view->rect().height);
}

void PopupCubeSkin::ScrollTo(float y) {
    if (!content) return;
    const Vector3 at = content->localPosition();
    content->SetLocalPosition(Vector3(at.x, std::clamp(y, 0.f, MaxScroll()), at.z));
}

void PopupCubeSkin::ScrollInput() {
    RectTransform* view = viewport.get();
    if (!view || !content) return;
    const Vector2 pointer(Input::mousePosition());
    const bool over = view->ContainsScreenPoint(pointer);
    const float wheel = Input::mouseScrollDelta().y;
    if (over && wheel != 0.f) {
        moving = false;
        ScrollTo(content->localPosition().y - wheel * kWheelStep);
    }
    if (Input::GetMouseButtonDown(0)) {
        // Only a press that begins inside the viewport can scroll, even if the pointer enters it
        // later.
        dragging_ = over;
        // Cleared on the next press, not on release, so an entry handling the release can still
        // see that it ended a scroll.
        dragScrolled_ = false;
        dragStart_ = pointer;
        dragStartY_ = content->localPosition().y;
    }
    if (dragging_ && Input::GetMouseButton(0)) {
        const Vector2 moved = pointer - dragStart_;
        if (!dragScrolled_ && std::abs(moved.y) > kDragSlop) dragScrolled_ = true;
        // Once past the slop the drag stays a scroll, even if the pointer returns to its start.
        // The position is worked out from the press each time, so rounding doesn't build up.
        if (dragScrolled_) {
            moving = false;
            // Pixels to canvas units of the viewport: its screen height over its own height.
            Vector3 corners[4];
            view->GetWorldCorners(corners);
            const float pixels = corners[1].y - corners[0].y;
            const float units = view->rect().height;
            // A viewport 600 units high that covers 300 pixels gives 2, so a 20 pixel drag moves
            // the grid 40 units and stays under the pointer.
            const float scale = pixels > 0.f ? units / pixels : 1.f;
            ScrollTo(dragStartY_ + moved.y * scale);
        }
    }
    if (!Input::GetMouseButton(0) && !Input::GetMouseButtonUp(0)) dragging_ = false;
}

std::vector<int> PopupCubeSkin::Candidates() const {
    std::vector<int> out;
    const Data* data = Data::Instance;
    if (!data) return out;
    for (int j = 0; j < numCubeSkin; ++j)
        if (!data->skins.Owns(j)) out.push_back(j);
    return out;
}

void PopupCubeSkin::OnButtonUnlock() {
    if (unlocking) return;
    StartCoroutine(UnlockRoutine());
}

Coroutine PopupCubeSkin::UnlockRoutine() {
    unlockingId = -1;
    // The price as the owned list stands now, even if the shop was shown before it was loaded.
    SetCoin();
    GameFlow* gc = GameFlow::Instance;
    // These early exits come before unlocking is set, so a refused draw leaves the shop usable.
    if (!gc || !Data::Instance || Data::Instance->wallet.Coin() < coinRequired) co_return;
    std::vector<int> candidates = Candidates();
    // Every skin of the pool is owned: stop before any coins are taken.
    if (candidates.empty()) co_return;
    // Every exit from here on must clear this flag, or the shop could no longer be closed or used.
    unlocking = true;
    const int c = int(candidates.size());
    Random& rng = Random::Engine();
    for (int h = HighlightCount(c); h > 0; --h) {
        // Steps are drawn independently, so a skin may light up twice. They are only for show; the
        // prize is drawn afterwards.
        unlockingId = candidates[size_t(rng.Range(0, c))];
        co_await WaitForSeconds{kHighlightStep};
    }
    // Frames have passed during the waits, so both instances are looked up again before use.
    gc = GameFlow::Instance;
    Data* data = Data::Instance;
    if (!gc || !data) {
        unlocking = false;
        co_return;
    }

    const int price = coinRequired;
    // A first skin that is already owned or outside the pool is not among the candidates, and the
    // draw is then random.
    const int first = data->firstSkin;
    int prize;
    // The first draw of the installation gives the remote configuration's skin when it can.
    if (!SkinInventory::FirstUnlockDone() &&
        std::find(candidates.begin(), candidates.end(), first) != candidates.end())
        prize = first;
    else
        prize = candidates[size_t(rng.Range(0, c))];
    unlockingId = prize;
    // The balance was checked before the draw and nothing spends while it runs; should it
    // still fall short, no skin is given or selected.
    if (!BuySkin(data->wallet, data->skins, prize, price, true)) {
        unlocking = false;
        co_return;
    }
    // Reprices at once for the longer owned list, which also spares Update from doing it.
    SetCoin();

    // Half the entry's depth is used as the scroll position: an entry at y -600 gives 300, limited
    // to the scroll range. Without a child for the prize, target is the current place and the
    // slide ends on the next Update.
    if (Transform* box = content.get()) {
        const Vector3 at = box->localPosition();
        if (prize < int(box->childCount()))
            target = Vector3(
                at.x, std::clamp(-0.5f * box->GetChild(prize)->localPosition().y, 0.f, MaxScroll()), at.z);
        else
            target = at;
        moving = true;
    }
    unlocking = false;
    gc->ChangeSkin(prize);
}

void PopupCubeSkin::OnButtonAds() {
    // No coins are added here; Update shows the new balance once the wallet changes.
    if (PluginController::Instance) PluginController::Instance->XemVideo(0, 0);
}

}  // namespace quillow
