// RemoteConfiguration: tunes the game from the remote configuration service. At start it
// applies the values kept from the last successful fetch, then fetches once; fresh values go into
// the game flow, Data and PluginController and into the save. Whatever the outcome it tells the
// flow it is done. A scene component of the builder; it starts before GameController.
#pragma once
#include <string>

#include "core/game_flow.h"
#include "platform/backends/remote_config.h"
#include "platform/engine/component.h"
#include "progress/stored_keys.h"

namespace quillow {

class RemoteConfiguration : public Component {
public:
    static constexpr int kStartOrder = 0;  // before GameController, which loads the first level
    RemoteConfiguration() { startOrder = kStartOrder; }

    bool isFirebaseInitialized = false;
    int dependencyStatus = int(DependencyStatus::UnavailableOther);

    // What a fetched value may be, set by the builder from the scene: a difficulty names one of
    // `levelSets` level files and a first skin one of `skinCount` skins.
    int levelSets = 1;
    int skinCount = 1;
    FlowRef flow;  // the game flow it tunes (set by the scene builder)

    void Start() override;
    void FetchFireBase();
    void FetchDataAsync();
    void FetchComplete(FetchOutcome outcome);
    void ShowData();

private:
    void ApplyStored();
    void Store();
    void Done();
    // A number in [lo, hi], truncated toward zero; anything else keeps `current`, logged.
    int ReadInt(const char* key, keys::IntRange range, int current) const;
    int ReadFlag(const char* key, int current) const;
};

}  // namespace quillow
