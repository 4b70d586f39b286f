// The one place the app builds its scene: everything the game shows is created here, after the
// window, the stored settings and the log are ready and before the first frame. With designer
// values the game scene is built; without them (--demo) the engine's demo stack.
#pragma once

namespace quillow {

class World;
struct AppContext;
struct SceneConfig;

void BuildScene(World& world, AppContext& context, const SceneConfig* config);

}  // namespace quillow
