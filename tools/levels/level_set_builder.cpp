#include "level_set_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <set>
#include <sstream>

#include "generation/level_validator.h"
#include "generation/shape_library.h"
#include "level_file_check.h"
#include "rules/level_string.h"

namespace quillow {
namespace {

// Reads every line of a shape or level file as boards; shapes accept any cell value. `hashes`
// gets a hash of each line's text when given.
bool ReadBoards(const std::string& path, bool relaxed, std::vector<Board>& boards, std::string& error,
                std::vector<uint32_t>* hashes = nullptr) {
    std::string text;
    if (!ReadTextFile(path, text)) {
        error = path + ": cannot read";
        return false;
    }
    LevelParseOptions options;
    options.checkCellCodes = !relaxed;
    const std::vector<std::string_view> lines = SplitResourceLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        LevelParseResult parsed = IsColoredLine(lines[i]) ? ParseColoredLevelString(lines[i], options)
                                                          : ParseLevelString(lines[i], options);
        if (!parsed.ok) {
            error = path + ":" + std::to_string(i + 1) + ": " + parsed.error;
            return false;
        }
        boards.push_back(std::move(parsed.board));
        if (hashes) {
            uint32_t h = 2166136261u;  // FNV-1a
            for (char c : lines[i]) h = (h ^ uint8_t(c)) * 16777619u;
            hashes->push_back(h);
        }
    }
    if (boards.empty()) {
        error = path + ": holds no line";
        return false;
    }
    return true;
}

// Each candidate gets its own generator seeded from the run's seed, its shape's text, scale and
// variant, so adding, removing or reordering shapes never changes the boards of the others.
uint32_t MixSeed(uint32_t base, int a, int b, int c) {
    uint64_t z = (uint64_t(base) << 32) ^ (uint64_t(uint32_t(a)) * 0x9E3779B97F4A7C15ull) ^
                 (uint64_t(uint32_t(b)) << 20) ^ uint64_t(uint32_t(c));
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return uint32_t(z ^ (z >> 31));
}

int MaxSide(const Board& b) {
    return std::max({b.xSize, b.ySize, b.height});
}

int Inside(const Board& b) {
    return int(std::count_if(b.blocks.begin(), b.blocks.end(), [](int c) { return c != kOutsideShape; }));
}

// Columns run along the camera's view, so every occupied cell after the first of its row and
// layer stands behind another one until the player turns the stack.
int HiddenFromFront(const Board& b) {
    std::set<int> lines;
    int occupied = 0;
    for (int i = 0; i < b.CellCount(); ++i) {
        if (!IsOccupied(b.blocks[size_t(i)])) continue;
        ++occupied;
        lines.insert(i / b.xSize);
    }
    return occupied - int(lines.size());
}

// Keeps a board when it clears and has a block; the difficulty goes with it.
bool Accept(const std::string& line, int shape, int multi, std::set<std::string>& seen,
            std::vector<CandidateBoard>& out) {
    if (line.empty() || !seen.insert(line).second) return false;
    LevelParseResult parsed = ParseLevelString(line);
    if (!parsed.ok || !CheckValidLevel(parsed.board)) return false;
    CandidateBoard c;
    c.line = line;
    c.shape = shape;
    c.multi = multi;
    c.hidden = HiddenFromFront(parsed.board);
    c.outline = ShapeKey(parsed.board);
    c.solid = IsSolidBox(parsed.board);
    c.difficulty = MeasureDifficulty(parsed.board);
    if (c.difficulty.blocks == 0 || !c.difficulty.clears) return false;
    out.push_back(std::move(c));
    return true;
}

void Report(const LevelFileGenerators& files, int done, int total) {
    if (files.progress) files.progress(done, total);
}

// Target block count of level i along a curve given by (level, blocks) anchors, interpolated
// on a log scale so growth feels even.
double CurveTarget(const std::vector<std::pair<double, double>>& anchors, double level) {
    if (level <= anchors.front().first) return anchors.front().second;
    for (size_t k = 1; k < anchors.size(); ++k)
        if (level <= anchors[k].first) {
            const auto [l0, b0] = anchors[k - 1];
            const auto [l1, b1] = anchors[k];
            const double t = (level - l0) / (l1 - l0);
            return std::exp(std::log(b0) + t * (std::log(b1) - std::log(b0)));
        }
    return anchors.back().second;
}

// Local search on the difficulty score: turn one arrow at a time and keep the turn when the
// board still clears and scores no lower, until it reaches `need` or the tries run out.
bool Harden(Board& board, LevelDifficulty& d, double need, int tries, Random& random) {
    std::vector<int> arrows;
    for (int i = 0; i < board.CellCount(); ++i)
        if (IsArrow(board.blocks[size_t(i)])) arrows.push_back(i);
    if (arrows.empty()) return d.score >= need;
    for (int t = 0; t < tries && d.score < need; ++t) {
        const int cell = arrows[size_t(random.Range(0, int(arrows.size())))];
        const int old = board.blocks[size_t(cell)];
        // The arrow codes run on without a gap: step 1..5 places round them, to any of the five others.
        const int turned = kArrowCodes[(old - kArrowCodes[0] + random.Range(1, 6)) % 6];
        board.blocks[size_t(cell)] = turned;
        if (CheckValidLevel(board)) {
            LevelDifficulty next = MeasureDifficulty(board);
            if (next.score >= d.score) {
                d = next;
                continue;
            }
        }
        board.blocks[size_t(cell)] = old;
    }
    return d.score >= need;
}

}  // namespace

std::vector<CandidateBoard> GenerateCandidates(LevelFileGenerators& files, const std::string& shapesPath,
                                               int variants, int maxSide, int maxBlocks, std::string& error) {
    error.clear();
    std::vector<Board> shapes;
    std::vector<uint32_t> hashes;
    if (!ReadBoards(shapesPath, true, shapes, error, &hashes)) return {};
    const uint32_t base = files.Generator().GetRandom().NextU32();
    std::vector<CandidateBoard> out;
    std::set<std::string> seen;
    for (size_t k = 0; k < shapes.size(); ++k) {
        const Board& shape = shapes[k];
        for (int multi = 1;
             MaxSide(shape) * multi <= maxSide && Inside(shape) * multi * multi * multi <= maxBlocks; ++multi)
            for (int v = 0; v < variants; ++v) {
                Random random(MixSeed(base, int(hashes[k]), multi, v));
                LevelGenerator generator(random);
                LevelFileGenerators filler(generator, "");
                if (!filler.PrepareShapeBoard(shape, multi, false).empty()) continue;
                Accept(filler.GetLevelData(), int(k), multi, seen, out);
            }
        Report(files, int(k) + 1, int(shapes.size()));
    }
    return out;
}

LevelSetResult BuildLevelSet(LevelFileGenerators& files, const std::string& shapesPath,
                             const LevelSetOptions& options) {
    LevelSetResult result;
    const bool easy = options.curve == LevelSetOptions::Curve::Easy;
    // Level index -> block count. The first levels teach the tap one block at a time.
    const double last = std::max(1, options.count - 1);
    const std::vector<std::pair<double, double>> anchors =
        easy ? std::vector<std::pair<double, double>>{{0, 1},
                                                      {1, 2},
                                                      {2, 3},
                                                      {3, 4},
                                                      {5, 6},
                                                      {9, 10},
                                                      {0.1 * last, 24},
                                                      {0.2 * last, 40},
                                                      {0.35 * last, 70},
                                                      {0.5 * last, 110},
                                                      {0.7 * last, 170},
                                                      {0.85 * last, 240},
                                                      {last, 330}}
             : std::vector<std::pair<double, double>>{{0, 1},
                                                      {1, 2},
                                                      {2, 4},
                                                      {3, 5},
                                                      {5, 8},
                                                      {9, 16},
                                                      {0.1 * last, 40},
                                                      {0.2 * last, 70},
                                                      {0.35 * last, 120},
                                                      {0.5 * last, 190},
                                                      {0.7 * last, 290},
                                                      {0.85 * last, 400},
                                                      {last, 560}};
    const int maxBlocks = int(anchors.back().second * 1.4);
    std::vector<CandidateBoard> pool =
        GenerateCandidates(files, shapesPath, options.variants, options.maxSide, maxBlocks, result.error);
    if (!result.error.empty()) {
        result.ok = false;
        return result;
    }
    result.candidates = int(pool.size());
    if (int(pool.size()) < options.count) {
        result.ok = false;
        result.error = shapesPath + ": only " + std::to_string(pool.size()) + " distinct boards for " +
                       std::to_string(options.count) + " levels; add shapes or variants";
        return result;
    }

    // How hard a board is for its size: its score against the median score per block.
    std::vector<double> ratios;
    for (const CandidateBoard& c : pool)
        ratios.push_back(c.difficulty.score / std::sqrt(double(c.difficulty.blocks)));
    std::vector<double> sorted = ratios;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double median = std::max(1e-9, sorted[sorted.size() / 2]);

    constexpr int kTutorial = 10;
    constexpr int kFirstTurningLevel = 3;
    const int band = std::max(1, options.bandSize);
    auto bandOf = [&](int i) { return i < kTutorial ? -1 : (i - kTutorial) / band; };
    std::vector<bool> used(pool.size(), false);
    std::map<std::string, int> uses;  // outline -> times chosen
    std::map<int, int> solids;        // band -> solid boxes chosen in it
    std::vector<int> chosen;
    double lastTutorialScore = 0;
    for (int i = 0; i < options.count; ++i) {
        const double target = CurveTarget(anchors, i);
        double bestCost = 1e300;
        int best = -1;
        for (size_t c = 0; c < pool.size(); ++c) {
            if (used[c]) continue;
            const CandidateBoard& cand = pool[c];
            // Solid boxes are the plainest boards there are: a few per band at most.
            if (cand.solid && i >= kTutorial && solids[bandOf(i)] >= options.solidPerBand) continue;
            double cost = std::abs(std::log(cand.difficulty.blocks / target)) * (i < kTutorial ? 40.0 : 3.0);
            const double z = std::log(std::max(1e-9, ratios[c]) / median);
            cost += easy ? 0.5 * z : -0.5 * z;
            if (i < kTutorial) {
                cost += 0.05 * cand.difficulty.score;  // tutorial boards as plain as can be
                // and none far harder than the one before it: a spike there stops a new player.
                const double cap = 2.0 * std::max(1.5, lastTutorialScore);
                cost += 3.0 * std::max(0.0, cand.difficulty.score - cap);
            }
            // The player is shown how to turn the stack on level 4: until then every block is in sight.
            if (i < kFirstTurningLevel) cost += 20.0 * cand.hidden;
            if (cand.solid) cost += 0.5;
            // A new outline is worth a board somewhat off the curve; a shape seen before is not.
            auto it = uses.find(cand.outline);
            if (it != uses.end()) cost += 1.5 * it->second;
            if (cost < bestCost) {
                bestCost = cost;
                best = int(c);
            }
        }
        // Past the tutorial a board far from the curve means the shapes have run out: such a set
        // would flatten or fall back to easier boards, so it is refused.
        const int blocks = best < 0 ? 0 : pool[size_t(best)].difficulty.blocks;
        if (i >= kTutorial && (best < 0 || std::abs(std::log(blocks / target)) > std::log(2.0))) {
            char buf[200];
            std::snprintf(buf, sizeof buf,
                          "level %d: no unused board near %.0f blocks (the nearest left has %d); add "
                          "shapes or variants, or ask for fewer levels",
                          i + 1, target, blocks);
            result.ok = false;
            result.error = shapesPath + ": " + buf;
            return result;
        }
        used[size_t(best)] = true;
        ++uses[pool[size_t(best)].outline];
        if (pool[size_t(best)].solid) ++solids[bandOf(i)];
        lastTutorialScore = pool[size_t(best)].difficulty.score;
        chosen.push_back(best);
        Report(files, i + 1, options.count);
    }

    // The tutorial by size, then each band easiest first. Within that order each place takes the
    // first board whose outline is not among the previous levels, so sorting never brings a shape
    // back too soon.
    auto byBlocks = [&](int a, int b) {
        const LevelDifficulty &da = pool[size_t(a)].difficulty, &db = pool[size_t(b)].difficulty;
        return da.blocks != db.blocks ? da.blocks < db.blocks : da.score < db.score;
    };
    auto byScore = [&](int a, int b) {
        return pool[size_t(a)].difficulty.score < pool[size_t(b)].difficulty.score;
    };
    std::vector<int> ordered;
    auto recent = [&](const std::string& outline) {
        for (int back = 1; back < options.spacing && back <= int(ordered.size()); ++back)
            if (pool[size_t(ordered[ordered.size() - size_t(back)])].outline == outline) return true;
        return false;
    };
    for (int start = 0; start < int(chosen.size());) {
        const int end = std::min(int(chosen.size()), start < kTutorial ? kTutorial : start + band);
        std::vector<int> group(chosen.begin() + start, chosen.begin() + end);
        if (start < kTutorial)
            std::stable_sort(group.begin(), group.end(), byBlocks);
        else
            std::stable_sort(group.begin(), group.end(), byScore);
        while (!group.empty()) {
            size_t pick = 0;
            while (pick < group.size() && recent(pool[size_t(group[pick])].outline)) ++pick;
            if (pick == group.size()) {
                result.ok = false;
                result.error = shapesPath + ": level " + std::to_string(ordered.size() + 1) +
                               ": every board left for its band repeats a shape of the " +
                               std::to_string(options.spacing - 1) + " levels before it; add shapes";
                return result;
            }
            ordered.push_back(group[pick]);
            group.erase(group.begin() + long(pick));
        }
        start = end;
    }
    chosen = std::move(ordered);

    for (int c : chosen) {
        result.lines.push_back(pool[size_t(c)].line);
        result.scores.push_back(pool[size_t(c)].difficulty.score);
        result.blockCounts.push_back(pool[size_t(c)].difficulty.blocks);
    }
    return result;
}

std::string DifficultyCurveTable(const std::vector<double>& scores, const std::vector<int>& blockCounts,
                                 int band) {
    std::string out = "levels     blocks (mean)       score (mean)       \n";
    if (scores.empty() || band < 1) return out;
    double top = 0;
    for (double s : scores) top = std::max(top, s);
    for (size_t start = 0; start < scores.size(); start += size_t(band)) {
        const size_t end = std::min(scores.size(), start + size_t(band));
        int bLo = blockCounts[start], bHi = blockCounts[start];
        double sLo = scores[start], sHi = scores[start], bSum = 0, sSum = 0;
        for (size_t i = start; i < end; ++i) {
            bLo = std::min(bLo, blockCounts[i]);
            bHi = std::max(bHi, blockCounts[i]);
            sLo = std::min(sLo, scores[i]);
            sHi = std::max(sHi, scores[i]);
            bSum += blockCounts[i];
            sSum += scores[i];
        }
        const double n = double(end - start), sMean = sSum / n;
        char buf[200];
        std::snprintf(buf, sizeof buf, "%4zu-%-4zu %4d-%-4d (%5.0f)  %6.1f-%-6.1f (%6.1f) ", start + 1, end,
                      bLo, bHi, bSum / n, sLo, sHi, sMean);
        out += buf;
        out += std::string(size_t(top > 0 ? std::lround(30.0 * sMean / top) : 0), '#');
        out += "\n";
    }
    return out;
}

ChallengeSetResult BuildChallengeSet(LevelFileGenerators& files, const std::string& shapesPath,
                                     const std::vector<std::string>& levelSets,
                                     const ChallengeSetOptions& options) {
    ChallengeSetResult result;
    auto fail = [&](std::string error) {
        result.ok = false;
        result.error = std::move(error);
        return result;
    };
    // The scores of every numbered set, level by level.
    std::vector<std::vector<double>> setScores;
    std::vector<std::vector<int>> setBlocks;
    for (const std::string& path : levelSets) {
        std::vector<Board> boards;
        std::string error;
        if (!ReadBoards(path, false, boards, error)) return fail(error);
        std::vector<double> scores;
        std::vector<int> blocks;
        for (const Board& b : boards) {
            const LevelDifficulty d = MeasureDifficulty(b);
            scores.push_back(d.score);
            blocks.push_back(d.blocks);
        }
        setScores.push_back(std::move(scores));
        setBlocks.push_back(std::move(blocks));
    }
    if (setScores.empty()) return fail("no numbered level set to compare with");
    // A challenge unlocked past the end of a set has no levels to beat there, and its bar would
    // fall to nothing.
    for (size_t k = 0; k < setScores.size(); ++k)
        for (int unlock : options.unlocks)
            if (unlock >= int(setScores[k].size()))
                return fail(levelSets[k] + ": unlock level " + std::to_string(unlock + 1) +
                            " is past the end of the set (" + std::to_string(setScores[k].size()) +
                            " levels)");

    std::vector<Board> shapes;
    std::vector<uint32_t> hashes;
    std::string error;
    if (!ReadBoards(shapesPath, true, shapes, error, &hashes)) return fail(error);

    // Candidates: the challenge generators (growth that points every block back toward
    // its seed corner gives long escape chains) and the ordinary filler at larger scales.
    std::vector<CandidateBoard> pool =
        GenerateCandidates(files, shapesPath, options.variants, options.maxSide, 1000, error);
    if (!error.empty()) return fail(error);
    const uint32_t base = files.Generator().GetRandom().NextU32();
    std::set<std::string> seen;
    for (const CandidateBoard& c : pool) seen.insert(c.line);
    for (size_t k = 0; k < shapes.size(); ++k) {
        const Board& shape = shapes[k];
        std::vector<int> cells = shape.blocks;
        for (int& c : cells) c = c == kOutsideShape ? kOutsideShape : kShapeCell;
        for (int multi = 1; MaxSide(shape) * multi <= options.maxSide; ++multi)
            for (int v = 0; v < options.variants; ++v) {
                Random random(MixSeed(base, int(hashes[k]), multi, v));
                LevelGenerator generator(random);
                LevelFileGenerators gen(generator, "");
                std::string why;
                Accept(
                    gen.BuildChallengeMultiBoard(shape.xSize, shape.ySize, shape.height, cells, multi, why),
                    int(k), multi, seen, pool);
                if (multi == 1 && cells[0] != kOutsideShape) {
                    const int outward[3] = {Code(BlockType::DOWN), Code(BlockType::LEFT),
                                            Code(BlockType::BACK)};
                    Accept(gen.BuildChallengeBoard(shape.xSize, shape.ySize, shape.height, cells, {0},
                                                   {outward[v % 3]}, why),
                           int(k), 1, seen, pool);
                }
            }
    }

    std::vector<bool> used(pool.size(), false);
    std::set<int> usedShapes;
    double previous = 0;
    std::ostringstream table;
    table << "challenge unlock  beat (levels)         score  blocks  size\n";
    for (size_t j = 0; j < options.unlocks.size(); ++j) {
        const int unlock = options.unlocks[j];
        double bar = 0;
        int lo = std::max(0, unlock - options.window), hi = unlock + options.window;
        for (const auto& scores : setScores)
            for (int i = lo; i <= hi && i < int(scores.size()); ++i) bar = std::max(bar, scores[size_t(i)]);
        const double need = std::max(bar * (1.0 + options.marginPercent / 100.0), previous);
        // Boards of about the size the player meets there, smallest first: a board that already
        // beats the bar wins; otherwise the first that the local search lifts over it.
        // "About the size": at least the median block count of the window in the smaller set.
        int minBlocks = 1 << 30;
        for (const auto& blocks : setBlocks) {
            std::vector<int> window;
            for (int i = lo; i <= hi && i < int(blocks.size()); ++i) window.push_back(blocks[size_t(i)]);
            if (window.empty()) continue;
            std::nth_element(window.begin(), window.begin() + window.size() / 2, window.end());
            minBlocks = std::min(minBlocks, window[window.size() / 2]);
        }
        if (minBlocks == 1 << 30) minBlocks = 1;
        std::vector<int> order;
        for (size_t c = 0; c < pool.size(); ++c)
            if (!used[c] && pool[c].difficulty.blocks >= minBlocks) order.push_back(int(c));
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const bool aFresh = !usedShapes.count(pool[size_t(a)].shape),
                       bFresh = !usedShapes.count(pool[size_t(b)].shape);
            if (aFresh != bFresh) return aFresh;
            return pool[size_t(a)].difficulty.blocks < pool[size_t(b)].difficulty.blocks;
        });
        int best = -1;
        int tried = 0;
        for (int c : order) {
            CandidateBoard& cand = pool[size_t(c)];
            if (cand.difficulty.score >= need) {
                best = c;
                break;
            }
            if (tried++ >= options.hardenCandidates) continue;
            LevelParseResult parsed = ParseLevelString(cand.line);
            Random random(MixSeed(base, int(j), c, 7));
            LevelDifficulty d = cand.difficulty;
            if (Harden(parsed.board, d, need, options.hardenTries, random)) {
                cand.line = WriteLevelString(parsed.board);
                cand.difficulty = d;
                best = c;
                break;
            }
        }
        if (best < 0) {
            char buf[160];
            std::snprintf(buf, sizeof buf,
                          "challenge %zu (unlock level %d): no candidate board scores %.1f or more", j + 1,
                          unlock + 1, need);
            return fail(buf);
        }
        used[size_t(best)] = true;
        usedShapes.insert(pool[size_t(best)].shape);
        const CandidateBoard& c = pool[size_t(best)];
        previous = c.difficulty.score;
        result.lines.push_back(c.line);
        LevelParseResult parsed = ParseLevelString(c.line);
        char buf[200];
        std::snprintf(buf, sizeof buf, "%9zu %6d  %6.1f (%3d-%-3d)   %7.1f  %6d  %dx%dx%d\n", j + 1,
                      unlock + 1, bar, lo + 1, hi + 1, c.difficulty.score, c.difficulty.blocks,
                      parsed.board.xSize, parsed.board.ySize, parsed.board.height);
        table << buf;
        Report(files, int(j) + 1, int(options.unlocks.size()));
    }
    result.table = table.str();
    return result;
}

}  // namespace quillow
