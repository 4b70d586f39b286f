#include "screens/popup_complete.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/level_controller.h"
#include "flow/game_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "platform/engine/world.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/stored_keys.h"
#include "screens/string_format.h"

namespace quillow {

namespace {

constexpr float kPi = 3.14159265f;

std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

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

void EmoticonIdle::OnEnable() { time_ = 0; }

void EmoticonIdle::Update() {
    time_ += Time::deltaTime();
    const float phase = 2 * kPi * time_ / std::max(period, 0.05f);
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
    isHide = false;
    retryPressed_ = false;

    challenging = challenge;
    challengeR = challengeResult;
    SetIdle(false);
    const bool lost = challenge && !challengeResult;

    Image* emo = emoIcon.get();
    std::string title;
    if (!lost) {
        Activate(congratFX, true);
        if (const Sprite* s = Pick(iconList); s && emo) emo->sprite = *s;
        const std::string* phrase = Pick(congratStrs);
        if (Text* t = congratTxt.get()) t->text = phrase ? Upper(*phrase) : std::string();
        title = challenge ? "Challenge Complete" : "Level Complete";
    } else {
        Activate(congratFX, false);
        if (GameObject* retry = btnRetry.get()) {
            retry->transform()->SetLocalScale(Vector3(0.f));
            retry->SetActive(true);
        }
        if (const Sprite* s = Pick(iconFailList); s && emo) emo->sprite = *s;
        if (Text* t = congratTxt.get()) t->text.clear();
        title = "Challenge Failed";
    }
    if (textList.size() > 1 && textList[1])
        if (Text* t = textList[1]->GetComponent<Text>()) t->text = title;

    // The continue button appears at the end of the show animation, every showing.
    Activate(continueBtn, false);
    gameObject()->SetActive(true);
    if (Text* t = coinText.get()) {
        std::string line(1, '+');
        line.append(StringFormat::MoneyFormat(lost ? 0 : coinAdd));
        t->text = std::move(line);
    }
    PlaceCoinIcon();
    showRoutine_ = StartCoroutine(ShowRoutine());
    Log("PopupComplete: " + title);
}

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
    HideFx();

    GameController* gc = GameController::Instance;
    if (!gc) return;
    LevelController* lc = gc->levelController.get();
    if (PlayerPrefs::GetInt(keys::kReview, 0) == 0 && lc && lc->currentLevel > 4) {
        PlayerPrefs::SetInt(keys::kReview, 1);
        gc->ShowRate();
    }
    if (!challenging) {
        gc->OnButtonNextLevel();
    } else {
        PlayerPrefs::SetInt(keys::kCachedLevelChallenge, -1);
        gc->LevelMode();
        gc->LeaveChallenge();
    }
}

void PopupComplete::RetryChallenge() {
    // Retry exists only after a lost challenge, and a double press must not reload twice.
    if (retryPressed_ || isHide || !gameObject()->activeInHierarchy() || !challenging || challengeR) return;
    retryPressed_ = true;
    isHide = true;
    HideFx();
    if (GameController::Instance) GameController::Instance->RetryChallenge();
}

void PopupComplete::HideFx() {
    Activate(continueBtn, true);
    if (showRoutine_.IsRunning()) StopCoroutine(showRoutine_);
    if (gameObject()->activeInHierarchy()) StartCoroutine(HideRoutine());
}

Coroutine PopupComplete::HideRoutine() {
    SetIdle(false);
    if (Image* emo = emoIcon.get()) Tween::Scale(emo->transform(), Vector3(0.f), 0.2f);
    co_await WaitForSeconds{0.05f};

    for (size_t i = 0; i < textList.size(); ++i) {
        ScaleTo(textList[i].get(), 0.f, 0.2f);
        co_await WaitForSeconds{0.1f};
    }

    if (Text* coin = coinText.get()) ScaleTo(coin->gameObject(), 0.f, 0.1f);
    ScaleTo(btnRetry.get(), 0.f, 0.1f);
    co_await WaitForSeconds{0.1f};

    isHide = false;
    if (Image* emo = emoIcon.get()) {
        emo->gameObject()->SetActive(false);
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
    const float iconHalf = 48;
    icon->transform()->SetLocalPosition(Vector3(-half - 24 - iconHalf, 0, 0));
    // The pair is centred together: shift the line by half the coin and the gap.
    Vector3 p = t->transform()->localPosition();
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

namespace {

// Confetti that bursts from the top of the panel while the celebration effect is active.
class ConfettiBurst final : public Component {
public:
    struct Piece {
        ObjectRef<Transform> t;
        Vector2 velocity{0.f};
        float spin = 0;
    };
    std::vector<Piece> pieces;

    void OnEnable() override {
        Random& r = Random::Engine();
        for (Piece& p : pieces) {
            if (Transform* t = p.t.get()) {
                t->SetLocalPosition(Vector3(r.Range(-120.f, 120.f), r.Range(-40.f, 40.f), 0));
                t->SetLocalEulerAngles(Vector3(0, 0, r.Range(0.f, 360.f)));
            }
            const float angle = r.Range(0.15f * kPi, 0.85f * kPi);
            const float speed = r.Range(700.f, 1300.f);
            p.velocity = Vector2(std::cos(angle), std::sin(angle)) * speed;
            p.spin = r.Range(-540.f, 540.f);
        }
    }
    void Update() override {
        const float dt = Time::deltaTime();
        for (Piece& p : pieces) {
            Transform* t = p.t.get();
            if (!t) continue;
            p.velocity.y -= 1800.f * dt;
            p.velocity *= std::pow(0.35f, dt);
            Vector3 pos = t->localPosition() + Vector3(p.velocity * dt, 0.f);
            t->SetLocalPosition(pos);
            t->SetLocalEulerAngles(t->localEulerAngles() + Vector3(0, 0, p.spin * dt));
        }
    }
};

// A round face painted into a texture: disc, rim, eyes and a mouth shaped by `mood`.
enum class Mood { Smile, Grin, Wink, Frown, Flat };

float Coverage(float distanceOutside) { return std::clamp(0.5f - distanceOutside, 0.f, 1.f); }

Sprite PaintEmoticon(Mood mood) {
    const int n = 256;
    auto tex = std::make_shared<Texture>(n, n);
    const bool sad = mood == Mood::Frown || mood == Mood::Flat;
    const Color face = sad ? Color(0.55f, 0.72f, 0.98f) : Color(1.0f, 0.80f, 0.24f);
    const Color rim = sad ? Color(0.30f, 0.45f, 0.80f) : Color(0.93f, 0.55f, 0.10f);
    const Color ink(0.28f, 0.18f, 0.12f);
    const Color cheek(1.0f, 0.50f, 0.45f);
    const float c = n * 0.5f, radius = n * 0.47f;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float px = x + 0.5f - c, py = y + 0.5f - c;  // y up
            const float d = std::sqrt(px * px + py * py);
            Color col = face;
            // Rim and a soft top highlight.
            col = Lerp(col, rim, 1.f - Coverage(d - (radius - 12)));
            if (py > 30 && d < radius - 20) col = Lerp(col, Color(1, 1, 1), 0.10f * (py - 30) / radius);
            // Eyes.
            auto eye = [&](float ex, bool closed) {
                if (closed) {
                    float dx = px - ex, dy = py - 30;
                    float arc = std::abs(std::sqrt(dx * dx + (dy + 14) * (dy + 14)) - 18);
                    if (dy > -8) col = Lerp(col, ink, Coverage(arc - 5));
                } else {
                    float dx = (px - ex) / 1.0f, dy = (py - 32) / 1.35f;
                    col = Lerp(col, ink, Coverage(std::sqrt(dx * dx + dy * dy) - 15));
                    float hx = px - ex + 5, hy = py - 40;
                    col = Lerp(col, Color(1, 1, 1), Coverage(std::sqrt(hx * hx + hy * hy) - 5));
                }
            };
            eye(-44, false);
            eye(44, mood == Mood::Wink);
            // Cheeks on happy faces.
            if (!sad)
                for (float cx : {-72.f, 72.f}) {
                    float dx = px - cx, dy = py + 12;
                    col = Lerp(col, cheek, 0.45f * Coverage(std::sqrt(dx * dx + dy * dy) - 16));
                }
            // Mouth.
            switch (mood) {
            case Mood::Smile:
            case Mood::Wink: {
                float dy = py + 10;
                float arc = std::abs(std::sqrt(px * px + dy * dy) - 56);
                if (dy < -18) col = Lerp(col, ink, Coverage(arc - 6));
                break;
            }
            case Mood::Grin: {
                float dy = py + 20;
                float r = std::sqrt(px * px + dy * dy);
                if (dy < 0) {
                    col = Lerp(col, ink, Coverage(r - 62));
                    float ty = py + 72;
                    col = Lerp(col, Color(0.95f, 0.40f, 0.40f), Coverage(std::sqrt(px * px + ty * ty) - 28) *
                                                                    Coverage(r - 56));
                }
                break;
            }
            case Mood::Frown: {
                float dy = py + 95;
                float arc = std::abs(std::sqrt(px * px + dy * dy) - 50);
                if (dy > 22) col = Lerp(col, ink, Coverage(arc - 6));
                break;
            }
            case Mood::Flat: {
                float inside = std::max(std::abs(px) - 40, std::abs(py + 48) - 6);
                col = Lerp(col, ink, Coverage(inside));
                float tx = px - 86, ty = py - 40;  // a sweat drop
                col = Lerp(col, Color(0.85f, 0.95f, 1.0f), Coverage(std::sqrt(tx * tx + ty * ty * 0.6f) - 12));
                break;
            }
            }
            col.a = Coverage(d - radius);
            tex->SetPixel(x, y, col);
        }
    }
    return Sprite{tex, Rect{0, 0, 1, 1}};
}

RectTransform* Place(GameObject* go, Vector2 anchor, Vector2 size, Vector2 position) {
    auto* rt = go->AddComponent<RectTransform>();
    rt->Place(anchor, size, position);
    return rt;
}

Text* Label(Transform* parent, const char* name, Vector2 size, Vector2 position, float fontSize, Color color,
            const std::string& text = {}) {
    GameObject* go = GameObject::Create(name, parent);
    Place(go, Vector2(0.5f), size, position);
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->raycastTarget = false;
    return t;
}

Image* Panel(Transform* parent, const char* name, Vector2 size, Vector2 position, Color color, float radius) {
    GameObject* go = GameObject::Create(name, parent);
    Place(go, Vector2(0.5f), size, position);
    auto* img = go->AddComponent<Image>();
    img->color = color;
    img->cornerRadius = radius;
    return img;
}

GameObject* MakeButton(Transform* parent, const char* name, const std::string& caption, Vector2 size,
                       Vector2 position, Color color, Color ink, float fontSize, std::function<void()> onClick) {
    Image* img = Panel(parent, name, size, position, color, size.y * 0.5f);
    img->shadowColor = Color(0.10f, 0.14f, 0.28f, 0.25f);
    img->shadowOffset = Vector2(0, -10);
    auto* button = img->gameObject()->AddComponent<Button>();
    button->onClick.AddListener(std::move(onClick));
    Text* label = Label(img->transform(), "Label", size, Vector2(0, 4), fontSize, ink, caption);
    label->GetComponent<RectTransform>()->Stretch();
    return img->gameObject();
}

}  // namespace

GameObject* BuildPopupComplete(World& /*world*/, GameObject* canvas) {
    BuildScope scope;
    Transform* parent = canvas ? canvas->transform() : nullptr;

    // The root dims the board and catches every pointer, so no tap reaches a block behind it.
    GameObject* root = GameObject::Create("PopupComplete", parent);
    root->AddComponent<RectTransform>()->Stretch();
    auto* dim = root->AddComponent<Image>();
    dim->color = Color(0.08f, 0.10f, 0.18f, 0.45f);
    auto* popup = root->AddComponent<PopupComplete>();
    ObjectRef<PopupComplete> self(popup);

    const Color ink(0.20f, 0.25f, 0.38f, 1.f);
    Image* panel = Panel(root->transform(), "Panel", Vector2(900, 1000), Vector2(0, -60), Color(1, 1, 1, 1), 64);
    panel->shadowColor = Color(0.05f, 0.08f, 0.20f, 0.30f);
    panel->shadowOffset = Vector2(0, -16);
    panel->raycastTarget = false;
    Transform* p = panel->transform();
    // A coloured band at the top of the panel carries the emoticon.
    const Color bandColor(0.42f, 0.62f, 0.95f, 1);
    Image* band = Panel(p, "Band", Vector2(900, 260), Vector2(0, 370), bandColor, 64);
    band->raycastTarget = false;
    // Squares off the band's lower corners where it meets the white.
    Image* bandBase = Panel(p, "BandBase", Vector2(900, 100), Vector2(0, 290), bandColor, 0);
    bandBase->raycastTarget = false;

    GameObject* fx = GameObject::Create("CongratFX", p);
    Place(fx, Vector2(0.5f), Vector2(10, 10), Vector2(0, 420));
    auto* burst = fx->AddComponent<ConfettiBurst>();
    const Color confetti[] = {{0.98f, 0.45f, 0.45f}, {0.99f, 0.80f, 0.30f}, {0.40f, 0.80f, 0.60f},
                              {0.45f, 0.62f, 0.98f}, {0.80f, 0.55f, 0.95f}};
    for (int i = 0; i < 40; ++i) {
        Image* piece = Panel(fx->transform(), "Confetti", Vector2(i % 2 ? 22.f : 14.f, i % 2 ? 12.f : 24.f),
                             Vector2(0.f), confetti[i % 5], 4);
        piece->raycastTarget = false;
        burst->pieces.push_back({piece->transform(), Vector2(0.f), 0.f});
    }
    fx->SetActive(false);

    GameObject* emoObj = GameObject::Create("Emoticon", p);
    Place(emoObj, Vector2(0.5f), Vector2(700, 700), Vector2(0, 450));
    auto* emo = emoObj->AddComponent<Image>();
    emo->preserveAspect = true;
    emo->raycastTarget = false;
    auto* idle = emoObj->AddComponent<EmoticonIdle>();
    idle->SetEnabled(false);
    emoObj->transform()->SetLocalScale(Vector3(0.f));
    emoObj->SetActive(false);

    // textList[0]: the phrase under the title; textList[1]: the title.
    Text* phrase = Label(p, "Phrase", Vector2(820, 90), Vector2(0, 80), 52, Color(0.95f, 0.55f, 0.20f, 1));
    Text* title = Label(p, "Title", Vector2(860, 150), Vector2(0, 190), 96, ink);
    Text* coinLine = Label(p, "Reward", Vector2(600, 140), Vector2(0, -70), 100, Color(0.93f, 0.62f, 0.10f, 1));
    Image* coinIcon = Panel(coinLine->transform(), "Coin", Vector2(96, 96), Vector2(-150, 0), Color(1.f, 0.78f, 0.18f), 48);
    coinIcon->shadowColor = Color(0.75f, 0.45f, 0.05f, 1);
    coinIcon->shadowOffset = Vector2(0, -6);
    coinIcon->raycastTarget = false;
    Image* coinInner = Panel(coinIcon->transform(), "Inner", Vector2(56, 56), Vector2(0.f), Color(1.f, 0.88f, 0.45f), 28);
    coinInner->raycastTarget = false;
    for (GameObject* go : {phrase->gameObject(), title->gameObject(), coinLine->gameObject()}) {
        go->transform()->SetLocalScale(Vector3(0.f));
        go->SetActive(false);
    }

    GameObject* next = MakeButton(p, "Continue", "Continue", Vector2(560, 170), Vector2(0, -240),
                                  Color(0.30f, 0.72f, 0.45f, 1), Color::White(), 68, [self] {
                                      if (PopupComplete* pc = self.get()) pc->OnButtonContinue();
                                  });
    next->SetActive(false);
    GameObject* retry = MakeButton(p, "Retry", "Retry", Vector2(420, 120), Vector2(0, -405),
                                   Color(0.98f, 0.60f, 0.30f, 1), Color::White(), 54, [self] {
                                       if (PopupComplete* pc = self.get()) pc->RetryChallenge();
                                   });
    retry->transform()->SetLocalScale(Vector3(0.f));
    retry->SetActive(false);

    popup->iconList = {PaintEmoticon(Mood::Smile), PaintEmoticon(Mood::Grin), PaintEmoticon(Mood::Wink)};
    popup->iconFailList = {PaintEmoticon(Mood::Frown), PaintEmoticon(Mood::Flat)};
    popup->emoIcon = emo;
    popup->textList = {phrase->gameObject(), title->gameObject()};
    popup->congratStrs = {"Awesome", "Great job", "Well done", "Brilliant", "Fantastic", "Superb", "Nice work",
                          "Amazing"};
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
