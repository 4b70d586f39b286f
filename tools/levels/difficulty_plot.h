// The difficulty of the shipped level sets as a picture: one curve per numbered set (level
// number across, difficulty score up) and each challenge as a mark at its unlock level. Pure:
// figures in, SVG text out; the tool's `report --plot` writes it to a file.
#pragma once
#include <string>
#include <vector>

namespace quillow {

struct PlotSet {
    std::string name;           // e.g. "level-easy"
    std::vector<double> score;  // per level, from level 1; negative: the level never clears
};

struct PlotChallenge {
    int id = 0;
    int unlockLevel = 1;  // the numbered level (from 1) that opens it
    double score = 0.0;   // negative: never clears
};

// A self-contained SVG (no scripts, no outside references). Levels that never clear are drawn
// as red crosses on the axis instead of bending the curve.
std::string DifficultyPlotSvg(const std::vector<PlotSet>& sets, const std::vector<PlotChallenge>& challenges,
                              const std::string& title);

}  // namespace quillow
