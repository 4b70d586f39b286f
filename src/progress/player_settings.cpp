#include "progress/player_settings.h"

#include "platform/prefs/player_prefs.h"
#include "progress/stored_keys.h"

namespace quillow {

bool PlayerSettings::Music() {
    return PlayerPrefs::GetInt(keys::kMusic, 1) == 1;
}
bool PlayerSettings::Sound() {
    return PlayerPrefs::GetInt(keys::kSound, 1) == 1;
}
bool PlayerSettings::Haptic() {
    return PlayerPrefs::GetInt(keys::kHaptic, 1) == 1;
}
bool PlayerSettings::ShareUsageData() {
    return PlayerPrefs::GetInt(keys::kShareUsageData, 1) != 0;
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

PlayerSettings::StoredTuning PlayerSettings::Tuning() {
    StoredTuning t;
    t.timeWatchAds = PlayerPrefs::GetInt(keys::kTimeWatchAds, 60);
    t.timeAdsBlock = PlayerPrefs::GetInt(keys::kTimeAdsBlock, 60);
    t.difficultLevel = PlayerPrefs::GetInt(keys::kDifficultLevel, 0);
    t.rotateSpeed = PlayerPrefs::GetInt(keys::kRotateSpeed, 500);
    t.rotateStyle = PlayerPrefs::GetInt(keys::kRotateStyle, 1);
    t.newRotateStyle = PlayerPrefs::GetInt(keys::kNewRotateStyle, 1);
    t.newRotateStyle2 = PlayerPrefs::GetInt(keys::kNewRotateStyle2, 1);
    t.firstSkin = PlayerPrefs::GetInt(keys::kFirstSkin, 7);
    return t;
}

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

}  // namespace quillow
