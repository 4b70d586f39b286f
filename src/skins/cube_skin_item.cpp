/*
 * Keeps one shop entry in step with the stored progress by polling it every frame, so a skin
 * gained by any route opens its entry without being told. A tap either buys through the wallet or
 * selects, and Update then brings the picture and frame into line. The shop is optional for
 * display, but while it scrolls or draws, taps are dropped.
 */
#include "skins/cube_skin_item.h"

#include <algorithm>

#include "core/game_flow.h"
#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "progress/data.h"
#include "skins/popup_cube_skin.h"

namespace quillow {

namespace {

void Show(const ObjectRef<GameObject>& go, bool on) {
    if (GameObject* g = go.get()) g->SetActive(on);
}

Color Status(const std::vector<Color>& table, int i) {
    return i < int(table.size()) ? table[size_t(i)] : Color::White();
}

}  // namespace

// Records the choice even when no image or sprite exists, so Update doesn't repeat it every frame.
void CubeSkinItem::SetPicture(int which) {
    picture = which;
    Image* img = ImageCube.get();
    if (!img) return;
    if (which < int(SpriteCube.size()) && SpriteCube[size_t(which)]) {
        img->sprite = SpriteCube[size_t(which)];
        return;
    }
    // Drawn in code: the locked picture is the owned one, faded.
    if (CanvasGroup* group = img->GetComponent<CanvasGroup>()) group->alpha = which == 0 ? 0.6f : 1.f;
}

void CubeSkinItem::Update() {
    const Data* data = Data::Instance;
    const PopupCubeSkin* shop = PopupCubeSkin::Instance;
    if (!data) return;
    Show(selected, id == data->skins.Selected());
    if (!unlocked) {
        if (data->skins.Owns(id)) {
            SetUnlock();
        } else if (id > kLastNotForSale) {
            if (picture != 0) SetPicture(0);
            Show(lockImg, false);
            Show(Buy, true);
            // Index into the status tables: 9999 coins give 0, 10000 give 1.
            const int i = data->wallet.Coin() < PopupCubeSkin::kDirectPrice ? 0 : 1;
            if (shop) {
                if (Text* t = coinRequiredTxt.get()) t->color = Status(shop->txtColorStatus, i);
                if (Image* c = coinImg.get()) c->color = Status(shop->coinStatus, i);
            }
        }
    }
    // A purchase by tap sets unlocked without touching the picture, so the owned look is applied
    // here.
    if (unlocked && id > kLastNotForSale && picture != 1) SetPicture(1);
    Show(unlockingHighlight, shop && shop->unlocking && shop->unlockingId == id);
}

void CubeSkinItem::SetUnlock() {
    unlocked = true;
    Show(lockImg, false);
    if (id > kLastNotForSale) {
        Show(Buy, false);
        SetPicture(1);
    }
}

void CubeSkinItem::OnButtonSelected() {
    GameFlow* gc = GameFlow::Instance;
    Data* data = Data::Instance;
    PopupCubeSkin* shop = PopupCubeSkin::Instance;
    // The release that ends a scroll also lands on an entry, and must not buy or select it.
    if (!gc || !data || (shop && (shop->DragScrolled() || shop->unlocking))) return;
    if (!unlocked) {
        // Skins up to 16 can't be bought here; they open once owned.
        if (id <= kLastNotForSale) return;
        if (!BuySkin(data->wallet, data->skins, id, PopupCubeSkin::kDirectPrice)) return;
        // One more skin owned: the unlock price and the advert's coins follow at once.
        if (shop) shop->SetCoin();
        gc->ChangeSkin(id);
        unlocked = true;
        Show(lockImg, false);
        Show(Buy, false);
        return;
    }
    if (id != data->skins.Selected()) gc->ChangeSkin(id);
}

}  // namespace quillow
