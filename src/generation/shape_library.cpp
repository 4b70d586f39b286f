/*
 * Builds the catalogue of voxel shapes and turns shapes into text lines. The Add functions draw
 * models cell by cell on a sparse Canvas, and Canvas::Finish crops the drawing to a Shape with
 * flat cell and colour arrays, which is appended to one shared vector. ShapeLibrary::All runs
 * those functions in a fixed order and sorts the result by cell count, and ShapeLibrary::Colored
 * filters that list. Within a drawing the order of calls matters, because a later Set replaces the
 * colour of an earlier one and an Erase must follow the fill it cuts into.
 */
#include "generation/shape_library.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>

namespace quillow {

// Scans the whole cell array on every call, since no total is stored. The sort in
// ShapeLibrary::All calls this twice per comparison, so its cost grows with the bounding box and
// not with the number of filled cells.
int Shape::Count() const {
    return int(std::count_if(cells.begin(), cells.end(), [](int c) { return c != kOutsideShape; }));
}

// Writes the three sizes and then one field per cell, in the array order that Canvas::Finish lays
// down. The name and the colours are left out. The shape bar-2 is drawn along the screen and ends
// up as one row of two columns, so its line starts with 1|2|1 and is followed by two filled cells.
std::string ShapeLine(const Shape& shape) {
    std::string s =
        std::to_string(shape.xSize) + "|" + std::to_string(shape.ySize) + "|" + std::to_string(shape.height);
    // Any value other than kOutsideShape is written as kShapeCell, so two shapes with the same
    // outline give the same line whatever else their cells hold.
    for (int c : shape.cells) s += "|" + std::to_string(c == kOutsideShape ? kOutsideShape : kShapeCell);
    return s;
}

// Same layout as ShapeLine, but each cell field is a pair of cell value and colour joined by a
// comma. It reads colors at the index of the cell, so colors must be at least as long as cells;
// Canvas::Finish guarantees that by sizing one from the other.
std::string ColoredShapeLine(const Shape& shape) {
    std::string s =
        std::to_string(shape.xSize) + "|" + std::to_string(shape.ySize) + "|" + std::to_string(shape.height);
    for (size_t i = 0; i < shape.cells.size(); ++i) {
        bool inside = shape.cells[i] != kOutsideShape;
        s += "|" + std::to_string(inside ? kShapeCell : kOutsideShape) + ",";
        // Cells outside the shape get colour 0 here regardless of what the array holds, so
        // leftover colours cannot make two equal shapes produce different lines.
        s += std::to_string(inside ? shape.colors[i] : 0);
    }
    return s;
}

namespace {

// A sparse voxel drawing that is cropped to its bounding box when finished, so a drawing may
// use any coordinates, negative ones included. Drawings use x across the screen, y into it and
// h up; on the board rows run across and columns into the screen, so Finish swaps x and y and
// a picture faces the player in the stack's resting view.
class Canvas {
public:
    // Setting a cell that is already filled replaces its colour and adds nothing. The drawings
    // rely on this to paint windows, eyes and spots over a finished body, so the detail has to
    // come after the body.
    void Set(int x, int y, int h, int color) { cells_[Key(x, y, h)] = color; }
    // Erasing a cell that was never set does nothing. An erase affects what is on the canvas at
    // that moment, so a Box drawn afterwards over the same place fills the hole again.
    void Erase(int x, int y, int h) { cells_.erase(Key(x, y, h)); }
    bool Has(int x, int y, int h) const { return cells_.count(Key(x, y, h)) != 0; }
    void Box(int x0, int y0, int h0, int x1, int y1, int h1, int color) {  // inclusive bounds
        // If a lower bound is greater than its upper bound, the loop for that axis does not run
        // and nothing is drawn. A box with equal bounds on all three axes is a single cell.
        for (int h = h0; h <= h1; ++h)
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) Set(x, y, h, color);
    }

    // Works in two passes over the map: the first finds the bounding box, the second writes each
    // cell at its offset from the low corner. The canvas is left unchanged. Because of the crop,
    // where a drawing sits is lost and just the relative positions of its cells count.
    Shape Finish(std::string name) const {
        Shape s;
        s.name = std::move(name);
        // An empty canvas returns a shape that carries just its name. Going on would subtract the
        // untouched limits INT_MAX and INT_MIN from each other, which overflows int.
        if (cells_.empty()) return s;
        // The limits start at the opposite extremes, so the first cell seen sets both of them on
        // all three axes.
        int lo[3] = {INT_MAX, INT_MAX, INT_MAX}, hi[3] = {INT_MIN, INT_MIN, INT_MIN};
        for (const auto& [key, color] : cells_) {
            int p[3];
            Decode(key, p);
            // This swap and the one in the second pass must stay the same. If just one of them
            // changed, the offsets would be measured against limits of the wrong axis and the
            // index below could leave the array.
            std::swap(p[0], p[1]);  // drawn across/into the screen -> board rows/columns
            for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
        }
        // Both limits are cells that belong to the drawing, hence the extra one: columns -2 to 2
        // give a size of 5.
        s.xSize = hi[0] - lo[0] + 1;
        s.ySize = hi[1] - lo[1] + 1;
        s.height = hi[2] - lo[2] + 1;
        // The cast comes first so that the whole product is computed in size_t. The box starts out
        // entirely as outside, and the second pass then marks the cells that were drawn.
        s.cells.assign(size_t(s.xSize) * s.ySize * s.height, kOutsideShape);
        s.colors.assign(s.cells.size(), 0);
        for (const auto& [key, color] : cells_) {
            int p[3];
            Decode(key, p);
            std::swap(p[0], p[1]);  // drawn across/into the screen -> board rows/columns
            // Rows run fastest, then columns, then layers. With xSize 2 and ySize 3, the cell at
            // offset (1, 2, 1) gets 1 + 2 * (2 + 3 * 1) = 11, which is the last index of a box two
            // layers high. Code that reads cells must use the same order.
            size_t i = size_t(p[0] - lo[0]) +
                       size_t(s.xSize) * (size_t(p[1] - lo[1]) + size_t(s.ySize) * size_t(p[2] - lo[2]));
            s.cells[i] = kShapeCell;
            s.colors[i] = color;
        }
        return s;
    }

private:
    // Packs a position into one integer with ten bits per axis, after adding 512 to make negative
    // values positive. Coordinates must lie between -512 and 511, as anything else would spill
    // into the bits of the next axis. For example (-1, 2, 0) is stored as the fields 511, 514 and
    // 512.
    static int64_t Key(int x, int y, int h) {
        return int64_t(x + 512) | (int64_t(y + 512) << 10) | (int64_t(h + 512) << 20);
    }
    // Exact inverse of Key for coordinates in range: it masks out ten bits per axis and takes the
    // 512 off again. The offset, the shifts and the mask have to change together in both
    // functions.
    static void Decode(int64_t key, int p[3]) {
        p[0] = int(key & 1023) - 512;
        p[1] = int((key >> 10) & 1023) - 512;
        p[2] = int((key >> 20) & 1023) - 512;
    }
    // Maps a packed position to its colour, so a cell exists once however often it is drawn. The
    // height sits in the highest bits of the key, so iteration goes layer by layer from the
    // bottom.
    std::map<int64_t, int> cells_;
};

// Translates a picture character to a colour. A character without a case, such as the '#' used by
// the letters and glyphs, takes the fallback, which lets one set of rows be drawn in different
// colours.
int ColorOf(char c, int fallback) {
    switch (c) {
        case 'w':
            return WHITE;
        case 'r':
            return RED;
        case 'o':
            return ORANGE;
        case 'y':
            return YELLOW;
        case 'g':
            return GREEN;
        case 'b':
            return BLUE;
        case 'p':
            return PURPLE;
        case 'k':
            return DARK;
        default:
            return fallback;
    }
}

// A picture standing upright: rows[0] is the top row, columns run along x, and the picture is
// extruded `depth` cells along y starting at y0.
void Extrude(Canvas& cv, const std::vector<std::string>& rows, int depth, int color, int y0 = 0) {
    // With no rows, top is -1 and the loop does not start. Otherwise the text is turned upside
    // down into heights: with seven rows, row 0 lands on layer 6 and row 6 on layer 0.
    int top = int(rows.size()) - 1;
    for (int r = 0; r <= top; ++r)
        for (int x = 0; x < int(rows[r].size()); ++x) {
            char c = rows[r][x];
            // Blank characters leave the canvas as it is instead of erasing. Two pictures can
            // therefore be laid over each other, as the wheels of the tractor are.
            if (c == '.' || c == ' ') continue;
            for (int y = y0; y < y0 + depth; ++y) cv.Set(x, y, top - r, ColorOf(c, color));
        }
}

void Ball(Canvas& cv, double cx, double cy, double ch, double r, int color, bool upperHalf = false) {
    // The scan covers one cell more than the radius on both sides. It runs round the rounded
    // centre, which can be up to half a cell away from the real one, and without the margin cells
    // at the rim could be missed.
    int lo = int(std::floor(-r - 1)), hi = int(std::ceil(r + 1));
    for (int dh = lo; dh <= hi; ++dh)
        for (int dy = lo; dy <= hi; ++dy)
            for (int dx = lo; dx <= hi; ++dx) {
                // Candidate cells are whole numbers round the rounded centre, while the distance
                // below is measured from the exact centre. A centre at a half, such as 5.5, thus
                // lies between two layers and gives a ball with an even number of layers.
                double x = std::round(cx) + dx, y = std::round(cy) + dy, h = std::round(ch) + dh;
                // The cut is made at the rounded centre layer, which is kept, so a half ball has a
                // flat underside that can rest on something below.
                if (upperHalf && h < std::round(ch)) continue;
                double ex = x - cx, ey = y - cy, eh = h - ch;
                // The small slack keeps cells whose distance equals the radius from being lost to
                // rounding. With radius 1.5 the limit is 2.26, so offsets with a squared length of
                // 0, 1 or 2 are in and the corners with 3 are out, which makes 19 cells.
                if (ex * ex + ey * ey + eh * eh <= r * r + 0.01) cv.Set(int(x), int(y), int(h), color);
            }
}

// A disc in the x-y plane at layer h.
void Disc(Canvas& cv, double cx, double cy, int h, double r, int color, double inner = -1) {
    // Scans with the same one-cell margin as Ball, because the centre is rounded here in the same
    // way.
    int lo = int(std::floor(-r - 1)), hi = int(std::ceil(r + 1));
    for (int dy = lo; dy <= hi; ++dy)
        for (int dx = lo; dx <= hi; ++dx) {
            double x = std::round(cx) + dx, y = std::round(cy) + dy;
            double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            // The inner radius belongs to the hole: a cell exactly at that distance is left out.
            // With an outer radius of 3.2 and an inner one of 1.9, the squared distances from 4 to
            // 10 remain and the nine cells in the middle stay open.
            const bool outsideHole = inner < 0 || d2 > inner * inner + 0.01;  // inner < 0: no hole
            if (d2 <= r * r + 0.01 && outsideHole) cv.Set(int(x), int(y), h, color);
        }
}

const int kRainbow[6] = {RED, ORANGE, YELLOW, GREEN, BLUE, PURPLE};
int Rainbow(int i) {
    // In C++ the remainder of a negative number is negative or zero, so six is added and the
    // remainder taken again. An index of -1 gives 5 and hence PURPLE, where a plain remainder
    // would read in front of the array.
    return kRainbow[((i % 6) + 6) % 6];
}

// ---- Small pieces for the first levels -------------------------------------------------

void AddPieces(std::vector<Shape>& out) {
    // Cells are listed as across, into the screen and up, which is the argument order of
    // Canvas::Set. A cell listed twice would collapse into one.
    struct Piece {
        const char* name;
        std::vector<std::array<int, 3>> cells;
    };
    const Piece pieces[] = {
        {"single-1", {{0, 0, 0}}},
        {"bar-2", {{0, 0, 0}, {1, 0, 0}}},
        {"bar-3", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
        {"post-3", {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}},
        {"corner-3", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
        {"bend-3", {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}},
        {"square-4", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}},
        {"tee-4", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 1}}},
        {"ell-4", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 1}}},
        {"zig-4", {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {2, 0, 1}}},
        {"tripod-4", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {"screw-4", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}},
        {"plus-5", {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {1, 2, 0}}},
        {"chair-5", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}}},
        {"arch-5", {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {2, 0, 0}}},
        {"snake-6", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {2, 1, 1}, {2, 2, 1}}},
        {"ell-6", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 0, 1}}},
    };
    int n = 0;
    for (const Piece& p : pieces) {
        Canvas cv;
        int i = 0;
        // The first colour moves on by one with each piece and then by one with each cell. So
        // single-1 is red, and bar-2 is orange and yellow. Inserting a piece or reordering the
        // cells therefore changes colours further down the table.
        for (auto c : p.cells) cv.Set(c[0], c[1], c[2], Rainbow(n + i++));
        out.push_back(cv.Finish(p.name));
        ++n;
    }
}

// ---- Geometric families ---------------------------------------------------------------

void AddBoxes(std::vector<Shape>& out) {
    // Sizes are across, into the screen and up, and the name is built in that order too. After
    // Finish the first two are swapped, so box-3x2x1 becomes a Shape with xSize 2 and ySize 3.
    const int sizes[][3] = {{2, 2, 2}, {3, 2, 1}, {3, 3, 1}, {3, 2, 2},   {3, 3, 2}, {3, 3, 3},
                            {4, 3, 2}, {4, 4, 2}, {4, 3, 3}, {4, 4, 3},   {4, 4, 4}, {5, 4, 3},
                            {5, 5, 4}, {5, 5, 5}, {6, 5, 4}, {6, 6, 5},   {6, 6, 6}, {7, 6, 6},
                            {7, 7, 7}, {8, 8, 8}, {9, 9, 9}, {10, 10, 10}};
    for (auto& s : sizes) {
        Canvas cv;
        // The box is drawn one layer at a time so that the layers can differ in colour. With six
        // colours in the cycle, the seventh layer is red again.
        for (int h = 0; h < s[2]; ++h) cv.Box(0, 0, h, s[0] - 1, s[1] - 1, h, Rainbow(h));
        out.push_back(cv.Finish("box-" + std::to_string(s[0]) + "x" + std::to_string(s[1]) + "x" +
                                std::to_string(s[2])));
    }
    // Flat slabs and tall pillars.
    const int slabs[][3] = {{6, 4, 1}, {8, 6, 1}, {10, 8, 2}, {2, 2, 6}, {3, 3, 8}};
    for (auto& s : slabs) {
        Canvas cv;
        // The parity of the coordinate sum gives a checkerboard in all three directions: cells
        // that share a face differ by one in a single coordinate and so never have the same
        // colour.
        for (int h = 0; h < s[2]; ++h)
            for (int y = 0; y < s[1]; ++y)
                for (int x = 0; x < s[0]; ++x) cv.Set(x, y, h, (x + y + h) % 2 ? WHITE : BLUE);
        // A shape counts as a slab when it is one layer high or lower than it is wide. 10x8x2 is a
        // slab because 2 is less than 10, while 2x2x6 becomes a pillar.
        std::string kind = s[2] == 1 || s[2] < s[0] ? "slab-" : "pillar-";
        out.push_back(
            cv.Finish(kind + std::to_string(s[0]) + "x" + std::to_string(s[1]) + "x" + std::to_string(s[2])));
    }
}

void AddStairs(std::vector<Shape>& out) {
    // The first number is both the count of steps and the height, the second is how far the stairs
    // reach into the screen.
    const int stairs[][2] = {{3, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}, {7, 4}, {8, 4}, {10, 5}};
    for (auto& s : stairs) {
        Canvas cv;
        // Column x is filled from the ground up to layer x, so the stairs are solid underneath.
        // Three steps with a depth of one take 1 + 2 + 3 = 6 cells. The topmost cell of each
        // column is the yellow tread.
        for (int x = 0; x < s[0]; ++x)
            for (int h = 0; h <= x; ++h)
                for (int y = 0; y < s[1]; ++y) cv.Set(x, y, h, h == x ? YELLOW : ORANGE);
        out.push_back(cv.Finish("stairs-" + std::to_string(s[0]) + "x" + std::to_string(s[1])));
    }
    // Stairs up and down again.
    for (int n : {4, 6}) {
        Canvas cv;
        for (int x = 0; x < 2 * n - 1; ++x) {
            // The height climbs to n - 1 and then mirrors. For n = 4 there are seven columns with
            // tops 0, 1, 2, 3, 2, 1, 0, so the peak is a single column wide.
            int top = x < n ? x : 2 * n - 2 - x;
            for (int h = 0; h <= top; ++h)
                for (int y = 0; y < 3; ++y) cv.Set(x, y, h, Rainbow(h));
        }
        out.push_back(cv.Finish("hill-" + std::to_string(n)));
    }
    // A spiral staircase round a central post.
    {
        Canvas cv;
        // The eight cells round the post at (1, 1), in walking order. Their order is what makes
        // the steps turn, because each layer uses the next entry.
        const int ring[][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
        // Ten layers over a ring of eight positions means that layers 8 and 9 begin a second turn,
        // directly above the steps of layers 0 and 1.
        for (int h = 0; h < 10; ++h) {
            cv.Set(1, 1, h, DARK);
            cv.Set(ring[h % 8][0], ring[h % 8][1], h, Rainbow(h));
        }
        out.push_back(cv.Finish("spiral-stairs"));
    }
}

void AddPyramids(std::vector<Shape>& out) {
    for (int base : {3, 4, 5, 6, 7, 9, 11}) {
        Canvas cv;
        // Each layer is one cell smaller on every side, and the condition stops before the box
        // would turn inside out. Base 5 gives layers 5, 3 and 1 wide and ends in a point; base 4
        // gives 4 and 2 and ends in a flat top of four cells.
        for (int h = 0; 2 * h < base; ++h) cv.Box(h, h, h, base - 1 - h, base - 1 - h, h, Rainbow(h));
        out.push_back(cv.Finish("pyramid-" + std::to_string(base)));
    }
    // A temple: a stepped pyramid with a wide top and a shrine on it.
    {
        Canvas cv;
        for (int h = 0; h < 3; ++h) cv.Box(h, h, h, 8 - h, 8 - h, h, YELLOW);
        cv.Box(3, 3, 3, 5, 5, 4, WHITE);
        // Cuts a doorway one cell high into the front of the shrine, whose nearest row is y = 3.
        // It has to follow the Box that fills the shrine.
        cv.Erase(4, 3, 3);
        out.push_back(cv.Finish("temple"));
    }
    // Diamonds: |dx| + |dy| + |dh| <= r.
    for (int r : {1, 2, 3, 4, 5}) {
        Canvas cv;
        // The loops run from -r to r, which the crop in Finish allows. Radius 1 gives the centre
        // and its six neighbours, and the colours mirror above and below the middle layer because
        // they follow the absolute height.
        for (int h = -r; h <= r; ++h)
            for (int y = -r; y <= r; ++y)
                for (int x = -r; x <= r; ++x)
                    if (std::abs(x) + std::abs(y) + std::abs(h) <= r) cv.Set(x, y, h, Rainbow(std::abs(h)));
        out.push_back(cv.Finish("diamond-" + std::to_string(r)));
    }
}

void AddRound(std::vector<Shape>& out) {
    for (double r : {1.5, 2.0, 3.0, 4.0, 5.0}) {
        Canvas cv;
        Ball(cv, 0, 0, 0, r, BLUE);
        // The number in the name is computed from the radius as int(r * 2 + 1) and not measured
        // from the drawing, so a radius of 3.0 gives ball-7.
        out.push_back(cv.Finish("ball-" + std::to_string(int(r * 2 + 1))));
    }
    {
        Canvas cv;
        Ball(cv, 0, 0, 0, 3.0, ORANGE);
        // The ring leaves a broken gap round the ball. In the middle layer the ball ends at a
        // squared distance of 9 and the ring starts above 12.97, so (3, 1) with 10 stays empty,
        // while (4, 0) touches the ball at (3, 0) and holds the two together.
        Disc(cv, 0, 0, 0, 5.2, YELLOW, 3.6);
        out.push_back(cv.Finish("planet"));
    }
    // The pairs are radius and height, and the name uses the height. All three radii end in .5,
    // which with a centre at 0 makes discs of 3, 5 and 7 cells across.
    for (auto [r, hgt] : {std::pair{1.5, 4}, std::pair{2.5, 6}, std::pair{3.5, 8}}) {
        Canvas cv;
        for (int h = 0; h < hgt; ++h) Disc(cv, 0, 0, h, r, h % 2 ? GREEN : YELLOW);
        out.push_back(cv.Finish("cylinder-" + std::to_string(hgt)));
    }
    {
        Canvas cv;
        // The radius shrinks from 4.0 to 0.4 at layer 6, where just the centre cell is left as the
        // tip. More layers would need a flatter slope, since the radius must not go below zero.
        for (int h = 0; h < 7; ++h) Disc(cv, 0, 0, h, 4.0 - h * 0.6, Rainbow(h));
        out.push_back(cv.Finish("cone"));
    }
    {
        Canvas cv;
        // The distance from layer 4 sets the radius, so the waist there has radius 0.6, a single
        // cell, and both ends have 3.6.
        for (int h = 0; h < 9; ++h) Disc(cv, 0, 0, h, std::abs(h - 4) * 0.75 + 0.6, h < 4 ? ORANGE : YELLOW);
        out.push_back(cv.Finish("hourglass"));
    }
    {
        Canvas cv;
        for (int h = 0; h < 8; ++h) Disc(cv, 0, 0, h, 3.2, BLUE, 1.9);
        out.push_back(cv.Finish("tube"));
    }
    {
        Canvas cv;  // a cup: a base, a round wall and a handle
        Disc(cv, 0, 0, 0, 2.9, WHITE);
        // The wall starts above the solid base disc and has an inner radius, which leaves the cup
        // open from layer 1 up to the red rim.
        for (int h = 1; h < 6; ++h) Disc(cv, 0, 0, h, 2.9, h == 5 ? RED : WHITE, 1.6);
        // The handle stands at x = 4, while the wall of radius 2.9 ends at x = 2. The two cells at
        // x = 3 below bridge the space at layers 1 and 4, and the gap left between them is the
        // opening of the handle.
        for (int h = 1; h < 5; ++h) cv.Set(4, 0, h, RED);
        cv.Set(3, 0, 1, RED);
        cv.Set(3, 0, 4, RED);
        out.push_back(cv.Finish("cup"));
    }
    {
        Canvas cv;  // a ring doughnut lying flat
        // The middle layer is wider outside and has a narrower hole than the layers above and
        // below it, which gives the ring a rounded cross-section.
        for (int h = 0; h < 3; ++h)
            Disc(cv, 0, 0, h, h == 1 ? 4.4 : 3.6, h == 2 ? PURPLE : ORANGE, h == 1 ? 1.5 : 2.0);
        out.push_back(cv.Finish("doughnut"));
    }
}

void AddCrossesAndRings(std::vector<Shape>& out) {
    // Jacks: three bars crossing at the centre.
    for (int a : {2, 3, 4, 5}) {
        Canvas cv;
        for (int t = -a; t <= a; ++t) {
            cv.Set(t, 0, 0, RED);
            cv.Set(0, t, 0, GREEN);
            cv.Set(0, 0, t, BLUE);
        }
        // All three bars pass through the centre and the last one written would decide its colour,
        // so the yellow cell is set after the loop.
        cv.Set(0, 0, 0, YELLOW);
        out.push_back(cv.Finish("jack-" + std::to_string(2 * a + 1)));
    }
    // Thick crosses: a plus sign two cells deep, standing up.
    for (int a : {2, 3, 4}) {
        Canvas cv;
        for (int t = -a; t <= a; ++t)
            for (int w = -1; w <= 1; ++w)
                for (int y = 0; y < 2; ++y) {
                    // One pass draws both bars by swapping the roles of t and w. Each bar is three
                    // cells thick, and where they cross the same cells are set twice with the same
                    // colour, which has no effect on the result.
                    cv.Set(t, y, w, RED);
                    cv.Set(w, y, t, RED);
                }
        out.push_back(cv.Finish("cross-" + std::to_string(2 * a + 3)));
    }
    // Flat rings and standing square frames.
    for (auto [r, in, t] : {std::tuple{2.5, 1.2, 1}, std::tuple{3.5, 2.0, 2}, std::tuple{5.0, 3.2, 2}}) {
        Canvas cv;
        for (int h = 0; h < t; ++h) Disc(cv, 0, 0, h, r, h ? YELLOW : ORANGE, in);
        out.push_back(cv.Finish("ring-" + std::to_string(int(2 * r + 1))));
    }
    for (int n : {5, 7, 9}) {
        Canvas cv;
        // A column belongs to the frame if it lies within two cells of an edge, so the opening is
        // n - 4 cells wide: one cell for 5 and five cells for 9. Each chosen position is drawn two
        // cells deep.
        for (int h = 0; h < n; ++h)
            for (int x = 0; x < n; ++x)
                if (x < 2 || x >= n - 2 || h < 2 || h >= n - 2) cv.Box(x, 0, h, x, 1, h, Rainbow(x + h));
        out.push_back(cv.Finish("frame-" + std::to_string(n)));
    }
    // Cube skeleton: the twelve edges of a cube; and a hollow box with an open top.
    for (int n : {4, 6, 8}) {
        Canvas cv;
        for (int h = 0; h < n; ++h)
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    // Counts on how many axes the cell lies at an end. One means the inside of a
                    // face, two an edge and three a corner, so asking for at least two leaves the
                    // skeleton. For n = 4 that is 8 corners plus 12 edges of 2 cells, 32 in all.
                    int onFace = (x == 0 || x == n - 1) + (y == 0 || y == n - 1) + (h == 0 || h == n - 1);
                    if (onFace >= 2) cv.Set(x, y, h, DARK);
                }
        out.push_back(cv.Finish("cube-frame-" + std::to_string(n)));
    }
    {
        Canvas cv;
        // The bottom layer is filled completely and the layers above it just along their border,
        // so the box stays hollow with no lid. The red layer 5 marks the rim.
        for (int h = 0; h < 6; ++h)
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 7; ++x)
                    if (h == 0 || x == 0 || x == 6 || y == 0 || y == 6)
                        cv.Set(x, y, h, h == 5 ? RED : ORANGE);
        out.push_back(cv.Finish("open-box"));
    }
}

// ---- Letters: 5 x 7 pictures, two cells deep -------------------------------------------

void AddLetters(std::vector<Shape>& out) {
    struct Letter {
        char c;
        // All seven rows must be given. A missing one would be a null pointer, and building a
        // std::string from it further down is undefined behaviour.
        const char* rows[7];
    };
    const Letter letters[] = {
        {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
        {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
        {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
        {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
        {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
        {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
        {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
        {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
        {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
        {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
        {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
        {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    };
    int n = 0;
    for (const Letter& l : letters) {
        Canvas cv;
        Extrude(cv, std::vector<std::string>(l.rows, l.rows + 7), 2, Rainbow(n++));
        out.push_back(cv.Finish(std::string("letter-") + l.c));
    }
}

// ---- Pictures: hearts, stars and signs --------------------------------------------------

void AddPictures(std::vector<Shape>& out) {
    // Draws a picture and appends it under its name. The colour argument comes into play for
    // characters that ColorOf does not know; a letter like 'w' or 'k' keeps its own colour and
    // wins over the argument.
    auto add = [&](const char* name, std::vector<std::string> rows, int depth, int color) {
        Canvas cv;
        Extrude(cv, rows, depth, color);
        out.push_back(cv.Finish(name));
    };
    add("heart-small", {".rr.rr.", "rrrrrrr", "rrrrrrr", ".rrrrr.", "..rrr..", "...r..."}, 2, RED);
    add("heart",
        {"..rrr.rrr..", ".rrrrrrrrr.", "rrrwrrrrrrr", "rrwrrrrrrrr", "rrrrrrrrrrr", ".rrrrrrrrr.",
         "..rrrrrrr..", "...rrrrr...", "....rrr....", ".....r....."},
        3, RED);
    add("star-small", {"..y..", ".yyy.", "yyyyy", ".yyy.", "y...y"}, 2, YELLOW);
    add("star",
        {".....y.....", ".....y.....", "....yyy....", "....yyy....", "yyyyyyyyyyy", ".yyyyyyyyy.",
         "..yyyyyyy..", "...yyyyy...", "..yyyyyyy..", "..yyy.yyy..", ".yy.....yy."},
        2, YELLOW);
    add("moon", {"..bbb..", ".bb....", "bb.....", "bb.....", "bb.....", ".bb....", "..bbb.."}, 3, BLUE);
    add("arrow", {"...o...", "..ooo..", ".ooooo.", "ooooooo", "..ooo..", "..ooo..", "..ooo.."}, 2, ORANGE);
    add("bolt", {"...yyy", "..yyy.", ".yyy..", "yyyyyy", "..yyy.", ".yyy..", "yyy..."}, 2, YELLOW);
    add("smiley",
        {"..yyyyy..", ".yyyyyyy.", "yykyyykyy", "yykyyykyy", "yyyyyyyyy", "ykyyyyyky", "yykkkkkyy",
         ".yyyyyyy.", "..yyyyy.."},
        2, YELLOW);
    add("gem", {".bbbbb.", "bwbbbbb", "bbbbbbb", ".bbbbb.", "..bbb..", "...b..."}, 3, BLUE);
    add("key", {".yyy.......", "yy.yyyyyyyy", ".yyy...y.y."}, 2, YELLOW);
    add("note", {"...pppp", "...p..p", "...p..p", "...p..p", "ppp.ppp", "ppp.ppp"}, 2, PURPLE);
    add("clover", {".gg.gg.", "gggggggg", ".gggggg.", "gggggggg", ".gg.gg.", "...g...", "...g..."}, 2, GREEN);
}

// ---- Animals --------------------------------------------------------------------------

void AddAnimals(std::vector<Shape>& out) {
    // Works like the helper in AddPictures. The picture is repeated unchanged through the whole
    // depth, so an eye drawn as 'k' shows on the front and on the back.
    auto add = [&](const char* name, std::vector<std::string> rows, int depth, int color) {
        Canvas cv;
        Extrude(cv, rows, depth, color);
        out.push_back(cv.Finish(name));
    };
    add("cat",
        {"o.......o", "oo.....oo", "ooooooooo", "okoooooko", "ooooooooo", "oooowoooo", ".ooooooo.",
         "..ooooo.."},
        2, ORANGE);
    add("fish",
        {"....bbb.....", "..bbbbbbb..b", ".bkbbbbbbbbb", "bbbbbbbbbbb.", ".bbbbbbbbbbb", "..bbbbbbb..b",
         "....bbb....."},
        2, BLUE);
    add("duck",
        {"...yyy....", "..yyyyy...", "..ykyyyoo.", "..yyyyy...", "...yyy....", ".yyyyyyy..", "yyyyyyyyy.",
         "yyyyyyyyyy", ".yyyyyyyy."},
        3, YELLOW);
    add("rabbit",
        {".w...w.", ".w...w.", ".ww.ww.", ".ww.ww.", ".wwwww.", "wwkwkww", "wwwpwww", ".wwwww.", ".wwwww.",
         "wwwwwww", "ww...ww"},
        2, WHITE);
    add("dog",
        {"........kk.", "........kkk", "o......kkkk", "o......kkk.", "ooooooooo..", ".oooooooo..",
         ".oooooooo..", ".o.o..o.o..", ".o.o..o.o.."},
        3, ORANGE);
    add("elephant",
        {"..kkkkk....", ".kkkkkkkk..", "kkkkkkkkkk.", "kkkkkkkkkkk", "kkkkkkkk.kk", "kkkkkkkk.k.",
         ".kk..kk..k.", ".kk..kk...."},
        3, DARK);
    add("whale",
        {".........b.b", "..........b.", "..bbbbbbb.b.", ".bbbbbbbbbb.", "bbkbbbbbbbb.", "bbbbbbbbbbbb",
         ".wwwwwwwwww.", "..wwwwwww..."},
        2, BLUE);
    add("butterfly",
        {"pp.....pp", "ppp...ppp", "pppp.pppp", "ppppkpppp", ".pppkppp.", "..ppkpp..", ".pppkppp.",
         "ppp...ppp", "pp.....pp"},
        1, PURPLE);
    add("frog", {".gg...gg.", "gkgg.gkgg", "ggggggggg", "ggggggggg", "grrrrrrrg", ".ggggggg.", "gg.....gg"},
        3, GREEN);
    add("pig", {"p.......p", "ppppppppp", "pkpppppkp", "ppprrrppp", "pprkrkrpp", "ppprrrppp", ".ppppppp."}, 3,
        PURPLE);
    add("bird", {"..bb.....", ".bkbb....", "obbbb....", ".bbbbbbb.", "..bbbbbbb", "...bbbbb.", "....y.y.."},
        2, BLUE);
    add("snail",
        {"....yyyy..", "...yy..yy.", "...y.yy.y.", "k..y.y..y.", "kk.yy..yy.", ".ggggggggg", "gggggggggg"}, 3,
        YELLOW);
    // A turtle built in layers: legs, belly, shell dome and a head.
    {
        Canvas cv;
        for (auto [x, y] : {std::pair{0, 0}, std::pair{6, 0}, std::pair{0, 6}, std::pair{6, 6}})
            cv.Set(x, y, 0, GREEN);
        cv.Box(1, 1, 0, 5, 5, 0, YELLOW);
        // The second layer fills the full square of seven by seven, and the erases that follow
        // take off its corners. They touch layer 1 alone, so the feet at the corners of layer 0
        // stay.
        cv.Box(0, 0, 1, 6, 6, 1, GREEN);
        cv.Erase(0, 0, 1), cv.Erase(6, 0, 1), cv.Erase(0, 6, 1), cv.Erase(6, 6, 1);
        cv.Box(1, 1, 2, 5, 5, 2, DARK);
        cv.Box(2, 2, 3, 4, 4, 3, GREEN);
        cv.Box(7, 3, 1, 8, 3, 2, YELLOW);
        out.push_back(cv.Finish("turtle"));
    }
    // A duckling in the round: a body ball, a head ball and a beak.
    {
        Canvas cv;
        Ball(cv, 0, 0, 0, 2.5, YELLOW);
        // The head overlaps the body, for instance at (1, 0, 2), so the two balls join. It reaches
        // x = 3, which is why the beak begins at x = 4.
        Ball(cv, 2, 0, 3, 1.5, YELLOW);
        cv.Set(4, 0, 3, ORANGE);
        cv.Set(5, 0, 3, ORANGE);
        out.push_back(cv.Finish("duckling"));
    }
}

// ---- Objects ----------------------------------------------------------------------------

void AddObjects(std::vector<Shape>& out) {
    {
        Canvas cv;  // house: walls, a pitched roof and a door
        cv.Box(0, 0, 0, 6, 4, 2, WHITE);
        // The roof loses one row at the front and one at the back with each layer, so its slopes
        // face the viewer and the rear: rows 0 to 4, then 1 to 3, then row 2 alone as the ridge.
        for (int h = 3; h < 6; ++h) cv.Box(0, h - 3, h, 6, 4 - (h - 3), h, RED);
        // The door is a recess one cell deep, because the house is solid and just the row at y = 0
        // is cleared. The erases must come after the walls.
        cv.Erase(3, 0, 0), cv.Erase(3, 0, 1);
        out.push_back(cv.Finish("house"));
    }
    {
        Canvas cv;  // tree: a trunk and a round crown
        cv.Box(0, 0, 0, 0, 0, 3, DARK);
        // With its centre between layers 5 and 6 the crown covers layers 3 to 8. Its lowest layer
        // is the one cell at (0, 0, 3), which repaints the top of the trunk green and joins the
        // two.
        Ball(cv, 0, 0, 5.5, 2.6, GREEN);
        out.push_back(cv.Finish("tree"));
    }
    {
        Canvas cv;  // pine: a trunk and stacked discs
        cv.Box(0, 0, 0, 0, 0, 1, DARK);
        // The radius falls from 3.6 at layer 2 to 0.45 at layer 9, which leaves one cell as the
        // tip.
        for (int h = 2; h < 10; ++h) Disc(cv, 0, 0, h, 3.6 - (h - 2) * 0.45, GREEN);
        out.push_back(cv.Finish("pine"));
    }
    {
        Canvas cv;  // mushroom: a stem and a cap
        for (int h = 0; h < 3; ++h) Disc(cv, 0, 0, h, 1.0, WHITE);
        // Just the upper half of the ball is drawn, starting at layer 3, so the cap lies flat on
        // the stem, which ends at layer 2.
        Ball(cv, 0, 0, 3, 3.2, RED, true);
        out.push_back(cv.Finish("mushroom"));
    }
    {
        Canvas cv;  // tower with battlements
        for (int h = 0; h < 8; ++h) cv.Box(0, 0, h, 4, 4, h, WHITE);
        // Of the sixteen cells on the border, those with an even coordinate sum are raised. All
        // four corners are even, so they are among the eight battlements.
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y)
                if ((x == 0 || x == 4 || y == 0 || y == 4) && (x + y) % 2 == 0) cv.Set(x, y, 8, DARK);
        cv.Erase(2, 0, 0), cv.Erase(2, 0, 1);
        out.push_back(cv.Finish("tower"));
    }
    {
        Canvas cv;  // castle: walls, four corner towers and a gate
        cv.Box(0, 0, 0, 10, 10, 0, WHITE);
        // One loop draws all four walls, and the corner cells are set twice. The layers above the
        // floor are not filled in the middle, which leaves an open yard.
        for (int h = 1; h < 3; ++h)
            for (int t = 0; t <= 10; ++t)
                cv.Set(t, 0, h, WHITE), cv.Set(t, 10, h, WHITE), cv.Set(0, t, h, WHITE),
                    cv.Set(10, t, h, WHITE);
        for (auto [x, y] : {std::pair{0, 0}, std::pair{9, 0}, std::pair{0, 9}, std::pair{9, 9}})
            cv.Box(x, y, 3, x + 1, y + 1, 5, RED);
        for (int x = 2; x < 9; x += 2)
            cv.Set(x, 0, 3, DARK), cv.Set(x, 10, 3, DARK), cv.Set(0, x, 3, DARK), cv.Set(10, x, 3, DARK);
        // The gate takes the lowest two layers of the front wall. The wall cell at layer 2 stays
        // above it as a lintel.
        cv.Erase(5, 0, 0), cv.Erase(5, 0, 1);
        out.push_back(cv.Finish("castle"));
    }
    {
        Canvas cv;  // arch
        Extrude(cv, {"#######", "#######", "##...##", "##...##", "##...##", "##...##"}, 3, ORANGE);
        out.push_back(cv.Finish("arch"));
    }
    {
        Canvas cv;  // bridge: a deck on three arches
        Extrude(cv, {"############", "############", "##..####..##", "#....##....#", "#....##....#"}, 3,
                DARK);
        out.push_back(cv.Finish("bridge"));
    }
    {
        Canvas cv;  // table
        cv.Box(0, 0, 3, 6, 4, 3, ORANGE);
        for (auto [x, y] : {std::pair{0, 0}, std::pair{6, 0}, std::pair{0, 4}, std::pair{6, 4}})
            cv.Box(x, y, 0, x, y, 2, DARK);
        out.push_back(cv.Finish("table"));
    }
    {
        Canvas cv;  // chair
        cv.Box(0, 0, 2, 3, 3, 2, RED);
        cv.Box(0, 3, 3, 3, 3, 6, RED);
        for (auto [x, y] : {std::pair{0, 0}, std::pair{3, 0}, std::pair{0, 3}, std::pair{3, 3}})
            cv.Box(x, y, 0, x, y, 1, DARK);
        out.push_back(cv.Finish("chair"));
    }
    {
        Canvas cv;  // rocket: body, nose, fins and a window
        for (int h = 2; h < 9; ++h) Disc(cv, 0, 0, h, 1.5, WHITE);
        Disc(cv, 0, 0, 9, 1.0, RED);
        cv.Set(0, 0, 10, RED);
        for (int h = 0; h < 3; ++h)
            cv.Set(2, 0, h, RED), cv.Set(-2, 0, h, RED), cv.Set(0, 2, h, RED), cv.Set(0, -2, h, RED);
        for (int h = 0; h < 2; ++h) Disc(cv, 0, 0, h, 1.0, ORANGE);
        // Repaints a cell of the body instead of adding one: y = -1 is the nearest row of a disc
        // of radius 1.5. It must come after the loop that draws the white body.
        cv.Set(0, -1, 6, BLUE);
        out.push_back(cv.Finish("rocket"));
    }
    {
        Canvas cv;  // boat: a hull, a mast and a sail
        // The hull gets one cell longer at both ends with each layer: columns 2 to 8, then 1 to 9,
        // then 0 to 10.
        for (int h = 0; h < 3; ++h) cv.Box(2 - h, 0, h, 8 + h, 2, h, DARK);
        cv.Box(5, 1, 3, 5, 1, 9, DARK);
        Extrude(cv, {"...w", "..ww", ".www", "wwww", "wwww"}, 1, WHITE, 1);
        out.push_back(cv.Finish("boat"));
    }
    {
        Canvas cv;  // car: body, cabin and four wheels
        cv.Box(0, 0, 1, 8, 3, 2, RED);
        cv.Box(2, 0, 3, 6, 3, 4, BLUE);
        for (auto [x, y] : {std::pair{1, 0}, std::pair{7, 0}, std::pair{1, 3}, std::pair{7, 3}})
            cv.Set(x, y, 0, DARK);
        out.push_back(cv.Finish("car"));
    }
    {
        Canvas cv;  // snowman: two balls, a nose and a hat
        Ball(cv, 0, 0, 2, 2.4, WHITE);
        // The centre at 5.5 makes the head cover layers 4 to 7, so it shares layer 4 with the top
        // of the body. The brim drawn later on layer 7 replaces the top of the head.
        Ball(cv, 0, 0, 5.5, 1.5, WHITE);
        cv.Set(0, -2, 6, ORANGE);
        Disc(cv, 0, 0, 7, 1.6, DARK);
        cv.Box(0, 0, 8, 0, 0, 9, DARK);
        out.push_back(cv.Finish("snowman"));
    }
    {
        Canvas cv;  // goblet: foot, stem and bowl
        Disc(cv, 0, 0, 0, 2.0, YELLOW);
        cv.Box(0, 0, 1, 0, 0, 3, YELLOW);
        Disc(cv, 0, 0, 4, 1.5, YELLOW);
        for (int h = 5; h < 8; ++h) Disc(cv, 0, 0, h, 2.7, YELLOW, 1.5);
        out.push_back(cv.Finish("goblet"));
    }
    {
        Canvas cv;  // crown: a ring with points
        for (int h = 0; h < 2; ++h) Disc(cv, 0, 0, h, 3.5, YELLOW, 2.2);
        // Eight points stand on the ring, whose cells have squared distances from 5 to 12: (3, 0)
        // has 9 and (2, 2) has 8. The four on the axes get a second cell below, so tall and short
        // points alternate.
        for (auto [x, y] : {std::pair{3, 0}, std::pair{-3, 0}, std::pair{0, 3}, std::pair{0, -3},
                            std::pair{2, 2}, std::pair{-2, -2}, std::pair{2, -2}, std::pair{-2, 2}})
            cv.Set(x, y, 2, RED);
        for (auto [x, y] : {std::pair{3, 0}, std::pair{-3, 0}, std::pair{0, 3}, std::pair{0, -3}})
            cv.Set(x, y, 3, YELLOW);
        out.push_back(cv.Finish("crown"));
    }
    {
        Canvas cv;  // lighthouse: stripes, a lamp room and a roof
        // Halving the layer before taking the remainder makes stripes two layers high: layers 0
        // and 1 are white, 2 and 3 red, and so on up to 7.
        for (int h = 0; h < 8; ++h) Disc(cv, 0, 0, h, h < 4 ? 2.0 : 1.5, (h / 2) % 2 ? RED : WHITE);
        // An inner radius of 0.5 removes just the centre cell, so the lamp room is a ring round an
        // empty core.
        Disc(cv, 0, 0, 8, 1.5, YELLOW, 0.5);
        Disc(cv, 0, 0, 9, 1.5, RED);
        cv.Set(0, 0, 10, RED);
        out.push_back(cv.Finish("lighthouse"));
    }
    {
        Canvas cv;  // ladder
        for (int h = 0; h < 10; ++h) cv.Set(0, 0, h, ORANGE), cv.Set(4, 0, h, ORANGE);
        for (int h = 1; h < 10; h += 2) cv.Box(1, 0, h, 3, 0, h, YELLOW);
        out.push_back(cv.Finish("ladder"));
    }
    {
        Canvas cv;  // anvil
        cv.Box(0, 0, 0, 6, 3, 0, DARK);
        cv.Box(2, 1, 1, 4, 2, 2, DARK);
        cv.Box(0, 0, 3, 8, 3, 4, DARK);
        out.push_back(cv.Finish("anvil"));
    }
    {
        Canvas cv;  // windmill: a tower and four sails
        for (int h = 0; h < 6; ++h) cv.Box(0, 0, h, 2, 2, h, WHITE);
        // Each step lengthens four arms by one cell on the diagonals, the red pair on one diagonal
        // and the blue pair on the other. They lie at y = -1, one row in front of the tower, with
        // the hub at (1, -1, 6).
        for (int t = 1; t <= 4; ++t) {
            cv.Set(1 + t, -1, 6 + t, RED), cv.Set(1 - t, -1, 6 - t, RED);
            cv.Set(1 + t, -1, 6 - t, BLUE), cv.Set(1 - t, -1, 6 + t, BLUE);
        }
        cv.Set(1, -1, 6, YELLOW);
        out.push_back(cv.Finish("windmill"));
    }
    {
        Canvas cv;  // robot: legs, body, arms and head
        cv.Box(1, 0, 0, 1, 1, 2, DARK), cv.Box(4, 0, 0, 4, 1, 2, DARK);
        cv.Box(0, 0, 3, 5, 1, 6, BLUE);
        cv.Box(-1, 0, 4, -1, 1, 6, DARK), cv.Box(6, 0, 4, 6, 1, 6, DARK);
        cv.Box(1, 0, 7, 4, 1, 9, WHITE);
        // The eyes recolour two cells on the front row of the head, so they must follow the white
        // box.
        cv.Set(2, 0, 8, RED), cv.Set(3, 0, 8, RED);
        out.push_back(cv.Finish("robot"));
    }
    {
        Canvas cv;  // chess rook-like pawn: base, body and ball
        Disc(cv, 0, 0, 0, 2.5, DARK);
        Disc(cv, 0, 0, 1, 2.0, DARK);
        for (int h = 2; h < 5; ++h) Disc(cv, 0, 0, h, 1.0, DARK);
        Ball(cv, 0, 0, 6, 1.5, DARK);
        out.push_back(cv.Finish("pawn"));
    }
}

// ---- Helpers for the larger drawings ----------------------------------------------------

// An ellipsoid round (cx, cy, ch) with radii rx, ry, rh; `upperHalf` keeps the layers from ch up.
void Ellipsoid(Canvas& cv, double cx, double cy, double ch, double rx, double ry, double rh, int color,
               bool upperHalf = false) {
    // Unlike Ball, this scans from the exact lower to the exact upper limit of each axis, rounded
    // outwards, so no rounded centre is involved.
    for (int h = int(std::floor(ch - rh)); h <= int(std::ceil(ch + rh)); ++h)
        for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y)
            for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
                // The cut compares with the exact centre height, where Ball uses the rounded one.
                // With a centre at 2.5 the half would begin at layer 3; for a whole number the
                // centre layer itself is kept.
                if (upperHalf && h < ch) continue;
                // Dividing by the radii turns the ellipsoid into a unit sphere, so one test serves
                // all three axes. The radii must not be zero. The slack in the test keeps a cell
                // that lies exactly on the surface.
                const double ex = (x - cx) / rx, ey = (y - cy) / ry, eh = (h - ch) / rh;
                if (ex * ex + ey * ey + eh * eh <= 1.0 + 1e-6) cv.Set(x, y, h, color);
            }
}

// A turned object: one disc per layer from layer `h0` up, of radius radii[k] (a negative radius
// leaves the layer empty); colours repeat along the layers.
void Lathe(Canvas& cv, const std::vector<double>& radii, const std::vector<int>& colors, double centre = 0,
           int h0 = 0) {
    // The sign is tested because Disc squares the radius and a small negative one would still draw
    // a cell. A radius of 0 is allowed and draws the centre cell when the centre is a whole
    // number. At least one colour is needed, as the remainder is taken by their count.
    for (size_t k = 0; k < radii.size(); ++k)
        if (radii[k] >= 0) Disc(cv, centre, centre, h0 + int(k), radii[k], colors[k % colors.size()]);
}

// ---- Turned objects ---------------------------------------------------------------------

void AddTurned(std::vector<Shape>& out) {
    struct Turned {
        const char* name;
        std::vector<double> radii;  // bottom layer first
        std::vector<int> colors;
        // Used for both x and y. With 0 the discs have a middle cell and an odd width; with 0.5
        // the middle falls between cells and the width is even.
        double centre;
    };
    // When there are fewer colours than layers, the list starts again. The barrel has ten layers
    // and the list DARK, ORANGE, ORANGE, so its dark hoops fall on layers 0, 3, 6 and 9. Adding a
    // layer at the bottom shifts the colours of all layers above it.
    const Turned turned[] = {
        {"vase", {1.5, 2.5, 3.0, 3.2, 3.0, 2.5, 1.8, 1.5, 2.0, 2.5}, {BLUE, WHITE}, 0},
        {"bottle", {2.0, 2.0, 2.0, 2.0, 2.0, 1.5, 1.0, 0.8, 0.8, 1.0}, {GREEN}, 0},
        {"bell", {3.6, 3.2, 3.0, 2.8, 2.6, 2.4, 2.0, 1.5, 0.8, 0.0}, {YELLOW, YELLOW, ORANGE}, 0},
        {"chess-king", {3.0, 2.4, 1.5, 1.2, 1.2, 1.2, 2.0, 1.5, 0.8, 0.0}, {DARK}, 0},
        {"chess-queen", {3.0, 2.4, 1.4, 1.1, 1.1, 1.6, 2.2, 1.2, 0.5}, {WHITE}, 0},
        {"chess-bishop", {2.8, 2.2, 1.2, 1.0, 1.0, 1.5, 1.8, 1.5, 1.0, 0.0}, {DARK, WHITE}, 0},
        {"layer-cake", {4.5, 4.5, 4.5, 3.5, 3.5, 3.5, 2.2, 2.2, 0.0}, {ORANGE, WHITE, ORANGE}, 0},
        {"table-lamp",
         {2.0, 0.5, 0.5, 0.5, 0.5, 3.0, 2.6, 2.2, 1.8},
         {DARK, DARK, DARK, DARK, DARK, YELLOW},
         0},
        {"acorn",
         {0.0, 1.5, 2.2, 2.5, 2.5, 2.8, 3.0, 2.6, 0.5},
         {ORANGE, ORANGE, ORANGE, ORANGE, ORANGE, DARK},
         0},
        {"onion-tower",
         {2.0, 2.0, 2.0, 2.0, 2.0, 2.5, 3.0, 2.5, 1.5, 0.0},
         {WHITE, WHITE, WHITE, WHITE, WHITE, GREEN},
         0},
        {"spinning-top", {0.0, 1.0, 2.0, 3.0, 3.6, 3.0, 1.0, 0.5, 0.5}, {RED, YELLOW}, 0},
        {"pear", {1.5, 2.8, 3.2, 3.0, 2.2, 1.5, 1.5, 1.2, 0.5, 0.0}, {GREEN}, 0},
        {"barrel", {3.5, 4.0, 4.3, 4.5, 4.5, 4.5, 4.5, 4.3, 4.0, 3.5}, {DARK, ORANGE, ORANGE}, 0.5},
        {"column", {2.5, 2.0, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 2.0, 2.5}, {WHITE}, 0},
        {"beehive", {3.0, 3.4, 3.4, 3.2, 3.0, 2.6, 2.2, 1.6, 0.8}, {YELLOW, ORANGE}, 0},
        {"jar",
         {2.8, 3.2, 3.4, 3.4, 3.4, 3.2, 2.4, 2.6},
         {ORANGE, ORANGE, ORANGE, ORANGE, ORANGE, ORANGE, WHITE, RED},
         0},
        {"traffic-cone", {3.5, 1.8, 1.6, 1.4, 1.2, 1.0, 0.8, 0.5, 0.0}, {DARK, ORANGE, WHITE, ORANGE}, 0},
        {"yo-yo", {3.2, 3.2, 1.0, 3.2, 3.2}, {RED, RED, WHITE, BLUE, BLUE}, 0},
        {"flying-saucer", {1.0, 3.0, 4.5, 3.0, 1.5}, {DARK, WHITE, WHITE, BLUE, BLUE}, 0.5},
        {"drum", {3.6, 3.6, 3.6, 3.6, 3.6, 3.6}, {WHITE, RED, RED, RED, RED, WHITE}, 0},
        {"top-hat", {4.0, 2.2, 2.2, 2.2, 2.2, 2.2, 2.2}, {DARK, RED, DARK}, 0},
        {"egg-cup", {2.0, 1.0, 1.0, 2.0, 2.6, 2.8, 2.6, 2.2, 1.4}, {BLUE, BLUE, BLUE, BLUE, WHITE}, 0},
        {"silo", {3.0, 3.0, 3.0, 3.0, 3.0, 3.0, 3.0, 3.0, 2.5, 1.5}, {RED, RED, WHITE}, 0.5},
        {"candle",
         {2.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 0.0},
         {YELLOW, WHITE, WHITE, WHITE, WHITE, WHITE, WHITE, ORANGE},
         0},
        {"hourglass-tall", {3.0, 2.5, 2.0, 1.2, 0.5, 1.2, 2.0, 2.5, 3.0}, {ORANGE, YELLOW}, 0},
        {"pillar-tower", {4.5, 4.5, 3.5, 3.5, 3.5, 3.5, 3.5, 3.5, 4.5, 4.5}, {WHITE, WHITE, DARK}, 0.5},
    };
    for (const Turned& t : turned) {
        Canvas cv;
        Lathe(cv, t.radii, t.colors, t.centre);
        out.push_back(cv.Finish(t.name));
    }
    {
        Canvas cv;  // apple: a round fruit, a stem and a leaf
        Lathe(cv, {2.5, 3.5, 3.8, 3.8, 3.5, 2.5}, {RED});
        // The fruit fills layers 0 to 5, so the stem starts at 6. The leaf begins beside the top
        // of the stem and rises by one cell.
        cv.Set(0, 0, 6, DARK), cv.Set(0, 0, 7, DARK), cv.Set(1, 0, 7, GREEN), cv.Set(2, 0, 8, GREEN);
        out.push_back(cv.Finish("apple"));
    }
    {
        Canvas cv;  // ice cream: a cone and two scoops
        Lathe(cv, {0.0, 0.5, 0.8, 1.0, 1.3, 1.6, 1.9}, {ORANGE});
        // The ball covers layers 6 to 9. On layer 6 it takes the same nine cells as the top of the
        // cone, so that layer turns purple and the parts are joined.
        Ball(cv, 0, 0, 7.5, 2.2, PURPLE);
        out.push_back(cv.Finish("ice-cream"));
    }
    {
        Canvas cv;  // fountain: a round basin, a post and two bowls
        // On the ground layer the inner radius is -1, which means no hole and gives a closed
        // floor. On layer 1 it is 3.4, so just the rim of the basin is left.
        for (int h = 0; h < 2; ++h) Disc(cv, 0, 0, h, 4.5, WHITE, h ? 3.4 : -1);
        for (int h = 1; h < 9; ++h) cv.Set(0, 0, h, WHITE);
        Disc(cv, 0, 0, 4, 2.6, BLUE);
        Disc(cv, 0, 0, 7, 1.5, BLUE);
        out.push_back(cv.Finish("fountain"));
    }
    {
        Canvas cv;  // bucket: a hollow cup that widens, with a handle
        Disc(cv, 0, 0, 0, 2.2, DARK);
        // Outer and inner radius both grow by 0.25 per layer, which widens the bucket while the
        // wall keeps its thickness.
        for (int h = 1; h < 6; ++h) Disc(cv, 0, 0, h, 2.2 + 0.25 * h, DARK, 1.2 + 0.25 * h);
        // The comparison adds 1 for all but the outer two cells. The ends at x = -3 and x = 3 rest
        // on the rim at layer 6 and the bar between them runs on layer 7.
        for (int x = -3; x <= 3; ++x) cv.Set(x, 0, 6 + (std::abs(x) < 3), YELLOW);
        out.push_back(cv.Finish("bucket"));
    }
    {
        Canvas cv;  // cooking pot: a hollow pot with a lid knob and two handles
        Disc(cv, 0, 0, 0, 3.6, DARK);
        for (int h = 1; h < 5; ++h) Disc(cv, 0, 0, h, 3.6, DARK, 2.5);
        Disc(cv, 0, 0, 5, 3.6, RED);
        cv.Set(0, 0, 6, RED);
        // The wall of radius 3.6 ends at x = 3, so handles at 4 touch it from outside.
        cv.Set(-4, 0, 3, DARK), cv.Set(4, 0, 3, DARK);
        out.push_back(cv.Finish("cooking-pot"));
    }
    {
        Canvas cv;  // tyre: a fat ring standing up
        for (int y = 0; y < 3; ++y)
            for (int h = -4; h <= 4; ++h)
                for (int x = -4; x <= 4; ++x) {
                    const double d = std::sqrt(double(x * x + h * h));
                    // The ring lies in the x-h plane, so the tyre stands on its tread. The middle
                    // slice has the smaller hole, 2.0 instead of 2.6, which makes the ring thicker
                    // there.
                    if (d <= 4.5 && d >= (y == 1 ? 2.0 : 2.6)) cv.Set(x, y, h, DARK);
                }
        out.push_back(cv.Finish("tyre"));
    }
    {
        Canvas cv;  // igloo: a hollow dome of snow with a door tunnel
        Ball(cv, 0, 0, 0, 4.5, WHITE, true);
        // Hollows out the dome. The shell that remains has squared distances from 11 to 20, since
        // the dome reaches 20.26 and the erased ball 10.24. The loops need to go no further than
        // 3, as 4 squared is already beyond the erased radius.
        for (int h = 0; h <= 3; ++h)
            for (int y = -3; y <= 3; ++y)
                for (int x = -3; x <= 3; ++x)
                    if (x * x + y * y + h * h <= 3.2 * 3.2) cv.Erase(x, y, h);
        cv.Box(-1, -5, 0, 1, -5, 1, WHITE);
        // Opens a passage one cell wide and high through the porch at y = -5 and the shell at y =
        // -4. Behind it, y = -3 has already been hollowed out, so the tunnel reaches the inside.
        cv.Erase(0, -5, 0), cv.Erase(0, -4, 0);
        out.push_back(cv.Finish("igloo"));
    }
    {
        Canvas cv;  // water tower: four legs and a round tank with a cap
        for (auto [x, y] : {std::pair{-2, -2}, std::pair{2, -2}, std::pair{-2, 2}, std::pair{2, 2}})
            cv.Box(x, y, 0, x, y, 3, DARK);
        // The tank starts at layer 4, right above the legs, which end at layer 3.
        Lathe(cv, {3.0, 3.0, 3.0, 3.0, 2.0, 0.0}, {BLUE, BLUE, BLUE, BLUE, RED, RED}, 0, 4);
        out.push_back(cv.Finish("water-tower"));
    }
    {
        Canvas cv;  // stool: a round seat on three legs
        Disc(cv, 0, 0, 5, 2.6, ORANGE);
        Disc(cv, 0, 0, 6, 2.6, RED);
        for (auto [x, y] : {std::pair{-2, -1}, std::pair{2, -1}, std::pair{0, 2}})
            cv.Box(x, y, 0, x, y, 4, DARK);
        out.push_back(cv.Finish("stool"));
    }
    {
        Canvas cv;  // burger: bun, lettuce, patty, cheese and a domed top
        Lathe(cv, {3.5, 3.8, 3.8, 3.8, 3.6}, {ORANGE, GREEN, DARK, YELLOW, ORANGE}, 0.5);
        // Uses the same centre of 0.5 as the layers below, so the domed top lines up with them. It
        // starts at layer 5, just above the five discs of the Lathe call.
        Ellipsoid(cv, 0.5, 0.5, 5, 3.6, 3.6, 2.5, ORANGE, true);
        out.push_back(cv.Finish("burger"));
    }
}

// ---- Block glyphs: 5 x 5 letters and digits, thick enough to stand at double size --------

void AddBlockGlyphs(std::vector<Shape>& out) {
    struct Glyph {
        char c;
        // All five rows have to be present, for the same reason as the rows of a Letter.
        const char* rows[5];
    };
    const Glyph glyphs[] = {
        {'A', {".###.", "#...#", "#####", "#...#", "#...#"}},
        {'B', {"####.", "#...#", "####.", "#...#", "####."}},
        {'C', {".####", "#....", "#....", "#....", ".####"}},
        {'D', {"####.", "#...#", "#...#", "#...#", "####."}},
        {'E', {"#####", "#....", "####.", "#....", "#####"}},
        {'F', {"#####", "#....", "####.", "#....", "#...."}},
        {'G', {".####", "#....", "#..##", "#...#", ".###."}},
        {'H', {"#...#", "#...#", "#####", "#...#", "#...#"}},
        {'I', {"#####", "..#..", "..#..", "..#..", "#####"}},
        {'J', {"#####", "...#.", "...#.", "#..#.", ".##.."}},
        {'K', {"#..#.", "#.#..", "##...", "#.#..", "#..#."}},
        {'L', {"#....", "#....", "#....", "#....", "#####"}},
        {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
        {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#"}},
        {'O', {".###.", "#...#", "#...#", "#...#", ".###."}},
        {'P', {"####.", "#...#", "####.", "#....", "#...."}},
        {'Q', {".###.", "#...#", "#.#.#", "#..#.", ".##.#"}},
        {'R', {"####.", "#...#", "####.", "#..#.", "#...#"}},
        {'S', {".####", "#....", ".###.", "....#", "####."}},
        {'T', {"#####", "..#..", "..#..", "..#..", "..#.."}},
        {'U', {"#...#", "#...#", "#...#", "#...#", ".###."}},
        {'V', {"#...#", "#...#", "#...#", ".#.#.", "..#.."}},
        {'W', {"#...#", "#...#", "#.#.#", "##.##", "#...#"}},
        {'X', {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},
        {'Y', {"#...#", ".#.#.", "..#..", "..#..", "..#.."}},
        {'Z', {"#####", "...#.", "..#..", ".#...", "#####"}},
        {'0', {".###.", "#..##", "#.#.#", "##..#", ".###."}},
        {'1', {"..#..", ".##..", "..#..", "..#..", ".###."}},
        {'2', {"####.", "....#", ".###.", "#....", "#####"}},
        {'3', {"####.", "....#", ".###.", "....#", "####."}},
        {'4', {"#..#.", "#..#.", "#####", "...#.", "...#."}},
        {'5', {"#####", "#....", "####.", "....#", "####."}},
        {'6', {".###.", "#....", "####.", "#...#", ".###."}},
        {'7', {"#####", "....#", "...#.", "..#..", "..#.."}},
        {'8', {".###.", "#...#", ".###.", "#...#", ".###."}},
        {'9', {".###.", "#...#", ".####", "....#", ".###."}},
    };
    int n = 0;
    for (const Glyph& g : glyphs) {
        // Depths 2 to 5 in turn, so the doubled glyphs spread over the sizes of the late levels;
        // the face is coloured and the body behind it white.
        const int depth = 2 + n % 4;
        Canvas cv;
        Extrude(cv, std::vector<std::string>(g.rows, g.rows + 5), 1, Rainbow(n), 0);
        // The body starts at y = 1, right behind the one-cell face, so the two extrusions do not
        // overlap and the total depth is the value chosen above. The first glyph, A, is 2 deep
        // with a red face; E is fifth, again 2 deep, with a blue one.
        Extrude(cv, std::vector<std::string>(g.rows, g.rows + 5), depth - 1, WHITE, 1);
        // Counts up after both uses, because the same number picks the depth and the face colour.
        ++n;
        out.push_back(cv.Finish(std::string("block-") + g.c));
    }
}

// ---- Big pictures: ten by ten, extruded thick --------------------------------------------

void AddBigPictures(std::vector<Shape>& out) {
    // As with the smaller pictures, the colours run through the full depth. The depth ends up in
    // xSize after Finish. A picture ten cells wide, like the owl, is beyond the limit of nine in
    // ShapeLibrary::Colored and so is not part of that list.
    auto add = [&](const char* name, std::vector<std::string> rows, int depth, int color) {
        Canvas cv;
        Extrude(cv, rows, depth, color);
        out.push_back(cv.Finish(name));
    };
    add("owl",
        {".o......o.", ".oo....oo.", ".oooooooo.", "oowwoowwoo", "owkwoowkwo", "oowwyywwoo", ".oooyyooo.",
         ".owwwwwwo.", ".owwwwwwo.", "..yy..yy.."},
        4, ORANGE);
    add("bear-face",
        {"oo......oo", "ooo....ooo", ".oooooooo.", "oooooooooo", "ookoooooko", "oooowwoooo", "ooowkkwooo",
         ".oowwwwoo.", "..oooooo..", "...oooo..."},
        5, ORANGE);
    add("panda-face",
        {"kk......kk", "kkk....kkk", ".wwwwwwww.", "wwkkwwkkww", "wkkwwwwkkw", "wwwwkkwwww", "wwwwkkwwww",
         ".wwkwwkww.", "..wwkkww..", "...wwww..."},
        6, WHITE);
    add("fox-face",
        {"o........o", "oo......oo", "oooooooooo", "okooooooko", "oooooooooo", "woooooooow", ".wwooooww.",
         "..wwkkww..", "...wwww...", "....ww...."},
        3, ORANGE);
    add("penguin",
        {"...kkkk...", "..kkkkkk..", "..kwkkwk..", "..kkyykk..", ".kkwwwwkk.", "kkwwwwwwkk", "kkwwwwwwkk",
         ".kwwwwwwk.", "..kwwwwk..", "..yy..yy.."},
        7, DARK);
    add("ghost",
        {"...wwww...", "..wwwwww..", ".wwwwwwww.", ".wkkwwkkw.", ".wkkwwkkw.", ".wwwwwwww.", ".wwwkkwww.",
         ".wwwwwwww.", ".wwwwwwww.", ".w.ww.ww.w"},
        8, WHITE);
    add("umbrella",
        {"....rr....", "..rrrrrr..", ".rrrrrrrr.", "rrrrrrrrrr", "r..r..r..r", "....k.....", "....k.....",
         "....k.....", "....k..k..", ".....kk..."},
        4, RED);
    add("shield",
        {"bbbbbbbbbb", "bwwwbbwwwb", "bwwwbbwwwb", "bbbbyybbbb", "bbbbyybbbb", "bwwwbbwwwb", ".bwwbbwwb.",
         "..bbbbbb..", "...bbbb...", "....bb...."},
        5, BLUE);
    add("sun",
        {"y...y...y", ".y.yyy.y.", "..yyyyy..", ".yyyyyyy.", "yyyyyyyyy", ".yyyyyyy.", "..yyyyy..",
         ".y.yyy.y.", "y...y...y"},
        6, YELLOW);
    add("cactus",
        {"....gg....", "....gg..g.", ".g..gg..g.", ".g..gg..g.", ".gg.gg.gg.", "..gggggg..", "....gg....",
         "....gg....", "..oooooo..", "...oooo..."},
        4, GREEN);
    add("palm-tree",
        {".gg...gg..", "gggg.gggg.", "...gggg...", "..gg.o.gg.", ".g...o...g", ".....o....", "....o.....",
         "....o.....", "....o.....", "..yyyyyy.."},
        3, GREEN);
    add("anchor",
        {"....kk....", "...k..k...", "....kk....", "..kkkkkk..", "....kk....", "....kk....", "k...kk...k",
         "kk..kk..kk", ".kk.kk.kk.", "..kkkkkk.."},
        5, DARK);
    add("space-rocket",
        {"....rr....", "...rrrr...", "...wwww...", "...wbbw...", "...wbbw...", "...wwww...", "..rwwwwr..",
         ".rrwwwwrr.", "rr.wwww.rr", "...o..o..."},
        6, WHITE);
    add("crab",
        {"r........r", "rr......rr", ".r......r.", ".rrrrrrrr.", "rrkrrrrkrr", "rrrrrrrrrr", ".rrrrrrrr.",
         "r.r.rr.r.r", "r.r....r.r"},
        4, RED);
    add("octopus",
        {"...pppp...", "..pppppp..", ".pppppppp.", ".ppkppkpp.", ".pppppppp.", "..pppppp..", ".p.p..p.p.",
         "p..p..p..p", "p.p....p.p"},
        5, PURPLE);
    add("tulips",
        {".r..r..r..", ".rrrrrrr..", ".rrrrrrr..", "..rrrrr...", "....g.....", ".g..g..g..", "..g.g.g...",
         "...ggg....", "..ooooo...", "...ooo...."},
        3, RED);
    add("house-front",
        {"....rr....", "...rrrr...", "..rrrrrr..", ".rrrrrrrr.", "rrrrrrrrrr", ".wwwwwwww.", ".wbwwwwbw.",
         ".wwwwwwww.", ".wwwoowww.", ".wwwoowww."},
        7, WHITE);
    add("cat-face",
        {"k........k", "kk......kk", "kkkkkkkkkk", "kkkkkkkkkk", "kgkkkkkkgk", "kkkkkkkkkk", "kkkkppkkkk",
         ".kkkkkkkk.", "..kkkkkk.."},
        8, DARK);
    add("treble-note",
        {"....pp....", "...p..p...", "...p.p....", "....p.....", "...pp.....", "..p.p.pp..", ".p..p...p.",
         ".p..p...p.", "..ppppppp.", "....p....."},
        4, PURPLE);
    add("tree-of-life",
        {"...gggg...", ".gggggggg.", "gggggggggg", "gggggggggg", ".gggggggg.", "...goog...", "....oo....",
         "....oo....", "...oooo...", "..oo..oo.."},
        6, GREEN);
    add("skull",
        {"..wwwwww..", ".wwwwwwww.", "wwwwwwwwww", "wkkwwwwkkw", "wkkwwwwkkw", "wwwwkkwwww", ".wwwwwwww.",
         "..w.ww.w..", "..wwwwww.."},
        5, WHITE);
    add("trophy-cup",
        {"yyyyyyyyyy", "y.yyyyyy.y", "y.yyyyyy.y", ".yyyyyyyy.", "..yyyyyy..", "....yy....", "....yy....",
         "...yyyy...", "..kkkkkk..", "..kkkkkk.."},
        3, YELLOW);
}

// ---- Buildings ---------------------------------------------------------------------------

void AddBuildings(std::vector<Shape>& out) {
    {
        Canvas cv;  // church: a nave with a pitched roof and a steeple at the front
        cv.Box(0, 2, 0, 4, 9, 3, WHITE);
        // The roof narrows from both sides while it rises: columns 0 to 4, 1 to 3 and then 2 alone
        // as the ridge above the nave.
        for (int k = 0; k < 3; ++k) cv.Box(k, 2, 4 + k, 4 - k, 9, 4 + k, RED);
        cv.Box(1, 0, 0, 3, 1, 6, WHITE);
        cv.Box(2, 0, 7, 2, 1, 9, DARK);
        // Clears the front row of the steeple alone. The row behind it at y = 1 stays, so the door
        // is a niche and not a tunnel.
        cv.Erase(2, 0, 0), cv.Erase(2, 0, 1);
        out.push_back(cv.Finish("church"));
    }
    {
        Canvas cv;  // pagoda: three storeys, each under a wider eave
        const int half[] = {3, 2, 1};
        for (int f = 0; f < 3; ++f) {
            // A storey takes three layers, two for the walls and one for the eave, which sticks
            // out by one cell. The storeys begin at layers 0, 3 and 6, the last eave is on layer
            // 8, and the ornament follows on 9.
            const int h = 3 * f, a = half[f];
            cv.Box(-a, -a, h, a, a, h + 1, WHITE);
            cv.Box(-a - 1, -a - 1, h + 2, a + 1, a + 1, h + 2, RED);
        }
        cv.Set(0, 0, 9, YELLOW);
        out.push_back(cv.Finish("pagoda"));
    }
    {
        Canvas cv;  // ziggurat: a stepped temple with a stair up the front
        for (int k = 0; k < 4; ++k) cv.Box(k, k, k, 8 - k, 8 - k, k, k % 2 ? ORANGE : YELLOW);
        // The front edge of layer k lies at y = k, so each step sits one cell in front of its
        // layer and on top of the edge of the layer below. The first one at y = -1 stands on the
        // ground before the building.
        for (int k = 0; k < 4; ++k) cv.Set(4, k - 1, k, WHITE);
        cv.Box(3, 3, 4, 5, 5, 4, RED);
        cv.Set(4, 4, 5, RED);
        out.push_back(cv.Finish("ziggurat"));
    }
    {
        Canvas cv;  // skyscraper: three setbacks and an antenna
        cv.Box(0, 0, 0, 5, 5, 3, BLUE);
        cv.Box(1, 1, 4, 4, 4, 6, BLUE);
        cv.Box(2, 2, 7, 3, 3, 8, WHITE);
        cv.Set(2, 2, 9, RED);
        // Clears the cells at heights 1 and 3 in columns 1 and 3 of the front row, which gives
        // four windows in the lowest block.
        for (int h = 0; h < 4; h += 2)
            for (int x = 1; x < 5; x += 2) cv.Erase(x, 0, h + 1);
        out.push_back(cv.Finish("skyscraper"));
    }
    {
        Canvas cv;  // colosseum: a round wall of two storeys, open arches below
        for (int h = 0; h < 5; ++h) Disc(cv, 0, 0, h, 4.6, h == 4 ? ORANGE : YELLOW, 2.9);
        for (int h = 0; h < 2; ++h)
            for (int y = -5; y <= 5; ++y)
                for (int x = -5; x <= 5; ++x)
                    if ((x + y) % 3 == 0 && x * x + y * y > 13) cv.Erase(x, y, h);
        out.push_back(cv.Finish("colosseum"));
    }
    {
        Canvas cv;  // aqueduct: two tiers of arches
        Extrude(cv,
                {"##########", "#.##.##.##", "#.##.##.##", "##########", "#..##..###", "#..##..###",
                 "#..##..###"},
                2, ORANGE);
        out.push_back(cv.Finish("aqueduct"));
    }
    {
        Canvas cv;  // temple: a floor, six columns, a roof and its gable
        cv.Box(0, 0, 0, 9, 5, 0, WHITE);
        for (int x = 0; x <= 9; x += 3)
            for (int y : {0, 5}) cv.Box(x, y, 1, x, y, 4, WHITE);
        cv.Box(0, 0, 5, 9, 5, 5, YELLOW);
        for (int k = 1; k < 3; ++k) cv.Box(0, k, 5 + k, 9, 5 - k, 5 + k, YELLOW);
        out.push_back(cv.Finish("temple-columns"));
    }
    {
        Canvas cv;  // barn: walls under a bent roof and big doors
        cv.Box(0, 0, 0, 6, 8, 3, RED);
        cv.Box(0, 0, 4, 6, 8, 4, DARK);
        cv.Box(1, 0, 5, 5, 8, 5, DARK);
        cv.Box(2, 0, 6, 4, 8, 6, DARK);
        cv.Box(2, 0, 0, 4, 0, 2, WHITE);
        // Splits the white door after it has been painted, leaving its two sides and the cell
        // above the opening.
        cv.Erase(3, 0, 0), cv.Erase(3, 0, 1);
        out.push_back(cv.Finish("barn"));
    }
    {
        Canvas cv;  // tent: a triangular prism with an open door
        for (int k = 0; k < 5; ++k) cv.Box(k, 0, k, 8 - k, 7, k, k % 2 ? GREEN : YELLOW);
        // The opening is two cells deep and two high in the middle column. The tent is solid
        // behind it.
        cv.Erase(4, 0, 0), cv.Erase(4, 0, 1), cv.Erase(4, 1, 0), cv.Erase(4, 1, 1);
        out.push_back(cv.Finish("tent"));
    }
    {
        Canvas cv;  // well: a round stone wall, two posts and a roof
        for (int h = 0; h < 3; ++h) Disc(cv, 0, 0, h, 3.0, WHITE, 1.6);
        // The posts stand on the wall: a radius of 3.0 just includes the cells at x = -3 and x =
        // 3. The roof lies on layer 7, directly above the posts.
        cv.Box(-3, 0, 3, -3, 0, 6, DARK), cv.Box(3, 0, 3, 3, 0, 6, DARK);
        cv.Box(-4, -1, 7, 4, 1, 7, RED);
        cv.Box(-3, 0, 8, 3, 0, 8, RED);
        out.push_back(cv.Finish("well"));
    }
    {
        Canvas cv;  // gatehouse: two towers joined over an arch
        cv.Box(0, 0, 0, 2, 3, 7, WHITE), cv.Box(7, 0, 0, 9, 3, 7, WHITE);
        // The joining block starts at layer 4, so columns 3 to 6 stay open below it and form the
        // gate.
        cv.Box(3, 0, 4, 6, 3, 6, WHITE);
        for (int x : {0, 2, 7, 9}) cv.Set(x, 0, 8, DARK), cv.Set(x, 3, 8, DARK);
        cv.Set(4, 0, 7, DARK), cv.Set(5, 3, 7, DARK);
        out.push_back(cv.Finish("gatehouse"));
    }
    {
        Canvas cv;  // fort: thick square walls round a yard, towers at the corners
        for (int h = 0; h < 3; ++h)
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x)
                    if (x < 2 || x > 7 || y < 2 || y > 7) cv.Set(x, y, h, h == 2 ? DARK : WHITE);
        for (auto [x, y] : {std::pair{0, 0}, std::pair{8, 0}, std::pair{0, 8}, std::pair{8, 8}})
            cv.Box(x, y, 3, x + 1, y + 1, 4, RED);
        cv.Box(4, 0, 0, 5, 1, 1, WHITE);
        // Clears the ground layer through both rows of the wall, so the gate leads into the yard.
        // The wall above it from layer 1 upwards stays.
        for (int y = 0; y < 2; ++y) cv.Erase(4, y, 0), cv.Erase(5, y, 0);
        out.push_back(cv.Finish("fort"));
    }
    {
        Canvas cv;  // standing stones: a ring of posts with lintels on top
        const int posts[][2] = {{0, 3}, {0, 6}, {3, 0}, {6, 0}, {9, 3}, {9, 6}, {3, 9}, {6, 9}};
        for (auto p : posts) cv.Box(p[0], p[1], 0, p[0], p[1], 3, DARK);
        cv.Box(0, 3, 4, 0, 6, 4, DARK), cv.Box(9, 3, 4, 9, 6, 4, DARK);
        cv.Box(3, 0, 4, 6, 0, 4, DARK), cv.Box(3, 9, 4, 6, 9, 4, DARK);
        cv.Box(4, 4, 0, 5, 5, 1, WHITE);
        out.push_back(cv.Finish("standing-stones"));
    }
    {
        Canvas cv;  // tower bridge: two towers with pointed tops and a deck between them
        // The towers take columns 0 to 2 and 7 to 9. The deck and the upper walkway below fill
        // columns 3 to 6, so they have to move if a tower does.
        for (int x0 : {0, 7}) {
            cv.Box(x0, 0, 0, x0 + 2, 2, 6, WHITE);
            cv.Box(x0 + 1, 1, 7, x0 + 1, 1, 8, BLUE);
        }
        cv.Box(3, 0, 2, 6, 2, 2, BLUE);
        cv.Box(3, 1, 6, 6, 1, 6, BLUE);
        out.push_back(cv.Finish("tower-bridge"));
    }
    {
        Canvas cv;  // domed hall: a round drum under a dome, with a lantern
        for (int h = 0; h < 3; ++h) Disc(cv, 0, 0, h, 4.5, WHITE);
        // The drum ends at layer 2 and the dome begins at 3. With a height radius of 3.5 its
        // highest layer is 6, which is why the lantern goes on 7.
        Ellipsoid(cv, 0, 0, 3, 4.0, 4.0, 3.5, BLUE, true);
        cv.Set(0, 0, 7, YELLOW);
        out.push_back(cv.Finish("domed-hall"));
    }
    {
        Canvas cv;  // townhouses: a row of four narrow houses of different heights
        const int tops[] = {5, 7, 4, 6};
        for (int k = 0; k < 4; ++k) {
            // The comparison adds one column from the third house on. The houses start at 0, 2, 5
            // and 7, so there is a gap at column 4 between the second and the third.
            const int x0 = 2 * k + (k > 1);
            cv.Box(x0, 0, 0, x0 + 1, 4, tops[k], Rainbow(k));
            cv.Box(x0, 1, tops[k] + 1, x0 + 1, 3, tops[k] + 1, DARK);
        }
        out.push_back(cv.Finish("townhouses"));
    }
}

// ---- Creatures in the round ---------------------------------------------------------------

void AddCreatures(std::vector<Shape>& out) {
    {
        Canvas cv;  // sitting bear: body, head, ears, snout and paws
        Ellipsoid(cv, 0, 0, 2.5, 3.0, 2.6, 2.6, ORANGE);
        Ball(cv, 0, 0, 6.5, 2.0, ORANGE);
        cv.Set(-2, 0, 8, DARK), cv.Set(2, 0, 8, DARK), cv.Set(-2, 0, 9, DARK), cv.Set(2, 0, 9, DARK);
        cv.Set(0, -3, 6, DARK);
        cv.Box(-2, -3, 0, -1, -3, 1, ORANGE), cv.Box(1, -3, 0, 2, -3, 1, ORANGE);
        out.push_back(cv.Finish("bear"));
    }
    {
        Canvas cv;  // pig: a long round body on four legs, a snout and a curly tail
        Ellipsoid(cv, 0, 0, 3.5, 3.5, 2.5, 2.2, PURPLE);
        for (auto [x, y] : {std::pair{-2, -1}, std::pair{2, -1}, std::pair{-2, 1}, std::pair{2, 1}})
            cv.Box(x, y, 0, x, y, 1, PURPLE);
        cv.Box(4, 0, 3, 4, 0, 4, RED);
        cv.Set(-4, 0, 5, PURPLE);
        out.push_back(cv.Finish("pig-round"));
    }
    {
        Canvas cv;  // caterpillar: a row of balls and a head with feelers
        // Each ball has seven cells and rests on layer 0, where the distance of 1.2 equals the
        // radius and passes thanks to the slack. The centres are two cells apart, so neighbours
        // share a cell, such as (1, 0, 1), which takes the colour of the later ball.
        for (int k = 0; k < 3; ++k) Ball(cv, 2.0 * k, 0, 1.2, 1.2, k % 2 ? GREEN : YELLOW);
        Ball(cv, 6.5, 0, 2, 1.5, GREEN);
        cv.Set(6, 0, 4, DARK), cv.Set(7, 0, 4, DARK);
        out.push_back(cv.Finish("caterpillar"));
    }
    {
        Canvas cv;  // coiled snake: a spiral rising round itself, head on top
        const int ring[][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {4, 2}, {4, 3},
                               {4, 4}, {3, 4}, {2, 4}, {1, 4}, {0, 4}, {0, 3}, {0, 2}, {0, 1}};
        for (int h = 0; h < 3; ++h)
            for (int k = 0; k < 16; ++k) {
                // Shifting the start by four cells per layer equals one full period of the
                // two-and-two colouring, so a column keeps its colour on all layers. The shift
                // does matter on the top layer, which stops after eleven cells: that coil runs
                // from (4, 4) to (2, 0).
                const int s = (k + 4 * h) % 16;
                if (h == 2 && k > 10) break;
                cv.Set(ring[s][0], ring[s][1], h, (k / 2) % 2 ? GREEN : YELLOW);
            }
        cv.Box(2, 2, 3, 2, 3, 4, GREEN);
        cv.Set(2, 1, 4, RED);
        out.push_back(cv.Finish("coiled-snake"));
    }
    {
        Canvas cv;  // hedgehog: a half egg with spikes on top and a small snout
        Ellipsoid(cv, 0, 0, 0, 3.5, 2.5, 3.0, ORANGE, true);
        for (int x = -3; x <= 2; x += 2)
            for (int y = -1; y <= 1; y += 2) cv.Set(x, y, 3 + (x + 3) % 3 / 2, DARK);
        cv.Set(4, 0, 1, DARK);
        out.push_back(cv.Finish("hedgehog"));
    }
    {
        Canvas cv;  // ladybird: a red half egg with black spots and head
        Ellipsoid(cv, 0, 0, 0, 3.5, 3.0, 2.5, RED, true);
        // The spots repaint cells that belong to the shell and have nothing above them. Moving one
        // without checking this could leave it loose in the air or hidden inside.
        for (auto [x, y, h] : {std::tuple{-1, -2, 1}, std::tuple{1, 2, 1}, std::tuple{2, -1, 1},
                               std::tuple{-2, 1, 1}, std::tuple{0, 0, 2}})
            cv.Set(x, y, h, DARK);
        // The centre lies between layers 0 and 1, so half a cell is already used up in height.
        // With radius 1.1 just the centre column passes, and the head is two cells, at (4, 0, 0)
        // and (4, 0, 1).
        Ball(cv, 4, 0, 0.5, 1.1, DARK);
        out.push_back(cv.Finish("ladybird"));
    }
    {
        Canvas cv;  // jellyfish: a dome and hanging tentacles
        Ellipsoid(cv, 0, 0, 5, 3.5, 3.5, 3.0, PURPLE, true);
        for (auto [x, y] :
             {std::pair{-2, 0}, std::pair{2, 0}, std::pair{0, -2}, std::pair{0, 2}, std::pair{0, 0}})
            for (int h = 0; h < 5; ++h) cv.Set(x + (h % 2) * (x == 0 ? 0 : 1), y, h, BLUE);
        out.push_back(cv.Finish("jellyfish"));
    }
    {
        Canvas cv;  // octopus in the round: a head and eight curling arms
        Ellipsoid(cv, 0, 0, 4.5, 2.5, 2.5, 2.8, RED);
        const int arms[][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
        for (auto a : arms)
            for (int t = 2; t <= 4; ++t) cv.Set(a[0] * t, a[1] * t, t == 4 ? 1 : 0, RED);
        out.push_back(cv.Finish("octopus-round"));
    }
    {
        Canvas cv;  // spider: a body, a head and four legs on each side
        Ellipsoid(cv, 0, 0, 2, 2.0, 1.6, 1.2, DARK);
        Ball(cv, 3, 0, 2, 1.0, DARK);
        for (int k = 0; k < 4; ++k)
            for (int side : {-1, 1}) {
                const int x = k - 2;
                // A leg goes out and down: from side 2 at layer 3 to side 3 at layer 2 and side 4
                // at layer 1, then straight to the ground. The four legs on a side stand at x = -2
                // to 1.
                cv.Set(x, side * 2, 3, DARK), cv.Set(x, side * 3, 2, DARK), cv.Set(x, side * 4, 1, DARK),
                    cv.Set(x, side * 4, 0, DARK);
            }
        out.push_back(cv.Finish("spider"));
    }
    {
        Canvas cv;  // penguin in the round: an egg body, a head, a beak and feet
        Ellipsoid(cv, 0, 0, 3, 2.5, 2.2, 3.0, DARK);
        Ball(cv, 0, 0, 7, 1.8, DARK);
        cv.Box(-1, -3, 1, 1, -3, 4, WHITE);
        cv.Set(0, -3, 7, ORANGE);
        cv.Set(-1, -2, 0, ORANGE), cv.Set(1, -2, 0, ORANGE);
        out.push_back(cv.Finish("penguin-round"));
    }
    {
        Canvas cv;  // whale in the round: a long body, a tail and a spout
        Ellipsoid(cv, 0, 0, 2.5, 3.6, 2.2, 2.2, BLUE);
        cv.Box(4, 0, 3, 4, 0, 4, BLUE), cv.Box(5, -2, 5, 5, 2, 5, BLUE);
        // The spout rises for two cells from the back and then forks to both sides at layer 7.
        cv.Set(-2, 0, 5, WHITE), cv.Set(-2, 0, 6, WHITE), cv.Set(-3, 0, 7, WHITE), cv.Set(-1, 0, 7, WHITE);
        out.push_back(cv.Finish("whale-round"));
    }
    {
        Canvas cv;  // bunny in the round: a body, a head, tall ears and a tail
        Ball(cv, 0, 0, 2, 2.2, WHITE);
        Ball(cv, 0, -1, 5, 1.6, WHITE);
        // The ears start at layer 7 because the head ends at 6, where it still includes the cells
        // at x = -1 and x = 1 below them.
        cv.Box(-1, -1, 7, -1, -1, 9, WHITE), cv.Box(1, -1, 7, 1, -1, 9, WHITE);
        cv.Set(0, 3, 2, PURPLE);
        out.push_back(cv.Finish("bunny"));
    }
    {
        Canvas cv;  // elephant in the round: a body, four legs, a head, ears and a trunk
        Ellipsoid(cv, 0, 0, 4.5, 3.5, 2.5, 2.0, DARK);
        for (auto [x, y] : {std::pair{-2, -1}, std::pair{2, -1}, std::pair{-2, 1}, std::pair{2, 1}})
            cv.Box(x, y, 0, x, y, 2, DARK);
        Ball(cv, 4.5, 0, 5.5, 1.5, DARK);
        cv.Box(4, -3, 5, 4, -2, 7, DARK), cv.Box(4, 2, 5, 4, 3, 7, DARK);
        for (int h = 1; h < 5; ++h) cv.Set(6, 0, h, DARK);
        out.push_back(cv.Finish("elephant-round"));
    }
    {
        Canvas cv;  // giraffe: four long legs, a body, a long neck and a head
        for (auto [x, y] : {std::pair{0, 0}, std::pair{3, 0}, std::pair{0, 2}, std::pair{3, 2}})
            cv.Box(x, y, 0, x, y, 3, YELLOW);
        cv.Box(0, 0, 4, 4, 2, 5, YELLOW);
        cv.Box(4, 1, 6, 4, 1, 8, ORANGE);
        cv.Box(4, 1, 9, 6, 1, 9, YELLOW);
        // The patches replace the colour of body cells, one on the front side and one on the back,
        // so they come after the body.
        cv.Set(1, 0, 5, ORANGE), cv.Set(3, 2, 4, ORANGE);
        out.push_back(cv.Finish("giraffe"));
    }
    {
        Canvas cv;  // long-necked dinosaur: a body, a neck, a small head and a tail
        Ellipsoid(cv, 0, 0, 3, 2.6, 2.0, 1.8, GREEN);
        for (auto [x, y] : {std::pair{-2, -1}, std::pair{2, -1}, std::pair{-2, 1}, std::pair{2, 1}})
            cv.Box(x, y, 0, x, y, 1, GREEN);
        // Halving k moves the neck forward every second layer: x is 3, 3, 4, 4 on layers 4 to 7.
        // The head then starts at x = 4 on layer 8.
        for (int k = 0; k < 4; ++k) cv.Set(3 + k / 2, 0, 4 + k, GREEN);
        cv.Box(4, 0, 8, 5, 0, 8, GREEN);
        for (int k = 0; k < 2; ++k) cv.Set(-3 - k, 0, 3 - k, GREEN);
        out.push_back(cv.Finish("dinosaur"));
    }
    {
        Canvas cv;  // fish in the round: an egg body, a tail fin and a top fin
        Ellipsoid(cv, 0, 0, 0, 3.5, 1.5, 2.5, ORANGE);
        cv.Box(4, 0, -2, 4, 0, 2, ORANGE), cv.Box(5, 0, -3, 5, 0, 3, ORANGE);
        cv.Box(-1, 0, 3, 1, 0, 3, ORANGE);
        // The eye replaces a cell on the near surface of the body. The far side keeps its plain
        // colour.
        cv.Set(-2, -1, 1, DARK);
        out.push_back(cv.Finish("goldfish"));
    }
    {
        Canvas cv;  // sitting cat in the round: a body, a head with ears and a tail round it
        Ellipsoid(cv, 0, 0, 2, 2.2, 2.0, 2.5, ORANGE);
        Ball(cv, 0, -1, 5.5, 1.6, ORANGE);
        cv.Set(-1, -1, 7, ORANGE), cv.Set(1, -1, 7, ORANGE);
        for (int x = -3; x <= 3; ++x) cv.Set(x, 3, 0, DARK);
        out.push_back(cv.Finish("sitting-cat"));
    }
}

// ---- Furniture, vehicles and things ------------------------------------------------------

void AddThings(std::vector<Shape>& out) {
    {
        Canvas cv;  // sofa: a seat, a back and two arms
        cv.Box(0, 0, 0, 8, 3, 1, BLUE);
        cv.Box(0, 3, 2, 8, 3, 4, BLUE);
        cv.Box(0, 0, 2, 0, 2, 2, BLUE), cv.Box(8, 0, 2, 8, 2, 2, BLUE);
        out.push_back(cv.Finish("sofa"));
    }
    {
        Canvas cv;  // bed: a mattress on legs, a headboard and a pillow
        cv.Box(0, 0, 1, 5, 8, 1, WHITE);
        cv.Box(0, 8, 2, 5, 8, 4, ORANGE);
        cv.Box(1, 6, 2, 4, 7, 2, WHITE);
        // The blanket covers rows 0 to 4 and the pillow rows 6 and 7, so a strip of the white
        // mattress shows at row 5.
        cv.Box(0, 0, 2, 5, 4, 2, BLUE);
        for (auto [x, y] : {std::pair{0, 0}, std::pair{5, 0}, std::pair{0, 8}, std::pair{5, 8}})
            cv.Set(x, y, 0, DARK);
        out.push_back(cv.Finish("bed"));
    }
    {
        Canvas cv;  // bathtub: a hollow tub on four feet
        for (int h = 1; h < 4; ++h)
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 8; ++x)
                    if (h == 1 || x == 0 || x == 7 || y == 0 || y == 3) cv.Set(x, y, h, WHITE);
        for (auto [x, y] : {std::pair{0, 0}, std::pair{7, 0}, std::pair{0, 3}, std::pair{7, 3}})
            cv.Set(x, y, 0, YELLOW);
        out.push_back(cv.Finish("bathtub"));
    }
    {
        Canvas cv;  // piano: a body on legs, a keyboard and a lid
        cv.Box(0, 2, 2, 9, 4, 6, DARK);
        cv.Box(0, 0, 3, 9, 1, 3, WHITE);
        // The dark keys stand on top of the white keyboard, in every second column of its front
        // row.
        for (int x = 1; x < 9; x += 2) cv.Set(x, 0, 4, DARK);
        for (auto [x, y] : {std::pair{0, 2}, std::pair{9, 2}}) cv.Box(x, y, 0, x, y, 1, DARK);
        out.push_back(cv.Finish("piano"));
    }
    {
        Canvas cv;  // treasure chest: a box with a rounded lid and a lock
        cv.Box(0, 0, 0, 7, 4, 3, ORANGE);
        for (int x = 0; x < 8; ++x) {
            cv.Box(x, 1, 4, x, 3, 4, ORANGE);
            cv.Box(x, 2, 5, x, 2, 5, ORANGE);
        }
        cv.Set(3, -1, 3, YELLOW), cv.Set(4, -1, 3, YELLOW);
        for (int x = 0; x < 8; ++x) cv.Erase(x, 0, 3);
        out.push_back(cv.Finish("treasure-chest"));
    }
    {
        Canvas cv;  // bookshelf: a frame of shelves with books of many colours
        for (int h = 0; h < 10; ++h)
            for (int x = 0; x < 7; ++x) {
                // Boards lie at layers 0, 3, 6 and 9, and the sides close off the two layers
                // between them.
                const bool frame = x == 0 || x == 6 || h == 0 || h == 9 || h % 3 == 0;
                if (frame)
                    cv.Box(x, 0, h, x, 2, h, ORANGE);
                else if ((x + h) % 4)
                    cv.Box(x, 1, h, x, 2, h, Rainbow(x + h));
            }
        out.push_back(cv.Finish("bookshelf"));
    }
    {
        Canvas cv;  // desk: a top, a drawer block and two legs
        cv.Box(0, 0, 4, 9, 4, 4, ORANGE);
        cv.Box(6, 0, 0, 9, 4, 3, ORANGE);
        cv.Box(0, 0, 0, 0, 0, 3, DARK), cv.Box(0, 4, 0, 0, 4, 3, DARK);
        // Cuts two shallow grips into the front of the drawer block, at layers 1 and 3.
        for (int h = 0; h < 4; h += 2) cv.Erase(7, 0, h + 1), cv.Erase(8, 0, h + 1);
        out.push_back(cv.Finish("desk"));
    }
    {
        Canvas cv;  // park bench: a seat, a back and iron legs
        cv.Box(0, 0, 2, 9, 1, 2, ORANGE);
        cv.Box(0, 2, 3, 9, 2, 5, ORANGE);
        // The extra cell at (x, 2, 2) links the legs to the back, which starts at layer 3. The
        // seat does not cover row 2, so without it the back would hang loose there.
        for (int x : {1, 8}) cv.Box(x, 0, 0, x, 2, 1, DARK), cv.Set(x, 2, 2, DARK);
        out.push_back(cv.Finish("park-bench"));
    }
    {
        Canvas cv;  // steam engine: a boiler, a cab, a funnel and wheels
        for (int x = 0; x < 6; ++x)
            for (int y = -1; y <= 1; ++y)
                for (int h = 2; h <= 4; ++h)
                    if (std::abs(y) + std::abs(h - 3) < 2 || (std::abs(y) < 2 && std::abs(h - 3) < 2))
                        cv.Set(x, y, h, GREEN);
        cv.Box(6, -2, 1, 8, 2, 6, RED);
        cv.Box(1, 0, 5, 1, 0, 7, DARK);
        // The dark frame is drawn after the cab and takes over its bottom layer, so the chassis
        // looks continuous from end to end.
        cv.Box(0, -2, 1, 8, 2, 1, DARK);
        for (int x : {1, 4, 7}) cv.Set(x, -2, 0, DARK), cv.Set(x, 2, 0, DARK);
        out.push_back(cv.Finish("steam-engine"));
    }
    {
        Canvas cv;  // bus: a long body with windows, and wheels
        cv.Box(0, 0, 1, 9, 3, 4, YELLOW);
        // Windows are cut one cell deep into both long sides, so the middle rows of the bus stay
        // solid.
        for (int x = 1; x < 9; x += 2) cv.Erase(x, 0, 3), cv.Erase(x, 3, 3);
        for (int h = 1; h < 5; ++h) cv.Erase(9, 1, h);
        for (int x : {1, 8}) cv.Set(x, 0, 0, DARK), cv.Set(x, 3, 0, DARK);
        cv.Box(2, 1, 5, 7, 2, 5, WHITE);
        out.push_back(cv.Finish("bus"));
    }
    {
        Canvas cv;  // truck: a cab and a long open box on wheels
        cv.Box(0, 0, 1, 2, 3, 4, RED);
        cv.Box(3, 0, 1, 9, 3, 1, DARK);
        // The box has a floor on layer 1 and sides two layers high, with a tailboard added at x =
        // 9 below. Its middle stays empty.
        for (int x = 3; x < 10; ++x) cv.Box(x, 0, 2, x, 0, 3, BLUE), cv.Box(x, 3, 2, x, 3, 3, BLUE);
        cv.Box(9, 1, 2, 9, 2, 3, BLUE);
        for (int x : {1, 5, 8}) cv.Set(x, 0, 0, DARK), cv.Set(x, 3, 0, DARK);
        out.push_back(cv.Finish("truck"));
    }
    {
        Canvas cv;  // tank: tracks, a hull, a turret and a gun
        cv.Box(0, 0, 0, 8, 1, 1, DARK), cv.Box(0, 4, 0, 8, 5, 1, DARK);
        // The hull overlaps the inner row of both tracks on layer 1 and repaints it green. This
        // joins the parts, and it depends on the tracks being drawn first.
        cv.Box(1, 1, 1, 7, 4, 2, GREEN);
        cv.Box(3, 1, 3, 5, 4, 4, GREEN);
        cv.Box(6, 2, 4, 9, 3, 4, DARK);
        out.push_back(cv.Finish("tank"));
    }
    {
        Canvas cv;  // submarine: a long hull, a tower and a periscope
        Ellipsoid(cv, 0, 0, 0, 4.5, 1.6, 1.6, YELLOW);
        cv.Box(-1, 0, 2, 1, 0, 3, YELLOW);
        cv.Box(0, 0, 4, 0, 0, 5, DARK), cv.Set(1, 0, 5, DARK);
        cv.Box(-5, -1, 0, -5, 1, 0, DARK);
        out.push_back(cv.Finish("submarine"));
    }
    {
        Canvas cv;  // aeroplane: a body, wings, a tail fin and a tail plane
        for (int x = 0; x < 10; ++x) cv.Set(x, 4, 1, WHITE), cv.Set(x, 4, 2, WHITE);
        // The wing crosses the body on layer 1 and turns columns 3 to 5 of it blue, while the
        // white layer above stays visible.
        cv.Box(3, 0, 1, 5, 9, 1, BLUE);
        cv.Box(0, 2, 2, 1, 6, 2, BLUE);
        cv.Box(0, 4, 3, 1, 4, 4, RED);
        cv.Set(9, 4, 0, DARK), cv.Set(4, 4, 0, DARK);
        out.push_back(cv.Finish("aeroplane"));
    }
    {
        Canvas cv;  // helicopter: a round cabin, a tail, skids and a rotor
        Ellipsoid(cv, 0, 0, 3, 2.5, 2.0, 2.0, RED);
        cv.Box(3, 0, 4, 6, 0, 4, RED), cv.Box(6, 0, 5, 6, 0, 6, RED);
        cv.Box(-2, -2, 0, 2, -2, 0, DARK), cv.Box(-2, 2, 0, 2, 2, 0, DARK);
        cv.Set(0, 0, 6, DARK);
        cv.Box(-3, 0, 7, 3, 0, 7, DARK), cv.Box(0, -4, 7, 0, 4, 7, DARK);
        out.push_back(cv.Finish("helicopter"));
    }
    {
        Canvas cv;  // tractor: a big back wheel, a small front wheel, a body and a cab
        for (int y : {0, 4}) {
            Extrude(cv, {".kkk.", "kkkkk", "kkkkk", "kkkkk", ".kkk."}, 1, DARK, y);
            // This picture adds the small front wheel at columns 5 and 6. Its blanks leave the
            // back wheel from the line above untouched, and both are placed at y = 0 and y = 4
            // with the body between them.
            Extrude(cv, {".......", ".......", "......k", ".....kk", "......k"}, 1, DARK, y);
        }
        cv.Box(2, 1, 2, 8, 3, 3, GREEN);
        cv.Box(1, 1, 4, 3, 3, 6, GREEN);
        cv.Box(7, 2, 4, 7, 2, 5, DARK);
        out.push_back(cv.Finish("tractor"));
    }
    {
        Canvas cv;  // hammer: a long handle and a heavy head
        cv.Box(0, 0, 0, 0, 1, 7, ORANGE);
        // The head begins on layer 7, where the handle ends, and repaints that top layer dark so
        // the two are joined.
        cv.Box(-3, 0, 7, 3, 1, 9, DARK);
        out.push_back(cv.Finish("hammer"));
    }
    {
        Canvas cv;  // cheese wedge with holes
        // The integer division lowers the wedge by one layer for every two columns: the top is 4
        // at x = 0, 3 at x = 1 and 2, and 0 at x = 7 and 8.
        for (int x = 0; x < 9; ++x) cv.Box(x, 0, 0, x, 5, (8 - x) / 2, YELLOW);
        // The listed cells all lie on an outer face of the wedge. The top at x = 5 is layer 1, for
        // instance, so the hole at (5, 3, 1) opens upwards.
        for (auto [x, y, h] : {std::tuple{1, 0, 1}, std::tuple{3, 0, 0}, std::tuple{2, 5, 2},
                               std::tuple{0, 2, 4}, std::tuple{5, 3, 1}, std::tuple{1, 5, 0}})
            cv.Erase(x, y, h);
        out.push_back(cv.Finish("cheese"));
    }
    {
        Canvas cv;  // watermelon slice: a half disc standing up, rind, flesh and seeds
        for (int h = 0; h <= 4; ++h)
            for (int x = -4; x <= 4; ++x) {
                // Distances are measured from the middle of the top layer, so the flat cut faces
                // up and the rind is at the bottom.
                const double d = std::sqrt(double(x * x + (4 - h) * (4 - h)));
                if (d > 4.5) continue;
                // The tests run from the outside in. At x = 0, layer 0 has a distance of 4 and is
                // green, and layer 1 has 3.0, which is not above 3.0, so it is flesh. Its
                // neighbour at x = 1 has 3.16 and is white.
                const int c = d > 3.7 ? GREEN : d > 3.0 ? WHITE : (x + h) % 4 == 0 ? DARK : RED;
                for (int y = 0; y < 3; ++y) cv.Set(x, y, h, c);
            }
        out.push_back(cv.Finish("watermelon-slice"));
    }
    {
        Canvas cv;  // pizza slice lying flat: a crust edge and toppings
        for (int y = 0; y < 10; ++y)
            for (int x = -4; x <= 4; ++x)
                if (std::abs(x) * 10 <= 4 * (9 - y) + 4) {
                    cv.Set(x, y, 0, YELLOW);
                    if (y == 0)
                        cv.Set(x, y, 1, ORANGE);
                    else if ((x * 3 + y) % 5 == 0)
                        cv.Set(x, y, 1, RED);
                }
        out.push_back(cv.Finish("pizza-slice"));
    }
    {
        Canvas cv;  // fire hydrant: a post with a cap and two side nozzles
        Lathe(cv, {2.0, 1.5, 1.5, 1.5, 1.5, 1.5, 1.8, 1.2, 0.0}, {RED});
        // The post ends at x = -1 and x = 1 on layer 4, so nozzles that start two cells from the
        // centre touch it.
        cv.Box(-3, 0, 4, -2, 0, 4, RED), cv.Box(2, 0, 4, 3, 0, 4, RED);
        out.push_back(cv.Finish("fire-hydrant"));
    }
    {
        Canvas cv;  // street lamp: a base, a tall post, an arm and a lamp
        Disc(cv, 0, 0, 0, 1.5, DARK);
        cv.Box(0, 0, 1, 0, 0, 8, DARK);
        cv.Box(1, 0, 8, 3, 0, 8, DARK);
        cv.Box(3, -1, 7, 4, 0, 7, YELLOW);
        out.push_back(cv.Finish("street-lamp"));
    }
    {
        Canvas cv;  // slide: a ladder up one side and a chute down the other
        for (int h = 0; h < 7; ++h) cv.Set(0, 0, h, DARK), cv.Set(0, 3, h, DARK);
        for (int h = 1; h < 7; h += 2) cv.Box(0, 1, h, 0, 2, h, YELLOW);
        cv.Box(1, 0, 6, 2, 3, 6, ORANGE);
        // The chute drops one layer per column, from layer 5 at x = 3 to the ground at x = 8. The
        // platform before it is on layer 6.
        for (int x = 3; x < 9; ++x) cv.Box(x, 0, 8 - x, x, 3, 8 - x, RED);
        out.push_back(cv.Finish("slide"));
    }
    {
        Canvas cv;  // sailing ship: a long hull, two masts and square sails
        // The hull gets shorter towards the top, but more at one end: columns 0 to 9, then 1 to 9,
        // then 2 to 8, as h / 2 is 0 for the first two layers.
        for (int h = 0; h < 3; ++h) cv.Box(h, 0, h, 9 - h / 2, 2, h, ORANGE);
        for (int x : {3, 7}) {
            cv.Box(x, 1, 3, x, 1, 9, DARK);
            cv.Box(x - 1, 2, 5, x + 1, 2, 8, WHITE);
        }
        out.push_back(cv.Finish("sailing-ship"));
    }
    {
        Canvas cv;  // present: a box with a ribbon across it and a bow on top
        for (int h = 0; h < 5; ++h)
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 6; ++x)
                    if (h == 0 || h == 4 || x == 0 || x == 5 || y == 0 || y == 5 || x == 2 || y == 2)
                        cv.Set(x, y, h, x == 2 || y == 2 ? YELLOW : RED);
        cv.Set(1, 2, 5, YELLOW), cv.Set(3, 2, 5, YELLOW), cv.Set(2, 2, 6, YELLOW);
        out.push_back(cv.Finish("present"));
    }
}

}  // namespace

// Draws the complete catalogue anew on each call and returns it by value, so a caller may change
// or move from the shapes it gets.
std::vector<Shape> ShapeLibrary::All() {
    std::vector<Shape> all;
    // The order of these calls decides how shapes with the same number of cells are arranged,
    // since the sort below is stable. The pieces bar-3, post-3, corner-3 and bend-3 thus stay in
    // the order of their table.
    AddPieces(all);
    AddBoxes(all);
    AddStairs(all);
    AddPyramids(all);
    AddRound(all);
    AddCrossesAndRings(all);
    AddLetters(all);
    AddPictures(all);
    AddAnimals(all);
    AddObjects(all);
    AddTurned(all);
    AddBlockGlyphs(all);
    AddBigPictures(all);
    AddBuildings(all);
    AddCreatures(all);
    AddThings(all);
    // Smallest first, so a file of shapes reads from quick to large; ties keep drawing order.
    std::stable_sort(all.begin(), all.end(),
                     [](const Shape& a, const Shape& b) { return a.Count() < b.Count(); });
    return all;
}

// Picks the shapes that have more than one colour, at least four cells and no side longer than
// nine. The order from All is kept, so the result also runs from small to large. For example,
// bar-3 has too few cells, star-small has a single colour, and box-10x10x10 is too large.
std::vector<Shape> ShapeLibrary::Colored() {
    std::vector<Shape> colored;
    // The list returned by All lives until the loop ends and is then thrown away, which is why the
    // selected shapes can be moved out of it instead of being copied.
    for (Shape& s : All()) {
        // Collects the distinct colour values of the filled cells. Outside cells must be skipped,
        // because the 0 stored for them could count as an extra colour.
        std::set<int> used;
        for (size_t i = 0; i < s.cells.size(); ++i)
            if (s.cells[i] != -1) used.insert(s.colors[i]);
        // Keep the coloured levels light enough for a phone: at most 9 cells per axis.
        if (used.size() > 1 && std::max({s.xSize, s.ySize, s.height}) <= 9 && s.Count() >= 4)
            colored.push_back(std::move(s));
    }
    return colored;
}

}  // namespace quillow
