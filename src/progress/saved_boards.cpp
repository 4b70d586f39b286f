#include "progress/saved_boards.h"

#include <algorithm>

#include "platform/prefs/player_prefs.h"
#include "progress/packed_int_array.h"
#include "progress/stored_keys.h"

namespace quillow {

int SavedBoards::CurrentLevel() {
    return PlayerPrefs::GetInt(keys::kCurrentLevel, 0);
}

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

void SavedBoards::DropNumberedFragment() {
    PlayerPrefs::SetInt(keys::kPuzzleFragId, -1);
}

bool SavedBoards::HasChallenge() {
    return PlayerPrefs::GetInt(keys::kCachedLevelChallenge, -1) != -1;
}

SavedBoards::ChallengeCache SavedBoards::Challenge() {
    return {PlayerPrefs::GetInt(keys::kCachedLevelChallenge, -1),
            PlayerPrefs::GetInt(keys::kWrongMoveChallenge, 0),
            PlayerPrefs::GetInt(keys::kCountBlockKillChallenge, 0),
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

void SavedBoards::DropChallenge() {
    PlayerPrefs::SetInt(keys::kCachedLevelChallenge, -1);
}

void SavedBoards::StartChallenge() {
    PlayerPrefs::WriteGroup group;
    PlayerPrefs::SetInt(keys::kCountBlockKillChallenge, 0);
    PlayerPrefs::SetInt(keys::kCachedLevelChallenge, -1);
}

SavedBoards::EndlessGame SavedBoards::Endless() {
    return {PlayerPrefs::GetInt(keys::kEndlessScore, 0), PlayerPrefs::GetInt(keys::kEndlessStageCount, 0),
            PlayerPrefs::GetInt(keys::kEndlessCleared, 0),
            PlayerPrefs::GetInt(keys::kCurrentEndlessColor, 0)};
}

std::vector<int> SavedBoards::EndlessStage(int stage) {
    return PackedIntArray::Get(keys::EndlessKey(stage));
}

int SavedBoards::ScoreEndlessBlock(int score, int stageId, int cleared) {
    score = EndlessBlockScore(score, stageId, cleared);
    StoreEndlessScore(score);
    return score;
}

int SavedBoards::EndlessBlockScore(int score, int stageId, int cleared) {
    return score + 5 * (stageId + cleared) + 5;
}

void SavedBoards::StoreEndlessScore(int score) {
    PlayerPrefs::SetInt(keys::kEndlessScore, score);
}

void SavedBoards::SaveEndlessStages(const std::vector<std::vector<int>>& list, int firstStanding, int cleared,
                                    int color, int colorCount) {
    PlayerPrefs::WriteGroup group;
    int p = 0;
    for (int i = firstStanding; i < int(list.size()); ++i, ++p)
        PackedIntArray::Set(keys::EndlessKey(p), list[size_t(i)]);
    PlayerPrefs::SetInt(keys::kEndlessCleared, firstStanding + cleared);
    PlayerPrefs::SetInt(keys::kEndlessStageCount, p);
    PlayerPrefs::SetInt(keys::kCurrentEndlessColor, (firstStanding + color) % std::max(1, colorCount));
}

void SavedBoards::ResetEndless() {
    PlayerPrefs::WriteGroup group;
    PlayerPrefs::SetInt(keys::kEndlessScore, 0);
    PlayerPrefs::SetInt(keys::kEndlessCleared, 0);
    PlayerPrefs::SetInt(keys::kEndlessStageCount, 0);
    PlayerPrefs::SetInt(keys::kCurrentEndlessColor, 0);
}

}  // namespace quillow
