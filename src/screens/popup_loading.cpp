#include "screens/popup_loading.h"

#include "platform/engine/game_object.h"

namespace quillow {

void PopupLoading::Show() {
    gameObject()->SetActive(true);
}

void PopupLoading::Hide() {
    gameObject()->SetActive(false);
}

}  // namespace quillow
