#include "generation/shape_library.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

namespace quillow {

int Shape::Count() const {
    return int(std::count_if(cells.begin(), cells.end(), [](int c) { return c != kOutsideShape; }));
}

std::string ShapeLine(const Shape& shape) {
    std::string s =
        std::to_string(shape.xSize) + "|" + std::to_string(shape.ySize) + "|" + std::to_string(shape.height);
    for (int c : shape.cells) s += "|" + std::to_string(c == kOutsideShape ? kOutsideShape : kShapeCell);
    return s;
}

std::string ColoredShapeLine(const Shape& shape) {
    std::string s =
        std::to_string(shape.xSize) + "|" + std::to_string(shape.ySize) + "|" + std::to_string(shape.height);
    for (size_t i = 0; i < shape.cells.size(); ++i) {
        bool inside = shape.cells[i] != kOutsideShape;
        s += "|" + std::to_string(inside ? kShapeCell : kOutsideShape) + ",";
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
    void Set(int x, int y, int h, int color) { cells_[Key(x, y, h)] = color; }
    void Erase(int x, int y, int h) { cells_.erase(Key(x, y, h)); }
    bool Has(int x, int y, int h) const { return cells_.count(Key(x, y, h)) != 0; }
    void Box(int x0, int y0, int h0, int x1, int y1, int h1, int color) {  // inclusive bounds
        for (int h = h0; h <= h1; ++h)
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) Set(x, y, h, color);
    }

    Shape Finish(std::string name) const {
        Shape s;
        s.name = std::move(name);
        if (cells_.empty()) return s;
        int lo[3] = {INT_MAX, INT_MAX, INT_MAX}, hi[3] = {INT_MIN, INT_MIN, INT_MIN};
        for (const auto& [key, color] : cells_) {
            int p[3];
            Decode(key, p);
            std::swap(p[0], p[1]);  // drawn across/into the screen -> board rows/columns
            for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], p[a]), hi[a] = std::max(hi[a], p[a]);
        }
        s.xSize = hi[0] - lo[0] + 1;
        s.ySize = hi[1] - lo[1] + 1;
        s.height = hi[2] - lo[2] + 1;
        s.cells.assign(size_t(s.xSize) * s.ySize * s.height, kOutsideShape);
        s.colors.assign(s.cells.size(), 0);
        for (const auto& [key, color] : cells_) {
            int p[3];
            Decode(key, p);
            std::swap(p[0], p[1]);  // drawn across/into the screen -> board rows/columns
            size_t i = size_t(p[0] - lo[0]) +
                       size_t(s.xSize) * (size_t(p[1] - lo[1]) + size_t(s.ySize) * size_t(p[2] - lo[2]));
            s.cells[i] = kShapeCell;
            s.colors[i] = color;
        }
        return s;
    }

private:
    static int64_t Key(int x, int y, int h) {
        return int64_t(x + 512) | (int64_t(y + 512) << 10) | (int64_t(h + 512) << 20);
    }
    static void Decode(int64_t key, int p[3]) {
        p[0] = int(key & 1023) - 512;
        p[1] = int((key >> 10) & 1023) - 512;
        p[2] = int((key >> 20) & 1023) - 512;
    }
    std::map<int64_t, int> cells_;
};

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
    int top = int(rows.size()) - 1;
    for (int r = 0; r <= top; ++r)
        for (int x = 0; x < int(rows[r].size()); ++x) {
            char c = rows[r][x];
            if (c == '.' || c == ' ') continue;
            for (int y = y0; y < y0 + depth; ++y) cv.Set(x, y, top - r, ColorOf(c, color));
        }
}

void Ball(Canvas& cv, double cx, double cy, double ch, double r, int color, bool upperHalf = false) {
    int lo = int(std::floor(-r - 1)), hi = int(std::ceil(r + 1));
    for (int dh = lo; dh <= hi; ++dh)
        for (int dy = lo; dy <= hi; ++dy)
            for (int dx = lo; dx <= hi; ++dx) {
                double x = std::round(cx) + dx, y = std::round(cy) + dy, h = std::round(ch) + dh;
                if (upperHalf && h < std::round(ch)) continue;
                double ex = x - cx, ey = y - cy, eh = h - ch;
                if (ex * ex + ey * ey + eh * eh <= r * r + 0.01) cv.Set(int(x), int(y), int(h), color);
            }
}

// A disc in the x-y plane at layer h.
void Disc(Canvas& cv, double cx, double cy, int h, double r, int color, double inner = -1) {
    int lo = int(std::floor(-r - 1)), hi = int(std::ceil(r + 1));
    for (int dy = lo; dy <= hi; ++dy)
        for (int dx = lo; dx <= hi; ++dx) {
            double x = std::round(cx) + dx, y = std::round(cy) + dy;
            double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d2 <= r * r + 0.01 && d2 > inner * inner + 0.01) cv.Set(int(x), int(y), h, color);
        }
}

const int kRainbow[6] = {RED, ORANGE, YELLOW, GREEN, BLUE, PURPLE};
int Rainbow(int i) {
    return kRainbow[((i % 6) + 6) % 6];
}

// ---- Small pieces for the first levels -------------------------------------------------

void AddPieces(std::vector<Shape>& out) {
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
        for (auto c : p.cells) cv.Set(c[0], c[1], c[2], Rainbow(n + i++));
        out.push_back(cv.Finish(p.name));
        ++n;
    }
}

// ---- Geometric families ---------------------------------------------------------------

void AddBoxes(std::vector<Shape>& out) {
    const int sizes[][3] = {{2, 2, 2}, {3, 2, 1}, {3, 3, 1}, {3, 2, 2},   {3, 3, 2}, {3, 3, 3},
                            {4, 3, 2}, {4, 4, 2}, {4, 3, 3}, {4, 4, 3},   {4, 4, 4}, {5, 4, 3},
                            {5, 5, 4}, {5, 5, 5}, {6, 5, 4}, {6, 6, 5},   {6, 6, 6}, {7, 6, 6},
                            {7, 7, 7}, {8, 8, 8}, {9, 9, 9}, {10, 10, 10}};
    for (auto& s : sizes) {
        Canvas cv;
        for (int h = 0; h < s[2]; ++h) cv.Box(0, 0, h, s[0] - 1, s[1] - 1, h, Rainbow(h));
        out.push_back(cv.Finish("box-" + std::to_string(s[0]) + "x" + std::to_string(s[1]) + "x" +
                                std::to_string(s[2])));
    }
    // Flat slabs and tall pillars.
    const int slabs[][3] = {{6, 4, 1}, {8, 6, 1}, {10, 8, 2}, {2, 2, 6}, {3, 3, 8}};
    for (auto& s : slabs) {
        Canvas cv;
        for (int h = 0; h < s[2]; ++h)
            for (int y = 0; y < s[1]; ++y)
                for (int x = 0; x < s[0]; ++x) cv.Set(x, y, h, (x + y + h) % 2 ? WHITE : BLUE);
        std::string kind = s[2] == 1 || s[2] < s[0] ? "slab-" : "pillar-";
        out.push_back(
            cv.Finish(kind + std::to_string(s[0]) + "x" + std::to_string(s[1]) + "x" + std::to_string(s[2])));
    }
}

void AddStairs(std::vector<Shape>& out) {
    const int stairs[][2] = {{3, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}, {7, 4}, {8, 4}, {10, 5}};
    for (auto& s : stairs) {
        Canvas cv;
        for (int x = 0; x < s[0]; ++x)
            for (int h = 0; h <= x; ++h)
                for (int y = 0; y < s[1]; ++y) cv.Set(x, y, h, h == x ? YELLOW : ORANGE);
        out.push_back(cv.Finish("stairs-" + std::to_string(s[0]) + "x" + std::to_string(s[1])));
    }
    // Stairs up and down again.
    for (int n : {4, 6}) {
        Canvas cv;
        for (int x = 0; x < 2 * n - 1; ++x) {
            int top = x < n ? x : 2 * n - 2 - x;
            for (int h = 0; h <= top; ++h)
                for (int y = 0; y < 3; ++y) cv.Set(x, y, h, Rainbow(h));
        }
        out.push_back(cv.Finish("hill-" + std::to_string(n)));
    }
    // A spiral staircase round a central post.
    {
        Canvas cv;
        const int ring[][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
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
        for (int h = 0; 2 * h < base; ++h) cv.Box(h, h, h, base - 1 - h, base - 1 - h, h, Rainbow(h));
        out.push_back(cv.Finish("pyramid-" + std::to_string(base)));
    }
    // A temple: a stepped pyramid with a wide top and a shrine on it.
    {
        Canvas cv;
        for (int h = 0; h < 3; ++h) cv.Box(h, h, h, 8 - h, 8 - h, h, YELLOW);
        cv.Box(3, 3, 3, 5, 5, 4, WHITE);
        cv.Erase(4, 3, 3);
        out.push_back(cv.Finish("temple"));
    }
    // Diamonds: |dx| + |dy| + |dh| <= r.
    for (int r : {1, 2, 3, 4, 5}) {
        Canvas cv;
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
        out.push_back(cv.Finish("ball-" + std::to_string(int(r * 2 + 1))));
    }
    {
        Canvas cv;
        Ball(cv, 0, 0, 0, 3.0, ORANGE);
        Disc(cv, 0, 0, 0, 5.2, YELLOW, 3.6);
        out.push_back(cv.Finish("planet"));
    }
    for (auto [r, hgt] : {std::pair{1.5, 4}, std::pair{2.5, 6}, std::pair{3.5, 8}}) {
        Canvas cv;
        for (int h = 0; h < hgt; ++h) Disc(cv, 0, 0, h, r, h % 2 ? GREEN : YELLOW);
        out.push_back(cv.Finish("cylinder-" + std::to_string(hgt)));
    }
    {
        Canvas cv;
        for (int h = 0; h < 7; ++h) Disc(cv, 0, 0, h, 4.0 - h * 0.6, Rainbow(h));
        out.push_back(cv.Finish("cone"));
    }
    {
        Canvas cv;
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
        for (int h = 1; h < 6; ++h) Disc(cv, 0, 0, h, 2.9, h == 5 ? RED : WHITE, 1.6);
        for (int h = 1; h < 5; ++h) cv.Set(4, 0, h, RED);
        cv.Set(3, 0, 1, RED);
        cv.Set(3, 0, 4, RED);
        out.push_back(cv.Finish("cup"));
    }
    {
        Canvas cv;  // a ring doughnut lying flat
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
        cv.Set(0, 0, 0, YELLOW);
        out.push_back(cv.Finish("jack-" + std::to_string(2 * a + 1)));
    }
    // Thick crosses: a plus sign two cells deep, standing up.
    for (int a : {2, 3, 4}) {
        Canvas cv;
        for (int t = -a; t <= a; ++t)
            for (int w = -1; w <= 1; ++w)
                for (int y = 0; y < 2; ++y) {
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
                    int onFace = (x == 0 || x == n - 1) + (y == 0 || y == n - 1) + (h == 0 || h == n - 1);
                    if (onFace >= 2) cv.Set(x, y, h, DARK);
                }
        out.push_back(cv.Finish("cube-frame-" + std::to_string(n)));
    }
    {
        Canvas cv;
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
        for (int h = 3; h < 6; ++h) cv.Box(0, h - 3, h, 6, 4 - (h - 3), h, RED);
        cv.Erase(3, 0, 0), cv.Erase(3, 0, 1);
        out.push_back(cv.Finish("house"));
    }
    {
        Canvas cv;  // tree: a trunk and a round crown
        cv.Box(0, 0, 0, 0, 0, 3, DARK);
        Ball(cv, 0, 0, 5.5, 2.6, GREEN);
        out.push_back(cv.Finish("tree"));
    }
    {
        Canvas cv;  // pine: a trunk and stacked discs
        cv.Box(0, 0, 0, 0, 0, 1, DARK);
        for (int h = 2; h < 10; ++h) Disc(cv, 0, 0, h, 3.6 - (h - 2) * 0.45, GREEN);
        out.push_back(cv.Finish("pine"));
    }
    {
        Canvas cv;  // mushroom: a stem and a cap
        for (int h = 0; h < 3; ++h) Disc(cv, 0, 0, h, 1.0, WHITE);
        Ball(cv, 0, 0, 3, 3.2, RED, true);
        out.push_back(cv.Finish("mushroom"));
    }
    {
        Canvas cv;  // tower with battlements
        for (int h = 0; h < 8; ++h) cv.Box(0, 0, h, 4, 4, h, WHITE);
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y)
                if ((x == 0 || x == 4 || y == 0 || y == 4) && (x + y) % 2 == 0) cv.Set(x, y, 8, DARK);
        cv.Erase(2, 0, 0), cv.Erase(2, 0, 1);
        out.push_back(cv.Finish("tower"));
    }
    {
        Canvas cv;  // castle: walls, four corner towers and a gate
        cv.Box(0, 0, 0, 10, 10, 0, WHITE);
        for (int h = 1; h < 3; ++h)
            for (int t = 0; t <= 10; ++t)
                cv.Set(t, 0, h, WHITE), cv.Set(t, 10, h, WHITE), cv.Set(0, t, h, WHITE),
                    cv.Set(10, t, h, WHITE);
        for (auto [x, y] : {std::pair{0, 0}, std::pair{9, 0}, std::pair{0, 9}, std::pair{9, 9}})
            cv.Box(x, y, 3, x + 1, y + 1, 5, RED);
        for (int x = 2; x < 9; x += 2)
            cv.Set(x, 0, 3, DARK), cv.Set(x, 10, 3, DARK), cv.Set(0, x, 3, DARK), cv.Set(10, x, 3, DARK);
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
        cv.Set(0, -1, 6, BLUE);
        out.push_back(cv.Finish("rocket"));
    }
    {
        Canvas cv;  // boat: a hull, a mast and a sail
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
        for (auto [x, y] : {std::pair{3, 0}, std::pair{-3, 0}, std::pair{0, 3}, std::pair{0, -3},
                            std::pair{2, 2}, std::pair{-2, -2}, std::pair{2, -2}, std::pair{-2, 2}})
            cv.Set(x, y, 2, RED);
        for (auto [x, y] : {std::pair{3, 0}, std::pair{-3, 0}, std::pair{0, 3}, std::pair{0, -3}})
            cv.Set(x, y, 3, YELLOW);
        out.push_back(cv.Finish("crown"));
    }
    {
        Canvas cv;  // lighthouse: stripes, a lamp room and a roof
        for (int h = 0; h < 8; ++h) Disc(cv, 0, 0, h, h < 4 ? 2.0 : 1.5, (h / 2) % 2 ? RED : WHITE);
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

}  // namespace

std::vector<Shape> ShapeLibrary::All() {
    std::vector<Shape> all;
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
    // Smallest first, so a file of shapes reads from quick to large; ties keep drawing order.
    std::stable_sort(all.begin(), all.end(),
                     [](const Shape& a, const Shape& b) { return a.Count() < b.Count(); });
    return all;
}

std::vector<Shape> ShapeLibrary::Colored() {
    std::vector<Shape> colored;
    for (Shape& s : All()) {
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
