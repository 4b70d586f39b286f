// PopupConfirm: the yes/no question asked before two risky actions: restarting endless mode
// (id 0) and resuming a saved challenge (id 1). A scene object under the canvas, inactive until
// GameController or the home screen asks; its buttons answer, the back action closes it with
// no answer.
#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/object.h"
#include "screens/screen_stack.h"

namespace quillow {

class GameObject;
class Text;
class UiKit;

class PopupConfirm : public UiScreen {
public:
    // ---- scene values, in declaration order ----
    int32_t Id = -1;              // which question is shown
    ObjectRef<Text> TextContent;  // the question
    ObjectRef<Text> TextYes;      // Yes caption; coloured per question
    ObjectRef<Text> TextNo;       // No caption; coloured per question

    // Shows `text` as question `id` and activates the popup.
    void Show(int id, const std::string& text);
    void Hide();
    // Hide first, then the answer of the current question; other ids do nothing.
    void OnButtonYes();
    void OnButtonNo();
};

// Builds the popup under the screen canvas (a card with the question and two buttons), inactive.
PopupConfirm* BuildPopupConfirm(GameObject* canvas, const UiKit& kit);

}  // namespace quillow
