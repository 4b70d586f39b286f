/*
 * Reads and writes small settings directly in PlayerPrefs, keeping no copy, so a write shows in
 * the next read that asks for the same key. Most flags are ints whose missing key reads as a
 * default, and the two consents also use the presence of their key to tell "never asked" from
 * "refused". Volumes sit on top of the switches: a level is heard only while its switch reads 1,
 * and storing a level rewrites that switch too. Remote tuning is stored as it comes and held to
 * its ranges on reading. The server account is repaired on load and written back at once, so the
 * next load finds values of the right form.
 */
#include "progress/player_settings.h"

#include <algorithm>

#include "platform/backends/server_games_service.h"
#include "platform/engine/log.h"
#include "platform/prefs/player_prefs.h"
#include "progress/stored_keys.h"
#include "progress/stored_range.h"

namespace quillow {

// On when the key is missing. Exactly 1 means on, so a stored 2 or -1 reads as off.
bool PlayerSettings::Music() {
    return PlayerPrefs::GetInt(keys::kMusic, 1) == 1;
}
bool PlayerSettings::Sound() {
    return PlayerPrefs::GetInt(keys::kSound, 1) == 1;
}
bool PlayerSettings::Haptic() {
    return PlayerPrefs::GetInt(keys::kHaptic, 1) == 1;
}
bool PlayerSettings::PathPreview() {
    return PlayerPrefs::GetInt(keys::kPathPreview, 1) == 1;
}
bool PlayerSettings::ShareUsageData() {
    return PlayerPrefs::GetInt(keys::kShareUsageData, 0) == 1;
}
// Tests that the key exists, not its value: SetShareUsageData(false) stores 0, which still counts
// as an answer.
bool PlayerSettings::UsageDataAsked() {
    return PlayerPrefs::HasKey(keys::kShareUsageData);
}
void PlayerSettings::SetMusic(bool on) {
    PlayerPrefs::SetInt(keys::kMusic, on ? 1 : 0);
}
void PlayerSettings::SetSound(bool on) {
    PlayerPrefs::SetInt(keys::kSound, on ? 1 : 0);
}
void PlayerSettings::SetHaptic(bool on) {
    PlayerPrefs::SetInt(keys::kHaptic, on ? 1 : 0);
}
void PlayerSettings::SetShareUsageData(bool on) {
    PlayerPrefs::SetInt(keys::kShareUsageData, on ? 1 : 0);
}

bool PlayerSettings::FirstMusicSetupDone() {
    return PlayerPrefs::GetInt(keys::kFirstMusicSetup, 0) != 0;
}

// The two values are stored unconverted, and Music() and Haptic() then read anything but 1 as off.
// The mark set here is what FirstMusicSetupDone() reports.
void PlayerSettings::SetUpFirstMusic(int music, int haptic) {
    PlayerPrefs::SetInt(keys::kFirstMusicSetup, 1);
    PlayerPrefs::SetInt(keys::kMusic, music);
    PlayerPrefs::SetInt(keys::kHaptic, haptic);
}

int PlayerSettings::Switch(std::string_view key, int defaultValue) {
    return PlayerPrefs::GetInt(key, defaultValue);
}

void PlayerSettings::SetSwitch(std::string_view key, int value) {
    PlayerPrefs::SetInt(key, value);
}

// A stored 0 is what SetVolumeLevel leaves when the slider is pulled to the bottom. Turning the
// switch on again must be audible, so 0 gives the default level just as a missing key does.
int PlayerSettings::LevelWhenOn(std::string_view levelKey) {
    if (!PlayerPrefs::HasKey(levelKey)) return keys::kDefaultVolumeLevel;
    const int level = ReadClamped(levelKey, keys::kDefaultVolumeLevel, keys::kVolumeRange);
    return level > 0 ? level : keys::kDefaultVolumeLevel;
}

int PlayerSettings::VolumeLevel(std::string_view levelKey, std::string_view switchKey) {
    // The switch decides on or off, as the design's flag always did; the slider says how loud.
    if (PlayerPrefs::GetInt(switchKey, 1) != 1) return 0;
    return LevelWhenOn(levelKey);
}

int PlayerSettings::SetVolumeLevel(std::string_view levelKey, std::string_view switchKey, int level) {
    // Clamped before the switch is derived from it: with the range 0..100, a level of 130 is
    // stored as 100 with the switch at 1, and -5 as 0 with the switch at 0.
    level = std::clamp(level, keys::kVolumeRange.lo, keys::kVolumeRange.hi);
    // Level and switch are one commit, so a new level is never kept beside the old switch.
    PlayerPrefs::WriteGroup group;
    PlayerPrefs::SetInt(levelKey, level);
    PlayerPrefs::SetInt(switchKey, level > 0 ? 1 : 0);
    return level;
}

// A refusal is stored as 0 and leaves the key in place, so this stays true after a "no" while
// RemindersAgreed() is false.
bool PlayerSettings::RemindersAsked() {
    return PlayerPrefs::HasKey(keys::kRemindersConsent);
}
bool PlayerSettings::RemindersAgreed() {
    return PlayerPrefs::GetInt(keys::kRemindersConsent, 0) == 1;
}
void PlayerSettings::SetRemindersConsent(bool agreed) {
    PlayerPrefs::SetInt(keys::kRemindersConsent, agreed ? 1 : 0);
}
std::string PlayerSettings::ReminderSchedule() {
    return PlayerPrefs::GetString(keys::kReminderSchedule, "[]");
}
void PlayerSettings::SetReminderSchedule(const std::string& text) {
    PlayerPrefs::SetString(keys::kReminderSchedule, text);
}

bool PlayerSettings::IsMarked(std::string_view key) {
    return PlayerPrefs::GetInt(key, 0) != 0;
}
void PlayerSettings::Mark(std::string_view key) {
    PlayerPrefs::SetInt(key, 1);
}
// True on the first call for a key and false afterwards. The mark is set before the caller acts on
// the answer, so an action cut short is not offered again.
bool PlayerSettings::MarkOnce(std::string_view key) {
    if (IsMarked(key)) return false;
    Mark(key);
    return true;
}

bool PlayerSettings::GamesLoggedIn() {
    return PlayerPrefs::GetInt(keys::kLoginGG, 0) != 0;
}
void PlayerSettings::SetGamesLoggedIn() {
    PlayerPrefs::SetInt(keys::kLoginGG, 1);
}

// The member initialisers of StoredTuning are the defaults, passed in field by field. The upper
// bounds of difficulty and first skin are indexes: 3 level sets allow 0..2, and a count of 0 is
// treated as 1, which leaves the range 0..0 rather than one ending at -1.
PlayerSettings::StoredTuning PlayerSettings::Tuning(int levelSets, int skinCount) {
    StoredTuning t;
    // An absent key reads as the default of the read, which the scene may not know of (a skin
    // past its list), so only a stored value is held to the range.
    auto read = [](std::string_view key, int defaultValue, keys::IntRange range) {
        if (!PlayerPrefs::HasKey(key)) return defaultValue;
        return ReadInRange(key, defaultValue, range, defaultValue);
    };
    t.timeWatchAds = read(keys::kTimeWatchAds, t.timeWatchAds, keys::kAdsIntervalRange);
    t.timeAdsBlock = read(keys::kTimeAdsBlock, t.timeAdsBlock, keys::kAdsIntervalRange);
    t.difficultLevel = read(keys::kDifficultLevel, t.difficultLevel, {0, std::max(levelSets, 1) - 1});
    t.rotateSpeed = read(keys::kRotateSpeed, t.rotateSpeed, keys::kRotateSpeedRange);
    t.rotateStyle = read(keys::kRotateStyle, t.rotateStyle, keys::kRotateStyleRange);
    t.newRotateStyle = read(keys::kNewRotateStyle, t.newRotateStyle, keys::kNewRotateStyleRange);
    t.newRotateStyle2 = read(keys::kNewRotateStyle2, t.newRotateStyle2, keys::kNewRotateStyle2Range);
    t.firstSkin = read(keys::kFirstSkin, t.firstSkin, {0, std::max(skinCount, 1) - 1});
    return t;
}

// Stored without a range check; Tuning() applies the ranges when the values are read.
void PlayerSettings::SaveAdPacing(int timeWatchAds, int timeAdsBlock) {
    PlayerPrefs::SetInt(keys::kTimeWatchAds, timeWatchAds);
    PlayerPrefs::SetInt(keys::kTimeAdsBlock, timeAdsBlock);
}

void PlayerSettings::SaveDifficultyAndRotation(int difficultLevel, int rotateSpeed, int rotateStyle,
                                               int newRotateStyle, int newRotateStyle2) {
    PlayerPrefs::SetInt(keys::kDifficultLevel, difficultLevel);
    PlayerPrefs::SetInt(keys::kRotateSpeed, rotateSpeed);
    PlayerPrefs::SetInt(keys::kRotateStyle, rotateStyle);
    PlayerPrefs::SetInt(keys::kNewRotateStyle, newRotateStyle);
    PlayerPrefs::SetInt(keys::kNewRotateStyle2, newRotateStyle2);
}

void PlayerSettings::SaveFirstSkin(int firstSkin) {
    PlayerPrefs::SetInt(keys::kFirstSkin, firstSkin);
}

namespace {

// The length must match exactly and letters must be lower case, so "AB" fails for length 2, and an
// empty string fails for any length above 0.
bool IsHexOf(const std::string& s, size_t length) {
    return s.size() == length && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Reads a 64-bit count kept as decimal text, with 0 standing for "none". Parsing must reach the
// end of the text: "12x" stops at the x and gives 0, and so does "-3".
int64_t StoredWhole(std::string_view key) {
    const std::string text = PlayerPrefs::GetString(key);
    if (text.empty()) return 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (*end || v < 0) {
        LogWarning("Stored " + std::string(key) + " \"" + text +
                   "\" is not a whole number; a new game id is used");
        return 0;
    }
    return int64_t(v);
}

}  // namespace

PlayerSettings::ServerAccount PlayerSettings::LoadServerAccount() {
    ServerAccount a;
    a.install = PlayerPrefs::GetString(keys::kPlayerId);
    a.token = PlayerPrefs::GetString(keys::kServerToken);
    a.name = PlayerPrefs::GetString(keys::kPlayerName);
    // The id is checked before the token because a token belongs to the id it was issued for. A
    // new id therefore clears even a well-formed token, while a bad token further down leaves a
    // good id alone.
    if (!IsHexOf(a.install, 32)) {
        if (!a.install.empty())
            LogWarning("Stored PlayerId is not 32 hex digits; this install gets a new id");
        a.install = ServerGamesService::NewInstallId();
        a.token.clear();
    }
    if (!a.token.empty() && !IsHexOf(a.token, 64)) {
        LogWarning("Stored ServerToken is not 64 hex digits; the install registers again");
        a.token.clear();
    }
    // A name of its own the player may choose; until then one no one else is likely to have.
    if (a.name.empty() || a.name.size() > 96) a.name = "Player " + a.install.substr(0, 4);
    a.game = StoredWhole(keys::kServerGame);
    a.started = StoredWhole(keys::kServerGameStarted);
    // The two are useful only as a pair: game 52 with started 0 becomes 0 and 0.
    if (a.game == 0 || a.started == 0) a.game = a.started = 0;
    // Without this write a freshly made id would be lost, and the next load would make another.
    SaveServerIdentity(a.install, a.token, a.name);
    return a;
}

void PlayerSettings::SaveServerIdentity(const std::string& install, const std::string& token,
                                        const std::string& name) {
    PlayerPrefs::WriteGroup group;
    PlayerPrefs::SetString(keys::kPlayerId, install);
    PlayerPrefs::SetString(keys::kServerToken, token);
    PlayerPrefs::SetString(keys::kPlayerName, name);
}

// Written as decimal text because both numbers are 64-bit; StoredWhole() reads them back. A 0 in
// either makes the next load drop both.
void PlayerSettings::SaveServerRun(int64_t game, int64_t started) {
    PlayerPrefs::WriteGroup group;
    PlayerPrefs::SetString(keys::kServerGame, std::to_string(game));
    PlayerPrefs::SetString(keys::kServerGameStarted, std::to_string(started));
}

}  // namespace quillow
