#include "generation/level_difficulty.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "generation/level_validator.h"
#include "platform/engine/random.h"
#include "rules/level_string.h"
#include "rules/move_rule.h"

namespace quillow {
namespace {

Board Read(const char* text) {
    const LevelParseResult r = ParseLevelString(text);
    EXPECT_TRUE(r.ok) << text << ": " << r.error;
    return r.board;
}

struct DifficultyCase {
    const char* level;
    int blocks, rounds, minFree;
    double meanFree, inwardShare, score;
    bool clears;
};

TEST(LevelDifficulty, FiguresOfSmallBoards) {
    const DifficultyCase cases[] = {
        // One round per block; the two blocks with cells ahead point along the stack.
        {"3|1|1|4|4|4", 3, 3, 1, 1.0, 2.0 / 3.0, 3 * (5.0 / 3.0) * 2.0, true},
        // Both face outward and leave in the first round.
        {"3|1|1|3|-1|4", 2, 1, 2, 2.0, 0.0, 1.5, true},
        {"2|1|1|4|3", 2, 0, 0, 0.0, 1.0, -1.0, false},
        {"2|1|1|0|-1", 0, 0, 0, 0.0, 0.0, 0.0, true},
        // The puzzle cell counts as a block and goes first; only arrows count for the share.
        {"2|1|1|4|7", 2, 2, 1, 1.0, 1.0, 2 * 2.0 * 2.0, true},
        // A 3x3x3 centre block is one cell from every face: pointing up is not inward.
        {"3|3|3|0|0|0|0|0|0|0|0|0|0|0|0|0|2|0|0|0|0|0|0|0|0|0|0|0|0|0", 1, 1, 1, 1.0, 0.0, 2.0, true},
        // Stuck after the free DOWN block leaves: one round played.
        {"1|3|1|6|5|1", 3, 1, 1, 1.0, 2.0 / 3.0, -1.0, false},
    };
    for (const DifficultyCase& c : cases) {
        SCOPED_TRACE(c.level);
        const LevelDifficulty d = MeasureDifficulty(Read(c.level));
        EXPECT_EQ(d.blocks, c.blocks);
        EXPECT_EQ(d.rounds, c.rounds);
        EXPECT_EQ(d.minFree, c.minFree);
        EXPECT_DOUBLE_EQ(d.meanFree, c.meanFree);
        EXPECT_DOUBLE_EQ(d.inwardShare, c.inwardShare);
        EXPECT_DOUBLE_EQ(d.score, c.score);
        EXPECT_EQ(d.clears, c.clears);
    }
}

// Rounds played the slow way: every round asks the move rule for every cell.
std::vector<std::vector<int>> SlowRounds(Board board) {
    std::vector<std::vector<int>> rounds;
    for (;;) {
        std::vector<int> round;
        for (int i = 0; i < board.CellCount(); ++i)
            if (IsOccupied(board.blocks[size_t(i)]) && CheckFreeToMove(board, i, board.blocks[size_t(i)]))
                round.push_back(i);
        if (round.empty()) return rounds;
        for (int i : round) board.blocks[size_t(i)] = 0;
        rounds.push_back(round);
    }
}

TEST(LevelDifficulty, RoundsMatchTheMoveRuleOnRandomBoards) {
    const uint32_t seed = uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
    std::printf("difficulty rounds seed %u\n", seed);
    Random random(seed);
    for (int i = 0; i < 600; ++i) {
        Board b;
        b.xSize = random.Range(1, 7);
        b.ySize = random.Range(1, 7);
        b.height = random.Range(1, 7);
        // Sparse boards clear often, so both endings are covered.
        const int fill = random.Range(5, 60);
        b.blocks.resize(size_t(b.CellCount()));
        for (int& c : b.blocks) c = random.Range(0, 100) < fill ? random.Range(1, 8) : random.Range(-1, 1);
        const auto slow = SlowRounds(b);
        ASSERT_EQ(FindRemovalRounds(b), slow) << "seed " << seed << " board " << WriteLevelString(b);
        const LevelDifficulty d = MeasureDifficulty(b);
        ASSERT_EQ(d.rounds, int(slow.size())) << "seed " << seed;
        ASSERT_EQ(d.clears, CheckValidLevel(b)) << "seed " << seed << " board " << WriteLevelString(b);
        if (d.clears && d.blocks > 0) {
            ASSERT_LE(d.minFree, d.meanFree);
            ASSERT_GT(d.score, 0.0);
        }
    }
}

// Boards past 64 a side take the counting path of the validator; it must agree as well.
TEST(LevelDifficulty, WideBoardsMatchTheMoveRule) {
    Random random(20240611u);
    for (int i = 0; i < 40; ++i) {
        Board b;
        b.xSize = random.Range(60, 80);
        b.ySize = random.Range(1, 3);
        b.height = random.Range(1, 3);
        b.blocks.resize(size_t(b.CellCount()));
        for (int& c : b.blocks) c = random.Range(0, 100) < 30 ? random.Range(1, 8) : 0;
        ASSERT_EQ(FindRemovalRounds(b), SlowRounds(b)) << "board " << i;
    }
}

}  // namespace
}  // namespace quillow
