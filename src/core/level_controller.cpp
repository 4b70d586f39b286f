/*
 * Turns lines of level text into a board the player can clear, and runs that board until its last
 * block is gone. A line from a level resource or the saved cache is parsed and checked, kept as
 * cell codes in blocks, and given one scene object per cell in blockList under the same index.
 * Update waits for the blocks to land, starts play and ends the level once no cell is occupied,
 * while LateUpdate stores a changed board. SetLevel only appends to blockList, so an old board has
 * to go through ClearAllBlock before a new one is built. Cell removals also feed the occlusion and
 * peel state, which decide what is drawn.
 */
#include "core/level_controller.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <glm/mat3x3.hpp>
#include <sstream>

#include "core/block.h"
#include "core/board_events.h"
#include "generation/level_validator.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/data.h"
#include "progress/player_settings.h"
#include "progress/player_stats.h"
#include "progress/saved_boards.h"
#include "progress/stored_keys.h"
#include "rules/level_string.h"
#include "rules/move_rule.h"
#include "rules/peel_layers.h"

namespace quillow {

namespace {

constexpr const char* kColoredLevelsResource = "levelnew-color";

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

void SetActive(const ObjectRef<GameObject>& obj, bool value) {
    if (GameObject* g = obj.get()) g->SetActive(value);
}

void SetActive(Component* c, bool value) {
    if (c) c->gameObject()->SetActive(value);
}

}  // namespace

LevelController::LevelController() = default;
LevelController::~LevelController() = default;

void LevelController::Awake() {
    instance = this;
}

// The static pointer is dropped only while it still names this object, so a controller that has
// since taken its place in Awake stays registered.
void LevelController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Board geometry

Vector3 LevelController::GetOriginPos(int id) const {
    return quillow::GetOriginPos(xSize, ySize, height, id);
}

Vector3 LevelController::GetRotation(int type) {
    return quillow::GetRotation(type);
}

float LevelController::GetDelayTime(int sizeX, int sizeY, int heightZ, int x, int y, int z) {
    return quillow::GetDelayTime(sizeX, sizeY, heightZ, x, y, z);
}

// The cell lists are copied, so the result is a snapshot: a search or a save works on it while
// later RemoveCell calls change only the live board.
Board LevelController::CurrentBoard() const {
    Board b;
    b.xSize = xSize;
    b.ySize = ySize;
    b.height = height;
    b.blocks = blocks;
    b.blockColors = blockColors;
    return b;
}

// ---------------------------------------------------------------------------------------------
// Level strings

bool LevelController::GetLevelFromString(std::string_view str, bool cached) {
    // The button is hidden even when the text is then rejected. A rejection leaves the board
    // fields as they were and puts its reason in readError_, which LoadCachedLevel quotes in its
    // own message.
    GameFlow* gc = flow.get();
    if (gc) gc->HideBtnAdNormal();
    LevelParseResult parsed = ParseLevelString(str, kPlayableBoard);
    if (!parsed.ok) {
        readError_ = parsed.error;
        LogError("Level string rejected: " + parsed.error);
        return false;
    }
    // A board with nothing to remove would be won at once: it is not a level.
    if (!HasBlock(parsed.board.blocks)) {
        readError_ = "it holds no block to remove";
        LogError("Level string rejected: " + readError_);
        return false;
    }
    // The parsed board is moved from here, so the checks on its cells have to come before this
    // call.
    BuildReadBoard(std::move(parsed.board), cached, false);
    return true;
}

bool LevelController::GetLevelFromStringWithColor(std::string_view str, bool cached) {
    GameFlow* gc = flow.get();
    if (gc) gc->HideBtnAdNormal();
    LevelParseResult parsed = ParseColoredLevelString(str, kPlayableBoard);
    if (!parsed.ok) {
        readError_ = parsed.error;
        LogError("Coloured level string rejected: " + parsed.error);
        return false;
    }
    if (!HasBlock(parsed.board.blocks)) {
        readError_ = "it holds no block to remove";
        LogError("Coloured level string rejected: " + readError_);
        return false;
    }
    BuildReadBoard(std::move(parsed.board), cached, true);
    return true;
}

// Builds like GetLevelFromString but leaves the button and the log alone; the caller learns of a
// rejection from the return value and readError_. The board counts as fresh, not cached, so it can
// be given a puzzle cell.
bool LevelController::BuildBoardFromString(std::string_view str) {
    LevelParseResult parsed = ParseLevelString(str, kPlayableBoard);
    if (!parsed.ok) {
        readError_ = parsed.error;
        return false;
    }
    if (!HasBlock(parsed.board.blocks)) {
        readError_ = "it holds no block to remove";
        return false;
    }
    BuildReadBoard(std::move(parsed.board), false, false);
    return true;
}

// Takes a board that has already been checked, copies its size and cells into the controller,
// settles the puzzle cell and then lets SetLevel create the objects. The order matters because
// SetLevel picks each template from the final cell code.
void LevelController::BuildReadBoard(Board board, bool cached, bool withColor) {
    GameFlow* gc = flow.get();
    xSize = board.xSize;
    ySize = board.ySize;
    height = board.height;
    // The longest side sets the view: a 5 by 4 by 3 board gives 5 * 10 + 40 = 90. The same size
    // goes to the zoom control, so both begin from one value.
    const float camSize = float(std::max({xSize, ySize, height})) * 10.f + 40.f;
    if (gc) {
        if (Camera* cam = gc->GameCamera()) cam->orthographicSize = camSize;
        gc->SetZoomSize(camSize);
    }
    blocks = std::move(board.blocks);
    // Without colours the old colour list is not touched here; ClearAllBlock is what empties it.
    if (withColor) blockColors = std::move(board.blockColors);
    const bool hasPuzzleCell = Contains(blocks, Code(BlockType::PUZZLE));
    Data* data = Data::Instance;

    // A cached board is restored as it was stored, so no new puzzle cell is drawn for it.
    // havePuzzle must already tell whether a fragment was stored with it, as LoadCachedLevel
    // arranges.
    if (cached && !withColor) {
        // The board shows a puzzle cell but no fragment id came with it, so one is fetched now.
        // Without Data the id is -1, and EndLevel then hands out no fragment.
        if (hasPuzzleCell && !havePuzzle) {
            havePuzzle = true;
            puzzleFragId = data ? data->GetPuzzleFragmentId() : -1;
        }
        SetLevel(false);
        // The fragment was picked up before the board was cached: show it as gained.
        if (!hasPuzzleCell && havePuzzle && gc) gc->SetPuzzleIconFrag();
        return;
    }
    // Only a fresh board outside the challenge and daily modes, whose level is still listed in
    // levelHavePuzzle, may be given a puzzle cell. An id of -1 means there is no fragment to give,
    // and the board stays plain.
    if (!cached && !challenge && !daily && data && Contains(data->levelHavePuzzle, currentLevel)) {
        puzzleFragId = data->GetPuzzleFragmentId();
        if (puzzleFragId == -1) {
            havePuzzle = false;
        } else if (!blocks.empty()) {
            havePuzzle = true;
            // The index is drawn over the whole cell list, whatever code the cell held, and the
            // puzzle code replaces it.
            blocks[size_t(Random::Engine().Range(0, int(blocks.size())))] = Code(BlockType::PUZZLE);
        }
    }
    SetLevel(withColor);
}

// With ok true the list has at least one entry; with ok false it is empty. That lets PlayLine tell
// a failed read from a resource whose lines are merely bad. The split yields views into the local
// text, so each line is copied before the text goes out of scope.
std::vector<std::string> LevelController::ReadLines(const std::string& resource, bool& ok) {
    std::optional<std::string> text = Resources::LoadText(resource);
    ok = text.has_value();
    if (!ok) return {};
    std::vector<std::string> lines;
    for (std::string_view line : SplitResourceLines(*text)) lines.emplace_back(line);
    // A text without a line feed is one line, even an empty one.
    if (lines.empty()) lines.emplace_back();
    return lines;
}

// An empty result means that no resource is configured. The callers then skip the read and leave
// ok false, which brings PlayLine to its board without blocks.
std::string LevelController::CurrentLevelsFile() const {
    if (levelsFile.empty()) {
        LogError("No level resource configured");
        return {};
    }
    const int difficult = difficulty;
    if (difficult < 0 || difficult >= int(levelsFile.size())) {
        // A difficulty that names no set still plays levels: the first set stands in.
        LogError("No level resource for difficulty " + std::to_string(difficult) + " (" +
                 std::to_string(levelsFile.size()) + " configured); playing \"" + levelsFile[0] + "\"");
        return levelsFile[0];
    }
    return levelsFile[size_t(difficult)];
}

// An empty result means the line can be played. The board parsed here is thrown away, so a line
// that passes is parsed a second time when it is built.
std::string LevelController::LineProblem(std::string_view line, bool withColor) {
    const LevelParseResult parsed = withColor ? ParseColoredLevelString(line) : ParseLevelString(line);
    if (!parsed.ok) return parsed.error;
    if (!HasBlock(parsed.board.blocks)) return "it holds no block to remove";
    return {};
}

bool LevelController::HasBlock(const std::vector<int>& cells) {
    return std::any_of(cells.begin(), cells.end(), [](int code) { return IsOccupied(code); });
}

// Returns an empty string when the resource has at least one playable line within the levels in
// use, otherwise the reason it does not. Single bad lines only cause warnings, since PlayLine
// steps over them during play.
std::string LevelController::LevelsFileProblem(const std::string& resource, int maxLevel) {
    // A path separator or a dot name could lead the path out of the levels folder, so such names
    // are refused before a path is made.
    if (resource.empty() || resource.find_first_of("/\\") != std::string::npos || resource == "." ||
        resource == "..")
        return "\"" + resource + "\" is not the name of a file in the levels folder";
    const std::filesystem::path path = Resources::TextPath(resource);
    // With an error code passed in, the file query reports trouble as false instead of throwing,
    // so an unreachable path ends up as not found.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return "\"" + resource + "\" not found (" + path.string() + ")";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) return "\"" + resource + "\" cannot be read (" + path.string() + ")";
    // The split lines are views into this string, so it has to stay alive and unchanged for as
    // long as they are read.
    const std::string content = text.str();
    const std::vector<std::string_view> lines = SplitResourceLines(content);
    if (lines.empty()) return "\"" + resource + "\" is empty (" + path.string() + ")";
    // Lines past maxLevel are not checked: 300 lines with maxLevel 200 means 200 checks. At least
    // one line is examined even when maxLevel is 0 or less.
    const int count = std::min(int(lines.size()), std::max(maxLevel, 1));
    constexpr int kWarnedLines = 5;  // a file of bad lines gets a few warnings and a count
    int playable = 0, bad = 0;
    std::string firstProblem;
    for (int i = 0; i < count; ++i) {
        const std::string problem = LineProblem(lines[size_t(i)], false);
        if (problem.empty()) {
            ++playable;
            continue;
        }
        if (firstProblem.empty()) firstProblem = "line " + std::to_string(i + 1) + ": " + problem;
        if (++bad <= kWarnedLines)
            LogWarning("Level resource \"" + resource + "\" line " + std::to_string(i + 1) +
                       " cannot be played (" + problem + "); it will be skipped");
    }
    // With 8 bad lines, the first 5 get a warning each and this one adds the total of 8.
    if (bad > kWarnedLines)
        LogWarning("Level resource \"" + resource + "\": " + std::to_string(bad) +
                   " lines in all cannot be played");
    if (playable == 0)
        return "\"" + resource + "\" holds no level that can be played (" + path.string() + "; " +
               firstProblem + ")";
    if (int(lines.size()) < maxLevel)
        LogWarning("Level resource \"" + resource + "\" holds " + std::to_string(lines.size()) +
                   " lines for " + std::to_string(maxLevel) + " levels: the levels past its end are skipped");
    return {};
}

// Plays the line at index, or the nearest usable one, and ends with either a built board or
// ShowUnplayableBoard. It does not clear an earlier board; that is left to the caller.
void LevelController::PlayLine(const std::string& resource, const std::vector<std::string>& lines, int index,
                               bool ok, bool withColor) {
    if (!ok || lines.empty()) {
        LogError("Level resource \"" + resource + "\" cannot be read: no board to play");
        ShowUnplayableBoard();
        return;
    }
    // The numbered levels stop at maxLevel even when the file runs on.
    const int count = withColor || maxLevel <= 0 ? int(lines.size()) : std::min(int(lines.size()), maxLevel);
    // count is at least 1 here, because an empty list has already returned and maxLevel limits it
    // only when positive. The clamp therefore has a valid range.
    const int wanted = std::clamp(index, 0, count - 1);
    if (wanted != index)
        LogError("Level resource \"" + resource + "\" has no level index " + std::to_string(index) +
                 " (it has " + std::to_string(count) + "): playing index " + std::to_string(wanted));
    // A line that cannot be played is passed over, never counted as won: the next playable
    // line is shown, else the closest one before it.
    for (int step = 0; step < count; ++step) {
        // Goes forward to the end first, then backward from just before the wanted line. With 5
        // lines and index 3 wanted, the steps give 3, 4, 2, 1, 0, so each line is tried once.
        const int candidate = wanted + step < count ? wanted + step : wanted - (step - (count - 1 - wanted));
        const std::string& line = lines[size_t(candidate)];
        const std::string problem = LineProblem(line, withColor);
        if (!problem.empty()) {
            LogError("Level resource \"" + resource + "\" line " + std::to_string(candidate + 1) +
                     " cannot be played (" + problem + "); skipped");
            continue;
        }
        // The index is set before the board is built, because BuildReadBoard looks up currentLevel
        // to decide on a puzzle cell. The label is renewed only when another line replaced the
        // wanted one; the callers have already shown the wanted number.
        if (withColor) {
            currentColoredLevel = candidate;
        } else if (candidate != currentLevel) {
            currentLevel = candidate;
            SetLevelLabel();
        }
        if (withColor ? GetLevelFromStringWithColor(line, false) : GetLevelFromString(line, false)) return;
    }
    LogError("Level resource \"" + resource + "\" holds no level that can be played: no board to play");
    ShowUnplayableBoard();
}

void LevelController::ShowUnplayableBoard() {
    // Nothing is built, so play never starts and nothing can be won; the level list and the
    // other modes stay open to the player.
    xSize = ySize = height = 0;
    blocks.clear();
    blockColors.clear();
    // An empty cell list reads as cleared in CheckEndGame and an empty object list reads as landed
    // in CheckStart. With both flags down, Update asks neither question.
    checkingInteract = false;
    started = false;
}

void LevelController::SetLevelLabel() {
    if (GameFlow* gc = flow.get()) gc->ShowLevelLabel("Level " + std::to_string(currentLevel + 1));
}

// Loads the stored current level. It leaves the scene as it is, so LoadCachedLevel and
// BackToNumberedLevels clear the old board before they call it.
void LevelController::GetInitLevel() {
    const std::string resource = CurrentLevelsFile();
    bool ok = false;
    const std::vector<std::string> lines =
        resource.empty() ? std::vector<std::string>{} : ReadLines(resource, ok);
    currentLevel = SavedBoards::CurrentLevel();
    // A damaged stored index is held to the open levels before anything is shown or paid for it.
    if (const std::string fault = SavedBoards::LevelFault(keys::kCurrentLevel, currentLevel, maxLevel);
        !fault.empty()) {
        // The index is corrected ahead of SetLevelLabel and PlayLine, so neither sees the damaged
        // number.
        const int used = SavedBoards::PlayableLevel(currentLevel, maxLevel);
        LogError("Stored " + fault + "; playing level index " + std::to_string(used) + " instead");
        currentLevel = used;
    }
    SetLevelLabel();
    PlayLine(resource, lines, currentLevel, ok, false);
}

void LevelController::GetNextLevel() {
    // The last level has index maxLevel - 1 and nothing follows it, so the call returns with the
    // present board and stored level unchanged.
    if (currentLevel == maxLevel - 1) return;
    if (GameFlow* gc = flow.get()) gc->UnlockNewFeature();
    challenge = false;
    ++currentLevel;
    // EndLevel stores this same step when an ordinary numbered board is cleared. Storing it here
    // as well covers a call that did not follow such a clear.
    SavedBoards::AdvanceToLevel(currentLevel);
    SetLevelLabel();
    ClearAllBlock(false);
    const std::string resource = CurrentLevelsFile();
    bool ok = false;
    const std::vector<std::string> lines =
        resource.empty() ? std::vector<std::string>{} : ReadLines(resource, ok);
    PlayLine(resource, lines, currentLevel, ok, false);
}

// Reads the line again and builds it as a fresh board, so the puzzle cell is drawn anew while the
// level is still listed for one. ClearAllBlock also drops the challenge and daily flags, so what
// comes back is the numbered level.
void LevelController::RestartLevel() {
    ClearAllBlock(false);
    SetLevelLabel();
    const std::string resource = CurrentLevelsFile();
    bool ok = false;
    const std::vector<std::string> lines =
        resource.empty() ? std::vector<std::string>{} : ReadLines(resource, ok);
    PlayLine(resource, lines, currentLevel, ok, false);
}

// Starts the coloured set at its first line and notes how many lines it has, without touching
// currentLevel or the stored progress.
void LevelController::GetColoredLevel() {
    ClearAllBlock(false);
    bool ok = false;
    const std::vector<std::string> lines = ReadLines(kColoredLevelsResource, ok);
    maxColoredLevel = ok ? int(lines.size()) : 0;
    currentColoredLevel = 0;
    PlayLine(kColoredLevelsResource, lines, currentColoredLevel, ok, true);
}

void LevelController::GetNextColoredLevel() {
    ClearAllBlock(false);
    bool ok = false;
    const std::vector<std::string> lines = ReadLines(kColoredLevelsResource, ok);
    maxColoredLevel = ok ? int(lines.size()) : 0;
    // Wraps after the last line: with 10 lines, index 9 leads to 0. After a failed read the
    // maximum is 0, so the index is 0 as well.
    currentColoredLevel = currentColoredLevel + 1 >= maxColoredLevel ? 0 : currentColoredLevel + 1;
    PlayLine(kColoredLevelsResource, lines, currentColoredLevel, ok, true);
}

// Removed cells are 0 in blocks, so the stored string describes the board as it stands now and not
// the line it was built from.
void LevelController::SaveCurrentLevel() {
    // puzzleFragId outlives the board it was drawn for; only a puzzle board has one pending.
    SavedBoards::SaveNumbered(
        {currentLevel, havePuzzle ? puzzleFragId : -1, WriteCachedLevelString(CurrentBoard())});
}

void LevelController::ClearCachedLevel() {
    SavedBoards::DropNumbered();
}

// Restores the stored board in steps that each may set failure, and any failure leads to
// GetInitLevel. The level number is checked first, because the label and the puzzle rule depend on
// it.
void LevelController::LoadCachedLevel() {
    ClearAllBlock(false);
    const SavedBoards::NumberedCache cache = SavedBoards::Numbered();
    currentLevel = cache.level;
    // The label counts from 1: a damaged level number must not reach it before it is checked.
    std::string failure = SavedBoards::LevelFault(keys::kCachedLevel, currentLevel, maxLevel);
    if (!failure.empty()) failure = "stored " + failure;
    if (failure.empty()) SetLevelLabel();
    puzzleFragId = cache.fragmentId;
    // Older saves cached the id of an earlier puzzle board with a level that has none.
    if (puzzleFragId >= 0 && currentLevel < Data::kFirstPuzzleLevel) puzzleFragId = -1;
    Log("load puzzleFragId = " + std::to_string(puzzleFragId));
    // Has to be set after ClearAllBlock, which lowers it, and before the board is read, because
    // the cached branch of BuildReadBoard uses it. A stored id with no puzzle cell on the board
    // means the fragment was already picked up.
    havePuzzle = puzzleFragId >= 0;
    if (failure.empty() && !GetLevelFromString(cache.board, true)) {
        failure = "stored \"" + std::string(keys::kCachedLevelData) + "\" is not a board the game plays (" +
                  readError_ + ")";
    }
    if (failure.empty()) return;
    // The cache is left as it is; the stored current level is played instead.
    LogError("Cached board not restored: " + failure + "; loading the current level");
    // The failed attempt may have raised havePuzzle from the cache; clearing again lowers it
    // before the fresh level is built.
    ClearAllBlock(false);
    GetInitLevel();
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void LevelController::SetLevel(bool withColor) {
    Transform* parent = blockParent.get();
    if (dresser) dresser->StartBoard();  // a new board draws its own random colours
    occlusion_.Forget();                 // the old board's flags go; the new one's follow its blocks
    peelStale_ = true;
    peelDepth_ = 0;
    // The counter also goes up in ClearAllBlock, in RemoveCell and when the peel depth changes, so
    // a reader holding an old value can tell that the board or its view has changed.
    ++revision_;
    for (int i = 0; i < int(blocks.size()); ++i) {
        const int code = blocks[size_t(i)];
        const bool placeholder = code == kPlaceholderCode;
        const bool puzzleCell = code == Code(BlockType::PUZZLE);
        // Any code other than the placeholder and the puzzle code uses the base block. Those two
        // keep the look of their own templates, as ApplySkin is not called for them.
        const Template& tmpl = placeholder ? nullObject : puzzleCell ? basePuzzleBlock : baseBlock;
        GameObject* obj = Instantiate(tmpl, parent);
        // The entry is added even when no object was created. Skipping it would shift all later
        // objects away from their cells.
        blockList.push_back(obj);
        if (!obj) continue;
        if (!placeholder && !puzzleCell) ApplySkin(*obj, i, withColor);
        const FlyInStart start = GetFlyInStart(xSize, ySize, height, i);
        obj->transform()->SetLocalEulerAngles(start.rotation);
        obj->transform()->SetLocalPosition(start.position);
        // The object starts at its fly-in pose while the block is told its resting position and
        // rotation, its delay and its travel time. Update learns of the landing through
        // canInteract.
        if (Block* b = obj->GetComponent<Block>()) {
            b->id = i;
            b->type = code;
            b->targetPos = GetOriginPos(i);
            b->targetRot = GetRotation(code);
            b->delayTime = start.delay;
            b->moveTime = moveTime;
        }
        obj->SetActive(true);
    }
    // Hands the board to Update, which polls CheckStart until the blocks have landed and only then
    // raises started.
    checkingInteract = true;
    // Update adds time during the fly-in as well as during play. EndLevel rounds the sum to tenths
    // of a second: 12.34 becomes int(123.4 + 0.5) = 123.
    boardSeconds = 0.f;
    // Every block is in flight, so nothing is hidden yet; each one that arrives covers its
    // neighbours from then on.
    occlusion_.BoardArriving(xSize, ySize, height, cullByView, blockParent);
}

// Brings the controller back to a state with no board and no special mode, so a caller that wants
// the challenge or daily mode has to set its flag after this call. Passing true keeps the rotation
// of the block parent, while false puts it back to the starting tilt.
void LevelController::ClearAllBlock(bool reloadEnless) {
    playTut = false;
    SetActive(handTut, false);
    SetActive(tutRotate, false);
    SetActive(tutTap, false);
    checkingInteract = false;
    challenge = false;
    started = false;
    havePuzzle = false;
    boardChanged_ = false;  // the change was to a board that is gone
    if (GameFlow* gc = flow.get()) gc->HidePuzzleFragIcons();
    if (challengeHook) challengeHook->BoardEmptied();
    // The flag is lowered before the hook runs, so a clear requested from inside the hook does not
    // report the daily board a second time.
    if (daily) {
        daily = false;
        if (dailyHook) dailyHook->DailyBoardEmptied();
    }
    occlusion_.Forget();
    peelStale_ = true;
    peelDepth_ = 0;
    ++revision_;
    blocks.clear();
    blockColors.clear();
    blockList.clear();
    if (Transform* parent = blockParent.get()) {
        // Loops over a copy of the child list, because destroying a child may change the list
        // being walked. Loose objects under the same parent go too.
        for (Transform* child : std::vector<Transform*>(parent->children())) Destroy(child->gameObject());
        if (!reloadEnless) parent->SetLocalEulerAngles(Vector3(-10.f, 10.f, 0.f));
    }
}

// Null stands for an index out of range, an object that is gone or an object without a Block, so
// callers need only one test.
Block* LevelController::BlockAt(int index) const {
    if (index < 0 || index >= int(blockList.size())) return nullptr;
    GameObject* obj = blockList[size_t(index)].get();
    return obj ? obj->GetComponent<Block>() : nullptr;
}

// True once each occupied cell's block accepts input. Empty cells, loose objects past the cell
// list and missing blocks do not hold the start back.
bool LevelController::CheckStart() const {
    for (int i = 0; i < int(blockList.size()); ++i) {
        if (i >= int(blocks.size()) || !IsOccupied(blocks[size_t(i)])) continue;
        Block* b = BlockAt(i);
        if (b && !b->canInteract) return false;
    }
    return true;
}

// Also true for a board with no cells at all, which is why Update asks only while started is set.
bool LevelController::CheckEndGame() const {
    return std::none_of(blocks.begin(), blocks.end(), [](int code) { return IsOccupied(code); });
}

void LevelController::Update() {
    if (dresser)
        if (std::optional<Color> background = dresser->Background())
            if (Camera* cam = Camera::main()) cam->backgroundColor = *background;
    GameFlow* gc = flow.get();

    // Runs once per board, on the frame the last block has landed, because checkingInteract is
    // lowered below. Levels from index 4 on show the button; earlier ones run the tutorial step
    // instead.
    if (checkingInteract && CheckStart()) {
        if (!challenge && !daily) {
            if (currentLevel >= 4) {
                if (gc) gc->BtnAdNormalShow();
            } else {
                playTut = false;
                TutorialStep();
            }
        }
        started = true;
        checkingInteract = false;
        occlusion_.BoardLanded(xSize, ySize, height, cullByView, blockParent);
    }

    const float dt = Time::deltaTime();
    if (started || checkingInteract) boardSeconds += dt;
    // EndLevel lowers started, so a cleared board is ended and paid for once even though its cells
    // stay empty on later frames.
    if (started) {
        if (challenge && challengeHook) challengeHook->PlayFrame();
        if (CheckEndGame()) EndLevel();
    }

    if (Image* hand = HandImage()) {
        // The alpha moves by hiddingSpeed per second: at speed 2 and a frame of 0.02 seconds it
        // changes by 0.04. A step can overshoot 0 or 1, so the ends are tested with inequalities.
        if (hiddingTut) {
            hand->color.a -= hiddingSpeed * dt;
            if (hand->color.a <= 0) {
                hiddingTut = false;
                SetActive(handTut, false);
            }
        }
        if (showingTut) {
            hand->color.a += hiddingSpeed * dt;
            if (hand->color.a >= 1) showingTut = false;
        }
    }
}

void LevelController::LateUpdate() {
    if (!boardChanged_) return;
    // Lowered before the exits below, so a change that is not to be stored is forgotten instead of
    // being tried again on the next frame. Several removals in one frame, as in AutoEscape, lead
    // to a single store.
    boardChanged_ = false;
    // A cleared board is the level end's to store (it drops the cache); endless mode keeps its
    // own stages, and the editor's board is no level.
    if (CheckEndGame()) return;
    if (GameFlow* gc = flow.get(); gc && (gc->EndlessRunning() || gc->Editing())) return;
    // The day's board is played in one sitting; it must not take the numbered board's cache.
    if (daily) return;
    if (challenge) {
        if (challengeHook) challengeHook->CacheBoard();
        return;
    }
    SaveCurrentLevel();
}

void LevelController::EndLevel() {
    SetActive(tutTap, false);  // done what it said
    if (daily) {
        // The day's board unlocks, pays and reports nothing; its record is the daily mode's.
        PlayerPrefs::WriteGroup group;
        started = false;
        if (dailyHook) dailyHook->DailyCleared();
        return;
    }
    Data* data = Data::Instance;
    // Both parts are needed: havePuzzle can be true with an id of -1 when no fragment was
    // available. The id is copied next because the member is reset before the events go out.
    const bool gainsFragment = havePuzzle && puzzleFragId >= 0;
    const int gained = puzzleFragId;
    BoardClearRecorded cleared;
    cleared.level = currentLevel;
    cleared.challenge = challenge;
    cleared.challengeId = challenge && challengeHook ? challengeHook->ChallengeId() : -1;
    cleared.fragmentId = gainsFragment ? gained : -1;
    {
        // Everything the finished board changes reaches the save as one commit: a kill keeps
        // the level unfinished and unpaid, or finished, paid, unlocked and its fragment owned.
        PlayerPrefs::WriteGroup group;
        // With maxLevel 100, clearing index 98 unlocks 99, while clearing 99 unlocks nothing. The
        // lookup keeps a replayed level from adding the same entry twice.
        if (data && currentLevel + 1 < maxLevel && !Contains(data->unlockedLevels, currentLevel + 1)) {
            data->AddUnlockedLevel(currentLevel + 1);
            cleared.unlockedLevel = currentLevel + 1;
        }
        started = false;
        if (gainsFragment) {
            if (data) {
                auto& list = data->levelHavePuzzle;
                // Taking the level off the list keeps a replay from drawing another puzzle cell
                // for it.
                list.erase(std::remove(list.begin(), list.end(), currentLevel), list.end());
                data->AddPuzzleFragment(gained);
            }
            SavedBoards::DropNumberedFragment();
            puzzleFragId = -1;
        }
        // A numbered level's clear counts in the player's statistics, here and only here.
        if (!challenge && !editWithColor)
            PlayerStats::RecordLevelClear(currentLevel, int(boardSeconds * 10.f + 0.5f),
                                          PlayerStats::Today());
        // A finished board is cached no more (a challenge keeps the numbered cache and drops
        // its own, so a kill before the popup cannot bring a won challenge back). A numbered
        // level also stores the move to the next one here: a kill while the popup stands must
        // not send the player back to the level just cleared, to be paid for it again.
        if (challenge)
            SavedBoards::DropChallenge();
        else if (!editWithColor && currentLevel + 1 < maxLevel)
            SavedBoards::AdvanceToLevel(currentLevel + 1);
        else
            ClearCachedLevel();
        // The level events and the pay join this commit.
        BoardEvents::Main().boardCleared.Emit(cleared);
    }
    // Sent after the write group has closed, so listeners to this event find the result already in
    // the save. Listeners to boardCleared run inside the group, and their writes belong to the
    // same commit.
    BoardEvents::Main().boardClearRecorded.Emit(cleared);
}

// Update calls this after landing, for levels below index 4 outside the challenge and daily modes.
// Index 3 has the rotation hint and indexes 0 to 2 the pointing hand; MarkOnce limits each of
// these to its first showing.
void LevelController::TutorialStep() {
    // The first board says in words what the hand shows, every time: it is the one board a
    // newcomer meets before anything else.
    SetActive(tutTap, currentLevel == 0);
    if (currentLevel == 3) {
        if (PlayerSettings::MarkOnce(keys::kTutRotate)) {
            SetActive(tutRotate, true);
        } else {
            SetActive(tutRotate, false);
        }
    } else if (currentLevel >= 0 && currentLevel <= 2) {
        SetActive(tutRotate, false);
        if (PlayerSettings::MarkOnce(keys::TutKey(currentLevel))) {
            playTut = true;
            ShowTut();
        }
    }
}

// The picture is expected on the first child of the hand object. Without it the result is null and
// Update skips the fade.
Image* LevelController::HandImage() const {
    GameObject* hand = handTut.get();
    if (!hand) return nullptr;
    Transform* child = hand->transform()->GetChild(0);
    return child ? child->gameObject()->GetComponent<Image>() : nullptr;
}

// Points at the first block in cell order that can leave, using the form of the move check that
// makes nothing bump. It relies on the blocks being at rest, since the hand is placed once and
// does not follow its target.
void LevelController::ShowTut() {
    for (int i = 0; i < int(blocks.size()); ++i) {
        const int code = blocks[size_t(i)];
        if (!IsOccupied(code) || !CheckFreeToMove(i, code)) continue;
        hiddingTut = false;
        GameObject* hand = handTut.get();
        GameObject* target = i < int(blockList.size()) ? blockList[size_t(i)].get() : nullptr;
        if (hand && target) {
            const Vector3 p =
                WorldToScreenSpace(target->transform()->position(), Camera::main(), canvasTut.get());
            hand->transform()->SetLocalPosition(Vector3(p.x, p.y, 0.f));
            hand->SetActive(true);
        }
        showingTut = true;
        Log("Show");
        return;
    }
}

// Only turns the fade around; the hand stays active until Update has brought its alpha down to 0.
// Each of the two flags is lowered where the other is raised, so the fades do not work against
// each other.
void LevelController::HideTut() {
    hiddingTut = true;
    showingTut = false;
}

Vector3 LevelController::WorldToScreenSpace(const Vector3& worldPos, Camera* cam, RectTransform* area) {
    if (!cam) return Vector3(0.f);
    const Vector3 screen = cam->WorldToScreenPoint(worldPos);
    if (!area) return Vector3(screen.x, screen.y, 0.f);
    const glm::mat3 toScreen = area->LocalToScreen();
    // A matrix with a determinant near zero, for instance from a scale of 0, has no usable
    // inverse, so the plain screen point is returned. Otherwise the inverse undoes the area's
    // placement: with scale 2 and offset (100, 50), screen point (300, 150) becomes local (100,
    // 50).
    if (std::fabs(glm::determinant(toScreen)) < 1e-12f) return Vector3(screen.x, screen.y, 0.f);
    const glm::vec3 local = glm::inverse(toScreen) * glm::vec3(screen.x, screen.y, 1.f);
    return Vector3(local.x, local.y, 0.f);
}

// ---------------------------------------------------------------------------------------------
// Board changes

void LevelController::RemoveCell(int id) {
    if (id < 0 || id >= int(blocks.size())) return;
    // Only the cell is emptied. Its object stays in blockList, so the block can finish its way out
    // while the rules already treat the cell as free.
    blocks[size_t(id)] = 0;
    // An empty cell covers nothing, whatever its object is still doing.
    occlusion_.BlockUncovered(id);
    // Must be raised before the depth is applied again below, or SetPeelDepth would use the layers
    // from before the removal.
    peelStale_ = true;
    ++revision_;
    // The cubes the hole uncovered are surface now: a peeled view follows at once.
    if (peelDepth_ > 0) SetPeelDepth(peelDepth_);
    MarkBoardChanged();
}

// A loose block has an object but no cell. Added past the end of the cell list, it is passed over
// by CheckStart and Covers, which both compare the index with the size of blocks.
void LevelController::AddLooseBlock(GameObject& obj) {
    blockList.push_back(&obj);
    occlusion_.ShowAll();
}

// Does the same for a batch, but reserves the space and resets the occlusion just once. Null
// pointers are dropped here and take up no entry.
void LevelController::AddLooseBlocks(const std::vector<GameObject*>& objs) {
    blockList.reserve(blockList.size() + objs.size());
    for (GameObject* obj : objs)
        if (obj) blockList.push_back(obj);
    occlusion_.ShowAll();
}

// Takes the object off the list without destroying it; false means it was not there. Later entries
// move down by one index, so removing an object that belongs to a cell would break the match
// between blockList and blocks.
bool LevelController::RemoveLooseBlock(const GameObject& obj) {
    auto it = std::find_if(blockList.begin(), blockList.end(),
                           [&](const ObjectRef<GameObject>& ref) { return ref.get() == &obj; });
    if (it == blockList.end()) return false;
    blockList.erase(it);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Move rule and hints

bool LevelController::CheckFreeToMove(int id, int type) const {
    return quillow::CheckFreeToMove(xSize, ySize, height, blocks, id, type);
}

MoveCheck LevelController::CheckMove(int id, int type) const {
    return quillow::CheckMove(xSize, ySize, height, blocks, id, type);
}

// Unlike the form that takes an id, this one acts on the scene: a blocked move starts the bump
// towards the stopping cell and sends the event. When the way is free it only says so, and the
// caller has to start the move and empty the cell.
bool LevelController::CheckFreeToMove(Block& block) {
    const MoveCheck check = CheckMove(block.id, block.type);
    if (!check.free) {
        block.FailMove(GetOriginPos(check.stopCell) + 2.f * block.Down());
        BoardEvents::Main().blockBumped.Emit({block.id, block.stageId, false});
    }
    return check.free;
}

// Plays one hint. If cells 1 and 3 are blocked and 5 is the first free one, blocks 1 and 3 bump
// and 5 leaves. If none is free, each occupied block bumps and no cell is removed.
void LevelController::GetNextMove() {
    const int next = FindNextMove(CurrentBoard());
    // Every occupied cell before the free one is asked through the block form, so it bumps.
    const int asked = next < 0 ? int(blocks.size()) : next;
    for (int i = 0; i < asked; ++i) {
        if (!IsOccupied(blocks[size_t(i)])) continue;
        if (Block* b = BlockAt(i)) CheckFreeToMove(*b);
    }
    if (next < 0) return;
    Log("Move:" + std::to_string(next));
    if (Block* b = BlockAt(next)) b->MoveAway();
    // The cell is emptied even if its block object is missing, so the board state moves on
    // regardless of the scene.
    RemoveCell(next);
}

// Removes up to three blocks and stops early once the board is cleared. A pass that finds no free
// block changes nothing.
void LevelController::AutoEscape() {
    for (int pass = 0; pass < 3; ++pass) {
        // Each pass chooses after the previous removal, so a block just freed can be next.
        const int next = FindNextMove(CurrentBoard());
        if (next >= 0) {
            // The first freed block is brought into view; the stack turns while it sets off.
            if (GameFlow* gc = flow.get(); pass == 0 && gc) gc->TurnToShowCell(next);
            if (Block* b = BlockAt(next)) {
                if (b->puzzle)
                    b->PuzzleBlockDisappear();
                else
                    b->MoveAway();
            }
            RemoveCell(next);
        }
        if (CheckEndGame()) return;
    }
}

// ---------------------------------------------------------------------------------------------
// Appearance

Color LevelController::SkinBodyColor() const {
    return dresser ? dresser->RestBodyColor() : Color::White();
}

void LevelController::ApplySkin(GameObject& obj, int cellIndex, bool withColor) {
    if (!dresser) return;
    MaterialPtr cellMaterial;
    if (withColor) {
        const int c =
            cellIndex >= 0 && cellIndex < int(blockColors.size()) ? blockColors[size_t(cellIndex)] : 0;
        // A cell without a colour entry uses material 0. An index outside the material list leaves
        // the pointer empty: with 6 materials, colour 9 passes none to the dresser.
        if (c >= 0 && c < int(baseColorMaterials.size())) cellMaterial = baseColorMaterials[size_t(c)];
    }
    dresser->DressBoardBlock(obj, withColor, cellMaterial);
}

// A cell can be empty while its object is still leaving, so both the code and the object are
// checked. Placeholder and puzzle cells are refused, which leaves them the look of their
// templates.
bool LevelController::Restylable(int cell) const {
    if (cell < 0 || cell >= int(blocks.size()) || cell >= int(blockList.size())) return false;
    const int code = blocks[size_t(cell)];
    if (code == 0 || code == kPlaceholderCode || code == Code(BlockType::PUZZLE)) return false;
    GameObject* obj = blockList[size_t(cell)].get();
    if (!obj || obj->destroyPending()) return false;
    // Only objects that still have a mesh to dress.
    std::vector<Renderer*> renderers = obj->GetComponentsInChildren<Renderer>(true);
    return !renderers.empty() && dynamic_cast<MeshRenderer*>(renderers[0]);
}

// Begins a new round of the dresser's per-board choices, as SetLevel does, then dresses each
// remaining block without using the colour list.
void LevelController::ChangeSkin() {
    if (!dresser) return;
    dresser->StartBoard();
    for (int i = 0; i < int(blocks.size()); ++i)
        if (Restylable(i)) ApplySkin(*blockList[size_t(i)].get(), i, false);
}

// Changes only the body colour and keeps the dresser's current choices for the board. Taking the
// first renderer is valid because Restylable has just confirmed that there is one.
void LevelController::ChangeColor() {
    if (!dresser) return;
    for (int i = 0; i < int(blocks.size()); ++i)
        if (Restylable(i))
            dresser->RecolorBody(*blockList[size_t(i)]->GetComponentsInChildren<Renderer>(true)[0]);
}

// ---------------------------------------------------------------------------------------------
// Hidden blocks

int LevelController::CellCount() const {
    // Counts objects, not cells, so loose blocks are included and the result can exceed the size
    // of blocks.
    return int(blockList.size());
}

// A block hides its neighbours only while it is drawn and resting in its cell. Blocks in flight,
// leaving, bumping or scaled to nothing do not count, since the cubes behind them can be seen.
bool LevelController::Covers(int index) const {
    if (index < 0 || index >= int(blockList.size())) return false;
    if (index >= int(blocks.size()) || !IsOccupied(blocks[size_t(index)])) return false;
    GameObject* obj = blockList[size_t(index)].get();
    if (!obj || !obj->activeInHierarchy()) return false;
    Block* b = obj->GetComponent<Block>();
    if (!b || b->movingAway || b->hide || b->failMove || b->failMoveBack || !b->canInteract) return false;
    // A peeled cube is not drawn, so the cubes behind it are in sight.
    if (Peeled(index)) return false;
    return obj->transform()->localScale().x > 0.f;
}

// ---------------------------------------------------------------------------------------------
// Peel view

const std::vector<int>& LevelController::PeelLayersNow() {
    // The layers are worked out only when asked for after a change, so a run of changes between
    // two reads costs one calculation.
    if (peelStale_) {
        peelLayers_ = PeelLayers(xSize, ySize, height, blocks);
        peelStale_ = false;
    }
    return peelLayers_;
}

int LevelController::DeepestPeelLayer() {
    return DeepestLayer(PeelLayersNow());
}

void LevelController::SetPeelDepth(int depth) {
    // Asking for the deepest layer also refreshes stale layers. Peeled answers false while they
    // are stale, so this must come before the occlusion is read again.
    const int deepest = DeepestPeelLayer();
    // A negative deepest layer is raised to 0 to keep the range valid. If the deepest layer is 2,
    // a request for 5 becomes 2, which hides layers 0 and 1 and leaves layer 2 in view.
    depth = std::clamp(depth, 0, std::max(deepest, 0));
    // Remembers the old state so that going back to depth 0 also triggers a reread; otherwise the
    // peeled cubes would stay hidden.
    const bool wasPeeled = peelDepth_ > 0;
    if (depth != peelDepth_) ++revision_;
    peelDepth_ = depth;
    // Every cell is read again: which cubes cover changed with the depth or with the board.
    if (wasPeeled || depth > 0) occlusion_.Reread();
}

// Cycles through the depths: with a deepest layer of 2 the calls give 1, 2, 0 and then 1 again.
void LevelController::StepPeel() {
    const int deepest = DeepestPeelLayer();
    SetPeelDepth(peelDepth_ >= deepest ? 0 : peelDepth_ + 1);
}

// True for cells whose layer lies below the current depth. A negative layer is not peeled at any
// depth.
bool LevelController::Peeled(int index) const {
    if (peelDepth_ <= 0 || peelStale_ || index < 0 || index >= int(peelLayers_.size())) return false;
    const int layer = peelLayers_[size_t(index)];
    return layer >= 0 && layer < peelDepth_;
}

void LevelController::Show(int index, const CellOcclusion& view) {
    GameObject* obj = index >= 0 && index < int(blockList.size()) ? blockList[size_t(index)].get() : nullptr;
    if (!obj) return;
    const bool peeled = Peeled(index);
    for (Renderer* r : obj->GetComponentsInChildren<Renderer>(true)) {
        // Either reason is enough to hide a renderer, so a peeled cube stays out of sight even
        // where the occlusion view would show it.
        r->hidden = view.hidden || peeled;
        r->openSides = view.openSides;
        r->occlusionGrid = view.grid;
    }
}

// The board is cleared first because GetInitLevel does not do it. With a game flow the buttons are
// set and LevelMode takes over; without one the stored level is loaded directly.
void BackToNumberedLevels(LevelController* lc, GameFlow* gc) {
    if (!lc) return;
    lc->ClearAllBlock(false);
    if (!gc) {
        lc->GetInitLevel();
        return;
    }
    gc->SetActiveBtnLevel2(false);
    gc->SetActiveFeatureBtn(true);
    gc->LevelMode();
}

}  // namespace quillow
