/*
 * Builds the challenge list as a card with a grid of entries and keeps that card fitted to the
 * window. BuildPopupChallenge creates the screen and calls BuildEntry for each challenge, which
 * stacks the unpaid, won and locked looks in one button and hands them to a ChallengeItem. From
 * then on the item switches between the looks, while LateUpdate only rescales the card.
 */
#include "modes/challenge/popup_challenge.h"

#include <algorithm>
#include <string>

#include "modes/challenge/challenge_item.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "screens/ui_kit.h"

namespace quillow {

namespace {

// Canvas units of the 1080x1920 reference layout. Four columns of six rows hold every entry
// on the card, so the list needs no scrolling.
constexpr float kCardWidth = 1000.f, kCardHeight = 1660.f;
constexpr int kColumns = 4;
constexpr float kEntryWidth = 214.f, kEntryHeight = 200.f;
// Distance between entry centres: 232 - 214 leaves a gap of 18 between columns, 222 - 200 a gap of
// 22 between rows.
constexpr float kPitchX = 232.f, kPitchY = 222.f;
constexpr float kGridTop = 270.f;  // below the card's top edge

const Color kLockedFace(0.86f, 0.88f, 0.92f, 1.f);
const Color kLockedInk(0.45f, 0.49f, 0.58f, 1.f);

// Makes one entry in its locked look, cover on and won badge off, because ChallengeItem::Refresh
// leaves a locked entry as it finds it. `at` is the entry's place in the grid.
ChallengeItem* BuildEntry(Transform* content, const UiKit& kit, const ChallengeEntry& e, Vector2 at) {
    const UiStyle& s = kit.style;
    const std::string number = std::to_string(e.id + 1);
    Button* face = kit.PillButton(content, ("Challenge " + number).c_str(),
                                  {Vector2(kEntryWidth, kEntryHeight), at}, s.band, "", s.bodySize, [] {});
    if (Image* img = face->GetComponent<Image>()) img->cornerRadius = 40.f;
    Transform* f = face->transform();
    auto* item = face->gameObject()->AddComponent<ChallengeItem>();
    item->id = e.id;
    item->rewardCoin = e.rewardCoin;
    item->levelUnlock = e.levelUnlock;
    ObjectRef<ChallengeItem> ref(item);
    // The button was created with an empty action because the item did not exist yet; this is its
    // real one. The ObjectRef lets a click do nothing once the item is gone.
    face->onClick.AddListener([ref] {
        if (ChallengeItem* c = ref.get()) c->OnButtonPlay();
    });

    UiKit::Label(f, "Number", {Vector2(kEntryWidth, 96), Vector2(0, -14), UiBox::kTop}, s.headingSize,
                 s.buttonInk, number);
    // The unpaid reward: a coin and its amount.
    GameObject* coin = UiKit::Panel(f, "Coin", {Vector2(180, 64), Vector2(0, 22), UiBox::kBottom},
                                    Color(1, 1, 1, 0.22f), 32.f)
                           ->gameObject();
    UiKit::Disc(coin->transform(), "CoinIcon", {Vector2(44), Vector2(12, 0), UiBox::kLeft}, s.coin);
    // The "0" here and the empty unlock text below are placeholders that ChallengeItem::Start
    // replaces.
    Text* amount = UiKit::Label(coin->transform(), "CoinText", {Vector2(116, 60), Vector2(26, 0)}, s.hintSize,
                                s.buttonInk, "0");
    amount->wrap = false;
    // The paid reward: the entry turns green and says so.
    Image* won = UiKit::Panel(f, "Claimed", {Vector2(kEntryWidth, kEntryHeight)}, s.go, 40.f);
    // The won and locked panels are as large as the entry and cover the number on its face, so
    // each carries its own copy.
    UiKit::Label(won->transform(), "Number", {Vector2(kEntryWidth, 96), Vector2(0, -14), UiBox::kTop},
                 s.headingSize, s.buttonInk, number);
    UiKit::Label(won->transform(), "Text", {Vector2(kEntryWidth, 64), Vector2(0, 22), UiBox::kBottom},
                 s.hintSize, s.buttonInk, "\u2713 Won");
    won->gameObject()->SetActive(false);
    // The lock: a grey cover with the level that opens the entry.
    Image* cover = UiKit::Panel(f, "Locked", {Vector2(kEntryWidth, kEntryHeight)}, kLockedFace, 40.f);
    UiKit::Label(cover->transform(), "Number", {Vector2(kEntryWidth, 70), Vector2(0, -8), UiBox::kTop},
                 s.bodySize, kLockedInk, number);
    Text* unlock = UiKit::Label(cover->transform(), "LevelText",
                                {Vector2(kEntryWidth, 110), Vector2(0, 12), UiBox::kBottom}, s.captionSize,
                                kLockedInk, "");

    item->coin = coin;
    item->claimed = won->gameObject();
    item->locked = cover->gameObject();
    item->coinTxt = amount;
    item->levelTxt = unlock;
    return item;
}

}  // namespace

void PopupChallenge::LateUpdate() {
    Transform* panel = card.get();
    const RectTransform* area = GetComponent<RectTransform>();
    if (!panel || !area) return;
    const Rect r = area->rect();
    // The 40 units keep a margin of 20 on each side. A 1920x1080 area gives min(1, 1920 / 1040,
    // 1080 / 1700), about 0.64; a roomy one stops at 1, so the card is never enlarged.
    const float fit = std::min({1.f, r.width / (kCardWidth + 40.f), r.height / (kCardHeight + 40.f)});
    // An area without size would give a scale of 0 and make the card vanish, so the last scale
    // stays.
    if (fit > 0.f) panel->SetLocalScale(Vector3(fit, fit, 1.f));
}

// Entries are appended in the order given and `items` is not cleared first, so an item's index
// matches its entry's only if the list arrives empty.
PopupChallenge* BuildPopupChallenge(GameObject* canvas, const UiKit& kit,
                                    const std::vector<ChallengeEntry>& entries,
                                    std::vector<ObjectRef<ChallengeItem>>& items) {
    const UiStyle& s = kit.style;
    GameObject* root = GameObject::Create("PopupChallenge", canvas->transform());
    kit.Backdrop(root);
    auto* popup = root->AddComponent<PopupChallenge>();
    popup->canvas = canvas->GetComponent<RectTransform>();
    ObjectRef<PopupChallenge> self(popup);

    Transform* card =
        kit.Card(root->transform(), "Card", {Vector2(kCardWidth, kCardHeight)}, 56.f)->transform();
    popup->card = card;
    UiKit::Label(card, "Title", {Vector2(700, 120), Vector2(0, -50), UiBox::kTop}, s.titleSize, s.cardInk,
                 "Challenges");
    UiKit::Label(card, "Rule", {Vector2(900, 70), Vector2(0, -175), UiBox::kTop}, s.hintSize, s.highlight,
                 "5 lives: a wrong tap costs one");
    kit.RoundButton(card, "BtnClose", {Vector2(110), Vector2(-30, -30), UiBox::kTopRight}, s.again, "\u00d7",
                    s.smallGlyphSize, [self] {
                        if (PopupChallenge* p = self.get()) p->HideFx();
                    });

    GameObject* area = GameObject::Create("ScrollView", card);
    popup->scrollView =
        UiKit::Place(area, {Vector2(kCardWidth, kCardHeight - kGridTop), Vector2(0), UiBox::kBottom});
    GameObject* content = UiKit::Layer(area->transform(), "Content");
    popup->Content = content->transform();
    // Centre of the first column, measured from the middle of the area: -(4 - 1) * 232 / 2 = -348,
    // which puts the columns at -348, -116, 116 and 348.
    const float left = -(kColumns - 1) * kPitchX * 0.5f;
    // Centre of the first row: half the area's 1390 is 695, less half an entry and 10 units of
    // space, so 585. The sixth row lands at 585 - 5 * 222 = -525, still inside the lower edge at
    // -695.
    const float top = (kCardHeight - kGridTop) * 0.5f - kEntryHeight * 0.5f - 10.f;
    for (size_t i = 0; i < entries.size(); ++i) {
        // Fills row by row: index 5 is column 1 of row 1, at (-116, 363).
        const Vector2 at(left + float(i % kColumns) * kPitchX, top - float(i / kColumns) * kPitchY);
        items.push_back(BuildEntry(content->transform(), kit, entries[i], at));
    }
    // Off-screen to the right until shown; it leaves to the left.
    root->transform()->SetLocalPosition(Vector3(1100.f, 0.f, 0.f));
    root->SetActive(false);
    return popup;
}

}  // namespace quillow
