// ChallengeMode: a challenge played on the level controller's board: loading a line of
// "challenges", the five lives and their panel, the wrong tap and the loss, and caching and
// resuming an unfinished challenge. A component of the scene's modes object, registered in
// Instance and wired by the scene builder; called on the main loop from the challenge list, the
// tap handler, the game flow's save and restart, the continue prompt and the board's frame.
#pragma once
#include <string_view>
#include <vector>

#include "core/challenge_hook.h"
#include "core/game_flow.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace quillow {

class GameObject;
class LevelController;

class ChallengeMode : public Component, public ChallengeHook {
public:
    static inline ChallengeMode* Instance = nullptr;

    ObjectRef<LevelController> level;   // the board it plays on (set by the scene builder)
    FlowRef flow;                       // the game flow it reports to (set by the scene builder)
    int currentChallenge = 0;           // the line of "challenges" being played, from 0
    int wrongMove = 0;                  // wrong taps so far in this challenge, 0 to kLives
    ObjectRef<GameObject> wrongMoveUI;  // the lives panel, shown during a challenge
    // The lives and the marks of lost ones, kLives each; the k-th wrong tap marks kLives - k.
    std::vector<ObjectRef<GameObject>> wrongMoveTracks, lifeTracks;

    static constexpr const char* kChallengesResource = "challenges";
    static constexpr int kLives = 5;

    void Awake() override;
    void OnDestroy() override;

    // Loads line `challengeId` of "challenges" afresh with full lives and drops any cached
    // challenge. False (logged, the numbered level back) when that line cannot be played.
    bool GetChallengeLevel(int challengeId);
    void ReloadChallenge();  // the current challenge afresh
    // Resets the lives panel and shows it; the lives pop in one by one (ShowLifeFx).
    void ShowChallengeUI();
    Coroutine ShowLifeFx();
    // A wrong tap in play costs a life; the board's frame after the last one loses the challenge.
    void ChallengeWrongMove();
    // Caches the unfinished challenge (id, lives, removals, board) as one commit.
    void SaveChallenge();
    // Resumes the cached challenge; an unreadable cache logs and plays the numbered level.
    void LoadChallenge();
    // Builds the board of a cached challenge string; false (logged) when it cannot be read.
    bool GetLevelChallengeFromString(std::string_view str);

    // ---- what the board asks (ChallengeHook) ----
    void PlayFrame() override;
    void BoardEmptied() override;
    int ChallengeId() const override { return currentChallenge; }
    // Caches the challenge in play, unless no block has left yet (a fresh start) or its lives
    // are spent (a lost one).
    void CacheBoard() override;
    // The challenge on the board was lost: it is over and never cached again.
    bool Lost() const { return lost_; }

private:
    void SetChallengeLabel();
    void MarkLostLife(int index);
    // A challenge that cannot be played hands the player back the numbered levels.
    void BackToLevels();

    CoroutineHandle lifeFx_{};
    bool lost_ = false;
};

}  // namespace quillow
