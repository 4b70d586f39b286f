// The skin shop's scene: the card with the coin balance, the scrolling grid of one entry per
// skin, the colour swatches and the unlock and advert buttons, laid out with the interface kit.
// The scene builder calls BuildPopupCubeSkin once; DrawSkinPicture paints an entry's picture.
#pragma once
#include <vector>

#include "platform/engine/math.h"
#include "screens/ui_kit.h"

namespace quillow {

class GameObject;
class Image;
class PopupCubeSkin;
class Transform;

// The picture of one skin: a block face in the skin's colours 0-2 with its arrow; the special
// skins (13 and up) get a gilded rim, a gem and a shine. The returned image is the picture's
// root, with a CanvasGroup so the entry can fade a locked picture.
Image* DrawSkinPicture(Transform* parent, const UiBox& box, int skinId, const std::vector<Color>& colors);

// The shop under `canvas`, inactive and off to the right; `collections` are the skins' colours
// by id (as in the skin tables), `skinCount` entries are built.
PopupCubeSkin* BuildPopupCubeSkin(GameObject* canvas, const UiKit& kit,
                                  const std::vector<std::vector<Color>>& collections, int skinCount);

}  // namespace quillow
