// The registry of every stored-settings key of the game, so that no key is spelled twice.
// Header-only constants, used by every component that reads or writes PlayerPrefs; docs/saves.md
// lists the same keys with their meaning. "int list" is a PackedIntArray text, "flag" an int 0/1.
// Each stored int used as a number has its range beside it (k...Range); its owner checks it when
// it reads the value and logs what it uses instead (stored_range.h).
#pragma once
#include <climits>
#include <string>
#include <string_view>

namespace quillow::keys {

// The values a stored int may hold, both ends included.
struct IntRange {
    int lo = 0;
    int hi = 0;
    constexpr bool Contains(int v) const { return v >= lo && v <= hi; }
};

// A key with a number suffix: the prefix, then the decimal digits (a "-" for negatives).
inline std::string WithNumber(std::string_view prefix, int number) {
    return std::string(prefix) + std::to_string(number);
}

// Progress
inline constexpr std::string_view kUnlockedLevels = "UnlockedLevels";  // int list, default empty
// Level 0 and the tab entries are always in it; a list without level 0 is repaired when read.
inline constexpr std::string_view kCompleteLevel = "CompleteLevel";    // int list, default empty
inline constexpr std::string_view kFirstTimeLevel = "FirstTimeLevel";  // flag, default 0
inline constexpr std::string_view kMaxLevel = "MaxLevel";              // int, default 0 (read only)
inline constexpr std::string_view kFirstDayPlay =
    "FirstDayPlay";  // text "MM/dd/yyyy HH:mm:ss", default today + 8 days
inline constexpr std::string_view kFirstTime = "FirstTime";              // flag, default 0
inline constexpr std::string_view kLevelHavePuzzle = "LevelHavePuzzle";  // int list, default empty
inline constexpr std::string_view kPuzzleDataPrefix = "PuzzleData";  // + puzzle id: text record, default ""
inline std::string PuzzleDataKey(int puzzleId) {
    return WithNumber(kPuzzleDataPrefix, puzzleId);
}

// Game flow and rewards
inline constexpr std::string_view kCoin = "Coin";                          // int, default 0
inline constexpr IntRange kCoinRange{0, INT_MAX};                          // a debt is no balance: read as 0
inline constexpr std::string_view kSelectedSkin = "SelectedSkin";          // int, default 0
inline constexpr std::string_view kUnlockedSkins = "UnlockedSkins";        // int list, default {0}
inline constexpr std::string_view kOldSkin = "OldSkin";                    // flag, default 0
inline constexpr std::string_view kCustomColorIds = "CustomColorIds";      // int list, default 13 x 0
inline constexpr std::string_view kChallengeClaimed = "ChallengeClaimed";  // int list, default empty
inline constexpr std::string_view kFeatureBtnPrefix = "FeatureBtn";        // + 0..3: flag, written only
inline std::string FeatureBtnKey(int feature) {
    return WithNumber(kFeatureBtnPrefix, feature);
}
inline constexpr std::string_view kReview = "Review";                    // flag, default 0
inline constexpr std::string_view kFirstMusicSetup = "FirstMusicSetup";  // flag, default 0
inline constexpr std::string_view kFirstUnlockSkin = "FirstUnlockSkin";  // flag, default 0

// Level play
inline constexpr std::string_view kCurrentLevel = "CurrentLevel";  // int, default 0
inline constexpr std::string_view kCachedLevel = "CachedLevel";    // int, default -1 (0 in LoadCachedLevel)
// "CurrentLevel" and "CachedLevel" (-1 aside) name a level index below the level count that the
// unlocked list holds once the list is built (SavedBoards::LevelFault).
inline constexpr std::string_view kCachedLevelData =
    "CachedLevelData";                                             // text cached level string, default ""
inline constexpr std::string_view kPuzzleFragId = "PuzzleFragId";  // int, default -1
inline constexpr std::string_view kTutPrefix = "Tut";              // + level index 0..2: flag, default 0
inline std::string TutKey(int levelIndex) {
    return WithNumber(kTutPrefix, levelIndex);
}
inline constexpr std::string_view kTutRotate = "TutRotate";            // flag, default 0
inline constexpr std::string_view kTutDepthArrows = "TutDepthArrows";  // flag, default 0
inline constexpr std::string_view kTutorialDone = "TutorialDone";      // flag, default 0

// Challenge mode
inline constexpr std::string_view kCachedLevelChallenge = "CachedLevelChallenge";          // int, default -1
inline constexpr std::string_view kCachedLevelDataChallenge = "CachedLevelDataChallenge";  // text, default ""
inline constexpr std::string_view kCountBlockKillChallenge = "CountBlockKillChallenge";    // int, default 0
// No board the game plays holds more blocks than this (rules/level_string.h kMaxPlayableCells).
inline constexpr IntRange kCountBlockKillChallengeRange{0, 8000};
inline constexpr std::string_view kWrongMoveChallenge = "wrongMoveChallenge";  // int, default 0

// Daily puzzle: one entry per solved date, the three lists in step (entry i of each is one day).
inline constexpr std::string_view kDailySolved =
    "DailySolved";  // int list of day numbers (since 1970-01-01), ascending
inline constexpr IntRange kDailyDayRange{10957, 2932896};              // 2000-01-01 .. 9999-12-31
inline constexpr std::string_view kDailyBestTime = "DailyBestTime";    // int list, tenths of a second
inline constexpr IntRange kDailyTimeRange{0, 100 * 3600 * 10};         // up to 100 hours
inline constexpr std::string_view kDailyBestWrong = "DailyBestWrong";  // int list, wrong taps
inline constexpr IntRange kDailyWrongRange{0, 1000000};
inline constexpr std::string_view kDailyBestStreak = "DailyBestStreak";  // int, default 0
inline constexpr IntRange kDailyStreakRange{0, 2932896 - 10957 + 1};

// Player statistics (the statistics screen). Each is an int list of fixed-width entries; a
// damaged entry is logged and dropped alone, and the next record writes the list back whole.
inline constexpr std::string_view kStatsDayClears =
    "StatsDayClears";  // int list of (day number, clears that day) pairs, ascending days
inline constexpr std::string_view kStatsLevelTimes =
    "StatsLevelTimes";  // int list of (day number, level index, tenths of a second), oldest first
inline constexpr std::string_view kStatsEndlessBest =
    "StatsEndlessBest";  // int list of (day number, endless best) pairs, both rising
inline constexpr std::string_view kStatsTotalClears = "StatsTotalClears";  // int, default 0
inline constexpr IntRange kStatsCountRange{0, 2000000000};                 // clears on a day, and in all
inline constexpr IntRange kStatsLevelRange{0, 1000000};                    // far past any level set

// Endless mode
inline constexpr std::string_view kEndlessScore = "EndlessScore";                // int, default 0
inline constexpr std::string_view kEndlessStageCount = "EndlessStageCount";      // int, default 0
inline constexpr std::string_view kEndlessCleared = "EndlessCleared";            // int, default 0
inline constexpr std::string_view kCurrentEndlessColor = "CurrentEndlessColor";  // int, default 0
// Far past any score a player reaches, and low enough that a block's points never overflow it.
inline constexpr IntRange kEndlessScoreRange{0, 2000000000};
// A stage takes at least one tap; ten million stages leave the points of a block far from INT_MAX.
inline constexpr IntRange kEndlessClearedRange{0, 10000000};
// An offset into the stage colour table, which never holds this many colours.
inline constexpr IntRange kCurrentEndlessColorRange{0, 255};
// A stored stage: exactly 125 cells, each -1 (core), 0 (gone) or an arrow 1-6; a stored game
// keeps a block in at least one stage.
inline constexpr int kEndlessStageCells = 125;
inline constexpr IntRange kEndlessCellRange{-1, 6};
inline constexpr std::string_view kEndlessPrefix = "Endless";  // + stage number: int list, default empty
inline std::string EndlessKey(int stage) {
    return WithNumber(kEndlessPrefix, stage);
}

// Settings, sound and vibration
inline constexpr std::string_view kMusic = "Music";    // flag, default 1
inline constexpr std::string_view kSound = "Sound";    // flag, default 1
inline constexpr std::string_view kHaptic = "Haptic";  // flag, default 1
// The path a hovered cube would fly along, drawn on a desktop outside challenges.
inline constexpr std::string_view kPathPreview = "PathPreview";  // flag, default 1
inline constexpr std::string_view kShareUsageData =
    "ShareUsageData";  // int: absent not asked, 0 no, 1 yes (nothing is kept or sent until 1)
// The volume sliders, in percent; "Music" and "Sound" stay and are 1 exactly when their slider is
// above 0. An absent or 0 level under a switch that is on reads as kDefaultVolumeLevel.
inline constexpr std::string_view kMusicVolume = "MusicVolume";  // int 0..100, default 50
inline constexpr std::string_view kSoundVolume = "SoundVolume";  // int 0..100, default 50
inline constexpr IntRange kVolumeRange{0, 100};
inline constexpr int kDefaultVolumeLevel = 50;  // half volume, as a switch turned on gives

// Remote configuration, stored after a successful fetch
inline constexpr std::string_view kTimeWatchAds = "time_watchads";       // int seconds, default 60
inline constexpr std::string_view kTimeAdsBlock = "time_ads_block";      // int seconds, default 60
inline constexpr std::string_view kDifficultLevel = "difficultLevel";    // int, default 0
inline constexpr std::string_view kFirstSkin = "FirstSkin";              // int skin id, default 7
inline constexpr std::string_view kRotateSpeed = "RotateSpeed";          // int, default 500
inline constexpr std::string_view kRotateStyle = "RotateStyle";          // int, default 1
inline constexpr std::string_view kNewRotateStyle = "newRotateStyle";    // int, default 1
inline constexpr std::string_view kNewRotateStyle2 = "newRotateStyle2";  // int, default 1
// The same ranges hold for a fetched value and for one read back at start. "difficultLevel" and
// "FirstSkin" name one of the scene's level sets and skins.
inline constexpr IntRange kAdsIntervalRange{0, 24 * 60 * 60};  // "time_watchads", "time_ads_block"
inline constexpr IntRange kRotateSpeedRange{0, 100000};        // as the scene's own rotateSpeed
inline constexpr IntRange kRotateStyleRange{0, 2};
inline constexpr IntRange kNewRotateStyleRange{0, 1};
inline constexpr IntRange kNewRotateStyle2Range{0, 100};  // a count of swipe styles

// The studio's server (only when services.json names one)
inline constexpr std::string_view kPlayerId = "PlayerId";        // text, 32 lower-case hex digits
inline constexpr std::string_view kServerToken = "ServerToken";  // text, 64 hex digits the server issued
inline constexpr std::string_view kPlayerName = "PlayerName";    // text shown on the server's boards
inline constexpr std::string_view kServerGame = "ServerGame";    // text: the endless game's id, decimal
inline constexpr std::string_view kServerGameStarted = "ServerGameStarted";  // text: seconds since 1970

// Reminders
inline constexpr std::string_view kRemindersConsent =
    "RemindersConsent";  // int: absent not asked, 0 no, 1 yes
inline constexpr std::string_view kReminderSchedule =
    "ReminderSchedule";  // text: JSON list of {title, text, due (epoch seconds), unit}, default "[]"

// Analytics, attribution and leaderboard
inline constexpr std::string_view kLogDayPlayPrefix = "LogDayPlay";  // + day number: flag, default 0
inline std::string LogDayPlayKey(int day) {
    return WithNumber(kLogDayPlayPrefix, day);
}
inline constexpr std::string_view kAdjustLogLevelPrefix = "AdjustLogLevel";  // + level index: flag, default 0
inline std::string AdjustLogLevelKey(int level) {
    return WithNumber(kAdjustLogLevelPrefix, level);
}
inline constexpr std::string_view kLoginGG = "LoginGG";  // bool (int 1/0), default false

// Development test client only; play never reads it
inline constexpr std::string_view kUserId = "UserId";  // text, default ""

}  // namespace quillow::keys
