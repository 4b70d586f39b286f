// PlayerSettings: the player's switches (music, sound, vibration, usage data, reminders), the
// once-only marks of the game (tutorial steps, hints, milestones sent, features announced) and
// the remote tuning kept from the last fetch. Stateless: each call reads or writes the stored
// settings at once. Called by the screens and services that show or use them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace quillow {

class PlayerSettings {
public:
    // ---- switches: stored flags, on by default (sharing usage data: off until the player says yes) ----
    static bool Music();
    static bool Sound();
    static bool Haptic();
    static bool PathPreview();
    static bool ShareUsageData();
    static bool UsageDataAsked();
    static void SetMusic(bool on);
    static void SetSound(bool on);
    static void SetHaptic(bool on);
    static void SetShareUsageData(bool on);
    // The new player's music and vibration, taken from remote configuration once.
    static bool FirstMusicSetupDone();
    static void SetUpFirstMusic(int music, int haptic);
    // A settings-screen switch stored under `key` (one of the flags above).
    static int Switch(std::string_view key, int defaultValue);
    static void SetSwitch(std::string_view key, int value);

    // ---- volumes: a slider per sound, 0..100 percent, over the switches above ----
    // The level a sound plays at: 0 while its switch ("Music" or "Sound") is off, else the
    // stored level held to 0..100 (kDefaultVolumeLevel when absent or 0).
    static int VolumeLevel(std::string_view levelKey, std::string_view switchKey);
    // The level the switch gives when it is turned on: the stored one, kDefaultVolumeLevel if none.
    static int LevelWhenOn(std::string_view levelKey);
    // Stores the slider's level (held to 0..100) and its switch, on exactly when above 0, in one
    // write. Returns the level stored.
    static int SetVolumeLevel(std::string_view levelKey, std::string_view switchKey, int level);
    // The gain of a level: 0..1.
    static float VolumeOf(int level) { return float(level) / 100.f; }

    // ---- reminders ----
    static bool RemindersAsked();
    static bool RemindersAgreed();
    static void SetRemindersConsent(bool agreed);
    // The reminder schedule's text ("[]" when none).
    static std::string ReminderSchedule();
    static void SetReminderSchedule(const std::string& text);

    // ---- once-only marks ----
    // Whether the stored flag `key` is set; Mark sets it. MarkOnce sets it and says whether it
    // was not set before (the caller does the once-only thing then).
    static bool IsMarked(std::string_view key);
    static void Mark(std::string_view key);
    static bool MarkOnce(std::string_view key);

    // ---- games service ----
    // The install's account with the studio's server; the id is made on the first call.
    // Values of the wrong form are logged and replaced (a new id, no token, the default name).
    struct ServerAccount {
        std::string install;
        std::string token;
        std::string name;
        int64_t game = 0;
        int64_t started = 0;
    };
    static ServerAccount LoadServerAccount();
    static void SaveServerIdentity(const std::string& install, const std::string& token,
                                   const std::string& name);
    static void SaveServerRun(int64_t game, int64_t started);

    static bool GamesLoggedIn();
    static void SetGamesLoggedIn();

    // ---- remote tuning kept from the last successful fetch ----
    struct StoredTuning {
        int timeWatchAds = 60;  // seconds between adverts
        int timeAdsBlock = 60;  // seconds between block-tap adverts
        int difficultLevel = 0;
        int rotateSpeed = 500;
        int rotateStyle = 1;
        int newRotateStyle = 1;
        int newRotateStyle2 = 1;
        int firstSkin = 7;
    };
    // The stored values, each held to the range a fetched one must meet (stored_keys.h): a stored
    // value outside it is logged and the default of the read is used. A difficulty names one of
    // `levelSets` level files and a first skin one of `skinCount` skins.
    static StoredTuning Tuning(int levelSets, int skinCount);
    // Stores the advert pacing values.
    static void SaveAdPacing(int timeWatchAds, int timeAdsBlock);
    // Stores the difficulty and rotation values.
    static void SaveDifficultyAndRotation(int difficultLevel, int rotateSpeed, int rotateStyle,
                                          int newRotateStyle, int newRotateStyle2);
    static void SaveFirstSkin(int firstSkin);
};

}  // namespace quillow
