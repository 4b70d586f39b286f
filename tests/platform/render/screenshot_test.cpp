/*
 * Writes a tiny image as PNG into a scratch folder, reads it back and compares the pixels, then
 * drives the failure paths, which must return false and leave no output file.
 */
#include "platform/render/screenshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace quillow {
namespace {

namespace fs = std::filesystem;

TEST(Screenshot, PngRoundTripsAndFailuresLeaveNoFile) {
    // The process id keeps parallel runs apart; the removal clears leftovers of an earlier process
    // with the same id.
    const fs::path dir = fs::temp_directory_path() / ("quillow-shot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    PixelImage image;
    image.width = 3;
    image.height = 2;
    // Red and blue differ from pixel to pixel, so swapped rows or channels would show: pixel 5 is
    // (200, 7, 250, 255).
    for (int i = 0; i < 6; ++i)
        image.rgba.insert(image.rgba.end(), {uint8_t(i * 40), 7, uint8_t(255 - i), 255});

    std::string error;
    const fs::path file = dir / "nested" / "shot.png";  // missing folders are made
    ASSERT_TRUE(WritePng(file, image, &error)) << error;
    PixelImage back;
    ASSERT_TRUE(ReadImage(file, back, &error)) << error;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, image.rgba);
    EXPECT_FALSE(fs::exists(dir / "nested" / "shot.png.part"));

    // A folder that cannot exist (its parent is a file): an error naming the file, nothing left.
    std::ofstream(dir / "plain") << "x";
    const fs::path bad = dir / "plain" / "shot.png";
    EXPECT_FALSE(WritePng(bad, image, &error));
    EXPECT_NE(error.find(bad.string()), std::string::npos) << error;
    EXPECT_FALSE(WritePng(dir / "empty.png", PixelImage{}, &error));
    EXPECT_FALSE(fs::exists(dir / "empty.png"));
    // This file holds the single byte x, so it cannot be decoded as an image.
    EXPECT_FALSE(ReadImage(dir / "plain", back, &error));
    EXPECT_NE(error.find("plain"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace quillow
