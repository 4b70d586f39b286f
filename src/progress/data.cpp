#include "progress/data.h"

#include <algorithm>
#include <chrono>

#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/prefs/player_prefs.h"
#include "progress/level_end.h"
#include "progress/packed_int_array.h"
#include "progress/puzzle_rewards.h"
#include "progress/stored_keys.h"
#include "progress/string_format.h"

namespace quillow {

namespace {

// The first levels of the level list's second and third tabs are always open.
constexpr int kTabEntryLevels[] = {30, 70};
constexpr int kFirstPuzzleLevel = Data::kFirstPuzzleLevel;
// Play-day milestones exist for days 0 to 7 after the first play day.
constexpr int kLastMilestoneDay = 7;
// "MaxLevel" is only ever an old device's value; anything past this is a damaged value that
// would otherwise make the first run build an unbounded list.
constexpr int kMaxStoredMaxLevel = 100000;

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

void AddTabEntryLevels(std::vector<int>& levels) {
    for (int level : kTabEntryLevels)
        if (!Contains(levels, level)) levels.push_back(level);
}

void Append(std::vector<int>& list, const std::vector<int>& more) {
    list.insert(list.end(), more.begin(), more.end());
}

}  // namespace

std::vector<int> Data::StoredUnlockedLevels(bool logRepair) {
    if (PlayerPrefs::GetInt(keys::kFirstTimeLevel) == 0) return {};
    std::vector<int> levels = PackedIntArray::Get(keys::kUnlockedLevels);
    // Every game starts with level 0 open; a list without it would lock the player out of it.
    if (!Contains(levels, 0)) {
        if (logRepair)
            LogError("Stored \"" + std::string(keys::kUnlockedLevels) +
                     "\" does not hold level 0; level 0 is unlocked again");
        levels.insert(levels.begin(), 0);
    }
    AddTabEntryLevels(levels);
    return levels;
}

void Data::Awake() {
    if (!Instance) Instance = this;
}

void Data::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void Data::Start() {
    using std::chrono::days;
    // The first run's set-up is one commit: a kill between "FirstTimeLevel" and the list it
    // promises would leave no level unlocked for good.
    PlayerPrefs::WriteGroup group;

    // 1. Levels completed at least once.
    Append(completeLevel, PackedIntArray::Get(keys::kCompleteLevel));

    // 2. The level list and the play-day milestone.
    const LocalDateTime now = StringFormat::DateOnly(clock ? clock() : StringFormat::LocalNow());
    if (PlayerPrefs::GetInt(keys::kFirstTimeLevel) != 0) {
        // Not stored here: the stored list stays as it was until the next unlock writes it.
        Append(unlockedLevels, StoredUnlockedLevels(true));
        today = now;
        const std::string fallback = StringFormat::FormatDate(today + days{8});
        const std::string text = PlayerPrefs::GetString(keys::kFirstDayPlay, fallback);
        if (!StringFormat::ParseDate(text, firstDay)) {
            LogError("Stored \"" + std::string(keys::kFirstDayPlay) + "\" = \"" + text +
                     "\" is not a date of the form " + StringFormat::dateFormat +
                     "; today is used as the first play day");
            firstDay = today;
        }
        // Whole days, truncated toward zero like a calendar difference.
        LogDayPlayEvent(int(std::chrono::duration_cast<days>(today - firstDay).count()));
    } else {
        today = now;
        firstDay = now;
        PlayerPrefs::SetString(keys::kFirstDayPlay, StringFormat::FormatDate(today));
        PlayerPrefs::SetInt(keys::kFirstTimeLevel, 1);
        int m = PlayerPrefs::GetInt(keys::kMaxLevel, 0);
        if (m < 0 || m > kMaxStoredMaxLevel) {
            const int used = std::clamp(m, 0, kMaxStoredMaxLevel);
            LogError("Stored \"" + std::string(keys::kMaxLevel) + "\" = " + std::to_string(m) +
                     " is out of range; levels 0 to " + std::to_string(used) + " are unlocked");
            m = used;
        }
        for (int level = 0; level <= m; ++level) unlockedLevels.push_back(level);
        AddTabEntryLevels(unlockedLevels);
        PackedIntArray::Set(keys::kUnlockedLevels, unlockedLevels);
    }

    // 3. The feature buttons reflect the progress just loaded.
    if (hooks.progressLoaded) hooks.progressLoaded();

    // 4-5. The puzzle levels and records, unless the game's start-up loaded them already.
    if (!puzzlesLoaded_) LoadPuzzles();
}

void Data::LoadPuzzles() {
    puzzlesLoaded_ = true;
    // The first run's list and its flag are one commit.
    PlayerPrefs::WriteGroup group;
    // 4. Levels that carry a puzzle block: every level from index 4 on, whatever was stored.
    int levelCount = 0;
    if (hooks.levelCount)
        levelCount = hooks.levelCount();
    else
        LogWarning("Data: no LevelController; no level carries a puzzle block");
    if (PlayerPrefs::GetInt(keys::kFirstTime) != 0) {
        Append(levelHavePuzzle, PackedIntArray::Get(keys::kLevelHavePuzzle));
        std::vector<bool> listed(size_t(std::max(levelCount, 0)), false);
        for (int level : levelHavePuzzle)
            if (level >= 0 && level < levelCount) listed[size_t(level)] = true;
        for (int level = kFirstPuzzleLevel; level < levelCount; ++level)
            if (!listed[size_t(level)]) levelHavePuzzle.push_back(level);
    } else {
        PlayerPrefs::SetInt(keys::kFirstTime, 1);
        for (int level = kFirstPuzzleLevel; level < levelCount; ++level) levelHavePuzzle.push_back(level);
        PackedIntArray::Set(keys::kLevelHavePuzzle, levelHavePuzzle);
    }

    // 5. Puzzle records, and the skins of puzzles already complete.
    SetPuzzleData();
}

void Data::AddCompleteLevel(int level) {
    RecordCompletion(completeLevel, level);
}

void Data::AddUnlockedLevel(int v) {
    unlockedLevels.push_back(v);
    PackedIntArray::Set(keys::kUnlockedLevels, unlockedLevels);
}

void Data::SaveLevelHavePuzzle() {
    PlayerPrefs::WriteGroup group;
    PackedIntArray::Set(keys::kLevelHavePuzzle, levelHavePuzzle);
    PackedIntArray::Set(keys::kUnlockedLevels, unlockedLevels);
}

void Data::LogDayPlayEvent(int day) {
    const std::string key = keys::LogDayPlayKey(day);
    if (PlayerPrefs::GetInt(key) != 0) return;
    // Marked before sending: a send that fails is not retried.
    PlayerPrefs::SetInt(key, 1);
    if (day < 0 || day > kLastMilestoneDay) return;

    if (hooks.sendPlayDay) hooks.sendPlayDay(day);
}

void Data::SetPuzzleData() {
    puzzleDatas.clear();
    for (int i = 0; i < puzzleNum; ++i) {
        const std::string key = keys::PuzzleDataKey(i);
        PuzzleData record;
        record.SetData(PlayerPrefs::GetString(key, ""), key);
        puzzleDatas.push_back(std::move(record));
    }
    GrantCompletedPuzzleSkins(puzzleDatas, skins);
}

void Data::SavePuzzleData() {
    SavePuzzleRecords(puzzleDatas);
}

bool Data::HavePuzzle() const {
    return std::any_of(puzzleDatas.begin(), puzzleDatas.end(),
                       [](const PuzzleData& record) { return !record.IsFilled(); });
}

int Data::GetPuzzleFragmentId() const {
    int n = std::min(puzzleNum, int(puzzleDatas.size()));
    // From level index 30 on, puzzles 0 and 1 come first until one of them is complete.
    const int level = hooks.currentLevel ? hooks.currentLevel() : 0;
    if (level >= 30 && n >= 2 && !puzzleDatas[0].IsFilled() && !puzzleDatas[1].IsFilled()) n = 2;
    std::vector<int> candidates;
    for (int p = 0; p < n; ++p)
        if (!puzzleDatas[size_t(p)].IsFilled()) candidates.push_back(p);
    if (candidates.empty()) return -1;
    const int p = candidates[size_t(Random::Engine().Range(0, int(candidates.size())))];
    return p * 100 + puzzleDatas[size_t(p)].GetFragment();
}

bool Data::HaveFragment(int puzzleId, int picId, int fragId) const {
    if (puzzleId < 0 || puzzleId >= int(puzzleDatas.size())) return false;
    return puzzleDatas[size_t(puzzleId)].HaveFragment(picId, fragId);
}

void Data::AddPuzzleFragment(int fragmentId) {
    GainFragment(puzzleDatas, skins, fragmentId);
}

}  // namespace quillow
