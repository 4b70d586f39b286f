// The glyph atlas under many large text sizes: a 4K window's titles and labels together need
// more room than the first atlas has, and must settle instead of evicting one another each frame.
#include "platform/render/font.h"

#include <gtest/gtest.h>

#include "platform/render/texture.h"

namespace quillow {
namespace {

TEST(FontAtlas, ManyLargeSizesSettleInAGrownAtlas) {
    std::string error;
    std::shared_ptr<Font> font = Font::Default(&error);
    if (!font) GTEST_SKIP() << "no font: " << error;
    const Rect box{0.f, 0.f, 4000.f, 400.f};
    TextLayout layout;
    auto layOutAll = [&] {
        for (int size = 100; size <= 160; size += 6)
            font->Layout("Continue Quillow 25K Level 12", float(size), box, TextAnchor::MiddleCenter, false,
                         1.f, layout);
    };
    layOutAll();
    const uint32_t settled = font->generation();
    layOutAll();  // a second frame of the same texts
    EXPECT_EQ(font->generation(), settled) << "the atlas was reset again: texts evict one another";
    EXPECT_GT(font->atlas()->width(), 1024);
    EXPECT_LE(font->atlas()->width(), 4096);
    // Every glyph of the last layout points inside the atlas.
    ASSERT_FALSE(layout.quads.empty());
    for (const GlyphQuad& q : layout.quads) {
        EXPECT_GE(q.uv.x, 0.f);
        EXPECT_LE(q.uv.x + q.uv.width, 1.f + 1e-5f);
    }
}

}  // namespace
}  // namespace quillow
