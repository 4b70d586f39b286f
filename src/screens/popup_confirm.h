// PopupConfirm: the yes/no question popup (restart endless mode, resume a challenge). This
// first version shows the question and remembers its id; the yes and no actions come with the
// popups work. Scene object under the canvas, inactive until something asks a question.
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace quillow {

class Text;

class PopupConfirm : public Component {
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
