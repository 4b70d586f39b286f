#include "screens/popup_puzzle.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/data.h"
#include "progress/puzzle_rewards.h"
#include "screens/puzzle_art.h"
#include "screens/puzzle_picture.h"
#include "screens/ui_kit.h"

namespace quillow {

namespace {

constexpr float kHeader = 250.f;   // the title bar above the list
constexpr float kPicture = 450.f;  // one picture view
constexpr float kPitch = 490.f;    // picture to picture
constexpr float kTitle = 190.f;    // a puzzle's heading in the list
constexpr float kSection = kTitle + 3 * kPitch + 40.f;
constexpr float kWheelStep = 160.f;  // canvas units per wheel notch

// Each puzzle's covers and heading wear its own colour.
const Color kThemeColors[] = {{0.42f, 0.72f, 0.52f, 1.f},
                              {0.96f, 0.62f, 0.36f, 1.f},
                              {0.93f, 0.47f, 0.60f, 1.f},
                              {0.42f, 0.58f, 0.93f, 1.f}};

Color ThemeColor(int puzzleId) {
    // The colours repeat after the fourth: puzzle 5 takes entry 5 % 4 = 1.
    return kThemeColors[size_t(puzzleId) % std::size(kThemeColors)];
}

// A light wash of the theme colour for the covers, so the pictures' outlines stay readable.
Color CoverTint(int puzzleId) {
    const Color c = ThemeColor(puzzleId);
    // Moves each channel 35% of the way to white: 0.42 becomes 0.42 + 0.58 * 0.35 = 0.623.
    return Lerp(c, Color::White(), 0.35f);
}

// Counts over 6 pictures of 9 fragments, at most 54, the total written in the captions. Without a
// progress store the count is 0.
int OwnedCount(const Data* data, int puzzleId) {
    if (!data) return 0;
    int n = 0;
    for (int pic = 0; pic < 6; ++pic)
        for (int pos = 0; pos < 9; ++pos) n += data->HaveFragment(puzzleId, pic, pos) ? 1 : 0;
    return n;
}

}  // namespace

void PopupPuzzle::OnEnable() {
    SlidingScreen::OnEnable();
    dragging_ = false;
    RefreshCounts();
    asked_ = false;
    ShowPicturesNearView();
    askedOnOpen_ = asked_;
}

void PopupPuzzle::ShowPicturesNearView() {
    RectTransform* view = scrollView.get();
    if (!view) return;
    Vector3 window[4];
    view->GetWorldCorners(window);
    const float height = window[1].y - window[0].y;
    // On the fixed clock the frame after asking waits for what was asked: one picture a frame
    // keeps that wait short, as the live clock's pictures also arrive one by one.
    const World* world = World::Current();
    const bool oneAFrame = world && world->fixedClock() > 0;
    // The pictures in the window first, then those within one window's height of it.
    for (const float margin : {0.f, height}) {
        const float low = window[0].y - margin, high = window[1].y + margin;
        for (const auto& ref : pictures) {
            PuzzlePicture* picture = ref.get();
            if (!picture || picture->showsPicture()) continue;
            const RectTransform* rect = picture->gameObject()->GetComponent<RectTransform>();
            if (!rect) continue;
            Vector3 corners[4];
            rect->GetWorldCorners(corners);
            if (corners[1].y >= low && corners[0].y <= high) {
                picture->ShowPicture();
                asked_ = true;
                if (oneAFrame) return;
            }
        }
    }
}

void PopupPuzzle::RefreshCounts() {
    const Data* data = Data::Instance;
    for (int p = 0; p < int(countTexts.size()); ++p) {
        const int owned = OwnedCount(Data::Instance, p);
        if (Text* t = countTexts[size_t(p)].get()) t->text = std::to_string(owned) + " / 54";
        const bool won = data && data->skins.Owns(kFirstPuzzleSkin + p);
        if (Text* t = rewardTexts[size_t(p)].get())
            t->text = won ? "Special skin won!" : "Complete it to win a special skin";
    }
}

float PopupPuzzle::MaxScroll() const {
    const RectTransform* view = scrollView.get();
    const RectTransform* list = canvas.get();
    if (!view || !list) return 0.f;
    // Four puzzles make a list of 4 * 1700 + 60 = 6860 units; in a window of 1670 that scrolls
    // 5190. A list shorter than the window gives 0.
    return std::max(0.f, list->sizeDelta.y - view->rect().height);
}

void PopupPuzzle::ScrollTo(float offset) {
    // The clamped value is what gets stored, so after a pull beyond an end the next movement back
    // takes effect at once.
    scrollOffset = std::clamp(offset, 0.f, MaxScroll());
    if (RectTransform* list = canvas.get()) list->SetAnchoredPosition(Vector2(0.f, scrollOffset));
}

void PopupPuzzle::Update() {
    // On the fixed clock (scripts, screenshots) a run must repeat exactly: the picture asked
    // for in an earlier frame is waited for, so it always arrives at the next frame's drain.
    // One asked as the album opens has this frame's drawing to be painted in.
    const World* world = World::Current();
    if (asked_ && world && world->fixedClock() > 0) {
        if (askedOnOpen_)
            askedOnOpen_ = false;
        else {
            WaitForPuzzlePictures();
            asked_ = false;
        }
    } else {
        asked_ = false;
    }
    RectTransform* view = scrollView.get();
    if (!view) return;
    const Vector3 mouse = Input::mousePosition();
    const bool over = view->ContainsScreenPoint(Vector2(mouse.x, mouse.y));
    // The wheel turned away from the player shows what is above.
    const float wheel = Input::mouseScrollDelta().y;
    if (wheel != 0.f && over) ScrollTo(scrollOffset - wheel * kWheelStep);

    if (Input::GetMouseButtonDown(0)) dragging_ = over;
    if (dragging_ && Input::GetMouseButton(0)) {
        const Canvas* c = view->canvas();
        const float scale = c ? c->scaleFactor() : 1.f;
        // The list follows the finger: dragging up shows what lies below.
        ScrollTo(scrollOffset + Input::mousePositionDelta().y / std::max(scale, 1e-3f));
    }
    if (!Input::GetMouseButton(0)) dragging_ = false;
    if (!asked_) ShowPicturesNearView();
}

PopupPuzzle* BuildPopupPuzzle(GameObject* canvasObject, const UiKit& kit, int puzzleNum) {
    GameObject* root = GameObject::Create("PopupPuzzle", canvasObject->transform());
    Image* back = kit.Backdrop(root);
    back->color = Color(0.96f, 0.95f, 0.91f, 1.f);
    PopupPuzzle* album = root->AddComponent<PopupPuzzle>();
    ObjectRef<PopupPuzzle> self(album);

    // The list's window: everything below the title bar.
    GameObject* window = GameObject::Create("ScrollView", root->transform());
    RectTransform* view = window->AddComponent<RectTransform>();
    view->Stretch();
    view->SetOffsetMax(Vector2(0.f, -kHeader));
    album->scrollView = view;

    GameObject* listObject = GameObject::Create("Content", window->transform());
    RectTransform* list = UiKit::Place(
        listObject, {Vector2(1080.f, kSection * float(puzzleNum) + 60.f), Vector2(0.f), UiBox::kTop});
    album->canvas = list;

    for (int p = 0; p < puzzleNum; ++p) {
        const float top = -kSection * float(p) - 30.f;
        const Color theme = ThemeColor(p);
        Image* heading =
            UiKit::Panel(list->transform(), "Heading",
                         {Vector2(980.f, kTitle - 30.f), Vector2(0.f, top), UiBox::kTop}, theme, 40.f);
        UiKit::Lift(heading, kit.style.panelShadow);
        Text* title = UiKit::Label(heading->transform(), "Theme",
                                   {Vector2(620.f, 90.f), Vector2(40.f, -18.f), UiBox::kTopLeft},
                                   kit.style.bodySize * 1.2f, kit.style.buttonInk, PuzzleTheme(p));
        title->alignment = TextAnchor::MiddleLeft;
        title->wrap = false;
        Text* count = UiKit::Label(heading->transform(), "Count",
                                   {Vector2(300.f, 90.f), Vector2(-40.f, -18.f), UiBox::kTopRight},
                                   kit.style.bodySize, kit.style.buttonInk, "0 / 54");
        count->alignment = TextAnchor::MiddleRight;
        count->wrap = false;
        Text* reward = UiKit::Label(heading->transform(), "Reward",
                                    {Vector2(900.f, 60.f), Vector2(40.f, 16.f), UiBox::kBottomLeft},
                                    kit.style.captionSize, Color(1.f, 1.f, 1.f, 0.92f), "");
        reward->alignment = TextAnchor::MiddleLeft;
        reward->wrap = false;
        album->countTexts.emplace_back(count);
        album->rewardTexts.emplace_back(reward);

        for (int pic = 0; pic < 6; ++pic) {
            const Vector2 at((pic % 2 == 0 ? -1.f : 1.f) * kPitch * 0.5f,
                             top - kTitle - kPitch * float(pic / 2) - kPicture * 0.5f);
            // The picture views are centred on their point, from the list's top centre.
            GameObject* slot = GameObject::Create("Slot", list->transform());
            UiKit::Place(slot, {Vector2(kPicture), at, UiBox::kTop});
            slot->GetComponent<RectTransform>()->pivot = Vector2(0.5f);
            const std::string name = "Picture" + std::to_string(pic);
            PuzzlePicture* picture = BuildPuzzlePicture(slot->transform(), name.c_str(), kPicture,
                                                        Vector2(0.f), p, pic, CoverTint(p));
            picture->paintWhenShown = false;
            album->pictures.emplace_back(picture);
        }
    }

    // The title bar is built last so it draws over the list scrolled under it.
    Image* bar =
        UiKit::Panel(root->transform(), "TitleBar", {Vector2(0.f, kHeader), Vector2(0.f), UiBox::kTop},
                     Color(0.96f, 0.95f, 0.91f, 1.f), 0.f);
    RectTransform* barRect = bar->rectTransform();
    barRect->anchorMin = Vector2(0.f, 1.f);
    barRect->anchorMax = Vector2(1.f, 1.f);
    bar->raycastTarget = true;  // a tap on the bar never starts a drag of the list
    UiKit::Label(bar->transform(), "Title", {Vector2(700.f, 120.f), Vector2(0.f, -20.f)},
                 kit.style.titleSize * 0.8f, kit.style.cardInk, "Puzzle album")
        ->wrap = false;
    kit.RoundButton(bar->transform(), "BtnClose", {Vector2(120.f), Vector2(40.f, -20.f), UiBox::kLeft},
                    kit.style.home, "\u2190", kit.style.smallGlyphSize, [self] {
                        if (PopupPuzzle* a = self.get()) a->HideFx();
                    });
    root->SetActive(false);
    return album;
}

}  // namespace quillow
