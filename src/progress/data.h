// Data: the progress store of the game scene. Holds which levels the level list opens, which
// were completed and which carry a puzzle block, the puzzle records, the colour tables the
// screens draw with and the new-player flags set by remote configuration, and the owners of the
// coins, the skins and the claimed challenges. One per scene, registered in Data::Instance on
// Awake; starts after GameController (whose start-up loads the owners and the puzzle lists
// before the first board, and Data grants puzzle skins into them). Every change is stored at once.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/local_time.h"
#include "platform/engine/math.h"
#include "progress/challenge_rewards.h"
#include "progress/data_settings.h"
#include "progress/puzzle_data.h"
#include "progress/skin_inventory.h"
#include "progress/wallet.h"

namespace quillow {

class Data : public Component, public DataSettings {
public:
    // ---- fields, in declaration order ----
    std::vector<PuzzleData> puzzleDatas;  // index = puzzle id; filled by SetPuzzleData
    std::vector<int> unlockedLevels;      // level indices the level list lets the player open
    static inline Data* Instance = nullptr;
    std::vector<int> levelHavePuzzle;   // levels whose fresh board gets a puzzle block
    std::vector<int> completeLevel;     // levels completed at least once
    LocalDateTime today{};              // today's date at midnight, taken at start
    LocalDateTime firstDay{};           // date of the player's first run, taken at start
    Wallet wallet;                      // the stored "Coin"
    SkinInventory skins;                // owned and selected skins, colour choices
    ChallengeRewards challengeRewards;  // challenges whose reward was paid

    // Source of the current wall-clock time (empty: the device's); tests set it to play on chosen days.
    std::function<LocalDateTime()> clock;

    // What Data asks of the game above it (progress sits below the board and the flow, so it
    // cannot call them itself); the scene builder fills them in. An empty one is skipped.
    struct Hooks {
        std::function<int()> levelCount;           // the numbered levels there are
        std::function<int()> currentLevel;         // the level index in play
        std::function<void()> progressLoaded;      // the feature buttons follow the progress
        std::function<void(int day)> sendPlayDay;  // the play-day milestone, to attribution
    };
    Hooks hooks;

    // Levels from this index on carry a puzzle block.
    static constexpr int kFirstPuzzleLevel = 4;

    // Data starts after GameController (default order 0) without the scene having to say so.
    static constexpr int kStartOrder = 100;
    Data() { startOrder = kStartOrder; }

    // ---- engine callbacks ----
    void Awake() override;  // registration: the first instance stays registered
    void Start() override;  // loads the lists, builds them on the first run
    void OnDestroy() override;

    // ---- level progress ----
    // The levels the save lets the player open, before Data has started too (the first board is
    // read earlier): the stored list with level 0 and the tab entries, which are always open.
    // Empty while the first run has not built the list. `logRepair` logs a missing level 0.
    static std::vector<int> StoredUnlockedLevels(bool logRepair = false);
    void AddCompleteLevel(int level);
    // The caller checks membership first.
    void AddUnlockedLevel(int v);
    void SaveLevelHavePuzzle();
    // Sends the play-day milestone of that day number, once per day number.
    void LogDayPlayEvent(int day);

    // ---- puzzle records ----
    // The levels that carry a puzzle block and the puzzle records, with the skins of puzzles
    // already complete. The game's start-up calls it before it deals the first board, after the
    // owned skins are loaded; Start calls it when nothing did. Once per scene.
    void LoadPuzzles();
    void SetPuzzleData();
    void SavePuzzleData();
    bool HavePuzzle() const;
    // The fragment id to promise to a new puzzle block, or -1 when none is left.
    int GetPuzzleFragmentId() const;
    bool HaveFragment(int puzzleId, int picId, int fragId) const;
    void AddPuzzleFragment(int fragmentId);

private:
    bool puzzlesLoaded_ = false;
};

}  // namespace quillow
