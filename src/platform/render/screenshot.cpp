/*
 * Encodes a four-byte-per-pixel image as a PNG file and decodes picture files back into the same
 * packed layout. Writing checks the buffer, encodes it wholly in memory, then saves through a
 * temporary file and a rename. Both directions return false on failure and fill the error text
 * only when the caller passed one.
 */
#include "platform/render/screenshot.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <fstream>

namespace quillow {

bool WritePng(const std::filesystem::path& file, const PixelImage& image, std::string* error) {
    // The encoder trusts the sizes it is given, so the buffer must match exactly: 2 by 3 pixels
    // need 2 * 3 * 4 = 24 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) {
        if (error) *error = "no picture to write";
        return false;
    }
    std::vector<uint8_t> png;
    auto append = [](void* ctx, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(ctx);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4)) {
        if (error) *error = "cannot encode the picture for " + file.string();
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Written beside the target and renamed over it, so a full disk never leaves half a PNG
    // under the real name (stb's own file writer does not check its writes).
    std::filesystem::path tmp = file;
    tmp += ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        // Pushes out buffered bytes now, so that a failed write shows in the stream state tested
        // next.
        out.flush();
        if (!out) {
            // Closed before removal, because some platforms refuse to delete an open file.
            out.close();
            std::filesystem::remove(tmp, ec);
            if (error) *error = "cannot write " + file.string();
            return false;
        }
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

bool ReadImage(const std::filesystem::path& file, PixelImage& image, std::string* error) {
    int w = 0, h = 0, comp = 0;
    // The flip setting stays with the thread and Texture::Load turns it on, so it is set again
    // before each decode here.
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
