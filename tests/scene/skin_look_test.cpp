// The skins on the game's own scene: a skin or colour change restyles the board in place,
// random colouring shares at most four materials, and damaged stored choices fall back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/block.h"
#include "core/level_controller.h"
#include "flow/game_controller.h"
#include "modes/endless/endless_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/renderer.h"
#include "progress/data.h"
#include "progress/packed_int_array.h"
#include "progress/stored_keys.h"
#include "skins/skin_dresser.h"
#include "support/scene_test.h"
#include "support/seed.h"

namespace quillow::test {
namespace {

// Plays small boards in a full scene and checks, by pointer and by colour, which mesh and
// materials the blocks wear. The tests build their scene through Make, wait for play, and compare
// the blocks' renderers with the dresser's tables. Those tables hold one shared material per skin
// and body part, so an ordinary recolour shows in the material itself while the blocks keep their
// slots; random colouring hands out copies instead. Stored choices must be in PlayerPrefs before
// Make, because start-up is where they are read.
class SkinLook : public SceneTest {
protected:
    TestScene& Make(std::string level) {
        TestSceneOptions o;
        o.levels = {std::move(level)};
        Build(o);
        return *scene;
    }
    // Takes the first renderer under the block, switched-off children included. The at call throws
    // if there is none, and the cast gives null if that renderer is not a mesh renderer.
    static MeshRenderer* Body(GameObject* obj) {
        return dynamic_cast<MeshRenderer*>(obj->GetComponentsInChildren<Renderer>(true).at(0));
    }
    const std::vector<Color>& Collection(int skin) const {
        return scene->scene.skins->tables().skinColorCollections.at(size_t(skin)).colors;
    }
};

// Cells bottom to top: three arrow blocks and the puzzle block. The bottom one leaves first.
TEST_F(SkinLook, ASkinChangeRestylesTheBlocksStillOnTheBoardInPlace) {
    TestScene& s = Make("1|4|1|1|1|1|7");
    ASSERT_TRUE(s.WaitForPlay());
    // Taken before the tap, because the test goes on reading this object after the block has left
    // its cell.
    GameObject* left = s.lc->blockList.at(0).get();
    s.TapCell(0);
    ASSERT_TRUE(s.StepUntil([&] { return s.lc->blocks[0] == 0; }, 2.f));
    ASSERT_NE(left, nullptr);
    const MeshPtr leftMesh = Body(left)->mesh;
    // A copy of the list, not a reference, so a later change to the renderer's slots can't change
    // the expected value with it.
    const std::vector<MaterialPtr> leftSlots = Body(left)->sharedMaterials();
    GameObject* puzzle = s.lc->blockList.at(3).get();
    const MeshPtr puzzleMesh = Body(puzzle)->mesh;
    const std::vector<MaterialPtr> puzzleSlots = Body(puzzle)->sharedMaterials();
    const float puzzleScale = puzzle->transform()->localScale().x;
    const std::vector<GameObject*> staying = {s.lc->blockList[1].get(), s.lc->blockList[2].get()};

    const skins::SkinTables& t = s.scene.skins->tables();
    struct Case {
        int skin;
        float scale;
        int body, front, back;  // colours of the skin's collection on the three body parts
    };
    // Colour skin 5 in its stored choice 2; skin 16 tints with colours 0, 1, 2 at scale 8.
    s.gc->ChangeSkin(5);
    // The choice belongs to the skin in use, here 5. That is why skin 0 is still expected in
    // colour 0 in the last case below, not in colour 2.
    s.gc->ChangeColor(2);
    // Skin 5 comes first although it is already on: choosing it again must keep its choice 2. Skin
    // 0 comes last because the ChangeColor after the loop acts on it.
    for (const Case c : {Case{5, 10.f, 2, 2, 2}, Case{16, 8.f, 0, 1, 2}, Case{0, 10.f, 0, 0, 0}}) {
        SCOPED_TRACE(c.skin);
        s.gc->ChangeSkin(c.skin);
        const size_t k = size_t(c.skin);
        for (int cell : {1, 2}) {
            GameObject* obj = s.lc->blockList[size_t(cell)].get();
            EXPECT_EQ(obj, staying[size_t(cell - 1)]) << "restyled in place, not rebuilt";
            const std::vector<MaterialPtr>& slots = Body(obj)->sharedMaterials();
            ASSERT_EQ(slots.size(), 4u);
            EXPECT_EQ(Body(obj)->mesh, t.meshTypes[k]);
            // Slots are compared as pointers. The blocks must wear the table's own materials,
            // since an equal copy would miss a later recolour of the shared one.
            EXPECT_EQ(slots[0], t.boxMats[k]);
            EXPECT_EQ(slots[1], t.arrowMats[k]);
            EXPECT_EQ(slots[2], t.frontMats[k]);
            EXPECT_EQ(slots[3], t.backMats[k]);
            EXPECT_FLOAT_EQ(obj->transform()->localScale().x, c.scale);
        }
        // Once per skin is enough, as both remaining blocks share these materials.
        EXPECT_EQ(t.boxMats[k]->color(), Collection(c.skin)[size_t(c.body)]);
        EXPECT_EQ(t.frontMats[k]->color(), Collection(c.skin)[size_t(c.front)]);
        EXPECT_EQ(t.backMats[k]->color(), Collection(c.skin)[size_t(c.back)]);
        EXPECT_EQ(Body(left)->mesh, leftMesh) << "a block that has left is not touched";
        EXPECT_EQ(Body(left)->sharedMaterials(), leftSlots);
        EXPECT_EQ(Body(puzzle)->mesh, puzzleMesh) << "the puzzle block keeps its own look";
        EXPECT_EQ(Body(puzzle)->sharedMaterials(), puzzleSlots);
        EXPECT_FLOAT_EQ(puzzle->transform()->localScale().x, puzzleScale);
    }
    // A colour choice in the middle of the level recolours the board at once.
    s.gc->ChangeColor(3);
    EXPECT_EQ(t.boxMats[0]->color(), Collection(0)[3]);
    EXPECT_EQ(Body(s.lc->blockList[1].get())->sharedMaterials()[0], t.boxMats[0]);
}

TEST_F(SkinLook, RandomColouringMakesAtMostFourMaterialsOfTheSkinsColours) {
    const uint32_t seed = TestSeed(11);
    Random::Engine().InitState(seed);
    // The sizes give 5 x 6 x 1 = 30 cells, so 30 codes must follow. The first code gets no bar
    // because the size prefix already ends in one.
    TestScene& s = Make("5|6|1|" + [] {
        std::string codes;
        for (int i = 0; i < 30; ++i) codes += i ? "|1" : "1";
        return codes;
    }());
    ASSERT_TRUE(s.WaitForPlay());
    // Choice 4 is the random one; the colours it may hand out are 0 to 3, as checked below.
    s.gc->ChangeColor(4);
    std::set<Material*> used;
    for (int cell = 0; cell < 30; ++cell) {
        const std::vector<MaterialPtr>& slots = Body(s.lc->blockList[size_t(cell)].get())->sharedMaterials();
        EXPECT_EQ(slots[0], slots[2]) << "cell " << cell << " seed " << seed;
        EXPECT_EQ(slots[0], slots[3]) << "cell " << cell << " seed " << seed;
        // The set counts material objects, not colours: thirty separate copies in four colours
        // would break the limit of four.
        used.insert(slots[0].get());
    }
    EXPECT_LE(used.size(), 4u) << "seed " << seed;
    // With equal chances, all 30 blocks share one colour only once in 4^29 runs, so a single
    // material means that nothing was drawn.
    EXPECT_GE(used.size(), 2u) << "30 draws of four colours: seed " << seed;
    const std::vector<Color>& colours = Collection(0);
    for (Material* m : used) {
        EXPECT_NE(m, s.scene.skins->tables().boxMats[0].get()) << "copies, not the shared material";
        // The search stops before index 4 and returns that end when it finds nothing, so a colour
        // from index 4 onwards fails too.
        EXPECT_NE(std::find(colours.begin(), colours.begin() + 4, m->color()), colours.begin() + 4);
    }
}

// What start-up makes of damaged stored choices: logged, and the defaults of a fresh game.
TEST_F(SkinLook, DamagedStoredChoicesFallBack) {
    struct Case {
        const char* what;
        std::function<void()> store;
        int selected;
        std::vector<int> colours;
    };
    const std::vector<int> zeros(13, 0);
    std::vector<int> kept(13, 0);
    kept[2] = 5;
    const Case cases[] = {
        {"a text", [] { PlayerPrefs::SetString(keys::kSelectedSkin, "gold"); }, 0, zeros},
        {"past the catalogue", [] { PlayerPrefs::SetInt(keys::kSelectedSkin, 99); }, 0, zeros},
        {"negative", [] { PlayerPrefs::SetInt(keys::kSelectedSkin, -3); }, 0, zeros},
        {"not owned", [] { PlayerPrefs::SetInt(keys::kSelectedSkin, 7); }, 0, zeros},
        {"owned",
         [] {
             // The same 7 as in the case before, but now the stored list of unlocked skins holds
             // it.
             PlayerPrefs::SetInt(keys::kOldSkin, 1);
             PackedIntArray::Set(keys::kUnlockedSkins, std::vector<int>{0, 7});
             PlayerPrefs::SetInt(keys::kSelectedSkin, 7);
         },
         7, zeros},
        {"colours not Base64", [] { PlayerPrefs::SetString(keys::kCustomColorIds, "%%%"); }, 0, zeros},
        {"colours too short",
         [] {
             // Three entries for thirteen skins: the 5 at index 2 is kept and the ten missing
             // entries become 0.
             PackedIntArray::Set(keys::kCustomColorIds, std::vector<int>{0, 0, 5});
         },
         0, kept},
        {"colours too long and negative",
         [] {
             // Twenty entries: the seven past the thirteenth are dropped and each -1 becomes 0,
             // which leaves the same list as the short one.
             std::vector<int> v(20, -1);
             v[2] = 5;
             PackedIntArray::Set(keys::kCustomColorIds, v);
         },
         0, kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new store, and its damage is written before Make, so start-up
        // meets it.
        PlayerPrefs::OpenInMemory();
        SkipTutorials();
        c.store();
        TestScene& s = Make("1|3|1|1|1|1");
        ASSERT_TRUE(s.WaitForPlay());
        EXPECT_EQ(s.data->skins.Selected(), c.selected);
        EXPECT_EQ(s.data->skins.ColorChoices(), c.colours);
        const size_t k = size_t(c.selected);
        // The fallback has to reach the board as well as the data: the block wears the mesh of the
        // skin that was settled on.
        EXPECT_EQ(Body(s.lc->blockList[0].get())->mesh, s.scene.skins->tables().meshTypes[k]);
        scene.reset();
    }
}

}  // namespace
}  // namespace quillow::test
