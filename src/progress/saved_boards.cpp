/*
 * Stores unfinished boards for three modes, so that a game can be taken up again after the process
 * ends. Numbered levels and challenges use -1 in their level or id key to say that nothing is
 * cached, so the Has methods must be asked before the cache is read. An endless game is a stage
 * count plus one packed list per stage, numbered from 0, and is checked as a whole before it is
 * played. Values that belong together are written in one group. Endless scores also feed the best
 * kept by PlayerStats.
 */
#include "progress/saved_boards.h"

#include <algorithm>
#include <cstdint>

#include "platform/engine/log.h"
#include "platform/prefs/player_prefs.h"
#include "progress/data.h"
#include "progress/packed_int_array.h"
#include "progress/player_stats.h"
#include "progress/stored_keys.h"
#include "progress/stored_range.h"
#include "rules/board.h"

namespace quillow {

int SavedBoards::CurrentLevel() {
    return PlayerPrefs::GetInt(keys::kCurrentLevel, 0);
}

// Returns the reason as text, or an empty string when the level is fine. A levelCount of 0 or less
// means the number of levels is not known, and the upper bound is then not checked.
std::string SavedBoards::LevelFault(std::string_view key, int level, int levelCount) {
    const std::string stored = "\"" + std::string(key) + "\" = " + std::to_string(level);
    if (level < 0 || (levelCount > 0 && level >= levelCount)) return stored + " is not a level index";
    const std::vector<int> open = Data::StoredUnlockedLevels();
    // Before the first run has built the list, no level is locked yet.
    if (!open.empty() && std::find(open.begin(), open.end(), level) == open.end())
        return stored + " is a level that is not unlocked";
    return {};
}

// Falls back to the highest unlocked level at or below the one asked for. With 0, 1 and 4 unlocked
// out of 10, level 3 gives 1 and level 12 is first clamped to 9, then gives 4. The unlocked list
// may be in any order, and if nothing in it fits the result is 0.
int SavedBoards::PlayableLevel(int level, int levelCount) {
    level = std::clamp(level, 0, std::max(levelCount - 1, 0));
    const std::vector<int> open = Data::StoredUnlockedLevels();
    if (open.empty()) return level;
    int best = 0;
    for (int v : open)
        if (v <= level && v > best && (levelCount <= 0 || v < levelCount)) best = v;
    return best;
}

// Unlike CurrentLevel(), tells a missing key from a stored level 0.
std::optional<int> SavedBoards::StoredCurrentLevel() {
    if (!PlayerPrefs::HasKey(keys::kCurrentLevel)) return std::nullopt;
    return PlayerPrefs::GetInt(keys::kCurrentLevel);
}

void SavedBoards::AdvanceToLevel(int level) {
    // A cache left from the level before must not outlive the move: a kill would bring that
    // board back over the new "CurrentLevel".
    PlayerPrefs::WriteGroup group;
    PlayerPrefs::SetInt(keys::kCurrentLevel, level);
    DropNumbered();
}

bool SavedBoards::HasNumbered() {
    return PlayerPrefs::GetInt(keys::kCachedLevel, -1) != -1;
}

// A missing level reads as 0 here, which is also a real level index, so the result means something
// only after HasNumbered() has returned true.
SavedBoards::NumberedCache SavedBoards::Numbered() {
    return {PlayerPrefs::GetInt(keys::kCachedLevel, 0), PlayerPrefs::GetInt(keys::kPuzzleFragId, -1),
            PlayerPrefs::GetString(keys::kCachedLevelData, "")};
}

void SavedBoards::SaveNumbered(const NumberedCache& cache) {
    // The level number and its board are read back together, so they are committed together.
    PlayerPrefs::WriteGroup group;
    PlayerPrefs::SetInt(keys::kCachedLevel, cache.level);
    PlayerPrefs::SetInt(keys::kPuzzleFragId, cache.fragmentId);
    PlayerPrefs::SetString(keys::kCachedLevelData, cache.board);
}

void SavedBoards::DropNumbered() {
    PlayerPrefs::WriteGroup group;
    PlayerPrefs::SetInt(keys::kCachedLevel, -1);
    PlayerPrefs::SetInt(keys::kPuzzleFragId, -1);
    PlayerPrefs::SetString(keys::kCachedLevelData, "");
}

// Takes away the fragment alone; the level and its board can still be resumed.
void SavedBoards::DropNumberedFragment() {
    PlayerPrefs::SetInt(keys::kPuzzleFragId, -1);
}

bool SavedBoards::HasChallenge() {
    return PlayerPrefs::GetInt(keys::kCachedLevelChallenge, -1) != -1;
}

SavedBoards::ChallengeCache SavedBoards::Challenge() {
    return {PlayerPrefs::GetInt(keys::kCachedLevelChallenge, -1),
            PlayerPrefs::GetInt(keys::kWrongMoveChallenge, 0),
            ReadClamped(keys::kCountBlockKillChallenge, 0, keys::kCountBlockKillChallengeRange),
            PlayerPrefs::GetString(keys::kCachedLevelDataChallenge, "")};
}

void SavedBoards::SaveChallenge(const ChallengeCache& cache) {
    // The id, lives, count and board are read back together, so they are committed together:
    // a kill can never pair one challenge's board with another moment's lives.
    PlayerPrefs::WriteGroup group;
    PlayerPrefs::SetInt(keys::kCachedLevelChallenge, cache.id);
    PlayerPrefs::SetInt(keys::kWrongMoveChallenge, cache.lostLives);
    PlayerPrefs::SetInt(keys::kCountBlockKillChallenge, cache.removedBlocks);
    PlayerPrefs::SetString(keys::kCachedLevelDataChallenge, cache.board);
}

// Setting the id to -1 is enough for HasChallenge() to report none; the other three values stay
// stored.
void SavedBoards::DropChallenge() {
    PlayerPrefs::SetInt(keys::kCachedLevelChallenge, -1);
}

// Also zeroes the removed-block count, which DropChallenge() leaves behind and Challenge() would
// still return.
void SavedBoards::StartChallenge() {
    PlayerPrefs::WriteGroup group;
    PlayerPrefs::SetInt(keys::kCountBlockKillChallenge, 0);
    PlayerPrefs::SetInt(keys::kCachedLevelChallenge, -1);
}

SavedBoards::EndlessGame SavedBoards::Endless() {
    return {ReadClamped(keys::kEndlessScore, 0, keys::kEndlessScoreRange),
            PlayerPrefs::GetInt(keys::kEndlessStageCount, 0),
            ReadClamped(keys::kEndlessCleared, 0, keys::kEndlessClearedRange),
            ReadInRange(keys::kCurrentEndlessColor, 0, keys::kCurrentEndlessColorRange, 0)};
}

std::vector<int> SavedBoards::EndlessStage(int stage) {
    return PackedIntArray::Get(keys::EndlessKey(stage));
}

// Every stage is checked before any is used, because one bad stage rejects the whole game. A list
// that could not be decoded reads as empty, so it fails the size test with "holds 0 cells".
bool SavedBoards::EndlessStagesPlayable(int stageCount) {
    bool anyBlock = false;
    for (int stage = 0; stage < stageCount; ++stage) {
        const std::string key = keys::EndlessKey(stage);
        const std::vector<int> cells = PackedIntArray::Get(key);
        std::string why;
        if (int(cells.size()) != keys::kEndlessStageCells) {
            why = "holds " + std::to_string(cells.size()) + " cells, not " +
                  std::to_string(keys::kEndlessStageCells);
        } else if (auto bad = std::find_if(cells.begin(), cells.end(),
                                           [](int c) { return !keys::kEndlessCellRange.Contains(c); });
                   bad != cells.end()) {
            why = "holds the unknown cell code " + std::to_string(*bad) + " at cell " +
                  std::to_string(bad - cells.begin());
        }
        if (why.empty()) {
            // One block anywhere is enough, so an empty stage among others is accepted.
            anyBlock = anyBlock || std::any_of(cells.begin(), cells.end(), IsOccupied);
            continue;
        }
        LogError("Stored endless stage \"" + key + "\" " + why + "; a new endless game is started instead");
        return false;
    }
    // A game whose stages are all gone has nothing to tap: only a restart would get out of it.
    if (stageCount > 0 && !anyBlock) {
        LogError("Stored endless stages \"" + keys::EndlessKey(0) + "\" to \"" +
                 keys::EndlessKey(stageCount - 1) +
                 "\" hold no block; a new endless game is started instead");
        return false;
    }
    // With a stageCount of 0 the loop and the block test are both skipped and the answer is true;
    // a caller that needs stages must look at the count itself.
    return true;
}

int SavedBoards::ScoreEndlessBlock(int score, int stageId, int cleared) {
    score = EndlessBlockScore(score, stageId, cleared);
    StoreEndlessScore(score);
    return score;
}

int SavedBoards::EndlessBlockScore(int score, int stageId, int cleared) {
    // Counted wide and held to the range: a score at its top stays there instead of wrapping.
    const int64_t points = 5 * (int64_t(stageId) + std::max(cleared, 0)) + 5;
    return int(std::clamp<int64_t>(int64_t(score) + points, keys::kEndlessScoreRange.lo,
                                   keys::kEndlessScoreRange.hi));
}

void SavedBoards::StoreEndlessScore(int score) {
    PlayerPrefs::SetInt(keys::kEndlessScore, score);
    // Every stored score passes here, so the best over time misses none (in the caller's commit).
    PlayerStats::RecordEndlessScore(score, PlayerStats::Today());
}

// Drops the stages before firstStanding and renumbers the rest from 0. For 5 stages with
// firstStanding 2, cleared 10, color 3 and colorCount 4, stages 2 to 4 go to keys 0 to 2, the
// count is 3, cleared becomes 12 and the colour (2 + 3) % 4 = 1. Old lists under higher keys are
// not erased, so readers must stop at the stored count.
void SavedBoards::SaveEndlessStages(const std::vector<std::vector<int>>& list, int firstStanding, int cleared,
                                    int color, int colorCount) {
    PlayerPrefs::WriteGroup group;
    int p = 0;
    for (int i = firstStanding; i < int(list.size()); ++i, ++p)
        PackedIntArray::Set(keys::EndlessKey(p), list[size_t(i)]);
    PlayerPrefs::SetInt(keys::kEndlessCleared, firstStanding + cleared);
    PlayerPrefs::SetInt(keys::kEndlessStageCount, p);
    // The colour moves on by one for each dropped stage, so the first standing stage keeps its
    // own. The max keeps a colorCount of 0 from dividing by zero.
    PlayerPrefs::SetInt(keys::kCurrentEndlessColor, (firstStanding + color) % std::max(1, colorCount));
}

// A count of 0 is what ends the old game; its stage lists stay stored. The score is written
// directly and the best in PlayerStats is left as it was.
void SavedBoards::ResetEndless() {
    PlayerPrefs::WriteGroup group;
    PlayerPrefs::SetInt(keys::kEndlessScore, 0);
    PlayerPrefs::SetInt(keys::kEndlessCleared, 0);
    PlayerPrefs::SetInt(keys::kEndlessStageCount, 0);
    PlayerPrefs::SetInt(keys::kCurrentEndlessColor, 0);
}

}  // namespace quillow
