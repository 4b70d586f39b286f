// A literal transcription of the escape-order generator, list copies and all. It is slow on
// purpose: it is the judge that the fast LevelGenerator must match draw for draw and cell for cell.
#pragma once
#include <vector>

#include "platform/engine/random.h"

namespace quillow::reference {

class LiteralLevelGenerator {
public:
    explicit LiteralLevelGenerator(Random& random) : random_(random) {}

    int xSize = 0;
    int ySize = 0;
    int height = 0;
    std::vector<int> blocks;
    int maxDepth = 0;
    long long findAWayCalls = 0;  // lets tests see whether a search went deeper

    bool Check(int id, const std::vector<int>& ids, const std::vector<int>& doneIds, int size) const;
    static int GetOppositeType(int type);
    int GetCanEscapeBlockType(int blockId);
    bool CheckFreeToMove(int id) const;
    bool FindAWay(int blockId, int type, const std::vector<int>& way, int depth);
    int GetBlockType(int blockId);
    void GenBlockNew(int rootId, std::vector<int>& ids, std::vector<int>& doneIds, int type);
    void GenBlock(int rootId, std::vector<int>& ids, std::vector<int>& doneIds, int type);
    void RunGrowthPass(std::vector<int> ids, bool withGenBlockNew);
    std::vector<int> GenerateEndlessStage();

private:
    Random& random_;
};

}  // namespace quillow::reference
