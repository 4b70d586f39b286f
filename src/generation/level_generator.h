// LevelGenerator fills a board with arrow blocks by a breadth-first growth from seed cells, so
// that (with GenBlockNew) the blocks can be tapped away one after another. Owned by whoever
// generates (endless mode, the designers' file generators); runs synchronously, one run at a time.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/random.h"

namespace quillow {

class LevelGenerator {
public:
    // Which filler the growth pass gives each reached cell.
    enum class Filler { GenBlockNew, GenBlock };

    explicit LevelGenerator(Random& random = Random::Engine());
    ~LevelGenerator();
    LevelGenerator(const LevelGenerator&) = delete;
    LevelGenerator& operator=(const LevelGenerator&) = delete;

    // The board under construction; callers prepare sizes and blocks (0 to fill, -1 outside the
    // shape) before growing, and maxDepth when filling with GenBlockNew.
    int xSize = 0;
    int ySize = 0;
    int height = 0;
    std::vector<int> blocks;
    int maxDepth = 0;
    std::vector<int> blockColors;  // read only by the colour file writer

    Random& GetRandom() { return *random_; }
    void SetRandom(Random& random) { random_ = &random; }

    // 0 <= id < size and id in neither list.
    bool Check(int id, const std::vector<int>& ids, const std::vector<int>& doneIds, int size) const;
    // 1<->2, 3<->4, 5<->6; anything else -1.
    static int GetOppositeType(int type);
    // A random direction among those in which the cell lies on the grid's outer face (one draw).
    int GetCanEscapeBlockType(int blockId);
    // The block at id has no occupied cell on its line (codes other than 1..6 are free).
    bool CheckFreeToMove(int id) const;
    // The block at blockId, taken to point along `type`, can eventually leave: no waiting cycle
    // through it or the chain `way`, and no chain of blockers longer than maxDepth allows.
    bool FindAWay(int blockId, int type, const std::vector<int>& way, int depth);
    // A passing direction for blockId drawn among UP, DOWN, RIGHT, LEFT, FRONT, BACK (one draw
    // when any passes), or -1. Leaves blocks[blockId] at 0.
    int GetBlockType(int blockId);
    // Fill the neighbour of rootId by step `type` (0..5): GenBlockNew searches a direction and
    // wraps across rows and layers; GenBlock points it back at rootId and stays in the row/layer.
    void GenBlockNew(int rootId, std::vector<int>& ids, std::vector<int>& doneIds, int type);
    void GenBlock(int rootId, std::vector<int>& ids, std::vector<int>& doneIds, int type);

    // The growth pass: `seeds` is the initial queue (its codes already written into blocks).
    // Draws six for each expansion's shuffle, then one per cell GenBlockNew gives a direction.
    void RunGrowthPass(const std::vector<int>& seeds, Filler filler);

    // One endless stage: a 5x5x5 board grown from its corners with maxDepth 15, returned with
    // the 3x3x3 core set to -1 (125 codes).
    std::vector<int> GenerateEndlessStage();

    struct Search;  // the search's working memory (defined in the source file)

private:
    int CellCount() const { return xSize * ySize * height; }
    int Neighbour(int rootId, int type) const;
    // FindAWay's steps for the root under the current memo and poison (the chain cells).
    bool RootPasses(int blockId, int type, int depth);
    // Capped height of an occupied block: 0 when free, else one more than its highest blocker;
    // negative when it can never leave within maxDepth.
    int HeightOf(int start);
    // GetBlockType inside a growth pass, on the blocking graph the pass keeps; also adds the block.
    int GetBlockTypeInPass(int blockId);
    void Enqueue(int id);
    bool Reached(int id) const;

    Random* random_;
    std::unique_ptr<Search> search_;  // working memory of the search, reused across calls

    // Growth-pass markers: stamp of the current run, per cell.
    std::vector<uint32_t> reached_;
    uint32_t runStamp_ = 0;
    std::vector<int> queue_;
    int queueHead_ = 0;
};

}  // namespace quillow
