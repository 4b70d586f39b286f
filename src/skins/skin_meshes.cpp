#include "skins/skin_meshes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/glm.hpp>

#include "platform/render/mesh_factory.h"

namespace quillow {

namespace {

constexpr float kPi = 3.14159265358979f;

using Sdf = std::function<float(glm::vec3)>;

// Distance-like functions of the curved bodies (negative inside), centred on the origin with
// half-extent h on every axis.
float RoundBox(glm::vec3 p, float h, float r) {
    const glm::vec3 q = glm::abs(p) - glm::vec3(h - r);
    return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f) - r;
}

float SuperEllipsoid(glm::vec3 p, float h, float e) {
    const glm::vec3 a = glm::abs(p) / h;
    return (std::pow(std::pow(a.x, e) + std::pow(a.y, e) + std::pow(a.z, e), 1.0f / e) - 1.0f) * h;
}

float RoundedCylinder(glm::vec3 p, float h, float rim) {
    const glm::vec2 d(std::hypot(p.x, p.z) - (h - rim), std::abs(p.y) - (h - rim));
    return std::min(std::max(d.x, d.y), 0.0f) + glm::length(glm::max(d, 0.0f)) - rim;
}

float OctagonPrism(glm::vec3 p, float h) {
    float side = 0.0f;
    for (int k = 0; k < 4; ++k) {
        const float a = float(k) * kPi / 4.0f;
        side = std::max(side, std::abs(p.x * std::cos(a) + p.z * std::sin(a)));
    }
    return std::max(side - h, std::abs(p.y) - h);
}

glm::vec3 Gradient(const Sdf& f, glm::vec3 p) {
    const float e = 1e-3f;
    const glm::vec3 g(f(p + glm::vec3(e, 0, 0)) - f(p - glm::vec3(e, 0, 0)),
                      f(p + glm::vec3(0, e, 0)) - f(p - glm::vec3(0, e, 0)),
                      f(p + glm::vec3(0, 0, e)) - f(p - glm::vec3(0, 0, e)));
    const float len = glm::length(g);
    return len > 1e-8f ? g / len : glm::normalize(p);
}

// Where the segment from `inside` to `outside` crosses the surface, by bisection.
glm::vec3 Crossing(const Sdf& f, glm::vec3 inside, glm::vec3 outside) {
    for (int i = 0; i < 32; ++i) {
        const glm::vec3 mid = (inside + outside) * 0.5f;
        (f(mid) < 0.0f ? inside : outside) = mid;
    }
    return (inside + outside) * 0.5f;
}

// Body geometry sorted into the parts that take their own material slot.
struct Parts {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    std::vector<uint32_t> part[kSkinSlotCount];

    uint32_t Vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return uint32_t(positions.size() - 1);
    }
    // A body triangle, wound to face away from the centre, into the part of the face it lies on.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const glm::vec3 centre = (positions[a] + positions[b] + positions[c]) / 3.0f;
        const glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (glm::dot(n, centre) < 0.0f) std::swap(b, c);
        const glm::vec3 m = glm::abs(centre);
        int slot = kSkinBodySlot;
        if (m.y >= m.x && m.y >= m.z) slot = centre.y < 0.0f ? kSkinFrontSlot : kSkinBackSlot;
        part[slot].insert(part[slot].end(), {a, b, c});
    }
};

// A grid of n x n cells on each cube face, spaced evenly in angle, pushed along the ray from the
// centre onto the surface. Smooth normals from the surface itself.
void SdfBody(Parts& out, const Sdf& f, int n) {
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& fn : normals) {
        const glm::vec3 u = std::abs(fn.x) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
        const glm::vec3 v = glm::cross(fn, u);
        const uint32_t base = uint32_t(out.positions.size());
        for (int j = 0; j <= n; ++j) {
            for (int i = 0; i <= n; ++i) {
                const float a = std::tan(-kPi / 4.0f + kPi / 2.0f * float(i) / float(n));
                const float b = std::tan(-kPi / 4.0f + kPi / 2.0f * float(j) / float(n));
                const glm::vec3 dir = glm::normalize(fn + u * a + v * b);
                const glm::vec3 p = Crossing(f, glm::vec3(0.0f), dir);
                out.Vertex(p, Gradient(f, p), glm::vec2(float(i) / float(n), float(j) / float(n)));
            }
        }
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                const uint32_t a = base + uint32_t(j * (n + 1) + i), b = a + 1, c = a + uint32_t(n + 1),
                               d = c + 1;
                out.Triangle(a, b, d);
                out.Triangle(a, d, c);
            }
        }
    }
}

// The octagonal prism as its ten flat faces: eight side quads and two fans, the fewest
// triangles that give its exact shape.
void OctagonBody(Parts& out, float h) {
    const float rim = h / std::cos(kPi / 8.0f);
    auto corner = [&](int k, float y) {
        const float a = kPi / 8.0f + float(k) * kPi / 4.0f;
        const glm::vec3 p(rim * std::cos(a), y, rim * std::sin(a));
        return out.Vertex(p, glm::normalize(p), glm::vec2(p.x, p.z) / (2.0f * h) + 0.5f);
    };
    const uint32_t top = out.Vertex({0, h, 0}, {0, 1, 0}, {0.5f, 0.5f});
    const uint32_t bottom = out.Vertex({0, -h, 0}, {0, -1, 0}, {0.5f, 0.5f});
    for (int k = 0; k < 8; ++k) {
        const uint32_t a = corner(k, -h), b = corner(k + 1, -h), c = corner(k + 1, h), d = corner(k, h);
        out.Triangle(a, b, c);
        out.Triangle(a, c, d);
        out.Triangle(bottom, a, b);
        out.Triangle(top, d, c);
    }
}

// The rounded cube of the default look, split into parts.
void CubeBody(Parts& out, float size, float radius, int segments) {
    MeshPtr cube = MeshFactory::RoundedCube(size, radius, segments);
    const uint32_t base = uint32_t(out.positions.size());
    for (size_t i = 0; i < cube->positions.size(); ++i)
        out.Vertex(cube->positions[i], cube->normals[i], cube->uvs[i]);
    for (size_t i = 0; i + 2 < cube->indices.size(); i += 3)
        out.Triangle(base + cube->indices[i], base + cube->indices[i + 1], base + cube->indices[i + 2]);
}

// Every triangle gets its own corners and its flat normal: crisp facets.
void Facet(Parts& p) {
    Parts flat;
    for (int s = 0; s < kSkinSlotCount; ++s) {
        const std::vector<uint32_t>& idx = p.part[s];
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            const glm::vec3 a = p.positions[idx[i]], b = p.positions[idx[i + 1]], c = p.positions[idx[i + 2]];
            glm::vec3 n = glm::cross(b - a, c - a);
            if (glm::length(n) < 1e-12f) continue;
            n = glm::normalize(n);
            const uint32_t k = flat.Vertex(a, n, p.uvs[idx[i]]);
            flat.Vertex(b, n, p.uvs[idx[i + 1]]);
            flat.Vertex(c, n, p.uvs[idx[i + 2]]);
            flat.part[s].insert(flat.part[s].end(), {k, k + 1, k + 2});
        }
    }
    p = std::move(flat);
}

// The arrow decal laid onto the body: each vertex moved along its face's axis to the surface and
// lifted off it. Curved bodies split the decal's triangles first, so they follow the curve.
MeshPtr SurfaceDecal(const Sdf& f, float size, int splits) {
    const float lift = size * 0.012f;
    MeshPtr flat = MeshFactory::ArrowDecal(size, lift);
    struct V {
        glm::vec3 p, n;
        glm::vec2 uv;
    };
    std::vector<V> tris;
    for (uint32_t i : flat->indices) tris.push_back({flat->positions[i], flat->normals[i], flat->uvs[i]});
    for (int s = 0; s < splits; ++s) {
        std::vector<V> next;
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            const V a = tris[i], b = tris[i + 1], c = tris[i + 2];
            auto mid = [](const V& x, const V& y) {
                return V{(x.p + y.p) * 0.5f, x.n, (x.uv + y.uv) * 0.5f};
            };
            const V ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
            next.insert(next.end(), {a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca});
        }
        tris = std::move(next);
    }
    auto mesh = std::make_shared<Mesh>();
    for (const V& v : tris) {
        const glm::vec3 surface = Crossing(f, v.p - v.n * (size * 0.45f), v.p + v.n * (size * 0.2f));
        const glm::vec3 n = Gradient(f, surface);
        mesh->positions.push_back(surface + n * lift);
        mesh->normals.push_back(n);
        mesh->uvs.push_back(v.uv);
        mesh->indices.push_back(uint32_t(mesh->indices.size()));
    }
    mesh->MarkChanged();
    return mesh;
}

MeshPtr Assemble(const Parts& body, const Mesh& decal, const char* name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    mesh->positions = body.positions;
    mesh->normals = body.normals;
    mesh->uvs = body.uvs;
    const uint32_t decalBase = uint32_t(mesh->positions.size());
    mesh->positions.insert(mesh->positions.end(), decal.positions.begin(), decal.positions.end());
    mesh->normals.insert(mesh->normals.end(), decal.normals.begin(), decal.normals.end());
    mesh->uvs.insert(mesh->uvs.end(), decal.uvs.begin(), decal.uvs.end());
    for (int s = 0; s < kSkinSlotCount; ++s) {
        SubMesh sm{uint32_t(mesh->indices.size()), 0};
        if (s == kSkinArrowSlot) {
            for (uint32_t i : decal.indices) mesh->indices.push_back(decalBase + i);
        } else {
            mesh->indices.insert(mesh->indices.end(), body.part[s].begin(), body.part[s].end());
        }
        sm.indexCount = uint32_t(mesh->indices.size()) - sm.indexStart;
        mesh->submeshes.push_back(sm);
    }
    mesh->MarkChanged();
    return mesh;
}

// What each shape is made of, and how its box stand-in rounds it.
struct ShapeSpec {
    Sdf sdf;
    float cubeRadius = -1.0f;  // >= 0: a rounded cube of that radius instead of the sdf grid
    int detail = 0;            // cube: steps per rounded edge; sdf: cells per face side
    int coarseDetail = 0;      // the mid-size stand-in (0: none)
    bool faceted = false;
    bool octagon = false;   // built face by face rather than from the sdf
    int paintedDetail = 0;  // the painted-decal stand-in (0: coarseDetail, else detail)
    int decalSplits = 0;
    float boxRadius = 0.14f;  // the rounding the far box paints
    float boxMaxPixels = 0;   // 0: as MeshFactory judges for boxRadius
};

// Curved bodies are drawn as the shader-rounded box up to this bounding-sphere diameter: their
// shape shows little below it, and the largest board (8,000 blocks, ~24 px) stays one call.
constexpr float kFarPixels = 30.0f;
// Up to this diameter the decal is painted by the shader rather than drawn with triangles.
constexpr float kPaintedPixels = 120.0f;

ShapeSpec SpecOf(BodyShape shape, float size) {
    const float h = size * 0.5f;
    ShapeSpec s;
    switch (shape) {
        case BodyShape::Rounded:
            s.cubeRadius = 0.14f, s.detail = 3, s.coarseDetail = 2;
            break;
        case BodyShape::Marshmallow:
            s.cubeRadius = 0.30f, s.detail = 5, s.coarseDetail = 3, s.boxRadius = 0.26f, s.boxMaxPixels = 30;
            break;
        case BodyShape::Bevelled:
            s.cubeRadius = 0.10f, s.detail = 1, s.faceted = true, s.boxRadius = 0.06f;
            break;
        case BodyShape::GemCut:
            s.cubeRadius = 0.22f, s.detail = 2, s.paintedDetail = 1, s.faceted = true, s.boxRadius = 0.16f;
            break;
        case BodyShape::Pillow:
            s.sdf = [h](glm::vec3 p) { return SuperEllipsoid(p, h, 2.7f); };
            s.detail = 12, s.coarseDetail = 4, s.paintedDetail = 3, s.decalSplits = 2, s.boxRadius = 0.28f,
            s.boxMaxPixels = kFarPixels;
            break;
        case BodyShape::Squircle:
            s.sdf = [h](glm::vec3 p) { return SuperEllipsoid(p, h, 5.0f); };
            s.detail = 12, s.coarseDetail = 4, s.paintedDetail = 3, s.decalSplits = 1, s.boxRadius = 0.16f,
            s.boxMaxPixels = kFarPixels;
            break;
        case BodyShape::Cylinder:
            s.sdf = [h](glm::vec3 p) { return RoundedCylinder(p, h, 0.12f); };
            s.detail = 12, s.coarseDetail = 4, s.paintedDetail = 3, s.decalSplits = 2, s.boxRadius = 0.2f,
            s.boxMaxPixels = kFarPixels;
            break;
        case BodyShape::Octagon:
            s.sdf = [h](glm::vec3 p) { return OctagonPrism(p, h); };
            s.detail = 8, s.coarseDetail = 4, s.faceted = true, s.octagon = true, s.decalSplits = 2,
            s.boxRadius = 0.12f, s.boxMaxPixels = kFarPixels;
            break;
    }
    if (!s.sdf) {
        const float r = s.cubeRadius;
        s.sdf = [h, r](glm::vec3 p) { return RoundBox(p, h, r); };
    }
    return s;
}

// With paintedDecal the decal part stays empty and the shader paints the arrow on instead.
MeshPtr Build(const ShapeSpec& s, float size, int detail, const char* name, bool paintedDecal = false) {
    Parts body;
    if (s.octagon)
        OctagonBody(body, size * 0.5f);
    else if (s.cubeRadius >= 0.0f)
        CubeBody(body, size, s.cubeRadius, detail);
    else
        SdfBody(body, s.sdf, detail);
    if (s.faceted) Facet(body);
    if (paintedDecal) {
        MeshPtr mesh = Assemble(body, Mesh(), name);
        mesh->paintedDecal = true;
        return mesh;
    }
    const int splits = detail == s.detail ? s.decalSplits : std::max(0, s.decalSplits - 1);
    MeshPtr decal = SurfaceDecal(s.sdf, size, splits);
    return Assemble(body, *decal, name);
}

MeshPtr Box(float size, float radius, bool traced) {
    MeshPtr box = MeshFactory::BlockBox(size, radius, traced);
    // Front and back have no part of their own on the box: it is one colour beside its decal.
    const uint32_t end = uint32_t(box->indices.size());
    while (box->submeshes.size() < size_t(kSkinSlotCount)) box->submeshes.push_back(SubMesh{end, 0});
    return box;
}

}  // namespace

MeshPtr SkinBlockMesh(BodyShape shape, float size) {
    const ShapeSpec s = SpecOf(shape, size);
    MeshPtr full = Build(s, size, s.detail, "SkinBlock");
    const float plain =
        s.boxMaxPixels > 0 ? s.boxMaxPixels : MeshFactory::BlockBoxMaxPixels(size, s.boxRadius);
    full->lods.push_back(MeshLod{plain, Box(size, s.boxRadius, false)});
    float covered = plain;
    // The traced box only stands in for the rounded cubes whose outline it reproduces.
    if (shape == BodyShape::Rounded) {
        covered = MeshFactory::TracedBoxMaxPixels(size, s.boxRadius);
        full->lods.push_back(MeshLod{covered, Box(size, s.boxRadius, true)});
    } else if (shape == BodyShape::Marshmallow) {
        // Its rounding is so large that the mesh needs many triangles to show it; the trace
        // shows it exactly, at a per-pixel cost that stays below the mesh's up to this size.
        covered = kPaintedPixels;
        full->lods.push_back(MeshLod{covered, Box(size, s.cubeRadius, true)});
    }
    // Mid-sized blocks (a large board) keep their body but have the arrow painted on per pixel:
    // a software rasteriser pays for every triangle on one thread, and the decal laid over a
    // curved body was up to two thirds of them. Coarser bodies too, while the steps stay small.
    const float paintedMax = std::max(covered * 2.0f, kPaintedPixels);
    const int paintedDetail = s.paintedDetail > 0  ? s.paintedDetail
                              : s.coarseDetail > 0 ? s.coarseDetail
                                                   : s.detail;
    full->lods.push_back(
        MeshLod{paintedMax, Build(s, size, paintedDetail, "SkinBlock (painted decal)", true)});
    return full;
}

}  // namespace quillow
