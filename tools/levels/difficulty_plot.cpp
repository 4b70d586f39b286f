/*
 * Turns level scores and challenges into the text of one SVG picture. A first pass over both
 * inputs fixes the axis ranges, because the two lambdas that map a level or a score to pixels
 * depend on them. Grid, frame, curves, challenge marks and legend then go into a single stream in
 * painting order, so later elements cover earlier ones. Set names and the title pass through
 * Escape before they enter the markup.
 */
#include "difficulty_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace quillow {
namespace {

// With the margins below, the plot area is 766 by 364 units. The wide right margin holds the
// legend, the left one the score labels.
constexpr double kWidth = 1000, kHeight = 460;
constexpr double kLeft = 64, kRight = 170, kTop = 44, kBottom = 52;  // margins
// Colours that stay apart for colour-blind readers (Okabe-Ito).
const char* const kSetColours[] = {"#0072B2", "#E69F00", "#009E73", "#CC79A7", "#56B4E9", "#D55E00"};
const char* const kChallengeColour = "#000000";

// Works character by character in one pass, so the ampersand of an entity it has just written is
// not escaped again: "a<b" becomes "a&lt;b". Other bytes pass through unchanged.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// A round step for axis ticks: 1, 2 or 5 times a power of ten, giving about `count` ticks.
double TickStep(double span, int count) {
    // Keeps log10 away from zero and negative spans.
    if (span <= 0) return 1;
    const double raw = span / count, power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * power) return m * power;
    // Reached only when rounding in log10 or pow leaves raw just above ten times the power.
    return 10 * power;
}

}  // namespace

std::string DifficultyPlotSvg(const std::vector<PlotSet>& sets, const std::vector<PlotChallenge>& challenges,
                              const std::string& title) {
    // Starting at one level and a top of 0 keeps the axes usable for empty input, and negative
    // scores cannot lower the top.
    size_t levels = 1;
    double top = 0;
    for (const PlotSet& s : sets) {
        levels = std::max(levels, s.score.size());
        for (double v : s.score) top = std::max(top, v);
    }
    for (const PlotChallenge& c : challenges) {
        // Stretches the axis to challenges that open past the longest set. The lower bound of 1
        // comes before the cast, since a negative level would become a huge size_t.
        levels = std::max(levels, size_t(std::max(1, c.unlockLevel)));
        top = std::max(top, c.score);
    }
    // A top of 45 gives a raw step of 7.5, rounded up to 10, and the axis then ends at 50. With no
    // positive score the span counts as 1, which keeps yMax above zero for the division in y().
    const double yStep = TickStep(top > 0 ? top : 1, 6);
    const double yMax = std::max(1.0, std::ceil(top / yStep)) * yStep;
    const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    auto x = [&](double level) {
        // Level 1 sits on the left edge at 64 and the last level on the right edge at 830. A
        // single level goes in the middle, which also avoids dividing by zero.
        return kLeft + (levels > 1 ? (level - 1) / double(levels - 1) : 0.5) * plotW;
    };
    // SVG y grows downward, so the score is subtracted from the bottom edge: 25 on an axis to 50
    // lands at 226. The clamp puts negative scores on the axis.
    auto y = [&](double score) { return kTop + plotH - std::clamp(score, 0.0, yMax) / yMax * plotH; };

    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
        << "\" viewBox=\"0 0 " << kWidth << " " << kHeight
        << "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svg << "<text x=\"" << kLeft << "\" y=\"26\" font-size=\"16\" font-weight=\"bold\">" << Escape(title)
        << "</text>\n";
    // Grid and axes.
    for (double v = 0; v <= yMax + 1e-9; v += yStep) {
        svg << "<line x1=\"" << kLeft << "\" y1=\"" << Num(y(v)) << "\" x2=\"" << kLeft + plotW << "\" y2=\""
            << Num(y(v)) << "\" stroke=\"#e4e4e4\"/>\n";
        // The 4 units added to y bring the text baseline down so the label looks centred on its
        // grid line.
        svg << "<text x=\"" << kLeft - 6 << "\" y=\"" << Num(y(v) + 4) << "\" text-anchor=\"end\">" << v
            << "</text>\n";
    }
    const double xStep = TickStep(double(levels), 10);
    // Ticks fall on multiples of the step, so 30 levels are marked 5, 10 and so on to 30. The
    // small tolerance keeps the last tick when repeated addition overshoots slightly.
    for (double l = xStep; l <= double(levels) + 1e-9; l += xStep) {
        svg << "<line x1=\"" << Num(x(l)) << "\" y1=\"" << kTop << "\" x2=\"" << Num(x(l)) << "\" y2=\""
            << kTop + plotH << "\" stroke=\"#f0f0f0\"/>\n";
        svg << "<text x=\"" << Num(x(l)) << "\" y=\"" << kTop + plotH + 16 << "\" text-anchor=\"middle\">"
            << l << "</text>\n";
    }
    svg << "<rect x=\"" << kLeft << "\" y=\"" << kTop << "\" width=\"" << plotW << "\" height=\"" << plotH
        << "\" fill=\"none\" stroke=\"#888888\"/>\n";
    svg << "<text x=\"" << kLeft + plotW / 2 << "\" y=\"" << kHeight - 12
        << "\" text-anchor=\"middle\">level</text>\n";
    svg << "<text x=\"16\" y=\"" << kTop + plotH / 2 << "\" text-anchor=\"middle\" transform=\"rotate(-90 16 "
        << kTop + plotH / 2 << ")\">difficulty score (higher is harder)</text>\n";

    // One curve per set; a level that never clears breaks the curve and gets a cross.
    double legendY = kTop + 8;
    for (size_t i = 0; i < sets.size(); ++i) {
        const PlotSet& s = sets[i];
        // Colours repeat from the seventh set on.
        const char* colour = kSetColours[i % (sizeof kSetColours / sizeof *kSetColours)];
        std::string points;
        // Writes the run of points gathered so far as one polyline and empties it. With nothing
        // gathered it writes nothing, so neighbouring levels that fail to clear leave no empty
        // elements.
        auto flush = [&] {
            if (!points.empty())
                svg << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"1.5\" points=\""
                    << points << "\"/>\n";
            points.clear();
        };
        for (size_t l = 0; l < s.score.size(); ++l) {
            if (s.score[l] < 0) {
                flush();
                const double cx = x(double(l + 1)), cy = y(0);
                // Two diagonals of an 8 by 8 square centred on the point: down to the right, a
                // jump up 8, then down to the left.
                svg << "<path d=\"M" << Num(cx - 4) << " " << Num(cy - 4)
                    << "l8 8m0 -8l-8 8\" stroke=\"#d00000\" "
                    << "stroke-width=\"2\"><title>" << Escape(s.name) << " level " << l + 1
                    << " never clears</title></path>\n";
                continue;
            }
            points += (points.empty() ? "" : " ") + Num(x(double(l + 1))) + "," + Num(y(s.score[l]));
        }
        // The last run has no failing level after it to trigger the flush.
        flush();
        svg << "<line x1=\"" << kLeft + plotW + 14 << "\" y1=\"" << legendY << "\" x2=\""
            << kLeft + plotW + 38 << "\" y2=\"" << legendY << "\" stroke=\"" << colour
            << "\" stroke-width=\"3\"/>\n";
        svg << "<text x=\"" << kLeft + plotW + 44 << "\" y=\"" << legendY + 4 << "\">" << Escape(s.name)
            << "</text>\n";
        // Moves down one legend row; the challenge entry below relies on this to land under the
        // last set.
        legendY += 20;
    }
    if (!challenges.empty()) {
        for (const PlotChallenge& c : challenges) {
            // Uses the same lower bound of 1 as the range pass, so the mark stays inside the plot.
            // The tooltip still shows the unlock level and score as given.
            const double cx = x(double(std::max(1, c.unlockLevel))), cy = y(std::max(0.0, c.score));
            svg << "<path d=\"M" << Num(cx) << " " << Num(cy - 5) << "l5 5l-5 5l-5 -5z\" fill=\""
                << (c.score < 0 ? "#d00000" : kChallengeColour) << "\"><title>challenge " << c.id
                << ", opens at level " << c.unlockLevel << ", score " << Num(c.score) << "</title></path>\n";
        }
        svg << "<path d=\"M" << kLeft + plotW + 26 << " " << legendY - 5 << "l5 5l-5 5l-5 -5z\" fill=\""
            << kChallengeColour << "\"/>\n";
        svg << "<text x=\"" << kLeft + plotW + 44 << "\" y=\"" << legendY + 4
            << "\">challenge, at</text>\n<text x=\"" << kLeft + plotW + 44 << "\" y=\"" << legendY + 18
            << "\">its unlock level</text>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}

}  // namespace quillow
