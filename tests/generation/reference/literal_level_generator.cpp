/*
 * Fills a box-shaped grid of block codes by growing outward from seed cells, using plain loops and
 * list searches. A queue of cell ids drives the growth: each cell taken from the front tries its
 * six neighbours in shuffled order, and a neighbour gets a code and joins the queue. With
 * GenBlockNew the code comes from a recursive search for directions that can still leave the
 * board; with GenBlock it points back at the cell it grew from. The steps share blocks, the grid
 * sizes and one random source, so the order of draws decides the result.
 */
#include "generation/reference/literal_level_generator.h"

#include <algorithm>

namespace quillow::reference {

// Refuses ids off the grid, still queued or already expanded. No cell is therefore queued twice by
// growth, which is what makes the growth loop end.
bool LiteralLevelGenerator::Check(int id, const std::vector<int>& ids, const std::vector<int>& doneIds,
                                  int size) const {
    if (id < 0 || id >= size) return false;
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) return false;
    if (std::find(doneIds.begin(), doneIds.end(), id) != doneIds.end()) return false;
    return true;
}

int LiteralLevelGenerator::GetOppositeType(int type) {
    switch (type) {
        case 1:
            return 2;
        case 2:
            return 1;
        case 3:
            return 4;
        case 4:
            return 3;
        case 5:
            return 6;
        case 6:
            return 5;
        default:
            return -1;
    }
}

// Lists the directions whose very next step leaves the grid, then draws one. In a 5x5x5 grid, cell
// 100 is x 0, y 0, h 4, so the list is 2, 3, 5. An interior cell returns -1 without using a draw.
int LiteralLevelGenerator::GetCanEscapeBlockType(int blockId) {
    int h = blockId / (xSize * ySize);
    int y = (blockId % (xSize * ySize)) / xSize;
    int x = blockId % xSize;
    std::vector<int> list;
    if (h == 0) list.push_back(1);
    if (h == height - 1) list.push_back(2);
    if (x == 0) list.push_back(3);
    if (x == xSize - 1) list.push_back(4);
    if (y == 0) list.push_back(5);
    if (y == ySize - 1) list.push_back(6);
    if (list.empty()) return -1;
    int r = random_.Range(0, int(list.size()));
    return list[r];
}

bool LiteralLevelGenerator::CheckFreeToMove(int id) const {
    int v = blocks[id];
    // Only codes 1 to 6 have a direction; everything else counts as free, although a 7 still
    // blocks others below.
    if (v < 1 || v > 6) return true;
    int h = id / (xSize * ySize);
    int y = (id % (xSize * ySize)) / xSize;
    int x = id % xSize;
    auto occupied = [&](int k) { return blocks[k] != 0 && blocks[k] != -1; };
    switch (v) {
        case 1:
            for (int i = h - 1; i >= 0; --i)
                if (occupied(x + xSize * y + xSize * ySize * i)) return false;
            break;
        case 2:
            for (int i = h + 1; i < height; ++i)
                if (occupied(x + xSize * y + xSize * ySize * i)) return false;
            break;
        case 3:
            for (int i = x - 1; i >= 0; --i)
                if (occupied(i + xSize * y + xSize * ySize * h)) return false;
            break;
        case 4:
            for (int i = x + 1; i < xSize; ++i)
                if (occupied(i + xSize * y + xSize * ySize * h)) return false;
            break;
        case 5:
            for (int i = y - 1; i >= 0; --i)
                if (occupied(x + xSize * i + xSize * ySize * h)) return false;
            break;
        case 6:
            for (int i = y + 1; i < ySize; ++i)
                if (occupied(x + xSize * i + xSize * ySize * h)) return false;
            break;
    }
    return true;
}

// Depth-first search: a block gets away if its line is empty, or if every block on that line gets
// away in turn. It reads the block's code from the board as well as from type, so the two must
// agree.
bool LiteralLevelGenerator::FindAWay(int blockId, int type, const std::vector<int>& way, int depth) {
    ++findAWayCalls;
    // A copy per call, so the chain holds just the path to this block and sibling branches don't
    // see each other's cells. Blocks can be searched repeatedly: three in a row all coded 4 take 4
    // calls from the first.
    std::vector<int> chain = way;
    chain.push_back(blockId);
    if (CheckFreeToMove(blockId)) return true;
    // Tested after the free check, so a free block one level past the limit still succeeds while a
    // blocked one fails.
    if (depth > maxDepth) return false;
    if (type < 1 || type > 6) return true;
    int h = blockId / (xSize * ySize);
    int y = (blockId % (xSize * ySize)) / xSize;
    int x = blockId % xSize;
    std::vector<int> line;
    switch (type) {
        case 1:
            for (int i = h - 1; i >= 0; --i) line.push_back(x + xSize * y + xSize * ySize * i);
            break;
        case 2:
            for (int i = h + 1; i < height; ++i) line.push_back(x + xSize * y + xSize * ySize * i);
            break;
        case 3:
            for (int i = x - 1; i >= 0; --i) line.push_back(i + xSize * y + xSize * ySize * h);
            break;
        case 4:
            for (int i = x + 1; i < xSize; ++i) line.push_back(i + xSize * y + xSize * ySize * h);
            break;
        case 5:
            for (int i = y - 1; i >= 0; --i) line.push_back(x + xSize * i + xSize * ySize * h);
            break;
        case 6:
            for (int i = y + 1; i < ySize; ++i) line.push_back(x + xSize * i + xSize * ySize * h);
            break;
    }
    for (int c : line) {
        // Meeting a cell already on the path means the blocks wait on each other in a cycle.
        if (std::find(chain.begin(), chain.end(), c) != chain.end()) return false;
        int v = blocks[c];
        if (v == 0 || v == -1) continue;
        if (v == GetOppositeType(type)) return false;
        if (!FindAWay(c, v, chain, depth + 1)) return false;
    }
    return true;
}

// Tries each code on the board itself, because the search reads the cell there, then draws among
// those that passed. The candidate order decides which code a given draw picks.
int LiteralLevelGenerator::GetBlockType(int blockId) {
    const int candidates[6] = {2, 1, 4, 3, 6, 5};
    std::vector<int> passing;
    for (int t : candidates) {
        blocks[blockId] = t;
        if (FindAWay(blockId, t, std::vector<int>(), 0)) passing.push_back(t);
    }
    blocks[blockId] = 0;
    if (passing.empty()) return -1;
    int r = random_.Range(0, int(passing.size()));
    return passing[r];
}

void LiteralLevelGenerator::GenBlockNew(int rootId, std::vector<int>& ids, std::vector<int>& doneIds,
                                        int type) {
    int n = -1;
    switch (type) {
        case 0:
            n = rootId - xSize * ySize;
            break;
        case 1:
            n = rootId + xSize * ySize;
            break;
        case 2:
            n = rootId + xSize;
            break;
        case 3:
            n = rootId - xSize;
            break;
        case 4:
            n = rootId + 1;
            break;
        case 5:
            n = rootId - 1;
            break;
    }
    if (!Check(n, ids, doneIds, xSize * ySize * height)) return;
    // A placeholder keeps its -1 but is still queued, so growth passes through it. A cell with no
    // passing code becomes -1 too.
    if (blocks[n] != -1) blocks[n] = GetBlockType(n);
    ids.push_back(n);
}

void LiteralLevelGenerator::GenBlock(int rootId, std::vector<int>& ids, std::vector<int>& doneIds, int type) {
    if (type < 0 || type > 5) return;
    int layer = xSize * ySize;
    int h = rootId / layer;
    int x = rootId % xSize;
    int n = -1;
    int code = 0;
    switch (type) {
        case 0:
            n = rootId - layer;
            code = 2;
            break;
        case 1:
            n = rootId + layer;
            code = 1;
            break;
        case 2:
            n = rootId + xSize;
            code = 5;
            if (n / layer != h) return;
            break;
        case 3:
            n = rootId - xSize;
            code = 6;
            // In layer 0 a negative n can divide to 0 and pass here; Check then rejects it.
            if (n / layer != h) return;
            break;
        case 4:
            // Without this, cell 4 of a five-wide row would step to cell 5, the start of the next
            // row.
            if (x >= xSize - 1) return;
            n = rootId + 1;
            code = 3;
            break;
        case 5:
            if (x <= 0) return;
            n = rootId - 1;
            code = 4;
            break;
    }
    if (!Check(n, ids, doneIds, layer * height)) return;
    if (blocks[n] != -1) blocks[n] = code;
    ids.push_back(n);
}

void LiteralLevelGenerator::RunGrowthPass(std::vector<int> ids, bool withGenBlockNew) {
    int order[6] = {0, 1, 2, 3, 4, 5};
    std::vector<int> doneIds;
    while (!ids.empty()) {
        // The order carries over from cell to cell, and six draws are spent on each one.
        for (int i = 0; i < 6; ++i) {
            int r = random_.Range(0, 6);
            std::swap(order[i], order[r]);
        }
        int cell = ids[0];
        for (int i = 0; i < 6; ++i) {
            if (withGenBlockNew)
                GenBlockNew(cell, ids, doneIds, order[i]);
            else
                GenBlock(cell, ids, doneIds, order[i]);
        }
        doneIds.push_back(cell);
        ids.erase(ids.begin());
    }
}

std::vector<int> LiteralLevelGenerator::GenerateEndlessStage() {
    xSize = 5;
    ySize = 5;
    height = 5;
    maxDepth = 15;
    blocks.assign(125, 0);
    std::vector<int> ids;
    blocks[0] = GetCanEscapeBlockType(0);
    int r = random_.Range(0, 100);
    if (r < 50) {
        blocks[4] = GetCanEscapeBlockType(4);
        ids.push_back(4);
    }
    blocks[100] = GetCanEscapeBlockType(100);
    ids.push_back(100);
    blocks[124] = GetCanEscapeBlockType(124);
    ids.push_back(124);
    // Cell 0 gets its code first but is queued last, so the other corners expand before it.
    ids.push_back(0);
    RunGrowthPass(ids, true);
    std::vector<int> stage(125);
    for (int i = 0; i < 125; ++i) {
        int h = i / 25, y = (i % 25) / 5, x = i % 5;
        // The inner 3x3x3 cells, 27 of 125, become -1 in the returned copy only; blocks keeps
        // their codes.
        bool core = x >= 1 && x <= 3 && y >= 1 && y <= 3 && h >= 1 && h <= 3;
        stage[i] = core ? -1 : blocks[i];
    }
    return stage;
}

}  // namespace quillow::reference
