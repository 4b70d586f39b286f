// The level-complete popup's art drawn in code: the emoticon faces painted into textures and
// the confetti of the celebration effect. The popup paints the faces on its first showing;
// the confetti then animates itself once per frame while its effect object is active.
#pragma once
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/graphic.h"

namespace quillow {

class GameObject;
class Transform;

// The faces: three for a win, two for a lost challenge.
enum class Mood { Smile, Grin, Wink, Frown, Flat };

// A round face painted into a 256x256 texture: disc, rim, eyes and a mouth shaped by `mood`.
Sprite PaintEmoticon(Mood mood);

// Confetti that bursts from the effect's centre each time the effect is activated.
class ConfettiBurst final : public Component {
public:
    struct Piece {
        ObjectRef<Transform> t;
        Vector2 velocity{0.f};
        float spin = 0;
        bool gone = false;  // fell below the screen: hidden and still, so the popup can rest
    };
    std::vector<Piece> pieces;

    void OnEnable() override;
    void Update() override;
};

// Builds the celebration effect under `parent` at `position`, inactive: 40 pieces in the
// confetti colours.
GameObject* BuildConfetti(Transform* parent, Vector2 position);

}  // namespace quillow
