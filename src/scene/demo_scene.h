// The demo scene the app shows until the game scene exists: a 3x3x3 stack of rounded blocks
// with arrow decals that turns when dragged and zooms with the wheel, a title, a hint and a
// "Shuffle" button that re-rolls the arrows. Built once by BuildScene before the first frame.
#pragma once
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace quillow {

class Camera;
class Transform;
class World;
struct AppContext;

// Body colours of the demo blocks; the end-to-end test looks for the first one on screen.
inline constexpr Color kDemoBodyColors[3] = {
    {0.95f, 0.50f, 0.45f, 1.0f},  // coral
    {0.38f, 0.77f, 0.69f, 1.0f},  // mint
    {0.99f, 0.77f, 0.38f, 1.0f},  // sunflower
};
inline constexpr Color kDemoBackground{0.80f, 0.87f, 0.95f, 1.0f};

// Turns the stack while the pointer (mouse or one finger) drags outside the interface, lets it
// coast to a stop after release, and zooms the camera with the wheel.
class DemoStack final : public Component {
public:
    ObjectRef<Camera> camera;
    std::vector<Transform*> blocks;  // children of this object
    float degreesPerPixel = 0.35f;
    float minZoom = 24.0f, maxZoom = 90.0f;
    float coastDamping = 4.0f;  // how fast the turn slows after release, per second
    int shuffles = 0;

    // Gives every block a new random arrow direction.
    void Shuffle();

    void Update() override;

private:
    bool dragging_ = false;
    Vector2 spin_{0.0f};  // degrees per second about world y and x
};

void BuildDemoScene(World& world, AppContext& context);

}  // namespace quillow
