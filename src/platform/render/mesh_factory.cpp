#include "platform/render/mesh_factory.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <string>

namespace quillow {

namespace {

constexpr float kPi = 3.14159265358979f;

// Adds a triangle with the left-handed winding: flips it if its cross product points against
// the intended outward normal, so callers need not think about vertex order.
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c, glm::vec3 outward) {
    glm::vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

uint32_t AddVertex(Mesh& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return uint32_t(m.positions.size() - 1);
}

// Two axes spanning a face with outward normal n (an axis), in a fixed order per face.
void FaceAxes(glm::vec3 n, glm::vec3& u, glm::vec3& v) {
    if (std::abs(n.x) > 0.5f) {
        u = glm::vec3(0, 0, 1);
        v = glm::vec3(0, 1, 0);
    } else if (std::abs(n.y) > 0.5f) {
        u = glm::vec3(1, 0, 0);
        v = glm::vec3(0, 0, 1);
    } else {
        u = glm::vec3(1, 0, 0);
        v = glm::vec3(0, 1, 0);
    }
}

// A flat polygon fan (convex outline in face coordinates) lifted above a face.
void AddFlatPolygon(Mesh& m, const std::vector<glm::vec2>& outline, glm::vec3 origin, glm::vec3 u,
                    glm::vec3 v, glm::vec3 n) {
    glm::vec2 c(0.0f);
    for (auto p : outline) c += p;
    c /= float(outline.size());
    uint32_t centre = AddVertex(m, origin + u * c.x + v * c.y, n, c + glm::vec2(0.5f));
    uint32_t first = uint32_t(m.positions.size());
    for (auto p : outline) AddVertex(m, origin + u * p.x + v * p.y, n, p + glm::vec2(0.5f));
    uint32_t count = uint32_t(outline.size());
    for (uint32_t i = 0; i < count; ++i) AddTriangle(m, centre, first + i, first + (i + 1) % count, n);
}

// Arrow in face coordinates: x along the arrow, y across; fits in [-0.34, 0.34] of the edge.
void AddArrow(Mesh& m, float size, glm::vec3 origin, glm::vec3 along, glm::vec3 across, glm::vec3 n) {
    const float shaftHalf = 0.085f * size, headHalf = 0.24f * size;
    const float tail = -0.30f * size, neck = 0.02f * size, tip = 0.32f * size;
    // The shaft and the head are separate convex pieces so each can be a fan.
    AddFlatPolygon(m, {{tail, -shaftHalf}, {neck, -shaftHalf}, {neck, shaftHalf}, {tail, shaftHalf}}, origin,
                   along, across, n);
    AddFlatPolygon(m, {{neck - 0.001f * size, -headHalf}, {tip, 0.0f}, {neck - 0.001f * size, headHalf}},
                   origin, along, across, n);
}

void AddDisc(Mesh& m, float radius, glm::vec3 origin, glm::vec3 u, glm::vec3 v, glm::vec3 n) {
    std::vector<glm::vec2> outline;
    const int steps = 16;
    for (int i = 0; i < steps; ++i) {
        float a = 2.0f * kPi * float(i) / float(steps);
        outline.emplace_back(std::cos(a) * radius, std::sin(a) * radius);
    }
    AddFlatPolygon(m, outline, origin, u, v, n);
}

void AddRing(Mesh& m, float inner, float outer, glm::vec3 origin, glm::vec3 u, glm::vec3 v, glm::vec3 n) {
    const int steps = 20;
    uint32_t first = uint32_t(m.positions.size());
    for (int i = 0; i < steps; ++i) {
        float a = 2.0f * kPi * float(i) / float(steps);
        glm::vec2 d(std::cos(a), std::sin(a));
        AddVertex(m, origin + (u * d.x + v * d.y) * inner, n, d * 0.5f + glm::vec2(0.5f));
        AddVertex(m, origin + (u * d.x + v * d.y) * outer, n, d * 0.5f + glm::vec2(0.5f));
    }
    for (uint32_t i = 0; i < uint32_t(steps); ++i) {
        uint32_t a = first + 2 * i, b = a + 1, c = first + 2 * ((i + 1) % steps), d = c + 1;
        AddTriangle(m, a, b, d, n);
        AddTriangle(m, a, d, c, n);
    }
}

// Five-pointed star centred on `origin`, one point along v; a fan from its centre covers it.
void AddStar(Mesh& m, float outer, float inner, glm::vec3 origin, glm::vec3 u, glm::vec3 v, glm::vec3 n) {
    std::vector<glm::vec2> outline;
    for (int i = 0; i < 10; ++i) {
        const float a = 0.5f * kPi + kPi * float(i) / 5.0f;
        const float r = i % 2 == 0 ? outer : inner;
        outline.emplace_back(std::cos(a) * r, std::sin(a) * r);
    }
    AddFlatPolygon(m, outline, origin, u, v, n);
}

}  // namespace

MeshPtr MeshFactory::RoundedCube(float size, float radius, int segments) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "RoundedCube";
    Mesh& m = *mesh;
    const float h = size * 0.5f;
    const float r = std::clamp(radius, 0.0f, h);
    const float inner = h - r;
    segments = std::max(segments, 1);

    // Grid coordinates along one face axis: the arc of the bevel sampled at even angles, then
    // the flat middle in one step, then the other bevel. Without a bevel it is just two points.
    std::vector<float> coords;
    if (r <= 0.0f) {
        coords = {-h, h};
    } else {
        for (int i = 0; i <= segments; ++i)
            coords.push_back(-inner - r * std::cos(0.5f * kPi * float(i) / float(segments)));
        // With no flat middle (a sphere) the two middle points coincide: keep one.
        for (int i = inner > 1e-6f ? segments : segments - 1; i >= 0; --i)
            coords.push_back(inner + r * std::cos(0.5f * kPi * float(i) / float(segments)));
    }
    const int n = int(coords.size());

    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& fn : normals) {
        glm::vec3 u, v;
        FaceAxes(fn, u, v);
        uint32_t base = uint32_t(m.positions.size());
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                glm::vec3 g = fn * h + u * coords[size_t(i)] + v * coords[size_t(j)];
                glm::vec3 core = glm::clamp(g, glm::vec3(-inner), glm::vec3(inner));
                glm::vec3 d = g - core;
                glm::vec3 normal = glm::length(d) > 1e-6f ? glm::normalize(d) : fn;
                glm::vec3 p = core + normal * r;
                if (r <= 0.0f) normal = fn;
                AddVertex(m, p, normal,
                          glm::vec2((coords[size_t(i)] + h) / size, (coords[size_t(j)] + h) / size));
            }
        }
        for (int j = 0; j + 1 < n; ++j) {
            for (int i = 0; i + 1 < n; ++i) {
                uint32_t a = base + uint32_t(j * n + i), b = a + 1, c = a + uint32_t(n), d = c + 1;
                AddTriangle(m, a, b, d, fn);
                AddTriangle(m, a, d, c, fn);
            }
        }
    }
    m.MarkChanged();
    return mesh;
}

MeshPtr MeshFactory::FaceArrow(float size, float lift, glm::vec3 faceNormal, glm::vec3 dir) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "FaceArrow";
    glm::vec3 n = glm::normalize(faceNormal);
    glm::vec3 along = glm::normalize(dir);
    glm::vec3 across = glm::cross(n, along);
    AddArrow(*mesh, size, n * (size * 0.5f + lift), along, across, n);
    mesh->MarkChanged();
    return mesh;
}

MeshPtr MeshFactory::ArrowDecal(float size, float lift) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "ArrowDecal";
    Mesh& m = *mesh;
    const glm::vec3 down(0, -1, 0);
    const glm::vec3 sides[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    const float off = size * 0.5f + lift;
    for (const glm::vec3& n : sides) AddArrow(m, size, n * off, down, glm::cross(n, down), n);
    // Seen head-on the block comes towards the viewer (dot) or goes away from it (ring).
    AddDisc(m, 0.13f * size, down * off, glm::vec3(1, 0, 0), glm::vec3(0, 0, 1), down);
    AddRing(m, 0.13f * size, 0.2f * size, -down * off, glm::vec3(1, 0, 0), glm::vec3(0, 0, 1), -down);
    m.MarkChanged();
    return mesh;
}

MeshPtr MeshFactory::StarDecal(float size, float lift) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "StarDecal";
    Mesh& m = *mesh;
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        glm::vec3 u, v;
        FaceAxes(n, u, v);
        AddStar(m, 0.30f * size, 0.13f * size, n * (size * 0.5f + lift), u, v, n);
    }
    m.MarkChanged();
    return mesh;
}

MeshPtr MeshFactory::Quad(float size) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Quad";
    Mesh& m = *mesh;
    const float h = size * 0.5f;
    const glm::vec3 n(0, 0, -1);
    uint32_t a = AddVertex(m, {-h, -h, 0}, n, {0, 0});
    uint32_t b = AddVertex(m, {h, -h, 0}, n, {1, 0});
    uint32_t c = AddVertex(m, {h, h, 0}, n, {1, 1});
    uint32_t d = AddVertex(m, {-h, h, 0}, n, {0, 1});
    AddTriangle(m, a, b, c, n);
    AddTriangle(m, a, c, d, n);
    m.MarkChanged();
    return mesh;
}

MeshPtr MeshFactory::Block(float size, float radius, int segments) {
    MeshPtr decal = ArrowDecal(size, size * 0.012f);
    auto build = [&](int segs) {
        MeshPtr body = RoundedCube(size, radius, segs);
        body->name = "Block";
        body->AppendSubMesh(*decal);
        return body;
    };
    MeshPtr full = build(segments);
    const float r = std::clamp(radius, 0.0f, size * 0.5f);
    if (r <= 0.0f) return full;
    // Fewer steps per rounded edge once the edge is so small on screen that the polygon sits
    // within a pixel of the true arc: its sagitta r (1 - cos(pi / 4k)) stays under 1 px.
    const float diameter = 2.0f * glm::length(full->bounds().extents);
    full->lods.push_back(MeshLod{BlockBoxMaxPixels(size, r), BlockBox(size, r)});
    const float boxPixels = TracedBoxMaxPixels(size, r);
    full->lods.push_back(MeshLod{boxPixels, BlockBox(size, r, true)});
    for (int k = 1; k < segments; ++k) {
        const float maxRadiusPixels = 1.0f / (1.0f - std::cos(glm::pi<float>() / (4.0f * float(k))));
        MeshPtr simpler = build(k);
        simpler->name = "Block (" + std::to_string(k) + " steps)";
        // Never coarser than the box: a stand-in that would only apply below it is useless.
        const float maxPixels = maxRadiusPixels * diameter / r;
        if (maxPixels > boxPixels) full->lods.push_back(MeshLod{maxPixels, simpler});
    }
    return full;
}

MeshPtr MeshFactory::BlockBox(float size, float radius, bool traceOutline) {
    MeshPtr box = RoundedCube(size, 0.0f, 1);
    box->name = "Block (box)";
    // The empty decal submesh keeps slot 1 for the decal's material.
    box->submeshes = {SubMesh{0, uint32_t(box->indices.size())}, SubMesh{uint32_t(box->indices.size()), 0}};
    box->shaderDecal = true;
    box->bevelRadius = std::clamp(radius, 0.0f, size * 0.5f);
    box->traceOutline = traceOutline;
    if (traceOutline) box->name = "Block (traced box)";
    box->MarkChanged();
    return box;
}

float MeshFactory::BlockBoxMaxPixels(float size, float radius) {
    const float r = std::clamp(radius, 0.0f, size * 0.5f);
    if (r <= 0.0f) return 0.0f;
    // A square corner sticks out r (sqrt 2 - 1) past the rounded one, along the diagonal.
    const float cornerError = r * (std::sqrt(2.0f) - 1.0f);
    const float diameter = size * std::sqrt(3.0f);
    return 1.5f / cornerError * diameter;
}

float MeshFactory::TracedBoxMaxPixels(float size, float radius) {
    const float r = std::clamp(radius, 0.0f, size * 0.5f);
    if (r <= 0.0f) return 0.0f;
    // The traced box looks like the mesh at any size; it is the cheaper one while its rounded
    // edges are at most 8 px wide (a software rasteriser pays for the mesh per triangle, on one
    // thread, and for the trace per pixel).
    constexpr float kMaxBevelPixels = 8.0f;
    return kMaxBevelPixels / r * size * std::sqrt(3.0f);
}

}  // namespace quillow
