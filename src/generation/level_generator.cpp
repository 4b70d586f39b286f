#include "generation/level_generator.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "generation/line_masks.h"
#include "rules/board.h"
#include "rules/move_rule.h"

namespace quillow {

namespace {

// GetBlockType's fixed candidate order.
constexpr int kCandidates[6] = {Code(BlockType::UP),   Code(BlockType::DOWN),  Code(BlockType::RIGHT),
                                Code(BlockType::LEFT), Code(BlockType::FRONT), Code(BlockType::BACK)};

// The blocking graph of one growth pass, kept up to date as blocks are placed: an edge runs from
// a block to each occupied cell on its line. Blocks only ever get added, so two facts can be kept
// instead of recomputed: each block's capped height (the longest chain of blockers down to a free
// block, which only grows) and a removal order in which every block comes after its blockers
// (kept by moving only the blocks between the two ends of a new block's edges). A new block's
// direction then fails on a blocker over the cap, or on a blocker that reaches a block whose line
// crosses the new cell, and the order bounds that search to the blocks between them.
class GrowthGraph {
public:
    // False when the pass may not be served this way: a cell the pass would overwrite is occupied,
    // the blockers already form a cycle, or the cap is negative.
    bool Start(const LineMasks& lines, const std::vector<int>& blocks, const std::vector<uint32_t>& seedMark,
               uint32_t seedStamp, int maxDepth) {
        const int n = int(blocks.size());
        if (maxDepth < 0) return false;
        n_ = n;
        xs_ = lines.XSize();
        ys_ = lines.YSize();
        cap_ = maxDepth + 1;  // "over the cap": fails whoever meets it
        nodes_.assign(size_t(n) + 2, Node{0, 0});
        height_.assign(size_t(n) + 2, 0);
        next_.assign(size_t(n) + 2, -1);
        prev_.assign(size_t(n) + 2, -1);
        pStamp_.assign(size_t(n) + 2, 0);  // Head() stands in for missing waiters
        pMark_ = rMark_ = 0;
        tallRows_.assign(size_t(ys_) * size_t(lines.Height()), 0);
        tallColumns_.assign(size_t(xs_) * size_t(lines.Height()), 0);
        tallPillars_.assign(size_t(xs_) * size_t(ys_), 0);
        next_[size_t(Head())] = Tail();
        prev_[size_t(Tail())] = Head();
        nodes_[size_t(Head())].label = 0;
        nodes_[size_t(Tail())].label = ~0ull;
        height_[size_t(Head())] = std::numeric_limits<int>::max();

        // Kahn's order over the blocks already there: blockers first.
        count_.assign(size_t(n), 0);
        work_.clear();
        int occupied = 0;
        for (int i = 0; i < n; ++i) {
            if (!IsOccupied(blocks[size_t(i)])) continue;
            if (seedMark[size_t(i)] != seedStamp) return false;
            ++occupied;
            int base = 0, stride = 0;
            count_[size_t(i)] = __builtin_popcountll(lines.LineBits(i, blocks[size_t(i)], base, stride));
            if (count_[size_t(i)] == 0) work_.push_back(i);
        }
        for (size_t head = 0; head < work_.size(); ++head) {
            lines.ForEachPointingAt(work_[head], [&](int p) {
                if (--count_[size_t(p)] == 0) work_.push_back(p);
            });
        }
        if (int(work_.size()) != occupied) return false;
        for (int c : work_) {
            int base = 0, stride = 0;
            uint64_t bits = lines.LineBits(c, blocks[size_t(c)], base, stride);
            int h = 0;
            ForEachBit(bits, base, stride, [&](int b) { h = std::max(h, height_[size_t(b)] + 1); });
            SetHeight(lines, c, std::min(h, cap_));
        }
        LinkBatchBefore(Tail(), work_);
        return true;
    }

    // Reads the cell's lines ahead for every code, and marks the nearest block of each code whose
    // line crosses `cell` (it would wait on a block placed there). A farther one waits on the
    // nearer, so it reaches a marked block and comes after it in the order: the searches below
    // and the first marked label come out the same.
    void BeginCell(const LineMasks& lines, int cell) {
        NewStamp(pStamp_, pMark_);
        NewReachStamp();
        lines.AllLineBits(cell, ahead_);
        const int x = lines.X(cell), y = lines.Y(cell), h = lines.H(cell);
        const uint64_t tallPillar = tallPillars_[size_t(x + xs_ * y)];
        const uint64_t tallRow = tallRows_[size_t(y + ys_ * h)];
        const uint64_t tallColumn = tallColumns_[size_t(x + xs_ * h)];
        tall_[Code(BlockType::DOWN)] = tall_[Code(BlockType::UP)] = tallPillar;
        tall_[Code(BlockType::LEFT)] = tall_[Code(BlockType::RIGHT)] = tallRow;
        tall_[Code(BlockType::BACK)] = tall_[Code(BlockType::FRONT)] = tallColumn;
        // The lowest label and height among them bound the reach searches; missing waiters are
        // the Head() sentinel, whose height no rise passes.
        lb_ = ~0ull;
        low_ = cap_;
        y0_ = -1;
        int k = 0;
        lines.ForEachNearestPointingAt(cell, [&](int w) {
            waiters_[k++] = w;
            pStamp_[size_t(w)] = pMark_;
            const Node& node = nodes_[size_t(w)];
            if (node.label < lb_) lb_ = node.label, y0_ = w;
            if (height_[size_t(w)] < low_) low_ = height_[size_t(w)];
        });
        for (; k < 6; ++k) waiters_[k] = Head();
    }

    // The codes (bit per code) whose block at the cell of BeginCell passes FindAWay at depth 0.
    uint32_t PassingCodes(const LineMasks& lines, const std::vector<int>& blocks) {
        // A blocker facing the cell waits on it; one over the cap can never leave in time. What
        // is left to fail is a blocker that reaches a marked block (MayReach bounds which can).
        // The cheap verdicts come out as masks: the lines' patterns are random, so a branch on
        // them would not be learnt.
        uint32_t passing = 0, search = 0;
        const uint32_t marked = y0_ >= 0 ? ~0u : 0u;
        for (int t : kArrowCodes) {
            const LineMasks::Ahead& a = ahead_[t];
            const uint32_t open = (a.bits & (a.facing | tall_[t])) == 0;
            const uint32_t blocked = a.bits != 0;
            passing |= (open & ~(blocked & marked)) << t;
            search |= (open & blocked & marked) << t;
        }
        for (; search; search &= search - 1) {
            const int t = __builtin_ctz(search);
            const LineMasks::Ahead& a = ahead_[t];
            bool ok = true;
            for (uint64_t b = a.bits; b && ok; b &= b - 1) {
                const int c = a.base + a.stride * __builtin_ctzll(b);
                ok = !(MayReach(c) && Reaches(lines, blocks, c));
            }
            passing |= uint32_t(ok) << t;
        }
        return passing;
    }

    // Adds the block of code `type` chosen for the cell of BeginCell; `lines` must not hold it yet.
    void Place(LineMasks& lines, const std::vector<int>& blocks, int cell, int type) {
        const LineMasks::Ahead& a = ahead_[type];
        const uint64_t bits = a.bits;
        const int base = a.base, stride = a.stride;
        int h = 0;
        uint64_t ub = 0;
        for (uint64_t b = bits; b; b &= b - 1) {
            const int c = base + stride * __builtin_ctzll(b);
            h = std::max(h, height_[size_t(c)] + 1);
            ub = std::max(ub, nodes_[size_t(c)].label);
        }
        SetHeight(lines, cell, std::min(h, cap_));
        lines.Set(cell, type);

        if (y0_ < 0) {
            LinkBefore(Tail(), cell);
        } else if (bits == 0 || ub < lb_) {
            LinkBefore(y0_, cell);
        } else {
            // The blockers reachable from the new block that sit after the first waiting block move,
            // in their order, to just before it, and the new block after them.
            moved_.clear();
            NewReachStamp();
            for (uint64_t b = bits; b; b &= b - 1) {
                const int c = base + stride * __builtin_ctzll(b);
                if (nodes_[size_t(c)].label > lb_ && !Visited(c)) Collect(lines, blocks, c);
            }
            std::sort(moved_.begin(), moved_.end(),
                      [&](int p, int q) { return nodes_[size_t(p)].label < nodes_[size_t(q)].label; });
            for (int c : moved_) Unlink(c);
            moved_.push_back(cell);
            LinkBatchBefore(y0_, moved_);
        }

        // The blocks that wait on the new one may have grown, and so may whoever waits on them.
        // Only the nearest waiting block of each code is raised from here (BeginCell found them):
        // the farther ones wait on it and are raised from it when it grows, and stay above it
        // when it does not.
        const int grown = std::min(height_[size_t(cell)] + 1, cap_);
        size_t top = 0;
        Raise(lines, waiters_, grown, top);
        while (top > 0) {
            const int z = work_[--top];
            int near[6];
            lines.NearestPointingAt(z, Head(), near);
            Raise(lines, near, std::min(height_[size_t(z)] + 1, cap_), top);
        }
    }

private:
    // Per block: its place in the removal order and the stamp of the current reach search
    // (rMark_ when seen, rMark_ + 1 when seen and reaching a marked block).
    struct Node {
        uint64_t label;
        uint32_t rStamp;
    };

    int Head() const { return n_; }
    int Tail() const { return n_ + 1; }

    static void NewStamp(std::vector<uint32_t>& stamps, uint32_t& mark) {
        if (++mark == 0) {
            std::fill(stamps.begin(), stamps.end(), 0u);
            mark = 1;
        }
    }
    void NewReachStamp() {
        rMark_ += 2;
        if (rMark_ == 0) {
            for (Node& node : nodes_) node.rStamp = 0;
            rMark_ = 2;
        }
    }
    bool Visited(int c) const { return (nodes_[size_t(c)].rStamp & ~1u) == rMark_; }
    bool KnownToReach(int c) const { return nodes_[size_t(c)].rStamp == (rMark_ | 1u); }

    // Lifts each of the six blocks below `up` to it and stacks it for its own waiters; entries at
    // the sentinel never lift (its height is out of reach).
    void Raise(const LineMasks& lines, const int* six, int up, size_t& top) {
        if (work_.size() < top + 6) work_.resize(2 * work_.size() + 6);
        if (up >= cap_) {
            for (int k = 0; k < 6; ++k) {
                const int w = six[k];
                if (up > height_[size_t(w)]) SetHeight(lines, w, up), work_[top++] = w;
            }
            return;
        }
        // Under the cap no tall mask changes, and the lifts go without branches.
        for (int k = 0; k < 6; ++k) {
            const int w = six[k];
            const int old = height_[size_t(w)];
            const bool lift = up > old;
            height_[size_t(w)] = lift ? up : old;
            work_[top] = w;
            top += lift;
        }
    }

    // Whether block c can reach a marked block at all: it would come after it in the order and
    // stand higher (it waits on it). Searches meet only blocks under the cap, whose heights are
    // exact: whatever reaches a block over the cap is over it too, and fails before any search.
    bool MayReach(int c) const { return (nodes_[size_t(c)].label > lb_) & (height_[size_t(c)] > low_); }

    // Heights only grow, and one at the cap stays there: the tall masks keep, per line, the
    // blocks over the cap, which fail any block that they would block.
    void SetHeight(const LineMasks& lines, int cell, int height) {
        height_[size_t(cell)] = height;
        if (height < cap_) return;
        const int x = lines.X(cell), y = lines.Y(cell), h = lines.H(cell);
        tallPillars_[size_t(x + xs_ * y)] |= 1ull << h;
        tallRows_[size_t(y + ys_ * h)] |= 1ull << x;
        tallColumns_[size_t(x + xs_ * h)] |= 1ull << y;
    }

    // Does block c reach a marked block? Only blocks after the first marked one can (a block comes
    // after everything it reaches), which is what keeps this search small.
    bool Reaches(const LineMasks& lines, const std::vector<int>& blocks, int c) {
        if (Visited(c)) return KnownToReach(c);
        stack_.clear();
        auto enter = [&](int cell) {
            nodes_[size_t(cell)].rStamp = rMark_;
            const LineMasks::Ahead a = lines.LineAhead(cell, blocks[size_t(cell)]);
            stack_.push_back({a.bits, a.base, a.stride, cell});
        };
        enter(c);
        while (!stack_.empty()) {
            Frame& f = stack_.back();
            bool descended = false;
            while (f.bits) {
                const int w = f.base + f.stride * __builtin_ctzll(f.bits);
                f.bits &= f.bits - 1;
                if (pStamp_[size_t(w)] == pMark_ || KnownToReach(w)) {
                    for (const Frame& s : stack_) nodes_[size_t(s.cell)].rStamp = rMark_ | 1u;
                    stack_.clear();
                    return true;
                }
                if (Visited(w) || !MayReach(w)) continue;
                enter(w);  // invalidates f
                descended = true;
                break;
            }
            if (!descended) stack_.pop_back();
        }
        return false;
    }

    void Collect(const LineMasks& lines, const std::vector<int>& blocks, int c) {
        stack_.clear();
        auto enter = [&](int cell) {
            nodes_[size_t(cell)].rStamp = rMark_;
            moved_.push_back(cell);
            const LineMasks::Ahead a = lines.LineAhead(cell, blocks[size_t(cell)]);
            stack_.push_back({a.bits, a.base, a.stride, cell});
        };
        enter(c);
        while (!stack_.empty()) {
            Frame& f = stack_.back();
            bool descended = false;
            while (f.bits) {
                const int w = f.base + f.stride * __builtin_ctzll(f.bits);
                f.bits &= f.bits - 1;
                if (Visited(w) || nodes_[size_t(w)].label < lb_) continue;
                enter(w);
                descended = true;
                break;
            }
            if (!descended) stack_.pop_back();
        }
    }

    void Unlink(int c) {
        next_[size_t(prev_[size_t(c)])] = next_[size_t(c)];
        prev_[size_t(next_[size_t(c)])] = prev_[size_t(c)];
    }

    void LinkBefore(int at, int c) {
        one_.assign(1, c);
        LinkBatchBefore(at, one_);
    }

    // Links `cells` in order just before `at`, with labels spread over the gap; relabels the whole
    // order when the gap is too narrow.
    void LinkBatchBefore(int at, const std::vector<int>& cells) {
        const uint64_t k = cells.size();
        if (k == 0) return;
        uint64_t lo = nodes_[size_t(prev_[size_t(at)])].label;
        uint64_t gap = nodes_[size_t(at)].label - lo;
        if (gap <= k) {
            Relabel();
            lo = nodes_[size_t(prev_[size_t(at)])].label;
            gap = nodes_[size_t(at)].label - lo;
        }
        // Steps stay moderate at the open end so that appends do not halve the room each time.
        const uint64_t step = std::min(gap / (k + 1), kSpacing);
        const int before = prev_[size_t(at)];
        int last = before;
        for (uint64_t i = 0; i < k; ++i) {
            const int c = cells[i];
            nodes_[size_t(c)].label = lo + step * (i + 1);
            next_[size_t(last)] = c;
            prev_[size_t(c)] = last;
            last = c;
        }
        next_[size_t(last)] = at;
        prev_[size_t(at)] = last;
    }

    void Relabel() {
        uint64_t l = 0;
        for (int c = next_[size_t(Head())]; c != Tail(); c = next_[size_t(c)])
            nodes_[size_t(c)].label = (l += kSpacing);
    }

    static constexpr uint64_t kSpacing = 1ull << 40;  // room for 2^24 cells at full spacing

    struct Frame {
        uint64_t bits;
        int base;
        int stride;
        int cell;
    };

    int n_ = 0;
    int xs_ = 0, ys_ = 0;
    int cap_ = 0;
    std::vector<Node> nodes_;
    std::vector<int> height_;  // capped heights, apart: the rises after a placement read only them  // Head()
                               // and Tail() are the order's sentinels
    std::vector<int> next_, prev_;
    std::vector<uint32_t> pStamp_;
    uint32_t pMark_ = 0, rMark_ = 0;
    std::vector<uint64_t> tallRows_, tallColumns_, tallPillars_;
    // The cell of BeginCell: its lines ahead and tall masks by code, its nearest waiting blocks.
    LineMasks::Ahead ahead_[kMaxCellCode + 1] = {};
    uint64_t tall_[kMaxCellCode + 1] = {};
    int waiters_[6] = {};
    uint64_t lb_ = 0;  // lowest label among the marked blocks
    int low_ = 0;      // lowest height among the marked blocks
    int y0_ = -1;      // the marked block with that label, -1 when none
    std::vector<Frame> stack_;
    std::vector<int> work_, moved_, one_, count_;
};

}  // namespace

// Working memory of FindAWay. The literal search walks every path; this one computes, per block,
// its capped height (longest chain of blockers down to a free block) once per memo, which gives
// the same verdicts: a path search fails exactly on a cycle, on a cell of the chain, or on a
// blocked block deeper than maxDepth, and its answer is an AND over the line, so order is moot.
struct LevelGenerator::Search {
    static constexpr int kFail = -1;  // on or behind a cycle, behind a chain cell, or over the cap
    static constexpr int kOpen = -2;  // on the current search path

    struct Frame {
        int cell;
        int code;
        int step;
        int left;  // line cells still to scan
        int cur;   // last cell scanned
        int best;  // highest height among blockers so far; -1 while none seen
        bool poisonSeen;
    };

    std::vector<uint32_t> memoStamp;
    std::vector<int> memoValue;
    std::vector<uint32_t> poisonStamp;
    uint32_t memo = 0;
    uint32_t poison = 0;
    std::vector<Frame> stack;

    LineMasks lines;
    GrowthGraph graph;

    void Prepare(size_t cells) {
        if (memoStamp.size() < cells) {
            memoStamp.assign(cells, 0);
            memoValue.assign(cells, 0);
            poisonStamp.assign(cells, 0);
            memo = poison = 0;
        }
    }
    void NewMemo() {
        if (++memo == 0) {
            std::fill(memoStamp.begin(), memoStamp.end(), 0u);
            memo = 1;
        }
    }
    void NewPoison() {
        if (++poison == 0) {
            std::fill(poisonStamp.begin(), poisonStamp.end(), 0u);
            poison = 1;
        }
    }
    void Poison(int cell) { poisonStamp[size_t(cell)] = poison; }
    bool Poisoned(int cell) const { return poisonStamp[size_t(cell)] == poison; }
    bool Known(int cell) const { return memoStamp[size_t(cell)] == memo; }
    int Value(int cell) const { return memoValue[size_t(cell)]; }
    void Set(int cell, int value) {
        memoStamp[size_t(cell)] = memo;
        memoValue[size_t(cell)] = value;
    }
};

LevelGenerator::LevelGenerator(Random& random) : random_(&random), search_(std::make_unique<Search>()) {}
LevelGenerator::~LevelGenerator() = default;

bool LevelGenerator::Check(int id, const std::vector<int>& ids, const std::vector<int>& doneIds,
                           int size) const {
    if (id < 0 || id >= size) return false;
    return std::find(ids.begin(), ids.end(), id) == ids.end() &&
           std::find(doneIds.begin(), doneIds.end(), id) == doneIds.end();
}

int LevelGenerator::GetOppositeType(int type) {
    return OppositeType(type);
}

int LevelGenerator::GetCanEscapeBlockType(int blockId) {
    if (xSize * ySize <= 0) return -1;
    const GridPos p = CellCoords(xSize, ySize, blockId);
    int list[6];
    int count = 0;
    if (p.h == 0) list[count++] = Code(BlockType::DOWN);
    if (p.h == height - 1) list[count++] = Code(BlockType::UP);
    if (p.x == 0) list[count++] = Code(BlockType::LEFT);
    if (p.x == xSize - 1) list[count++] = Code(BlockType::RIGHT);
    if (p.y == 0) list[count++] = Code(BlockType::BACK);
    if (p.y == ySize - 1) list[count++] = Code(BlockType::FRONT);
    // Only corner cells are ever asked; an inner cell has no way out and gets none, without a draw.
    if (count == 0) return -1;
    return list[random_->Range(0, count)];
}

bool LevelGenerator::CheckFreeToMove(int id) const {
    return quillow::CheckFreeToMove(xSize, ySize, height, blocks, id, blocks[size_t(id)]);
}

bool LevelGenerator::FindAWay(int blockId, int type, const std::vector<int>& way, int depth) {
    Search& s = *search_;
    s.Prepare(size_t(CellCount()));
    s.NewMemo();
    s.NewPoison();
    for (int c : way)
        if (c >= 0 && c < CellCount()) s.Poison(c);
    s.Poison(blockId);
    return RootPasses(blockId, type, depth);
}

bool LevelGenerator::RootPasses(int blockId, int type, int depth) {
    if (CheckFreeToMove(blockId)) return true;
    if (depth > maxDepth) return false;
    if (!IsArrow(type)) return true;
    Search& s = *search_;
    const MoveLine line = LineOf(xSize, ySize, height, blockId, type);
    const int opposite = OppositeType(type);
    int k = blockId;
    for (int i = 0; i < line.count; ++i) {
        k += line.step;
        if (s.Poisoned(k)) return false;
        const int v = blocks[size_t(k)];
        if (!IsOccupied(v)) continue;
        if (v == opposite) return false;
        const int h = HeightOf(k);
        if (h == Search::kFail || h > maxDepth - depth) return false;
    }
    return true;
}

int LevelGenerator::HeightOf(int start) {
    Search& s = *search_;
    if (s.Known(start)) {
        const int v = s.Value(start);
        return v == Search::kOpen ? Search::kFail : v;
    }
    const int startCode = blocks[size_t(start)];
    if (!IsArrow(startCode)) {
        s.Set(start, 0);
        return 0;
    }
    auto& stack = s.stack;
    stack.clear();
    auto push = [&](int cell, int code) {
        const MoveLine line = LineOf(xSize, ySize, height, cell, code);
        stack.push_back({cell, code, line.step, line.count, cell, -1, false});
        s.Set(cell, Search::kOpen);
    };
    auto failAll = [&]() {
        for (const auto& f : stack) s.Set(f.cell, Search::kFail);
        stack.clear();
        return Search::kFail;
    };
    push(start, startCode);
    for (;;) {
        Search::Frame& f = stack.back();
        bool descended = false;
        const int opposite = OppositeType(f.code);
        while (f.left > 0) {
            --f.left;
            f.cur += f.step;
            const int k = f.cur;
            const int v = blocks[size_t(k)];
            const bool occupied = IsOccupied(v);
            if (s.Poisoned(k)) {
                if (occupied) return failAll();
                f.poisonSeen = true;  // fails the block only if it turns out not to be free
                continue;
            }
            if (!occupied) continue;
            if (v == opposite) return failAll();
            if (s.Known(k)) {
                const int hv = s.Value(k);
                if (hv < 0) return failAll();  // open (a cycle) or failed
                if (hv > f.best) f.best = hv;
                continue;
            }
            if (!IsArrow(v)) {
                s.Set(k, 0);
                if (f.best < 0) f.best = 0;
                continue;
            }
            push(k, v);  // invalidates f
            descended = true;
            break;
        }
        if (descended) continue;
        const Search::Frame done = stack.back();
        int value = 0;  // no occupied cell on the line: free
        if (done.best >= 0) {
            if (done.poisonSeen) return failAll();
            value = done.best + 1;
            // A non-root block is met at depth 1 or more; above maxDepth it can never pass.
            if (value > maxDepth) return failAll();
        }
        stack.pop_back();
        s.Set(done.cell, value);
        if (stack.empty()) return value;
        if (value > stack.back().best) stack.back().best = value;
    }
}

int LevelGenerator::GetBlockType(int blockId) {
    Search& s = *search_;
    s.Prepare(size_t(CellCount()));
    // One memo serves all six candidates: only the root's own line changes between them, and a
    // block that reaches the root is on a cycle through it, which fails every candidate.
    s.NewMemo();
    s.NewPoison();
    s.Poison(blockId);
    int passing[6];
    int count = 0;
    for (int t : kCandidates) {
        blocks[size_t(blockId)] = t;
        if (RootPasses(blockId, t, 0)) passing[count++] = t;
    }
    blocks[size_t(blockId)] = Code(BlockType::NONE);
    if (count == 0) return -1;
    return passing[random_->Range(0, count)];
}

int LevelGenerator::GetBlockTypeInPass(int blockId) {
    Search& s = *search_;
    s.graph.BeginCell(s.lines, blockId);
    const uint32_t passes = s.graph.PassingCodes(s.lines, blocks);
    int passing[6];
    int count = 0;
    for (int t : kCandidates) {
        passing[count] = t;
        count += int(passes >> t & 1);
    }
    blocks[size_t(blockId)] = Code(BlockType::NONE);
    if (count == 0) return -1;
    const int type = passing[random_->Range(0, count)];
    s.graph.Place(s.lines, blocks, blockId, type);
    return type;
}

// `type` here is the growth's step number k (0..5), not a cell code.
int LevelGenerator::Neighbour(int rootId, int type) const {
    const int layer = xSize * ySize;
    switch (type) {
        case 0:
            return rootId - layer;
        case 1:
            return rootId + layer;
        case 2:
            return rootId + xSize;
        case 3:
            return rootId - xSize;
        case 4:
            return rootId + 1;
        case 5:
            return rootId - 1;
        default:
            return -1;
    }
}

void LevelGenerator::GenBlockNew(int rootId, std::vector<int>& ids, std::vector<int>& doneIds, int type) {
    const int n = Neighbour(rootId, type);
    if (!Check(n, ids, doneIds, CellCount())) return;
    if (blocks[size_t(n)] != kPlaceholderCode) blocks[size_t(n)] = GetBlockType(n);
    ids.push_back(n);
}

namespace {
// Neighbour for GenBlock, kept inside the root's row and layer; -1 when the step leaves them.
int LimitedNeighbour(int xSize, int ySize, int rootId, int type, int& code) {
    const int layer = xSize * ySize;
    const int h = rootId / layer;
    const int x = rootId % xSize;
    int n = -1;
    switch (type) {
        case 0:
            n = rootId - layer;
            code = Code(BlockType::UP);
            break;
        case 1:
            n = rootId + layer;
            code = Code(BlockType::DOWN);
            break;
        case 2:
            n = rootId + xSize;
            code = Code(BlockType::BACK);
            if (n / layer != h) return -1;
            break;
        case 3:
            n = rootId - xSize;
            code = Code(BlockType::FRONT);
            if (n / layer != h) return -1;
            break;
        case 4:
            if (x >= xSize - 1) return -1;
            n = rootId + 1;
            code = Code(BlockType::LEFT);
            break;
        case 5:
            if (x <= 0) return -1;
            n = rootId - 1;
            code = Code(BlockType::RIGHT);
            break;
        default:
            return -1;
    }
    return n;
}
}  // namespace

void LevelGenerator::GenBlock(int rootId, std::vector<int>& ids, std::vector<int>& doneIds, int type) {
    if (type < 0 || type > 5) return;
    int code = 0;
    const int n = LimitedNeighbour(xSize, ySize, rootId, type, code);
    if (!Check(n, ids, doneIds, CellCount())) return;
    if (blocks[size_t(n)] != kPlaceholderCode) blocks[size_t(n)] = code;
    ids.push_back(n);
}

void LevelGenerator::Enqueue(int id) {
    if (id >= 0 && id < CellCount()) reached_[size_t(id)] = runStamp_;
    queue_.push_back(id);
}

bool LevelGenerator::Reached(int id) const {
    return reached_[size_t(id)] == runStamp_;
}

void LevelGenerator::RunGrowthPass(const std::vector<int>& seeds, Filler filler) {
    const int n = CellCount();
    if (n <= 0 || blocks.size() < size_t(n)) return;
    if (reached_.size() < size_t(n)) {
        reached_.assign(size_t(n), 0);
        runStamp_ = 0;
    }
    if (++runStamp_ == 0) {
        std::fill(reached_.begin(), reached_.end(), 0u);
        runStamp_ = 1;
    }
    queue_.clear();
    queue_.reserve(size_t(n) + seeds.size());
    for (int id : seeds) Enqueue(id);

    // The kept graph serves the usual pass; an unusual start (occupied cells that the pass will
    // overwrite, a cycle among the seeds, a board past 64 a side) goes through GetBlockType.
    bool kept = false;
    if (filler == Filler::GenBlockNew && LineMasks::Fits(xSize, ySize, height)) {
        Search& s = *search_;
        s.lines.Build(xSize, ySize, height, blocks, true);
        kept = s.graph.Start(s.lines, blocks, reached_, runStamp_, maxDepth);
    }

    uint32_t order = 0x543210;  // steps 0..5 from the lowest four bits up
    // Neighbour's steps as offsets: the step drawn is random, so a switch on it mispredicts.
    int offset[6];
    for (int k = 0; k < 6; ++k) offset[k] = Neighbour(0, k);
    // A cell is in the queue or expanded exactly when it is marked, so the marker answers
    // Check's two list scans at once.
    for (size_t head = 0; head < queue_.size(); ++head) {
        // Every position draws from the whole range; this non-uniform shuffle is what the
        // boards depend on, and its order carries over between expansions.
        // The order lives in one word, four bits a step, so the swaps stay in a register.
        for (int i = 0; i < 6; ++i) {
            const int r = random_->Range(0, 6);
            const uint32_t diff = ((order >> (4 * i)) ^ (order >> (4 * r))) & 0xF;
            order ^= diff << (4 * i) | diff << (4 * r);
        }
        const int cell = queue_[head];
        for (int i = 0; i < 6; ++i) {
            int code = 0;
            const int step = int(order >> (4 * i) & 0xF);
            const int next = filler == Filler::GenBlockNew ? cell + offset[step]
                                                           : LimitedNeighbour(xSize, ySize, cell, step, code);
            if (next < 0 || next >= n || Reached(next)) continue;
            if (blocks[size_t(next)] != kPlaceholderCode) {
                if (filler == Filler::GenBlock)
                    blocks[size_t(next)] = code;
                else
                    blocks[size_t(next)] = kept ? GetBlockTypeInPass(next) : GetBlockType(next);
            }
            Enqueue(next);
        }
    }
    queue_.clear();
}

std::vector<int> LevelGenerator::GenerateEndlessStage() {
    xSize = ySize = height = 5;
    maxDepth = 15;
    blocks.assign(125, Code(BlockType::NONE));
    std::vector<int> seeds;
    blocks[0] = GetCanEscapeBlockType(0);
    if (random_->Range(0, 100) < 50) {
        blocks[4] = GetCanEscapeBlockType(4);
        seeds.push_back(4);
    }
    blocks[100] = GetCanEscapeBlockType(100);
    seeds.push_back(100);
    blocks[124] = GetCanEscapeBlockType(124);
    seeds.push_back(124);
    seeds.push_back(0);
    RunGrowthPass(seeds, Filler::GenBlockNew);
    std::vector<int> stage(125);
    for (int i = 0; i < 125; ++i) {
        const GridPos p = CellCoords(5, 5, i);
        const bool core = p.x >= 1 && p.x <= 3 && p.y >= 1 && p.y <= 3 && p.h >= 1 && p.h <= 3;
        stage[size_t(i)] = core ? kPlaceholderCode : blocks[size_t(i)];
    }
    return stage;
}

}  // namespace quillow
