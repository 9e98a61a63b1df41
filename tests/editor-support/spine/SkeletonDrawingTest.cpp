// How skeleton nodes draw on the real renderer: the commands and draw calls of a row of slots on
// one atlas page, two-colour tint, and the debug drawing of triangle edges, read back from the
// frame.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "rook/editor-support/spine/SkeletonRenderer.h"
#include "rook/editor-support/spine/TwoColorTrianglesCommand.h"
#include "rook/foundation/Director.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/TrianglesCommand.h"
#include "tests/support/InkCounter.h"
#include "tests/support/SpineFiles.h"
#include "tests/support/TempDir.h"

namespace {

// Four slots in a row on the hero's page, 64 apart: red, green, red, green regions; the third
// slot adds. Each slot has its own bone.
std::string rowJson(const char* thirdBlend)
{
    std::string json = R"({"bones": [{"name": "root"})";
    for (int i = 0; i < 4; ++i)
        json += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "root", "x": )" + std::to_string(-96 + 64 * i) + "}";
    json += R"(], "slots": [)";
    for (int i = 0; i < 4; ++i) {
        json += std::string(i ? ", " : "") + R"({"name": "s)" + std::to_string(i) + R"(", "bone": "b)" + std::to_string(i) +
                R"(", "attachment": ")" + (i % 2 ? "head" : "body") + "\"";
        if (i == 2)
            json += std::string(R"(, "blend": ")") + thirdBlend + "\"";
        json += "}";
    }
    json += R"(], "skins": {"default": {)";
    for (int i = 0; i < 4; ++i)
        json += std::string(i ? ", " : "") + R"("s)" + std::to_string(i) + R"(": {")" + (i % 2 ? "head" : "body") +
                R"(": {"width": 32, "height": 32}})";
    json += "}}}";
    return json;
}

// The render queue of a renderer that only collects what nodes queue.
class CollectingRenderer : public rook::Renderer {
public:
    const rook::RenderQueue& queue() const { return _renderGroups[0]; }
};

class SkeletonDrawing : public rooktest::InkTest {
protected:
    void SetUp() override
    {
        InkTest::SetUp();
        rooktest::writeSpineHero(dir, "spine/");
        dir.write("spine/row.json", rowJson("additive"));
        dir.write("spine/row-normal.json", rowJson("normal"));
        rook::FileUtils::getInstance()->addSearchPath(dir.path(), true);
    }

    spine::SkeletonRenderer* node(const char* data)
    {
        auto* node = spine::SkeletonRenderer::createWithFile(data, "spine/hero.atlas");
        node->setPosition(480, 320);
        return node;
    }

    rooktest::TempDir dir;
};

bool reddish(const rooktest::RGBA& c) { return c.r > 200 && c.g < 40 && c.b < 40; }
bool greenish(const rooktest::RGBA& c) { return c.g > 200 && c.r < 40 && c.b < 40; }
bool yellowish(const rooktest::RGBA& c) { return c.r > 200 && c.g > 200 && c.b < 40; }

} // namespace

// Slots that share texture and blend function are one command and one draw call, with or without
// two-colour tint; a slot of another blend function starts a run of its own.
TEST_F(SkeletonDrawing, OneCommandAndDrawCallPerRunOfSlotsSharingTextureAndBlending)
{
    struct Case {
        const char* data;
        bool twoColor;
        size_t runs;
    } cases[] = {
        {"spine/row-normal.json", false, 1},
        {"spine/row-normal.json", true, 1},
        {"spine/row.json", false, 3},
        {"spine/row.json", true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.data) + (c.twoColor ? ", two-colour" : ""));
        spine::SkeletonRenderer* skeleton = node(c.data);
        ASSERT_NE(skeleton->getSkeleton(), nullptr);
        skeleton->setTwoColorTint(c.twoColor);
        EXPECT_EQ(skeleton->isTwoColorTint(), c.twoColor);

        CollectingRenderer collecting;
        skeleton->draw(&collecting, rook::Mat4::IDENTITY, 0);
        ASSERT_EQ(static_cast<size_t>(collecting.queue().size()), c.runs);
        size_t indices = 0;
        for (ssize_t i = 0; i < collecting.queue().size(); ++i) {
            rook::RenderCommand* command = collecting.queue()[i];
            if (c.twoColor) {
                ASSERT_EQ(command->getType(), rook::RenderCommand::Type::CUSTOM);
                indices += static_cast<size_t>(static_cast<spine::TwoColorTrianglesCommand*>(command)->getIndexCount());
            } else {
                ASSERT_EQ(command->getType(), rook::RenderCommand::Type::TRIANGLES_COMMAND);
                indices += static_cast<size_t>(static_cast<rook::TrianglesCommand*>(command)->getIndexCount());
            }
        }
        EXPECT_EQ(indices, 4u * 6u) << "two triangles per slot";

        show(skeleton);
        EXPECT_EQ(director->getRenderer()->getDrawnBatches(), c.runs);
        // The row, red, green, red (added onto black: red all the same), green.
        for (int i = 0; i < 4; ++i) {
            const rooktest::RGBA p = pixel(480 - 96 + 64 * i, 320);
            EXPECT_TRUE(i % 2 ? greenish(p) : reddish(p)) << "slot " << i << ": " << p;
        }
        EXPECT_EQ(ink(360, 300, 240, 40).count, 4 * 32 * 32);
    }
}

// Without dark colours, two-colour tint draws what the light colour alone draws, for every
// blend function and through the node's colour and opacity.
TEST_F(SkeletonDrawing, TwoColorTintWithoutDarkColoursDrawsTheLightColour)
{
    spine::SkeletonRenderer* skeleton = node("spine/row.json");
    skeleton->setColor(rook::Color3B(255, 128, 64));
    skeleton->setOpacity(160);
    show(skeleton);
    const std::vector<rooktest::RGBA> plain = rooktest::readPixels(360, 300, 240, 40);
    skeleton->setTwoColorTint(true);
    frame();
    pixel(0, 0);
    const std::vector<rooktest::RGBA> twoColor = rooktest::readPixels(360, 300, 240, 40);
    ASSERT_EQ(plain.size(), twoColor.size());
    int differing = 0;
    for (size_t i = 0; i < plain.size(); ++i)
        // Both programs take the same bytes and multiply the same way; the GPU may round the
        // last bit differently between them.
        if (!rooktest::near(plain[i], twoColor[i], 1))
            ++differing;
    EXPECT_EQ(differing, 0);
    EXPECT_GT(rooktest::inkIn(360, 300, 240, 40).count, 3 * 32 * 32);
}

// Debug meshes: each region's two triangles as yellow lines over the skeleton, the diagonal
// from its bottom-left to its top-right corner among them.
TEST_F(SkeletonDrawing, DebugMeshesDrawTriangleEdges)
{
    spine::SkeletonRenderer* skeleton = node("spine/row-normal.json");
    show(skeleton);
    // The first slot's quad spans x 368..400, y 304..336 on screen.
    EXPECT_EQ(ink(366, 302, 36, 36, yellowish).count, 0);
    skeleton->setDebugMeshesEnabled(true);
    EXPECT_TRUE(skeleton->getDebugMeshesEnabled());
    frame();
    const rooktest::Ink edges = ink(366, 302, 36, 36, yellowish);
    EXPECT_GT(edges.count, 4 * 28);
    EXPECT_LE(edges.minX, 369);
    EXPECT_GE(edges.maxX, 399);
    // Inside the quad, yellow shows only along the diagonal y - 304 = x - 368 (a line's pixels
    // may fall one either side of it).
    int onDiagonal = 0, elsewhere = 0;
    for (int y = 307; y < 334; ++y)
        for (int x = 371; x < 398; ++x) {
            if (!yellowish(pixel(x, y)))
                continue;
            if (std::abs((y - 304) - (x - 368)) <= 1)
                ++onDiagonal;
            else
                ++elsewhere;
        }
    EXPECT_GE(onDiagonal, 25);
    EXPECT_EQ(elsewhere, 0);
    EXPECT_TRUE(reddish(pixel(372, 330))) << "the region still shows beside the lines";
}
