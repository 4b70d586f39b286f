// The shape editor in the game's own scene (quillow --edit): blocks added on tapped faces,
// delete mode, a new shape, undo, the counter, export through GenerateShapeData, colour editing,
// opening a shape line, and the editor's generator wrappers.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "core/block.h"
#include "core/fading_object.h"
#include "generation/level_file_generators.h"
#include "modes/editor/editor_mode.h"
#include "modes/editor/shape_editor_screen.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "support/input.h"
#include "support/scene_test.h"
#include "support/seed.h"

namespace quillow {
namespace {

namespace fs = std::filesystem;

struct V {
    int x, y, z;
    auto operator<=>(const V&) const = default;
};

class ShapeEditorTest : public test::SceneTest {
protected:
    ShapeEditorTest() : SceneTest(false) {}

    void Open(bool withColor = false, const std::string& startShape = "") {
        test::TestSceneOptions o;
        o.configure = [&](SceneConfig& c) {
            c.editor.editing = true;
            c.editor.withColor = withColor;
            c.editor.shapeFile = (files.path() / "shapes.txt").string();
            c.editor.startShape = startShape;
        };
        Build(o);
        scene->Step();
    }

    std::vector<V> Positions() const {
        std::vector<V> out;
        for (const ObjectRef<GameObject>& ref : scene->lc->blockList)
            if (GameObject* o = ref.get(); o && !o->destroyPending()) {
                const Vector3 p = o->transform()->localPosition();
                out.push_back({int(p.x), int(p.y), int(p.z)});
            }
        std::sort(out.begin(), out.end());
        return out;
    }

    GameObject* BlockAtPlace(V p) const {
        for (const ObjectRef<GameObject>& ref : scene->lc->blockList)
            if (GameObject* o = ref.get();
                o && !o->destroyPending() &&
                V{int(o->transform()->localPosition().x), int(o->transform()->localPosition().y),
                  int(o->transform()->localPosition().z)} == p)
                return o;
        return nullptr;
    }

    // A tap on one face of the block at `p`, through the physics ray as the game casts it.
    void TapFace(V p, Vector3 localNormal) {
        GameObject* block = BlockAtPlace(p);
        ASSERT_NE(block, nullptr);
        scene->Step();  // new blocks join the physics world on a step
        const Vector3 centre = block->transform()->position();
        const Vector3 n = scene->stack->TransformDirection(localNormal);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Ray(centre + 30.f * n, -n), 100.f, scene->gc->blockLayer, hit, false));
        ASSERT_EQ(hit.gameObject(), block);
        scene->gc->SpawnBlock(hit, hit.transform());
    }

    std::string Counter() const { return scene->scene.shapeEditor->counterTxt->text; }

    test::TempDir files{"editor"};
};

TEST_F(ShapeEditorTest, StartsFromTheRootInAWideView) {
    Open();
    EXPECT_TRUE(scene->gc->editing);
    EXPECT_FLOAT_EQ(scene->camera->orthographicSize, 100.f);
    EXPECT_EQ(Positions(), (std::vector<V>{{0, 0, 0}}));
    scene->Step();
    EXPECT_EQ(Counter(), "Blocks: 1");
}

TEST_F(ShapeEditorTest, TappedFacesAddTheNeighbourOnce) {
    Open();
    scene->stack->SetLocalEulerAngles(
        Vector3(-25.f, 40.f, 10.f));  // any view: normals go to the stack's frame
    TapFace({0, 0, 0}, Vector3(0, 1, 0));
    TapFace({0, 10, 0}, Vector3(0, 1, 0));
    for (Vector3 n : {Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(0, 0, 1), Vector3(0, 0, -1)})
        TapFace({0, 0, 0}, n);
    EXPECT_EQ(Positions(),
              (std::vector<V>{
                  {-10, 0, 0}, {0, 0, -10}, {0, 0, 0}, {0, 0, 10}, {0, 10, 0}, {0, 20, 0}, {10, 0, 0}}));
    // The same face again, and the face that leads back onto the root: nothing is added twice.
    // Both faces are covered by then, so the hits are made as the ray would report them.
    for (auto [from, n] :
         {std::pair{V{0, 0, 0}, Vector3(0, 1, 0)}, std::pair{V{0, 10, 0}, Vector3(0, -1, 0)}}) {
        RaycastHit hit;
        hit.normal = scene->stack->TransformDirection(n);
        scene->gc->SpawnBlock(hit, BlockAtPlace(from)->transform());
    }
    EXPECT_EQ(Positions().size(), 7u);
    scene->Step();
    EXPECT_EQ(Counter(), "Blocks: 7");
}

TEST_F(ShapeEditorTest, PositionsRoundHalvesToEven) {
    Open();
    scene->stack->SetLocalEulerAngles(Vector3(0.f));
    scene->Step();
    GameObject* root = BlockAtPlace({0, 0, 0});
    RaycastHit hit;
    hit.normal = Vector3(0.25f, 1.f, 0.75f);  // 2.5 and 7.5 away along x and z
    scene->scene.editor->SpawnBlock(hit, root->transform());
    EXPECT_EQ(Positions(), (std::vector<V>{{0, 0, 0}, {2, 10, 8}}));
}

TEST_F(ShapeEditorTest, DeleteModeRemovesTheRootAndANewShapeStartsAgain) {
    Open();
    Input::Enqueue(InputEvent::KeyDown(KeyCode::D));
    scene->Step();
    Input::Enqueue(InputEvent::KeyUp(KeyCode::D));
    ASSERT_TRUE(scene->gc->delete_);
    scene->Step();
    EXPECT_EQ(scene->gc->editModeTxt->text, "Mode: DELETE");
    EXPECT_EQ(scene->gc->editModeBtnImg->color, Color(1, 0, 0, 1));
    scene->Tap(test::ScreenPoint(*scene->camera, BlockAtPlace({0, 0, 0})->transform()->position()));
    scene->Step(2);
    EXPECT_TRUE(Positions().empty());
    EXPECT_EQ(Counter(), "Blocks: 0");
    scene->gc->CreateNewShape();
    scene->Step();
    EXPECT_EQ(Positions(), (std::vector<V>{{0, 0, 0}}));
    scene->gc->OnButtonChangeEditMode();
    scene->Step();
    EXPECT_FALSE(scene->gc->delete_);
    EXPECT_EQ(scene->gc->editModeTxt->text, "Mode: CREATE");
    EXPECT_EQ(scene->gc->editModeBtnImg->color, Color(0, 1, 0, 1));
}

TEST_F(ShapeEditorTest, CtrlZTakesBackDeletesAndAddsLastFirst) {
    Open();
    TapFace({0, 0, 0}, Vector3(1, 0, 0));
    TapFace({10, 0, 0}, Vector3(1, 0, 0));
    BlockAtPlace({10, 0, 0})->GetComponent<Block>()->MoveAway();  // deleted in delete mode
    scene->gc->delete_ = true;
    scene->Step();
    EXPECT_EQ(Positions(), (std::vector<V>{{0, 0, 0}, {20, 0, 0}}));
    auto undo = [&] { test::PressKeys(*scene->world, {KeyCode::LeftControl, KeyCode::Z}); };
    undo();
    EXPECT_EQ(Positions(), (std::vector<V>{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}));
    undo();
    EXPECT_EQ(Positions(), (std::vector<V>{{0, 0, 0}, {10, 0, 0}}));
    undo();
    undo();  // nothing left to take back: the root stays
    EXPECT_EQ(Positions(), (std::vector<V>{{0, 0, 0}}));
    EXPECT_EQ(Counter(), "Blocks: 1");
    // A new shape leaves nothing of the old one to take back.
    TapFace({0, 0, 0}, Vector3(0, 0, 1));
    BlockAtPlace({0, 0, 10})->GetComponent<Block>()->MoveAway();
    scene->gc->CreateNewShape();
    scene->Step();
    undo();
    EXPECT_EQ(Positions(), (std::vector<V>{{0, 0, 0}}));
}

TEST_F(ShapeEditorTest, ExportAppendsOneShapeLineSafely) {
    Open();
    // Cells run along z (columns), x (rows) and y (layers): root at column 1, the -z block at 0.
    TapFace({0, 0, 0}, Vector3(0, 1, 0));
    TapFace({0, 0, 0}, Vector3(0, 0, -1));
    ShapeEditorScreen* editor = scene->scene.shapeEditor;
    // A missing file is created; an old last line without a line feed gets one first.
    ASSERT_TRUE(editor->OnButtonExport());
    const fs::path file = files.path() / "shapes.txt";
    EXPECT_EQ(test::ReadFile(file), "2|1|2|1|1|-1|1\n");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "1|1|1|1";
    ASSERT_TRUE(editor->OnButtonExport());
    EXPECT_EQ(test::ReadFile(file), "1|1|1|1\n2|1|2|1|1|-1|1\n");
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    EXPECT_EQ(editor->statusTxt->text, "Saved to shapes.txt");
}

TEST_F(ShapeEditorTest, ExportOfABoardWithNoBlockIsRefusedAndWritesNothing) {
    Open();
    BlockAtPlace({0, 0, 0})->GetComponent<Block>()->MoveAway();  // the root deleted
    scene->gc->delete_ = true;
    scene->Step();
    ASSERT_TRUE(Positions().empty());
    ShapeEditorScreen* editor = scene->scene.shapeEditor;
    EXPECT_FALSE(editor->OnButtonExport());
    EXPECT_EQ(editor->statusTxt->text, "Not saved: the board has no block to export");
    EXPECT_FALSE(fs::exists(files.path() / "shapes.txt"));
    // An existing file keeps its lines as they were.
    std::ofstream(files.path() / "shapes.txt", std::ios::binary) << "1|1|1|1\n";
    EXPECT_FALSE(editor->OnButtonExport());
    EXPECT_FALSE(scene->scene.editor->GenerateShapeData(false, (files.path() / "shapes.txt").string()).ok);
    EXPECT_EQ(test::ReadFile(files.path() / "shapes.txt"), "1|1|1|1\n");
}

TEST_F(ShapeEditorTest, ColourEditingPaintsWithThePaletteAndExportsColours) {
    Open(true);
    LevelController* lc = scene->lc;
    EditorMode* editor = scene->scene.editor;
    ASSERT_EQ(lc->baseColorMaterials.size(), ColorPreset::Default().colors.size());
    ASSERT_NE(scene->gc->editWithColor.get(), nullptr);
    EXPECT_TRUE(scene->gc->editWithColor->activeSelf());
    EXPECT_EQ(editor->colorBtns[3]->color, ColorPreset::Default().colors[3]);
    scene->TapButton(editor->colorBtns[3]->gameObject());
    scene->Step();
    EXPECT_EQ(editor->currentColor, 3);
    EXPECT_EQ(editor->selected->transform()->localPosition(),
              editor->colorBtns[3]->transform()->localPosition());
    TapFace({0, 0, 0}, Vector3(0, 1, 0));
    Renderer* body = BlockAtPlace({0, 10, 0})->GetComponentsInChildren<Renderer>(true)[0];
    EXPECT_EQ(body->sharedMaterial(), lc->baseColorMaterials[3]);
    ASSERT_TRUE(scene->scene.shapeEditor->OnButtonExport());
    EXPECT_EQ(test::ReadFile(files.path() / "shapes.txt"), "1|1|2|1,0|1,3\n");
    // Colour editing relabels the mode as well.
    scene->gc->OnButtonChangeEditMode();
    EXPECT_EQ(scene->gc->editModeTxt->text, "Mode: DELETE");
}

TEST_F(ShapeEditorTest, OpensAShapeLineAndExportsItBack) {
    const std::string line = "3|2|2|1|-1|1|1|1|1|-1|-1|1|1|-1|-1";
    Open(false, line);
    EXPECT_EQ(Positions().size(), 7u);
    scene->Step();
    EXPECT_EQ(Counter(), "Blocks: 7");
    ASSERT_TRUE(scene->scene.shapeEditor->OnButtonExport());
    EXPECT_EQ(test::ReadFile(files.path() / "shapes.txt"), line + "\n");
}

// An edit block never moves or fades: it has its tap collider and its body, and neither the
// trigger volume, the fading nor the sign part of a playing block (a model opens tens of
// thousands of them). Tapped blocks are the same kind.
TEST_F(ShapeEditorTest, EditBlocksCarryOnlyTheirTapColliderAndBody) {
    Open(false, "2|1|1|1|1");
    scene->stack->SetLocalEulerAngles(Vector3(0.f));
    TapFace({0, 0, 0}, Vector3(0, 1, 0));
    ASSERT_EQ(Positions().size(), 3u);
    scene->Step();
    for (const ObjectRef<GameObject>& ref : scene->lc->blockList) {
        GameObject* block = ref.get();
        ASSERT_NE(block, nullptr);
        const std::vector<Collider*> colliders = block->GetComponents<Collider>();
        ASSERT_EQ(colliders.size(), 1u);
        EXPECT_FALSE(colliders[0]->isTrigger);
        EXPECT_NE(block->GetComponent<Block>(), nullptr);
        EXPECT_EQ(block->GetComponent<FadingObject>(), nullptr);
        const std::vector<Renderer*> renderers = block->GetComponentsInChildren<Renderer>(true);
        ASSERT_EQ(renderers.size(), 1u);
        EXPECT_NE(dynamic_cast<MeshRenderer*>(renderers[0])->mesh, nullptr);
    }
    EXPECT_EQ(World::Current()->physics().colliderCount(), 3u);
}

// A solid shape builds only its surface and the layer behind it; the deeper cells still count
// and export, and get their blocks when a delete brings them that near.
TEST_F(ShapeEditorTest, DeepCellsAreBuiltWhenADeleteBringsThemNear) {
    std::string line = "7|7|7";
    for (int i = 0; i < 343; ++i) line += "|1";
    Open(false, line);
    EditorMode* editor = scene->scene.editor;
    EXPECT_EQ(Positions().size(), 343u - 27u);
    EXPECT_EQ(editor->EditBlockCount(), 343);
    EXPECT_EQ(BlockAtPlace({0, 0, 10}), nullptr) << "three layers deep";
    // The middle of the +z face goes: the nine deep cells two steps behind it get their blocks.
    BlockAtPlace({0, 0, 30})->GetComponent<Block>()->MoveAway();
    scene->Step();
    EXPECT_EQ(Positions().size(), 343u - 27u - 1u + 9u);
    EXPECT_NE(BlockAtPlace({0, 0, 10}), nullptr);
    EXPECT_NE(BlockAtPlace({10, -10, 10}), nullptr);
    EXPECT_EQ(BlockAtPlace({0, 0, 0}), nullptr);
    EXPECT_EQ(Counter(), "Blocks: 342");
    ShapeEditorScreen* screen = scene->scene.shapeEditor;
    ASSERT_TRUE(screen->OnButtonExport());
    std::string withHole = "7|7|7";
    for (int i = 0; i < 343; ++i) withHole += i == 6 + 7 * (3 + 7 * 3) ? "|-1" : "|1";
    ASSERT_TRUE(editor->UndoEdit());
    ASSERT_TRUE(screen->OnButtonExport());
    EXPECT_EQ(test::ReadFile(files.path() / "shapes.txt"), withHole + "\n" + line + "\n");
    // A new shape forgets the deep cells.
    editor->CreateNewShape();
    EXPECT_EQ(editor->EditBlockCount(), 1);
}

// On a ragged shape the cells given blocks are exactly those within two steps (all
// 124 around) of a cell outside the shape.
TEST_F(ShapeEditorTest, TheBuiltCellsAreThoseNearAnEmptyCell) {
    const uint32_t seed = test::TestSeed();
    std::mt19937 rng(seed);
    // Holes in the half of the columns before the middle; the other half solid, with cells deep inside.
    constexpr int X = 12, Y = 8, H = 7;
    std::vector<bool> in(X * Y * H);
    std::string line = std::to_string(X) + "|" + std::to_string(Y) + "|" + std::to_string(H);
    for (size_t i = 0; i < in.size(); ++i) {
        in[i] = int(i % X) >= X / 2 || rng() % 100 < 90;
        line += in[i] ? "|1" : "|-1";
    }
    Open(false, line);
    auto at = [&](int x, int y, int h) {
        return x >= 0 && y >= 0 && h >= 0 && x < X && y < Y && h < H && in[size_t(x + X * (y + Y * h))];
    };
    std::vector<V> expected;
    for (int h = 0; h < H; ++h)
        for (int y = 0; y < Y; ++y)
            for (int x = 0; x < X; ++x) {
                if (!at(x, y, h)) continue;
                bool near = false;
                for (int d = 0; d < 125 && !near; ++d)
                    near = !at(x + d % 5 - 2, y + d / 5 % 5 - 2, h + d / 25 - 2);
                if (near) expected.push_back({10 * (y - Y / 2), 10 * (h - H / 2), 10 * (x - X / 2)});
            }
    std::sort(expected.begin(), expected.end());
    const int cells = int(std::count(in.begin(), in.end(), true));
    EXPECT_EQ(Positions(), expected) << "seed " << seed;
    EXPECT_EQ(scene->scene.editor->EditBlockCount(), cells);
    ASSERT_TRUE(scene->scene.shapeEditor->OnButtonExport());
    // Every cell, built or not, is exported.
    EXPECT_EQ(test::ReadFile(files.path() / "shapes.txt"), line + "\n") << "seed " << seed;
}

TEST_F(ShapeEditorTest, DeepCellsExportTheirPaletteColours) {
    std::string line = "7|7|7";
    for (int i = 0; i < 343; ++i) line += "|1," + std::to_string(i % 8);
    Open(true, line);
    ASSERT_EQ(Positions().size(), 343u - 27u);
    ASSERT_TRUE(scene->scene.shapeEditor->OnButtonExport());
    EXPECT_EQ(test::ReadFile(files.path() / "shapes.txt"), line + "\n");
}

// A shape with more open cells than a frame lays out takes the next frames; it counts and
// exports whole from the start, and a delete beside a queued cell builds that cell only once.
TEST_F(ShapeEditorTest, ALargeShapeIsLaidOutOverFrames) {
    // Ten layers of 64 by 64, the third and the sixth empty: every cell is open. The first
    // frame lays out the six full layers at the bottom; the top two wait.
    constexpr int side = 64, layer = side * side, layers = 10, cells = 8 * layer;
    static_assert(kEditBlocksPerFrame == 6 * layer);
    std::string line = "64|64|10";
    for (int i = 0; i < layers * layer; ++i) line += i / layer == 2 || i / layer == 5 ? "|-1" : "|1";
    Open(false, line);
    EditorMode* editor = scene->scene.editor;
    EXPECT_EQ(Positions().size(), size_t(kEditBlocksPerFrame));
    EXPECT_EQ(editor->QueuedBlockCount(), cells - kEditBlocksPerFrame);
    EXPECT_EQ(editor->EditBlockCount(), cells);
    ASSERT_TRUE(scene->scene.shapeEditor->OnButtonExport());
    EXPECT_EQ(test::ReadFile(files.path() / "shapes.txt"), line + "\n");
    // A built cell of the eighth layer goes: the queued cells two layers above it are built at once.
    const int x = 10, y = 10, h = 7;
    BlockAtPlace({10 * (y - side / 2), 10 * (h - layers / 2), 10 * (x - side / 2)})
        ->GetComponent<Block>()
        ->MoveAway();
    EXPECT_EQ(editor->QueuedBlockCount(), cells - kEditBlocksPerFrame) << "the queue is walked next frame";
    EXPECT_NE(BlockAtPlace({10 * (y - side / 2), 10 * (h + 2 - layers / 2), 10 * (x - side / 2)}), nullptr);
    scene->Step();
    EXPECT_EQ(editor->QueuedBlockCount(), 0);
    std::vector<V> all = Positions();
    EXPECT_EQ(all.size(), size_t(cells - 1));
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "a cell built twice";
    EXPECT_EQ(editor->EditBlockCount(), cells - 1);
}

TEST_F(ShapeEditorTest, SetEditLevelAndTheGeneratorWrappers) {
    Open();
    LevelController* lc = scene->lc;
    EditorMode* editor = scene->scene.editor;
    lc->xSize = 2, lc->ySize = 1, lc->height = 2;
    editor->SetEditLevel();
    EXPECT_EQ(lc->blocks, std::vector<int>(4, 1));
    EXPECT_EQ(lc->blockList.size(), 4u);
    // The wrappers write where the generators do: the resource folder.
    const fs::path levels = scene->assets->dir() / "levels";
    std::ofstream(levels / "shape.txt", std::ios::binary);
    ASSERT_TRUE(editor->BoxShapeGenerate().ok);
    std::string text;
    ASSERT_TRUE(ReadTextFile((levels / "shape.txt").string(), text));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8);
    EXPECT_TRUE(text.starts_with("10|11|10|1|"));
    lc->multi = 2;
    ASSERT_TRUE(editor->GenerateMulti().ok);
    EXPECT_TRUE(test::ReadFile(levels / "test.txt").starts_with("4|2|4|"));
    lc->startIds = {0};
    lc->escapeIds = {1};
    ASSERT_TRUE(editor->GenChallengeLevel().ok);
    EXPECT_TRUE(test::ReadFile(levels / "test.txt").starts_with("2|1|2|1|"));
}

}  // namespace
}  // namespace quillow
