// Cube maps from six generated face files: RGB and RGBA faces mixed, a rebuild into a new GL
// name, and a cube with a missing or undecodable face refused.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <vector>

#include "rook/platform-ios/Image.h"
#include "rook/renderer/TextureCube.h"
#include "tests/renderer/RenderTestSupport.h"
#include "tests/support/TempDir.h"

using namespace rook;

namespace {

class TextureCubeTest : public rooktest::RendererTest {
protected:
    std::string face(const std::string& name, bool alpha)
    {
        std::vector<unsigned char> px(4 * 4 * 4, 128);
        auto* image = new Image();
        EXPECT_TRUE(image->initWithRawData(px.data(), static_cast<ssize_t>(px.size()), 4, 4, 8, false));
        const std::string path = dir.path() + name;
        EXPECT_TRUE(image->saveToFile(path, !alpha));  // RGB unless alpha is wanted
        image->release();
        return path;
    }
    rooktest::TempDir dir;
};

} // namespace

TEST_F(TextureCubeTest, SixFacesMakeACubeThatReloadsIntoANewName)
{
    std::vector<std::string> f;
    for (int i = 0; i < 6; ++i) f.push_back(face("f" + std::to_string(i) + ".png", i % 2 == 0));
    TextureCube* cube = TextureCube::create(f[0], f[1], f[2], f[3], f[4], f[5]);
    ASSERT_NE(cube, nullptr);
    const GLuint first = cube->getName();
    EXPECT_NE(0u, first);
    EXPECT_TRUE(glIsTexture(first));
    EXPECT_TRUE(cube->reloadTexture());
    EXPECT_NE(first, cube->getName());
    EXPECT_EQ(f, cube->getFacePaths());
}

TEST_F(TextureCubeTest, AMissingOrBrokenFaceFailsTheCube)
{
    std::vector<std::string> f;
    for (int i = 0; i < 5; ++i) f.push_back(face("g" + std::to_string(i) + ".png", true));
    EXPECT_EQ(nullptr, TextureCube::create(f[0], f[1], f[2], f[3], f[4], dir.path() + "missing.png"));
    const std::string broken = dir.write("broken.png", "garbage");
    EXPECT_EQ(nullptr, TextureCube::create(f[0], f[1], broken, f[3], f[4], f[0]));
}
