#include "core/board_occlusion.h"

#include <algorithm>
#include <glm/mat3x3.hpp>

#include "rules/board.h"

namespace quillow {

void BoardOcclusion::BoardLanded(int xSize, int ySize, int height, bool cullByView,
                                 const ObjectRef<Transform>& space) {
    Forget();
    const int cells = xSize * ySize * height;
    // Forget has already run, so a count that does not match leaves solid_ empty and nothing is
    // culled until a later landing succeeds.
    if (xSize <= 0 || ySize <= 0 || height <= 0 || cells_.CellCount() != cells) return;
    xSize_ = xSize;
    ySize_ = ySize;
    height_ = height;
    cullByView_ = cullByView;
    solid_.assign(size_t(cells), 0);
    for (int i = 0; i < cells; ++i) solid_[size_t(i)] = cells_.Covers(i) ? 1 : 0;
    if (cullByView_) {
        open_ = GridOcclusion::OpenSides(xSize_, ySize_, height_, solid_);
        if (!grid_) {
            grid_ = std::make_shared<OcclusionGrid>();
            // The board lays columns along local z, rows along x and layers along y.
            grid_->axes = glm::mat3(glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0));
        }
        // The grid object is kept from board to board, and views that still hold the pointer see
        // the new space.
        grid_->space = space;
    }
    // Runs only once all flags and open sides are filled in, because each result also reads its
    // neighbours.
    for (int i = 0; i < cells; ++i) Apply(i);
}

void BoardOcclusion::BoardArriving(int xSize, int ySize, int height, bool cullByView,
                                   const ObjectRef<Transform>& space) {
    // The same reading as a landing: the blocks in flight are simply not solid yet.
    BoardLanded(xSize, ySize, height, cullByView, space);
}

void BoardOcclusion::BlockUncovered(int index) {
    if (solid_.empty() || index < 0) return;
    // The flags can no longer be matched to the owner's cells, so no single cell can be corrected
    // and everything is shown.
    if (!Active()) {
        ShowAll();
        return;
    }
    if (index < int(solid_.size())) SetSolid(index, 0);
}

void BoardOcclusion::BlockCovers(int index) {
    if (!Active() || index < 0 || index >= int(solid_.size())) return;
    SetSolid(index, cells_.Covers(index) ? 1 : 0);
}

void BoardOcclusion::Reread() {
    if (!Active()) {
        const CellOcclusion shown;
        for (int i = 0, n = cells_.CellCount(); i < n; ++i) cells_.Show(i, shown);
        return;
    }
    const int cells = int(solid_.size());
    for (int i = 0; i < cells; ++i) solid_[size_t(i)] = cells_.Covers(i) ? 1 : 0;
    if (cullByView_) open_ = GridOcclusion::OpenSides(xSize_, ySize_, height_, solid_);
    for (int i = 0; i < cells; ++i) Apply(i);
}

void BoardOcclusion::ShowAll() {
    Forget();
    // Cells no landing has given a view are drawn as they are: a board of loose blocks that
    // grows batch by batch is not walked again for each batch.
    if (!viewsGiven_) return;
    viewsGiven_ = false;
    const CellOcclusion shown;
    for (int i = 0, n = cells_.CellCount(); i < n; ++i) cells_.Show(i, shown);
}

void BoardOcclusion::Forget() {
    solid_.clear();
    open_.clear();
}

bool BoardOcclusion::Active() const {
    const int cells = xSize_ * ySize_ * height_;
    return cells > 0 && int(solid_.size()) == cells && cells_.CellCount() == cells;
}

void BoardOcclusion::SetSolid(int index, uint8_t solid) {
    if (solid_[size_t(index)] == solid) return;
    solid_[size_t(index)] = solid;
    // The flag reaches the hidden flags and open sides one step away, and through those the
    // view sides two steps away.
    const int reach = cullByView_ ? 2 : 1;
    // The box is clipped to the grid: a change in the middle of a large board refreshes 27 cells
    // at reach 1 and 125 at reach 2, fewer near an edge.
    const GridPos c = CellCoords(xSize_, ySize_, index);
    auto forBox = [&](int r, auto&& fn) {
        for (int h = std::max(c.h - r, 0); h <= std::min(c.h + r, height_ - 1); ++h)
            for (int y = std::max(c.y - r, 0); y <= std::min(c.y + r, ySize_ - 1); ++y)
                for (int x = std::max(c.x - r, 0); x <= std::min(c.x + r, xSize_ - 1); ++x)
                    fn(CellIndex(xSize_, ySize_, x, y, h));
    };
    if (cullByView_)
        forBox(1, [&](int i) {
            // Open sides are renewed before the Apply pass, since ViewSides merges those of up to
            // 26 neighbours.
            open_[size_t(i)] = GridOcclusion::OpenSidesOf(xSize_, ySize_, height_, solid_, i);
        });
    forBox(reach, [&](int i) { Apply(i); });
}

uint32_t BoardOcclusion::ViewSides(int index) const {
    uint32_t sides = open_[size_t(index)];
    int around[26];
    const int n = GridOcclusion::Neighbours(xSize_, ySize_, height_, index, around);
    for (int k = 0; k < n; ++k) sides |= open_[size_t(around[k])];
    return sides & GridOcclusion::kAllSides;
}

void BoardOcclusion::Apply(int index) {
    CellOcclusion view;
    // A cell that is not solid has every side open: a block in motion is never culled.
    const uint32_t open = cullByView_ ? open_[size_t(index)]
                                      : GridOcclusion::OpenSidesOf(xSize_, ySize_, height_, solid_, index);
    view.hidden = open == 0;
    if (cullByView_) {
        view.openSides = ViewSides(index);
        view.grid = grid_;
    }
    viewsGiven_ = true;
    cells_.Show(index, view);
}

}  // namespace quillow
