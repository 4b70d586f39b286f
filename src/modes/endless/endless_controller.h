// EndlessController: endless mode, a nest of hollow 5x5x5 stages generated while playing. It
// holds the stages, spawns and dresses their blocks under the level controller's block parent,
// counts removed blocks, adds a stage inside when the innermost is touched, rebuilds one stage
// further in (with a camera zoom) when the outermost is empty, and stores the game after every
// change. One per scene, registered in Instance; updated once per frame on the main loop.
#pragma once
#include <memory>
#include <vector>

#include "core/board_events.h"
#include "core/game_flow.h"
#include "modes/endless/endless_settings.h"
#include "modes/endless/endless_stage.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/world.h"

namespace quillow {

class BlockDresser;
class LevelGenerator;
class Material;

class EndlessController : public Component, public EndlessSettings {
public:
    EndlessController();
    ~EndlessController() override;

    // ---- fields, in declaration order ----
    int currentAppeared = 0;                    // list position of the innermost stage built
    std::vector<EndlessStage> stages;           // outermost first; position = size step
    std::shared_ptr<LevelGenerator> generator;  // draws from the engine's random stream
    static inline EndlessController* Instance = nullptr;
    int currentCleared = 0;  // stages emptied since the list was last built
    int currentColor = 0;    // colour offset of list position 0
    int cleared = 0;         // stages emptied before list position 0, over the whole game
    int score = 0;
    // Makes the stage materials from the selected skin (set by the scene builder, shared with
    // the level controller).
    std::shared_ptr<BlockDresser> dresser;
    Template baseEndless;  // the stage block (its Block marked endless), set by the scene builder
    std::vector<std::shared_ptr<Material>> boxMatList, frontMatList, backMatList;  // per stage colour
    float targetCamSize = 0;
    bool scaleCam = false;  // the camera size is being animated; wheel zoom waits
    float speedCam = 0;     // camera size units per second
    FlowRef flow;           // the game flow (set by the scene builder): its camera, zoom, score

    void Awake() override;   // registration; the registered one counts the stage blocks removed
    void Start() override;   // then grows the nest when a block of the innermost stage leaves
    void Update() override;  // score label and the zoom
    void OnDestroy() override;

    void LoadEndlessLevel();
    void SetNewEndless();
    void LoadEndless();
    void SaveEndless();
    void Restart();
    void ResetMatListEndless();
    // Box, front and back materials of a stage position.
    std::vector<std::shared_ptr<Material>> GetEndlessMaterials(int stageId) const;
    void AddState();
    bool OutOfBoundary(const Vector3& pos) const;
    void RemoveBlock(int stageId, int blockId);
    void RemoveBlockRapid(int stageId, int blockId);
    void SaveAndReload();

    // ---- the stage blocks, children of the level controller's block parent ----
    // Spawns the blocks of one stage in place: no fly-in, no cell list, so the move rule
    // answers free for every endless block and each block stops at what it hits.
    void SetBlockForEndlessStage(float startX, float startY, float startH, float blockSize,
                                 const std::vector<int>& list,
                                 const std::vector<std::shared_ptr<Material>>& mats, int stageId);
    // The reward of the stage-removal advert: fades the outermost stage's blocks out.
    void RemoveStage();
    // Re-dresses every stage block in place with the selected skin.
    void ChangeSkinEndless();

    // Number of stage colours in use: 4 for a colour skin, else the length of colors.
    int ColorCount() const;

private:
    // Places stage `position` of the list with its size step, codes and colour.
    void PlaceStage(int position);
    // Replaces the stored game with a new one of three stages, as one commit.
    void NewGame();
    void SetZoomLimits(float minZoom);
    Camera* GameCamera() const;
    void StartZoom(float from, float speedFactor);
    // An inner stage emptied before the ones around it has no block left to finish it: it is
    // dropped together with the emptied outer one, so a rebuild never starts on an empty stage.
    void SkipEmptiedStages();
    Subscription blockLeft_, stageBlockRemoved_;
};

}  // namespace quillow
