// PopupName: the small text entry for the player's name on the leaderboards, opened from the
// settings' "Name" row. A modal card built with the settings popup, inactive until opened; while
// shown it turns the window's text input on and takes typed text, Backspace and Delete (all
// of it) each frame.
// Return (or "Keep") keeps a name the rule allows, else shows why; Escape (or "Cancel") closes.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/object.h"
#include "screens/screen_stack.h"

namespace quillow {

class GameObject;
class Text;
class UiKit;

class PopupName final : public UiScreen {
public:
    ObjectRef<Text> field;   // the name as typed, with a caret
    ObjectRef<Text> reason;  // why the name cannot be kept; empty while it has not been refused
    // Runs with the name once it is kept (the settings store it and send it to the server).
    std::function<void(const std::string& name)> onKeep;

    // Shows the entry holding `current`.
    void Open(const std::string& current);
    const std::string& text() const { return text_; }
    // Adds typed text; characters past the longest name the rule allows are not taken.
    void Type(std::string_view utf8);
    void Backspace();
    void Clear();  // Delete: a new name need not be typed over the old one character by character
    // Keeps the name: closes and tells onKeep when the rule allows it, else shows why and stays.
    bool Keep();
    void Cancel();

    bool OnBack() override;
    void OnSubmit() override { Keep(); }
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowText();
    std::string text_;
};

// Builds the entry under `canvas`, inactive.
PopupName* BuildPopupName(GameObject* canvas, const UiKit& kit);

}  // namespace quillow
