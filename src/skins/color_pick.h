// ColorPick: one colour swatch of the skin shop's colour panel. `id` is the custom colour
// choice it writes (0-3 a colour of the skin, 4 or more random colouring); each frame it marks
// itself when it is the selected colour skin's choice. Built with the shop.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace quillow {

class GameObject;
class Image;

class ColorPick final : public Component {
public:
    int id = 0;
    ObjectRef<GameObject> selected;  // the selection marker
    ObjectRef<Image> colorImg;       // the swatch

    // Colour skins, the only ones with a colour choice.
    static constexpr int kLastColorSkin = 12;

    void Update() override;
    void OnButtonSelect();
};

}  // namespace quillow
