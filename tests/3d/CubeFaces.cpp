/*
 * Writes solid-colour PNGs to disk and returns their paths, so that sky box tests load real files
 * and can tell from one pixel which face was sampled.
 */
#include "tests/3d/CubeFaces.h"

#include <gtest/gtest.h>

#include <vector>

#include "rook/platform-ios/Image.h"

namespace rooktest {

// The name is appended to dir as is, so dir must end with a separator.
std::string writeSolidFace(const std::string& dir, const std::string& name, rook::Color3B color)
{
    std::vector<unsigned char> px;
    // 16 pixels of 4 bytes give 64 bytes, matching the 4 x 4, 8-bit size passed below.
    for (int i = 0; i < 16; ++i)
        px.insert(px.end(), {color.r, color.g, color.b, 255});
    auto* image = new rook::Image();
    EXPECT_TRUE(image->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), 4, 4, 8, false));
    const std::string path = dir + name;
    // EXPECT does not stop the function, so the path is returned even when saving fails.
    EXPECT_TRUE(image->saveToFile(path, true));
    image->release();
    return path;
}

// File names are fixed: a second call with the same dir overwrites the first set.
std::array<std::string, 6> writeCubeFaces(const std::string& dir, rook::Color3B negativeZ)
{
    return {writeSolidFace(dir, "px.png", rook::Color3B(255, 0, 0)),
            writeSolidFace(dir, "nx.png", rook::Color3B(0, 255, 0)),
            writeSolidFace(dir, "py.png", rook::Color3B(0, 0, 255)),
            writeSolidFace(dir, "ny.png", rook::Color3B(255, 255, 0)),
            writeSolidFace(dir, "pz.png", rook::Color3B(255, 0, 255)),
            writeSolidFace(dir, "nz.png", negativeZ)};
}

} // namespace rooktest
