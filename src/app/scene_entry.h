// The one place the app builds its scene: everything the game shows is created here, after the
// window, the stored settings and the log are ready and before the first frame.
#pragma once

namespace quillow {

class World;
struct AppContext;

void BuildScene(World& world, AppContext& context);

}  // namespace quillow
