/*
 * Runs the popup that ends a level or a challenge. ShowFx fills in the words, face and reward,
 * then starts ShowRoutine, which scales the pieces in one after another and brings up Continue
 * last. Continue and Retry both set isHide, start HideRoutine and then hand over to the game flow.
 * HideRoutine scales the pieces away and switches them and the root off, ready for the next
 * showing. While the emoticon is being scaled in or out its idle bob must be off, since both write
 * the same scale.
 */
#include "screens/popup_complete.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/level_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/player_settings.h"
#include "progress/saved_boards.h"
#include "progress/stored_keys.h"
#include "progress/string_format.h"
#include "screens/fit_to_canvas.h"
#include "screens/layout_helpers.h"
#include "screens/popup_complete_art.h"
#include "screens/ui_kit.h"

namespace quillow {

namespace {

constexpr float kPi = 3.14159265f;

// The reward line's coin: a gold face on a darker rim, with a lighter centre.
constexpr Color kCoinFace{1.f, 0.78f, 0.18f};
constexpr Color kCoinRim{0.75f, 0.45f, 0.05f, 1.f};
constexpr Color kCoinInner{1.f, 0.88f, 0.45f};

// The cast matters: toupper is undefined for negative values, which a plain char may hold. It
// works byte by byte, so it suits plain ASCII phrases.
std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Returns a random element, or null for an empty list. The pointer leads into the list itself, so
// it must not be kept across a change to the list.
template <class T>
const T* Pick(const std::vector<T>& list) {
    if (list.empty()) return nullptr;
    return &list[size_t(Random::Engine().Range(0, int(list.size())))];
}

void Activate(const ObjectRef<GameObject>& go, bool on) {
    if (GameObject* g = go.get()) g->SetActive(on);
}

void ScaleTo(GameObject* go, float s, float seconds) {
    if (go) Tween::Scale(go->transform(), Vector3(s), seconds);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Emoticon idle animation

void EmoticonIdle::OnEnable() {
    time_ = 0;
    resting_ = false;
}

void EmoticonIdle::Update() {
    // Asked before the resting test, so pointerOver_ stays current while the face bobs. Otherwise
    // a pointer that had come to lie on it earlier could count as a new arrival and cut the rest
    // short.
    const bool woken = PointerMovedOnto(GetComponent<RectTransform>(), pointerOver_);
    if (resting_) {
        if (!woken && Time::unscaledTimeAsDouble() < restUntil_) return;
        // Leaves without advancing time_, so the bob starts from zero on the next frame and not
        // with the long delta of a frame that ended the rest.
        resting_ = false;
        time_ = 0;
        return;
    }
    // The floor keeps the division below from meeting a zero or negative period.
    const float bob = std::max(period, 0.05f);
    time_ += Time::deltaTime();
    // A whole number of bobs ends where it began: base scale, upright, no jump into the rest.
    if (cycles > 0 && time_ >= bob * float(cycles)) {
        time_ = 0;
        resting_ = true;
        // The rest is measured in unscaled time though the bobs use scaled time, so it still runs
        // out while the game stands still. The code then falls through with time_ at 0 and draws
        // the base pose once.
        restUntil_ = Time::unscaledTimeAsDouble() + restSeconds;
    }
    const float phase = 2 * kPi * time_ / bob;
    // Squash and stretch: with an amplitude of 0.1, a quarter of the way through a bob x is 1.1
    // and y is 0.9. The tilt runs at half the speed, up to 4 degrees each way, and its sine is
    // zero at each whole bob, so an odd number of cycles ends upright too.
    const float s = 1 + amplitude * std::sin(phase);
    transform()->SetLocalScale(baseScale * Vector3(s, 2 - s, 1));
    transform()->SetLocalEulerAngles(Vector3(0, 0, 4 * std::sin(phase * 0.5f)));
}

// ---------------------------------------------------------------------------------------------
// Showing

void PopupComplete::ShowFx(int coinAdd, bool challenge, bool challengeResult) {
    // A new showing wins over a hide still in progress (its last step would deactivate us).
    StopAllCoroutines();
    KillTweens();
    // HideRoutine clears isHide at its end and may just have been stopped before that; left set,
    // the flag would make both buttons ignore presses in the new showing.
    isHide = false;
    retryPressed_ = false;

    challenging = challenge;
    challengeR = challengeResult;
    SetIdle(false);
    // An ordinary level counts as won whatever challengeResult says.
    const bool lost = challenge && !challengeResult;

    Image* emo = emoIcon.get();
    std::string title;
    if (!lost) {
        Activate(congratFX, true);
        // Faces are painted on the first showing that needs them and kept in the list; a list
        // filled beforehand is used as it is.
        if (iconList.empty())
            iconList = {PaintEmoticon(Mood::Smile), PaintEmoticon(Mood::Grin), PaintEmoticon(Mood::Wink)};
        if (const Sprite* s = Pick(iconList); s && emo) emo->sprite = *s;
        const std::string* phrase = Pick(congratStrs);
        if (Text* t = congratTxt.get()) t->text = phrase ? Upper(*phrase) : std::string();
        title = challenge ? "Challenge Complete" : "Level Complete";
    } else {
        Activate(congratFX, false);
        if (GameObject* retry = btnRetry.get()) {
            // Starts at zero size so that ShowRoutine can grow it into view.
            retry->transform()->SetLocalScale(Vector3(0.f));
            retry->SetActive(true);
        }
        if (iconFailList.empty()) iconFailList = {PaintEmoticon(Mood::Frown), PaintEmoticon(Mood::Flat)};
        if (const Sprite* s = Pick(iconFailList); s && emo) emo->sprite = *s;
        if (Text* t = congratTxt.get()) t->text.clear();
        title = "Challenge Failed";
    }
    if (textList.size() > 1 && textList[1])
        if (Text* t = textList[1]->GetComponent<Text>()) t->text = title;

    // The continue button appears at the end of the show animation, every showing.
    Activate(continueBtn, false);
    // Activated before the coroutine starts, as a coroutine needs an active object to run on;
    // HideFx checks for the same reason.
    gameObject()->SetActive(true);
    if (Text* t = coinText.get()) {
        std::string line(1, '+');
        line.append(StringFormat::MoneyFormat(lost ? 0 : coinAdd));
        t->text = std::move(line);
    }
    // Must follow the new coin text, whose width it measures.
    PlaceCoinIcon();
    showRoutine_ = StartCoroutine(ShowRoutine());
    Log("PopupComplete: " + title);
}

// Continue appears after about 0.5 s on either path: 0.1 + 0.1 + 0.1 + 0.2. Until then OnBack and
// OnSubmit have no effect.
Coroutine PopupComplete::ShowRoutine() {
    const bool win = !(challenging && !challengeR);
    if (Image* emo = emoIcon.get()) {
        emo->gameObject()->SetActive(true);
        Tween::Scale(emo->transform(), Vector3(0.4f), 0.2f);
    }
    co_await WaitForSeconds{0.1f};

    if (!textList.empty() && textList[0]) {
        textList[0]->SetActive(true);
        ScaleTo(textList[0].get(), 1.f, 0.2f);
    }
    co_await WaitForSeconds{0.1f};

    GameObject* title = textList.size() > 1 ? textList[1].get() : nullptr;
    if (win) {
        // About 0.2 s have passed, the length of the emoticon's scale tween, so the idle bob can
        // take over the scale.
        SetIdle(true);
        if (title) {
            title->SetActive(true);
            ScaleTo(title, 1.f, 0.2f);
        }
        co_await WaitForSeconds{0.1f};
        if (Text* coin = coinText.get()) {
            coin->gameObject()->SetActive(true);
            ScaleTo(coin->gameObject(), 1.f, 0.2f);
        }
        ScaleTo(btnRetry.get(), 0.9f, 0.2f);
        co_await WaitForSeconds{0.2f};
    } else {
        if (title) {
            title->SetActive(true);
            ScaleTo(title, 1.2f, 0.2f);
        }
        co_await WaitForSeconds{0.1f};
        ScaleTo(btnRetry.get(), 0.9f, 0.2f);
        co_await WaitForSeconds{0.2f};
    }
    Activate(continueBtn, true);
}

// ---------------------------------------------------------------------------------------------
// Buttons and hiding

void PopupComplete::OnButtonContinue() {
    if (isHide || !gameObject()->activeInHierarchy()) return;
    isHide = true;
    // Hiding starts before the flow is called: if the flow showed this popup again at once, a
    // later HideFx would close the new showing.
    HideFx();

    GameFlow* gc = flow.get();
    if (!gc) return;
    LevelController* lc = gc->Level();
    // The mark is set before the prompt is shown, so later wins skip it. Level 4 does not ask yet,
    // level 5 does.
    if (!PlayerSettings::IsMarked(keys::kReview) && lc && lc->currentLevel > 4) {
        PlayerSettings::Mark(keys::kReview);
        gc->ShowRate();
    }
    if (!challenging) {
        gc->OnButtonNextLevel();
    } else {
        // Won or lost, a challenge left through Continue gives up its saved board.
        SavedBoards::DropChallenge();
        gc->LevelMode();
        gc->LeaveChallenge();
    }
}

void PopupComplete::RetryChallenge() {
    // Retry exists only after a lost challenge, and a double press must not reload twice.
    if (retryPressed_ || isHide || !gameObject()->activeInHierarchy() || !challenging || challengeR) return;
    // This flag outlasts isHide, which HideRoutine clears; ShowFx resets it for the next showing.
    // Setting isHide as well blocks Continue while the popup fades.
    retryPressed_ = true;
    isHide = true;
    HideFx();
    if (GameFlow* gc = flow.get()) gc->RetryChallenge();
}

// Returns true even while Continue is still hidden, when the press does nothing else.
bool PopupComplete::OnBack() {
    GameObject* next = continueBtn.get();
    if (next && next->activeInHierarchy()) OnButtonContinue();
    return true;
}

void PopupComplete::OnSubmit() {
    OnBack();
}

void PopupComplete::HideFx() {
    Activate(continueBtn, true);
    // Otherwise the remaining show steps would go on scaling pieces up while HideRoutine shrinks
    // them.
    if (showRoutine_.IsRunning()) StopCoroutine(showRoutine_);
    if (gameObject()->activeInHierarchy()) StartCoroutine(HideRoutine());
}

Coroutine PopupComplete::HideRoutine() {
    SetIdle(false);
    if (Image* emo = emoIcon.get()) Tween::Scale(emo->transform(), Vector3(0.f), 0.2f);
    co_await WaitForSeconds{0.05f};

    // Indexing reads the size again after each wait, so a change to the list between frames leaves
    // no stale iterator. Each text starts 0.1 s after the one before, and the further 0.1 s wait
    // below lets the last 0.2 s tween finish.
    for (size_t i = 0; i < textList.size(); ++i) {
        ScaleTo(textList[i].get(), 0.f, 0.2f);
        co_await WaitForSeconds{0.1f};
    }

    if (Text* coin = coinText.get()) ScaleTo(coin->gameObject(), 0.f, 0.1f);
    ScaleTo(btnRetry.get(), 0.f, 0.1f);
    co_await WaitForSeconds{0.1f};

    // No wait follows, so no press can slip in between clearing the flag and switching the popup
    // off.
    isHide = false;
    if (Image* emo = emoIcon.get()) {
        emo->gameObject()->SetActive(false);
        // The same place BuildPopupComplete gives the emoticon; change both together.
        emo->transform()->SetLocalPosition(Vector3(0, 450, 0));
    }
    for (auto& t : textList) Activate(t, false);
    if (Text* coin = coinText.get()) coin->gameObject()->SetActive(false);
    Activate(btnRetry, false);
    gameObject()->SetActive(false);
}

void PopupComplete::PlaceCoinIcon() {
    // The coin sits just left of the amount, however wide the amount is.
    Text* t = coinText.get();
    GameObject* icon = coinIcon.get();
    if (!t || !icon) return;
    const float half = t->PreferredSize().x * 0.5f;
    // Half of the 96-unit disc made in BuildPopupComplete. For an amount 200 wide the coin's
    // centre goes to -100 - 24 - 48 = -172, which leaves a gap of 24 between its edge and the
    // text.
    const float iconHalf = 48;
    icon->transform()->SetLocalPosition(Vector3(-half - 24 - iconHalf, 0, 0));
    // The pair is centred together: shift the line by half the coin and the gap.
    Vector3 p = t->transform()->localPosition();
    // x is set outright, not added to, so repeated showings do not make the line drift.
    t->transform()->SetLocalPosition(Vector3(24 + iconHalf, p.y, p.z));
}

void PopupComplete::KillTweens() {
    Tween::Kill(this);
    if (Image* emo = emoIcon.get()) Tween::Kill(emo);
    for (auto& t : textList)
        if (GameObject* g = t.get()) Tween::Kill(g);
    if (Text* coin = coinText.get()) Tween::Kill(coin);
    if (GameObject* retry = btnRetry.get()) Tween::Kill(retry);
}

// Switching off straightens the tilt but leaves the scale alone, because the show and hide tweens
// take it from there.
void PopupComplete::SetIdle(bool on) {
    Image* emo = emoIcon.get();
    if (!emo) return;
    if (auto* idle = emo->GetComponent<EmoticonIdle>()) {
        idle->SetEnabled(on);
        if (!on) emo->transform()->SetLocalEulerAngles(Vector3(0.f));
    }
}

std::string PopupComplete::Title() const {
    if (textList.size() < 2 || !textList[1]) return {};
    Text* t = textList[1]->GetComponent<Text>();
    return t ? t->text : std::string();
}

// ---------------------------------------------------------------------------------------------
// Building

GameObject* BuildPopupComplete(GameObject* canvas, const UiStyle& style) {
    BuildScope scope;
    const UiKit kit(style);
    const UiStyle& s = kit.style;
    Transform* parent = canvas ? canvas->transform() : nullptr;

    GameObject* root = GameObject::Create("PopupComplete", parent);
    kit.Backdrop(root);
    auto* popup = root->AddComponent<PopupComplete>();
    ObjectRef<PopupComplete> self(popup);

    Transform* p =
        kit.Card(root->transform(), "Panel", {Vector2(900, 1000), Vector2(0, -60)}, 64)->transform();
    // From the retry button's lower edge to the resting emoticon's top: shrunk to fit any window.
    p->gameObject()->AddComponent<FitToCanvas>()->content = Rect{-450.f, -470.f, 900.f, 1090.f};
    // A coloured band at the top of the card carries the emoticon; the base squares off its
    // lower corners where it meets the white.
    UiKit::Panel(p, "Band", {Vector2(900, 260), Vector2(0, 370)}, s.band, 64);
    // The band spans y 240 to 500 and this strip 240 to 340, enough to cover the band's lower
    // corners of radius 64.
    UiKit::Panel(p, "BandBase", {Vector2(900, 100), Vector2(0, 290)}, s.band, 0);

    GameObject* fx = BuildConfetti(p, Vector2(0, 420));

    // At its shown scale of 0.4 the 700 box measures 280, so the face reaches up to 590, inside
    // the fitted area's top at 620.
    Image* emo = UiKit::Icon(p, "Emoticon", {Vector2(700, 700), Vector2(0, 450)}, Sprite{}, true);
    GameObject* emoObj = emo->gameObject();
    emoObj->AddComponent<EmoticonIdle>()->SetEnabled(false);
    emoObj->transform()->SetLocalScale(Vector3(0.f));
    emoObj->SetActive(false);

    // textList[0]: the phrase under the title; textList[1]: the title.
    Text* phrase = UiKit::Label(p, "Phrase", {Vector2(820, 90), Vector2(0, 80)}, s.bodySize, s.highlight);
    Text* title = UiKit::Label(p, "Title", {Vector2(860, 150), Vector2(0, 190)}, s.titleSize, s.cardInk);
    Text* coinLine = UiKit::Label(p, "Reward", {Vector2(600, 140), Vector2(0, -70)}, s.rewardSize, s.reward);
    // A child of the reward line, so it grows and hides with it. The -150 is a starting place that
    // PlaceCoinIcon replaces at each showing.
    Image* coinIcon = UiKit::Disc(coinLine->transform(), "Coin", {Vector2(96), Vector2(-150, 0)}, kCoinFace);
    UiKit::Lift(coinIcon, {kCoinRim, Vector2(0, -6)});
    UiKit::Disc(coinIcon->transform(), "Inner", {Vector2(56)}, kCoinInner);
    for (GameObject* go : {phrase->gameObject(), title->gameObject(), coinLine->gameObject()}) {
        go->transform()->SetLocalScale(Vector3(0.f));
        go->SetActive(false);
    }

    GameObject* next =
        kit.PillButton(p, "Continue", {Vector2(560, 170), Vector2(0, -240)}, s.go, "Continue", s.buttonSize,
                       [self] {
                           if (PopupComplete* pc = self.get()) pc->OnButtonContinue();
                       })
            ->gameObject();
    next->SetActive(false);
    // Its lower edge is at -405 - 60 = -465, just inside the fitted area's bottom at -470; moving
    // it lower means enlarging that area.
    GameObject* retry =
        kit.PillButton(p, "Retry", {Vector2(420, 120), Vector2(0, -405)}, s.again, "Retry", s.smallButtonSize,
                       [self] {
                           if (PopupComplete* pc = self.get()) pc->RetryChallenge();
                       })
            ->gameObject();
    retry->transform()->SetLocalScale(Vector3(0.f));
    retry->SetActive(false);

    popup->emoIcon = emo;
    // The order matters: ShowRoutine shows the first entry before the second, and ShowFx and Title
    // use the second as the title.
    popup->textList = {phrase->gameObject(), title->gameObject()};
    popup->congratStrs = {"Awesome",   "Great job", "Well done", "Brilliant",
                          "Fantastic", "Superb",    "Nice work", "Amazing"};
    popup->congratTxt = phrase;
    popup->coinText = coinLine;
    popup->continueBtn = next;
    popup->btnRetry = retry;
    popup->congratFX = fx;
    popup->coinIcon = coinIcon->gameObject();

    root->SetActive(false);
    return root;
}

}  // namespace quillow
