// The frame's 2D interface work as plain data: textured, tinted quads in screen pixels (origin
// bottom-left), optionally with rounded corners, grouped into batches by texture and clip
// rectangle. Filled by the interface each frame after the 3D pass and drawn on top of it.
#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/texture.h"

namespace quillow {

struct UiVertex {
    glm::vec2 position;  // pixels
    glm::vec2 uv;
    glm::vec4 color;     // straight (not premultiplied) alpha
    glm::vec2 local;     // offset from the quad's centre, pixels (for the rounded corners)
    glm::vec2 halfSize;  // half the quad's size, pixels
    float radius;        // corner radius in pixels; 0 = square corners
};

// What a quad's pixels need, from least to most work; each has a shader of its own, so a plain
// rectangle pays for neither a texture read nor the rounded-corner distance.
enum class UiShade : uint8_t { Plain, Rounded, Textured, TexturedRounded };

struct UiBatch {
    const Texture* texture = nullptr;  // null: plain colour
    UiShade shade = UiShade::Plain;
    // Every quad of the batch covers its pixels fully (plain and fully opaque): drawn without
    // blending, which also lets the rasteriser drop what lies under it.
    bool opaque = false;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    bool clipped = false;
    Rect clip;  // pixels, when clipped
};

class UiDrawList {
public:
    void Clear();
    // A quad covering rect (pixels), sampling uvRect (x, y, width, height in 0..1) of texture.
    // Corners are rounded by `cornerRadius` pixels, antialiased over about one pixel.
    void AddQuad(const Rect& rect, const Color& color, const Texture* texture = nullptr,
                 const Rect& uvRect = Rect{0, 0, 1, 1}, float cornerRadius = 0.0f);
    // A quad of any shape: corners in pixels (lower-left, lower-right, upper-right, upper-left
    // of the source rectangle); halfSize is half its size along its own axes, for the corners.
    void AddQuad(const glm::vec2 corners[4], glm::vec2 halfSize, const Color& color, const Texture* texture,
                 const Rect& uvRect, float cornerRadius);
    // Limits later quads to a rectangle until PopClip (nested clips intersect).
    void PushClip(const Rect& rect);
    void PopClip();
    // An opaque quad over the whole screen comes next: what was added so far can never be
    // seen, so it is dropped, and the 3D pass under the interface is skipped for this frame.
    void CoverScreen();
    bool coversScreen() const { return covers_; }

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<UiBatch>& batches() const { return batches_; }
    // Quads added (a split panel counts once), since the last Clear or CoverScreen.
    size_t QuadCount() const { return quads_; }

    // Fewer middle pixels than this and a rounded panel is not worth splitting into rim and middle.
    static constexpr float kSplitArea = 4096.0f;

private:
    void StartBatch(const Texture* texture, UiShade shade, bool opaque);
    // The part (in 0..1 of the quad's size) of an upright quad at `origin`, with the whole quad's
    // local coordinates, so its pixels are those the whole quad would give there.
    // Four vertices at `corners` (pixels) whose place in the whole quad is `unit` (0..1), and
    // their two triangles, into the current batch.
    void PushQuad(const glm::vec2 corners[4], const glm::vec2 unit[4], const Color& c, glm::vec2 half,
                  const Rect& uv, float radius);
    void AddPart(glm::vec2 origin, glm::vec2 size, const Rect& part, glm::vec2 half, const Color& c,
                 const Texture* texture, const Rect& uv, float radius, UiShade shade);
    std::vector<UiVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<UiBatch> batches_;
    std::vector<Rect> clips_;
    size_t quads_ = 0;
    bool covers_ = false;
};

}  // namespace quillow
