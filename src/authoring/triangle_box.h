// The exact overlap test of a triangle and an axis-aligned box (separating axes), which marks
// the lattice cubes a model touches. Pure geometry; used by CreateDataFromObject on any thread.
#pragma once
#include <glm/vec3.hpp>

namespace quillow {

struct Triangle {
    glm::vec3 a{0.f}, b{0.f}, c{0.f};
};

// True when the closed triangle and the closed box (centre, half sizes) share a point.
bool TriangleOverlapsBox(const Triangle& t, const glm::vec3& centre, const glm::vec3& half);

}  // namespace quillow
