// SavedBoards: the boards kept in the save between runs — the numbered level to play
// ("CurrentLevel"), the cached numbered board with its pending fragment, the cached challenge
// with its lives and count, and the stages of the endless game with its score. Stateless: each
// call reads or writes the stored settings, and each change of values read back together is one
// commit. Called by the level controller and the modes when a board is cached, resumed or ends.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillow {

class SavedBoards {
public:
    // ---- numbered levels ----
    static int CurrentLevel();
    // Why the stored level `level` under `key` cannot be played on a set of `levelCount` levels
    // (empty when it can): not a level index, or a level the unlocked list does not hold. The
    // reason names the key and the value, for the caller's log line.
    static std::string LevelFault(std::string_view key, int level, int levelCount);
    // The level to play in place of a stored one that cannot be: the nearest open level below it.
    static int PlayableLevel(int level, int levelCount);
    // The stored level to play, when the save holds one.
    static std::optional<int> StoredCurrentLevel();
    // The move to the next level drops the cache of the level before with it, as one commit.
    static void AdvanceToLevel(int level);

    struct NumberedCache {
        int level = 0;
        int fragmentId = -1;  // the pending puzzle fragment, -1 when none
        std::string board;    // the cached level string
    };
    static bool HasNumbered();  // a numbered board is cached
    static NumberedCache Numbered();
    static void SaveNumbered(const NumberedCache& cache);
    static void DropNumbered();
    // The cached board's fragment was gained: the board stays, its fragment does not.
    static void DropNumberedFragment();

    // ---- challenges ----
    struct ChallengeCache {
        int id = -1;
        int lostLives = 0;
        int removedBlocks = 0;
        std::string board;
    };
    static bool HasChallenge();
    static ChallengeCache Challenge();
    static void SaveChallenge(const ChallengeCache& cache);
    static void DropChallenge();
    // A fresh start of a challenge: no cache and no removed blocks, as one commit.
    static void StartChallenge();

    // ---- endless ----
    struct EndlessGame {
        int score = 0;
        int stageCount = 0;  // stored stages; 0 means no game is kept
        int cleared = 0;     // stages cleared before the first stored one
        int color = 0;       // the colour offset of the first stored stage
    };
    static EndlessGame Endless();
    static std::vector<int> EndlessStage(int stage);
    // Whether the first `stageCount` stored stages can be played: 125 known cell codes each and a
    // block left in one of them. What is wrong is logged.
    static bool EndlessStagesPlayable(int stageCount);
    // A block of stage `stageId` (its position in the list) was removed: the score grows by
    // what it is worth after `cleared` earlier stages, and is stored. Returns the new score.
    static int ScoreEndlessBlock(int score, int stageId, int cleared);
    // The same score, not stored: for a change whose score joins a later commit.
    static int EndlessBlockScore(int score, int stageId, int cleared);
    static void StoreEndlessScore(int score);
    // Stores the game as it stands once the first `firstStanding` stages of `list` are emptied
    // (cleared): the stages from there on, renumbered from 0; the cleared count grown by them;
    // the colour offset moved on by as many (of `colorCount`). One commit: a kill keeps either
    // the whole old game or the whole new one.
    static void SaveEndlessStages(const std::vector<std::vector<int>>& list, int firstStanding, int cleared,
                                  int color, int colorCount);
    // A new endless game: score, stages, cleared count and colour back to 0, as one commit.
    static void ResetEndless();
};

}  // namespace quillow
