// PopupCubeSkin: the skin shop. Lists every skin as a CubeSkinItem in a scrolling grid, shows
// the coin balance, sells a random locked colour skin behind a short highlight run, sells the
// skins 17-19 directly, pays coins for a rewarded advert and holds the colour swatches of the
// selected colour skin. A sliding screen under the canvas, built by BuildPopupCubeSkin;
// registered in Instance while it exists.
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/coroutine.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/ui/graphic.h"
#include "screens/sliding_screen.h"

namespace quillow {

namespace skins {
struct SkinTables;
}

class Button;
class ColorPick;
class GameObject;
class RectTransform;
class Text;
class Transform;

class PopupCubeSkin : public SlidingScreen {
public:
    // ---- fields, in declaration order ----
    ObjectRef<Text> coinTxt;          // the coin balance
    ObjectRef<Text> coinRequiredTxt;  // price of the random unlock
    ObjectRef<Text> coinRewardTxt;    // coins the advert button pays
    int numCubeSkin = 13;             // random unlock pool: skin ids 0 to numCubeSkin - 1
    int coinRequired = 0;             // current price of the random unlock
    int coinAdd = 0;                  // current advert reward
    static inline PopupCubeSkin* Instance = nullptr;
    ObjectRef<Transform> content;  // the grid's container; child i is the entry of skin i
    Vector3 target{0.f};           // local position content scrolls to
    bool moving = false;           // content is scrolling to target
    std::vector<ObjectRef<ColorPick>> colorPicks;
    // The skins' colour collections the swatches show (set by the scene builder).
    std::shared_ptr<const skins::SkinTables> skinTables;
    ObjectRef<GameObject> colorOption;  // the swatch panel
    std::vector<Color> txtColorStatus;  // price colour: 0 cannot pay, 1 can
    std::vector<Color> btnStatus;       // unlock button colour: 0 unavailable, 1 available
    std::vector<Color> coinStatus;      // coin icon colour: 0 unavailable, 1 available
    ObjectRef<Image> btnImg;            // the unlock button (it carries the Button)
    ObjectRef<Image> coinImg;           // the coin icon of the unlock button
    bool unlocking = false;             // a random unlock is running
    int unlockingId = -1;               // the skin the random unlock highlights, -1 for none

    // ---- layout the builder sets: the grid's visible window and the card to fit ----
    ObjectRef<RectTransform> viewport;
    ObjectRef<Transform> card;
    Vector2 cardSize{0.f};
    float contentHeight = 0;  // height of every row of entries, canvas units

    // Seconds between two steps of the highlight run.
    static constexpr float kHighlightStep = 0.2f;
    // Price of each directly sold skin.
    static constexpr int kDirectPrice = 10000;

    // The amounts for n owned skins (n at least 1).
    static int UnlockPrice(int ownedCount);
    static int AdReward(int ownedCount);
    // How many highlight steps a random unlock shows over c candidates.
    static int HighlightCount(int candidates);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    // Closing is refused while a random unlock runs.
    void HideFx();
    bool OnBack() override;

    void SetCoin();
    void SetColorPick();
    void OnButtonUnlock();
    void OnButtonAds();

    // Locked skins of the random unlock pool, in increasing order.
    std::vector<int> Candidates() const;
    // The grid's scroll range: content's local y runs from 0 to this.
    float MaxScroll() const;
    // A drag over the grid moved far enough that the release is a scroll, not a tap.
    bool DragScrolled() const { return dragScrolled_; }

    int setCoinCount = 0;
    int setColorPickCount = 0;

private:
    Coroutine UnlockRoutine();
    void ScrollInput();
    void FitCard();
    void SetButtonLook(bool available);
    void ScrollTo(float y);

    // The owned count the amounts were last worked out for: any change of the owned list
    // (a direct purchase, a puzzle skin) reprices the shop on its next frame.
    int pricedOwned_ = -1;
    bool dragging_ = false;
    bool dragScrolled_ = false;
    Vector2 dragStart_{0.f};
    float dragStartY_ = 0;
};

}  // namespace quillow
