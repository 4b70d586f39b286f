// PopupConfirm: the yes/no question asked before two risky actions: restarting endless mode
// (id 0) and resuming a saved challenge (id 1). A modal card under the canvas, inactive until a
// question is asked; the buttons answer it, and the back action closes it without an answer.
#pragma once
#include <string>

#include "core/game_flow.h"
#include "platform/engine/object.h"
#include "screens/screen_stack.h"

namespace quillow {

class GameObject;
class Text;
struct UiStyle;

class PopupConfirm : public UiScreen {
public:
    static constexpr int kRestartEndless = 0;
    static constexpr int kResumeChallenge = 1;

    int Id = -1;  // the question shown
    ObjectRef<Text> TextContent;
    ObjectRef<Text> TextYes;  // its colour is set per question
    ObjectRef<Text> TextNo;
    FlowRef flow;  // the answers' actions go here (set by the scene builder)

    // Asks question `id` with `text`: activates the popup and colours the two captions.
    void Show(int id, const std::string& text);
    void Hide();
    // Hide, then the answer's action for the question shown.
    void OnButtonYes();
    void OnButtonNo();
};

// Builds the popup under `canvas` with the interface kit, inactive.
PopupConfirm* BuildPopupConfirm(GameObject* canvas, const UiStyle& style);

}  // namespace quillow
