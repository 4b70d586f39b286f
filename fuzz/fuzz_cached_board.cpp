// Fuzz target: the cached board, restored by LevelController::LoadCachedLevel in the game's own
// scene (headless, shipped scene.json and levels). The input is the three stored values, one per
// line: "CachedLevel", "PuzzleFragId", then "CachedLevelData". Whatever they hold, the board
// shown is a real one (or none), one object per cell, on a level index of the set.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/level_controller.h"
#include "platform/backends/ad_mediation.h"
#include "platform/backends/analytics.h"
#include "platform/backends/attribution.h"
#include "platform/backends/audio.h"
#include "platform/backends/games_service.h"
#include "platform/backends/haptics.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/prefs/player_prefs.h"
#include "progress/stored_keys.h"
#include "rules/board.h"
#include "scene/scene_builder.h"
#include "scene/scene_config.h"

using namespace quillow;

namespace {

struct Game {
    RecordingAudio audio;
    RecordingHaptics haptics;
    RecordingAdMediation ads;
    RecordingGamesService gamesService;
    RecordingAnalytics analytics;
    RecordingAttribution attribution;
    std::unique_ptr<World> world;
    GameScene scene;

    Game() {
        Logger::SetEchoToStderr(false);
        PlayerPrefs::OpenInMemory();
        std::string error;
        auto config = LoadSceneConfig(Resources::AssetsDir() / "scene.json", &error);
        if (!config) std::abort();
        IAudio::SetDefault(&audio);
        IHaptics::SetDefault(&haptics);
        IAdMediation::SetDefault(&ads);
        IGamesService::SetDefault(&gamesService);
        IAnalytics::SetDefault(&analytics);
        IAttribution::SetDefault(&attribution);
        world = std::make_unique<World>();
        world->SetFixedClock(1.f / 60.f);
        Screen::SetSize(540, 960);
        scene = BuildGameScene(*config);
        world->Step();
    }
};

// The next line of the input, or all that is left.
std::string_view NextLine(std::string_view& rest) {
    const size_t lf = rest.find('\n');
    const std::string_view line = rest.substr(0, lf);
    rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
    return line;
}

void StoreInt(std::string_view key, std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc() && end == text.data() + text.size()) PlayerPrefs::SetInt(key, value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game game;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    PlayerPrefs::DeleteAll();
    StoreInt(keys::kCachedLevel, NextLine(rest));
    StoreInt(keys::kPuzzleFragId, NextLine(rest));
    PlayerPrefs::SetString(keys::kCachedLevelData, std::string(rest));

    LevelController* lc = game.scene.levelController;
    lc->LoadCachedLevel();
    for (int frame = 0; frame < 2; ++frame) game.world->Step();

    if (lc->blockList.size() != lc->blocks.size()) std::abort();
    if (lc->currentLevel < 0 || lc->currentLevel >= lc->maxLevel) std::abort();
    const bool anyBlock = std::any_of(lc->blocks.begin(), lc->blocks.end(), IsOccupied);
    // The start-up levels all have blocks; a board read from the cache must have one too.
    if (!anyBlock && !lc->blocks.empty()) std::abort();
    if (lc->blocks.empty() && (lc->started || lc->checkingInteract)) std::abort();
    game.analytics.events.clear();
    game.audio.voices.clear();
    return 0;
}
