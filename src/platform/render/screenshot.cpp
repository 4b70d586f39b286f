#include "platform/render/screenshot.h"

#include <stb_image.h>
#include <stb_image_write.h>

namespace quillow {

bool WritePng(const std::filesystem::path& file, const PixelImage& image, std::string* error) {
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) {
        if (error) *error = "no picture to write";
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

bool ReadImage(const std::filesystem::path& file, PixelImage& image, std::string* error) {
    int w = 0, h = 0, comp = 0;
    stbi_set_flip_vertically_on_load_thread(0);
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &comp, 4);
    if (!data) {
        if (error) *error = "cannot read picture " + file.string() + ": " + stbi_failure_reason();
        return false;
    }
    image.width = w;
    image.height = h;
    image.rgba.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace quillow
