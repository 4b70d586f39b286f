// The game's font: the glyph atlas under many large text sizes (a 4K window's titles and labels
// together need more room than the first atlas has, and must settle instead of evicting one
// another each frame); shaping applies kerning and draws other scripts from a face that has
// them; measuring agrees with what is drawn.
#include "platform/render/font.h"

#include <gtest/gtest.h>

#include <algorithm>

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

std::shared_ptr<Font> GameFont() {
    std::string error;
    std::shared_ptr<Font> font = Font::Default(&error);
    EXPECT_TRUE(font) << "no font: " << error;
    return font;
}

TEST(FontShaping, KerningPullsPairsTogether) {
    std::shared_ptr<Font> font = GameFont();
    if (!font) return;
    for (const char* pair : {"AV", "To", "Yo"}) {
        SCOPED_TRACE(pair);
        const std::string first(pair, 1), second(pair + 1, 1);
        const float together = font->Measure(pair, 40.f).x;
        const float apart = font->Measure(first, 40.f).x + font->Measure(second, 40.f).x;
        EXPECT_LT(together, apart - 0.5f) << font->fontFile(0);
    }
}

TEST(FontShaping, OtherScriptsGetRealGlyphsFromAFaceThatHasThem) {
    std::shared_ptr<Font> font = GameFont();
    if (!font) return;
    for (const char* name : {"Анастасия", "Αλέξανδρος", "Đặng Thị Ngọc"}) {
        SCOPED_TRACE(name);
        const std::vector<uint32_t> cps = DecodeUtf8(name);
        const std::vector<Font::ShapedGlyph> glyphs = font->Shape(name);
        ASSERT_FALSE(glyphs.empty());
        for (const Font::ShapedGlyph& g : glyphs) {
            EXPECT_NE(g.glyph, 0u) << "missing-glyph box for U+" << std::hex << cps[g.cluster];
            EXPECT_NE(cps[g.cluster], uint32_t('?'));
            EXPECT_GT(g.advance, 0.f);
        }
        TextLayout layout;
        font->Layout(name, 30.f, Rect{0.f, 0.f, 800.f, 100.f}, TextAnchor::UpperLeft, false, 1.f, layout);
        EXPECT_GE(layout.quads.size(),
                  cps.size() - size_t(std::count(cps.begin(), cps.end(), uint32_t(' '))));
    }
    // A codepoint no face has shows as "?", never as nothing.
    const std::vector<Font::ShapedGlyph> unknown = font->Shape(
        "a\xF4\x8F\xBF\xBD"
        "b");  // U+10FFFD
    ASSERT_EQ(unknown.size(), 3u);
    EXPECT_NE(unknown[1].glyph, 0u);
    EXPECT_EQ(unknown[1].cluster, 1u);
}

// Wrapped text: every line drawn fits the width it was measured for, and the measured size is
// the size drawn.
TEST(FontShaping, WrappedLinesFitTheBoxTheyWereMeasuredFor) {
    std::shared_ptr<Font> font = GameFont();
    if (!font) return;
    const std::string text = "AVAVAV Tower of Yoyos WAVE Привет мир Ελληνικά";
    for (float width : {120.f, 200.f, 333.f}) {
        SCOPED_TRACE(width);
        const Vector2 measured = font->Measure(text, 24.f, width);
        TextLayout layout;
        font->Layout(text, 24.f, Rect{0.f, 0.f, width, 1000.f}, TextAnchor::UpperLeft, true, 1.f, layout);
        EXPECT_GT(layout.lineCount, 1);
        EXPECT_EQ(measured.x, layout.size.x);
        EXPECT_EQ(measured.y, layout.size.y);
        EXPECT_LE(measured.x, width + 0.01f);
        for (const GlyphQuad& q : layout.quads) EXPECT_LE(q.rect.x + q.rect.width, width + 3.f);
    }
}

}  // namespace
}  // namespace quillow
