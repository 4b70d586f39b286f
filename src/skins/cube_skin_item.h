// CubeSkinItem: one entry of the skin shop's grid, for one skin id. Each frame it shows the
// selection frame, the lock or price tag, and the highlight of a random unlock; a tap buys a
// directly sold skin or selects an owned one. Built by the shop's builder under its content.
#pragma once
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/graphic.h"

namespace quillow {

class GameObject;
class Text;

class CubeSkinItem final : public Component {
public:
    // ---- fields, in declaration order ----
    int id = 0;
    ObjectRef<GameObject> lockImg;   // the lock over a locked entry
    ObjectRef<GameObject> selected;  // the frame of the selected skin
    bool unlocked = false;           // the entry shows its owned look
    ObjectRef<GameObject> Buy;       // the price tag of a directly sold skin
    ObjectRef<GameObject> unlockingHighlight;
    ObjectRef<Image> coinImg;  // coin icon of the price tag
    ObjectRef<Text> coinRequiredTxt;
    ObjectRef<Image> ImageCube;      // the skin's picture
    std::vector<Sprite> SpriteCube;  // directly sold skin: 0 locked, 1 owned (none: drawn in code)

    // Which of SpriteCube the picture shows (0 locked, 1 owned); -1 before the first choice.
    int picture = -1;

    // Skins above this id are sold directly for coins.
    static constexpr int kLastNotForSale = 16;

    void Update() override;
    void SetUnlock();
    void OnButtonSelected();

private:
    void SetPicture(int which);
};

}  // namespace quillow
