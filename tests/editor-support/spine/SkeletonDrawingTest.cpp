// How skeleton nodes draw on the real renderer: the commands and draw calls of a row of slots on
// one atlas page, two-colour tint, and the debug drawing of triangle edges, read back from the
// frame.
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "rook/editor-support/spine/SkeletonRenderer.h"
#include "rook/editor-support/spine/TwoColorTrianglesCommand.h"
#include "rook/foundation/Director.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/renderer/Renderer.h"
#include "rook/renderer/Texture2D.h"
#include "rook/renderer/TrianglesCommand.h"
#include "tests/support/ImageEncoders.h"
#include "tests/support/InkCounter.h"
#include "tests/support/SpineFiles.h"
#include "tests/support/SpineModel.h"
#include "tests/support/TempDir.h"
#include "third_party/spine/Animation.h"
#include "third_party/spine/Atlas.h"
#include "third_party/spine/Skeleton.h"

using rooktest::SpineModel;

namespace {

// A mesh of the whole region: a diamond of that radius round its bone, two triangles.
void diamond(SpineModel::Attachment& mesh, float radius)
{
    mesh.type = "mesh";
    mesh.vertices = {0, -radius, radius, 0, 0, radius, -radius, 0};
    mesh.uvs = {0.5f, 1, 1, 0.5f, 0.5f, 0, 0, 0.5f};
    mesh.triangles = {0, 1, 2, 2, 3, 0};
    mesh.hull = 4;
}

// Four region slots in a row on the hero's page, 64 apart (red, green, red, green), then a
// mesh slot, a red diamond of radius 16, 64 further on; the third slot blends as given. Each
// slot has its own bone.
std::string rowJson(const char* thirdBlend)
{
    SpineModel m;
    m.addBone("root");
    for (int i = 0; i < 5; ++i) {
        const std::string name = std::to_string(i);
        m.addBone("b" + name, "root").x = static_cast<float>(-96 + 64 * i);
        m.addSlot("s" + name, "b" + name, "a").blend = i == 2 ? thirdBlend : "normal";
        SpineModel::Attachment& a = m.addAttachment("default", "s" + name, "a", i < 4 ? "region" : "mesh");
        a.path = i % 2 ? "head" : "body";
        if (i == 4)
            diamond(a, 16);
    }
    return m.json();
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

// Slots that share texture and blend function, regions and meshes alike, are one command and one
// draw call, with or without two-colour tint; a slot of another blend function starts a run of
// its own.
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
        EXPECT_EQ(indices, 5u * 6u) << "two triangles per slot";

        show(skeleton);
        EXPECT_EQ(director->getRenderer()->getDrawnBatches(), c.runs);
        // The row, red, green, red (added onto black: red all the same), green.
        for (int i = 0; i < 4; ++i) {
            const rooktest::RGBA p = pixel(480 - 96 + 64 * i, 320);
            EXPECT_TRUE(i % 2 ? greenish(p) : reddish(p)) << "slot " << i << ": " << p;
        }
        EXPECT_EQ(ink(360, 300, 240, 40).count, 4 * 32 * 32);
        EXPECT_TRUE(reddish(pixel(640, 320))) << "the mesh";
        EXPECT_TRUE(reddish(pixel(640, 332)));
        EXPECT_EQ(ink(650, 330, 6, 6).count, 0) << "beside the diamond";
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

namespace {

// A strip of four texels, straight alpha: black, white, grey and half-transparent white.
const unsigned char kStrip[4][4] = {{0, 0, 0, 255}, {255, 255, 255, 255}, {128, 128, 128, 255}, {255, 255, 255, 128}};

const char* const kStripAtlas = R"(
strip.png
size: 4, 1
format: RGBA8888
filter: Nearest, Nearest
repeat: none
strip
  xy: 0, 0
  size: 4, 1
)";

// Two slots showing the strip 64 x 16 (a texel every 16 pixels), one above the other: light
// colour (1, 0.5, 0.25) and dark colour (0.125, 0.5, 1), the upper at half alpha.
std::string stripJson()
{
    SpineModel m;
    m.addBone("root");
    m.addBone("up", "root").y = 32;
    const char* const names[2] = {"low", "high"};
    for (int i = 0; i < 2; ++i) {
        SpineModel::Slot& slot = m.addSlot(names[i], i ? "up" : "root", "strip");
        slot.color = i ? 0xff804080 : 0xff8040ff;
        slot.hasDark = true;
        slot.dark = 0x2080ff;
        SpineModel::Attachment& strip = m.addAttachment("default", names[i], "strip", "region");
        strip.width = 64;
        strip.height = 16;
    }
    return m.json();
}

// Pages made from the strip as it stands, not premultiplied.
class StraightLoader : public spine::TextureLoader {
public:
    void load(spine::AtlasPage& page, const std::string&) override
    {
        auto* texture = new rook::Texture2D();
        ASSERT_TRUE(texture->initWithData(kStrip, sizeof kStrip, rook::Texture2D::PixelFormat::RGBA8888, 4, 1, rook::Size(4, 1)));
        ASSERT_FALSE(texture->hasPremultipliedAlpha());
        texture->setTexParameters({GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE});
        page.rendererObject = texture;
    }
    void unload(void* texture) override { static_cast<rook::Texture2D*>(texture)->release(); }
};

} // namespace

// Each texel of the strip under the light and dark colours: black becomes the dark colour, white
// the light one, grey half of each; alpha multiplies all. The same whether the page's colours are
// premultiplied (a PNG through the texture cache) or straight; without two-colour tint the dark
// colour is left out.
TEST_F(SkeletonDrawing, TwoColorTintFillsTheDarkWithTheDarkColour)
{
    rooktest::Bytes pixels(&kStrip[0][0], &kStrip[0][0] + sizeof kStrip);
    const rooktest::Bytes png = rooktest::encodePng(pixels, 4, 1, 4);
    dir.write("spine/strip.png", std::string(png.begin(), png.end()));
    dir.write("spine/strip.atlas", kStripAtlas);
    dir.write("spine/strip.json", stripJson());
    std::string error;
    std::shared_ptr<spine::Atlas> straight = spine::Atlas::parse(kStripAtlas, "", std::make_shared<StraightLoader>(), &error);
    ASSERT_NE(straight, nullptr) << error;

    const float light[3] = {1, 128 / 255.0f, 64 / 255.0f}, dark[3] = {32 / 255.0f, 128 / 255.0f, 1};
    struct Case {
        const char* name;
        bool premultiplied, twoColor;
    } cases[] = {{"premultiplied", true, true}, {"straight", false, true}, {"premultiplied, one colour", true, false},
                 {"straight, one colour", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spine::SkeletonRenderer* skeleton = c.premultiplied ? spine::SkeletonRenderer::createWithFile("spine/strip.json", "spine/strip.atlas")
                                                            : spine::SkeletonRenderer::createWithFile("spine/strip.json", straight);
        ASSERT_NE(skeleton->getSkeleton(), nullptr);
        EXPECT_EQ(skeleton->getBlendFunc().src, c.premultiplied ? GLenum(GL_ONE) : GLenum(GL_SRC_ALPHA));
        skeleton->setTwoColorTint(c.twoColor);
        skeleton->setPosition(480, 320);
        show(skeleton);
        for (int slot = 0; slot < 2; ++slot) {
            const float slotAlpha = slot ? 128 / 255.0f : 1;
            for (int texel = 0; texel < 4; ++texel) {
                const float alpha = kStrip[texel][3] / 255.0f * slotAlpha;
                rooktest::RGBA expected;
                uint8_t* channels[3] = {&expected.r, &expected.g, &expected.b};
                for (int k = 0; k < 3; ++k) {
                    const float t = kStrip[texel][k] / 255.0f;
                    const float colour = (c.twoColor ? (1 - t) * dark[k] : 0) + t * light[k];
                    *channels[k] = static_cast<uint8_t>(std::lround(colour * alpha * 255)); // over black
                }
                const rooktest::RGBA seen = pixel(480 - 24 + 16 * texel, 320 + 32 * slot);
                expected.a = seen.a; // the frame's alpha is not what is shown
                // Bytes at every step: the texel (premultiplied on load, when it is), the vertex
                // colours (premultiplied by the slot's alpha, when the texture is) and the frame:
                // a few steps of rounding per channel.
                EXPECT_TRUE(rooktest::near(seen, expected, 3)) << "slot " << slot << ", texel " << texel << ": " << seen
                                                               << ", expected " << expected;
            }
        }
    }
}

namespace {

// Where a frame is sampled, from the node's position, and what shows there.
enum class Shows { Red, Green, Nothing };
struct Sample {
    int x, y;
    Shows shows;
};

void expectSamples(const std::vector<Sample>& samples)
{
    for (const Sample& s : samples) {
        const rooktest::RGBA p = rooktest::readPixel(480 + s.x, 320 + s.y);
        const bool ok = s.shows == Shows::Red ? reddish(p) : s.shows == Shows::Green ? greenish(p) : !(p.r > 8 || p.g > 8 || p.b > 8);
        EXPECT_TRUE(ok) << "at " << s.x << ", " << s.y << ": " << p;
    }
}

// A strip 64 long and 16 wide along x on the green region, weighted to the root (its first end),
// half and half in its middle, and to the bone "tip" at x = 32 (its far end), which turns by
// `bend` degrees.
SpineModel weightedStrip(float bend)
{
    SpineModel m;
    m.addBone("root");
    SpineModel::Bone& tip = m.addBone("tip", "root");
    tip.x = 32;
    tip.rotation = bend;
    m.addSlot("strip", "root", "strip");
    SpineModel::Attachment& mesh = m.addAttachment("default", "strip", "strip", "mesh");
    mesh.path = "head";
    // Per vertex: bone count, then bone index, x, y (in that bone's space) and weight per bone.
    mesh.vertices = {1, 0, 0,  -8, 1,                   // 0: (0, -8)
                     1, 0, 0,  8,  1,                   // 1: (0, 8)
                     2, 0, 32, -8, 0.5f, 1, 0, -8, 0.5f, // 2: (32, -8)
                     2, 0, 32, 8,  0.5f, 1, 0, 8,  0.5f, // 3: (32, 8)
                     1, 1, 32, -8, 1,                   // 4: (64, -8)
                     1, 1, 32, 8,  1};                  // 5: (64, 8)
    mesh.uvs = {0, 1, 0, 0, 0.5f, 1, 0.5f, 0, 1, 1, 1, 0};
    mesh.triangles = {0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3};
    mesh.hull = 6;
    return m;
}

// A red diamond of radius 32, and a slot showing a linked mesh of it on the green region.
SpineModel diamonds(bool linkedShown)
{
    SpineModel m;
    m.addBone("root");
    m.addSlot("s", "root", linkedShown ? "linked" : "diamond");
    SpineModel::Attachment& parent = m.addAttachment("default", "s", "diamond", "mesh");
    parent.path = "body";
    diamond(parent, 32);
    SpineModel::Attachment& linked = m.addAttachment("default", "s", "linked", "linkedmesh");
    linked.path = "head";
    linked.parent = "diamond";
    return m;
}

struct MeshCase {
    const char* name;
    SpineModel model;
    std::vector<Sample> samples;
};

} // namespace

// Meshes read back from the frame: plain ones where their vertices lie with their region's
// texels, linked ones over their parent's vertices with their own region, and weighted ones
// where their bones pose them, bent when a bone turns.
TEST_F(SkeletonDrawing, MeshesShowWhereTheirBonesPoseThem)
{
    const MeshCase cases[] = {
        {"diamond", diamonds(false), {{0, 0, Shows::Red}, {0, 28, Shows::Red}, {-28, 0, Shows::Red}, {24, 24, Shows::Nothing}, {-24, -24, Shows::Nothing}}},
        {"linked", diamonds(true), {{0, 0, Shows::Green}, {0, -28, Shows::Green}, {28, 0, Shows::Green}, {24, -24, Shows::Nothing}}},
        // Straight: x 0 to 64, y -8 to 8.
        {"weighted, straight", weightedStrip(0), {{4, 0, Shows::Green}, {32, 6, Shows::Green}, {60, 0, Shows::Green}, {32, 24, Shows::Nothing}, {32, 12, Shows::Nothing}}},
        // Bent up a quarter turn about (32, 0): the middle vertices half way, at (36, -4) and
        // (28, 4); the far end at (40, 32) and (24, 32).
        {"weighted, bent", weightedStrip(90), {{4, 0, Shows::Green}, {20, 4, Shows::Green}, {20, 7, Shows::Nothing}, {32, 24, Shows::Green}, {32, 30, Shows::Green}, {56, 0, Shows::Nothing}, {60, -4, Shows::Nothing}, {10, 24, Shows::Nothing}}},
    };
    for (const MeshCase& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("spine/mesh.json", c.model.json());
        spine::SkeletonRenderer* skeleton = node("spine/mesh.json");
        ASSERT_NE(skeleton->getSkeleton(), nullptr);
        show(skeleton);
        pixel(0, 0);
        expectSamples(c.samples);
        // The box round what is drawn follows the posed vertices.
        const rook::Rect box = skeleton->getBoundingBox();
        const rooktest::Ink drawn = ink(380, 220, 200, 200);
        EXPECT_NEAR(box.getMinX(), drawn.minX, 1);
        EXPECT_NEAR(box.getMaxX(), drawn.maxX + 1, 1);
        EXPECT_NEAR(box.getMinY(), drawn.minY, 1);
        EXPECT_NEAR(box.getMaxY(), drawn.maxY + 1, 1);
    }
}

namespace {

// A 16 x 16 image in four colours (red top-left, green top-right, blue bottom-left, white
// bottom-right) packed turned, as atlas packers store a region with "rotate: true": a quarter
// turn counter-clockwise, so the page holds green top-left, white top-right, red bottom-left and
// blue bottom-right.
std::string turnedQuadrantsPng()
{
    const unsigned char green[4] = {0, 255, 0, 255}, white[4] = {255, 255, 255, 255};
    const unsigned char red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 255};
    rooktest::Bytes pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const unsigned char* c = y < 8 ? (x < 8 ? green : white) : (x < 8 ? red : blue);
            pixels.insert(pixels.end(), c, c + 4);
        }
    const rooktest::Bytes png = rooktest::encodePng(pixels, 16, 16, 4);
    return std::string(png.begin(), png.end());
}

const char* const kTurnedAtlas = R"(
quadrants.png
size: 16, 16
format: RGBA8888
filter: Nearest, Nearest
repeat: none
quadrants
  rotate: true
  xy: 0, 0
  size: 16, 16
)";

// The image 32 x 32 as a region round the root and as a mesh (a square over the whole image)
// round a bone at x = 64.
std::string turnedQuadrantsJson()
{
    SpineModel m;
    m.addBone("root");
    m.addBone("right", "root").x = 64;
    m.addSlot("region", "root", "quadrants");
    m.addSlot("mesh", "right", "quadrants");
    SpineModel::Attachment& region = m.addAttachment("default", "region", "quadrants", "region");
    region.width = region.height = 32;
    SpineModel::Attachment& mesh = m.addAttachment("default", "mesh", "quadrants", "mesh");
    mesh.vertices = {-16, 16, 16, 16, 16, -16, -16, -16};
    mesh.uvs = {0, 0, 1, 0, 1, 1, 0, 1};
    mesh.triangles = {0, 1, 2, 2, 3, 0};
    mesh.hull = 4;
    return m.json();
}

} // namespace

// A region packed turned shows upright, as a region attachment and as a mesh alike.
TEST_F(SkeletonDrawing, TurnedRegionsShowUpright)
{
    dir.write("spine/quadrants.png", turnedQuadrantsPng());
    dir.write("spine/quadrants.atlas", kTurnedAtlas);
    dir.write("spine/quadrants.json", turnedQuadrantsJson());
    spine::SkeletonRenderer* skeleton = spine::SkeletonRenderer::createWithFile("spine/quadrants.json", "spine/quadrants.atlas");
    ASSERT_NE(skeleton->getSkeleton(), nullptr);
    skeleton->setPosition(480, 320);
    show(skeleton);
    pixel(0, 0);
    const auto blueish = [](const rooktest::RGBA& c) { return c.b > 200 && c.r < 40 && c.g < 40; };
    const auto whitish = [](const rooktest::RGBA& c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    struct Quadrant {
        int x, y;
        std::function<bool(const rooktest::RGBA&)> shows;
        const char* what;
    } quadrants[] = {{-8, 8, reddish, "red top-left"}, {8, 8, greenish, "green top-right"},
                     {-8, -8, blueish, "blue bottom-left"}, {8, -8, whitish, "white bottom-right"}};
    for (int centre : {0, 64})
        for (const Quadrant& q : quadrants) {
            const rooktest::RGBA p = rooktest::readPixel(480 + centre + q.x, 320 + q.y);
            EXPECT_TRUE(q.shows(p)) << (centre ? "mesh" : "region") << ": " << q.what << ", seen " << p;
        }
}

namespace {

// A clipping slot with an L-shaped polygon (the square -32..32 less its top-right 40 x 40), a
// red 64 x 64 square under it, then a green 16 x 16 square at (48, 0), outside the L.
SpineModel clippedSquare(bool clockwise, const char* end)
{
    SpineModel m;
    m.addBone("root");
    m.addBone("side", "root").x = 48;
    m.addSlot("clip", "root", "clip");
    m.addSlot("under", "root", "square");
    m.addSlot("after", "side", "small");
    SpineModel::Attachment& clip = m.addAttachment("default", "clip", "clip", "clipping");
    clip.vertices = {-32, -32, 32, -32, 32, -8, -8, -8, -8, 32, -32, 32};
    if (clockwise)
        for (size_t i = 0, j = clip.vertices.size() - 2; i < j; i += 2, j -= 2)
            std::swap(clip.vertices[i], clip.vertices[j]), std::swap(clip.vertices[i + 1], clip.vertices[j + 1]);
    clip.vertexCount = 6;
    clip.end = end;
    SpineModel::Attachment& square = m.addAttachment("default", "under", "square", "region");
    square.path = "body";
    square.width = square.height = 64;
    SpineModel::Attachment& small = m.addAttachment("default", "after", "small", "region");
    small.path = "head";
    small.width = small.height = 16;
    return m;
}

} // namespace

// A clipped slot: drawn inside the clip polygon, concave and wound either way, and nothing
// outside it; the slot after the end slot is not clipped, and without an end slot (or with the
// clipping slot itself as its end) clipping lasts to the last slot. The same with two-colour
// tint.
TEST_F(SkeletonDrawing, ClippedSlotsShowOnlyInsideThePolygon)
{
    struct Case {
        const char* name;
        bool clockwise;
        const char* end;
        bool twoColor;
    } cases[] = {
        {"counter-clockwise", false, "under", false},
        {"clockwise", true, "under", false},
        {"to the last slot", false, "", false},
        // The clipping slot does not end the clipping it starts.
        {"ending at its own slot", false, "clip", false},
        {"two-colour", true, "under", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("spine/clip.json", clippedSquare(c.clockwise, c.end).json());
        spine::SkeletonRenderer* skeleton = node("spine/clip.json");
        ASSERT_NE(skeleton->getSkeleton(), nullptr);
        skeleton->setTwoColorTint(c.twoColor);
        show(skeleton);
        pixel(0, 0);
        expectSamples({{-20, -20, Shows::Red}, {20, -20, Shows::Red}, {-20, 20, Shows::Red}, {-31, 31, Shows::Red},
                       {31, -31, Shows::Red}, {-9, -9, Shows::Red}, {20, 20, Shows::Nothing}, {0, 0, Shows::Nothing},
                       {-7, 31, Shows::Nothing}, {48, 0, std::string(c.end) == "under" ? Shows::Green : Shows::Nothing}});
        // The L's edges lie on pixel boundaries and its pieces share theirs: exactly its area,
        // 64 x 64 - 40 x 40, is drawn, none of it twice or missed along a seam.
        EXPECT_EQ(ink(440, 280, 80, 80, reddish).count, 64 * 64 - 40 * 40);
        EXPECT_EQ(ink(440, 280, 80, 80).count, 64 * 64 - 40 * 40) << "nothing else in the square's place";
    }

    // Slots are drawn in the draw order: the square drawn before the clipping slot is whole, and
    // the clipping, whose end slot came before it, lasts to the last slot.
    dir.write("spine/clip.json", clippedSquare(false, "under").json());
    spine::SkeletonRenderer* skeleton = node("spine/clip.json");
    std::vector<spine::Slot*>& order = skeleton->getSkeleton()->getDrawOrder();
    ASSERT_EQ(order.size(), 3u);
    std::swap(order[0], order[1]);
    show(skeleton);
    EXPECT_EQ(ink(440, 280, 80, 80, reddish).count, 64 * 64);
    EXPECT_EQ(ink(514, 300, 40, 40).count, 0);
}

// A colour key whose curve leaps far past its ends (a file's Bezier handles near the float
// range): halfway, the slot's alpha overflows to infinity, and its colour premultiplied by it
// is not a number. The vertices still take colours within their bytes, with two-colour tint or
// without: opaque, and black for the colour that is not a number.
TEST_F(SkeletonDrawing, ColoursBeyondTheirRangeStayWithinTheirBytes)
{
    SpineModel m;
    m.addBone("root");
    m.addSlot("s", "root", "a");
    m.addAttachment("default", "s", "a", "region").path = "body";
    SpineModel::Animation flare;
    flare.name = "flare";
    SpineModel::Timeline colour;
    colour.kind = "color";
    colour.target = "s";
    SpineModel::Key from, to;
    from.values = {0, 0, 0, 0};
    from.curve = {SpineModel::Curve::Bezier, 0.25f, 3.4e38f, 0.75f, 3.4e38f};
    to.time = 1;
    to.values = {0, 0, 0, 1};
    colour.keys = {from, to};
    flare.timelines.push_back(colour);
    m.animations.push_back(flare);
    dir.write("spine/flare.json", m.json());

    spine::SkeletonRenderer* skeleton = node("spine/flare.json");
    ASSERT_NE(skeleton->getSkeleton(), nullptr);
    const spine::Animation* animation = skeleton->getSkeleton()->getData().findAnimation("flare");
    ASSERT_NE(animation, nullptr);
    animation->apply(*skeleton->getSkeleton(), 0.5f, 1);
    for (bool twoColor : {false, true}) {
        SCOPED_TRACE(twoColor ? "two-colour" : "one colour");
        skeleton->setTwoColorTint(twoColor);
        CollectingRenderer collecting;
        skeleton->draw(&collecting, rook::Mat4::IDENTITY, 0);
        ASSERT_EQ(collecting.queue().size(), 1);
        if (twoColor) {
            ASSERT_EQ(collecting.queue()[0]->getType(), rook::RenderCommand::Type::CUSTOM);
            continue;
        }
        const auto* command = static_cast<rook::TrianglesCommand*>(collecting.queue()[0]);
        ASSERT_EQ(command->getVertexCount(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(command->getVertices()[i].colors, rook::Color4B(0, 0, 0, 255)) << i;
    }
}
