// LineMasks: one bit per cell of every grid line (rows, column lines and pillars; sides up to 64),
// so the blockers ahead of a block, the nearest block on each side of a cell and the blocks whose
// line crosses a cell come out of a mask or two instead of a line walk. Working memory of the
// generator's growth pass and of the validator's play; built from a board, then kept up to date.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "core/board.h"

namespace quillow {

// Bits of one line below and above position i (i in 0..63).
constexpr uint64_t BitsBelow(int i) {
    return (1ull << i) - 1;
}
constexpr uint64_t BitsAbove(int i) {
    return i >= 63 ? 0 : ~((2ull << i) - 1);
}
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
        if (xs_ != xSize || ys_ != ySize || hs_ != height || cx_.size() != n) {
            xs_ = xSize, ys_ = ySize, hs_ = height, layer_ = xSize * ySize;
            cx_.resize(n), cy_.resize(n), ch_.resize(n);
            for (size_t i = 0; i < n; ++i) {
                const GridPos p = CellCoords(xSize, ySize, int(i));
                cx_[i] = uint8_t(p.x), cy_[i] = uint8_t(p.y), ch_[i] = uint8_t(p.h);
            }
        }
        rows_.assign(size_t(ySize) * size_t(height), 0);
        columns_.assign(size_t(xSize) * size_t(height), 0);
        pillars_.assign(size_t(xSize) * size_t(ySize), 0);
        directions_ = trackDirections;
        for (auto& m : dir_) m.clear();
        if (directions_) {
            for (int code : {Code(BlockType::DOWN), Code(BlockType::UP)})
                dir_[code].assign(pillars_.size(), 0);
            for (int code : {Code(BlockType::LEFT), Code(BlockType::RIGHT)})
                dir_[code].assign(rows_.size(), 0);
            for (int code : {Code(BlockType::BACK), Code(BlockType::FRONT)})
                dir_[code].assign(columns_.size(), 0);
        }
        const size_t live = blocks.size() < n ? blocks.size() : n;
        for (size_t i = 0; i < live; ++i)
            if (IsOccupied(blocks[i])) Set(int(i), blocks[i]);
    }

    int X(int cell) const { return cx_[size_t(cell)]; }
    int Y(int cell) const { return cy_[size_t(cell)]; }
    int H(int cell) const { return ch_[size_t(cell)]; }

    // Marks the cell occupied by a block of `code`.
    void Set(int cell, int code) {
        const int x = X(cell), y = Y(cell), h = H(cell);
        Row(y, h) |= 1ull << x;
        Column(x, h) |= 1ull << y;
        Pillar(x, y) |= 1ull << h;
        if (directions_ && IsArrow(code))
            dir_[code][LineIndex(code, x, y, h)] |= 1ull << Position(code, x, y, h);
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

    // Calls f(block) for every arrow block whose line runs through `cell`; needs a build with
    // directions.
    template <class F>
    void ForEachPointingAt(int cell, F&& f) const {
        const int x = X(cell), y = Y(cell), h = H(cell);
        const int rowBase = layer_ * h + xs_ * y, columnBase = x + layer_ * h, pillarBase = x + xs_ * y;
        // A block points at the cell from the side its code leaves away from: RIGHT blocks below x, ...
        ForEachBit(dir_[Code(BlockType::RIGHT)][RowIndex(y, h)] & BitsBelow(x), rowBase, 1, f);
        ForEachBit(dir_[Code(BlockType::LEFT)][RowIndex(y, h)] & BitsAbove(x), rowBase, 1, f);
        ForEachBit(dir_[Code(BlockType::FRONT)][ColumnIndex(x, h)] & BitsBelow(y), columnBase, xs_, f);
        ForEachBit(dir_[Code(BlockType::BACK)][ColumnIndex(x, h)] & BitsAbove(y), columnBase, xs_, f);
        ForEachBit(dir_[Code(BlockType::UP)][PillarIndex(x, y)] & BitsBelow(h), pillarBase, layer_, f);
        ForEachBit(dir_[Code(BlockType::DOWN)][PillarIndex(x, y)] & BitsAbove(h), pillarBase, layer_, f);
    }

private:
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
    size_t LineIndex(int code, int x, int y, int h) const {
        return Vertical(code) ? PillarIndex(x, y) : AlongRow(code) ? RowIndex(y, h) : ColumnIndex(x, h);
    }
    static int Position(int code, int x, int y, int h) { return Vertical(code) ? h : AlongRow(code) ? x : y; }

    template <class F>
    static void Nearest(int bit, int base, int stride, int facingCode, F& f) {
        if (bit >= 0) f(base + stride * bit, facingCode);
    }

    int xs_ = 0, ys_ = 0, hs_ = 0, layer_ = 0;
    bool directions_ = false;
    std::vector<uint8_t> cx_, cy_, ch_;                      // grid coordinates per cell
    std::vector<uint64_t> rows_, columns_, pillars_;         // occupancy per line
    std::vector<uint64_t> dir_[Code(BlockType::FRONT) + 1];  // per arrow code, on that code's lines
};

}  // namespace quillow
