/*
 * Measures a board in two steps: a scan counts blocks and inward arrows, then the rounds from
 * FindRemovalRounds show how deep and how narrow the way out is. The score is put together last,
 * from both.
 */
#include "generation/level_difficulty.h"

#include <algorithm>

#include "generation/level_validator.h"
#include "rules/move_rule.h"

namespace quillow {

LevelDifficulty MeasureDifficulty(const Board& board) {
    LevelDifficulty d;
    // A board without cells keeps the default figures: score 0 and `clears` true.
    if (board.xSize <= 0 || board.ySize <= 0 || board.height <= 0) return d;
    const long long cells = static_cast<long long>(board.xSize) * board.ySize * board.height;
    // Sizes and cell list may disagree; the smaller count keeps every index inside the list.
    const int n = static_cast<int>(std::min<long long>(cells, static_cast<long long>(board.blocks.size())));

    int arrows = 0;
    int inward = 0;
    for (int i = 0; i < n; ++i) {
        const int code = board.blocks[size_t(i)];
        if (!IsOccupied(code)) continue;
        ++d.blocks;
        if (!IsArrow(code)) continue;
        ++arrows;
        const GridPos p = CellCoords(board, i);
        const int nearestFace =
            std::min({p.x, board.xSize - 1 - p.x, p.y, board.ySize - 1 - p.y, p.h, board.height - 1 - p.h});
        // An arrow with five cells ahead and a face one cell away counts as inward; equal
        // distances don't.
        if (LineLength(board.xSize, board.ySize, board.height, p, code) > nearestFace) ++inward;
    }
    d.inwardShare = arrows > 0 ? double(inward) / arrows : 0.0;
    if (d.blocks == 0) return d;

    const std::vector<std::vector<int>> rounds = FindRemovalRounds(board);
    int removed = 0;
    d.minFree = d.blocks;
    for (const auto& round : rounds) {
        removed += int(round.size());
        d.minFree = std::min(d.minFree, int(round.size()));
    }
    d.rounds = int(rounds.size());
    d.clears = removed == d.blocks;
    // With no round played, minFree would still hold its starting value, the block count.
    if (d.rounds == 0) d.minFree = 0;
    d.meanFree = d.rounds > 0 ? double(removed) / d.rounds : 0.0;
    // Ten rounds, half the arrows inward and a narrowest round of one block give 10 * 1.5 * 2 =
    // 30.
    d.score = d.clears ? d.rounds * (1.0 + d.inwardShare) * (1.0 + 1.0 / d.minFree) : -1.0;
    return d;
}

}  // namespace quillow
