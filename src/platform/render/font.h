// TrueType text: rasterises glyphs with stb_truetype into one shared atlas on demand (per
// pixel size, with fallback fonts for glyphs the main font lacks) and lays out UTF-8 text in a
// box with alignment and word wrapping. Fonts are loaded once and shared by every Text.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/texture.h"

namespace quillow {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct GlyphQuad {
    Rect rect;  // pixels, y up
    Rect uv;    // into the atlas; may have a negative height (atlas rows run top-down)
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    Vector2 size{0.0f};  // width of the widest line, height of all lines
    int lineCount = 0;
    uint32_t atlasGeneration = 0;  // the layout is stale once the font's generation differs
};

class Font {
public:
    // The game's font: Quicksand Bold with DejaVu Sans as fallback, loaded once. Null (and
    // an error logged by the caller) only when none of the candidate files can be read.
    static std::shared_ptr<Font> Default(std::string* error = nullptr);
    // Loads `files` in order of preference: a glyph comes from the first font that has it.
    // Files that cannot be read are skipped; null when none could be read.
    static std::shared_ptr<Font> Load(const std::vector<std::filesystem::path>& files, std::string* error);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Lays out `text` at `pixelSize` inside `box` (pixels, y up). With `wrap` lines break at
    // spaces (or inside a word longer than the box); explicit "\n" always breaks.
    void Layout(std::string_view text, float pixelSize, const Rect& box, TextAnchor anchor, bool wrap,
                float lineSpacing, TextLayout& out);
    // Size the text takes, unwrapped or wrapped at maxWidth (<= 0: no wrapping).
    Vector2 Measure(std::string_view text, float pixelSize, float maxWidth = 0.0f);
    float LineHeight(float pixelSize) const;

    const Texture* atlas() const { return atlas_.get(); }
    uint32_t generation() const { return generation_; }
    int fontCount() const { return int(faces_.size()); }
    // True when some loaded font has a glyph for the codepoint.
    bool HasGlyph(uint32_t codepoint) const;

private:
    struct Face;
    struct Glyph {
        float x0, y0, x1, y1;  // offsets from the pen, pixels, y down
        float s0, t0, s1, t1;
        float advance;
    };
    struct LineBreak {
        size_t begin, end;  // codepoint range
        float width;
    };

    Font() = default;
    const Glyph* GetGlyph(int sizeKey, uint32_t codepoint);
    void EnsureGlyphs(int sizeKey, const std::vector<uint32_t>& codepoints);
    bool PackGlyphs(int sizeKey, const std::vector<uint32_t>& codepoints);
    void ResetAtlas();
    int FaceFor(uint32_t codepoint) const;
    void BreakLines(const std::vector<uint32_t>& cps, int sizeKey, float scale, float maxWidth,
                    std::vector<LineBreak>& lines);

    std::vector<std::unique_ptr<Face>> faces_;
    std::shared_ptr<Texture> atlas_;
    int atlasSize_ = 0;                              // side of atlas_, pixels
    std::vector<std::shared_ptr<Texture>> retired_;  // the smaller atlases it grew out of (two at most)
    void* pack_ = nullptr;                           // stbtt_pack_context, kept open while the atlas has room
    std::map<uint64_t, Glyph> glyphs_;               // (size << 32) | codepoint
    uint32_t generation_ = 1;
};

// Decodes UTF-8; malformed bytes become U+FFFD so a bad string still shows something.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

}  // namespace quillow
