// Text: finds faces through fontconfig, shapes UTF-8 with HarfBuzz (kerning, other scripts,
// a fallback face per glyph the first lacks), rasterises glyphs with FreeType into one shared
// atlas on demand and lays text out in a box with alignment and word wrapping. Loaded once and
// shared by every Text; the app loads it before opening the window and stops without one.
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
    // The game's font, loaded once: the face fontconfig matches for Quicksand Bold, then its
    // bold and regular sans-serif faces; glyphs none of them has come from whichever face
    // fontconfig offers for them. Null, with the reason in `error`, when no face loads.
    static std::shared_ptr<Font> Default(std::string* error = nullptr);
    // Loads `files` in order of preference: a glyph comes from the first font that has it.
    // Files that cannot be read are skipped; null when none could be read.
    static std::shared_ptr<Font> Load(const std::vector<std::filesystem::path>& files, std::string* error);

    // One glyph of shaped text. Advances and offsets are for a pixel size of 1 (multiply by
    // the size); `cluster` is the index of the codepoint (DecodeUtf8) the glyph belongs to.
    struct ShapedGlyph {
        int face = 0;
        uint32_t glyph = 0;  // glyph id in that face; 0 is the face's missing-glyph box
        uint32_t cluster = 0;
        float advance = 0.0f, xOffset = 0.0f, yOffset = 0.0f;  // y up
    };
    // Shapes `text` run by run (one face per run, kerning and the script's own rules applied).
    // Controls such as "\n" give no glyph; a codepoint no face has shows as "?".
    std::vector<ShapedGlyph> Shape(std::string_view text);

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
    const std::filesystem::path& fontFile(int face) const;
    // True when some loaded font has a glyph for the codepoint.
    bool HasGlyph(uint32_t codepoint) const;

private:
    struct Face;
    struct Packer;
    struct Glyph {
        float x0, y0, x1, y1;  // offsets from the pen, pixels at the atlas size, y down
        float s0, t0, s1, t1;
    };
    struct GlyphRef {
        int face;
        uint32_t glyph;
    };
    struct LineBreak {
        size_t begin, end;  // codepoint range
        float width;
    };

    Font();
    bool AddFace(const std::filesystem::path& file, int index, std::string& problems);
    std::vector<ShapedGlyph> ShapeCodepoints(std::vector<uint32_t>& cps);
    const Glyph* GetGlyph(int sizeKey, int face, uint32_t glyph) const;
    void EnsureGlyphs(int sizeKey, const std::vector<ShapedGlyph>& shaped);
    bool PackGlyphs(int sizeKey, const std::vector<GlyphRef>& glyphs);
    void ResetAtlas();
    int FaceFor(uint32_t codepoint) const;
    int FaceForOrFind(uint32_t codepoint);
    void BreakLines(const std::vector<uint32_t>& cps, const std::vector<float>& advances, float maxWidth,
                    std::vector<LineBreak>& lines) const;

    void* library_ = nullptr;  // FT_Library, one per font so fonts never share FreeType state
    std::vector<std::unique_ptr<Face>> faces_;
    bool askFontconfig_ = false;          // the default font looks up faces for glyphs it lacks
    std::vector<uint32_t> notInAnyFace_;  // codepoints fontconfig had no face for, asked once
    std::shared_ptr<Texture> atlas_;
    int atlasSize_ = 0;                              // side of atlas_, pixels
    std::vector<std::shared_ptr<Texture>> retired_;  // the smaller atlases it grew out of (two at most)
    std::unique_ptr<Packer> pack_;                   // kept while the atlas has room
    std::map<uint64_t, Glyph> glyphs_;               // (size << 40) | (face << 32) | glyph id
    uint32_t generation_ = 1;
};

// Decodes UTF-8; malformed bytes become U+FFFD so a bad string still shows something.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

}  // namespace quillow
