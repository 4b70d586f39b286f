// The skin block meshes at the sizes a large board draws them: the arrow painted per pixel
// rather than with triangles, the body kept, and the draw list handing every painted part the
// arrow's material.
#include "skins/skin_meshes.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/draw_list.h"

namespace quillow {
namespace {

TEST(SkinMeshes, MidSizedBlocksPaintTheirArrowAndKeepTheirParts) {
    for (int shape = 0; shape <= int(BodyShape::Marshmallow); ++shape) {
        MeshPtr mesh = SkinBlockMesh(BodyShape(shape), 0.94f);
        ASSERT_EQ(mesh->Validate(), "") << shape;
        for (float px : {40.0f, 80.0f, 120.0f}) {
            const Mesh& m = mesh->ForScreenSize(px);
            EXPECT_TRUE(m.paintedDecal || m.shaderDecal) << shape << " at " << px;
            EXPECT_EQ(m.GetSubMesh(kSkinArrowSlot).indexCount, 0u) << shape << " at " << px;
            EXPECT_EQ(m.SubMeshCount(), kSkinSlotCount) << shape;
            EXPECT_EQ(m.Validate(), "") << shape;
            // The leading and trailing faces keep their own colours wherever the body is a mesh.
            if (m.paintedDecal) {
                EXPECT_GT(m.GetSubMesh(kSkinFrontSlot).indexCount, 0u) << shape << " at " << px;
                EXPECT_GT(m.GetSubMesh(kSkinBackSlot).indexCount, 0u) << shape << " at " << px;
            }
        }
        // Close up, the arrow is geometry laid on the body again.
        EXPECT_GT(mesh->ForScreenSize(1000.0f).GetSubMesh(kSkinArrowSlot).indexCount, 0u) << shape;
    }
}

TEST(SkinMeshes, APaintedMeshGetsTheArrowMaterialOnEveryPartItDraws) {
    MeshPtr mesh = SkinBlockMesh(BodyShape::Pillow, 0.94f);
    const Mesh& painted = mesh->ForScreenSize(80.0f);
    ASSERT_TRUE(painted.paintedDecal);
    const MaterialPtr mats[kSkinSlotCount] = {
        Material::Create(Color(1, 0, 0)), Material::Create(Color(1, 1, 1)), Material::Create(Color(0, 1, 0)),
        Material::Create(Color(0, 0, 1))};
    DrawList list;
    list.Begin(glm::mat4(1.0f), glm::ortho(-5.0f, 5.0f, -5.0f, 5.0f, -5.0f, 5.0f), 80.0f / 1.63f);
    list.Add(*mesh, mats, kSkinSlotCount, glm::mat4(1.0f));
    list.Finish();
    ASSERT_EQ(list.opaqueBatches().size(), 3u);
    for (const DrawBatch& b : list.opaqueBatches()) {
        EXPECT_EQ(b.mesh, &painted);
        EXPECT_NE(b.submesh, kSkinArrowSlot);
        EXPECT_EQ(b.decalMaterial, mats[kSkinArrowSlot].get()) << b.submesh;
    }
}

}  // namespace
}  // namespace quillow
