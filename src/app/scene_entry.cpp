/*
 * Picks the scene by whether config is null: the demo scene gets the whole context, the game scene
 * only the config and the renderer's settings.
 */
#include "app/scene_entry.h"

#include "app/app_context.h"
#include "platform/render/frame_renderer.h"
#include "scene/demo_scene.h"
#include "scene/scene_builder.h"

namespace quillow {

void BuildScene(World& world, AppContext& context, const SceneConfig* config) {
    if (!config) {
        BuildDemoScene(world, context);
        return;
    }
    BuildGameScene(*config, &context.renderer.settings);
}

}  // namespace quillow
