// Builds the shipped level sets and challenge boards from the shape resource: many candidate
// boards per shape, then a choice ordered by size and by the validator's difficulty score.
// Used by quillow-levels level-set / challenge-set; runs once per command on the main thread.
#pragma once
#include <string>
#include <vector>

#include "generation/level_difficulty.h"
#include "generation/level_file_generators.h"

namespace quillow {

struct LevelSetOptions {
    enum class Curve { Easy, Hard };
    Curve curve = Curve::Easy;
    int count = 300;       // levels in the set
    int variants = 6;      // random fillings tried per shape and scale
    int maxSide = 10;      // largest board side, so the biggest stacks still fit a phone screen
    int bandSize = 20;     // levels are ordered by difficulty within bands of this many
    int spacing = 6;       // no outline comes back within this many levels in a row
    int solidPerBand = 2;  // solid boxes allowed per band after the tutorial
};

// One generated board with its figures.
struct CandidateBoard {
    std::string line;
    int shape = 0;  // line of the shape resource, from 0
    int multi = 1;
    int hidden = 0;       // blocks standing behind another one in the stack's resting front view
    std::string outline;  // ShapeKey: boards of one outline count as the same shape
    bool solid = false;   // IsSolidBox
    LevelDifficulty difficulty;
};

struct LevelSetResult {
    bool ok = true;
    std::string error;  // "file:line: what was wrong"
    std::vector<std::string> lines;
    std::vector<double> scores;    // per chosen level
    std::vector<int> blockCounts;  // per chosen level
    int candidates = 0;
};

// Every line of the shape resource at `shapesPath`, each scaled by 1, 2, ... while it fits
// `maxSide` and `maxBlocks`, filled `variants` times with GetLevelData. Only boards that clear
// are kept. A bad shape line stops with file, line and field named in `error`.
std::vector<CandidateBoard> GenerateCandidates(LevelFileGenerators& files, const std::string& shapesPath,
                                               int variants, int maxSide, int maxBlocks, std::string& error);

// The numbered levels: tiny tutorial boards first, sizes growing along the curve, and within
// each band of `bandSize` levels the easier boards first.
LevelSetResult BuildLevelSet(LevelFileGenerators& files, const std::string& shapesPath,
                             const LevelSetOptions& options);

// A small table of the curve: per band of levels, the block and score ranges and a bar.
std::string DifficultyCurveTable(const std::vector<double>& scores, const std::vector<int>& blockCounts,
                                 int band);

struct ChallengeSetOptions {
    // Numbered level index (from 0) that unlocks each challenge; one challenge per entry.
    std::vector<int> unlocks = {9,  14,  19,  24,  29,  39,  49,  59,  69,  79,  89,
                                99, 109, 119, 129, 139, 149, 159, 169, 179, 189, 199};
    int window = 10;         // levels on each side of the unlock level to beat
    int marginPercent = 50;  // a challenge scores at least this much above the hardest of them
    int variants = 4;
    int maxSide = 10;
    int hardenCandidates = 40;  // boards per challenge the local search may work on
    int hardenTries = 6000;     // arrow turns it tries on each
};

struct ChallengeSetResult {
    bool ok = true;
    std::string error;
    std::vector<std::string> lines;
    std::string table;  // per challenge: unlock level, score to beat, its score and size
};

// Challenge boards, one per unlock level, each clearly harder than the numbered levels of every
// set in `levelSets` around its unlock level. Candidates come from the shapes through the
// challenge generators and GetLevelData; the smallest board that beats the bar wins, and when
// none does, a local search turns arrows of the smallest ones until one does.
ChallengeSetResult BuildChallengeSet(LevelFileGenerators& files, const std::string& shapesPath,
                                     const std::vector<std::string>& levelSets,
                                     const ChallengeSetOptions& options);

}  // namespace quillow
