// ScreenStack: the screens shown on a canvas, in the order they were shown; the top one is what
// the back action (Escape, the window's back key) closes and what decides about keys. A
// component on the canvas object; GameController reaches it through ScreenStack::Instance.
// UiScreen is the base of every screen: it pushes itself when it becomes active and leaves the
// stack when it is deactivated, so neither the scene builder nor GameController lists screens.
// A screen on its way out (a slide, a pop-out) leaves the stack when the way out begins.
#pragma once
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace quillow {

class ScreenStack;

// A screen (popup or full screen) of a canvas. Screens are shown by activating them and hidden
// by deactivating them; those two moments push it onto and pop it off the stack of its canvas.
// Subclasses that override OnEnable or OnDisable call these versions.
class UiScreen : public Component {
public:
    // While on top it takes every key: nothing beneath it (a restart, going home) may act. The
    // popups that close a board are modal, so their continue can never point at another board.
    bool modal = false;

    // The back action while this screen is on top. The default closes it at once; false lets
    // the action through to the screen beneath (a cover nobody goes back from).
    virtual bool OnBack();
    // Return or Enter while a modal screen is on top.
    virtual void OnSubmit() {}

    // Begins the screen's way out; its own animation deactivates it at the end. From now on it
    // is off the stack, takes no pointer, key or back action, and a screen shown meanwhile draws
    // over it: a tap meant for the arriving screen never lands on the one leaving.
    void BeginLeave();
    bool leaving() const { return leaving_; }
    // Shows the screen (again): on top of the stack and taking input, also when it was still
    // active on its way out. OnEnable runs it; a Show of an active screen calls it.
    void Arrive();

    void OnEnable() override;
    void OnDisable() override;

private:
    ObjectRef<ScreenStack> stack_;  // the stack it was pushed on, for the pop
    bool leaving_ = false;
    // What the screen's CanvasGroup allowed before the way out, given back when it arrives.
    bool groupInteractable_ = true;
    bool groupBlocks_ = true;
};

class ScreenStack final : public Component {
public:
    // The stack of the game's screen canvas (one per scene); set on Awake, cleared on destroy.
    static inline ScreenStack* Instance = nullptr;

    // The stack of the canvas a component sits under; the first screen shown on a canvas the
    // builder gave no stack creates it there. nullptr when it is under no canvas.
    static ScreenStack* Of(const Component& screen);

    // Puts a screen on top; a screen already on the stack moves to the top. A sibling screen
    // still on its way out moves under it in drawing order.
    void Push(UiScreen& screen);
    // Takes a screen off. Safe at any moment, also from a callback of the screen itself while
    // the stack is handing it the back action: the entry stops counting at once and is erased
    // on the next step, so no walk over the stack ever loses its place.
    void Remove(UiScreen& screen);

    // The topmost screen still shown, or nullptr.
    UiScreen* Top() const;
    bool Contains(const UiScreen& screen) const;
    // Screens still shown, bottom first.
    std::vector<UiScreen*> Screens() const;

    // The back action: offers it to the screens from the top down until one takes it. False
    // when none did (the caller then goes back a level itself).
    bool Back();

    void Awake() override;
    void Update() override;  // erases the entries removed since the last step
    void OnDestroy() override;

private:
    struct Entry {
        ObjectRef<UiScreen> screen;
        bool removed = false;
    };
    bool Live(const Entry& e) const { return !e.removed && e.screen.get(); }
    std::vector<Entry> entries_;
};

}  // namespace quillow
