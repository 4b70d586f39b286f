// SceneConfig: the designer values of the game scene (speeds, sizes, colours, level resource
// names, challenge entries, feature unlock levels, ...) read from assets/scene.json. Loaded once
// by the app before the scene is built; every key is required and checked, and a wrong value is
// refused with an error that names its key, so a broken file never reaches the game.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/level_controller_settings.h"
#include "flow/game_controller_settings.h"
#include "modes/challenge/challenge_entry.h"
#include "modes/endless/endless_settings.h"
#include "platform/engine/math.h"
#include "progress/data_settings.h"
#include "screens/feature_button_settings.h"
#include "screens/hud_colors.h"
#include "screens/popup_complete_settings.h"
#include "services/leaderboard_settings.h"
#include "services/plugin_settings.h"

namespace quillow {

// Every value is read from scene.json, which is their one source: nothing here has a default.
// A block whose values one component owns is that component's settings struct (beside the
// component), which the builder assigns whole; the rest are the scene's own (the camera, the
// stack, the block look, the skin tables). Adding a value: docs/conventions.md.
struct SceneConfig {
    struct CameraValues {
        Vector3 position{};
        float farClipPlane{};
        float orthographicSize{};  // before the first board sets its own
        // World units kept free around the board when a narrow window has to widen the view.
        float fitMargin{};
    } camera;

    struct StackValues {
        Vector3 inertia{};    // the turning stack's moments of inertia
        float angularDrag{};  // at rest
    } stack;

    LevelControllerSettings levelController;
    GameControllerSettings gameController;
    FeatureButtonSettings featureButtons;  // in the "gameController" block
    DataSettings data;

    struct SkinValues {
        std::vector<Color> backgroundColors;               // camera background per skin id
        std::vector<std::vector<Color>> colorCollections;  // block colours per skin id
    } skins;

    struct BlockLookValues {
        Color body, arrow, puzzle, puzzleMark;
    } blockLook;

    PluginSettings plugin;                   // the account values are not in scene.json: the app sets them
    std::vector<ChallengeEntry> challenges;  // index = challenge id
    EndlessSettings endless;
    LeaderboardSettings leaderboard;
    PopupCompleteSettings popupComplete;
    HudColors hud;

    // The shape editor run (quillow --edit): not in scene.json, set from the command line.
    struct EditorValues {
        bool editing = false;
        bool withColor = false;  // colour editing: the palette panel, coloured exports
        std::string shapeFile;   // where exports go
        std::string startShape;  // a shape line to open instead of the root block
    } editor;

    // Skin ids every per-skin table must cover.
    static constexpr int kSkinCount = 20;
    static constexpr int kFeatureButtons = 5;
};

// Parses and checks scene.json text; on failure empty, and `error` reads like
// `scene.json: "gameController.maxClickTime" must be a number > 0`.
std::optional<SceneConfig> ParseSceneConfig(const std::string& text, std::string* error,
                                            const std::string& name = "scene.json");
// Reads and checks a scene.json file.
std::optional<SceneConfig> LoadSceneConfig(const std::filesystem::path& file, std::string* error);

}  // namespace quillow
