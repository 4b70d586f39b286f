#include "app/scene_entry.h"

#include "scene/demo_scene.h"

namespace quillow {

// Until the game scene exists the app shows the demo stack.
void BuildScene(World& world, AppContext& context) { BuildDemoScene(world, context); }

}  // namespace quillow
