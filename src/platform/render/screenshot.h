// Pictures of frames: an RGBA image read back from the screen and written as PNG with
// stb_image_write. Used by --screenshot and by the end-to-end tests.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quillow {

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom
};

// Writes the image as PNG; false and `error` set when the file cannot be written.
bool WritePng(const std::filesystem::path& file, const PixelImage& image, std::string* error);
// Reads a PNG (or any picture stb_image reads) as RGBA, rows top to bottom.
bool ReadImage(const std::filesystem::path& file, PixelImage& image, std::string* error);

}  // namespace quillow
