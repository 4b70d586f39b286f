#include "screens/screen_stack.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"

namespace quillow {

// ---------------------------------------------------------------------------------------------
// UiScreen

bool UiScreen::OnBack() {
    gameObject()->SetActive(false);
    return true;
}

void UiScreen::BeginLeave() {
    if (leaving_ || !gameObject()->activeInHierarchy()) return;
    leaving_ = true;
    if (ScreenStack* stack = stack_.get()) stack->Remove(*this);
    CanvasGroup* group = gameObject()->GetComponent<CanvasGroup>();
    if (!group) group = gameObject()->AddComponent<CanvasGroup>();
    groupInteractable_ = group->interactable;
    groupBlocks_ = group->blocksRaycasts;
    group->interactable = false;
    group->blocksRaycasts = false;
}

void UiScreen::Arrive() {
    if (leaving_) {
        leaving_ = false;
        if (CanvasGroup* group = gameObject()->GetComponent<CanvasGroup>()) {
            group->interactable = groupInteractable_;
            group->blocksRaycasts = groupBlocks_;
        }
    }
    ScreenStack* stack = ScreenStack::Of(*this);
    stack_ = stack;
    if (stack) stack->Push(*this);
}

void UiScreen::OnEnable() {
    Arrive();
}

void UiScreen::OnDisable() {
    // A way out ends here: the next showing starts taking input again.
    if (leaving_) {
        leaving_ = false;
        if (CanvasGroup* group = gameObject()->GetComponent<CanvasGroup>()) {
            group->interactable = groupInteractable_;
            group->blocksRaycasts = groupBlocks_;
        }
    }
    if (ScreenStack* stack = stack_.get()) stack->Remove(*this);
    stack_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// ScreenStack

ScreenStack* ScreenStack::Of(const Component& screen) {
    // The nearest stack at or above the screen wins; failing that, one is added to its canvas, and
    // without a canvas the result is null.
    GameObject* go = screen.gameObject();
    if (!go) return nullptr;
    if (ScreenStack* stack = go->GetComponentInParent<ScreenStack>()) return stack;
    Canvas* canvas = go->GetComponentInParent<Canvas>();
    return canvas ? canvas->gameObject()->AddComponent<ScreenStack>() : nullptr;
}

void ScreenStack::Push(UiScreen& screen) {
    Remove(screen);
    entries_.push_back({ObjectRef<UiScreen>(&screen), false});
    // Screens are drawn in the canvas's child order: one still leaving that was built after the
    // arriving one would cover it for the rest of its way out.
    Transform* arriving = screen.transform();
    Transform* parent = arriving->parent();
    if (!parent) return;
    for (bool moved = true; moved;) {
        moved = false;
        for (Transform* sibling : parent->children()) {
            const UiScreen* other = sibling->gameObject()->GetComponent<UiScreen>();
            if (other && other != &screen && other->leaving() &&
                sibling->GetSiblingIndex() > arriving->GetSiblingIndex()) {
                sibling->SetSiblingIndex(arriving->GetSiblingIndex());
                moved = true;
                break;  // the child list changed under the walk
            }
        }
    }
}

// Erasing here would shift the entries under Back's loop when a screen hides itself in OnBack.
void ScreenStack::Remove(UiScreen& screen) {
    for (Entry& e : entries_)
        if (e.screen.get() == &screen) e.removed = true;
}

UiScreen* ScreenStack::Top() const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (Live(*it)) return it->screen.get();
    return nullptr;
}

bool ScreenStack::Contains(const UiScreen& screen) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return Live(e) && e.screen.get() == &screen; });
}

std::vector<UiScreen*> ScreenStack::Screens() const {
    std::vector<UiScreen*> out;
    for (const Entry& e : entries_)
        if (Live(e)) out.push_back(e.screen.get());
    return out;
}

bool ScreenStack::Back() {
    // By index and from a copy of the reference: the screen's answer may push another screen,
    // which can move the entries in memory.
    for (size_t i = entries_.size(); i-- > 0;) {
        // The size is checked again because an OnBack call may have changed the list.
        if (i >= entries_.size() || !Live(entries_[i])) continue;
        UiScreen* screen = entries_[i].screen.get();
        if (screen->OnBack()) return true;
    }
    return false;
}

void ScreenStack::Awake() {
    Instance = this;
    // Tab, Return and shortcut keys reach the buttons of the top screen only, as a pointer
    // reaches only what is in front.
    EventSystem::focusScope = [] {
        UiScreen* top = Instance ? Instance->Top() : nullptr;
        return top ? top->gameObject() : nullptr;
    };
}

void ScreenStack::Update() {
    std::erase_if(entries_, [this](const Entry& e) { return !Live(e); });
}

void ScreenStack::OnDestroy() {
    // A stack that is no longer the current Instance must not clear the focus scope a later one
    // has set.
    if (Instance == this) {
        Instance = nullptr;
        EventSystem::focusScope = nullptr;
    }
}

}  // namespace quillow
