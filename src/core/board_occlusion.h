// BoardOcclusion: which blocks of the board in play the renderer may skip (enclosed on all 26
// sides, or with culling by view facing away). Owned by LevelController, which tells it when the
// board lands; blocks tell it when they stop covering their neighbours and when they cover again.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/object.h"
#include "platform/render/grid_occlusion.h"

namespace quillow {

class Transform;

// What one cell's renderers are given. The default is a block drawn as it is.
struct CellOcclusion {
    bool hidden = false;
    uint32_t openSides = GridOcclusion::kAllSides;
    std::shared_ptr<const OcclusionGrid> grid;  // null: not culled by view
};

// The cells a BoardOcclusion works on, as its owner holds them.
class OcclusionCells {
public:
    virtual ~OcclusionCells() = default;
    // The number of cell objects the owner holds; the grid describes them only while it matches.
    virtual int CellCount() const = 0;
    // The cell's block is in its place, at rest and opaque, so it hides what lies behind it.
    virtual bool Covers(int index) const = 0;
    // Hands a cell's result to its block's renderers.
    virtual void Show(int index, const CellOcclusion& view) = 0;
};

class BoardOcclusion {
public:
    explicit BoardOcclusion(OcclusionCells& cells) : cells_(cells) {}

    // Every block of the board has landed: each cell's flag is read and each cell shown. The
    // view-culling data (open sides, the grid laid in `space`) exists only with `cullByView`.
    void BoardLanded(int xSize, int ySize, int height, bool cullByView, const ObjectRef<Transform>& space);
    // A new board's blocks have set off towards their cells: each cell's flag is read (a block
    // still flying covers nothing) and each cell shown. From then on each block that arrives
    // reports it (BlockCovers), so the middle, which arrives first, stops being drawn once the
    // blocks around it are in place, long before the whole board has landed.
    void BoardArriving(int xSize, int ySize, int height, bool cullByView, const ObjectRef<Transform>& space);
    // A block starts to move (leaves, bumps, is nudged, shrinks) or is gone: it covers nothing
    // from now on, so it and its neighbours are shown again before the next frame is drawn.
    void BlockUncovered(int index);
    // A block is back in its cell after a bump or a nudge, or has arrived on a new board: it
    // covers its neighbours again if it really is at rest.
    void BlockCovers(int index);
    // Which cells cover changed for a reason of the owner's (the peel view): every cell's flag
    // is read again and every cell shown. Before a landing, every cell is shown as it is.
    void Reread();
    // Shows every cell and culls nothing until the next landing (the cells no longer match the grid).
    void ShowAll();
    // A new board, or none: nothing is hidden until it lands. The cells are not touched.
    void Forget();

private:
    // True while the flags describe the owner's cells (same count, flags set at landing).
    bool Active() const;
    // Gives a changed cell its flag and refreshes the cells whose result it reaches.
    void SetSolid(int index, uint8_t solid);
    // The sides a cell is culled by: its own open sides and its neighbours'. The gaps between
    // rounded blocks let a ray cross the corner of a solid cell, so a block just behind the
    // surface can show where four front blocks meet.
    uint32_t ViewSides(int index) const;
    void Apply(int index);

    OcclusionCells& cells_;
    int xSize_ = 0, ySize_ = 0, height_ = 0;
    bool cullByView_ = false;
    std::vector<uint8_t> solid_;  // one flag per cell; empty until the board lands
    std::vector<uint32_t> open_;  // per cell its open sides; kept only while culling by view
    std::shared_ptr<OcclusionGrid> grid_;
    bool viewsGiven_ = false;  // some cell may still carry a view a landing gave it
};

}  // namespace quillow
