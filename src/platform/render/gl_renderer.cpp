/*
 * Draws a World into a window through OpenGL ES 3. Render asks for the interface first, collects a
 * draw list per camera, then either copies back a stored picture of an unchanged 3D part or draws
 * it anew, smooths its edges by multisampling or by a filter pass, and lays the interface on top.
 * Meshes and textures are copied to the GPU when first drawn, found again by id, refreshed when
 * their version differs and dropped after long disuse. The off-screen targets are built on demand
 * and rebuilt when the window's size changes; a target the driver refuses is not asked for again.
 * The calls need the window's GL context to be current.
 */
#include "platform/render/gl_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/render/gradient_bands.h"
#include "platform/render/view_digest.h"
#include "platform/render/window.h"

namespace quillow {

namespace {

// The lit shaders, compiled twice: as they are, and with SHADER_DECAL for the plain-box stand-in
// of a block (Mesh::shaderDecal), whose rounded edges and decal are drawn per pixel instead of
// with triangles, and a third time with TRACE_OUTLINE too for the larger box, which also finds
// the rounded block's outline per pixel (Mesh::traceOutline), and with PAINTED_DECAL for meshes
// that keep their shape but have the decal painted on (Mesh::paintedDecal). Each is built without
// a texture read (the board's materials have none) and, when a textured material first shows up,
// again with TEXTURED. The version line is added in front.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProj;
out vec3 vNormal;
#ifdef TEXTURED
out vec2 vUv;
#endif
#if defined(SHADER_DECAL) || defined(PAINTED_DECAL)
out vec3 vLocal;
#endif
#ifdef SHADER_DECAL
uniform vec3 uViewDir;
flat out vec3 vFace;
flat out mat3 vBasis;
flat out vec3 vRay;
#endif
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vNormal = mat3(model) * aNormal;
#ifdef TEXTURED
    vUv = aUv;
#endif
#if defined(SHADER_DECAL) || defined(PAINTED_DECAL)
    vLocal = aPosition;
#endif
#ifdef SHADER_DECAL
    vFace = aNormal;
    vBasis = mat3(normalize(model[0].xyz), normalize(model[1].xyz), normalize(model[2].xyz));
    // The view ray in the block's own space: the same for every pixel of an orthographic view.
    vRay = -(uViewDir * vBasis);
#endif
    gl_Position = uViewProj * (model * vec4(aPosition, 1.0));
}
)";

// Wrapped diffuse, a sky/ground ambient, a faint highlight and rim: soft, clay-like shading.
const char* kLitFragment = R"(
precision mediump float;
in vec3 vNormal;
uniform vec4 uColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
uniform float uAlphaTex;
#endif
uniform float uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform highp vec3 uViewDir;
uniform vec3 uHalfway;  // between the light and the viewer: the highlight's direction
uniform float uRim;
uniform float uSpec;
uniform vec2 uFinish;  // the material's gloss and metallic
#if defined(SHADER_DECAL) || defined(PAINTED_DECAL)
in vec3 vLocal;
uniform vec4 uDecalColor;  // alpha 0: no decal
uniform vec2 uBox;         // half the edge, bevel radius
// Signed distance (in edges) to the decal on the face `face`, at face point p (in edges):
// an arrow pointing down on the sides, a dot underneath, a ring on top.
float DecalDistance(vec3 p, vec3 face) {
    if (abs(face.y) > 0.5) {
        float d = length(p.xz);
        return face.y < 0.0 ? d - 0.13 : abs(d - 0.165) - 0.035;
    }
    float a = -p.y;                                     // along the arrow
    float c = abs(abs(face.x) > 0.5 ? p.z : p.x);       // across it
    float shaft = max(max(-0.30 - a, a - 0.02), c - 0.085);
    // The head's slanted edges run from (0.02, 0.24) to the tip (0.32, 0).
    float edge = (c + 0.8 * a - 0.256) * 0.7809;
    float head = max(0.019 - a, edge);
    return min(shaft, head);
}
#endif
#ifdef PAINTED_DECAL
uniform vec2 uDecalFinish;  // the decal material's gloss and metallic
#endif
#ifdef SHADER_DECAL
flat in vec3 vFace;
flat in mat3 vBasis;
flat in vec3 vRay;
#endif
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 t = texture(uTex, vUv);
    t = mix(t, vec4(1.0, 1.0, 1.0, t.r), uAlphaTex);
    vec4 base = uColor * t;
#else
    vec4 base = uColor;
#endif
    vec2 finish = uFinish;
#ifdef SHADER_DECAL
    vec3 p = vLocal / (2.0 * uBox.x);
    vec3 inner = vec3(uBox.x - uBox.y);
#ifdef TRACE_OUTLINE
    // Follow the view ray from where it enters the box to the rounded block inside it (steps
    // of the distance to a rounded box); a ray that passes it shows what lies behind, so the
    // box has the rounded block's outline and its edges are shaded where the ray meets them.
    vec3 q = vLocal;
    float gap = 0.0;
    // Four steps: with two, rays that graze an edge stop short and leave pinholes.
    for (int i = 0; i < 4; ++i) {
        vec3 k = abs(q) - inner;
        gap = length(max(k, 0.0)) + min(max(k.x, max(k.y, k.z)), 0.0) - uBox.y;
        q += vRay * gap;
    }
    if (gap > 0.02 * uBox.x) discard;
#else
    // Small enough that the square outline passes: the normal at the nearest point, bending
    // over the last bevel radius before each edge as the rounded mesh's normals do.
    vec3 q = vLocal;
#endif
    // The rounded block's normal at q.
    vec3 n = normalize(vBasis * (q - clamp(q, -inner, inner)));
    float d = DecalDistance(p, vFace);
    float px = max(length(fwidth(p)), 1e-4);
    float cover = clamp(0.5 - d / px, 0.0, 1.0) * uDecalColor.a;
    base = mix(base, vec4(uDecalColor.rgb, base.a), cover);
#else
    vec3 n = normalize(vNormal);
#endif
#ifdef PAINTED_DECAL
    // The face a pixel lies over is the axis its position leans along most; the decal is laid
    // along that axis, so the face-plane coordinates place it as the decal mesh would.
    vec3 p = vLocal / (2.0 * uBox.x);
    vec3 m = abs(p);
    vec3 face = m.y >= m.x && m.y >= m.z ? vec3(0.0, sign(p.y), 0.0)
              : m.x >= m.z ? vec3(sign(p.x), 0.0, 0.0) : vec3(0.0, 0.0, sign(p.z));
    float d = DecalDistance(p, face);
    float px = max(length(fwidth(p)), 1e-4);
    float cover = clamp(0.5 - d / px, 0.0, 1.0) * uDecalColor.a;
    base = mix(base, vec4(uDecalColor.rgb, base.a), cover);
    finish = mix(uFinish, uDecalFinish, cover);
#endif
    float wrap = dot(n, uLightDir) * 0.5 + 0.5;
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 h = uHalfway;
    // Powers by multiplication: a software rasteriser turns pow() into two library calls
    // per pixel, which was a tenth of the frame on a full screen of blocks.
    float s = max(dot(n, h), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
    float s24 = s8 * s8 * s8;
    float spec = s24 * uSpec + s24 * s24 * finish.x;
    float r = 1.0 - max(dot(n, uViewDir), 0.0);
    float rim = r * r * (r * uRim + 0.3 * finish.x);
    vec3 diffuse = base.rgb * (ambient + uLightColor * (wrap * wrap));
    // A metal is its colour in light, deep where it faces away, with a broad tinted sheen.
    float facing = clamp(n.y * 0.55 + dot(n, uLightDir) * 0.75 + 0.2, 0.0, 1.0);
    vec3 metal = base.rgb * (0.32 + 0.9 * facing * facing + 0.5 * s8);
    vec3 lit = mix(diffuse, metal, finish.y) + mix(vec3(1.0), base.rgb * 1.6, finish.y) * spec + vec3(rim);
    fragColor = vec4(mix(base.rgb, lit, uLit), base.a);
}
)";

// The interface shaders, compiled once per UiShade: TEXTURED reads the quad's texture, ROUNDED
// cuts its corners; a plain rectangle needs neither. A quad's colour and size are the same at
// its four corners, so they are flat: a software rasteriser then interpolates only what varies.
const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aHalf;
layout(location = 5) in float aRadius;
uniform vec2 uScreen;
flat out vec4 vColor;
#ifdef TEXTURED
out vec2 vUv;
#endif
#ifdef ROUNDED
out vec2 vLocal;
flat out vec2 vHalf;
flat out float vRadius;
#endif
void main() {
    vColor = aColor;
#ifdef TEXTURED
    vUv = aUv;
#endif
#ifdef ROUNDED
    vLocal = aLocal;
    vHalf = aHalf;
    vRadius = aRadius;
#endif
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Rounded corners from the distance to a rounded box, antialiased over one pixel.
const char* kUiFragment = R"(
precision mediump float;
flat in vec4 vColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
uniform float uAlphaTex;
#endif
#ifdef ROUNDED
in vec2 vLocal;
flat in vec2 vHalf;
flat in float vRadius;
#endif
out vec4 fragColor;
void main() {
    vec4 c = vColor;
#ifdef TEXTURED
    vec4 t = texture(uTex, vUv);
    c *= mix(t, vec4(1.0, 1.0, 1.0, t.r), uAlphaTex);
#endif
#ifdef ROUNDED
    vec2 q = abs(vLocal) - (vHalf - vec2(vRadius));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vRadius;
    c.a *= clamp(0.5 - d, 0.0, 1.0);
#endif
    fragColor = c;
}
)";

// The edge filter: the 3D pass drawn with one sample per pixel, then this full-screen pass. Where
// the brightness steps sharply it finds the edge's direction, walks along it to where the
// staircase of pixels ends, and samples across the edge in proportion, so a slanted silhouette
// gets the gradient that several samples per pixel would give it. Flat and softly shaded
// pixels (most of the screen) are discarded after five reads and keep what the window holds.
const char* kFilterVertex = R"(
out vec2 vUv;
void main() {
    // One triangle that covers the screen: corners (-1,-1), (3,-1), (-1,3).
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kFilterFragment = R"(
precision highp float;
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;  // one pixel, in texture coordinates
out vec4 fragColor;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
float LumaAt(vec2 uv) { return Luma(textureLod(uScene, uv, 0.0).rgb); }
// The pixel and its ring are read whole, without the linear filter: a software rasteriser
// pays for four texels and their weights on every filtered read, and these sit on texel centres.
// Clamped as the sampler clamps at the window's edge.
#define LumaOff(o) Luma(texelFetch(uScene, clamp(pixel + o, ivec2(0), last), 0).rgb)
void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(uScene, 0) - 1;
    float m = Luma(texelFetch(uScene, pixel, 0).rgb);
    float n = LumaOff(ivec2(0, 1)), s = LumaOff(ivec2(0, -1));
    float e = LumaOff(ivec2(1, 0)), w = LumaOff(ivec2(-1, 0));
    float hi = max(max(max(n, s), max(e, w)), m);
    float lo = min(min(min(n, s), min(e, w)), m);
    float range = hi - lo;
    // Flat or softly shaded: the window already holds this pixel.
    if (range < max(0.04, hi * 0.125)) discard;
    float nw = LumaOff(ivec2(-1, 1)), ne = LumaOff(ivec2(1, 1));
    float sw = LumaOff(ivec2(-1, -1)), se = LumaOff(ivec2(1, -1));
    // Second differences across each axis: an edge running along x changes brightness in y.
    float acrossY = abs(nw - 2.0 * w + sw) + 2.0 * abs(n - 2.0 * m + s) + abs(ne - 2.0 * e + se);
    float acrossX = abs(nw - 2.0 * n + ne) + 2.0 * abs(w - 2.0 * m + e) + abs(sw - 2.0 * s + se);
    bool alongX = acrossY >= acrossX;
    float below = alongX ? s : w, above = alongX ? n : e;
    float stepAcross = alongX ? uTexel.y : uTexel.x;
    float edgeLuma, gradient;
    if (abs(below - m) >= abs(above - m)) {
        stepAcross = -stepAcross;
        edgeLuma = 0.5 * (below + m);
        gradient = abs(below - m);
    } else {
        edgeLuma = 0.5 * (above + m);
        gradient = abs(above - m);
    }
    vec2 along = alongX ? vec2(uTexel.x, 0.0) : vec2(0.0, uTexel.y);
    vec2 onEdge = vUv + (alongX ? vec2(0.0, 0.5 * stepAcross) : vec2(0.5 * stepAcross, 0.0));
    // Halfway between the two rows the linear filter reads the edge's mean; the staircase
    // ends where that reading leaves it.
    float limit = 0.25 * gradient;
    vec2 p1 = onEdge - along, p2 = onEdge + along;
    float d1 = LumaAt(p1) - edgeLuma, d2 = LumaAt(p2) - edgeLuma;
    bool end1 = abs(d1) >= limit, end2 = abs(d2) >= limit;
    const float kStride[6] = float[6](1.5, 2.0, 2.0, 2.0, 4.0, 8.0);
    for (int i = 0; i < 6; ++i) {
        if (end1 && end2) break;
        if (!end1) {
            p1 -= along * kStride[i];
            d1 = LumaAt(p1) - edgeLuma;
            end1 = abs(d1) >= limit;
        }
        if (!end2) {
            p2 += along * kStride[i];
            d2 = LumaAt(p2) - edgeLuma;
            end2 = abs(d2) >= limit;
        }
    }
    float dist1 = alongX ? vUv.x - p1.x : vUv.y - p1.y;
    float dist2 = alongX ? p2.x - vUv.x : p2.y - vUv.y;
    bool nearer1 = dist1 < dist2;
    float nearest = min(dist1, dist2);
    // Blend only on the side of the step that the nearer end of the staircase bends towards.
    bool bends = ((nearer1 ? d1 : d2) < 0.0) != (m < edgeLuma);
    float offset = bends ? 0.5 - nearest / (dist1 + dist2) : 0.0;
    // A lone pixel brighter or darker than its ring (a thin line) blends with it a little.
    float ring = (2.0 * (n + s + e + w) + nw + ne + sw + se) / 12.0;
    float lone = clamp(abs(ring - m) / range, 0.0, 1.0);
    lone = (3.0 - 2.0 * lone) * lone * lone;
    offset = max(offset, lone * lone * 0.6);
    vec2 uv = vUv + (alongX ? vec2(0.0, offset * stepAcross) : vec2(offset * stepAcross, 0.0));
    fragColor = vec4(textureLod(uScene, uv, 0.0).rgb, 1.0);
}
)";

// `header` goes before the source: the version line and any defines.
unsigned Compile(GLenum type, const char* header, const char* source, std::string* error) {
    // Gives back the shader's name, which the caller must delete, or 0 when it does not compile;
    // nothing is left behind in that case.
    GLuint s = glCreateShader(type);
    const char* parts[2] = {header, source};
    // The shader sources open with a newline, and GLSL ES accepts the version directive only on
    // the very first line, so it has to arrive in the header part. Null lengths mean both parts
    // end in a zero.
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A longer log is cut to this size, and GL still ends it with a zero, so it can be
        // appended as a string.
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Builds a program from one vertex and one fragment source, or returns 0 with the reason in error,
// which may be null. Both stages get the same header: an output declared under a define in the
// vertex shader then has its matching input in the fragment shader.
unsigned Link(const char* vs, const char* fs, std::string* error, const char* header = "#version 300 es\n") {
    GLuint v = Compile(GL_VERTEX_SHADER, header, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, header, fs, error);
    if (!f) {
        // The vertex shader has already compiled here and would leak if only the fragment shader's
        // failure were reported.
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it together with the program. Doing it
    // before the status check covers both the linked and the failed case.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("shader link failed: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Translates factor by factor. The switch has no default label, so a compiler that checks enum
// switches can point out a factor added later; the return after it is reached only by a value
// outside the listed ones.
GLenum GlBlend(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero:
            return GL_ZERO;
        case BlendFactor::One:
            return GL_ONE;
        case BlendFactor::DstColor:
            return GL_DST_COLOR;
        case BlendFactor::SrcColor:
            return GL_SRC_COLOR;
        case BlendFactor::OneMinusDstColor:
            return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::SrcAlpha:
            return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::DstAlpha:
            return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::SrcAlphaSaturate:
            return GL_SRC_ALPHA_SATURATE;
        case BlendFactor::OneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
    }
    return GL_ONE;
}

glm::vec3 Rgb(const Color& c) {
    return glm::vec3(c.r, c.g, c.b);
}

// The pixels of `viewport` that a world-space box covers once projected (may be empty).
Rect ScreenArea(const Bounds& box, const glm::mat4& viewProj, const Rect& viewport) {
    // The range starts inside out, so that the first corner sets both ends of it.
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (int c = 0; c < 8; ++c) {
        // The three low bits of c pick the sign on each axis: c = 5 is binary 101 and gives the
        // corner (+1, -1, +1).
        const glm::vec3 corner =
            box.center + box.extents * glm::vec3(c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1);
        const glm::vec4 clip = viewProj * glm::vec4(corner, 1.0f);
        // A corner behind a perspective camera: take the whole view rather than guess.
        if (clip.w <= 1e-6f) return viewport;
        // The division by w must come after the test above: a w near zero would throw the corner
        // far off, and a negative one would mirror it to the wrong side.
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
    }
    // Clamping to the view also settles boxes outside it: one spanning 1.2 to 1.5 in x ends as 1
    // to 1, a width of 0, which Render skips.
    lo = glm::clamp(lo, glm::vec2(-1.0f), glm::vec2(1.0f));
    hi = glm::clamp(hi, glm::vec2(-1.0f), glm::vec2(1.0f));
    // From the -1 to 1 range to pixels: in a viewport 800 wide starting at 0, the span -0.5 to 0.5
    // becomes x = 200 and width 400.
    return Rect{viewport.x + (lo.x * 0.5f + 0.5f) * viewport.width,
                viewport.y + (lo.y * 0.5f + 0.5f) * viewport.height, (hi.x - lo.x) * 0.5f * viewport.width,
                (hi.y - lo.y) * 0.5f * viewport.height};
}

// The smallest rectangle holding both. An empty one still counts with its position and would
// stretch the result, so Render leaves empty areas out and starts from the first real one.
Rect Union(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

// The lit program kind a mesh is drawn with (GlRenderer::lit_).
int LitKindOf(const Mesh& mesh) {
    // The number is an index into lit_ and into the defines in LinkLit, so the three have to
    // change together. A painted decal wins over the other flags, and traceOutline matters only
    // alongside shaderDecal: on its own it still gives kind 0.
    return mesh.paintedDecal ? 3 : !mesh.shaderDecal ? 0 : mesh.traceOutline ? 2 : 1;
}

// Frames a GPU copy may go unused before it is freed (its mesh or texture is likely gone).
constexpr uint64_t kUnusedFrames = 600;

}  // namespace

// The GPU copy of one mesh. Version 0 means that nothing has been uploaded yet. The struct does
// not delete its GL objects, so whoever erases an entry from meshes_ must delete the three names
// first.
struct GlRenderer::GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint32_t version = 0;
    uint64_t lastUsed = 0;
};

// The GPU copy of one texture. Version 0 marks an object that has never held pixels, which lets
// TextureFor tell a first fill from a replacement. As with meshes, the name must be deleted by
// hand before the entry goes.
struct GlRenderer::GpuTexture {
    GLuint id = 0;
    uint32_t version = 0;
    uint64_t lastUsed = 0;
};

// Returns null when set-up fails; the destructor then frees whatever Init had already made. The
// window is kept as a plain pointer and read on each Render, so it has to outlive the renderer.
std::unique_ptr<GlRenderer> GlRenderer::Create(Window& window, std::string* error) {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    r->window_ = &window;
    if (!r->Init(error)) return nullptr;
    return r;
}

// Stops at the first failure and leaves the partial work to the destructor.
bool GlRenderer::Init(std::string* error) {
    // Every program linked costs start-up time and a megabyte or more of the driver's memory:
    // the decal kinds wait for their first mesh (LinkLitKindsFor).
    if (!LinkLit(0, false, error)) return false;
    // In UiShade order.
    const char* uiHeaders[kUiShades] = {"#version 300 es\n", "#version 300 es\n#define ROUNDED 1\n",
                                        "#version 300 es\n#define TEXTURED 1\n",
                                        "#version 300 es\n#define TEXTURED 1\n#define ROUNDED 1\n"};
    // DrawUi picks a program with the shade's number as the index, so a header in the wrong place
    // would draw a shade with another one's features.
    for (int i = 0; i < kUiShades; ++i) {
        uiPrograms_[i].id = Link(kUiVertex, kUiFragment, error, uiHeaders[i]);
        if (!uiPrograms_[i].id) return false;
    }
    filterProgram_ = Link(kFilterVertex, kFilterFragment, error);
    if (!filterProgram_) return false;
    // A uniform that a variant does not use has the location -1, and GL ignores writes to that
    // without an error, so textured and plain shades can share one struct of locations.
    auto loc = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    for (UiProgram& up : uiPrograms_)
        up.u = {loc(up.id, "uScreen"), loc(up.id, "uTex"), loc(up.id, "uAlphaTex")};
    filterScene_ = loc(filterProgram_, "uScene");
    filterTexel_ = loc(filterProgram_, "uTexel");
    // Holds no attributes, because the filter's vertex shader makes its corners from gl_VertexID.
    // A vertex array of its own keeps attributes enabled for other draws out of that one.
    glGenVertexArrays(1, &filterVao_);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Decided once from the driver's name and its sample limit; Render falls back on this choice
    // while the setting is Auto.
    autoAntiAliasing_ = ChooseAntiAliasing(glRenderer(), int(maxSamples));

    // Made before any mesh is drawn, since Upload and DrawBatches both bind it. It has no storage
    // until DrawBatches sees how many instances there are.
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // The vertex array remembers its index buffer from this bind, while the vertex buffer is
    // remembered by each attribute pointer below. Both binds therefore come after the vertex
    // array's own.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    const GLsizei stride = sizeof(UiVertex);
    // The locations 0 to 5 and their component counts repeat the layout lines of kUiVertex, and
    // the offsets follow UiVertex; a field that changes in one place has to change in all three.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UiVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UiVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UiVertex, color));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UiVertex, local));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UiVertex, halfSize));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 1, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UiVertex, radius));
    // Unbound so that a later index buffer bind does not replace the one recorded in this vertex
    // array.
    glBindVertexArray(0);

    // What TextureFor hands out for a null texture: multiplying a colour by white leaves it as it
    // was.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Rows are packed without gaps. With GL's default alignment of 4, a one-byte-per-pixel texture
    // 5 wide would be read as 8 bytes per row and come out slanted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL keeps an error until it is read, so one check at the end covers the calls before it.
    if (glGetError() != GL_NO_ERROR) {
        if (error) *error = "OpenGL ES set-up failed";
        return false;
    }
    return true;
}

// Deletes GL objects, so the context they were made in must still be current here. The names
// tested for 0 are those that may never have been made, either because Init stopped early or
// because no frame needed them.
GlRenderer::~GlRenderer() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m->vao);
        glDeleteBuffers(1, &m->vbo);
        glDeleteBuffers(1, &m->ibo);
    }
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t->id);
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (uiVao_) glDeleteVertexArrays(1, &uiVao_);
    if (uiVbo_) glDeleteBuffers(1, &uiVbo_);
    if (uiIbo_) glDeleteBuffers(1, &uiIbo_);
    for (LitProgram& lp : lit_)
        if (lp.id) glDeleteProgram(lp.id);
    if (msaaFbo_) glDeleteFramebuffers(1, &msaaFbo_);
    if (msaaColor_) glDeleteRenderbuffers(1, &msaaColor_);
    if (msaaDepth_) glDeleteRenderbuffers(1, &msaaDepth_);
    if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
    if (resolveColor_) glDeleteRenderbuffers(1, &resolveColor_);
    for (UiProgram& up : uiPrograms_)
        if (up.id) glDeleteProgram(up.id);
    if (filterFbo_) glDeleteFramebuffers(1, &filterFbo_);
    if (filterColor_) glDeleteTextures(1, &filterColor_);
    if (filterVao_) glDeleteVertexArrays(1, &filterVao_);
    if (filterProgram_) glDeleteProgram(filterProgram_);
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (sceneColor_) glDeleteRenderbuffers(1, &sceneColor_);
}

// Builds the program of each kind the first time a mesh of that kind is in a list. It has to run
// before the batches are drawn, because the drawing code only looks at whether a program exists.
void GlRenderer::LinkLitKindsFor(const DrawList& list) {
    for (const auto* batches : {&list.opaqueBatches(), &list.transparentBatches()}) {
        for (const DrawBatch& b : *batches) {
            const int kind = LitKindOf(*b.mesh);
            if (litKindTried_[kind]) continue;
            // Set before the attempt, so a kind that fails counts as tried too; otherwise the
            // driver would compile it again, and the log would fill, on every frame.
            litKindTried_[kind] = true;
            std::string error;
            // One that fails leaves its meshes drawn by the ordinary program, not left out.
            if (!LinkLit(kind, false, &error)) {
                lit_[kind].id = 0;
                LogError("Renderer: the block program of kind " + std::to_string(kind) +
                         " could not be built; its meshes are drawn plain: " + error);
            }
        }
    }
}

// Builds one variant of the lit shaders and looks up its uniforms. The untextured kinds fill the
// first half of lit_ and the textured ones the second: with the four kinds below, kind 2 sits at 2
// and its textured form at 6.
bool GlRenderer::LinkLit(int kind, bool textured, std::string* error) {
    // In the order LitKindOf numbers them. Kind 2 needs both defines, since the outline code in
    // the fragment shader is nested inside the SHADER_DECAL part.
    static const char* const kDefines[kLitKinds] = {"", "#define SHADER_DECAL 1\n",
                                                    "#define SHADER_DECAL 1\n#define TRACE_OUTLINE 1\n",
                                                    "#define PAINTED_DECAL 1\n"};
    const std::string header =
        std::string("#version 300 es\n") + (textured ? "#define TEXTURED 1\n" : "") + kDefines[kind];
    LitProgram& lp = lit_[textured ? kLitKinds + kind : kind];
    lp.id = Link(kLitVertex, kLitFragment, error, header.c_str());
    if (!lp.id) return false;
    auto loc = [&](const char* n) { return glGetUniformLocation(lp.id, n); };
    // Filled by position, and the locations are all plain integers, so a swapped pair would
    // compile and silently send values to the wrong uniform. The order here must stay that of the
    // struct's fields.
    lp.u = {loc("uViewProj"), loc("uColor"),      loc("uTex"),  loc("uAlphaTex"), loc("uLit"),
            loc("uLightDir"), loc("uLightColor"), loc("uSky"),  loc("uGround"),   loc("uViewDir"),
            loc("uHalfway"),  loc("uRim"),        loc("uSpec"), loc("uFinish"),   loc("uDecalColor"),
            loc("uBox"),      loc("uDecalFinish")};
    return true;
}

// GL returns null when there is no current context; that becomes an empty string, since building a
// string from null is undefined.
std::string GlRenderer::glRenderer() const {
    const GLubyte* s = glGetString(GL_RENDERER);
    return s ? reinterpret_cast<const char*>(s) : "";
}

// Finds or makes the GPU copy of a mesh and refills it when the mesh's version has moved on. The
// pointer stays good until the entry is erased, because the map holds the struct through a
// unique_ptr. Leaves no vertex array bound, so callers bind the mesh's own afterwards.
GlRenderer::GpuMesh* GlRenderer::Upload(const Mesh& mesh) {
    auto& slot = meshes_[mesh.id()];
    if (!slot) {
        slot = std::make_unique<GpuMesh>();
        glGenVertexArrays(1, &slot->vao);
        glGenBuffers(1, &slot->vbo);
        glGenBuffers(1, &slot->ibo);
    }
    GpuMesh* g = slot.get();
    // Stamped even when nothing is uploaded; a mesh that never changes would otherwise be freed by
    // ReleaseUnused while still on screen.
    g->lastUsed = frame_;
    if (g->version == mesh.version()) return g;
    g->version = mesh.version();
    const size_t n = mesh.positions.size();
    // Eight floats per vertex: position, normal, texture coordinates. Vertex 2 starts at float 16,
    // its normal at 19 and its coordinates at 22. The zero fill stands in for normals or
    // coordinates the mesh has too few of.
    std::vector<float> data(n * 8, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        float* v = &data[i * 8];
        // Copies raw floats, which relies on the mesh's vectors keeping x, y and z side by side at
        // their start.
        std::memcpy(v, &mesh.positions[i], sizeof(float) * 3);
        if (i < mesh.normals.size()) std::memcpy(v + 3, &mesh.normals[i], sizeof(float) * 3);
        if (i < mesh.uvs.size()) std::memcpy(v + 6, &mesh.uvs[i], sizeof(float) * 2);
    }
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    // Must happen while this mesh's vertex array is bound, as the index buffer is part of its
    // state.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)(6 * sizeof(float)));
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Locations 3 to 6 take the four columns of the model matrix. The divisor of 1 moves them on
    // once per instance rather than per vertex. Their pointers are not set here, because they
    // depend on the batch; DrawBatches sets them before each draw.
    for (int c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(GLuint(3 + c));
        glVertexAttribDivisor(GLuint(3 + c), 1);
    }
    glBindVertexArray(0);
    return g;
}

// Returns the GL name for a texture, uploading it if its version has changed, and leaves a
// non-null texture bound to the active unit. The name can change with new pixels, so it should be
// asked for at each draw and not kept.
unsigned GlRenderer::TextureFor(const Texture* tex) {
    if (!tex) return whiteTexture_;
    auto& slot = textures_[tex->id()];
    if (!slot) {
        slot = std::make_unique<GpuTexture>();
        glGenTextures(1, &slot->id);
    }
    GpuTexture* g = slot.get();
    g->lastUsed = frame_;
    // A new slot has version 0, so its first use counts as a change but not as a replacement.
    const bool changed = g->version != tex->version();
    if (changed && g->version != 0) {
        // New pixels for a texture already drawn go into a fresh object: re-filling one that
        // a frame still in flight reads waits for that frame (the font atlas growing as a page
        // opens stalled 10-40 ms). The driver frees the old one when it is done with it.
        glDeleteTextures(1, &g->id);
        glGenTextures(1, &g->id);
    }
    // The upload and the parameters below act on whatever is bound, so the bind comes first, also
    // for an object that has just been replaced.
    glBindTexture(GL_TEXTURE_2D, g->id);
    if (changed) {
        g->version = tex->version();
        // One-channel pictures go into the red channel. The shaders turn that into white with
        // alpha t.r when uAlphaTex is 1, so whoever draws with such a texture must set that
        // uniform.
        if (tex->format() == TextureFormat::Alpha8)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, tex->width(), tex->height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                         tex->pixels().data());
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, tex->pixels().data());
        // There are no mipmaps, and GL's default minifying filter expects them: without these
        // calls the texture would be incomplete and read as black. Filter and wrap are applied
        // only together with new pixels, so a change of smooth or repeat shows with the next
        // version.
        const GLint filter = tex->smooth ? GL_LINEAR : GL_NEAREST;
        const GLint wrap = tex->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    return g->id;
}

// Expects the viewport to have been cleared to c just before, with the scissor set to it, as
// Render does.
void GlRenderer::DrawBackground(const Color& c, const Rect& vp) {
    if (settings.backgroundGradient <= 0.0f) return;
    // A gentle vertical gradient: the clear colour at the bottom, lighter at the top. Drawn as
    // scissored clears of the rows that share an 8-bit colour, the same pixels a shaded pass
    // gives at a fraction of its cost on a software rasteriser; the window is already cleared
    // to the bottom colour, so its rows are left alone.
    const GLint x = GLint(vp.x), y = GLint(vp.y);
    const GLsizei w = GLsizei(vp.width), h = GLsizei(vp.height);
    if (w <= 0 || h <= 0) return;
    // The bottom colour as the 8-bit values the window holds: 0.2 becomes 51. Comparing bytes
    // rather than floats finds the bands that would change nothing.
    const uint8_t cleared[3] = {uint8_t(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255.0f)),
                                uint8_t(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255.0f)),
                                uint8_t(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255.0f))};
    glEnable(GL_SCISSOR_TEST);
    for (const ColorBand& b :
         GradientBands(c, GradientTop(c, settings.backgroundGradient), y, h, vp.y, vp.height)) {
        if (std::equal(b.rgb, b.rgb + 3, cleared)) continue;
        // glClear ignores the viewport but keeps to the scissor, so a band is drawn by narrowing
        // the scissor to its rows.
        glScissor(x, b.firstRow, w, b.rowCount);
        // A byte divided by 255 is turned back into the same byte by GL, so a band gets exactly
        // the colour it was computed with.
        glClearColor(b.rgb[0] / 255.0f, b.rgb[1] / 255.0f, b.rgb[2] / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Back to the camera's whole rectangle, as it was on entry. The test stays enabled; Render
    // turns it off.
    glScissor(x, y, w, h);
}

// Draws one camera's list into whatever framebuffer and viewport are set. The instance matrices go
// up in one piece, the values shared by the view are given to each built program, and then each
// batch becomes one instanced draw. Depth test and culling stay on afterwards, which the later
// passes turn off for themselves.
void GlRenderer::DrawBatches(const DrawList& list, const glm::mat4& viewProj, const glm::vec3& viewDir) {
    const auto& inst = list.instances();
    if (inst.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t bytes = inst.size() * sizeof(glm::mat4);
    // The capacity is in bytes and grows to half as much again: 100 matrices need 6400 bytes and
    // get 9600, room for 150, so a slowly growing scene does not reallocate on each frame.
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = bytes + bytes / 2;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    // A second camera overwrites the same bytes in the same frame. GL lets draws already issued
    // see the old data, so the first camera's batches are not disturbed.
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), inst.data());

    // The setting points the way the light travels, and the shaders want the way back to it. It
    // must not be zero, or the normalised vector is not a number.
    const glm::vec3 toLight = -glm::normalize(glm::vec3(settings.lightDirection));
    const glm::vec3 light = Rgb(settings.lightColor) * settings.lightIntensity;
    const glm::vec3 sky = Rgb(settings.ambientSky), ground = Rgb(settings.ambientGround);
    // Both directions are constant over the view, so the halfway vector is worked out once here
    // instead of per pixel.
    const glm::vec3 halfway = glm::normalize(toLight + viewDir);
    // Comes before the uniform loop below, so that a program linked in this frame also gets the
    // view's values.
    LinkLitKindsFor(list);
    // The textured programs are built the first time a textured material is drawn; one that
    // fails to build leaves its material drawn untextured rather than not at all.
    if (!litTexturedTried_) {
        for (const auto* batches : {&list.opaqueBatches(), &list.transparentBatches()}) {
            for (const DrawBatch& b : *batches) {
                // The flag turns true in the middle of these loops: the first textured batch
                // builds the textured form of each kind, and the remaining batches fall through
                // here.
                if (litTexturedTried_ || !b.material->mainTexture) continue;
                litTexturedTried_ = true;
                std::string error;
                for (int i = 0; i < kLitKinds; ++i)
                    if (!LinkLit(i, true, &error)) lit_[kLitKinds + i].id = 0;
            }
        }
    }
    // Uniform values belong to a program, not to the context, so each one needs its own copy.
    // Slots without a program are passed over.
    for (const LitProgram& lp : lit_) {
        if (!lp.id) continue;
        const LitUniforms& u = lp.u;
        glUseProgram(lp.id);
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(u.lightDir, 1, glm::value_ptr(toLight));
        glUniform3fv(u.lightColor, 1, glm::value_ptr(light));
        glUniform3fv(u.sky, 1, glm::value_ptr(sky));
        glUniform3fv(u.ground, 1, glm::value_ptr(ground));
        glUniform3fv(u.viewDir, 1, glm::value_ptr(viewDir));
        glUniform3fv(u.halfway, 1, glm::value_ptr(halfway));
        glUniform1f(u.rim, settings.rimStrength);
        glUniform1f(u.spec, settings.specularStrength);
        glUniform1i(u.tex, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    // No program counts as current yet, so the first batch selects its own; the loop above has
    // left the last one it visited in use.
    int current = -1;

    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets a surface at exactly the depth already stored be drawn over it, where
    // GL's default would drop it.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the engine's meshes wind clockwise as seen from outside

    // Draws one batch. It sets blending, depth writes and the colours each time, since they carry
    // over from the batch before.
    auto draw = [&](const DrawBatch& b) {
        const Material& m = *b.material;
        // Upload comes before the bind below because it changes the bound vertex array and leaves
        // none.
        GpuMesh* g = Upload(*b.mesh);
        const SubMesh sm = b.mesh->GetSubMesh(b.submesh);
        if (sm.indexCount == 0 || b.instanceCount == 0) return;
        glBindVertexArray(g->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // ES 3.0 has no draw call that starts at a given instance, so the matrix attributes are
        // pointed at the batch's first matrix instead. With firstInstance 10 the four columns
        // start at bytes 640, 656, 672 and 688.
        const size_t base = size_t(b.firstInstance) * sizeof(glm::mat4);
        for (int c = 0; c < 4; ++c)
            glVertexAttribPointer(GLuint(3 + c), 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                  (void*)(base + size_t(c) * sizeof(glm::vec4)));
        const Texture* tex = m.mainTexture.get();
        // Falls back in two steps. A kind without a program becomes kind 0, and the textured form
        // is taken only if it was built. With four kinds, a textured mesh of kind 2 uses 6, then 2
        // without its texture if 6 is missing; if 2 itself failed it goes to 0 and from there to
        // 4.
        int which = LitKindOf(*b.mesh);
        if (!lit_[which].id) which = 0;
        if (tex && lit_[kLitKinds + which].id) which += kLitKinds;
        if (which != current) {
            glUseProgram(lit_[which].id);
            current = which;
        }
        const LitUniforms& u = lit_[which].u;
        const Color col = m.color();
        glUniform4f(u.color, col.r, col.g, col.b, col.a);
        glUniform1f(u.lit, m.shading == Shading::Lit ? 1.0f : 0.0f);
        glUniform2f(u.finish, m.gloss, m.metallic);
        // Remainder 0 is the ordinary program in either half, which has no decal uniforms. A batch
        // without a decal still sets the colour, with alpha 0: otherwise the decal of the last
        // batch drawn by this program would appear on it.
        if (which % kLitKinds != 0) {
            const Color dc = b.decalMaterial ? b.decalMaterial->color() : Color(0, 0, 0, 0);
            glUniform4f(u.decalColor, dc.r, dc.g, dc.b, dc.a);
            // The half edge is taken from x alone and the shader uses it on all three axes around
            // the origin, so meshes of these kinds have to be cubes centred on their origin.
            glUniform2f(u.box, b.mesh->bounds().extents.x, b.mesh->bevelRadius);
            // May be left at an old value when there is no decal: alpha 0 makes the cover 0, and
            // the decal's finish is then mixed in with no weight.
            if (b.decalMaterial)
                glUniform2f(u.decalFinish, b.decalMaterial->gloss, b.decalMaterial->metallic);
        }
        // Only a batch with a texture can have reached the textured half, so tex is not null here.
        if (which >= kLitKinds) {
            glBindTexture(GL_TEXTURE_2D, TextureFor(tex));
            glUniform1f(u.alphaTex, tex->format() == TextureFormat::Alpha8 ? 1.0f : 0.0f);
        }
        if (m.blends()) {
            glEnable(GL_BLEND);
            glBlendFunc(GlBlend(m.srcBlend()), GlBlend(m.dstBlend()));
        } else {
            glDisable(GL_BLEND);
        }
        // A material that does not write depth is still tested against it, so it is hidden by what
        // stands in front but hides nothing drawn after it.
        glDepthMask(m.zWrite() ? GL_TRUE : GL_FALSE);
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(sm.indexCount), GL_UNSIGNED_INT,
                                (void*)(size_t(sm.indexStart) * sizeof(uint32_t)), GLsizei(b.instanceCount));
    };
    // Opaque batches come first, so the transparent ones blend over a finished picture and are
    // tested against its depth. The transparent list is drawn in the order it was sorted into.
    for (const DrawBatch& b : list.opaqueBatches()) draw(b);
    for (const DrawBatch& b : list.transparentBatches()) draw(b);
    // glClear leaves the depth buffer alone while depth writes are off, so a last material without
    // them would spoil the next clear.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Draws the interface's batches in list order into the bound framebuffer. Positions are in pixels
// with the origin at the bottom left: in a window 800 wide, x = 200 becomes 200 / 800 * 2 - 1 =
// -0.5.
void GlRenderer::DrawUi(const UiDrawList& ui, int w, int h) {
    if (ui.batches().empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Colour uses ordinary alpha blending, but alpha is added up with a factor of one, so an
    // opaque window stays opaque: drawing alpha 0.25 over 1 gives 0.25 + 0.75 = 1. With the colour
    // factors it would drop below 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, w, h);
    for (UiProgram& up : uiPrograms_) {
        glUseProgram(up.id);
        glUniform2f(up.u.screen, float(w), float(h));
        if (up.u.tex >= 0) glUniform1i(up.u.tex, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    const size_t vbytes = ui.vertices().size() * sizeof(UiVertex);
    // Both interface buffers grow by half as much again, as the instance buffer does, and are
    // never shrunk.
    if (vbytes > uiVboCapacity_) {
        uiVboCapacity_ = vbytes + vbytes / 2;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVboCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vbytes), ui.vertices().data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    const size_t ibytes = ui.indices().size() * sizeof(uint32_t);
    if (ibytes > uiIboCapacity_) {
        uiIboCapacity_ = ibytes + ibytes / 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(uiIboCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ibytes), ui.indices().data());
    // Program and blend state are remembered to skip needless switches. The -1 matches no shade
    // and neither blend state, so the first batch sets both.
    int current = -1;
    int blending = -1;
    for (const UiBatch& b : ui.batches()) {
        if (b.indexCount == 0) continue;
        if (b.clipped) {
            // The clip rectangle is passed to GL unchanged, so it too is in window pixels counted
            // from the bottom left.
            glEnable(GL_SCISSOR_TEST);
            glScissor(GLint(b.clip.x), GLint(b.clip.y), GLsizei(b.clip.width), GLsizei(b.clip.height));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        const int shade = int(b.shade);
        if (shade != current) {
            glUseProgram(uiPrograms_[shade].id);
            current = shade;
        }
        // Opaque rectangles overwrite: no read of what lies under them.
        if (int(!b.opaque) != blending) {
            blending = !b.opaque;
            if (blending)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
        }
        if (b.texture) {
            // May upload in the middle of the pass; that touches only the texture binding, so the
            // vertex array and the program stay as set.
            glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
            glUniform1f(uiPrograms_[shade].u.alphaTex,
                        b.texture->format() == TextureFormat::Alpha8 ? 1.0f : 0.0f);
        }
        glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                       (void*)(size_t(b.firstIndex) * sizeof(uint32_t)));
        ++stats_.uiBatches;
        ++stats_.drawCalls;
    }
    // Placed after the real batches because it borrows their vertex array, vertices and screen
    // size. An interface without batches returns earlier, so this waits for the first frame that
    // has some.
    if (!uiWarmed_) WarmUiShaders();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Runs once, from inside DrawUi with the interface's vertex array bound. It changes the program,
// scissor, blending and texture, which DrawUi resets or no longer needs afterwards.
void GlRenderer::WarmUiShaders() {
    // A software driver compiles a shader anew for each kind of texture it samples: the first
    // page showing pictures (the album, 10-35 ms) would stall on it. The kinds the first frame
    // has not drawn are drawn once here, clipped to nothing, with the first frame's vertices.
    uiWarmed_ = true;
    // Thirty-six bytes fill the larger picture of 3 by 3 pixels; the one of a single pixel reads
    // just the first four.
    const uint8_t white[4 * 9] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                  255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                  255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    GLuint kinds[2] = {0, 0};  // a power-of-two size and another, as pictures shown at any size
    glGenTextures(2, kinds);
    for (int k = 0; k < 2; ++k) {
        glBindTexture(GL_TEXTURE_2D, kinds[k]);
        const int n = k == 0 ? 1 : 3;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 0, 0);
    glEnable(GL_BLEND);
    for (UiShade shade : {UiShade::Textured, UiShade::TexturedRounded}) {
        const UiProgram& up = uiPrograms_[int(shade)];
        glUseProgram(up.id);
        glUniform1f(up.u.alphaTex, 0.0f);
        for (GLuint kind : kinds) {
            glBindTexture(GL_TEXTURE_2D, kind);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
    }
    glDeleteTextures(2, kinds);
}

// Draws one whole frame and leaves the window's framebuffer bound, which ReadPixels relies on. The
// steps share lists_, ui_ and stats_, so their order matters: collecting comes before the digest,
// smoothing before the store, and the store before the interface.
void GlRenderer::Render(World& world) {
    // Counted up before anything is drawn, so that the lastUsed stamps carry this frame's number.
    ++frame_;
    // Cleared first because collecting, filtering and the interface pass each write their share
    // into it.
    stats_ = RenderStats{};
    const int w = window_->pixelWidth(), h = window_->pixelHeight();
    // Kept for ReadPixels, which must read the size that was drawn even if the window has changed
    // since.
    lastWidth_ = w;
    lastHeight_ = h;
    // The interface first: an opaque page over the whole screen hides the board, so neither
    // the 3D pass nor its edge filter runs under it.
    ui_.Clear();
    if (overlay) overlay(world, ui_);
    // Collect next: whether the frame is multisampled depends on what it draws.
    std::vector<Camera*> cams;
    if (!ui_.coversScreen()) cams = CamerasInOrder(world);
    // From here lists_[i] belongs to cams[i]; the digest, the drawing loop and the edge filter all
    // rely on that pairing.
    lists_.resize(cams.size());
    for (size_t i = 0; i < cams.size(); ++i) CollectCamera(world, *cams[i], lists_[i], stats_);
    // Auto becomes a concrete choice here. Fewer than two samples would smooth nothing, so that
    // request is turned into None rather than paying for an extra target.
    AntiAliasing aa = settings.antiAliasing == AntiAliasing::Auto ? autoAntiAliasing_ : settings.antiAliasing;
    if (aa == AntiAliasing::Multisample && settings.msaaSamples < 2) aa = AntiAliasing::None;
    if (ui_.coversScreen()) aa = AntiAliasing::None;  // nothing 3D to smooth
    // A driver that refuses a buffer falls back a step: samples, then the filter, then none.
    if (aa == AntiAliasing::Multisample && !BindMsaaTarget(w, h, settings.msaaSamples))
        aa = AntiAliasing::EdgeFilter;
    stats_.antiAliasing = aa;
    stats_.msaaSamples = aa == AntiAliasing::Multisample ? msaaSamples_ : 0;

    // The bound target is now either the multisample buffer or the window. Scissor and depth
    // writes are reset because both limit what a clear reaches.
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // A frame whose 3D part shows what the last one's did copies it from the store; the second
    // such frame in a row fills the store, so a moving board pays for no copy.
    const uint64_t scene = cams.empty() ? 0 : SceneDigest(cams, aa, w, h);
    // For a scene that stops moving: the first frame has a new digest and is drawn, the second
    // matches, is drawn and fills the store, and the third is copied from it. The next different
    // digest drops the stored picture.
    const bool still = scene != 0 && scene == lastScene_;
    lastScene_ = scene;
    if (!still) sceneStored_ = false;
    if (still && sceneStored_) {
        // Also takes the multisample buffer off the draw target if it was bound above; the copy
        // has to land in the window.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        stats_.sceneReused = true;
        // Reports the smoothing the stored picture was made with, as none is done in this frame.
        stats_.antiAliasing = sceneAntiAliasing_;
        // Without cameras the drawing loop, the filter and the store below have nothing to do.
        // Setting None matters as much: a resolve would overwrite the copied picture with a
        // multisample buffer not drawn in this frame.
        cams.clear();
        aa = AntiAliasing::None;
    } else if (cams.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (size_t i = 0; i < cams.size(); ++i) {
        const Camera& cam = *cams[i];
        Rect vp = cam.pixelRect();
        glViewport(GLint(vp.x), GLint(vp.y), GLsizei(vp.width), GLsizei(vp.height));
        // The viewport does not limit glClear, so without the scissor a camera covering part of
        // the window would clear all of it.
        glEnable(GL_SCISSOR_TEST);
        glScissor(GLint(vp.x), GLint(vp.y), GLsizei(vp.width), GLsizei(vp.height));
        glDepthMask(GL_TRUE);
        // The first camera clears colour and depth. Later ones clear only depth, so their objects
        // lie over the picture so far whatever distance that was drawn at.
        if (i == 0) {
            const Color& bg = cam.backgroundColor;
            glClearColor(bg.r, bg.g, bg.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            DrawBackground(bg, vp);
        } else {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        // Geometry is already clipped to the viewport, so the scissor is needed only for the
        // clears.
        glDisable(GL_SCISSOR_TEST);
        const glm::mat4 view = cam.worldToCameraMatrix();
        // One direction for the whole view, pointing from the scene to the camera; the shaders use
        // it for the rim and the highlight.
        const glm::vec3 toViewer = -glm::normalize(glm::vec3(cam.transform()->forward()));
        DrawBatches(lists_[i], cam.projectionMatrix() * view, toViewer);
    }
    // Done before the interface, which is then drawn straight into the window and does not go
    // through the samples.
    if (aa == AntiAliasing::Multisample) ResolveMsaa(w, h);
    if (aa == AntiAliasing::EdgeFilter) {
        // Only where the 3D pass drew something: the background gradient has no edges.
        Rect area{0, 0, 0, 0};
        bool any = false;
        for (size_t i = 0; i < cams.size(); ++i) {
            const Bounds& b = lists_[i].drawnBounds();
            // Negative extents mark a list that drew nothing. Projecting them would give a bogus
            // area.
            if (b.extents.x < 0.0f) continue;
            const Rect r = ScreenArea(b, cams[i]->projectionMatrix() * cams[i]->worldToCameraMatrix(),
                                      cams[i]->pixelRect());
            if (r.width <= 0 || r.height <= 0) continue;
            area = any ? Union(area, r) : r;
            any = true;
        }
        // False means that the filter's buffer could not be had: the picture stays as drawn, and
        // the statistics say so.
        if (any && !ApplyEdgeFilter(w, h, area)) stats_.antiAliasing = AntiAliasing::None;
    }
    // Taken after smoothing and before the interface, so the stored picture holds the finished 3D
    // part alone and the interface can change over it. After a reuse the camera list is empty,
    // which keeps this from running again.
    if (still && !sceneStored_ && !cams.empty()) {
        sceneStored_ = StoreScene(w, h);
        sceneAntiAliasing_ = stats_.antiAliasing;
    }
    glViewport(0, 0, w, h);
    DrawUi(ui_, w, h);
    // Checked only at multiples of kUnusedFrames, so an entry goes 601 to 1200 frames after its
    // last use: last drawn in frame 599 it is freed at 1200, last drawn in 600 it survives until
    // 1800.
    if (frame_ % kUnusedFrames == 0) ReleaseUnused();
    // A picture freed or shrunk gives its GPU storage back now, not after kUnusedFrames.
    for (uint64_t id : Texture::TakeRetired())
        if (auto it = textures_.find(id); it != textures_.end()) {
            // The GL name is deleted before the entry that holds it; after the erase it could no
            // longer be reached.
            glDeleteTextures(1, &it->second->id);
            textures_.erase(it);
        }
    // Hand the frame to the rasteriser now: a window whose swap shows nothing (offscreen) would
    // otherwise let frames pile up until something reads the picture back.
    glFlush();
}

// Hashes what the 3D part is drawn from; Render takes two equal digests in a row to mean the same
// picture. An input missing here would leave the old picture standing when it alone changes, so a
// new setting, uniform or batch field has to be added too. Needs lists_ collected for these
// cameras.
uint64_t GlRenderer::SceneDigest(const std::vector<Camera*>& cams, AntiAliasing aa, int w, int h) const {
    DigestHasher d;
    auto word = [&d](uint64_t v) { d.Word(v); };
    auto bytes = [&d](const void* p, size_t n) { d.Bytes(static_cast<const unsigned char*>(p), n); };
    auto pointer = [&d](const void* p) { d.Pointer(p); };
    auto material = [&d](const Material* m) { HashMaterial(d, m); };
    // Two 32-bit values share one word without overlapping, so 800 by 600 and 600 by 800 differ.
    // The casts through uint32_t keep a sign from spreading into the upper half.
    word(uint64_t(uint32_t(w)) << 32 | uint32_t(h));
    // The mode takes the low eight bits and the sample count starts above them.
    word(uint64_t(aa) | uint64_t(uint32_t(settings.msaaSamples)) << 8);
    const RenderSettings& s = settings;
    // Copied field by field into plain floats, so that no padding or unrelated setting gets into
    // the hash.
    const float look[] = {s.lightDirection.x, s.lightDirection.y, s.lightDirection.z, s.lightColor.r,
                          s.lightColor.g,     s.lightColor.b,     s.lightIntensity,   s.ambientSky.r,
                          s.ambientSky.g,     s.ambientSky.b,     s.ambientGround.r,  s.ambientGround.g,
                          s.ambientGround.b,  s.rimStrength,      s.specularStrength, s.backgroundGradient};
    bytes(look, sizeof look);
    for (size_t i = 0; i < cams.size(); ++i) {
        const Camera& c = *cams[i];
        const glm::mat4 viewProj = c.projectionMatrix() * c.worldToCameraMatrix();
        bytes(&viewProj, sizeof viewProj);
        const glm::vec3 forward(c.transform()->forward());
        bytes(&forward, sizeof forward);
        const Rect vp = c.pixelRect();
        bytes(&vp, sizeof vp);
        bytes(&c.backgroundColor, sizeof c.backgroundColor);
        const DrawList& list = lists_[i];
        // One matrix per instance, so a single object moving or turning is enough to change the
        // digest.
        bytes(list.instances().data(), list.instances().size() * sizeof(glm::mat4));
        for (const auto* batches : {&list.opaqueBatches(), &list.transparentBatches()}) {
            // The count marks where one list ends: a batch that moves from the opaque to the
            // transparent list changes the digest even if its own fields stay the same.
            word(batches->size());
            for (const DrawBatch& b : *batches) {
                // The address says which mesh it is and the version which contents it has. The
                // flags and the bevel radius are added because they choose the program and fill
                // its box uniform.
                pointer(b.mesh);
                if (b.mesh) {
                    word(b.mesh->version());
                    // One bit per flag: a mesh with shaderDecal and traceOutline gives 1 + 2 = 3.
                    word(uint64_t(b.mesh->shaderDecal) | uint64_t(b.mesh->traceOutline) << 1 |
                         uint64_t(b.mesh->paintedDecal) << 2);
                    bytes(&b.mesh->bevelRadius, sizeof b.mesh->bevelRadius);
                }
                word(uint64_t(uint32_t(b.submesh)) << 32 | b.firstInstance);
                word(b.instanceCount);
                material(b.material);
                material(b.decalMaterial);
            }
        }
    }
    // 0 stands for "no 3D part".
    return d.result() ? d.result() : 1;
}

// Copies the window's colours into a buffer kept between frames. It returns false if that cannot
// be done, and Render then goes on drawing the 3D part on each frame.
bool GlRenderer::StoreScene(int w, int h) {
    if (sceneUnavailable_) return false;
    // Kept for as long as the size stays the same. On a new size the same names get new storage,
    // which replaces the old.
    if (!sceneFbo_ || sceneWidth_ != w || sceneHeight_ != h) {
        if (!sceneFbo_) {
            glGenFramebuffers(1, &sceneFbo_);
            glGenRenderbuffers(1, &sceneColor_);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            // Remembered for good, so the driver is not asked again on each still frame.
            sceneUnavailable_ = true;
            return false;
        }
        sceneWidth_ = w;
        sceneHeight_ = h;
    }
    // A blit obeys the scissor on the buffer it writes to, so a leftover rectangle would store
    // only a part.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFbo_);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A window whose pixel format cannot be copied into ours: draw every frame instead.
    if (glGetError() != GL_NO_ERROR) {
        sceneUnavailable_ = true;
        return false;
    }
    return true;
}

// On success the multisample framebuffer is left bound, so that the following clears and draws go
// into it until ResolveMsaa. On failure the window stays the target.
bool GlRenderer::BindMsaaTarget(int w, int h, int samples) {
    if (msaaUnavailable_) return false;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Asking for 8 samples where the driver allows 4 gives 4. The comparison below uses this
    // lowered number, so too high a setting does not rebuild the buffers on each frame.
    samples = std::min(samples, int(maxSamples));
    if (samples < 2) return false;
    if (!msaaFbo_ || msaaWidth_ != w || msaaHeight_ != h || msaaSamples_ != samples) {
        if (!msaaFbo_) {
            glGenFramebuffers(1, &msaaFbo_);
            glGenRenderbuffers(1, &msaaColor_);
            glGenRenderbuffers(1, &msaaDepth_);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
        // Colour and depth must have the same sample count, or the framebuffer is incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            // The window's buffer still works: draw without samples from now on.
            msaaUnavailable_ = true;
            return false;
        }
        // Recorded only once the buffers are known to work, so these fields describe the target
        // actually in use.
        msaaWidth_ = w;
        msaaHeight_ = h;
        msaaSamples_ = samples;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    return true;
}

// Averages the samples into the window by a blit, which for a multisampled source needs equal
// rectangles on both sides. Ends with the window bound for the passes that follow.
void GlRenderer::ResolveMsaa(int w, int h) {
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    // Once the direct way has failed it is not tried again. The frame in which it fails goes
    // straight on to the copy below, so its picture is not lost.
    if (!resolveViaCopy_) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // A resolve straight into the window needs the same pixel format on both sides; where
        // the window's differs, resolve into a buffer of ours and copy that.
        if (glGetError() != GL_NO_ERROR) resolveViaCopy_ = true;
    }
    if (resolveViaCopy_) {
        if (!resolveFbo_ || resolveWidth_ != w || resolveHeight_ != h) {
            if (!resolveFbo_) {
                glGenFramebuffers(1, &resolveFbo_);
                glGenRenderbuffers(1, &resolveColor_);
            }
            glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
            glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      resolveColor_);
            resolveWidth_ = w;
            resolveHeight_ = h;
        }
        // Two blits: the first resolves between buffers of the same RGBA8 format, and the second
        // copies a picture without samples, for which GL allows the formats to differ.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Smooths the edges inside area by copying the window into a texture and rewriting the edge pixels
// from it. Returns true also when area leaves nothing to do, and false only when the texture
// cannot be used as a target.
bool GlRenderer::ApplyEdgeFilter(int w, int h, const Rect& area) {
    // Wide enough for the filter's walk along an edge (up to 20 px each way) to read real pixels.
    constexpr int kMargin = 24;
    // Rounded outwards with two pixels to spare, since the filter also changes pixels just outside
    // a silhouette: an area from 100.4 to 300.2 gives 98 to 303. The result is kept inside the
    // window.
    const int x0 = std::max(0, int(std::floor(area.x)) - 2), y0 = std::max(0, int(std::floor(area.y)) - 2);
    const int x1 = std::min(w, int(std::ceil(area.x + area.width)) + 2);
    const int y1 = std::min(h, int(std::ceil(area.y + area.height)) + 2);
    if (x1 <= x0 || y1 <= y0) return true;
    if (filterUnavailable_) return false;
    // As large as the window even though only a part is copied: a pixel then has the same
    // coordinates in both, which the shader's texelFetch at gl_FragCoord depends on.
    if (!filterFbo_ || filterWidth_ != w || filterHeight_ != h) {
        if (!filterFbo_) {
            glGenFramebuffers(1, &filterFbo_);
            glGenTextures(1, &filterColor_);
        }
        glBindTexture(GL_TEXTURE_2D, filterColor_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Linear: the filter reads between pixels to get an edge's mean in one fetch.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, filterFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, filterColor_, 0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            filterUnavailable_ = true;
            return false;
        }
        filterWidth_ = w;
        filterHeight_ = h;
    }
    // Copy the part of the window that holds 3D content; the pass then rewrites only the pixels
    // on an edge and discards the rest, so a screen of background costs next to nothing.
    const int cx0 = std::max(0, x0 - kMargin), cy0 = std::max(0, y0 - kMargin);
    const int cx1 = std::min(w, x1 + kMargin), cy1 = std::min(h, y1 + kMargin);
    glDisable(GL_SCISSOR_TEST);
    // The pass cannot read the window while writing to it, hence the copy.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, filterFbo_);
    glBlitFramebuffer(cx0, cy0, cx1, cy1, cx0, cy0, cx1, cy1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The viewport stays at full size so that the triangle's coordinates match the window; the
    // scissor alone limits the work.
    glViewport(0, 0, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glDisable(GL_DEPTH_TEST);
    // Filtered pixels replace what is there. With blending left on they could mix with the
    // unfiltered ones.
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(filterProgram_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, filterColor_);
    glUniform1i(filterScene_, 0);
    glUniform2f(filterTexel_, 1.0f / float(w), 1.0f / float(h));
    glBindVertexArray(filterVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Put back because the next clear of the depth buffer needs depth writes on.
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    // Counts the whole rectangle the pass ran over, including the pixels the shader discarded.
    stats_.filteredPixels = (x1 - x0) * (y1 - y0);
    return true;
}

// Frees copies that have not been drawn for a while. Nothing is lost if one is needed again:
// Upload or TextureFor then makes a new entry with version 0 and fills it.
void GlRenderer::ReleaseUnused() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // lastUsed is never ahead of frame_, so the unsigned difference cannot wrap around.
        if (frame_ - it->second->lastUsed > kUnusedFrames) {
            glDeleteVertexArrays(1, &it->second->vao);
            glDeleteBuffers(1, &it->second->vbo);
            glDeleteBuffers(1, &it->second->ibo);
            // erase returns the next entry, so the iterator moves on either here or in the other
            // branch, but not in both.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second->lastUsed > kUnusedFrames) {
            glDeleteTextures(1, &it->second->id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Reads the bound framebuffer, which is the window's after Render, at the size last drawn. Returns
// false before the first frame or on a GL error, and out is then left untouched.
bool GlRenderer::ReadPixels(PixelImage& out) {
    const int w = lastWidth_, h = lastHeight_;
    if (w <= 0 || h <= 0) return false;
    std::vector<uint8_t> raw(size_t(w) * size_t(h) * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    out.width = w;
    out.height = h;
    out.rgba.resize(raw.size());
    const size_t row = size_t(w) * 4;
    // GL delivers the bottom row first and the picture starts at the top, so the rows are copied
    // in reverse: with a height of 3, row 0 goes to row 2 and row 1 stays in place.
    for (int y = 0; y < h; ++y) std::memcpy(&out.rgba[size_t(h - 1 - y) * row], &raw[size_t(y) * row], row);
    // The window's alpha is not part of the picture.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

void GlRenderer::Finish() {
    glFinish();
}

}  // namespace quillow
