#include "authoring/triangle_box.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace quillow {

namespace {

// Projections of the triangle (relative to the box centre) and of the box on one axis; the
// axis separates them when the intervals do not meet.
bool Separates(const glm::vec3& axis, const glm::vec3& v0, const glm::vec3& v1, const glm::vec3& v2,
               const glm::vec3& half) {
    const float p0 = glm::dot(axis, v0), p1 = glm::dot(axis, v1), p2 = glm::dot(axis, v2);
    const float r = half.x * std::fabs(axis.x) + half.y * std::fabs(axis.y) + half.z * std::fabs(axis.z);
    const float lo = std::min({p0, p1, p2}), hi = std::max({p0, p1, p2});
    return lo > r || hi < -r;
}

}  // namespace

bool TriangleOverlapsBox(const Triangle& t, const glm::vec3& centre, const glm::vec3& half) {
    const glm::vec3 v0 = t.a - centre, v1 = t.b - centre, v2 = t.c - centre;
    // The box's own axes: the triangle's bounding box against the box.
    for (int k = 0; k < 3; ++k) {
        const float lo = std::min({v0[k], v1[k], v2[k]}), hi = std::max({v0[k], v1[k], v2[k]});
        if (lo > half[k] || hi < -half[k]) return false;
    }
    const glm::vec3 e[3] = {v1 - v0, v2 - v1, v0 - v2};
    // The triangle's plane.
    const glm::vec3 n = glm::cross(e[0], e[1]);
    if (Separates(n, v0, v1, v2, half)) return false;
    // The nine cross products of box axes and triangle edges. A zero axis (an edge along a box
    // axis, or a degenerate triangle) separates nothing, which the test handles by itself.
    for (const glm::vec3& edge : e) {
        if (Separates(glm::vec3(0.f, -edge.z, edge.y), v0, v1, v2, half)) return false;
        if (Separates(glm::vec3(edge.z, 0.f, -edge.x), v0, v1, v2, half)) return false;
        if (Separates(glm::vec3(-edge.y, edge.x, 0.f), v0, v1, v2, half)) return false;
    }
    return true;
}

}  // namespace quillow
