// The skin dresser over hand-made blocks: one table of looks and body kinds (mesh, arrow, sign,
// body parts, scale), random colouring's copies, and endless mode's stage colours.
#include "skins/skin_dresser.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace quillow::skins {
namespace {

// Five distinct colours per skin id.
std::vector<std::vector<Color>> Collections() {
    std::vector<std::vector<Color>> c(static_cast<size_t>(kSkinCount));
    for (int id = 0; id < kSkinCount; ++id)
        for (int k = 0; k < 5; ++k)
            c[size_t(id)].push_back(Color(float(id) / 20.f, float(k) / 5.f, 0.5f, 1.f));
    return c;
}

class SkinDresserTest : public ::testing::Test {
protected:
    SkinDresserTest()
        : tables(std::make_shared<SkinTables>(MakeSkinTables(Collections()))), dresser(tables, kDefault) {}

    // The arrow block template's layout: a body renderer with body and arrow slots, then the sign.
    GameObject* Block() {
        GameObject* root = GameObject::Create("Block");
        root->transform()->SetLocalScale(Vector3(7.f));
        GameObject* body = GameObject::Create("Body", root->transform());
        body->AddComponent<MeshRenderer>()->SetSharedMaterials({templateBody, templateArrow});
        GameObject* sign = GameObject::Create("Sign", root->transform());
        sign->AddComponent<MeshRenderer>()->SetSharedMaterials({templateSign});
        return root;
    }
    static MeshRenderer* Part(GameObject* obj, int i) {
        return dynamic_cast<MeshRenderer*>(obj->GetComponentsInChildren<Renderer>(true).at(size_t(i)));
    }
    Color C(int skin, int k) const { return tables->skinColorCollections[size_t(skin)].colors[size_t(k)]; }

    static constexpr Color kDefault{0.9f, 0.6f, 0.5f, 1.f};
    World world;
    MaterialPtr templateBody = Material::Create(kDefault), templateArrow = Material::Create(Color::White()),
                templateSign = Material::Create(Color::White());
    std::shared_ptr<SkinTables> tables;
    SkinDresser dresser;
};

TEST_F(SkinDresserTest, EachKindOfBlockWearsTheSkin) {
    const MaterialPtr cell = Material::Create(Color(1, 0, 0));
    const std::vector<MaterialPtr> stage = {
        Material::Create(Color(0, 1, 0)), Material::Create(Color(0, 0, 1)), Material::Create(Color(1, 1, 0))};
    using K = BodyDress::Kind;
    struct Case {
        SkinLook look;
        K kind;
        float stageScale;
        float scale;     // the block's uniform scale after
        bool ownBody;    // body parts are the skin's box, front and back materials
        int colours[3];  // their colours (collection indices), when ownBody
        bool keepSign;
    };
    const Case cases[] = {
        {{0, 0}, K::Skin, 1, 10, true, {0, 0, 0}, false},   // a fresh install
        {{3, 2}, K::Skin, 1, 10, true, {2, 2, 2}, false},   // a colour choice colours all three
        {{13, 0}, K::Skin, 1, 10, true, {0, 1, 2}, false},  // puzzle skins tint with colours 0-2
        {{16, 3}, K::Skin, 1, 8, true, {0, 1, 2}, false},   // (a stale choice is not read)
        {{17, 0}, K::Skin, 1, 9.5f, true, {0, 1, 2}, false},
        {{18, 0}, K::Skin, 1, 8.5f, true, {0, 1, 2}, false},
        {{3, 1}, K::ColouredCell, 1, 7, false, {}, false},  // the template's scale stays
        {{15, 0}, K::ColouredCell, 1, 7, false, {}, true},  // 15 and 16 keep the template's sign
        {{16, 0}, K::ColouredCell, 1, 7, false, {}, true},
        {{16, 0}, K::Stage, 0.6f, 4.8f, false, {}, false},
        {{2, 4}, K::Stage, 0.36f, 3.6f, false, {}, false},
        {{19, 0}, K::Stage, 1, 9.5f, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("skin " + std::to_string(c.look.skin) + " kind " + std::to_string(int(c.kind)));
        const size_t s = size_t(c.look.skin);
        GameObject* obj = Block();
        BodyDress dress;
        dress.kind = c.kind;
        dress.cellMaterial = cell;
        dress.stageMats = stage;
        dress.stageScale = c.stageScale;
        dresser.Dress(*obj, c.look, dress);

        EXPECT_NEAR(obj->transform()->localScale().x, c.scale, 1e-5f);
        EXPECT_EQ(Part(obj, 0)->mesh, tables->meshTypes[s]);
        const std::vector<MaterialPtr>& slots = Part(obj, 0)->sharedMaterials();
        ASSERT_EQ(slots.size(), 4u);
        EXPECT_EQ(slots[1], tables->arrowMats[s]);
        EXPECT_EQ(Part(obj, 1)->sharedMaterials().at(0),
                  c.keepSign ? templateSign : tables->frontSignMats[s]);
        if (c.ownBody) {
            const MaterialPtr own[3] = {tables->boxMats[s], tables->frontMats[s], tables->backMats[s]};
            for (int p = 0; p < 3; ++p) {
                EXPECT_EQ(slots[size_t(p == 0 ? 0 : p + 1)], own[p]) << "part " << p;
                EXPECT_EQ(own[p]->color(), C(c.look.skin, c.colours[p])) << "part " << p;
            }
        } else if (c.kind == K::ColouredCell) {
            for (int slot : {0, 2, 3}) EXPECT_EQ(slots[size_t(slot)], cell);
        } else {
            EXPECT_EQ(slots[0], stage[0]);
            EXPECT_EQ(slots[2], stage[1]);
            EXPECT_EQ(slots[3], stage[2]);
        }
    }
}

// Random colouring: each block one of colours 0-3 on all three parts, at most four copies per
// board (never the shared material), and a new board draws its own copies.
TEST_F(SkinDresserTest, RandomColouringMakesAtMostFourCopiesPerBoard) {
    std::set<Material*> first;
    for (int i = 0; i < 30; ++i) {
        GameObject* obj = Block();
        dresser.Dress(*obj, {5, 4}, {});
        const std::vector<MaterialPtr>& slots = Part(obj, 0)->sharedMaterials();
        EXPECT_EQ(slots[0], slots[2]);
        EXPECT_EQ(slots[0], slots[3]);
        EXPECT_NE(slots[0], tables->boxMats[5]);
        const Color got = slots[0]->color();
        EXPECT_TRUE(got == C(5, 0) || got == C(5, 1) || got == C(5, 2) || got == C(5, 3));
        first.insert(slots[0].get());
    }
    EXPECT_LE(first.size(), 4u);
    EXPECT_GE(first.size(), 2u);
    dresser.StartBoard();
    GameObject* obj = Block();
    dresser.Dress(*obj, {5, 4}, {});
    EXPECT_EQ(first.count(Part(obj, 0)->sharedMaterials()[0].get()), 0u);

    // Every one of the four colours comes up (200 blocks all missing one: about 1e-25).
    std::set<int> drawn;
    for (int i = 0; i < 200; ++i) {
        GameObject* block = Block();
        dresser.Dress(*block, {5, 4}, {});
        for (int k = 0; k < 4; ++k)
            if (Part(block, 0)->sharedMaterials()[0]->color() == C(5, k)) drawn.insert(k);
    }
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2, 3}));
}

TEST_F(SkinDresserTest, StageColours) {
    // A colour skin: one copy of its box per collection colour, colours taken modulo four.
    const StageMaterials colour = dresser.MakeStageMaterials({7, 4}, 6);
    ASSERT_EQ(colour.box.size(), 5u);
    for (size_t j = 0; j < 5; ++j) {
        EXPECT_EQ(colour.box[j], colour.front[j]);
        EXPECT_EQ(colour.box[j], colour.back[j]);
        EXPECT_NE(colour.box[j], tables->boxMats[7]);
        EXPECT_EQ(colour.box[j]->color(), C(7, int(j % 4)));
    }
    EXPECT_EQ(SkinDresser::StageColourCount({7, 0}, 6), 4);
    // A special skin: fresh copies of its three materials, one set per stage colour.
    const StageMaterials special = dresser.MakeStageMaterials({14, 0}, 6);
    ASSERT_EQ(special.box.size(), 6u);
    ASSERT_EQ(special.back.size(), 6u);
    EXPECT_NE(special.box[0], special.box[1]);
    EXPECT_EQ(special.front[2]->color(), tables->frontMats[14]->color());
    EXPECT_EQ(SkinDresser::StageColourCount({14, 0}, 6), 6);
    EXPECT_EQ(SkinDresser::StageColourCount({14, 0}, 0), 1);
}

// The tables the app starts on a worker reach the scene only when they were made for the
// colours the scene asks for; each preparation is taken once, and later takes make their own.
TEST(SkinTablesTest, PreparedTablesServeOnlyTheColoursTheyWereMadeFor) {
    const std::vector<std::vector<Color>> asked = Collections();
    std::vector<std::vector<Color>> other = asked;
    other[1][0] = Color(0.1f, 0.2f, 0.3f, 1.f);
    struct Case {
        const char* name;
        const std::vector<std::vector<Color>>* prepared;  // null: nothing prepared
        const std::vector<std::vector<Color>>* taken;
    };
    const Case cases[] = {
        {"prepared for the same colours", &asked, &asked},
        {"prepared for other colours", &other, &asked},
        {"nothing prepared", nullptr, &other},
    };
    std::vector<MeshPtr> earlier;
    for (const Case& c : cases) {
        if (c.prepared) PrepareSkinTables(*c.prepared);
        const SkinTables t = TakeSkinTables(*c.taken);
        ASSERT_EQ(t.boxMats.size(), size_t(kSkinCount)) << c.name;
        EXPECT_EQ(t.boxMats[1]->color(), (*c.taken)[1][0]) << c.name;
        EXPECT_EQ(t.skinColorCollections[1].colors, (*c.taken)[1]) << c.name;
        // Every take has meshes of its own: none is handed out twice.
        for (const MeshPtr& m : earlier) EXPECT_NE(m, t.meshTypes[0]) << c.name;
        earlier.push_back(t.meshTypes[0]);
    }
}

}  // namespace
}  // namespace quillow::skins
