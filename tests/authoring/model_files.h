// Model files the authoring tests and benchmarks write themselves, as OBJ text: a box (with or
// without one face), a UV sphere and a torus. Header only; used by tests/authoring and bench/.
#pragma once
#include <cmath>
#include <sstream>
#include <string>

namespace quillow::test {

// An axis-aligned box from the origin to (sx, sy, sz); `withTop` false leaves out its +y face.
inline std::string BoxObj(float sx, float sy, float sz, bool withTop = true) {
    std::ostringstream o;
    for (int i = 0; i < 8; ++i)
        o << "v " << ((i & 1) ? sx : 0.f) << " " << ((i & 2) ? sy : 0.f) << " " << ((i & 4) ? sz : 0.f)
          << "\n";
    // Quads by vertex number (1-based): -x, +x, -y, +y, -z, +z.
    o << "f 1 5 7 3\nf 2 4 8 6\nf 1 2 6 5\n";
    if (withTop) o << "f 3 7 8 4\n";
    o << "f 1 3 4 2\nf 5 6 8 7\n";
    return o.str();
}

// A sphere of radius r about the origin: `rings` bands of `segments` quads, split into triangles
// (2 * rings * segments of them, the poles included).
inline std::string SphereObj(float r, int rings, int segments) {
    std::ostringstream o;
    const float pi = 3.14159265f;
    for (int i = 0; i <= rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const float th = pi * float(i) / float(rings), ph = 2.f * pi * float(j) / float(segments);
            o << "v " << r * std::sin(th) * std::cos(ph) << " " << r * std::cos(th) << " "
              << r * std::sin(th) * std::sin(ph) << "\n";
        }
    auto id = [&](int i, int j) { return i * segments + (j % segments) + 1; };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            o << "f " << id(i, j) << " " << id(i + 1, j) << " " << id(i + 1, j + 1) << "\n";
            o << "f " << id(i, j) << " " << id(i + 1, j + 1) << " " << id(i, j + 1) << "\n";
        }
    return o.str();
}

// A torus about the y axis: ring radius R, tube radius r.
inline std::string TorusObj(float R, float r, int ringSteps, int tubeSteps) {
    std::ostringstream o;
    const float pi = 3.14159265f;
    for (int i = 0; i < ringSteps; ++i)
        for (int j = 0; j < tubeSteps; ++j) {
            const float u = 2.f * pi * float(i) / float(ringSteps),
                        v = 2.f * pi * float(j) / float(tubeSteps);
            o << "v " << (R + r * std::cos(v)) * std::cos(u) << " " << r * std::sin(v) << " "
              << (R + r * std::cos(v)) * std::sin(u) << "\n";
        }
    auto id = [&](int i, int j) { return (i % ringSteps) * tubeSteps + (j % tubeSteps) + 1; };
    for (int i = 0; i < ringSteps; ++i)
        for (int j = 0; j < tubeSteps; ++j) {
            o << "f " << id(i, j) << " " << id(i + 1, j) << " " << id(i + 1, j + 1) << "\n";
            o << "f " << id(i, j) << " " << id(i + 1, j + 1) << " " << id(i, j + 1) << "\n";
        }
    return o.str();
}

}  // namespace quillow::test
