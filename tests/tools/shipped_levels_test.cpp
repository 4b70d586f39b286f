// The level resources shipped in assets/levels: every line reads and clears, the sets are as
// long as the scene needs, start tiny, grow in difficulty, and the challenges beat their levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "generation/level_file_generators.h"
#include "level_file_check.h"
#include "level_set_builder.h"
#include "rules/level_string.h"
#include "support/files.h"

namespace quillow {
namespace {

std::string LevelsDir() {
    return (test::ShippedAssetsDir() / "levels").string();
}

std::string ReadText(const std::string& path) {
    return test::ReadFile(path);
}

FileReport Check(const std::string& name) {
    const std::string path = LevelsDir() + "/" + name;
    FileReport report = CheckLevelFile(path, LineKind::Auto);
    EXPECT_TRUE(report.readable) << path;
    return report;
}

TEST(ShippedLevels, EveryLineOfEveryResourceValidates) {
    const std::pair<const char*, int> files[] = {
        {"shape.txt", 40},       {"shape-color.txt", 30},    {"level-easy.txt", 300},
        {"level-hard.txt", 300}, {"levelnew-color.txt", 30}, {"challenges.txt", 20},
    };
    for (const auto& [name, atLeast] : files) {
        SCOPED_TRACE(name);
        FileReport report = Check(name);
        EXPECT_GE(int(report.lines.size()), atLeast);
        for (const LineReport& line : report.lines)
            EXPECT_TRUE(line.ok) << name << ":" << line.line << ": " << line.reason;
        // Plain line feeds and no empty line. The game counts every piece between line feeds as
        // a line, so the files it reads end without one; the shape files are the tool's own.
        const std::string text = ReadText(LevelsDir() + "/" + name);
        EXPECT_EQ(text.ends_with("\n"), std::string(name).starts_with("shape"));
        EXPECT_EQ(text.find('\r'), std::string::npos);
        EXPECT_EQ(text.find("\n\n"), std::string::npos);
    }
    // Shapes are distinct.
    std::set<std::string> shapes;
    const std::string shapeText = ReadText(LevelsDir() + "/shape.txt");
    for (std::string_view line : SplitResourceLines(shapeText)) shapes.emplace(line);
    EXPECT_EQ(shapes.size(), Check("shape.txt").lines.size());
}

// The game refuses a board beyond its bound; every board it reads must be within it.
TEST(ShippedLevels, EveryBoardTheGameReadsIsWithinThePlayableBound) {
    for (const char* name : {"level-easy.txt", "level-hard.txt", "levelnew-color.txt", "challenges.txt"}) {
        const std::string text = ReadText(LevelsDir() + "/" + name);
        int line = 0;
        for (std::string_view piece : SplitResourceLines(text)) {
            ++line;
            const bool colored = std::string(name) == "levelnew-color.txt";
            const LevelParseResult r = colored ? ParseColoredLevelString(piece, kPlayableBoard)
                                               : ParseLevelString(piece, kPlayableBoard);
            EXPECT_TRUE(r.ok) << name << ":" << line << ": " << r.error;
        }
    }
}

TEST(ShippedLevels, NumberedSetsStartTinyAndGrowInSizeAndDifficulty) {
    for (const char* name : {"level-easy.txt", "level-hard.txt"}) {
        SCOPED_TRACE(name);
        FileReport report = Check(name);
        ASSERT_GE(report.lines.size(), 300u);
        std::vector<int> blocks;
        std::vector<double> scores;
        for (const LineReport& l : report.lines) {
            EXPECT_LE(std::max({l.xSize, l.ySize, l.height}), 10)
                << "line " << l.line << " is too large for a phone";
            blocks.push_back(l.difficulty.blocks);
            scores.push_back(l.difficulty.score);
        }
        EXPECT_EQ(blocks[0], 1);
        for (int i = 0; i < 3; ++i) EXPECT_LE(blocks[size_t(i)], 4) << "level " << i + 1;
        for (int i = 0; i < 10; ++i) EXPECT_LE(blocks[size_t(i)], 20) << "level " << i + 1;
        // Mean size and score per band of 50 levels rise from band to band.
        double lastBlocks = 0, lastScore = 0;
        for (size_t start = 0; start + 50 <= blocks.size(); start += 50) {
            double b = 0, s = 0;
            for (size_t i = start; i < start + 50; ++i) b += blocks[i], s += scores[i];
            EXPECT_GT(b, lastBlocks) << "band from level " << start + 1;
            EXPECT_GT(s, lastScore) << "band from level " << start + 1;
            lastBlocks = b;
            lastScore = s;
        }
        EXPECT_GE(*std::max_element(blocks.begin(), blocks.end()), 250) << "the set ends in large stacks";
    }
    // The hard set is harder than the easy one, band by band after the tutorial.
    FileReport easy = Check("level-easy.txt"), hard = Check("level-hard.txt");
    for (size_t start = 50; start + 50 <= 300; start += 50) {
        double e = 0, h = 0;
        for (size_t i = start; i < start + 50; ++i)
            e += easy.lines[i].difficulty.score, h += hard.lines[i].difficulty.score;
        EXPECT_GT(h, e) << "band from level " << start + 1;
    }
}

TEST(ShippedLevels, ChallengesAreClearlyHarderThanTheLevelsAroundTheirUnlock) {
    FileReport challenges = Check("challenges.txt");
    FileReport easy = Check("level-easy.txt"), hard = Check("level-hard.txt");
    const ChallengeSetOptions defaults;
    ASSERT_EQ(challenges.lines.size(), defaults.unlocks.size());
    for (size_t j = 0; j < challenges.lines.size(); ++j) {
        const int unlock = defaults.unlocks[j];
        double bar = 0;
        for (const FileReport* set : {&easy, &hard})
            for (int i = std::max(0, unlock - defaults.window);
                 i <= unlock + defaults.window && i < int(set->lines.size()); ++i)
                bar = std::max(bar, set->lines[size_t(i)].difficulty.score);
        EXPECT_GE(challenges.lines[j].difficulty.score, bar * (1 + defaults.marginPercent / 100.0))
            << "challenge " << j + 1 << " (unlock level " << unlock + 1 << ")";
    }
}

// The numbered sets keep changing shape: no outline twice within six levels, most levels an
// outline of their own, few solid boxes at the end, and no spike among the first levels.
TEST(ShippedLevels, NumberedSetsVaryTheirShapesAndStartSmoothly) {
    for (const char* name : {"level-easy.txt", "level-hard.txt"}) {
        SCOPED_TRACE(name);
        const std::string text = ReadText(LevelsDir() + "/" + name);
        std::vector<std::string> outlines;
        std::vector<bool> solid;
        for (std::string_view line : SplitResourceLines(text)) {
            LevelParseResult parsed = ParseLevelString(line);
            ASSERT_TRUE(parsed.ok) << parsed.error;
            outlines.push_back(ShapeKey(parsed.board));
            solid.push_back(IsSolidBox(parsed.board));
        }
        const size_t n = outlines.size();
        ASSERT_GE(n, 300u);
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < std::min(n, i + 6); ++j)
                EXPECT_NE(outlines[i], outlines[j])
                    << "levels " << i + 1 << " and " << j + 1 << " share a shape";
        const std::set<std::string> distinct(outlines.begin(), outlines.end());
        EXPECT_GE(distinct.size() * 10, n * 8) << "distinct shapes";
        EXPECT_LE(std::count(solid.end() - 100, solid.end(), true), 15) << "solid boxes among the last 100";

        FileReport report = Check(name);
        for (size_t i = 1; i + 1 < 20; ++i) {
            const double around =
                std::max(report.lines[i - 1].difficulty.score, report.lines[i + 1].difficulty.score);
            EXPECT_LE(report.lines[i].difficulty.score, 2 * around) << "level " << i + 1 << " is a spike";
        }
    }
}

}  // namespace
}  // namespace quillow
