// PopupConfirm: the yes/no question asked before two risky actions: restarting endless mode
// (id 0) and resuming a saved challenge (id 1). A modal card under the canvas, inactive until a
// question is asked; the buttons answer it, and the back action closes it without an answer.
// Yes looks the same in every question (the house's go button), except where it throws
// something away: then it wears the danger colour. No is always the quiet button.
#pragma once
#include <string>

#include "core/game_flow.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "screens/screen_stack.h"

namespace quillow {

class GameObject;
class Image;
class Text;
struct UiStyle;

class PopupConfirm : public UiScreen {
public:
    static constexpr int kRestartEndless = 0;
    static constexpr int kResumeChallenge = 1;

    int Id = -1;  // the question shown
    ObjectRef<Text> TextContent;
    ObjectRef<Text> TextYes;
    ObjectRef<Text> TextNo;
    ObjectRef<Image> FaceYes;  // the Yes button's face: go, or danger for a destructive question
    ObjectRef<Image> FaceNo;
    Color goColor, dangerColor;  // the two looks of Yes (the builder sets them from the style)
    Color goInk, dangerInk;      // the caption ink that reads on each
    bool destructive = false;    // the question shown throws something away on Yes
    FlowRef flow;                // the answers' actions go here (set by the scene builder)

    // Whether Yes to question `id` loses something (the endless score).
    static bool Destructive(int id) { return id == kRestartEndless; }

    // Asks question `id` with `text`: activates the popup and gives Yes its look.
    void Show(int id, const std::string& text);
    void Hide();
    // Hide, then the answer's action for the question shown.
    void OnButtonYes();
    void OnButtonNo();
};

// Builds the popup under `canvas` with the interface kit, inactive.
PopupConfirm* BuildPopupConfirm(GameObject* canvas, const UiStyle& style);

}  // namespace quillow
