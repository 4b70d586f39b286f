// PopupConfirm: the yes/no question popup (restart endless mode, resume a challenge). This
// first version shows the question and remembers its id; the yes and no actions come with the
// popups work. Scene object under the canvas, inactive until something asks a question; the
// back action hides it without an answer.
#pragma once
#include <string>

#include "platform/engine/object.h"
#include "screens/screen_stack.h"

namespace quillow {

class Text;

class PopupConfirm : public UiScreen {
public:
    ObjectRef<Text> contentTxt;  // the question line
    int id = -1;                 // which question is asked: 0 restart endless, 1 resume challenge
    std::string content;         // the question shown

    // Shows the question: stores id and text, activates the popup and pops it in.
    void Show(int id, const std::string& text);
    // Deactivates it.
    void Hide();
};

}  // namespace quillow
