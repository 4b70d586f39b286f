/*
 * Checks a material's state through its name-keyed setters and typed getters: values written by
 * property name must show up in the blend factors, depth write and colour. Each test builds its
 * own materials, so none depends on another, and nothing is drawn.
 */
#include "platform/render/material.h"

#include <gtest/gtest.h>

namespace quillow {
namespace {

TEST(Material, FadeSwitchTurnsAnOpaqueMaterialTransparent) {
    Material m;
    EXPECT_FALSE(m.blends());
    EXPECT_TRUE(m.zWrite());
    EXPECT_FALSE(m.InTransparentQueue());
    m.EnableKeyword("_ALPHATEST_ON");
    // The steps of the block fade, in order.
    m.SetInt("_SrcBlend", 5);
    m.SetInt("_DstBlend", 10);
    m.SetInt("_ZWrite", 0);
    m.DisableKeyword("_ALPHATEST_ON");
    m.EnableKeyword("_ALPHABLEND_ON");
    m.DisableKeyword("_ALPHAPREMULTIPLY_ON");
    m.renderQueue = 3000;
    EXPECT_EQ(m.srcBlend(), BlendFactor::SrcAlpha);
    EXPECT_EQ(m.dstBlend(), BlendFactor::OneMinusSrcAlpha);
    EXPECT_TRUE(m.blends());
    EXPECT_FALSE(m.zWrite());
    EXPECT_TRUE(m.InTransparentQueue());
    EXPECT_TRUE(m.IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_FALSE(m.IsKeywordEnabled("_ALPHATEST_ON"));
    // One keyword is left: the alpha test one enabled at the start was removed, and disabling the
    // premultiply one, which was never enabled, adds nothing.
    EXPECT_EQ(m.keywords().size(), 1u);
    m.EnableKeyword("_ALPHABLEND_ON");  // twice is once
    EXPECT_EQ(m.keywords().size(), 1u);

    m.SetBlendMode(BlendMode::Opaque);
    EXPECT_FALSE(m.blends());
    EXPECT_TRUE(m.zWrite());
    EXPECT_EQ(m.renderQueue, kGeometryQueue);
}

TEST(Material, ColourPropertyReadsAndWritesWithAlpha) {
    Material m;
    ASSERT_TRUE(m.HasProperty("_Color"));
    m.SetColor("_Color", Color(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_EQ(m.color(), Color(0.2f, 0.4f, 0.6f, 0.5f));
    // A local copy, so the lower alpha reaches the material only when SetColor writes it back;
    // green must survive the round trip.
    Color c = m.color();
    c.a = 0.2f;
    m.SetColor(c);
    EXPECT_FLOAT_EQ(m.GetColor("_Color").a, 0.2f);
    EXPECT_FLOAT_EQ(m.GetColor("_Color").g, 0.4f);
}

TEST(Material, WithoutColourThePropertyIsAbsentAndWritesAreIgnored) {
    Material m(Shading::Unlit, false);
    EXPECT_FALSE(m.HasProperty("_Color"));
    m.SetColor(Color(1, 0, 0, 0.3f));
    EXPECT_EQ(m.color(), Color::White());
    EXPECT_TRUE(m.HasProperty("_SrcBlend"));
    // Writing an undeclared name does not create it, and reading it gives 0, not the 0.5 just
    // written.
    m.SetFloat("_Glossiness", 0.5f);  // undeclared
    EXPECT_FALSE(m.HasProperty("_Glossiness"));
    EXPECT_EQ(m.GetFloat("_Glossiness"), 0.0f);
}

TEST(Material, CopyIsAnIndependentInstance) {
    auto shared = Material::Create(Color(1, 0, 0));
    shared->EnableKeyword("K");
    Material copy(*shared);
    EXPECT_NE(copy.id(), shared->id());
    EXPECT_TRUE(copy.IsKeywordEnabled("K"));
    // From here only the copy changes; the shared material must stay red and in its own queue.
    copy.SetColor(Color(0, 1, 0));
    copy.renderQueue = 3000;
    EXPECT_EQ(shared->color(), Color(1, 0, 0));
    EXPECT_EQ(shared->renderQueue, kGeometryQueue);
}

}  // namespace
}  // namespace quillow
