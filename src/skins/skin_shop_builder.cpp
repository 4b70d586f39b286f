/*
 * Builds the whole skin shop as a tree of interface objects in one pass and returns the popup
 * component that drives it. Each piece the popup, a grid entry or a swatch must change later is
 * stored in a field of that component as it is created, so the layout code and those fields have
 * to change together. Buttons reach their component through an ObjectRef tested on each tap.
 * Siblings are created back to front, so the order of the calls is also the painting order. The
 * tree is left inactive.
 */
#include "skins/skin_shop_builder.h"

#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "skins/color_pick.h"
#include "skins/cube_skin_item.h"
#include "skins/popup_cube_skin.h"

namespace quillow {

namespace {

// Canvas units of the 1080x1920 reference layout. The grid shows three and a half rows of four
// entries and scrolls the rest into view.
constexpr float kCardWidth = 1000.f, kCardHeight = 1600.f;
constexpr float kGridTop = 290.f;  // below the card's top edge
constexpr float kViewHeight = 830.f, kViewWidth = 960.f;
constexpr int kColumns = 4;
constexpr float kEntryWidth = 212.f, kEntryHeight = 236.f;
// The pitch is the entry size plus a gap of 22 both ways. Four columns take 3 * 234 + 212 = 914 of
// the 960 wide window, which leaves 23 at each side.
constexpr float kPitchX = 234.f, kPitchY = 258.f;
constexpr int kSwatches = 5;  // four colours and random colouring
constexpr int kRandomSwatch = 4;

const Color kEntryFace(0.95f, 0.96f, 0.99f, 1.f);
const Color kLockCover(0.16f, 0.19f, 0.30f, 0.30f);
const Color kLockInk(0.30f, 0.34f, 0.46f, 1.f);
const Color kGold(1.f, 0.80f, 0.32f, 1.f);
const Color kCantPay(0.70f, 0.72f, 0.78f, 1.f);

// Tolerates short lists: an index past the end gives the last colour, so a skin with two colours
// uses its second for index 2 as well. An empty list gives a fixed warm tone.
Color Pick(const std::vector<Color>& colors, size_t i) {
    if (colors.empty()) return Color(0.9f, 0.6f, 0.5f, 1.f);
    return colors[i < colors.size() ? i : colors.size() - 1];
}

// Scales the brightness and keeps the alpha. Factors above 1 lighten, and the result is not
// clamped here.
Color Shade(Color c, float f) {
    return Color(c.r * f, c.g * f, c.b * f, c.a);
}

// A small padlock on a white badge.
void DrawLock(Transform* parent, const UiBox& box) {
    Image* badge = UiKit::Disc(parent, "Badge", box, Color::White());
    UiKit::Lift(badge, {{0.10f, 0.14f, 0.28f, 0.25f}, {0.f, -4.f}});
    Transform* b = badge->transform();
    // The padlock is drawn for a badge 80 wide and scaled by the width alone, so the box should be
    // square. The grid's 72 wide badge gives 0.9.
    const float s = box.size.x / 80.f;
    // The shackle is a capsule, its radius being half its width, and the white hole painted over
    // it leaves a band 8 wide at each side. The body comes last because it has to hide the lower
    // ends of both.
    UiKit::Panel(b, "Shackle", {Vector2(34 * s, 40 * s), Vector2(0, 10 * s)}, kLockInk, 17 * s);
    UiKit::Panel(b, "Hole", {Vector2(18 * s, 26 * s), Vector2(0, 12 * s)}, Color::White(), 9 * s);
    UiKit::Panel(b, "Body", {Vector2(44 * s, 32 * s), Vector2(0, -10 * s)}, kLockInk, 6 * s);
}

}  // namespace

// All parts are sized from the box's width, so the picture scales as a whole but expects a square
// box. Colours come through Pick, so short or empty lists still give a full picture.
Image* DrawSkinPicture(Transform* parent, const UiBox& box, int skinId, const std::vector<Color>& colors) {
    const bool special = skinId > ColorPick::kLastColorSkin;
    GameObject* root = GameObject::Create("ImageCube", parent);
    UiKit::Place(root, box);
    root->AddComponent<CanvasGroup>();
    Image* picture = root->AddComponent<Image>();
    // The root's own image is invisible and takes no taps; the visible parts are its children, and
    // the button beneath the picture gets the touch.
    picture->color = Color::Clear();
    picture->raycastTarget = false;
    Transform* t = root->transform();
    const float w = box.size.x;
    const Color body = Pick(colors, 0), front = Pick(colors, 1), back = Pick(colors, 2);

    // The block seen slightly from above: the back colour as its side, the body as its face.
    UiKit::Panel(t, "Side", {Vector2(w * 0.84f), Vector2(w * 0.05f, -w * 0.06f)}, Shade(back, 0.78f),
                 w * 0.2f);
    // Shares the face's centre and is 0.08 w larger, so a gold border of 0.04 w shows around it,
    // 6.8 units at the grid's width of 170. It must be made before the face, which covers its
    // middle.
    if (special)
        UiKit::Panel(t, "Rim", {Vector2(w * 0.86f), Vector2(-w * 0.01f, w * 0.01f)}, kGold, w * 0.22f);
    Image* face =
        UiKit::Panel(t, "Face", {Vector2(w * 0.78f), Vector2(-w * 0.01f, w * 0.01f)}, body, w * 0.18f);
    // From here on the parts are children of the face, with offsets measured from its centre.
    Transform* f = face->transform();
    // The front plate in colour 1, with a highlight along its top.
    UiKit::Panel(f, "Front", {Vector2(w * 0.56f), Vector2(0)}, special ? front : Shade(body, 1.08f),
                 w * 0.13f);
    // Ordinary colour skins have a plate that is just the body colour lightened by 8%, so their
    // colour 1 does not show in the picture. The white strip across its upper edge is translucent
    // and suits either case.
    UiKit::Panel(f, "Shine", {Vector2(w * 0.5f, w * 0.08f), Vector2(0, w * 0.3f)}, Color(1, 1, 1, 0.35f),
                 w * 0.04f);
    if (special) {
        // Colour-skins share one face; the special ones are cut like gems, each a little apart.
        UiKit::Panel(f, "Gem", {Vector2(w * 0.13f), Vector2(w * 0.25f, -w * 0.25f)}, back, w * 0.03f)
            ->transform()
            ->SetLocalEulerAngles(Vector3(0, 0, 45.f));
        UiKit::Disc(f, "Spark1", {Vector2(w * 0.09f), Vector2(w * 0.26f, w * 0.26f)}, Color(1, 1, 1, 0.85f));
        UiKit::Disc(f, "Spark2", {Vector2(w * 0.05f), Vector2(-w * 0.27f, -w * 0.25f)}, Color(1, 1, 1, 0.7f));
    }
    // The arrow takes the plate's own hue at 40% brightness, so it stays readable on whatever
    // colour the skin has.
    UiKit::Label(f, "Arrow", {Vector2(w * 0.6f), Vector2(0, w * 0.02f)}, w * 0.42f,
                 Shade(special ? front : body, 0.4f), "\u2191");
    return picture;
}

// Entries and swatches get their ids from the loop counters, and those ids tie them to the skin
// tables. Texts such as the balance and the prices hold only starting values here.
PopupCubeSkin* BuildPopupCubeSkin(GameObject* canvas, const UiKit& kit,
                                  const std::vector<std::vector<Color>>& collections, int skinCount) {
    const UiStyle& s = kit.style;
    GameObject* root = GameObject::Create("PopupCubeSkin", canvas->transform());
    // An opaque page in the shade the dim gave over the play screen: the board under it is
    // not drawn at all while the shop is open.
    kit.Backdrop(root)->color = Color(0.514f, 0.545f, 0.612f, 1.f);
    auto* shop = root->AddComponent<PopupCubeSkin>();
    // The button callbacks capture this reference instead of the bare pointer; when it yields
    // null, the tap does nothing.
    ObjectRef<PopupCubeSkin> self(shop);
    // The three pairs share one order, the greyed look at index 0 and the full colours at index 1.
    // Keep them aligned.
    shop->txtColorStatus = {kCantPay, s.buttonInk};
    shop->btnStatus = {Color(0.80f, 0.82f, 0.87f, 1.f), s.go};
    shop->coinStatus = {Color(0.88f, 0.88f, 0.90f, 1.f), s.coin};

    Transform* card =
        kit.Card(root->transform(), "Card", {Vector2(kCardWidth, kCardHeight)}, 56.f)->transform();
    shop->card = card;
    shop->cardSize = Vector2(kCardWidth, kCardHeight);
    UiKit::Label(card, "Title", {Vector2(700, 120), Vector2(0, -44), UiBox::kTop}, s.titleSize, s.cardInk,
                 "Skins");
    kit.RoundButton(card, "BtnClose", {Vector2(110), Vector2(-30, -30), UiBox::kTopRight}, s.again, "\u00d7",
                    s.smallGlyphSize, [self] {
                        if (PopupCubeSkin* p = self.get()) p->HideFx();
                    });
    // The balance.
    Image* purse = UiKit::Panel(card, "Coins", {Vector2(300, 84), Vector2(40, -44), UiBox::kTopLeft},
                                Color(0.96f, 0.93f, 0.84f, 1.f), 42.f);
    UiKit::Disc(purse->transform(), "CoinIcon", {Vector2(60), Vector2(12, 0), UiBox::kLeft}, s.coin);
    Text* balance = UiKit::Label(purse->transform(), "CoinText", {Vector2(210, 76), Vector2(34, 0)},
                                 s.bodySize, s.cardInk, "0");
    balance->wrap = false;
    shop->coinTxt = balance;
    UiKit::Label(card, "Hint", {Vector2(900, 60), Vector2(0, -200), UiBox::kTop}, s.hintSize * 0.9f,
                 Shade(s.cardInk, 1.6f), "Tap a skin you own to use it");

    // The grid: a clipped window over the content that scrolls.
    GameObject* view = GameObject::Create("ScrollView", card);
    // The window covers 290 to 1120 below the card's top. The swatch strip begins at 1200, so a
    // taller window has only 80 units to grow into.
    shop->viewport =
        UiKit::Place(view, {Vector2(kViewWidth, kViewHeight), Vector2(0, -kGridTop), UiBox::kTop});
    // Clips the rows that lie outside the window, since the content is laid out at its full
    // height.
    view->AddComponent<RectMask>();
    Image* catcher = view->AddComponent<Image>();  // catches the drags that start between entries
    catcher->color = Color(0.93f, 0.95f, 0.99f, 1.f);
    catcher->cornerRadius = 36.f;
    GameObject* content = UiKit::Layer(view->transform(), "Content");
    shop->content = content->transform();
    // Rounds up so that a partly filled last row counts: 16 skins give 4 rows, 17 give 5, and none
    // give 0.
    const int rows = (skinCount + kColumns - 1) / kColumns;
    // Four rows give 4 * 258 + 24 = 1056. The last entry ends 1024 below the window's top, so 32
    // units stay free under it at the end of the scroll.
    shop->contentHeight = float(rows) * kPitchY + 24.f;
    // Centres the columns about x = 0: they stand at -351, -117, 117 and 351.
    const float left = -(kColumns - 1) * kPitchX * 0.5f;
    // The centre of the first row, 415 - 118 - 14 = 283, which puts its upper edge 14 below the
    // window's top.
    const float top = kViewHeight * 0.5f - kEntryHeight * 0.5f - 14.f;
    for (int id = 0; id < skinCount; ++id) {
        // Fills row by row from the top left. Id 6 is column 2 of row 1, so it lands at x = -351 +
        // 468 = 117, y = 283 - 258 = 25.
        const Vector2 at(left + float(id % kColumns) * kPitchX, top - float(id / kColumns) * kPitchY);
        GameObject* entry = GameObject::Create(("Skin " + std::to_string(id)).c_str(), content->transform());
        UiKit::Place(entry, {Vector2(kEntryWidth, kEntryHeight), at});
        auto* item = entry->AddComponent<CubeSkinItem>();
        item->id = id;
        Transform* e = entry->transform();
        Image* frame =
            UiKit::Panel(e, "Selected", {Vector2(kEntryWidth + 16, kEntryHeight + 16)}, s.accent, 42.f);
        // The frame is 16 larger than the face that is painted over it, so only a rim of 8 shows.
        item->selected = frame->gameObject();
        // The random unlock's light: a wide warm rim around the face, over the selection frame.
        Image* glow =
            UiKit::Panel(e, "Highlight", {Vector2(kEntryWidth + 26, kEntryHeight + 26)}, s.highlight, 46.f);
        // A shadow without offset spreads evenly, which makes it a halo in the highlight colour at
        // half strength.
        UiKit::Lift(glow, {Color(s.highlight.r, s.highlight.g, s.highlight.b, 0.5f), Vector2(0.f, 0.f)});
        glow->gameObject()->SetActive(false);
        item->unlockingHighlight = glow->gameObject();
        ObjectRef<CubeSkinItem> ref(item);
        Button* face = kit.PillButton(e, "Face", {Vector2(kEntryWidth, kEntryHeight)}, kEntryFace, "",
                                      s.bodySize, [ref] {
                                          if (CubeSkinItem* c = ref.get()) c->OnButtonSelected();
                                      });
        if (Image* img = face->GetComponent<Image>()) img->cornerRadius = 36.f;
        Transform* f = face->transform();
        // Stands in for skins with an id beyond the colour table; with it, Pick gives each part
        // its fallback tone.
        const std::vector<Color> none;
        item->ImageCube = DrawSkinPicture(f, {Vector2(170), Vector2(0, 12)}, id,
                                          id < int(collections.size()) ? collections[size_t(id)] : none);
        // Made after the picture so that it tints it. The padlock is its child, so switching this
        // one object shows or hides both.
        Image* cover = UiKit::Panel(f, "Lock", {Vector2(kEntryWidth, kEntryHeight)}, kLockCover, 36.f);
        DrawLock(cover->transform(), {Vector2(72), Vector2(-12, 12), UiBox::kBottomRight});
        item->lockImg = cover->gameObject();
        // Other entries get no price tag, and their Buy, coinImg and coinRequiredTxt are not set
        // here. Code that uses these fields has to allow for that.
        if (id > CubeSkinItem::kLastNotForSale) {
            Image* tag =
                UiKit::Panel(f, "Buy", {Vector2(176, 58), Vector2(0, 12), UiBox::kBottom}, s.band, 29.f);
            item->coinImg = UiKit::Disc(tag->transform(), "CoinIcon",
                                        {Vector2(40), Vector2(12, 0), UiBox::kLeft}, s.coin);
            Text* price = UiKit::Label(tag->transform(), "CoinText", {Vector2(110, 54), Vector2(20, 0)},
                                       s.hintSize, s.buttonInk, "10K");
            price->wrap = false;
            item->coinRequiredTxt = price;
            item->Buy = tag->gameObject();
            tag->gameObject()->SetActive(false);
        }
    }

    // The swatches of the selected colour skin.
    Image* option =
        UiKit::Panel(card, "ColorOption", {Vector2(kViewWidth, 150), Vector2(0, 250), UiBox::kBottom},
                     Color(0.96f, 0.97f, 1.f, 1.f), 40.f);
    // The strip is kept as one object, so the label and all the swatches can be shown or hidden
    // together.
    shop->colorOption = option->gameObject();
    UiKit::Label(option->transform(), "Text", {Vector2(220, 80), Vector2(30, 0), UiBox::kLeft}, s.hintSize,
                 s.cardInk, "Colour");
    for (int i = 0; i < kSwatches; ++i) {
        // Swatch centres run from -150 to 350 in steps of 125, which keeps the left end of the
        // strip clear for the label.
        const Vector2 at(-150.f + float(i) * 125.f, 0.f);
        GameObject* sw = GameObject::Create(("Swatch " + std::to_string(i)).c_str(), option->transform());
        UiKit::Place(sw, {Vector2(110), at});
        auto* pick = sw->AddComponent<ColorPick>();
        pick->id = i;
        // Three stacked discs make the selection ring: 116 in ink, 100 in white and the 86 wide
        // button, so a dark band of 8 and a white gap of 7 remain visible.
        Image* ring = UiKit::Disc(sw->transform(), "Selected", {Vector2(116)}, s.cardInk);
        pick->selected = ring->gameObject();
        UiKit::Disc(sw->transform(), "Gap", {Vector2(100)}, Color::White());
        ObjectRef<ColorPick> ref(pick);
        Button* b = kit.RoundButton(sw->transform(), "Button", {Vector2(86)},
                                    i == kRandomSwatch ? s.accent : Color::White(),
                                    i == kRandomSwatch ? "?" : "", s.hintSize, [ref] {
                                        if (ColorPick* p = ref.get()) p->OnButtonSelect();
                                    });
        // The random swatch keeps its accent colour and question mark. The others start white and
        // hand over their image so that it can take the skin's colours.
        if (i != kRandomSwatch) pick->colorImg = b->GetComponent<Image>();
        // Added in id order, so an index into colorPicks equals the swatch's id.
        shop->colorPicks.push_back(pick);
    }

    // The random unlock and the advert.
    Button* unlock = kit.PillButton(card, "BtnUnlock", {Vector2(540, 170), Vector2(-200, 50), UiBox::kBottom},
                                    s.go, "", s.buttonSize, [self] {
                                        if (PopupCubeSkin* p = self.get()) p->OnButtonUnlock();
                                    });
    // The button's image, coin and price are all handed to the popup, which holds a pair of status
    // colours for each.
    shop->btnImg = unlock->GetComponent<Image>();
    Transform* u = unlock->transform();
    UiKit::Label(u, "Text", {Vector2(300, 70), Vector2(0, -18), UiBox::kTop}, s.hintSize, s.buttonInk,
                 "Unlock random");
    shop->coinImg = UiKit::Disc(u, "CoinIcon", {Vector2(54), Vector2(-80, 28), UiBox::kBottom}, s.coin);
    Text* price = UiKit::Label(u, "CoinText", {Vector2(200, 70), Vector2(40, 22), UiBox::kBottom}, s.bodySize,
                               s.buttonInk, "");
    price->wrap = false;
    shop->coinRequiredTxt = price;

    // Spans x from 90 to 450, beside the unlock button's -470 to 70. Widening either one uses up
    // the gap of 20 between them.
    Button* ads = kit.PillButton(card, "BtnAds", {Vector2(360, 170), Vector2(270, 50), UiBox::kBottom},
                                 s.band, "", s.buttonSize, [self] {
                                     if (PopupCubeSkin* p = self.get()) p->OnButtonAds();
                                 });
    Transform* a = ads->transform();
    UiKit::Label(a, "Text", {Vector2(300, 70), Vector2(0, -18), UiBox::kTop}, s.hintSize, s.buttonInk,
                 "\u25b6 Watch ad");
    UiKit::Disc(a, "CoinIcon", {Vector2(54), Vector2(-70, 28), UiBox::kBottom}, s.coin);
    Text* reward = UiKit::Label(a, "CoinText", {Vector2(200, 70), Vector2(40, 22), UiBox::kBottom},
                                s.bodySize, s.buttonInk, "");
    reward->wrap = false;
    // Only the reward text is kept; this button's coin and background have no field in the popup
    // and stay as drawn.
    shop->coinRewardTxt = reward;

    // Off-screen to the right until shown; it leaves to the left.
    root->transform()->SetLocalPosition(Vector3(1100.f, 0.f, 0.f));
    // At x = 1100 the 1000 wide card starts at 600, past the reference layout's right edge at 540.
    // Switching off the root hides the whole tree, whatever the state of its children.
    root->SetActive(false);
    return shop;
}

}  // namespace quillow
