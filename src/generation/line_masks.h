// LineMasks: one bit per cell of every grid line (rows, column lines and pillars; sides up to 64),
// so the blockers ahead of a block, the nearest block on each side of a cell and the blocks whose
// line crosses a cell come out of a mask or two instead of a line walk. Working memory of the
// generator's growth pass and of the validator's play; built from a board, then kept up to date.
#pragma once
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "rules/board.h"

namespace quillow {

// Bits of one line below and above position i (i in 0..63).
constexpr uint64_t BitsBelow(int i) {
    return (1ull << i) - 1;
}
constexpr uint64_t BitsAbove(int i) {
    return ~((2ull << i) - 1);  // at 63 the shift leaves 0, so no bit is above
}
static_assert(BitsAbove(63) == 0 && BitsAbove(62) == 1ull << 63);
// Position of the highest or lowest set bit; -1 when none is set.
constexpr int HighestBit(uint64_t bits) {
    return bits ? 63 - __builtin_clzll(bits) : -1;
}
constexpr int LowestBit(uint64_t bits) {
    return bits ? __builtin_ctzll(bits) : -1;
}

// Calls f(base + stride*i) for every set bit i of `bits`, lowest first.
template <class F>
void ForEachBit(uint64_t bits, int base, int stride, F&& f) {
    while (bits) {
        f(base + stride * __builtin_ctzll(bits));
        bits &= bits - 1;
    }
}

class LineMasks {
public:
    static bool Fits(int xSize, int ySize, int height) {
        return xSize >= 1 && ySize >= 1 && height >= 1 && xSize <= 64 && ySize <= 64 && height <= 64;
    }

    // Reads which cells of `blocks` are occupied (cells past its end are empty). With
    // `trackDirections`, also which hold a block of each arrow code, for ForEachPointingAt; the
    // validator's play only removes blocks and does without. Sizes must pass Fits.
    void Build(int xSize, int ySize, int height, std::span<const int> blocks, bool trackDirections) {
        const size_t n = size_t(xSize) * size_t(ySize) * size_t(height);
        // The coordinate tables outlive a build, so a generator reusing one size maps cells only once.
        // Walked in index order (x fastest), so no cell needs a division to find its place.
        if (xs_ != xSize || ys_ != ySize || hs_ != height || coords_.size() != n) {
            xs_ = xSize, ys_ = ySize, hs_ = height, layer_ = xSize * ySize;
            coords_.resize(n);
            size_t i = 0;
            for (int h = 0; h < height; ++h)
                for (int y = 0; y < ySize; ++y)
                    for (int x = 0; x < xSize; ++x, ++i)
                        coords_[i] = uint32_t(x) | uint32_t(y) << 8 | uint32_t(h) << 16;
        }
        rows_.assign(size_t(ySize) * size_t(height), 0);
        columns_.assign(size_t(xSize) * size_t(height), 0);
        pillars_.assign(size_t(xSize) * size_t(ySize), 0);
        directions_ = trackDirections;
        dirPillars_.assign(directions_ ? 2 * pillars_.size() : 0, 0);
        dirRows_.assign(directions_ ? 2 * rows_.size() : 0, 0);
        dirColumns_.assign(directions_ ? 2 * columns_.size() : 0, 0);
        const size_t live = blocks.size() < n ? blocks.size() : n;
        if (directions_) {
            for (size_t i = 0; i < live; ++i)
                if (IsOccupied(blocks[i])) Set(int(i), blocks[i]);
            return;
        }
        // Row by row, without branching on the cells: a board's cells hold no pattern to predict.
        const int* cell = blocks.data();
        for (int h = 0; h < height; ++h)
            for (int y = 0; y < ySize; ++y) {
                const size_t start = (size_t(h) * size_t(ySize) + size_t(y)) * size_t(xSize);
                if (start >= live) return;
                const int count = int(std::min(size_t(xSize), live - start));
                uint64_t* column = &columns_[size_t(xs_) * size_t(h)];
                uint64_t* pillar = &pillars_[size_t(xs_) * size_t(y)];
                uint64_t row = 0;
                for (int x = 0; x < count; ++x, ++cell) {
                    const uint64_t bit = IsOccupied(*cell) ? 1 : 0;
                    row |= bit << x;
                    column[x] |= bit << y;
                    pillar[x] |= bit << h;
                }
                Row(y, h) = row;
            }
    }

    int XSize() const { return xs_; }
    int YSize() const { return ys_; }
    int Height() const { return hs_; }
    int X(int cell) const { return int(coords_[size_t(cell)] & 0xFF); }
    int Y(int cell) const { return int(coords_[size_t(cell)] >> 8 & 0xFF); }
    int H(int cell) const { return int(coords_[size_t(cell)] >> 16); }

    // Marks the cell occupied by a block of `code`.
    void Set(int cell, int code) {
        const int x = X(cell), y = Y(cell), h = H(cell);
        Row(y, h) |= 1ull << x;
        Column(x, h) |= 1ull << y;
        Pillar(x, y) |= 1ull << h;
        if (directions_ && IsArrow(code)) DirMask(code, x, y, h) |= 1ull << Position(code, x, y, h);
    }

    // Marks the cell empty; only for builds without directions, whose blocks only ever leave.
    void Clear(int cell) {
        const int x = X(cell), y = Y(cell), h = H(cell);
        Row(y, h) &= ~(1ull << x);
        Column(x, h) &= ~(1ull << y);
        Pillar(x, y) &= ~(1ull << h);
    }

    // Occupied cells on the line of a block of `code` at `cell`: bit i stands for cell base + stride*i.
    // 0 for codes without a line.
    uint64_t LineBits(int cell, int code, int& base, int& stride) const {
        const int x = X(cell), y = Y(cell), h = H(cell);
        switch (code) {
            case Code(BlockType::DOWN):
                base = x + xs_ * y, stride = layer_;
                return Pillar(x, y) & BitsBelow(h);
            case Code(BlockType::UP):
                base = x + xs_ * y, stride = layer_;
                return Pillar(x, y) & BitsAbove(h);
            case Code(BlockType::LEFT):
                base = layer_ * h + xs_ * y, stride = 1;
                return Row(y, h) & BitsBelow(x);
            case Code(BlockType::RIGHT):
                base = layer_ * h + xs_ * y, stride = 1;
                return Row(y, h) & BitsAbove(x);
            case Code(BlockType::BACK):
                base = x + layer_ * h, stride = xs_;
                return Column(x, h) & BitsBelow(y);
            case Code(BlockType::FRONT):
                base = x + layer_ * h, stride = xs_;
                return Column(x, h) & BitsAbove(y);
            default:
                base = 0, stride = 0;
                return 0;
        }
    }

    // LineBits for every arrow code at once, indexed by code (entries of other codes untouched):
    // one read of the cell's three lines serves a search over all six directions. `facing` holds
    // the blocks ahead that point back at the cell (a block there of that code would face them);
    // it needs a build with directions and is 0 without.
    struct Ahead {
        uint64_t bits;
        uint64_t facing;
        int base;
        int stride;
    };
    void AllLineBits(int cell, Ahead* byCode) const {
        const int x = X(cell), y = Y(cell), h = H(cell);
        const uint64_t row = Row(y, h), column = Column(x, h), pillar = Pillar(x, y);
        const int rowBase = layer_ * h + xs_ * y, columnBase = x + layer_ * h, pillarBase = x + xs_ * y;
        const uint64_t below[3] = {BitsBelow(x), BitsBelow(y), BitsBelow(h)};
        const uint64_t above[3] = {BitsAbove(x), BitsAbove(y), BitsAbove(h)};
        uint64_t p[2] = {0, 0}, r[2] = {0, 0}, c[2] = {0, 0};
        if (directions_) {
            const uint64_t* dp = &dirPillars_[2 * PillarIndex(x, y)];
            const uint64_t* dr = &dirRows_[2 * RowIndex(y, h)];
            const uint64_t* dc = &dirColumns_[2 * ColumnIndex(x, h)];
            p[0] = dp[0], p[1] = dp[1], r[0] = dr[0], r[1] = dr[1], c[0] = dc[0], c[1] = dc[1];
        }
        // Pairs hold the lower code of the axis first: DOWN/UP, LEFT/RIGHT, BACK/FRONT.
        byCode[Code(BlockType::DOWN)] = {pillar & below[2], p[1] & below[2], pillarBase, layer_};
        byCode[Code(BlockType::UP)] = {pillar & above[2], p[0] & above[2], pillarBase, layer_};
        byCode[Code(BlockType::LEFT)] = {row & below[0], r[1] & below[0], rowBase, 1};
        byCode[Code(BlockType::RIGHT)] = {row & above[0], r[0] & above[0], rowBase, 1};
        byCode[Code(BlockType::BACK)] = {column & below[1], c[1] & below[1], columnBase, xs_};
        byCode[Code(BlockType::FRONT)] = {column & above[1], c[0] & above[1], columnBase, xs_};
    }

    // LineBits as an Ahead (facing left 0), computed by axis instead of a switch on the code:
    // searches that hop from block to block meet the codes in no order a branch could learn.
    Ahead LineAhead(int cell, int code) const {
        if (!IsArrow(code)) return {0, 0, 0, 0};
        const int x = X(cell), y = Y(cell), h = H(cell);
        const int axis = (code - 1) >> 1;  // 0 pillar (DOWN, UP), 1 row (LEFT, RIGHT), 2 column
        const int pos[3] = {h, x, y};
        const uint64_t line[3] = {Pillar(x, y), Row(y, h), Column(x, h)};
        const int base[3] = {x + xs_ * y, layer_ * h + xs_ * y, x + layer_ * h};
        const int stride[3] = {layer_, 1, xs_};
        const int at = pos[axis];
        const uint64_t ahead = (code & 1) ? BitsBelow(at) : BitsAbove(at);  // odd codes run down
        return {line[axis] & ahead, 0, base[axis], stride[axis]};
    }

    // The move rule on the masks: no occupied cell ahead (codes without a line are free).
    bool LineClear(int cell, int code) const {
        int base = 0, stride = 0;
        return LineBits(cell, code, base, stride) == 0;
    }

    // Calls f(neighbour, facingCode) for the nearest occupied cell on each of the six sides of
    // `cell`, with the code a block there would have to hold to face `cell`.
    template <class F>
    void ForEachNearest(int cell, F&& f) const {
        const int x = X(cell), y = Y(cell), h = H(cell);
        const uint64_t row = Row(y, h), column = Column(x, h), pillar = Pillar(x, y);
        const int rowBase = cell - x, columnBase = cell - xs_ * y, pillarBase = cell - layer_ * h;
        Nearest(HighestBit(row & BitsBelow(x)), rowBase, 1, Code(BlockType::RIGHT), f);
        Nearest(LowestBit(row & BitsAbove(x)), rowBase, 1, Code(BlockType::LEFT), f);
        Nearest(HighestBit(column & BitsBelow(y)), columnBase, xs_, Code(BlockType::FRONT), f);
        Nearest(LowestBit(column & BitsAbove(y)), columnBase, xs_, Code(BlockType::BACK), f);
        Nearest(HighestBit(pillar & BitsBelow(h)), pillarBase, layer_, Code(BlockType::UP), f);
        Nearest(LowestBit(pillar & BitsAbove(h)), pillarBase, layer_, Code(BlockType::DOWN), f);
    }

    // Calls f(end, freeCode) for the first and the last occupied cell of every line, with the
    // code that leaves the line from that end: the arrow blocks free before any removal are
    // exactly the ends that hold their line's code.
    template <class F>
    void ForEachLineEnd(F&& f) const {
        for (int h = 0; h < hs_; ++h)
            for (int y = 0; y < ys_; ++y)
                Ends(Row(y, h), layer_ * h + xs_ * y, 1, Code(BlockType::LEFT), Code(BlockType::RIGHT), f);
        for (int h = 0; h < hs_; ++h)
            for (int x = 0; x < xs_; ++x)
                Ends(Column(x, h), x + layer_ * h, xs_, Code(BlockType::BACK), Code(BlockType::FRONT), f);
        for (int y = 0; y < ys_; ++y)
            for (int x = 0; x < xs_; ++x)
                Ends(Pillar(x, y), x + xs_ * y, layer_, Code(BlockType::DOWN), Code(BlockType::UP), f);
    }

    // Marks the cell empty (as Clear) and calls f(neighbour, facingCode) for the nearest occupied
    // cell on each side that now has nothing beyond it on the far side, with the code a block
    // there needs to face the emptied cell. Such a block had only this cell ahead, so a
    // neighbour holding facingCode is free now and was not before. Sides in ForEachNearest's order.
    template <class F>
    void ClearAndForEachNewEnd(int cell, F&& f) {
        const int x = X(cell), y = Y(cell), h = H(cell);
        uint64_t& row = Row(y, h);
        uint64_t& column = Column(x, h);
        uint64_t& pillar = Pillar(x, y);
        row &= ~(1ull << x);
        column &= ~(1ull << y);
        pillar &= ~(1ull << h);
        NewEnds(row, x, cell - x, 1, Code(BlockType::RIGHT), Code(BlockType::LEFT), f);
        NewEnds(column, y, cell - xs_ * y, xs_, Code(BlockType::FRONT), Code(BlockType::BACK), f);
        NewEnds(pillar, h, cell - layer_ * h, layer_, Code(BlockType::UP), Code(BlockType::DOWN), f);
    }

    // Calls f(block) for every arrow block whose line runs through `cell`; needs a build with
    // directions.
    template <class F>
    void ForEachPointingAt(int cell, F&& f) const {
        const int x = X(cell), y = Y(cell), h = H(cell);
        const int rowBase = layer_ * h + xs_ * y, columnBase = x + layer_ * h, pillarBase = x + xs_ * y;
        const uint64_t* r = &dirRows_[2 * RowIndex(y, h)];
        const uint64_t* c = &dirColumns_[2 * ColumnIndex(x, h)];
        const uint64_t* p = &dirPillars_[2 * PillarIndex(x, y)];
        // A block points at the cell from the side its code leaves away from: RIGHT blocks below x, ...
        ForEachBit(r[1] & BitsBelow(x), rowBase, 1, f);
        ForEachBit(r[0] & BitsAbove(x), rowBase, 1, f);
        ForEachBit(c[1] & BitsBelow(y), columnBase, xs_, f);
        ForEachBit(c[0] & BitsAbove(y), columnBase, xs_, f);
        ForEachBit(p[1] & BitsBelow(h), pillarBase, layer_, f);
        ForEachBit(p[0] & BitsAbove(h), pillarBase, layer_, f);
    }

    // Calls f(block) for the nearest block of each arrow code whose line runs through `cell`, at
    // most six: each farther one of a code has the nearer one on its own line, so whatever holds
    // for waiting on the cell through the nearest holds through it for the rest. Needs directions.
    template <class F>
    void ForEachNearestPointingAt(int cell, F&& f) const {
        const int x = X(cell), y = Y(cell), h = H(cell);
        const int rowBase = layer_ * h + xs_ * y, columnBase = x + layer_ * h, pillarBase = x + xs_ * y;
        const uint64_t* r = &dirRows_[2 * RowIndex(y, h)];
        const uint64_t* c = &dirColumns_[2 * ColumnIndex(x, h)];
        const uint64_t* p = &dirPillars_[2 * PillarIndex(x, y)];
        Pointing(HighestBit(r[1] & BitsBelow(x)), rowBase, 1, f);
        Pointing(LowestBit(r[0] & BitsAbove(x)), rowBase, 1, f);
        Pointing(HighestBit(c[1] & BitsBelow(y)), columnBase, xs_, f);
        Pointing(LowestBit(c[0] & BitsAbove(y)), columnBase, xs_, f);
        Pointing(HighestBit(p[1] & BitsBelow(h)), pillarBase, layer_, f);
        Pointing(LowestBit(p[0] & BitsAbove(h)), pillarBase, layer_, f);
    }

    // ForEachNearestPointingAt without branches: the six nearest blocks (RIGHT, LEFT, FRONT, BACK,
    // UP, DOWN), each `none` when that code has no block pointing at the cell.
    void NearestPointingAt(int cell, int none, int* out) const {
        const int x = X(cell), y = Y(cell), h = H(cell);
        const int rowBase = layer_ * h + xs_ * y, columnBase = x + layer_ * h, pillarBase = x + xs_ * y;
        const uint64_t* r = &dirRows_[2 * RowIndex(y, h)];
        const uint64_t* c = &dirColumns_[2 * ColumnIndex(x, h)];
        const uint64_t* p = &dirPillars_[2 * PillarIndex(x, y)];
        out[0] = Highest(r[1] & BitsBelow(x), rowBase, 1, none);
        out[1] = Lowest(r[0] & BitsAbove(x), rowBase, 1, none);
        out[2] = Highest(c[1] & BitsBelow(y), columnBase, xs_, none);
        out[3] = Lowest(c[0] & BitsAbove(y), columnBase, xs_, none);
        out[4] = Highest(p[1] & BitsBelow(h), pillarBase, layer_, none);
        out[5] = Lowest(p[0] & BitsAbove(h), pillarBase, layer_, none);
    }

private:
    static int Highest(uint64_t bits, int base, int stride, int none) {
        const int at = base + stride * (63 - __builtin_clzll(bits | 1));
        return none ^ ((at ^ none) & -int(bits != 0));  // a select, not a branch
    }
    static int Lowest(uint64_t bits, int base, int stride, int none) {
        const int at = base + stride * __builtin_ctzll(bits | 1ull << 63);
        return none ^ ((at ^ none) & -int(bits != 0));
    }

    // Lines are numbered per axis: rows by (y,h), column lines by (x,h), pillars by (x,y).
    size_t RowIndex(int y, int h) const { return size_t(y + ys_ * h); }
    size_t ColumnIndex(int x, int h) const { return size_t(x + xs_ * h); }
    size_t PillarIndex(int x, int y) const { return size_t(x + xs_ * y); }
    uint64_t& Row(int y, int h) { return rows_[RowIndex(y, h)]; }
    uint64_t& Column(int x, int h) { return columns_[ColumnIndex(x, h)]; }
    uint64_t& Pillar(int x, int y) { return pillars_[PillarIndex(x, y)]; }
    uint64_t Row(int y, int h) const { return rows_[RowIndex(y, h)]; }
    uint64_t Column(int x, int h) const { return columns_[ColumnIndex(x, h)]; }
    uint64_t Pillar(int x, int y) const { return pillars_[PillarIndex(x, y)]; }

    // The line an arrow code runs along, and the cell's bit on it.
    static bool Vertical(int code) { return code <= Code(BlockType::UP); }
    static bool AlongRow(int code) { return code <= Code(BlockType::RIGHT); }
    // The direction mask of `code` on the cell's line; each line keeps its axis's two codes side
    // by side, the lower code first.
    uint64_t& DirMask(int code, int x, int y, int h) {
        const size_t low = size_t((code - 1) & 1);
        return Vertical(code)   ? dirPillars_[2 * PillarIndex(x, y) + low]
               : AlongRow(code) ? dirRows_[2 * RowIndex(y, h) + low]
                                : dirColumns_[2 * ColumnIndex(x, h) + low];
    }
    static int Position(int code, int x, int y, int h) { return Vertical(code) ? h : AlongRow(code) ? x : y; }

    template <class F>
    static void Nearest(int bit, int base, int stride, int facingCode, F& f) {
        if (bit >= 0) f(base + stride * bit, facingCode);
    }
    template <class F>
    static void Pointing(int bit, int base, int stride, F& f) {
        if (bit >= 0) f(base + stride * bit);
    }
    template <class F>
    static void Ends(uint64_t line, int base, int stride, int lowCode, int highCode, F& f) {
        if (!line) return;
        f(base + stride * LowestBit(line), lowCode);
        f(base + stride * HighestBit(line), highCode);
    }
    // `line` no longer holds bit i: the nearest cell below faces up the line (highCode), the
    // nearest above faces down it (lowCode); each is a new end when the other side is empty.
    template <class F>
    static void NewEnds(uint64_t line, int i, int base, int stride, int highCode, int lowCode, F& f) {
        const uint64_t below = line & BitsBelow(i), above = line & BitsAbove(i);
        if (below && !above) f(base + stride * HighestBit(below), highCode);
        if (above && !below) f(base + stride * LowestBit(above), lowCode);
    }

    int xs_ = 0, ys_ = 0, hs_ = 0, layer_ = 0;
    bool directions_ = false;
    std::vector<uint32_t> coords_;                    // x | y << 8 | h << 16 per cell
    std::vector<uint64_t> rows_, columns_, pillars_;  // occupancy per line
    // Blocks of each arrow code on its axis's lines, two masks per line (DOWN/UP, LEFT/RIGHT,
    // BACK/FRONT), so the nearest blocks facing a cell come from three cache lines.
    std::vector<uint64_t> dirPillars_, dirRows_, dirColumns_;
};

}  // namespace quillow
