// An RGBA8 picture kept on the CPU (rows bottom-up, as OpenGL reads them). Built in code or
// from a PNG; shared by materials and interface images, uploaded by the renderer on first use.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace quillow {

enum class TextureFormat {
    RGBA8,
    Alpha8,  // one coverage byte per pixel, drawn as white with that alpha (font atlases)
};

class Texture {
public:
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA8);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    // Decodes a PNG (or any picture stb_image reads); null and `error` set on failure.
    static std::shared_ptr<Texture> Load(const std::filesystem::path& file, std::string* error);
    // A 1x1 texture of one colour.
    static std::shared_ptr<Texture> Solid(Color color);

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int bytesPerPixel() const { return format_ == TextureFormat::RGBA8 ? 4 : 1; }
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    void SetPixel(int x, int y, Color color);
    Color GetPixel(int x, int y) const;

    bool smooth = true;   // linear filtering
    bool repeat = false;  // wrap instead of clamping

    void MarkChanged() { ++version_; }
    // New size, cleared pixels: a picture made only when first shown starts as a 1x1 stand-in.
    void Resize(int width, int height);
    // Takes over pixels made elsewhere (a picture painted on a worker): width x height x
    // bytesPerPixel bytes, or the texture is left as it was and false returned.
    bool Replace(int width, int height, std::vector<uint8_t> pixels);
    uint64_t id() const { return id_; }
    uint32_t version() const { return version_; }

    // Ids of textures destroyed or shrunk since the last call: the renderer frees their GPU
    // copies at once rather than when they have gone unused long enough. Any thread.
    static std::vector<uint64_t> TakeRetired();

private:
    int width_, height_;
    TextureFormat format_;
    std::vector<uint8_t> pixels_;
    uint64_t id_;
    uint32_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace quillow
