/*
 * Turns UTF-8 text into textured quads over one shared glyph atlas. Layout decodes the text, gives
 * each codepoint a face, shapes runs in font units, has the glyphs rasterised at a whole pixel
 * size, then breaks lines and places quads. A face's position in faces_ is both its rank and part
 * of every glyph key, so faces are appended and never reordered. When the atlas overflows it is
 * emptied and generation_ goes up, which makes the quads of earlier layouts stale. Nothing here
 * locks, so calls on one font must not overlap.
 */
#include "platform/render/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>
#include <stb_rect_pack.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/engine/log.h"

namespace quillow {

namespace {
// The atlas starts small and doubles when a window's text sizes need more room (a 4K window's
// titles alone fill 1024 x 1024), up to 4096 x 4096.
constexpr int kAtlasSize = 1024;
constexpr int kMaxAtlasSize = 4096;
constexpr int kMinSize = 4, kMaxSize = 160;
// Faces fontconfig may add for scripts the first faces lack; bounds memory on odd input.
constexpr size_t kMaxFaces = 12;

int SizeKey(float pixelSize) {
    return std::clamp(int(std::lround(pixelSize)), kMinSize, kMaxSize);
}
// The glyph id fills the low 32 bits, the face the next 8 and the size the rest, so a face index
// must stay below 256. Size 16, face 1, glyph 5 gives 0x100100000005. Going through uint32_t first
// keeps a negative int from spreading its sign over the upper bits.
uint64_t GlyphKey(int size, int face, uint32_t glyph) {
    return (uint64_t(uint32_t(size)) << 40) | (uint64_t(uint32_t(face)) << 32) | glyph;
}

// Spaces, ASCII punctuation and combining marks stay in the face of the run around them, so a
// word's kerning and a mark's placement are not split across faces.
bool JoinsRun(uint32_t cp) {
    if (cp == ' ' || cp == 0xA0) return true;
    // Below 128 the value is within the range isalnum accepts. Letters and digits return false, so
    // they choose their face afresh, starting from the first.
    if (cp < 128) return !std::isalnum(int(cp));
    hb_unicode_general_category_t cat = hb_unicode_general_category(hb_unicode_funcs_get_default(), cp);
    return cat == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           cat == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           cat == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

struct FontFile {
    std::filesystem::path file;
    int index = 0;
};

// The file fontconfig matches for `pattern` (a fontconfig name such as "Quicksand:bold"); when
// `family` is given, only if the match really is that family (fontconfig always offers some
// face), and when `codepoint` is given, only if the face has it.
std::optional<FontFile> MatchFont(const char* pattern, const char* family, uint32_t codepoint = 0) {
    // FcInit does nothing once the configuration is loaded, so every call may make it.
    if (!FcInit()) return std::nullopt;
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!p) return std::nullopt;
    if (codepoint) {
        FcCharSet* cs = FcCharSetCreate();
        FcCharSetAddChar(cs, codepoint);
        FcPatternAddCharSet(p, FC_CHARSET, cs);
        // The pattern holds its own reference to the set, so the local one can go at once.
        FcCharSetDestroy(cs);
    }
    // FcFontMatch expects both substitutions to be done first: the configuration's rules, then
    // defaults for whatever is still unset.
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, p, &result);
    FcPatternDestroy(p);
    if (!match) return std::nullopt;
    std::optional<FontFile> out;
    FcChar8* file = nullptr;
    FcChar8* matchedFamily = nullptr;
    FcCharSet* charset = nullptr;
    int index = 0;
    // Only the match's first family name is compared, ignoring case. The strings and the charset
    // read here belong to `match`.
    const bool familyOk =
        !family || (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
                    FcStrCmpIgnoreCase(matchedFamily, reinterpret_cast<const FcChar8*>(family)) == 0);
    const bool hasChar =
        !codepoint || (FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch &&
                       FcCharSetHasChar(charset, codepoint));
    if (familyOk && hasChar && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // The path is copied into `out` here because `file` points into `match`, which is
        // destroyed below. The index stays 0 when the match names none.
        out = FontFile{reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(match);
    return out;
}
}  // namespace

// One loaded font file, opened by both FreeType and HarfBuzz over the same bytes.
struct Font::Face {
    std::filesystem::path file;
    int index = 0;
    // Neither library copies these, so they must stay unchanged and in place for as long as ft and
    // hb exist.
    std::vector<unsigned char> bytes;
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;                     // at its units per em: shaping is done once for every size
    float ascent = 0, descent = 0, lineGap = 0;  // font units, descent negative
    int sizeKey = 0;                             // the pixel size ft is set to
    // Font units to pixels at a pixel size of 1, measured like the text's line box
    // (ascent to descent), the same for every face so fallback glyphs match the first face.
    float UnitScale() const { return 1.0f / (ascent - descent); }
    // The body runs before the members are destroyed, so both handles are closed while `bytes` is
    // still there. FT_Done_Face also needs the library open, which ~Font sees to.
    ~Face() {
        if (hb) hb_font_destroy(hb);
        if (ft) FT_Done_Face(ft);
    }
};

// The context points into `nodes` and into itself, so after stbrp_init_target neither may be
// moved, copied or resized.
struct Font::Packer {
    stbrp_context context{};
    std::vector<stbrp_node> nodes;
};

// The position of a value in the result is the cluster index used by shaping and line breaking.
// After a malformed sequence decoding moves on by one byte only, so a cut-off E2 82 at the end
// gives two U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // The length check comes before the continuation bytes are read, so a sequence cut short
        // never reads past the end.
        if (len == 0 || i + size_t(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The lead byte gives its low bits and each continuation byte six more: C3 A9 is 0x03
        // shifted left by 6, plus 0x29, which is U+00E9.
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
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

// The cache holds no ownership: the font lives while some caller keeps it, and the next call after
// the last one lets go loads it again. A failed load is not remembered either.
std::shared_ptr<Font> Font::Default(std::string* error) {
    static std::weak_ptr<Font> cached;
    if (auto f = cached.lock()) return f;
    // The game's face first (Debian's fonts-quicksand), then whatever sans face the system has.
    std::vector<std::filesystem::path> files;
    // Two patterns can match the same file, which would otherwise be loaded twice.
    auto add = [&](std::optional<FontFile> f) {
        if (f && std::find(files.begin(), files.end(), f->file) == files.end()) files.push_back(f->file);
    };
    // Only this match has to be the named family. The two after it take whatever fontconfig
    // offers.
    add(MatchFont("Quicksand:bold", "Quicksand"));
    add(MatchFont("sans-serif:bold", nullptr));
    add(MatchFont("sans-serif", nullptr));
    if (files.empty()) {
        if (error) *error = "fontconfig offers no Quicksand or sans-serif face";
        return nullptr;
    }
    std::string problems;
    auto f = Load(files, &problems);
    if (!f) {
        if (error) *error = problems;
        return nullptr;
    }
    // Set only here, so a font made through Load directly keeps to the files it was given.
    f->askFontconfig_ = true;
    for (const auto& face : f->faces_) Log("Font: " + face->file.string());
    cached = f;
    return f;
}

// A failed start leaves library_ null. AddFace then turns down every file and Load returns null,
// so the failure still reaches the caller.
Font::Font() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) == 0) library_ = lib;
}

// Appends one face, or leaves faces_ as it was and adds a reason to `problems`, which collects
// them over several files.
bool Font::AddFace(const std::filesystem::path& file, int index, std::string& problems) {
    std::ifstream in(file, std::ios::binary);
    if (!in || !library_) {
        problems += "cannot read font " + file.string() + "; ";
        return false;
    }
    auto face = std::make_unique<Face>();
    face->file = file;
    face->index = index;
    face->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Bitmap-only faces are turned down because any pixel size may be requested, and a line box of
    // zero or less because UnitScale divides by it.
    if (face->bytes.empty() ||
        FT_New_Memory_Face(static_cast<FT_Library>(library_), face->bytes.data(), FT_Long(face->bytes.size()),
                           index, &face->ft) != 0 ||
        !FT_IS_SCALABLE(face->ft) || face->ft->ascender - face->ft->descender <= 0) {
        problems += "not a usable font: " + file.string() + "; ";
        return false;
    }
    // The blob refers to `bytes` without copying. Each HarfBuzz object holds a reference to the
    // one below it, so the local blob and face are released as soon as the next object is made.
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(face->bytes.data()),
                                     unsigned(face->bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* hbFace = hb_face_create(blob, unsigned(index));
    hb_blob_destroy(blob);
    // With no scale set, a HarfBuzz font reports positions in font units, which is what UnitScale
    // expects.
    face->hb = hb_font_create(hbFace);
    hb_face_destroy(hbFace);
    face->ascent = float(face->ft->ascender);
    face->descent = float(face->ft->descender);
    // What the face's line height adds beyond the line box: ascender 1000, descender -250 and
    // height 1300 leave 1300 - 1000 - 250 = 50.
    face->lineGap = float(face->ft->height - face->ft->ascender + face->ft->descender);
    faces_.push_back(std::move(face));
    return true;
}

// `error` is written only when no face loads; files skipped beside a good one go unreported.
std::shared_ptr<Font> Font::Load(const std::vector<std::filesystem::path>& files, std::string* error) {
    // The constructor is private, so make_shared cannot reach it.
    std::shared_ptr<Font> font(new Font());
    std::string problems;
    for (const auto& file : files) font->AddFace(file, 0, problems);
    if (font->faces_.empty()) {
        if (error) *error = problems.empty() ? "no font files given" : problems;
        return nullptr;
    }
    // ResetAtlas creates the texture at this size, so it has to be set first.
    font->atlasSize_ = kAtlasSize;
    font->ResetAtlas();
    return font;
}

Font::~Font() {
    // FT_Done_FreeType closes any face still open, and ~Face would then close it a second time, so
    // the faces go first.
    faces_.clear();
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

const std::filesystem::path& Font::fontFile(int face) const {
    // at() throws std::out_of_range for an index that is not a loaded face.
    return faces_.at(size_t(face))->file;
}

// Empties the atlas at atlasSize_, making a new texture only when that size has changed. The glyph
// table is cleared with the pixels, since its coordinates no longer hold.
void Font::ResetAtlas() {
    if (!atlas_ || atlas_->width() != atlasSize_) {
        // A draw list of this frame may still point at the smaller atlas: it stays alive.
        if (atlas_) retired_.push_back(atlas_);
        atlas_ = std::make_shared<Texture>(atlasSize_, atlasSize_, TextureFormat::Alpha8);
    }
    // PackGlyphs writes glyph pixels but not the padding, so old pixels left here would show up in
    // the gaps between new glyphs.
    std::fill(atlas_->pixels().begin(), atlas_->pixels().end(), 0);
    pack_ = std::make_unique<Packer>();
    // stb_rect_pack needs at least one node per pixel of width to place rectangles without
    // rounding their widths.
    pack_->nodes.resize(size_t(atlasSize_));
    // One pixel of padding right and below each glyph keeps neighbours out of its filtering.
    stbrp_init_target(&pack_->context, atlasSize_ - 1, atlasSize_ - 1, pack_->nodes.data(),
                      int(pack_->nodes.size()));
    glyphs_.clear();
    ++generation_;
    atlas_->MarkChanged();
}

// The lowest index wins, which is what makes the load order a preference. FreeType returns glyph 0
// for a codepoint the face lacks.
int Font::FaceFor(uint32_t cp) const {
    for (size_t i = 0; i < faces_.size(); ++i)
        if (FT_Get_Char_Index(faces_[i]->ft, cp) != 0) return int(i);
    return -1;
}

// May append to faces_, which leaves existing indexes and glyph keys valid. Once kMaxFaces are
// loaded, fontconfig is no longer asked.
int Font::FaceForOrFind(uint32_t cp) {
    int face = FaceFor(cp);
    if (face >= 0 || !askFontconfig_ || faces_.size() >= kMaxFaces) return face;
    if (std::find(notInAnyFace_.begin(), notInAnyFace_.end(), cp) != notInAnyFace_.end()) return -1;
    std::optional<FontFile> found = MatchFont("sans-serif:bold", nullptr, cp);
    std::string problems;
    // The new face is checked again through FreeType, because fontconfig's character set and the
    // font's own table can differ. If the glyph is missing after all, the codepoint goes on the
    // list below and is not looked up again.
    if (found && AddFace(found->file, found->index, problems) &&
        FT_Get_Char_Index(faces_.back()->ft, cp) != 0) {
        Log("Font: " + found->file.string() + " for U+" + [&] {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%04X", unsigned(cp));
            return std::string(hex);
        }());
        return int(faces_.size() - 1);
    }
    notInAnyFace_.push_back(cp);
    return -1;
}

// Looks at loaded faces only, so it can be false for a codepoint that shaping would still find
// through fontconfig.
bool Font::HasGlyph(uint32_t cp) const {
    return FaceFor(cp) >= 0;
}

// Works in two passes: first a face for each codepoint, then one HarfBuzz call for each stretch
// with the same face. `cps` is edited in place where "?" stands in, but never changes length, so
// clusters index the caller's vector too.
std::vector<Font::ShapedGlyph> Font::ShapeCodepoints(std::vector<uint32_t>& cps) {
    std::vector<ShapedGlyph> out;
    out.reserve(cps.size());
    // One face per codepoint; a codepoint no face has shows as "?".
    std::vector<int> faceOf(cps.size(), -1);
    int current = -1;
    for (size_t i = 0; i < cps.size(); ++i) {
        // A control keeps face -1, which yields no glyph and also splits the run around it.
        if (cps[i] < 32 || cps[i] == 0x7F) {
            current = -1;
            continue;
        }
        // A comma after a letter from a fallback face stays in that face if it has one; the next
        // Latin letter searches from the first face again.
        if (current >= 0 && JoinsRun(cps[i]) && FT_Get_Char_Index(faces_[size_t(current)]->ft, cps[i]) != 0) {
            faceOf[i] = current;
            continue;
        }
        int face = FaceForOrFind(cps[i]);
        if (face < 0) {
            cps[i] = '?';
            // If no face has "?" either, this stays -1 and the codepoint is passed over like a
            // control.
            face = FaceFor('?');
        }
        faceOf[i] = current = face;
    }
    hb_buffer_t* buffer = hb_buffer_create();
    for (size_t begin = 0; begin < cps.size();) {
        if (faceOf[begin] < 0) {
            ++begin;
            continue;
        }
        size_t end = begin + 1;
        while (end < cps.size() && faceOf[end] == faceOf[begin]) ++end;
        const Face& face = *faces_[size_t(faceOf[begin])];
        hb_buffer_clear_contents(buffer);
        // The whole text is the context, so shaping at a run's edge sees its neighbours.
        hb_buffer_add_utf32(buffer, cps.data(), int(cps.size()), unsigned(begin), int(end - begin));
        // Clearing the buffer also dropped the last run's direction and script, so they are
        // guessed again, and only after the run's text is in.
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(face.hb, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        const float unit = face.UnitScale();
        for (unsigned g = 0; g < count; ++g) {
            ShapedGlyph s;
            s.face = faceOf[begin];
            // After shaping, HarfBuzz's `codepoint` field holds a glyph id. `cluster` counts from
            // the start of `cps`, not of the run, because the whole array was passed in.
            s.glyph = info[g].codepoint;
            s.cluster = info[g].cluster;
            // An advance of 600 units in a face with a line box of 1250 becomes 0.48, or 9.6
            // pixels at a size of 20.
            s.advance = float(pos[g].x_advance) * unit;
            s.xOffset = float(pos[g].x_offset) * unit;
            s.yOffset = float(pos[g].y_offset) * unit;
            out.push_back(s);
        }
        begin = end;
    }
    hb_buffer_destroy(buffer);
    return out;
}

std::vector<Font::ShapedGlyph> Font::Shape(std::string_view text) {
    std::vector<uint32_t> cps = DecodeUtf8(text);
    return ShapeCodepoints(cps);
}

// Rasterises every wanted glyph, packs them in one call beside those already placed, then copies
// them in. False means some found no room; the ones that did are stored all the same.
bool Font::PackGlyphs(int sizeKey, const std::vector<GlyphRef>& wanted) {
    struct Pending {
        GlyphRef ref;
        Glyph glyph;
        // A copy, because the face has a single glyph slot that the next FT_Load_Glyph overwrites.
        std::vector<unsigned char> pixels;
        int width, height;
    };
    std::vector<Pending> pending;
    std::vector<stbrp_rect> rects;
    for (const GlyphRef& ref : wanted) {
        Face& face = *faces_[size_t(ref.face)];
        if (face.sizeKey != sizeKey) {
            // The line box (ascent to descent) is sizeKey pixels, as the layout measures it.
            FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, FT_Long(sizeKey) * 64, 0, 0};
            // The request is in 64ths of a pixel. If the face refuses it, its glyphs get no entry,
            // and Layout moves the pen past them without drawing.
            if (FT_Request_Size(face.ft, &request) != 0) continue;
            face.sizeKey = sizeKey;
        }
        // Light hinting shifts outlines only vertically, so the unhinted advances from shaping
        // still fit the bitmaps.
        if (FT_Load_Glyph(face.ft, ref.glyph, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0 ||
            FT_Render_Glyph(face.ft->glyph, FT_RENDER_MODE_LIGHT) != 0) {
            // Kept as an empty glyph so a broken one is not tried again on every layout.
            glyphs_[GlyphKey(sizeKey, ref.face, ref.glyph)] = Glyph{};
            continue;
        }
        const FT_Bitmap& bm = face.ft->glyph->bitmap;
        Pending p{ref, {}, {}, int(bm.width), int(bm.rows)};
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) p.width = p.height = 0;  // colour glyphs: none drawn
        p.pixels.resize(size_t(p.width) * size_t(p.height));
        // Copied row by row, since FreeType's pitch may be wider than the glyph.
        for (int y = 0; y < p.height; ++y)
            std::copy_n(bm.buffer + std::ptrdiff_t(y) * bm.pitch, p.width,
                        p.pixels.begin() + std::ptrdiff_t(y) * p.width);
        p.glyph.x0 = float(face.ft->glyph->bitmap_left);
        // bitmap_top counts up from the baseline while Glyph runs down: a top of 12 with 15 rows
        // gives y0 = -12 and y1 = 3.
        p.glyph.y0 = -float(face.ft->glyph->bitmap_top);
        p.glyph.x1 = p.glyph.x0 + float(p.width);
        p.glyph.y1 = p.glyph.y0 + float(p.height);
        stbrp_rect r{};
        r.id = int(pending.size());
        // The extra pixel is the padding. A space becomes 1 x 1 and so gets an entry like any
        // other glyph.
        r.w = p.width + 1;
        r.h = p.height + 1;
        rects.push_back(r);
        pending.push_back(std::move(p));
    }
    // Nothing was rasterised, so the atlas is unchanged and the caller has no reason to start it
    // over.
    if (rects.empty()) return true;
    const bool allFit = stbrp_pack_rects(&pack_->context, rects.data(), int(rects.size())) != 0;
    auto& pixels = atlas_->pixels();
    const float side = float(atlasSize_);
    for (const stbrp_rect& r : rects) {
        if (!r.was_packed) continue;
        Pending& p = pending[size_t(r.id)];
        for (int y = 0; y < p.height; ++y)
            std::copy_n(p.pixels.begin() + std::ptrdiff_t(y) * p.width, p.width,
                        pixels.begin() + std::ptrdiff_t(r.y + y) * atlasSize_ + r.x);
        // The padding is left out: a glyph 10 wide at x 512 in a 1024 atlas runs from 0.5 to 522 /
        // 1024.
        p.glyph.s0 = float(r.x) / side;
        p.glyph.t0 = float(r.y) / side;
        p.glyph.s1 = float(r.x + p.width) / side;
        p.glyph.t1 = float(r.y + p.height) / side;
        glyphs_[GlyphKey(sizeKey, p.ref.face, p.ref.glyph)] = p.glyph;
    }
    atlas_->MarkChanged();
    return allFit;
}

// Must run before generation_ is read or GetGlyph is called for a layout, because it may empty the
// atlas and bring back only printable ASCII and this text's glyphs.
void Font::EnsureGlyphs(int sizeKey, const std::vector<ShapedGlyph>& shaped) {
    auto ascii = [&](std::vector<GlyphRef>& into) {
        for (uint32_t c = 32; c < 127; ++c)
            if (FT_UInt g = FT_Get_Char_Index(faces_[0]->ft, c); g && !glyphs_.count(GlyphKey(sizeKey, 0, g)))
                into.push_back({0, g});
    };
    // A repeated letter would otherwise be rasterised and packed once per occurrence.
    auto add = [](std::vector<GlyphRef>& into, const GlyphRef& ref) {
        for (const GlyphRef& r : into)
            if (r.face == ref.face && r.glyph == ref.glyph) return;
        into.push_back(ref);
    };
    std::vector<GlyphRef> missing;
    // A new size gets the printable ASCII set at once, so typical texts need one upload.
    const FT_UInt a = FT_Get_Char_Index(faces_[0]->ft, 'a');
    // The glyph for "a" stands for the whole set: if it has no entry at this size, the size is
    // taken as new.
    if (!glyphs_.count(GlyphKey(sizeKey, 0, a))) ascii(missing);
    for (const ShapedGlyph& s : shaped)
        if (!glyphs_.count(GlyphKey(sizeKey, s.face, s.glyph))) add(missing, {s.face, s.glyph});
    if (missing.empty()) return;
    if (PackGlyphs(sizeKey, missing)) return;
    // The atlas is full: start over, in a larger one while it may grow, with what this text
    // needs; other texts lay out again when they see the new generation.
    if (atlasSize_ < kMaxAtlasSize) atlasSize_ *= 2;
    ResetAtlas();
    // `missing` is no longer enough, as the reset also dropped the glyphs of this text that were
    // already there.
    std::vector<GlyphRef> needed;
    ascii(needed);
    for (const ShapedGlyph& s : shaped) add(needed, {s.face, s.glyph});
    // The result is not used: whatever does not fit now has no entry and Layout leaves it undrawn.
    PackGlyphs(sizeKey, needed);
}

// The pointer stays good while glyphs are added, as map nodes do not move, but not past
// ResetAtlas.
const Font::Glyph* Font::GetGlyph(int sizeKey, int face, uint32_t glyph) const {
    auto it = glyphs_.find(GlyphKey(sizeKey, face, glyph));
    return it != glyphs_.end() ? &it->second : nullptr;
}

// Uses the first face alone, so fallback glyphs do not change the line pitch. Ascent 1000, descent
// -250 and gap 50 give 1300 / 1250 = 1.04, or 20.8 pixels at a size of 20.
float Font::LineHeight(float pixelSize) const {
    const Face& f = *faces_[0];
    return (f.ascent - f.descent + f.lineGap) * f.UnitScale() * pixelSize;
}

// Fills lines greedily in one pass. Ranges are half open and leave out the space or newline they
// broke at. There is always at least one line, so empty text gives one of width 0, and "a\n" gives
// two.
void Font::BreakLines(const std::vector<uint32_t>& cps, const std::vector<float>& advances, float maxWidth,
                      std::vector<LineBreak>& lines) const {
    lines.clear();
    auto widthOf = [&](size_t b, size_t e) {
        while (e > b && cps[e - 1] == ' ') --e;  // trailing spaces do not count for alignment
        float w = 0.0f;
        for (size_t i = b; i < e; ++i) w += advances[i];
        return w;
    };
    size_t start = 0;
    float width = 0.0f;
    // SIZE_MAX means the current line has no space to break at yet.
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
        float a = advances[i];
        // A codepoint inside a shaped cluster (a ligature's second letter, a mark) has no
        // advance of its own and never starts a line.
        if (maxWidth > 0.0f && cp != ' ' && a > 0.0f && width + a > maxWidth + 0.01f && i > start) {
            // With advances of 10 and a limit of 45, "aa bb" overflows at the last b: the line
            // becomes 0 to 2, the next starts at 3, and the width restarts at 10 for the b carried
            // over. The i > start test puts at least one codepoint on each line, however narrow
            // the box.
            size_t breakAt = lastSpace != SIZE_MAX ? lastSpace : i;
            lines.push_back({start, breakAt, widthOf(start, breakAt)});
            start = lastSpace != SIZE_MAX ? lastSpace + 1 : i;
            lastSpace = SIZE_MAX;
            width = 0.0f;
            for (size_t j = start; j < i; ++j) width += advances[j];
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
    const std::vector<ShapedGlyph> shaped = ShapeCodepoints(cps);
    const int sizeKey = SizeKey(pixelSize);
    EnsureGlyphs(sizeKey, shaped);
    // Read after EnsureGlyphs, which may just have raised it; an earlier value would mark this
    // layout stale from the start.
    out.atlasGeneration = generation_;
    const float k = pixelSize / float(sizeKey);
    // Each codepoint's width is the advance of the glyphs shaped for it: breaking, measuring and
    // drawing all add up the same numbers.
    std::vector<float> advances(cps.size(), 0.0f);
    for (const ShapedGlyph& s : shaped)
        if (s.cluster < advances.size()) advances[s.cluster] += s.advance * pixelSize;
    std::vector<LineBreak> lines;
    BreakLines(cps, advances, wrap ? box.width : 0.0f, lines);

    const Face& main = *faces_[0];
    const float ascent = main.ascent * main.UnitScale() * pixelSize;
    const float descent = main.descent * main.UnitScale() * pixelSize;
    const float lineHeight = LineHeight(pixelSize) * lineSpacing;
    // BreakLines always returns a line, so size() - 1 cannot wrap. The first line counts as its
    // box only: three lines at size 20 with a pitch of 20.8 take 2 x 20.8 + 20 = 61.6.
    const float totalHeight = float(lines.size() - 1) * lineHeight + (ascent - descent);

    // Relies on the order of TextAnchor: MiddleRight is 5, so column 2 and row 1.
    const int column = int(anchor) % 3;  // 0 left, 1 centre, 2 right
    const int row = int(anchor) / 3;     // 0 upper, 1 middle, 2 lower
    // With y up, this is the upper edge of the first line, and lines step down from it.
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
        // Computed from the line number rather than from the line before, so rounding does not add
        // up down the text.
        const float baseline = std::round(top - ascent - float(li) * lineHeight);
        for (const ShapedGlyph& s : shaped) {
            // Spaces and newlines at a break lie outside every range, so they neither draw nor
            // move the pen.
            if (s.cluster < line.begin || s.cluster >= line.end) continue;
            const Glyph* g = GetGlyph(sizeKey, s.face, s.glyph);
            if (g && g->x1 > g->x0 && cps[s.cluster] != ' ') {
                const float gx = x + s.xOffset * pixelSize, gy = baseline + s.yOffset * pixelSize;
                GlyphQuad q;
                // Glyph y runs down, so y1 is the lower edge: a baseline at 50 with y0 = -12 and
                // y1 = 3 gives a rect from 47, 15 high.
                q.rect = Rect{gx + g->x0 * k, gy - g->y1 * k, (g->x1 - g->x0) * k, (g->y1 - g->y0) * k};
                // Starts at the bottom row with a negative height, to match a rect that starts at
                // its lower edge.
                q.uv = Rect{g->s0, g->t1, g->s1 - g->s0, g->t0 - g->t1};
                out.quads.push_back(q);
            }
            x += s.advance * pixelSize;
        }
    }
    out.size = Vector2(maxWidth, totalHeight);
    out.lineCount = int(lines.size());
}

// Runs a full Layout and discards the quads, so it can rasterise glyphs and even reset the atlas.
// The huge width is only a filler, as wrapping is then off.
Vector2 Font::Measure(std::string_view text, float pixelSize, float maxWidth) {
    TextLayout layout;
    Layout(text, pixelSize, Rect{0, 0, maxWidth > 0 ? maxWidth : 1e9f, 0}, TextAnchor::UpperLeft,
           maxWidth > 0, 1.0f, layout);
    return layout.size;
}

}  // namespace quillow
