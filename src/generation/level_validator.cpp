#include "generation/level_validator.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <ostream>
#include <queue>
#include <sstream>

#include "generation/line_masks.h"
#include "rules/level_string.h"
#include "rules/move_rule.h"

namespace quillow {
namespace {

// Cells of the board the rules look at: the grid's cells that the list actually holds.
int LiveCellCount(const Board& board) {
    if (board.xSize <= 0 || board.ySize <= 0 || board.height <= 0) return 0;
    const long long n = static_cast<long long>(board.xSize) * board.ySize * board.height;
    return static_cast<int>(std::min<long long>(n, static_cast<long long>(board.blocks.size())));
}

const char* TypeName(int code) {
    switch (code) {
        case Code(BlockType::DOWN):
            return "DOWN";
        case Code(BlockType::UP):
            return "UP";
        case Code(BlockType::LEFT):
            return "LEFT";
        case Code(BlockType::RIGHT):
            return "RIGHT";
        case Code(BlockType::BACK):
            return "BACK";
        case Code(BlockType::FRONT):
            return "FRONT";
        case Code(BlockType::PUZZLE):
            return "PUZZLE";
        default:
            return "?";
    }
}

std::string CellName(const Board& board, int id) {
    const GridPos p = CellCoords(board, id);
    std::ostringstream out;
    out << "(" << p.x << "," << p.y << "," << p.h << ")";
    return out.str();
}

// The play kept as blocker counts: blockers[i] is the number of occupied cells on the line of
// block i. A block leaves when its count is 0; its removal lowers the count of every block whose
// line passes through it. Each removal walks the six lines through the cell once, so clearing
// costs O(cells x line length) in all. Serves boards wider than MaskedPlay's 64 cells a side.
class CountedPlay {
public:
    explicit CountedPlay(const Board& board)
        : board_(board),
          n_(LiveCellCount(board)),
          cells_(board.blocks.begin(), board.blocks.begin() + n_),
          blockers_(size_t(n_), 0) {
        for (int i = 0; i < n_; ++i) {
            if (!IsOccupied(cells_[size_t(i)])) continue;
            ++occupied_;
            const int code = cells_[size_t(i)];
            if (!IsArrow(code)) continue;
            const MoveLine line = LineOf(board_.xSize, board_.ySize, board_.height, i, code);
            int count = 0;
            for (int k = 1, c = i + line.step; k <= line.count; ++k, c += line.step)
                if (c >= 0 && c < n_ && IsOccupied(cells_[size_t(c)])) ++count;
            blockers_[size_t(i)] = count;
        }
    }

    int CellCount() const { return n_; }
    int Occupied() const { return occupied_; }
    int Cell(int id) const { return cells_[size_t(id)]; }
    bool IsFree(int id) const { return IsOccupied(cells_[size_t(id)]) && blockers_[size_t(id)] == 0; }

    // Calls f for every block free before any removal, lowest index first.
    template <class F>
    void ForEachFree(F&& f) const {
        for (int i = 0; i < n_; ++i)
            if (IsFree(i)) f(i);
    }

    // Sets the cell to 0 and calls onFreed for each block that this removal frees.
    template <class F>
    void Remove(int id, F&& onFreed) {
        cells_[size_t(id)] = Code(BlockType::NONE);
        --occupied_;
        for (int code : kArrowCodes) {
            // A block facing this cell stands on the opposite side: walk the line of the
            // opposite code and pick the blocks of `code` on it.
            const MoveLine line = LineOf(board_.xSize, board_.ySize, board_.height, id, OppositeType(code));
            for (int k = 1, c = id + line.step; k <= line.count; ++k, c += line.step) {
                if (c < 0 || c >= n_ || cells_[size_t(c)] != code) continue;
                if (--blockers_[size_t(c)] == 0) onFreed(c);
            }
        }
    }

private:
    const Board& board_;
    int n_;
    std::vector<int> cells_;
    std::vector<int> blockers_;
    int occupied_ = 0;
};

// The same play on one occupancy bit per cell of every grid line (sides up to 64). A block is
// free when its line's bits ahead of it are clear; removing a cell can only free the nearest
// occupied cell on each of its six sides, and only when that one faces it, so a removal costs a
// few mask operations instead of six line walks.
class MaskedPlay {
public:
    static bool Fits(const Board& b) { return LineMasks::Fits(b.xSize, b.ySize, b.height); }

    explicit MaskedPlay(const Board& board)
        : n_(LiveCellCount(board)),
          s_(threadScratch_.inUse ? ownScratch_ : threadScratch_),
          cells_(s_.cells),
          loose_(s_.loose),
          lines_(s_.lines) {
        s_.inUse = true;
        cells_.assign(board.blocks.begin(), board.blocks.begin() + n_);
        loose_.clear();
        if (n_ == 0) return;
        lines_.Build(board.xSize, board.ySize, board.height, cells_, false);
        for (int i = 0; i < n_; ++i) {
            const int code = cells_[size_t(i)];
            occupied_ += IsOccupied(code) ? 1 : 0;
            // A puzzle cell has no line: free from the start.
            if (!IsArrow(code) && IsOccupied(code)) loose_.push_back(i);
        }
    }
    ~MaskedPlay() { s_.inUse = false; }
    MaskedPlay(const MaskedPlay&) = delete;
    MaskedPlay& operator=(const MaskedPlay&) = delete;

    int CellCount() const { return n_; }
    int Occupied() const { return occupied_; }
    int Cell(int id) const { return cells_[size_t(id)]; }

    // Calls f for every block free before any removal, in no particular order: the cells without
    // a line, then the line ends that point out of their line.
    template <class F>
    void ForEachFree(F&& f) const {
        for (int i : loose_) f(i);
        lines_.ForEachLineEnd([&](int c, int freeCode) {
            if (cells_[size_t(c)] == freeCode) f(c);
        });
    }

    template <class F>
    void Remove(int id, F&& onFreed) {
        cells_[size_t(id)] = Code(BlockType::NONE);
        --occupied_;
        // A neighbour facing the removed cell is freed when nothing is left beyond it; it cannot
        // have been free before, since the removed cell stood on its line.
        lines_.ClearAndForEachNewEnd(id, [&](int c, int facingCode) {
            if (cells_[size_t(c)] == facingCode) onFreed(c);
        });
    }

private:
    // Working memory kept per thread between plays: the level tools validate thousands of
    // boards of a few sizes, and the masks map a size's cells only once. A play started while
    // another is alive on the thread works in memory of its own.
    struct Scratch {
        std::vector<int> cells;
        std::vector<int> loose;
        LineMasks lines;
        bool inUse = false;
    };
    static thread_local Scratch threadScratch_;

    int n_;
    Scratch ownScratch_;
    Scratch& s_;
    std::vector<int>& cells_;
    std::vector<int>& loose_;  // occupied cells without a line
    LineMasks& lines_;
    int occupied_ = 0;
};
thread_local MaskedPlay::Scratch MaskedPlay::threadScratch_;

// The greedy play in full: each step removes the lowest free index. With a min-heap of the free
// blocks this is exactly the order of the passes, since removing a block never blocks another.
template <class Play>
std::vector<int> GreedyOrder(Play& play, int maxMoves) {
    std::vector<int> order;
    std::priority_queue<int, std::vector<int>, std::greater<int>> freeCells;
    play.ForEachFree([&](int i) { freeCells.push(i); });
    while (!freeCells.empty() && (maxMoves < 0 || int(order.size()) < maxMoves)) {
        const int id = freeCells.top();
        freeCells.pop();
        order.push_back(id);
        play.Remove(id, [&](int freed) { freeCells.push(freed); });
    }
    return order;
}

// Plays until no block is free, in any order: the verdict does not depend on it.
template <class Play>
void PlayOut(Play& play) {
    // Each block is freed once at most, so the stack never holds more than the occupied cells.
    std::vector<int> stack(size_t(play.Occupied()));
    size_t top = 0;
    play.ForEachFree([&](int i) { stack[top++] = i; });
    while (top > 0) {
        const int id = stack[--top];
        play.Remove(id, [&](int freed) { stack[top++] = freed; });
    }
}

template <class Play>
std::vector<std::vector<int>> Rounds(Play& play) {
    std::vector<std::vector<int>> rounds;
    std::vector<int> round;
    play.ForEachFree([&](int i) { round.push_back(i); });
    std::sort(round.begin(), round.end());
    while (!round.empty()) {
        std::vector<int> next;
        for (int id : round) play.Remove(id, [&](int freed) { next.push_back(freed); });
        std::sort(next.begin(), next.end());
        rounds.push_back(std::move(round));
        round = std::move(next);
    }
    return rounds;
}

// Runs f on the play that serves this board.
template <class F>
auto WithPlay(const Board& board, F&& f) {
    if (MaskedPlay::Fits(board)) {
        MaskedPlay play(board);
        return f(play);
    }
    CountedPlay play(board);
    return f(play);
}

// Cells left after the play all wait on another left cell, so following the first occupied cell
// on each line must come back to a cell already seen: that loop is the cycle.
template <class Play>
std::vector<int> FindCycle(const Board& board, const Play& play) {
    std::vector<int> left(size_t(play.CellCount()));
    int start = -1;
    for (int i = 0; i < play.CellCount(); ++i) {
        left[size_t(i)] = play.Cell(i);
        if (start < 0 && IsOccupied(left[size_t(i)])) start = i;
    }
    if (start < 0) return {};
    std::vector<int> seenAt(left.size(), -1);
    std::vector<int> path;
    int cell = start;
    while (seenAt[size_t(cell)] < 0) {
        seenAt[size_t(cell)] = int(path.size());
        path.push_back(cell);
        const MoveCheck check =
            CheckMove(board.xSize, board.ySize, board.height, left, cell, left[size_t(cell)]);
        if (check.free) return {};  // cannot happen after a full play; keeps a bad state from looping
        cell = check.blocker;
    }
    return {path.begin() + seenAt[size_t(cell)], path.end()};
}

}  // namespace

bool CheckValidLevel(const Board& board) {
    return WithPlay(board, [](auto& play) {
        PlayOut(play);
        return play.Occupied() == 0;
    });
}

LevelVerdict ExplainLevel(const Board& board) {
    return WithPlay(board, [&](auto& play) {
        LevelVerdict verdict;
        const int total = play.Occupied();
        PlayOut(play);
        if (play.Occupied() == 0) return verdict;
        verdict.valid = false;
        verdict.cycleCells = FindCycle(board, play);
        std::ostringstream out;
        out << play.Occupied() << " of " << total
            << " blocks can never leave; they wait on each other in a cycle:";
        for (size_t i = 0; i < verdict.cycleCells.size(); ++i) {
            const int cell = verdict.cycleCells[i];
            const int next = verdict.cycleCells[(i + 1) % verdict.cycleCells.size()];
            out << (i == 0 ? " " : ", ") << CellName(board, cell) << " "
                << TypeName(board.blocks[size_t(cell)]) << " is blocked by " << CellName(board, next);
        }
        verdict.reason = out.str();
        return verdict;
    });
}

LevelStringVerdict ExplainLevelString(std::string_view levelTxt) {
    LevelStringVerdict result;
    const LevelParseResult parsed = ParseLevelString(levelTxt);
    if (!parsed.ok) {
        result.verdict.valid = false;
        result.verdict.reason = "not a level string: " + parsed.error;
        return result;
    }
    result.parsed = true;
    result.verdict = ExplainLevel(parsed.board);
    return result;
}

int FindNextMove(const Board& board) {
    const int n = LiveCellCount(board);
    const std::span<const int> cells(board.blocks.data(), size_t(n));
    for (int i = 0; i < n; ++i) {
        const int code = cells[size_t(i)];
        if (IsOccupied(code) && CheckFreeToMove(board.xSize, board.ySize, board.height, cells, i, code))
            return i;
    }
    return -1;
}

std::vector<int> FindMoveSequence(const Board& board, int maxMoves) {
    if (maxMoves == 0) return {};
    return WithPlay(board, [&](auto& play) { return GreedyOrder(play, maxMoves); });
}

std::vector<std::vector<int>> FindRemovalRounds(const Board& board) {
    return WithPlay(board, [](auto& play) { return Rounds(play); });
}

ValidationRunResult CheckValidAllLevel(std::string_view levelsText, std::ostream& report) {
    ValidationRunResult result;
    size_t start = 0;
    for (int line = 1; start <= levelsText.size(); ++line) {
        const size_t end = std::min(levelsText.find('\n', start), levelsText.size());
        const std::string_view piece = levelsText.substr(start, end - start);
        // The empty piece after a final line feed is the end of the file, not a level.
        if (end == levelsText.size() && piece.empty() && line > 1) break;
        const LevelParseResult parsed = ParseLevelString(piece);
        if (!parsed.ok) {
            result.ok = false;
            result.error = "line " + std::to_string(line) + ": " + parsed.error;
            return result;
        }
        report << line << ":" << (CheckValidLevel(parsed.board) ? "True" : "False") << "\n";
        report.flush();
        ++result.linesWritten;
        start = end + 1;
    }
    return result;
}

ValidationRunResult CheckValidAllLevelToFile(std::string_view levelsText, const std::string& reportPath) {
    std::ofstream report(reportPath, std::ios::app | std::ios::binary);
    if (!report) {
        ValidationRunResult result;
        result.ok = false;
        result.error = "cannot open the report file " + reportPath;
        return result;
    }
    return CheckValidAllLevel(levelsText, report);
}

}  // namespace quillow
