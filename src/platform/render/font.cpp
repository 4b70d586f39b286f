/*
 * Turns UTF-8 text into textured quads, rasterising glyphs into a shared atlas as texts ask for
 * them. Layout decodes the text, rounds the size to a whole-pixel key, has EnsureGlyphs pack what
 * is missing, breaks the lines and then places a quad per visible glyph. The glyph map, the open
 * packing context and the atlas texture belong together: ResetAtlas renews them as one and raises
 * the generation. Quads from before a reset hold texture coordinates that no longer match, so a
 * layout has to be redone when its generation differs.
 */
#include "platform/render/font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace quillow {

namespace {
// The atlas starts small and doubles when a window's text sizes need more room (a 4K window's
// titles alone fill 1024 x 1024), up to 4096 x 4096.
constexpr int kAtlasSize = 1024;
constexpr int kMaxAtlasSize = 4096;
constexpr int kMinSize = 4, kMaxSize = 160;

// Glyphs are rasterised at whole sizes and Layout scales them by the rest: 17.4 px uses size 17
// drawn 1.024 times as large, 200 px uses 160 drawn 1.25 times as large.
int SizeKey(float pixelSize) {
    return std::clamp(int(std::lround(pixelSize)), kMinSize, kMaxSize);
}
uint64_t GlyphKey(int size, uint32_t cp) {
    return (uint64_t(uint32_t(size)) << 32) | cp;
}
}  // namespace

// stbtt_InitFont keeps a pointer into bytes instead of copying them, so bytes must live and stay
// unchanged as long as info is used.
struct Font::Face {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

// The lead byte gives the length and the top bits, and each continuation byte adds six more: C3 A9
// starts with 0x03 and becomes (0x03 << 6) | 0x29 = U+00E9.
std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + size_t(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Skip just the lead byte, so that a good character after it survives: C3 41 gives U+FFFD
        // and then 'A'.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

std::shared_ptr<Font> Font::Default(std::string* error) {
    // Weak, so the font is freed with its last user and a later call loads it again; a failed load
    // is not remembered either.
    static std::weak_ptr<Font> cached;
    if (auto f = cached.lock()) return f;
    auto f = Load({"/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
                   "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                   "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
                  error);
    cached = f;
    return f;
}

std::shared_ptr<Font> Font::Load(const std::vector<std::filesystem::path>& files, std::string* error) {
    std::shared_ptr<Font> font(new Font());
    std::string problems;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            problems += "cannot read font " + file.string() + "; ";
            continue;
        }
        auto face = std::make_unique<Face>();
        face->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        int offset = stbtt_GetFontOffsetForIndex(face->bytes.data(), 0);
        if (face->bytes.empty() || offset < 0 || !stbtt_InitFont(&face->info, face->bytes.data(), offset)) {
            problems += "not a TrueType font: " + file.string() + "; ";
            continue;
        }
        stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
        font->faces_.push_back(std::move(face));
    }
    if (font->faces_.empty()) {
        if (error) *error = problems.empty() ? "no font files given" : problems;
        return nullptr;
    }
    font->atlasSize_ = kAtlasSize;
    font->ResetAtlas();
    return font;
}

// Defined where Face is complete, which faces_ needs to destroy its elements; pack_ is a void
// pointer and must get its real type back before delete.
Font::~Font() {
    if (pack_) {
        stbtt_PackEnd(static_cast<stbtt_pack_context*>(pack_));
        delete static_cast<stbtt_pack_context*>(pack_);
    }
}

void Font::ResetAtlas() {
    if (pack_) {
        stbtt_PackEnd(static_cast<stbtt_pack_context*>(pack_));
        delete static_cast<stbtt_pack_context*>(pack_);
    }
    if (!atlas_ || atlas_->width() != atlasSize_) {
        // A draw list of this frame may still point at the smaller atlas: it stays alive.
        if (atlas_) retired_.push_back(atlas_);
        atlas_ = std::make_shared<Texture>(atlasSize_, atlasSize_, TextureFormat::Alpha8);
    }
    std::fill(atlas_->pixels().begin(), atlas_->pixels().end(), 0);
    auto* ctx = new stbtt_pack_context();
    // One pixel of padding keeps smooth sampling from picking up a neighbouring glyph. The context
    // writes straight into the texture's pixels, so their storage must not move while pack_ is
    // open.
    stbtt_PackBegin(ctx, atlas_->pixels().data(), atlasSize_, atlasSize_, 0, 1, nullptr);
    pack_ = ctx;
    glyphs_.clear();
    ++generation_;
    atlas_->MarkChanged();
}

// Load order is the order of preference; glyph index 0 is a font's missing-glyph box, so it counts
// as not found.
int Font::FaceFor(uint32_t cp) const {
    for (size_t i = 0; i < faces_.size(); ++i)
        if (stbtt_FindGlyphIndex(&faces_[i]->info, int(cp)) != 0) return int(i);
    return -1;
}

bool Font::HasGlyph(uint32_t cp) const {
    return FaceFor(cp) >= 0;
}

// Packs the codepoints face by face, as a packing call takes one font. What fits is stored even
// when the result is false; codepoints that no face has are left out.
bool Font::PackGlyphs(int sizeKey, const std::vector<uint32_t>& cps) {
    auto* ctx = static_cast<stbtt_pack_context*>(pack_);
    bool allFit = true;
    for (size_t f = 0; f < faces_.size(); ++f) {
        std::vector<int> mine;
        for (uint32_t cp : cps)
            if (FaceFor(cp) == int(f)) mine.push_back(int(cp));
        if (mine.empty()) continue;
        std::vector<stbtt_packedchar> packed(mine.size());
        stbtt_pack_range range{};
        range.font_size = float(sizeKey);
        range.array_of_unicode_codepoints = mine.data();
        range.num_chars = int(mine.size());
        range.chardata_for_range = packed.data();
        if (!stbtt_PackFontRanges(ctx, faces_[f]->bytes.data(), 0, &range, 1)) allFit = false;
        for (size_t i = 0; i < mine.size(); ++i) {
            const stbtt_packedchar& pc = packed[i];
            if (pc.x1 == 0 && pc.y1 == 0 && pc.xadvance == 0) continue;  // did not fit
            Glyph g;
            g.x0 = pc.xoff;
            g.y0 = pc.yoff;
            g.x1 = pc.xoff2;
            g.y1 = pc.yoff2;
            g.s0 = float(pc.x0) / float(atlasSize_);
            g.t0 = float(pc.y0) / float(atlasSize_);
            g.s1 = float(pc.x1) / float(atlasSize_);
            g.t1 = float(pc.y1) / float(atlasSize_);
            g.advance = pc.xadvance;
            glyphs_[GlyphKey(sizeKey, uint32_t(mine[i]))] = g;
        }
    }
    atlas_->MarkChanged();
    return allFit;
}

void Font::EnsureGlyphs(int sizeKey, const std::vector<uint32_t>& cps) {
    std::vector<uint32_t> missing;
    // A new size gets the printable ASCII set at once, so typical texts need one upload.
    if (!glyphs_.count(GlyphKey(sizeKey, 'a')))
        for (uint32_t c = 32; c < 127; ++c) missing.push_back(c);
    for (uint32_t cp : cps) {
        if (cp < 32 || glyphs_.count(GlyphKey(sizeKey, cp))) continue;
        // Repeated characters go in once, or each copy would take its own place in the atlas.
        if (std::find(missing.begin(), missing.end(), cp) == missing.end() && FaceFor(cp) >= 0)
            missing.push_back(cp);
    }
    if (missing.empty()) return;
    if (PackGlyphs(sizeKey, missing)) return;
    // The atlas is full: start over, in a larger one while it may grow, with what this text
    // needs; other texts lay out again when they see the new generation.
    if (atlasSize_ < kMaxAtlasSize) atlasSize_ *= 2;
    ResetAtlas();
    std::vector<uint32_t> needed;
    for (uint32_t c = 32; c < 127; ++c) needed.push_back(c);
    for (uint32_t cp : cps)
        if (cp >= 127 && FaceFor(cp) >= 0 && std::find(needed.begin(), needed.end(), cp) == needed.end())
            needed.push_back(cp);
    PackGlyphs(sizeKey, needed);
}

// Looks up but does not rasterise, so EnsureGlyphs has to run first. The pointer holds until
// ResetAtlas clears the map; adding glyphs does not move it.
const Font::Glyph* Font::GetGlyph(int sizeKey, uint32_t cp) {
    auto it = glyphs_.find(GlyphKey(sizeKey, cp));
    if (it != glyphs_.end()) return &it->second;
    it = glyphs_.find(GlyphKey(sizeKey, '?'));
    return it != glyphs_.end() ? &it->second : nullptr;
}

float Font::LineHeight(float pixelSize) const {
    const Face& f = *faces_[0];
    float scale = stbtt_ScaleForPixelHeight(&f.info, pixelSize);
    return float(f.ascent - f.descent + f.lineGap) * scale;
}

void Font::BreakLines(const std::vector<uint32_t>& cps, int sizeKey, float k, float maxWidth,
                      std::vector<LineBreak>& lines) {
    lines.clear();
    auto advance = [&](uint32_t cp) {
        const Glyph* g = GetGlyph(sizeKey, cp);
        return g ? g->advance * k : 0.0f;
    };
    auto widthOf = [&](size_t b, size_t e) {
        while (e > b && cps[e - 1] == ' ') --e;  // trailing spaces do not count for alignment
        float w = 0.0f;
        for (size_t i = b; i < e; ++i) w += advance(cps[i]);
        return w;
    };
    size_t start = 0;
    float width = 0.0f;
    size_t lastSpace = SIZE_MAX;
    for (size_t i = 0; i < cps.size(); ++i) {
        uint32_t cp = cps[i];
        if (cp == '\n') {
            lines.push_back({start, i, widthOf(start, i)});
            start = i + 1;
            width = 0.0f;
            lastSpace = SIZE_MAX;
            continue;
        }
        if (cp == '\r') continue;
        float a = advance(cp);
        // The tolerance absorbs rounding when a box is exactly as wide as its text, and i > start
        // keeps at least one character on a line, however narrow the box.
        if (maxWidth > 0.0f && cp != ' ' && width + a > maxWidth + 0.01f && i > start) {
            size_t breakAt = lastSpace != SIZE_MAX ? lastSpace : i;
            lines.push_back({start, breakAt, widthOf(start, breakAt)});
            start = lastSpace != SIZE_MAX ? lastSpace + 1 : i;
            lastSpace = SIZE_MAX;
            width = 0.0f;
            for (size_t j = start; j < i; ++j) width += advance(cps[j]);
        }
        if (cp == ' ') lastSpace = i;
        width += a;
    }
    lines.push_back({start, cps.size(), widthOf(start, cps.size())});
}

void Font::Layout(std::string_view text, float pixelSize, const Rect& box, TextAnchor anchor, bool wrap,
                  float lineSpacing, TextLayout& out) {
    out.quads.clear();
    out.size = Vector2(0.0f);
    out.lineCount = 0;
    std::vector<uint32_t> cps = DecodeUtf8(text);
    const int sizeKey = SizeKey(pixelSize);
    EnsureGlyphs(sizeKey, cps);
    // Read after EnsureGlyphs, which may have reset the atlas and raised it.
    out.atlasGeneration = generation_;
    const float k = pixelSize / float(sizeKey);
    std::vector<LineBreak> lines;
    BreakLines(cps, sizeKey, k, wrap ? box.width : 0.0f, lines);

    const Face& main = *faces_[0];
    const float scale = stbtt_ScaleForPixelHeight(&main.info, pixelSize);
    const float ascent = float(main.ascent) * scale;
    const float descent = float(main.descent) * scale;
    const float lineHeight = LineHeight(pixelSize) * lineSpacing;
    const float totalHeight = float(lines.size() - 1) * lineHeight + (ascent - descent);

    // Relies on the enumerators' order: MiddleRight is 5, so column 2 and row 1.
    const int column = int(anchor) % 3;  // 0 left, 1 centre, 2 right
    const int row = int(anchor) / 3;     // 0 upper, 1 middle, 2 lower
    float top = row == 0   ? box.y + box.height
                : row == 1 ? box.y + box.height * 0.5f + totalHeight * 0.5f
                           : box.y + totalHeight;
    float maxWidth = 0.0f;
    for (size_t li = 0; li < lines.size(); ++li) {
        const LineBreak& line = lines[li];
        maxWidth = std::max(maxWidth, line.width);
        float x = column == 0   ? box.x
                  : column == 1 ? box.x + (box.width - line.width) * 0.5f
                                : box.x + box.width - line.width;
        // Whole pixels keep small glyphs crisp.
        x = std::round(x);
        const float baseline = std::round(top - ascent - float(li) * lineHeight);
        for (size_t i = line.begin; i < line.end; ++i) {
            uint32_t cp = cps[i];
            if (cp == '\r') continue;
            const Glyph* g = GetGlyph(sizeKey, cp);
            if (!g) continue;
            if (cp != ' ' && g->x1 > g->x0) {
                GlyphQuad q;
                // Glyph offsets run down and the box runs up, so y1 gives the bottom edge: with y0
                // -12, y1 3, k 1 and baseline 100 the quad spans 97 to 112.
                q.rect = Rect{x + g->x0 * k, baseline - g->y1 * k, (g->x1 - g->x0) * k, (g->y1 - g->y0) * k};
                q.uv = Rect{g->s0, g->t1, g->s1 - g->s0, g->t0 - g->t1};
                out.quads.push_back(q);
            }
            x += g->advance * k;
        }
    }
    out.size = Vector2(maxWidth, totalHeight);
    out.lineCount = int(lines.size());
}

// Runs a full layout, so measuring can also rasterise glyphs and reset the atlas.
Vector2 Font::Measure(std::string_view text, float pixelSize, float maxWidth) {
    TextLayout layout;
    Layout(text, pixelSize, Rect{0, 0, maxWidth > 0 ? maxWidth : 1e9f, 0}, TextAnchor::UpperLeft,
           maxWidth > 0, 1.0f, layout);
    return layout.size;
}

}  // namespace quillow
