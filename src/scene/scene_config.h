// SceneConfig: the designer values of the game scene (speeds, sizes, colours, level resource
// names, challenge entries, feature unlock levels, ...) read from assets/scene.json. Loaded once
// by the app before the scene is built; every key is required and checked, and a wrong value is
// refused with an error that names its key, so a broken file never reaches the game.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace quillow {

struct ChallengeEntry {
    int id = 0;
    int rewardCoin = 0;
    int levelUnlock = 0;  // numbered level index whose unlocking opens this challenge
};

// Every value is read from scene.json, which is their one source: nothing here has a default.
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

    struct LevelValues {
        std::vector<std::string> levelsFile;  // level resource names per difficulty
        int maxLevel{};
        float moveTime{};
        float hiddingSpeed{};
        int multi{};
        std::vector<int> startIds, escapeIds;
    } levelController;

    struct GameValues {
        float maxClickTime{};
        float maxLongClickTime{};
        float maxClickMove{};
        float rotateSpeed{};
        float newRotateSpeed{};
        float dragAcc{};
        bool changeColor{};
        bool showHand{};
        bool breakBoxEfActive{};
        float movingAwaySpeed{};
        float FadeSpeed{};
        int FadeFPS{};
        float FadedAlpha{};
        int hidingX{}, hidingY{};
        std::vector<int> featureUnlockLevels;  // one per feature button
        std::string tutorialDoneToken;
    } gameController;

    struct DataValues {
        int puzzleNum{};
        int firstSkin{};
        int music{}, haptic{};
        std::vector<Color> textStatusColors;   // 0 locked entry, 1 playable entry
        std::vector<Color> blockStatusColors;  // 0 wrong tap, 1 block sent away
    } data;

    struct SkinValues {
        std::vector<Color> backgroundColors;               // camera background per skin id
        std::vector<std::vector<Color>> colorCollections;  // block colours per skin id
    } skins;

    struct BlockLookValues {
        Color body, arrow, puzzle, puzzleMark;
    } blockLook;

    struct AdValues {
        float TimeNextAds{};
        float TimeNextBlockAds{};
        // The maker's advert account values; not in scene.json, the app sets them at start-up.
        std::string sdkKey, bannerAdUnitId, adUnitId, adUnitIdReward;
    } plugin;

    std::vector<ChallengeEntry> challenges;  // index = challenge id

    struct EndlessValues {
        float boundary{};           // half-width of endless mode's play area
        std::vector<Color> colors;  // stage colours of the special skins; the colour-offset modulus
    } endless;

    struct LeaderboardValues {
        std::string android_leaderboardId;  // the maker's account value (placeholder of its form)
    } leaderboard;

    struct PopupValues {
        std::vector<std::string> congratStrs;
    } popupComplete;

    struct HudValues {
        Color ink, panel, accent, coin, restart, hint, home;
    } hud;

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
