#include "screens/popup_confirm.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "platform/ui/text.h"

namespace quillow {

void PopupConfirm::Show(int newId, const std::string& text) {
    id = newId;
    content = text;
    if (Text* t = contentTxt.get()) t->text = text;
    gameObject()->SetActive(true);
    transform()->SetLocalScale(Vector3(0.f));
    Tween::Scale(transform(), 1.f, 0.2f);
}

void PopupConfirm::Hide() {
    gameObject()->SetActive(false);
}

}  // namespace quillow
