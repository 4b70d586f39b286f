#include "platform/render/mesh_factory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <set>
#include <tuple>

namespace quillow {
namespace {

// Every triangle of a convex closed mesh around the origin must face away from it: that is
// what the renderer's back-face culling relies on.
void ExpectOutwardWinding(const Mesh& m, const SubMesh& sm) {
    int inward = 0;
    for (uint32_t i = sm.indexStart; i < sm.indexStart + sm.indexCount; i += 3) {
        const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                        c = m.positions[m.indices[i + 2]];
        const glm::vec3 n = glm::cross(b - a, c - a);
        if (glm::dot(n, (a + b + c) / 3.0f) <= 0.0f) ++inward;
    }
    EXPECT_EQ(inward, 0) << m.name;
}

struct CubeCase {
    float size, radius;
    int segments;
};

class RoundedCubeTest : public ::testing::TestWithParam<CubeCase> {};

TEST_P(RoundedCubeTest, ClosedConvexSmoothAndSized) {
    const CubeCase c = GetParam();
    MeshPtr m = MeshFactory::RoundedCube(c.size, c.radius, c.segments);
    ASSERT_EQ(m->Validate(), "");
    EXPECT_NEAR(m->bounds().extents.x, c.size / 2, 1e-4f);
    EXPECT_NEAR(m->bounds().extents.y, c.size / 2, 1e-4f);
    EXPECT_NEAR(glm::length(m->bounds().center), 0.0f, 1e-4f);
    ExpectOutwardWinding(*m, m->GetSubMesh(0));
    const float r = std::min(c.radius, c.size / 2);
    const float inner = c.size / 2 - r;
    for (size_t i = 0; i < m->positions.size(); ++i) {
        const glm::vec3 p = m->positions[i];
        const glm::vec3 core = glm::clamp(p, glm::vec3(-inner), glm::vec3(inner));
        EXPECT_NEAR(glm::length(m->normals[i]), 1.0f, 1e-4f);
        if (r > 0) {
            // On the rounded surface, with the smooth normal pointing away from the inner box.
            EXPECT_NEAR(glm::length(p - core), r, 1e-3f);
            if (glm::length(p - core) > 1e-4f) {
                EXPECT_GT(glm::dot(m->normals[i], glm::normalize(p - core)), 0.999f);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RoundedCubeTest,
                         ::testing::Values(CubeCase{1, 0.15f, 3}, CubeCase{9, 1.7f, 1}, CubeCase{2, 0, 2},
                                           CubeCase{1, 5, 2} /* radius clamped: a sphere */));

TEST(MeshFactory, ArrowDecalSitsAboveEveryFaceItMarks) {
    const float size = 10, lift = 0.2f;
    MeshPtr m = MeshFactory::ArrowDecal(size, lift);
    ASSERT_EQ(m->Validate(), "");
    ExpectOutwardWinding(*m, m->GetSubMesh(0));
    for (size_t i = 0; i < m->positions.size(); ++i) {
        // Flat on its face: the distance along the face normal is exactly half the size + lift,
        // and it stays inside the face's flat area.
        const glm::vec3 n = m->normals[i];
        EXPECT_NEAR(glm::dot(m->positions[i], n), size / 2 + lift, 1e-4f);
        const glm::vec3 inPlane = m->positions[i] - n * glm::dot(m->positions[i], n);
        EXPECT_LT(std::max({std::abs(inPlane.x), std::abs(inPlane.y), std::abs(inPlane.z)}), 0.36f * size);
    }
}

TEST(MeshFactory, StarDecalMarksAllSixFacesWithinTheirFlatMiddle) {
    const float size = 10, lift = 0.2f;
    MeshPtr m = MeshFactory::StarDecal(size, lift);
    ASSERT_EQ(m->Validate(), "");
    ExpectOutwardWinding(*m, m->GetSubMesh(0));
    std::set<std::tuple<int, int, int>> faces;
    float reach = 0;
    for (size_t i = 0; i < m->positions.size(); ++i) {
        const glm::vec3 n = m->normals[i];
        faces.insert({int(std::lround(n.x)), int(std::lround(n.y)), int(std::lround(n.z))});
        EXPECT_NEAR(glm::dot(m->positions[i], n), size / 2 + lift, 1e-4f);
        const glm::vec3 inPlane = m->positions[i] - n * glm::dot(m->positions[i], n);
        reach = std::max(reach, glm::length(inPlane));
    }
    EXPECT_EQ(faces.size(), 6u);
    // Large enough to read at a glance, clear of the rounded edges of the block body.
    EXPECT_GT(reach, 0.25f * size);
    EXPECT_LT(reach, 0.33f * size);
}

TEST(MeshFactory, FaceArrowPointsAlongItsDirection) {
    MeshPtr m = MeshFactory::FaceArrow(1, 0.01f, glm::vec3(0, 0, -1), glm::vec3(1, 0, 0));
    ASSERT_EQ(m->Validate(), "");
    // The tip is the vertex furthest along the direction; the tail reaches less far back.
    float maxX = -1, minX = 1;
    for (auto p : m->positions) {
        maxX = std::max(maxX, p.x);
        minX = std::min(minX, p.x);
    }
    EXPECT_GT(maxX, -minX);
}

TEST(MeshFactory, BlockJoinsBodyAndDecalAsTwoSubmeshes) {
    MeshPtr body = MeshFactory::RoundedCube(1, 0.15f, 2);
    MeshPtr block = MeshFactory::Block(1, 0.15f, 2);
    ASSERT_EQ(block->Validate(), "");
    ASSERT_EQ(block->SubMeshCount(), 2);
    EXPECT_EQ(block->GetSubMesh(0).indexCount, body->indices.size());
    EXPECT_EQ(block->GetSubMesh(0).indexStart, 0u);
    EXPECT_EQ(block->GetSubMesh(1).indexStart, body->indices.size());
    EXPECT_GT(block->GetSubMesh(1).indexCount, 0u);
    for (uint32_t i = 0; i < block->GetSubMesh(1).indexCount; ++i)
        EXPECT_GE(block->indices[block->GetSubMesh(1).indexStart + i], uint32_t(body->positions.size()));
}

TEST(MeshFactory, BlockCarriesCoarserStandInsForSmallSizes) {
    MeshPtr block = MeshFactory::Block(9, 1.7f, 3);
    ASSERT_EQ(block->lods.size(), 3u);  // plain box, traced box, two steps per edge
    float lastMax = 0;
    size_t lastCount = 0;
    for (const MeshLod& lod : block->lods) {
        ASSERT_TRUE(lod.mesh);
        EXPECT_EQ(lod.mesh->Validate(), "");
        EXPECT_EQ(lod.mesh->SubMeshCount(), 2);  // the same material slots
        EXPECT_GT(lod.maxPixels, lastMax);
        EXPECT_GE(lod.mesh->indices.size(), lastCount);  // the two boxes share their 12 triangles
        EXPECT_LT(lod.mesh->indices.size(), block->indices.size());
        lastMax = lod.maxPixels;
        lastCount = lod.mesh->indices.size();
    }
    EXPECT_EQ(&block->ForScreenSize(1.f), block->lods[0].mesh.get());
    EXPECT_EQ(&block->ForScreenSize(block->lods[2].maxPixels), block->lods[2].mesh.get());
    EXPECT_EQ(&block->ForScreenSize(block->lods[2].maxPixels + 1), block.get());
    // Square edges have nothing to simplify.
    EXPECT_TRUE(MeshFactory::Block(9, 0, 3)->lods.empty());
}

TEST(MeshFactory, TheSmallestBlockIsABoxThatDrawsItsDecalInTheShader) {
    MeshPtr block = MeshFactory::Block(9, 1.7f, 3);
    ASSERT_FALSE(block->lods.empty());
    const MeshLod& coarsest = block->lods[0];
    EXPECT_TRUE(coarsest.mesh->shaderDecal);
    EXPECT_FLOAT_EQ(coarsest.mesh->bevelRadius, 1.7f);
    EXPECT_EQ(coarsest.mesh->VertexCount(), 24u);
    EXPECT_EQ(coarsest.mesh->GetSubMesh(0).indexCount, 36u);
    EXPECT_EQ(coarsest.mesh->GetSubMesh(1).indexCount, 0u);  // slot 1 colours the shader's decal
    EXPECT_FLOAT_EQ(coarsest.maxPixels, MeshFactory::BlockBoxMaxPixels(9, 1.7f));
    // At that size the box's square corner strays 1.5 px from the rounded one.
    const float pixelsPerUnit = coarsest.maxPixels / (9.0f * std::sqrt(3.0f));
    EXPECT_NEAR(1.7f * (std::sqrt(2.0f) - 1.0f) * pixelsPerUnit, 1.5f, 1e-3f);
    EXPECT_FALSE(coarsest.mesh->traceOutline);
    // Above it, the box that traces the rounded outline, while the rounded edges span 8 px.
    const MeshLod& traced = block->lods[1];
    EXPECT_TRUE(traced.mesh->shaderDecal);
    EXPECT_TRUE(traced.mesh->traceOutline);
    EXPECT_EQ(traced.mesh->GetSubMesh(0).indexCount, 36u);
    EXPECT_FLOAT_EQ(traced.maxPixels, MeshFactory::TracedBoxMaxPixels(9, 1.7f));
    EXPECT_NEAR(1.7f * traced.maxPixels / (9.0f * std::sqrt(3.0f)), 8.0f, 1e-3f);
    EXPECT_FALSE(block->shaderDecal);
    EXPECT_FALSE(block->lods.back().mesh->shaderDecal);
    // The one-step stand-in would only apply below the traced box's size: it is left out.
    for (const MeshLod& lod : block->lods) EXPECT_GE(lod.maxPixels, coarsest.maxPixels);
    EXPECT_EQ(block->lods.size(), 3u);
    EXPECT_EQ(MeshFactory::BlockBoxMaxPixels(9, 0), 0.0f);
    EXPECT_EQ(MeshFactory::TracedBoxMaxPixels(9, 0), 0.0f);
}

TEST(MeshFactory, QuadFacesTheDefaultCamera) {
    MeshPtr q = MeshFactory::Quad(2);
    ASSERT_EQ(q->Validate(), "");
    ASSERT_EQ(q->indices.size(), 6u);
    for (size_t i = 0; i < q->indices.size(); i += 3) {
        const auto& p = q->positions;
        const glm::vec3 n =
            glm::cross(p[q->indices[i + 1]] - p[q->indices[i]], p[q->indices[i + 2]] - p[q->indices[i]]);
        EXPECT_LT(n.z, 0.0f);  // towards a camera looking along +z
    }
}

TEST(Mesh, ValidateNamesTheProblem) {
    Mesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    m.indices = {0, 1, 5};
    EXPECT_NE(m.Validate().find("index 5 out of range"), std::string::npos);
    m.indices = {0, 1};
    EXPECT_NE(m.Validate().find("multiple of 3"), std::string::npos);
    m.indices = {0, 1, 2};
    m.submeshes = {{0, 6}};
    EXPECT_NE(m.Validate().find("submesh 0"), std::string::npos);
}

}  // namespace
}  // namespace quillow
