// The board as plain data: grid sizes, one cell code per cell, and the pure functions that map a
// cell to its grid coordinates and to its place, orientation and fly-in start in the stack.
// Owned by whoever holds a board (LevelController, the validator, tools); no state of its own.
#pragma once
#include <glm/vec3.hpp>
#include <span>
#include <vector>

namespace quillow {

// The cell code of a block: the direction it leaves in. Cells hold plain ints so that the
// placeholder -1 and codes read from outside input fit the same list.
enum class BlockType : int {
    NONE = 0,  // a block has left this cell during play
    DOWN = 1,
    UP = 2,
    LEFT = 3,
    RIGHT = 4,
    BACK = 5,
    FRONT = 6,
    PUZZLE = 7,
};

// An empty cell that still gets a placeholder object.
inline constexpr int kPlaceholderCode = -1;
// Lowest and highest codes a level string may hold.
inline constexpr int kMinCellCode = -1;
inline constexpr int kMaxCellCode = 7;

constexpr int Code(BlockType type) {
    return static_cast<int>(type);
}

// The one occupancy test shared by the move rule, the start test and the end test.
constexpr bool IsOccupied(int code) {
    return code != 0 && code != kPlaceholderCode;
}

// True for the six arrow codes 1..6 (the ones that have a line to scan).
constexpr bool IsArrow(int code) {
    return code >= Code(BlockType::DOWN) && code <= Code(BlockType::FRONT);
}

// The six arrow codes in code order: DOWN, UP, LEFT, RIGHT, BACK, FRONT.
inline constexpr int kArrowCodes[] = {Code(BlockType::DOWN),  Code(BlockType::UP),   Code(BlockType::LEFT),
                                      Code(BlockType::RIGHT), Code(BlockType::BACK), Code(BlockType::FRONT)};

struct GridPos {
    int x = 0;  // column
    int y = 0;  // row
    int h = 0;  // layer
    bool operator==(const GridPos&) const = default;
};

struct Board {
    int xSize = 0;                 // columns
    int ySize = 0;                 // rows
    int height = 0;                // layers
    std::vector<int> blocks;       // one code per cell, in cell-index order
    std::vector<int> blockColors;  // one colour index per cell; empty unless read from a coloured string

    int CellCount() const { return xSize * ySize * height; }
    bool operator==(const Board&) const = default;
};

// index = x + xSize*y + xSize*ySize*h, and back with integer division. Inline: the generator's
// search maps a cell on every step.
constexpr int CellIndex(int xSize, int ySize, int x, int y, int h) {
    return x + xSize * y + xSize * ySize * h;
}
constexpr GridPos CellCoords(int xSize, int ySize, int index) {
    const int layer = xSize * ySize;
    if (layer <= 0) return {};  // no grid to map into
    const int rest = index % layer;
    return {rest % xSize, rest / xSize, index / layer};
}
inline int CellIndex(const Board& board, GridPos p) {
    return CellIndex(board.xSize, board.ySize, p.x, p.y, p.h);
}
inline GridPos CellCoords(const Board& board, int index) {
    return CellCoords(board.xSize, board.ySize, index);
}

// Local position of a cell in the block parent's space: rows along x, layers along y, columns
// along z, 10 units apart, centred (plus 5 on an even size).
glm::vec3 GetOriginPos(int xSize, int ySize, int height, int id);
inline glm::vec3 GetOriginPos(const Board& board, int id) {
    return GetOriginPos(board.xSize, board.ySize, board.height, id);
}

// Euler angles in degrees whose local down axis is the block's way out; (0,0,0) for other codes.
glm::vec3 GetRotation(int type);

// Fly-in start delay in seconds from the cell's centred offsets; never below 0.01.
float GetDelayTime(int sizeX, int sizeY, int heightZ, int x, int y, int z);

// Where and when a spawned cell object starts its flight to GetOriginPos / GetRotation.
struct FlyInStart {
    glm::vec3 position{0.0f};  // local start position
    glm::vec3 rotation{0.0f};  // local start Euler angles, degrees
    float delay = 0.0f;        // seconds before it starts
};
FlyInStart GetFlyInStart(int xSize, int ySize, int height, int id);
inline FlyInStart GetFlyInStart(const Board& board, int id) {
    return GetFlyInStart(board.xSize, board.ySize, board.height, id);
}

}  // namespace quillow
