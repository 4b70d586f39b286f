// The project's own shapes: boxes, stairs, pyramids, crosses, rings, letters, hearts, stars,
// animals and objects, drawn in code so that the "shape" and "shape-color" resources can be
// regenerated at any time. Used by the designers' tool quillow-levels; holds no state.
#pragma once
#include <string>
#include <vector>

#include "rules/board.h"

namespace quillow {

// Cell values of a shape line: a plain level string holding 1 (a DOWN block, were it played)
// for a cell of the shape and the placeholder -1 outside. Readers take any value but -1 as inside.
inline constexpr int kShapeCell = Code(BlockType::DOWN);
inline constexpr int kOutsideShape = kPlaceholderCode;

// A set of cells without directions. Axes as on the board: x columns (into the screen),
// y rows (across the screen), h layers (up). Cells in cell-index order: 1 inside the shape, -1 outside.
struct Shape {
    std::string name;
    int xSize = 0;
    int ySize = 0;
    int height = 0;
    std::vector<int> cells;
    std::vector<int> colors;  // colour index per cell; 0 outside the shape

    int Count() const;  // cells inside the shape
};

// "x|y|h|1|-1|..." — a plain level string whose cells are 1 or -1.
std::string ShapeLine(const Shape& shape);
// "x|y|h|1,c|-1,0|..." — the coloured form.
std::string ColoredShapeLine(const Shape& shape);

// Colour indices the drawings use; the scene's colour-mode palette needs at least
// kShapeColorCount entries, meant in this order.
enum ShapeColor { WHITE = 0, RED, ORANGE, YELLOW, GREEN, BLUE, PURPLE, DARK, kShapeColorCount };

class ShapeLibrary {
public:
    // Every shape of the library, smallest first; names and lines are all distinct.
    static std::vector<Shape> All();
    // The shapes worth playing in colour (their drawings carry more than one colour).
    static std::vector<Shape> Colored();
};

}  // namespace quillow
