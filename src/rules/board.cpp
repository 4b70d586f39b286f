#include "rules/board.h"

#include <cstdlib>

namespace quillow {

namespace {
// Centred lattice coordinate of one axis, with the half step on an even size.
float Centred(int v, int size) {
    return float((v - size / 2) * 10 + (size % 2 == 0 ? 5 : 0));
}
int Sign(int v) {
    return v < 0 ? -1 : 1;
}
}  // namespace

glm::vec3 GetOriginPos(int xSize, int ySize, int height, int id) {
    const GridPos p = CellCoords(xSize, ySize, id);
    return {Centred(p.y, ySize), Centred(p.h, height), Centred(p.x, xSize)};
}

glm::vec3 GetRotation(int type) {
    switch (type) {
        case Code(BlockType::UP):
            return {180.0f, 0.0f, 0.0f};
        case Code(BlockType::LEFT):
            return {90.0f, 0.0f, 0.0f};
        case Code(BlockType::RIGHT):
            return {-90.0f, 0.0f, 0.0f};
        case Code(BlockType::BACK):
            return {0.0f, 0.0f, -90.0f};
        case Code(BlockType::FRONT):
            return {0.0f, 0.0f, 90.0f};
        default:
            return {0.0f, 0.0f, 0.0f};  // DOWN and every code without a direction
    }
}

float GetDelayTime(int sizeX, int sizeY, int heightZ, int x, int y, int z) {
    // One unit, not the half step, on even sizes: keeps the two middle cells apart in time.
    if (sizeX % 2 == 0 && x >= 0) x += 1;
    if (sizeY % 2 == 0 && y >= 0) y += 1;
    if (heightZ % 2 == 0 && z >= 0) z += 1;
    const float d = float(std::abs(x) + std::abs(y) + std::abs(z)) * 0.15f / 10.0f;
    return d == 0.0f ? 0.01f : d;
}

FlyInStart GetFlyInStart(int xSize, int ySize, int height, int id) {
    const GridPos p = CellCoords(xSize, ySize, id);
    const int a = (p.x - xSize / 2) * 10;
    const int b = (p.y - ySize / 2) * 10;
    const int c = (p.h - height / 2) * 10;
    FlyInStart start;
    start.position = {float((b + Sign(b)) * 12), float(c * 12), float((a + Sign(a)) * 12)};
    start.rotation = {45.0f, 0.0f, 45.0f};
    start.delay = GetDelayTime(xSize, ySize, height, a, b, c);
    return start;
}

}  // namespace quillow
