/*
 * Keeps pictures in CPU memory and tells their users when a copy has gone stale. A texture gets an
 * id for life and a version that grows when its pixels are resized, replaced or marked as changed.
 * Ids of destroyed or shrunk textures collect in a locked list shared by all textures, which
 * TakeRetired empties.
 */
#include "platform/render/texture.h"

#include <stb_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <utility>

namespace quillow {

namespace {
// Starts at 1, so no texture gets id 0.
std::atomic<uint64_t> nextTextureId{1};

std::mutex retiredMutex;
std::vector<uint64_t> retired;

void Retire(uint64_t id) {
    std::lock_guard lock(retiredMutex);
    retired.push_back(id);
}

uint8_t ToByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

// Sizes below 1 become 1, so there is at least one pixel. pixels_ is sized through
// bytesPerPixel(), which reads format_, so format_ must stay declared before pixels_.
Texture::Texture(int width, int height, TextureFormat format)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      format_(format),
      pixels_(size_t(width_) * size_t(height_) * size_t(bytesPerPixel()), 0),
      id_(nextTextureId.fetch_add(1)) {}

Texture::~Texture() {
    Retire(id_);
}

// Swaps in an empty list under the lock, so each entry is handed out once. An id may belong to a
// texture that still lives (it shrank), and may appear twice if that texture shrank and then died.
std::vector<uint64_t> Texture::TakeRetired() {
    std::lock_guard lock(retiredMutex);
    return std::exchange(retired, {});
}

void Texture::Resize(int width, int height) {
    // Compared before the size is overwritten: 256x256 to 1x1 retires the id, 100x50 to 50x100
    // does not.
    const bool shrinks = std::max(width, 1) * std::max(height, 1) < width_ * height_;
    if (shrinks) Retire(id_);
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    pixels_.assign(size_t(width_) * size_t(height_) * size_t(bytesPerPixel()), 0);
    MarkChanged();
}

bool Texture::Replace(int width, int height, std::vector<uint8_t> pixels) {
    // A 2x3 picture must bring 24 bytes as RGBA8 or 6 as Alpha8.
    if (width < 1 || height < 1 || pixels.size() != size_t(width) * size_t(height) * size_t(bytesPerPixel()))
        return false;
    if (width * height < width_ * height_) Retire(id_);
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
    MarkChanged();
    return true;
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file, std::string* error) {
    int w = 0, h = 0, comp = 0;
    // stb_image decodes from the top row down; flipping gives the bottom-up rows kept here. The
    // setting is per thread, so loads on other threads keep their own.
    stbi_set_flip_vertically_on_load_thread(1);
    // The 4 asks for RGBA whatever the file holds, which matches the default format of the texture
    // made below.
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &comp, 4);
    if (!data) {
        if (error) *error = "cannot read picture " + file.string() + ": " + stbi_failure_reason();
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(w, h);
    std::copy(data, data + size_t(w) * size_t(h) * 4, tex->pixels_.begin());
    stbi_image_free(data);
    return tex;
}

std::shared_ptr<Texture> Texture::Solid(Color color) {
    auto tex = std::make_shared<Texture>(1, 1);
    tex->SetPixel(0, 0, color);
    return tex;
}

// Pixels outside the picture are ignored. The version stays as it is, so call MarkChanged after a
// round of edits to a texture already shown.
void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (format_ == TextureFormat::Alpha8) {
        pixels_[size_t(y) * size_t(width_) + size_t(x)] = ToByte(c.a);
        return;
    }
    uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    if (format_ == TextureFormat::Alpha8)
        return Color(1, 1, 1, pixels_[size_t(y) * size_t(width_) + size_t(x)] / 255.0f);
    const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

}  // namespace quillow
