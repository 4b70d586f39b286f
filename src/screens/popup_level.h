// PopupLevel: the level list, three tabs (levels 1-30, 31-70, 71 onward) of LevelItem entries,
// playable when the level is unlocked and "LOCKED" otherwise; cleared levels wear a tick, the
// level in play a highlight, locked ones a lock, and each showing opens on the level in play. It scrolls by
// wheel, drag and keys (arrows, Page Up/Down, Home, End; Left/Right change tab). Built by BuildPopupLevel
// under the canvas, inactive until GameController::ShowPopupLevel; entries are made on its first start.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "screens/sliding_screen.h"

namespace quillow {

class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
class UiKit;

class LevelItem final : public Component {
public:
    // What the entry tells of the player's progress; each look is its own.
    enum class Look { Locked, Open, Cleared, Current };

    int Id = 0;
    ObjectRef<Text> levelTxt;
    std::vector<ObjectRef<Button>> btnPlays;
    ObjectRef<Text> btnTxt;
    ObjectRef<Button> button;  // the entry's own button

    ObjectRef<Image> face;                       // the entry's panel: the current level's is highlighted
    ObjectRef<GameObject> tick;                  // the badge of a cleared level
    ObjectRef<GameObject> lock;                  // the badge of a locked level
    Color faceColor, currentColor, lockedColor;  // the panel's looks (set by the builder)
    Color labelInk, currentInk, lockedInk;       // the label's looks
    Look look = Look::Locked;

    // Shows the entry as playable or locked from the progress store, with its tick (cleared),
    // highlight (the level in play) or lock.
    void Refresh();
    void OnEnable() override { Refresh(); }
    // Opens the level: the list slides out, a challenge or endless run is left, the level loads.
    void OnButtonLevel();
};

class PopupLevel final : public SlidingScreen {
public:
    static constexpr int kTabs = 3;

    int maxLevel = 0;  // scene value; the list follows the level controller's count
    // Makes one entry under a tab's container (the scene's entry template).
    std::function<LevelItem*(Transform* content, int id)> levelItem;
    std::array<ObjectRef<RectTransform>, kTabs> content;
    std::array<ObjectRef<RectTransform>, kTabs> scrollView;
    ObjectRef<RectTransform> canvas;
    std::array<ObjectRef<GameObject>, kTabs> selected;
    std::array<ObjectRef<GameObject>, kTabs> btnSelect;
    ObjectRef<GameObject> clearedMessage;  // "all levels cleared", shown by ShowAllCleared
    ObjectRef<CanvasGroup> group;          // holds the entries' presses while a drag scrolls

    // Layout of the entries in a tab: columns, and the height of one row (canvas units).
    int columns = 5;
    float rowHeight = 200.f;

    int tab = 0;  // the tab shown
    // The top edge of the scroll views below the card's top, without and with the message line.
    float listTop = -290.f;
    float clearedListTop = -390.f;

    // The list over the board; after the last level, with the "all levels cleared" line.
    void Show();
    void ShowAllCleared();
    void OnButtonSelect(int id);
    // The entries of every tab, in order (for tests and the keyboard).
    std::vector<LevelItem*> Items() const;
    LevelItem* Item(int id) const;
    // The scroll offset of the tab shown, and the most it can scroll.
    float Scroll() const;
    float MaxScroll() const;
    void SetScroll(float y);
    // Scrolls the tab shown so that entry `id` is in view (selects its tab first).
    void ScrollTo(int id);
    // The level in play, which each showing brings into view: -1 without a level controller.
    static int CurrentLevel();

    void Start() override;
    void Update() override;

private:
    void BuildEntries();
    void SetMessage(bool shown);
    bool built_ = false;
    bool dragging_ = false;
    bool pressed_ = false;
    Vector2 pressAt_{0.f};
    float pressScroll_ = 0.f;
};

// Builds the level list under `canvas`; the entries follow the level controller's level count.
PopupLevel* BuildPopupLevel(GameObject* canvas, const UiKit& kit);

}  // namespace quillow
