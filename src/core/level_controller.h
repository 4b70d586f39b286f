// LevelController: owns the board in play (the cell codes) and the scene object spawned for each
// cell. It reads level strings, builds the board from the templates, starts play once every
// block has landed, runs the end of the level, guides the first levels with the tutorial hand,
// and caches an unfinished board. One per scene, reached through LevelController::instance;
// updated once per frame on the main loop. Its designer values (LevelControllerSettings) are
// read from scene.json and assigned by the scene builder.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/block_dresser.h"
#include "core/board_occlusion.h"
#include "core/challenge_hook.h"
#include "core/daily_hook.h"
#include "core/game_flow.h"
#include "core/level_controller_settings.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "rules/board.h"
#include "rules/move_rule.h"

namespace quillow {

class Block;
class Camera;
class GameObject;
class Image;
class Material;
class RectTransform;
class Transform;

class LevelController : public Component, public LevelControllerSettings, private OcclusionCells {
public:
    LevelController();
    ~LevelController() override;

    // ---- fields, in declaration order ----
    int difficulty = 0;  // index into levelsFile (remote configuration)
    int xSize = 0, ySize = 0, height = 0;
    ObjectRef<GameObject> tutRotate;  // the "turn the stack" hint of level index 3
    ObjectRef<GameObject> tutTap;     // the line that says what to do on level index 0
    // One cell code per cell. Read by anyone; written only here (a block that leaves: RemoveCell).
    std::vector<int> blocks;
    std::vector<int> blockColors;  // one colour index per cell (coloured levels)
    // The object of each cell, in cell order (edit mode: the shape's blocks); changed only here.
    std::vector<ObjectRef<GameObject>> blockList;
    ObjectRef<Transform> blockParent;  // the stack the player turns
    Template nullObject;               // spawned for a placeholder cell (-1)
    Template baseBlock;                // spawned for an arrow block
    Template basePuzzleBlock;          // spawned for a puzzle block (7)
    int currentLevel = 0;
    bool started = false;  // play is running
    bool havePuzzle = false;
    int puzzleFragId = -1;
    bool playTut = false;  // the tutorial hand is guiding the player
    // The board is a challenge: no puzzle cell, no tutorial, and its end is a challenge won.
    bool challenge = false;
    static inline LevelController* instance = nullptr;
    FlowRef flow;  // the game flow it reports to (set by the scene builder); none in a bare board
    ObjectRef<GameObject> handTut;       // the tutorial hand; its first child has the hand image
    ObjectRef<RectTransform> canvasTut;  // the interface area the hand is placed in
    bool hiddingTut = false;
    bool showingTut = false;
    int maxColoredLevel = 0;
    int currentColoredLevel = 0;
    bool checkingInteract = false;  // a board was spawned and play has not started yet
    // Seconds since the board's first frame (its fly-in included); a clear records it.
    float boardSeconds = 0.f;
    // Colour mode: coloured levels and the shape editor's colour painting.
    bool editWithColor = false;
    std::vector<std::shared_ptr<Material>> baseColorMaterials;  // body material per colour index
    // The challenge mode, asked while `challenge` is set (set by the scene builder; the mode
    // clears it when it goes).
    ChallengeHook* challengeHook = nullptr;
    // The board is the day's puzzle: no puzzle cell, tutorial or hint, nothing unlocked or
    // cached, and its end is the daily mode's (dailyHook, set by the scene builder).
    bool daily = false;
    DailyHook* dailyHook = nullptr;

    // Also skip the blocks whose open sides face away from the camera. Off: at the resting
    // view the holes where four rounded blocks meet show blocks two and more cells deep, which
    // this culling drops (background shows through). Hiding the enclosed blocks stays on.
    bool cullByView = false;

    // Gives the blocks the selected skin's look (set by the scene builder; none: blocks keep
    // their template's look).
    std::shared_ptr<BlockDresser> dresser;

    // ---- engine callbacks ----
    void Awake() override;
    void Update() override;
    // Caches the board in play when it changed this frame: one commit however many blocks left.
    void LateUpdate() override;
    void OnDestroy() override;

    // ---- board geometry ----
    Vector3 GetOriginPos(int id) const;
    static Vector3 GetRotation(int type);
    static float GetDelayTime(int sizeX, int sizeY, int heightZ, int x, int y, int z);

    // ---- level strings; each answers false (board left empty, error logged) on bad input ----
    // A board larger than the game plays (kPlayableBoard) is bad input too, refused from its sizes.
    bool GetLevelFromString(std::string_view str, bool cached);
    bool GetLevelFromStringWithColor(std::string_view str, bool cached);
    void GetInitLevel();
    void GetNextLevel();
    void RestartLevel();
    void GetColoredLevel();
    void GetNextColoredLevel();
    void SaveCurrentLevel();
    void LoadCachedLevel();
    // Drops the cached board ("CachedLevel" = -1 and its companions), in the caller's group.
    void ClearCachedLevel();

    // ---- lifecycle ----
    void SetLevel(bool withColor);
    void ClearAllBlock(bool reloadEnless);
    bool CheckStart() const;
    bool CheckEndGame() const;
    void ShowTut();
    void HideTut();
    static Vector3 WorldToScreenSpace(const Vector3& worldPos, Camera* cam, RectTransform* area);

    // ---- board changes ----
    // A block has left its cell (tapped away, sent by a hint, picked up): the cell becomes 0 at
    // once and stops hiding its neighbours. Out-of-range ids are ignored.
    void RemoveCell(int id);
    // What a resumed board is made of changed (a block left, a challenge life was lost): the
    // board in play is cached at the end of this frame.
    void MarkBoardChanged() { boardChanged_ = true; }
    // The shape editor's blocks: objects listed in blockList outside the grid. Adding one shows
    // every block from then on, as the grid no longer describes the list; removing answers
    // false when the object was not listed.
    void AddLooseBlock(GameObject& obj);
    // Many at once (a whole shape): every block is shown once, after the last is listed.
    void AddLooseBlocks(const std::vector<GameObject*>& objs);
    bool RemoveLooseBlock(const GameObject& obj);

    // ---- move rule ----
    bool CheckFreeToMove(int id, int type) const;
    // The move rule's answer for a block of `type` at cell `id`, with no bump (the path preview).
    MoveCheck CheckMove(int id, int type) const;
    // When blocked, the block has been sent on its bump toward the blocker.
    bool CheckFreeToMove(Block& block);

    // ---- hints ----
    void GetNextMove();
    void AutoEscape();

    // Builds the board of a plain level string as GetLevelFromString(str, false) does, but
    // logs no refusal: the caller names what the string was. False (board empty) on bad input.
    bool BuildBoardFromString(std::string_view str);
    // Why the last level string was refused.
    const std::string& ReadError() const { return readError_; }

    // ---- appearance ----
    // Restyles every arrow block still on the board with the selected skin, in place.
    void ChangeSkin();
    // The one way remote configuration chooses the level set; the board being played stays.
    void ApplyDifficulty(int level) { difficulty = level; }
    // Recolours the body parts of every arrow block on the board with their own materials:
    // the colour choice of a colour skin, white for a special skin.
    void ChangeColor();
    // Gives one arrow block object the selected skin's look through the dresser; withColor (a
    // coloured level) dresses the body with baseColorMaterials[the cell's colour] instead.
    void ApplySkin(GameObject& obj, int cellIndex, bool withColor);
    // The cell holds an arrow block that a skin change dresses (not empty, a placeholder or the
    // puzzle block, and still there).
    bool Restylable(int cell) const;
    // The body colour of the selected skin and colour choice (what a tinted block returns to).
    Color SkinBodyColor() const;

    // Which blocks the renderer may skip; blocks tell it when they stop or start covering.
    BoardOcclusion& Occlusion() { return occlusion_; }

    // ---- peel view ----
    // Cubes on a layer (PeelLayers: face steps to the surface) below the peel depth are not
    // drawn and take no taps, yet still block. The layers follow the board: they are computed
    // again after each change while peeled. A new board starts unpeeled.
    int PeelDepth() const { return peelDepth_; }
    // The deepest layer of the board in play (-1: no cube); peeling steps 0..this.
    int DeepestPeelLayer();
    // Sets the depth, held to 0..DeepestPeelLayer(), and redraws the cubes that changed.
    void SetPeelDepth(int depth);
    // One step deeper, or back to 0 from the deepest layer.
    void StepPeel();
    // The cell's cube is peeled away (not drawn, no taps).
    bool Peeled(int index) const;
    // Counts the changes of what the board shows and blocks (a cube gone, a new board, a peel),
    // so a view of it can tell it is still current.
    int BoardRevision() const { return revision_; }

    // The board read from the last level string (sizes and codes), for tools and tests.
    Board CurrentBoard() const;

    // The lines of a level resource, split on line feeds; empty when it cannot be read.
    static std::vector<std::string> ReadLines(const std::string& resource, bool& ok);
    // Why a level file named in the scene cannot serve as a set of levels (not a name in the
    // levels folder, missing, unreadable, empty, or without one playable line among its first
    // maxLevel); empty when it can. Lines that will be skipped are logged as warnings.
    static std::string LevelsFileProblem(const std::string& resource, int maxLevel);
    // Why a level line cannot be played (not a level string, or no block to remove); empty
    // when it can.
    static std::string LineProblem(std::string_view line, bool withColor);

private:
    std::string CurrentLevelsFile() const;
    // Plays line `index` of a resource (held to the set); a line that cannot be played is
    // skipped for the next playable one, else the closest before it, and the level index
    // follows. With no playable line at all nothing is built.
    void PlayLine(const std::string& resource, const std::vector<std::string>& lines, int index, bool ok,
                  bool withColor);
    // No board: play never starts, so nothing is won, paid or unlocked.
    void ShowUnplayableBoard();
    static bool HasBlock(const std::vector<int>& cells);
    // Shared tail of both readers: sizes applied, camera framed, puzzle cell drawn, board built.
    void BuildReadBoard(Board board, bool cached, bool withColor);
    void EndLevel();
    void TutorialStep();
    void SetLevelLabel();
    Block* BlockAt(int index) const;
    Image* HandImage() const;

    // The board's cells as the occlusion sees them: blockList, each block's rest and its renderers.
    int CellCount() const override;
    bool Covers(int index) const override;
    void Show(int index, const CellOcclusion& view) override;

    // The layers of the board as it is now, computed when asked after a change.
    const std::vector<int>& PeelLayersNow();
    std::vector<int> peelLayers_;
    bool peelStale_ = true;
    int peelDepth_ = 0;
    int revision_ = 0;

    BoardOcclusion occlusion_{*this};
    std::string readError_;      // why the last level string was refused
    bool boardChanged_ = false;  // the board in play is to be cached at the end of the frame
};

// A mode (a challenge, the daily puzzle) hands the board back to the numbered levels: its blocks
// go and the level flow takes over, or, with no flow, the stored level is dealt again.
void BackToNumberedLevels(LevelController* lc, GameFlow* gc);

}  // namespace quillow
