// The designers' level file generators: shapes and earlier level files in, one level string per
// board out, written to text files in the resource folder. Owned by the quillow-levels tool (or
// a development scene); runs synchronously, one generator at a time, on the caller's thread.
#pragma once
#include <functional>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "generation/level_generator.h"
#include "rules/board.h"
#include "rules/level_string.h"

namespace quillow {

// Files created anew end each line with the platform's terminator; files that gain a line end
// it with a line feed.
#ifdef _WIN32
inline constexpr std::string_view kPlatformLineTerminator = "\r\n";
#else
inline constexpr std::string_view kPlatformLineTerminator = "\n";
#endif

// Outcome of one generator run. On failure the lines written before it stay in the file.
struct GeneratorResult {
    bool ok = true;
    std::string error;  // "file:line: what was wrong" (line counted from 1; 0 when no line)
    std::string file;   // the file the error is about
    int line = 0;       // its line, from 1; 0 when the error concerns no particular line
    int field = -1;     // offending field of that line, -1 when none
    int linesWritten = 0;
};

// One block of the shape editor's board: its local position (whole multiples of 10) and the
// colour of its body material.
struct EditBlock {
    glm::vec3 localPosition{0.0f};
    glm::vec4 color{1.0f};
};

// The whole file as bytes, line endings untouched; false when it cannot be read.
bool ReadTextFile(const std::string& path, std::string& text);

// Replaces the file's content through a temporary file and a rename, so an interrupted write
// never leaves a half-written file behind; false when it cannot be written.
bool WriteFileReplacing(const std::string& path, const std::string& text);

// Resource "n" is the file <dir>/n.txt; a name with an extension is a file in <dir>; an absolute
// path stays as it is.
std::string ResourceFilePath(const std::string& dir, std::string_view nameOrFile);

// A generator's seed cells for GenerateLevelChallenge: cell index and the code it gets.
struct ChallengeSeed {
    int id = 0;
    int code = 0;
};

class LevelFileGenerators {
public:
    // `resourcesDir` plays the part of the project's resource folder: resource "shape" is the
    // file <resourcesDir>/shape.txt, and output names are relative to it unless absolute.
    LevelFileGenerators(LevelGenerator& generator, std::string resourcesDir);

    // Optional sinks: log lines of the generators, and progress (boards done, boards total).
    std::function<void(const std::string&)> log;
    std::function<void(int, int)> progress;

    LevelGenerator& Generator() { return generator_; }
    std::string ResourcePath(std::string_view nameOrFile) const;

    // Per-board fillers over the generator's prepared board (0 to fill, -1 outside the shape).
    std::string GetLevelData();
    std::string GetLevelDataWithColor();
    std::string GetOldLevelData();

    // Prepares the generator's board as `multi` times the shape (0 inside, -1 outside, the
    // shape's colours when `colored`), ready for a filler. Returns what made it impossible, or "".
    std::string PrepareShapeBoard(const Board& shape, int multi, bool colored);

    // Shape-to-level generators and their presets.
    GeneratorResult GenerateLevelFromShape(const std::string& output, int multi);
    GeneratorResult GenerateLevelFromShapeWithColor(const std::string& output, int multi);
    GeneratorResult GenerateLevelFromShape2(const std::string& output, int multi);
    GeneratorResult GenerateLevelNewEasy() { return GenerateLevelFromShape("levelnew.txt", 1); }
    GeneratorResult GenerateLevelNewColorEasy() {
        return GenerateLevelFromShapeWithColor("levelnew-color.txt", 1);
    }
    GeneratorResult GenerateLevelOldEasy() { return GenerateLevelFromShape2("levels.txt", 1); }

    // The size ladder (58 boards into levels.txt) and the test board (test.txt).
    GeneratorResult GenerateLevel();
    GeneratorResult GenerateNewTest();

    // Challenge boards into test.txt. `blockList` is the current board (-1 outside the shape).
    GeneratorResult GenerateLevelChallenge(int xSize, int ySize, int height,
                                           const std::vector<int>& blockList,
                                           const std::vector<int>& startGenID,
                                           const std::vector<int>& escapeId);
    GeneratorResult GenerateLevelChallengeMulti(int xSize, int ySize, int height,
                                                const std::vector<int>& list,
                                                const std::vector<int>& startGenID,
                                                const std::vector<int>& escapeId, int multi);
    // The boards themselves, as level strings, for callers that collect many (challenge sets).
    // Empty with `error` set when the arguments cannot make a board.
    std::string BuildChallengeBoard(int xSize, int ySize, int height, const std::vector<int>& blockList,
                                    const std::vector<int>& startGenID, const std::vector<int>& escapeId,
                                    std::string& error);
    std::string BuildChallengeMultiBoard(int xSize, int ySize, int height, const std::vector<int>& list,
                                         int multi, std::string& error);

    // Shape writers: the edit-mode board as one shape line, and eight solid boxes into shape.txt.
    // `baseColors` are the colours of the colour-mode materials, in palette order.
    GeneratorResult GenerateShapeData(bool withColor, const std::string& shapeFile,
                                      const std::vector<EditBlock>& blockList,
                                      const std::vector<glm::vec4>& baseColors);
    GeneratorResult OnButtonGenerateShapeWithColor(const std::vector<EditBlock>& blockList,
                                                   const std::vector<glm::vec4>& baseColors) {
        return GenerateShapeData(true, "shape-color.txt", blockList, baseColors);
    }
    GeneratorResult BoxShapeGenerate();

private:
    void Log(const std::string& line) const;
    void Progress(int done, int total) const;
    // Grows the prepared board from its two corners; `newFiller` picks GenBlockNew over GenBlock.
    void FillFromCorners(bool newFiller);
    std::string SizesText() const;

    LevelGenerator& generator_;
    std::string resourcesDir_;
};

}  // namespace quillow
