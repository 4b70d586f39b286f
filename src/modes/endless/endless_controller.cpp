/*
 * Keeps the endless nest as a list in which a stage's index is also its size step and feeds its
 * colour choice. Board events drive play: a removed block zeroes its cell code and adds to the
 * score, and a block leaving the innermost stage appends a new one. When the outermost stage is
 * empty, the game is saved, the block objects and the list are cleared, and LoadEndless builds the
 * nest again from the save with its indices starting at 0. Saving must therefore come before
 * clearing, since the rebuild has no other source for the stages.
 */
#include "modes/endless/endless_controller.h"

#include <cmath>
#include <string>

#include "core/block.h"
#include "core/block_dresser.h"
#include "core/fading_object.h"
#include "core/level_controller.h"
#include "generation/level_generator.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/material.h"
#include "platform/ui/text.h"
#include "progress/data.h"
#include "progress/saved_boards.h"
#include "progress/stored_keys.h"
#include "services/leaderboard_service.h"

namespace quillow {

namespace {

constexpr float kRestCamSize = 90.f;      // the camera size every endless stack is framed at
constexpr float kRebuildCamSize = 150.f;  // a rebuilt stack starts this far out: 90 / 0.6
// A new game fills list positions 0 to 2, so the innermost position starts at 2.
constexpr int kNewGameStages = 3;

}  // namespace

Camera* EndlessController::GameCamera() const {
    GameFlow* gc = flow.get();
    return gc ? gc->GameCamera() : nullptr;
}

EndlessController::EndlessController() : generator(std::make_shared<LevelGenerator>()) {}
EndlessController::~EndlessController() = default;

// The first instance to wake becomes the registered one. A second returns before subscribing, so
// one removed block is not scored twice.
void EndlessController::Awake() {
    if (Instance) return;
    Instance = this;
    stageBlockRemoved_ =
        BoardEvents::Main().stageBlockRemoved.Subscribe([this](const StageBlockRemoved& gone) {
            if (gone.faded)
                RemoveBlockRapid(gone.stageId, gone.cell);
            else
                RemoveBlock(gone.stageId, gone.cell);
        });
}

void EndlessController::Start() {
    // Subscribed after every Awake: a leaving block offers its advert (the advert pacing
    // subscribes when it wakes) before the new stage is built.
    if (Instance != this) return;
    blockLeft_ = BoardEvents::Main().blockLeft.Subscribe([this](const BlockLeft& left) {
        // AddState raises currentAppeared, so further blocks leaving the same stage no longer
        // match and add nothing.
        if (left.endless && left.stageId == currentAppeared) AddState();
    });
}

// The handlers capture this, so both subscriptions are dropped here; a duplicate instance leaves
// the registered one in place.
void EndlessController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    blockLeft_.Reset();
    stageBlockRemoved_.Reset();
}

// Without a dresser the result is at least 1, which keeps the modulo in GetEndlessMaterials from
// dividing by zero when no colours are set.
int EndlessController::ColorCount() const {
    return dresser ? dresser->StageColourCount(int(colors.size())) : std::max(1, int(colors.size()));
}

// The score is pushed to the flow every frame, so the methods that change it need not update a
// label. The zoom part runs while scaleCam is set.
void EndlessController::Update() {
    if (GameFlow* gc = flow.get()) gc->ShowEndlessScore(score);
    if (!scaleCam) return;
    Camera* cam = GameCamera();
    if (!cam) {
        // A missing camera ends the animation instead of leaving it pending.
        scaleCam = false;
        return;
    }
    cam->orthographicSize -= speedCam * Time::deltaTime();
    if (cam->orthographicSize <= targetCamSize) {
        // A long frame can overshoot, so the size is clamped to land exactly on the target.
        cam->orthographicSize = targetCamSize;
        scaleCam = false;
    }
}

void EndlessController::LoadEndlessLevel() {
    const SavedBoards::EndlessGame saved = SavedBoards::Endless();
    score = saved.score;
    stages.clear();
    // The range is tested first because EndlessStagesPlayable is given this count. A count of 0
    // means no stored stages and goes straight to SetNewEndless, which writes no save itself.
    if (saved.stageCount < 0 || saved.stageCount > endless::kMaxStages) {
        LogError("Endless: stored \"" + std::string(keys::kEndlessStageCount) +
                 "\" = " + std::to_string(saved.stageCount) + " is not a number of stages (0 to " +
                 std::to_string(endless::kMaxStages) + "); a new game begins");
        NewGame();
        Log("Endless: a new game of " + std::to_string(stages.size()) + " stages");
    } else if (saved.stageCount > 0 && !SavedBoards::EndlessStagesPlayable(saved.stageCount)) {
        // A damaged game is dropped (logged by the check): a new one takes its place in the save.
        NewGame();
        Log("Endless: a new game of " + std::to_string(stages.size()) + " stages");
    } else if (saved.stageCount != 0) {
        LoadEndless();
        // What a bug report needs to say where the resumed game stood.
        Log("Endless: resumed " + std::to_string(stages.size()) + " stages from the save, score " +
            std::to_string(score) + ", colour offset " + std::to_string(currentColor) + ", stages cleared " +
            std::to_string(cleared));
    } else {
        SetNewEndless();
        Log("Endless: a new game of " + std::to_string(stages.size()) + " stages");
    }
}

void EndlessController::SetZoomLimits(float minZoom) {
    if (GameFlow* gc = flow.get()) gc->SetZoomSize(minZoom, kRestCamSize);
}

// One position supplies the list index, the size step and the colour. A single start value serves
// all three axes because a stage is a cube.
void EndlessController::PlaceStage(int position) {
    if (position < 0 || position >= int(stages.size())) return;
    const float start = endless::StageStart(position);
    SetBlockForEndlessStage(start, start, start, float(position), stages[size_t(position)].blocks,
                            GetEndlessMaterials(position), position);
}

// Appends to stages and then places the whole list, so the list must be empty on entry. The
// materials are made before any stage is placed, because PlaceStage picks from them.
void EndlessController::SetNewEndless() {
    currentCleared = 0;
    if (Camera* cam = GameCamera()) cam->orthographicSize = kRestCamSize;
    for (int i = 0; i < kNewGameStages; ++i)
        stages.push_back(EndlessStage{i, generator->GenerateEndlessStage()});
    currentAppeared = kNewGameStages - 1;
    // Each step inward multiplies the size by kStageShrink. Three stages are two steps from
    // outermost to innermost, so the exponent is 2.
    SetZoomLimits(kRestCamSize * std::pow(endless::kStageShrink, float(kNewGameStages - 1)));
    ResetMatListEndless();
    for (int i = 0; i < int(stages.size()); ++i) PlaceStage(i);
    if (GameFlow* gc = flow.get()) gc->HidePopupLoading();
}

// Expects an empty list, as it appends. The score is not restored here: LoadEndlessLevel sets it
// beforehand, and a rebuild during play keeps the running value.
void EndlessController::LoadEndless() {
    if (Camera* cam = GameCamera()) cam->orthographicSize = kRestCamSize;
    const SavedBoards::EndlessGame saved = SavedBoards::Endless();
    const int count = saved.stageCount;
    cleared = saved.cleared;
    currentAppeared = count - 1;
    currentCleared = 0;
    SetZoomLimits(kRestCamSize * std::pow(endless::kStageShrink, float(count - 1)));
    // Must be set before the first PlaceStage, whose colour choice adds this offset.
    currentColor = saved.color;
    ResetMatListEndless();
    for (int i = 0; i < count; ++i) {
        stages.push_back(EndlessStage{i, SavedBoards::EndlessStage(i)});
        PlaceStage(i);
    }
    if (GameFlow* gc = flow.get()) gc->HidePopupLoading();
}

// Emptied stages are still in the list passed on; currentCleared says how many at the front are
// finished. The score is not among these values and is stored separately.
void EndlessController::SaveEndless() {
    std::vector<std::vector<int>> list;
    for (const EndlessStage& stage : stages) list.push_back(stage.blocks);
    SavedBoards::SaveEndlessStages(list, currentCleared, cleared, currentColor, int(colors.size()));
}

void EndlessController::Restart() {
    if (LevelController* lc = LevelController::instance) lc->ClearAllBlock(true);
    stages.clear();
    NewGame();
}

void EndlessController::NewGame() {
    // The game thrown away may still hold its best back from the leaderboard; it goes first,
    // and the new game's scores make a row of their own.
    if (LeaderboardService* games = LeaderboardService::Instance) games->NewGame();
    score = 0;
    cleared = 0;
    currentColor = 0;
    // Stays open to the end of the function, so the reset and the new stages are committed
    // together rather than leaving a moment with no stored game.
    PlayerPrefs::WriteGroup group;
    SavedBoards::ResetEndless();
    SetNewEndless();
    SaveEndless();
}

// Without a dresser all three lists become empty, and GetEndlessMaterials then returns null
// entries.
void EndlessController::ResetMatListEndless() {
    StageMaterials mats = dresser ? dresser->MakeStageMaterials(int(colors.size())) : StageMaterials{};
    boxMatList = std::move(mats.box);
    frontMatList = std::move(mats.front);
    backMatList = std::move(mats.back);
}

std::vector<std::shared_ptr<Material>> EndlessController::GetEndlessMaterials(int stageId) const {
    const int n = ColorCount();
    // The second modulo keeps the index in range for a negative sum. With 4 colours, position 3
    // and offset 2 give 5 % 4 = 1, while position 0 and offset -1 give -1, then 3.
    const int k = ((stageId + currentColor) % n + n) % n;
    auto at = [k](const std::vector<std::shared_ptr<Material>>& list) {
        return k < int(list.size()) ? list[size_t(k)] : nullptr;
    };
    return {at(boxMatList), at(frontMatList), at(backMatList)};
}

void EndlessController::AddState() {
    // Past the bound the innermost stage just stays the innermost.
    if (int(stages.size()) - currentCleared >= endless::kMaxStages) return;
    // Raised first, so k is the index the new stage is about to take and currentAppeared stays
    // equal to the list size minus 1.
    const int k = ++currentAppeared;
    if (GameFlow* gc = flow.get()) gc->SetMinZoom(kRestCamSize * std::pow(endless::kStageShrink, float(k)));
    stages.push_back(EndlessStage{k, generator->GenerateEndlessStage()});
    // The list position and the size step stay equal: the new stage is always the last one.
    PlaceStage(int(stages.size()) - 1);
    SaveEndless();
}

bool EndlessController::OutOfBoundary(const Vector3& pos) const {
    return Block::OutOfBoundary(pos, boundary);
}

// Callers have already counted the stage that just emptied. If stage 0 emptied, stage 1 was empty
// before it and stage 2 still has blocks, currentCleared goes from 1 to 2. The last stage is not
// skipped, even when empty.
void EndlessController::SkipEmptiedStages() {
    while (currentCleared < int(stages.size()) - 1 && stages[size_t(currentCleared)].CheckAllOut())
        ++currentCleared;
}

void EndlessController::StartZoom(float from, float speedFactor) {
    scaleCam = true;
    Camera* cam = GameCamera();
    if (cam) cam->orthographicSize = from;
    targetCamSize = kRestCamSize;
    // Speed is proportional to distance, so the zoom lasts 1 / speedFactor seconds: from 150 to
    // 90, a factor of 0.5 gives 30 units per second for 2 seconds, and a factor of 2 gives 120 for
    // half a second.
    speedCam = (from - targetCamSize) * speedFactor;
}

void EndlessController::RemoveBlock(int stageId, int blockId) {
    if (stageId < 0 || stageId >= int(stages.size())) return;
    EndlessStage& stage = stages[size_t(stageId)];
    if (blockId < 0 || blockId >= int(stage.blocks.size())) return;
    // The score and the stages it belongs with reach the save together.
    PlayerPrefs::WriteGroup group;
    stage.blocks[size_t(blockId)] = 0;
    score = SavedBoards::ScoreEndlessBlock(score, stageId, cleared);
    if (LeaderboardService* games = LeaderboardService::Instance) games->PostScoreToLeaderboard(score);
    // An inner stage that empties early triggers no rebuild; it waits until the stages around it
    // are gone and is then skipped along with them.
    if (stageId == currentCleared && stage.CheckAllOut()) {
        ++currentCleared;
        SkipEmptiedStages();
        SaveEndless();
        if (LevelController* lc = LevelController::instance) lc->ClearAllBlock(true);
        // The stage reference points into this list and dangles from here on, so the branch
        // returns without using it again.
        stages.clear();
        LoadEndless();
        StartZoom(kRebuildCamSize, 0.5f);
        return;
    }
    SaveEndless();
}

void EndlessController::RemoveBlockRapid(int stageId, int blockId) {
    if (stageId < 0 || stageId >= int(stages.size())) return;
    EndlessStage& stage = stages[size_t(stageId)];
    if (blockId < 0 || blockId >= int(stage.blocks.size())) return;
    // The advert's whole stage is one change: its blocks count here as they fade, and only the
    // last one stores their score together with the stages they left, so a kill part way keeps
    // the game as it stood before the advert.
    stage.blocks[size_t(blockId)] = 0;
    score = SavedBoards::EndlessBlockScore(score, stageId, cleared);
    // Until the last block has faded, the new score and codes exist in memory alone.
    if (!stage.CheckAllOut()) return;
    PlayerPrefs::WriteGroup group;
    SavedBoards::StoreEndlessScore(score);
    ++currentCleared;
    SkipEmptiedStages();
    if (LeaderboardService* games = LeaderboardService::Instance) games->PostScoreToLeaderboard(score);
    SaveAndReload();
}

// Call after currentCleared has been raised: AddState then replaces the lost stage at the inner
// end, so the nest keeps its depth. AddState returns without saving when the nest is full, which
// is why SaveEndless follows regardless.
void EndlessController::SaveAndReload() {
    PlayerPrefs::WriteGroup group;
    AddState();
    SaveEndless();
    if (LevelController* lc = LevelController::instance) lc->ClearAllBlock(true);
    stages.clear();
    LoadEndless();
    StartZoom(kRebuildCamSize, 2.f);
}

void EndlessController::SetBlockForEndlessStage(float startX, float startY, float startH, float blockSize,
                                                const std::vector<int>& list,
                                                const std::vector<std::shared_ptr<Material>>& mats,
                                                int stageId) {
    LevelController* lc = LevelController::instance;
    if (!lc) return;
    lc->xSize = lc->ySize = lc->height = endless::kStageSide;
    Transform* parent = lc->blockParent.get();
    if (!parent || !baseEndless || !dresser) return;
    for (int i = 0; i < int(list.size()); ++i) {
        const int code = list[size_t(i)];
        // A code below 1 is an empty cell. The index still advances, so id and position below use
        // the true cell number, the one RemoveBlock looks up, and not a count of spawned blocks.
        if (code < 1) continue;
        GameObject* obj = Instantiate(baseEndless, parent);
        if (!obj) continue;
        dresser->DressStageBlock(*obj, mats, endless::StageScale(blockSize));
        if (Block* b = obj->GetComponent<Block>()) {
            b->sizeEndless = blockSize;
            b->id = i;
            b->stageId = stageId;
            b->type = code;
            b->canInteract = true;
            b->endlessBoundary = boundary;
        }
        obj->transform()->SetLocalPosition(endless::StageCellPosition(startX, startY, startH, blockSize, i));
        obj->transform()->SetLocalEulerAngles(LevelController::GetRotation(code));
        // Switched on last, once its materials, block fields, position and rotation are set.
        obj->SetActive(true);
    }
}

// Starts the removal but touches neither codes nor score itself; RemoveBlockRapid does that
// counting as the blocks fade.
void EndlessController::RemoveStage() {
    LevelController* lc = LevelController::instance;
    Transform* parent = lc ? lc->blockParent.get() : nullptr;
    if (!parent) return;
    // Copied once, so a change to currentCleared while blocks are being removed cannot move the
    // loop on to another stage.
    const int t = currentCleared;
    int removed = 0;
    // Walks a copy of the child list, because removing blocks may alter the parent's own list
    // during the loop.
    for (Transform* child : std::vector<Transform*>(parent->children())) {
        if (removed >= endless::kStageCells) break;
        GameObject* obj = child->gameObject();
        // Stage numbers restart at 0 after a rebuild, so an old block awaiting destruction could
        // carry the same number; skipping it keeps it out of the removed count.
        if (!obj || !obj->activeInHierarchy() || obj->destroyPending()) continue;
        Block* b = obj->GetComponent<Block>();
        if (!b || b->stageId != t) continue;
        if (b->fading) b->fading->ResetRenderer();
        b->Remove();
        ++removed;
    }
}

// The material lists are remade first, then each block is dressed from its own stageId and
// sizeEndless. Positions, codes and the save stay as they are, so the skin can change in mid-game.
void EndlessController::ChangeSkinEndless() {
    LevelController* lc = LevelController::instance;
    Transform* parent = lc ? lc->blockParent.get() : nullptr;
    if (!parent || !dresser) return;
    ResetMatListEndless();
    for (Transform* child : parent->children()) {
        GameObject* obj = child->gameObject();
        Block* b = obj ? obj->GetComponent<Block>() : nullptr;
        if (b)
            dresser->DressStageBlock(*obj, GetEndlessMaterials(b->stageId),
                                     endless::StageScale(b->sizeEndless));
    }
}

}  // namespace quillow
