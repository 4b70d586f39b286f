/*
 * Brings the tuning values into the running game in two rounds: the saved ones at once in Start,
 * then the service's own through a chain of callbacks (dependency check, defaults, fetch,
 * activation). ShowData reads the keys through ReadInt and ReadFlag, which fall back on the value
 * in force when an answer is malformed, and hands the results to PluginController,
 * LevelController, Data and the game flow. Store then reads them back out of those objects into
 * the save, so it has to follow ShowData. A failed dependency check or an unsuccessful fetch calls
 * Done directly; otherwise ShowData does so at its end.
 */
#include "services/remote_configuration.h"

#include <cmath>
#include <ctime>

#include "core/level_controller.h"
#include "platform/engine/log.h"
#include "progress/data.h"
#include "progress/player_settings.h"
#include "progress/stored_keys.h"
#include "services/plugin_controller.h"

namespace quillow {

namespace {

// Gives the time in the machine's local zone. The text takes 19 characters for a four-digit year,
// so the buffer of 32 also has room for the closing null.
std::string TimeText(std::chrono::system_clock::time_point t) {
    const std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&tt, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// Only logs; keeping the old value is up to the caller, which returns `current` itself.
void Reject(const char* key, const std::string& why, int current) {
    LogWarning(std::string("Remote config: \"") + key + "\" " + why + "; keeping " + std::to_string(current));
}

}  // namespace

void RemoteConfiguration::Start() {
    // Goes first so that the game has its last known tuning while the service is still answering,
    // and keeps it if the fetch fails.
    ApplyStored();
    // The callbacks hold this reference instead of `this` and look it up when they run, since the
    // component may be destroyed while a request is under way. A callback that finds it gone does
    // nothing.
    ObjectRef<RemoteConfiguration> self(this);
    IRemoteConfig::Default().CheckAndFixDependencies([self](DependencyStatus status) {
        RemoteConfiguration* me = self.get();
        if (!me) return;
        me->dependencyStatus = int(status);
        if (status != DependencyStatus::Available) {
            me->Done();
            LogError(std::string("Could not resolve all remote config dependencies: ") +
                     DependencyStatusName(status));
            return;
        }
        // Each default is written in the exact type the value variant holds; a plain int or a bare
        // character literal could be ambiguous or pick another alternative.
        const RemoteValues defaults = {{"config_test_string", std::string("default local string")},
                                       {"config_test_int", int64_t(1)},
                                       {"config_test_float", 1.0},
                                       {"config_test_bool", false}};
        IRemoteConfig::Default().SetDefaults(defaults, [self] {
            RemoteConfiguration* me = self.get();
            if (!me) return;
            Log("RemoteConfig configured and ready!");
            me->isFirebaseInitialized = true;
            me->FetchDataAsync();
        });
    });
}

// Each target is looked up on its own and skipped when it is absent. The rotation speed is taken
// as saved, whereas ShowData works it out from the style.
void RemoteConfiguration::ApplyStored() {
    const PlayerSettings::StoredTuning stored = PlayerSettings::Tuning(levelSets, skinCount);
    if (PluginController* pc = PluginController::Instance)
        pc->ApplyTuning({float(stored.timeWatchAds), float(stored.timeAdsBlock)});
    if (GameFlow* gc = flow.get()) {
        if (LevelController* lc = LevelController::instance) lc->ApplyDifficulty(stored.difficultLevel);
        gc->ApplyRotation(
            {stored.rotateStyle, stored.newRotateStyle, stored.newRotateStyle2, float(stored.rotateSpeed)});
    }
    if (Data* data = Data::Instance) data->firstSkin = stored.firstSkin;
}

void RemoteConfiguration::FetchFireBase() {
    FetchDataAsync();
}

void RemoteConfiguration::FetchDataAsync() {
    Log("Fetching data...");
    ObjectRef<RemoteConfiguration> self(this);
    IRemoteConfig::Default().Fetch(std::chrono::seconds(0), [self](FetchOutcome outcome) {
        if (RemoteConfiguration* me = self.get()) me->FetchComplete(outcome);
    });
}

// The outcome only chooses the log line. What happens next depends on the fetch status the service
// itself reports.
void RemoteConfiguration::FetchComplete(FetchOutcome outcome) {
    if (outcome == FetchOutcome::Canceled)
        Log("Fetch canceled.");
    else if (outcome == FetchOutcome::Faulted)
        Log("Fetch encountered an error.");
    else
        Log("Fetch completed successfully!");
    IRemoteConfig& service = IRemoteConfig::Default();
    const FetchInfo info = service.Info();
    switch (info.lastFetchStatus) {
        case LastFetchStatus::Success: {
            ObjectRef<RemoteConfiguration> self(this);
            // The fetch time is copied into the callback because `info` is a local that may be
            // gone when activation finishes.
            service.Activate([self, fetchTime = info.fetchTime](bool) {
                RemoteConfiguration* me = self.get();
                if (!me) return;
                me->ShowData();
                me->Store();
                Log("Remote data loaded and ready (last fetch time " + TimeText(fetchTime) + ").");
            });
            break;
        }
        case LastFetchStatus::Failure:
            if (info.lastFetchFailureReason == FetchFailureReason::Throttled)
                Log("Fetch throttled until " + TimeText(info.throttledEndTime));
            else if (info.lastFetchFailureReason == FetchFailureReason::Error)
                Log("Fetch failed for unknown reason");
            // No new values arrived, so those from ApplyStored stay in force and the flow need not
            // wait any longer.
            Done();
            break;
        case LastFetchStatus::Pending:
            Done();
            Log("Latest Fetch call still pending.");
            break;
    }
}

// Accepts both integer and floating values, since a number may be delivered in either form, and
// brings them to one double for the range check. A text or a bool is refused.
int RemoteConfiguration::ReadInt(const char* key, keys::IntRange range, int current) const {
    const int lo = range.lo, hi = range.hi;
    const std::optional<RemoteValue> value = IRemoteConfig::Default().GetValue(key);
    if (!value) return 0;  // a key the server does not deliver reads as 0
    double d = 0;
    if (const int64_t* i = std::get_if<int64_t>(&*value))
        d = double(*i);
    else if (const double* f = std::get_if<double>(&*value))
        d = *f;
    else {
        Reject(key, "is not a number", current);
        return current;
    }
    // The lower bound is tested before truncation and the upper one after it. With a range of 0 to
    // 2, 2.9 passes and becomes 2, 3.0 is refused, and so is -0.5, although it would truncate to
    // 0. Infinity and NaN are refused too, so the cast to int below only sees values that fit.
    if (!std::isfinite(d) || d < lo || std::trunc(d) > hi) {
        Reject(key, "is outside " + std::to_string(lo) + ".." + std::to_string(hi), current);
        return current;
    }
    return int(std::trunc(d));
}

// Takes a real bool or the integers 0 and 1. Any other number, even a floating 1.0, keeps
// `current`.
int RemoteConfiguration::ReadFlag(const char* key, int current) const {
    const std::optional<RemoteValue> value = IRemoteConfig::Default().GetValue(key);
    if (!value) return 0;
    if (const bool* b = std::get_if<bool>(&*value)) return *b ? 1 : 0;
    if (const int64_t* i = std::get_if<int64_t>(&*value); i && (*i == 0 || *i == 1)) return int(*i);
    Reject(key, "is not a flag", current);
    return current;
}

void RemoteConfiguration::ShowData() {
    IRemoteConfig& service = IRemoteConfig::Default();
    // Logs the value as the service gives it, before ReadInt has checked it, so it can differ from
    // the pacing that ends up in force.
    Log("Test value:  -- time = " + std::to_string(service.GetDouble("time_watchads")));
    PluginController* pc = PluginController::Instance;
    GameFlow* gc = flow.get();
    Data* data = Data::Instance;
    LevelController* lc = LevelController::instance;
    if (pc) {
        // Starts from the pacing in force, so that a refused key leaves its field as it was, and
        // applies both fields in one call.
        AdPacing pacing = pc->Pacing();
        pacing.timeNextAds =
            float(ReadInt("time_watchads", keys::kAdsIntervalRange, int(pacing.timeNextAds)));
        pacing.timeNextBlockAds =
            float(ReadInt("time_ads_block", keys::kAdsIntervalRange, int(pacing.timeNextBlockAds)));
        pc->ApplyTuning(pacing);
    }
    if (gc) {
        // Difficulties count from 0, so with 3 level sets the accepted values are 0 to 2.
        const int difficulty = ReadInt("level_difficulty", {0, levelSets - 1}, lc ? lc->difficulty : 0);
        if (lc) lc->ApplyDifficulty(difficulty);
    }
    if (data) {
        data->firstSkin = ReadInt("next_theme", {0, skinCount - 1}, data->firstSkin);
        data->music = ReadFlag("default_music", data->music);
        data->haptic = ReadFlag("default_haptic", data->haptic);
    }
    if (gc) {
        RotationTuning rotation = gc->Rotation();
        rotation.rotateStyle = ReadInt("rotate_version", keys::kRotateStyleRange, rotation.rotateStyle);
        rotation.newRotateStyle =
            ReadInt("new_rotate_version", keys::kNewRotateStyleRange, rotation.newRotateStyle);
        rotation.newRotateStyle2 =
            ReadInt("new_rotate_version_2", keys::kNewRotateStyle2Range, rotation.newRotateStyle2);
        // Indexed by rotateStyle: style 1, for example, gives a speed of 500. A style outside 0 to
        // 2 has no entry and leaves the current speed alone.
        static constexpr float kSpeedOfStyle[] = {800.f, 500.f, 180.f};
        if (rotation.rotateStyle >= 0 && rotation.rotateStyle <= 2)
            rotation.rotateSpeed = kSpeedOfStyle[rotation.rotateStyle];
        gc->ApplyRotation(rotation);
    }
    Done();
}

// Saves what the live objects hold, not what was fetched, so a refused key is saved with the value
// that was kept. Seconds and speed are stored as whole numbers. The music and haptic flags are not
// written here.
void RemoteConfiguration::Store() {
    if (PluginController* pc = PluginController::Instance)
        PlayerSettings::SaveAdPacing(int(pc->TimeNextAds), int(pc->TimeNextBlockAds));
    if (const GameFlow* gc = flow.get()) {
        const LevelController* lc = LevelController::instance;
        const RotationTuning r = gc->Rotation();
        PlayerSettings::SaveDifficultyAndRotation(lc ? lc->difficulty : 0, int(r.rotateSpeed), r.rotateStyle,
                                                  r.newRotateStyle, r.newRotateStyle2);
    }
    if (Data* data = Data::Instance) PlayerSettings::SaveFirstSkin(data->firstSkin);
}

void RemoteConfiguration::Done() {
    if (GameFlow* gc = flow.get()) gc->RemoteConfigDone();
}

}  // namespace quillow
