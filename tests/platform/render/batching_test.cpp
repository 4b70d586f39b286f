#include <gtest/gtest.h>

#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/grid_occlusion.h"
#include "platform/render/mesh_factory.h"
#include "platform/render/renderer.h"

namespace quillow {
namespace {

// A world with a camera at z = -500 looking along +z, an orthographic view 2 * 80 units high
// (blocks large enough on a 540 x 960 screen to keep their full mesh),
// and a recording renderer that builds the draw lists without any GL.
class BatchingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(540, 960);
        GameObject* cam = GameObject::Create("Camera");
        cam->transform()->SetPosition(Vector3(0, 0, -500));
        camera = cam->AddComponent<Camera>();
        camera->orthographicSize = 80;
        camera->farClipPlane = 1000;
        mesh = MeshFactory::Block(9, 1.5f, 2);
        body = Material::Create(Color(0.9f, 0.5f, 0.4f));
        arrow = Material::Create(Color::White());
    }

    MeshRenderer* AddBlock(Vector3 position, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create("Block", parent);
        go->transform()->SetLocalPosition(position);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->SetSharedMaterials({body, arrow});
        return r;
    }

    const DrawList& Frame() {
        renderer.Render(world);
        EXPECT_EQ(renderer.lastLists().size(), 1u);
        return renderer.lastLists().front();
    }

    World world;
    HeadlessRenderer renderer{true};
    Camera* camera = nullptr;
    MeshPtr mesh;
    MaterialPtr body, arrow;
};

TEST_F(BatchingTest, SharedBlocksTakeOneInstancedCallPerSubmesh) {
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y)
            for (int z = 0; z < 5; ++z) AddBlock(Vector3(x - 2, y - 2, z - 2) * 10.0f);
    const DrawList& list = Frame();
    ASSERT_EQ(list.opaqueBatches().size(), 2u);
    EXPECT_EQ(list.opaqueBatches()[0].instanceCount, 125u);
    EXPECT_EQ(list.opaqueBatches()[1].instanceCount, 125u);
    EXPECT_EQ(list.opaqueBatches()[0].submesh, 0);
    EXPECT_EQ(list.opaqueBatches()[0].material, body.get());
    EXPECT_EQ(list.opaqueBatches()[1].material, arrow.get());
    EXPECT_EQ(list.opaqueBatches()[0].decalMaterial, nullptr);
}

TEST_F(BatchingTest, EightThousandSmallBlocksTakeOneCallWithTheDecalInTheShader) {
    camera->orthographicSize = 250;  // the whole 200-unit stack in view: blocks ~30 px across
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y)
            for (int z = 0; z < 20; ++z) AddBlock(Vector3(x - 10, y - 10, z - 10) * 10.0f);
    const DrawList& list = Frame();
    ASSERT_EQ(list.opaqueBatches().size(), 1u);
    EXPECT_LE(renderer.stats().drawCalls, 8);
    const DrawBatch& b = list.opaqueBatches()[0];
    EXPECT_EQ(b.instanceCount, 8000u);
    EXPECT_TRUE(b.mesh->shaderDecal);
    EXPECT_EQ(b.material, body.get());
    EXPECT_EQ(b.decalMaterial, arrow.get());
    EXPECT_EQ(renderer.stats().instances, 8000);
    EXPECT_EQ(renderer.stats().shaderDecalInstances, 8000);
}

TEST_F(BatchingTest, InstancesWithinABatchRunNearToFar) {
    AddBlock(Vector3(0, 0, 50));
    AddBlock(Vector3(0, 0, -50));
    AddBlock(Vector3(0, 0, 0));
    const DrawList& list = Frame();
    const DrawBatch& b = list.opaqueBatches()[0];
    ASSERT_EQ(b.instanceCount, 3u);
    EXPECT_FLOAT_EQ(list.instances()[b.firstInstance][3].z, -50.0f);
    EXPECT_FLOAT_EQ(list.instances()[b.firstInstance + 2][3].z, 50.0f);
}

TEST_F(BatchingTest, AnInstanceMaterialGetsItsOwnBatchAndLeavesTheSharedOneAlone) {
    for (int i = 0; i < 10; ++i) AddBlock(Vector3(float(i) * 9 - 40, 0, 0));
    MeshRenderer* odd = AddBlock(Vector3(0, 20, 0));
    MaterialPtr own = odd->material();
    own->SetColor(Color(0, 0, 1));
    EXPECT_NE(own.get(), body.get());
    EXPECT_TRUE(odd->UsesInstanceMaterial(0));
    EXPECT_FALSE(odd->UsesInstanceMaterial(1));
    EXPECT_EQ(body->color(), Color(0.9f, 0.5f, 0.4f));
    const DrawList& list = Frame();
    ASSERT_EQ(list.opaqueBatches().size(), 3u);  // shared body, shared arrow, the instance body
    int total = 0;
    for (const auto& b : list.opaqueBatches()) total += int(b.instanceCount);
    EXPECT_EQ(total, 22);
}

TEST_F(BatchingTest, HiddenDisabledInactiveAndOffscreenRenderersAreSkipped) {
    MeshRenderer* hidden = AddBlock(Vector3(0, 0, 0));
    hidden->hidden = true;
    MeshRenderer* disabled = AddBlock(Vector3(10, 0, 0));
    disabled->SetEnabled(false);
    AddBlock(Vector3(20, 0, 0))->gameObject()->SetActive(false);
    AddBlock(Vector3(5000, 0, 0));  // far to the side
    AddBlock(Vector3(0, 0, 2000));  // beyond the far plane
    AddBlock(Vector3(0, 0, -30));   // the only one seen
    const DrawList& list = Frame();
    ASSERT_EQ(list.opaqueBatches().size(), 2u);
    EXPECT_EQ(list.opaqueBatches()[0].instanceCount, 1u);
    EXPECT_EQ(renderer.stats().hiddenSkipped, 1);
    EXPECT_EQ(renderer.stats().frustumCulled, 2);
}

TEST_F(BatchingTest, FadingMaterialsMoveToTheSortedTransparentPass) {
    GameObject* parent = GameObject::Create("Stack");
    MeshRenderer* nearBlock = AddBlock(Vector3(0, 0, -40), parent->transform());
    MeshRenderer* farBlock = AddBlock(Vector3(0, 0, 40), parent->transform());
    AddBlock(Vector3(30, 0, 0));
    // The block fade: every material instance switched to alpha blending, queue 3000 * (i + 1).
    for (MeshRenderer* r : {nearBlock, farBlock}) {
        const auto& mats = r->materials();
        for (size_t i = 0; i < mats.size(); ++i) {
            mats[i]->SetInt("_SrcBlend", 5);
            mats[i]->SetInt("_DstBlend", 10);
            mats[i]->SetInt("_ZWrite", 0);
            mats[i]->renderQueue = 3000 * int(i + 1);
        }
    }
    const DrawList& list = Frame();
    EXPECT_EQ(list.opaqueBatches().size(), 2u);
    const auto& t = list.transparentBatches();
    ASSERT_EQ(t.size(), 4u);
    // Queue 3000 first (far block, then near), then queue 6000 (far, then near).
    EXPECT_EQ(t[0].material, farBlock->sharedMaterials()[0].get());
    EXPECT_EQ(t[1].material, nearBlock->sharedMaterials()[0].get());
    EXPECT_EQ(t[2].material, farBlock->sharedMaterials()[1].get());
    EXPECT_EQ(t[3].material, nearBlock->sharedMaterials()[1].get());
    EXPECT_FLOAT_EQ(list.instances()[t[0].firstInstance][3].z, 40.0f);
}

TEST_F(BatchingTest, MissingMaterialSlotsAndMeshesDrawNothing) {
    MeshRenderer* one = AddBlock(Vector3(0, 0, 0));
    one->SetSharedMaterials({body});  // the decal submesh has no material
    MeshRenderer* none = AddBlock(Vector3(10, 0, 0));
    none->mesh = nullptr;
    const DrawList& list = Frame();
    ASSERT_EQ(list.opaqueBatches().size(), 1u);
    EXPECT_EQ(list.opaqueBatches()[0].submesh, 0);
}

TEST_F(BatchingTest, CullingMaskLeavesOtherLayersOut) {
    AddBlock(Vector3(0, 0, 0))->gameObject()->SetLayer(5);
    camera->cullingMask = ~(1 << 5);
    EXPECT_TRUE(Frame().opaqueBatches().empty());
}

TEST_F(BatchingTest, SmallBlocksOnScreenDrawASimplerMeshWhateverTheirTurn) {
    // Two steps per rounded edge: a one-step stand-in would only apply where a box already
    // does, so the plain and the traced box are the stand-ins.
    ASSERT_EQ(mesh->lods.size(), 2u);
    const Mesh* box = mesh->lods[0].mesh.get();
    ASSERT_TRUE(box->shaderDecal);
    GameObject* stack = GameObject::Create("Stack");
    AddBlock(Vector3(0, 0, 0), stack->transform());
    AddBlock(Vector3(10, 0, 0), stack->transform());
    struct Case {
        float orthoSize;
        Vector3 stackEuler;
        const Mesh* expected;
    };
    // 960 px over 2 * size units; the block's bounding sphere is about 16 units across.
    const Case cases[] = {
        {20, {0, 0, 0}, mesh.get()},  // ~24 px per unit: full detail
        {250, {0, 0, 0}, box},        // ~2 px per unit
        {250, {30, 45, 10}, box},     // turning does not change the choice
    };
    for (const Case& c : cases) {
        camera->orthographicSize = c.orthoSize;
        stack->transform()->SetEulerAngles(c.stackEuler);
        const DrawList& list = Frame();
        // The box's decal submesh is empty: its decal rides along with the body's batch.
        ASSERT_EQ(list.opaqueBatches().size(), c.expected == box ? 1u : 2u) << c.orthoSize;
        for (const DrawBatch& b : list.opaqueBatches()) {
            EXPECT_EQ(b.mesh, c.expected) << c.orthoSize;
            EXPECT_EQ(b.instanceCount, 2u);
        }
        EXPECT_EQ(renderer.stats().simplified, c.expected == box ? 2 : 0);
    }
}

TEST_F(BatchingTest, CubesWhoseOpenSidesAllFaceAwayAreCulledByView) {
    // A row of three cubes along x in a turned grid: the middle one is open only towards
    // +-y and +-z, the ends also towards their outer x side.
    GameObject* gridObj = GameObject::Create("Grid");
    gridObj->transform()->SetEulerAngles(Vector3(0, 90, 0));  // grid x now runs along world -z
    auto grid = std::make_shared<OcclusionGrid>();
    grid->space = gridObj->transform();
    const uint8_t solid[3] = {1, 1, 1};
    const std::vector<uint32_t> open = GridOcclusion::OpenSides(3, 1, 1, solid);
    MeshRenderer* cells[3];
    for (int i = 0; i < 3; ++i) {
        cells[i] = AddBlock(Vector3(float(i - 1) * 10, 0, 0), gridObj->transform());
        cells[i]->occlusionGrid = grid;
        cells[i]->openSides = open[size_t(i)];
    }
    // The camera looks along world +z, i.e. along grid -x: the viewer is on the grid's +x
    // side. All three cells are open above, below and to the sides, but a ray towards the
    // viewer only steps along +x, and only cell 2 is open there.
    Frame();
    EXPECT_EQ(renderer.stats().viewCulled, 2);
    EXPECT_EQ(renderer.stats().instances, 1);
    // Looking down at the row, the open tops face the viewer too: nothing is culled.
    camera->transform()->SetEulerAngles(Vector3(30, 0, 0));
    camera->transform()->SetPosition(-camera->transform()->forward() * 500.0f);
    Frame();
    EXPECT_EQ(renderer.stats().viewCulled, 0);
    EXPECT_EQ(renderer.stats().instances, 3);
    // Without a grid, never culled by view.
    camera->transform()->SetEulerAngles(Vector3(0, 0, 0));
    camera->transform()->SetPosition(Vector3(0, 0, -500));
    for (MeshRenderer* r : cells) r->occlusionGrid = nullptr;
    Frame();
    EXPECT_EQ(renderer.stats().viewCulled, 0);
}

}  // namespace
}  // namespace quillow
