// Clipping nodes on the real GL, read back: stencil clipping inside and outside the shape,
// nested layers, an alpha-tested sprite stencil, the stencil's life cycle, surfaces without a
// stencil buffer, and scissor clipping to a rectangle.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "rook/foundation/Director.h"
#include "rook/renderer/GLProgram.h"
#include "rook/scene/ClippingNode.h"
#include "rook/scene/ClippingRectangleNode.h"
#include "rook/scene/DrawNode.h"
#include "rook/scene/RenderTexture.h"
#include "rook/scene/Scene.h"
#include "rook/scene/Sprite.h"
#include "tests/scene/NodeDrawTest.h"

using namespace rook;
using rooktest::RGBA;

namespace {

const RGBA kRed{255, 0, 0, 255};
const RGBA kGreen{0, 255, 0, 255};
const RGBA kBlack{0, 0, 0, 255};
const Color4B kRedFill(255, 0, 0, 255);

class ClippingTest : public rooktest::NodeDrawTest {
protected:
    // A blue filled rectangle: the colour must never show, the stencil only marks the area.
    static DrawNode* shape(float x, float y, float w, float h)
    {
        DrawNode* node = DrawNode::create();
        node->drawSolidRect(Vec2(x, y), Vec2(x + w, y + h), Color4F(0, 0, 1, 1));
        return node;
    }
    // Red over the lower-left 600 x 600 points.
    static Node* content() { return rect(kRedFill, 0, 0, 600, 600); }
};

} // namespace

TEST_F(ClippingTest, ContentShowsOnlyWhereTheStencilDraws)
{
    ClippingNode* clip = ClippingNode::create(shape(100, 100, 200, 200));
    clip->addChild(content());
    show(clip);

    expectNear(pixel(200, 200), kRed);
    expectNear(pixel(110, 290), kRed);
    expectNear(pixel(400, 200), kBlack);
    expectNear(pixel(200, 400), kBlack);
    expectNear(pixel(90, 90), kBlack);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
}

TEST_F(ClippingTest, WithoutChildrenNothingIsDrawnNotEvenTheStencil)
{
    Sprite* stencil = solidSprite(kGreen, 200, 200);
    ClippingNode* clip = ClippingNode::create(stencil);
    show(clip);
    expectNear(pixel(100, 100), kBlack);
}

TEST_F(ClippingTest, InvertedDrawsOutsideTheStencil)
{
    ClippingNode* clip = ClippingNode::create(shape(100, 100, 200, 200));
    clip->setInverted(true);
    EXPECT_TRUE(clip->isInverted());
    clip->addChild(content());
    show(clip);

    expectNear(pixel(200, 200), kBlack);
    expectNear(pixel(400, 200), kRed);
    expectNear(pixel(50, 50), kRed);
    expectNear(pixel(700, 200), kBlack); // beyond the content
}

TEST_F(ClippingTest, NestedClippingShowsTheIntersection)
{
    ClippingNode* outer = ClippingNode::create(shape(0, 0, 300, 600)); // left band
    ClippingNode* inner = ClippingNode::create(shape(0, 0, 600, 300)); // bottom band
    inner->addChild(content());
    outer->addChild(inner);
    // A sibling after the inner node is clipped by the outer one only.
    outer->addChild(rect(Color4B(0, 255, 0, 255), 0, 400, 600, 100));
    show(outer);

    expectNear(pixel(150, 150), kRed);
    expectNear(pixel(450, 150), kBlack);
    expectNear(pixel(150, 350), kBlack);
    expectNear(pixel(450, 350), kBlack);
    expectNear(pixel(150, 450), kGreen);
    expectNear(pixel(450, 450), kBlack);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
}

TEST_F(ClippingTest, AlphaThresholdClipsToTheOpaqueTexelsOfASpriteStencil)
{
    // Left texel transparent, right texel opaque; 400 x 200 points at (100, 100).
    Sprite* stencil = Sprite::createWithTexture(makeTexture({RGBA{0, 0, 0, 0}, RGBA{255, 255, 255, 255}}, 2, 1));
    stencil->setAnchorPoint(Vec2::ZERO);
    stencil->setPosition(100, 100);
    stencil->setScale(200, 200);
    GLProgram* original = stencil->getGLProgram();
    ASSERT_NE(nullptr, original);

    ClippingNode* clip = ClippingNode::create(stencil);
    clip->addChild(content());
    clip->setAlphaThreshold(0.5f);
    EXPECT_FLOAT_EQ(0.5f, clip->getAlphaThreshold());
    show(clip);

    expectNear(pixel(200, 200), kBlack); // transparent texel: no clip area
    expectNear(pixel(400, 200), kRed);
    expectNear(pixel(550, 200), kBlack);
    EXPECT_NE(original, stencil->getGLProgram());

    // Back to 1: the whole sprite rectangle clips and the sprite draws with its own program.
    clip->setAlphaThreshold(1.0f);
    EXPECT_EQ(original, stencil->getGLProgram());
    frame();
    expectNear(pixel(200, 200), kRed);
    expectNear(pixel(400, 200), kRed);
}

TEST_F(ClippingTest, StencilFollowsTheNodesLifeCycleAndCameraMask)
{
    DrawNode* first = shape(0, 0, 10, 10);
    first->retain(); // watched after the clipping node let it go
    ClippingNode* clip = ClippingNode::create(first);
    clip->addChild(content());
    EXPECT_EQ(0u, clip->getChildrenCount() - 1); // the stencil is not a child
    show(clip);
    EXPECT_TRUE(first->isRunning());

    clip->setStencil(first); // the same stencil: nothing happens
    EXPECT_TRUE(first->isRunning());

    DrawNode* second = shape(0, 0, 20, 20);
    clip->setStencil(second);
    EXPECT_FALSE(first->isRunning());
    EXPECT_TRUE(second->isRunning());

    clip->setCameraMask(4);
    EXPECT_EQ(4, second->getCameraMask());

    clip->removeFromParent();
    EXPECT_FALSE(second->isRunning());
    first->release();
}

TEST_F(ClippingTest, WithoutAStencilNodeTheChildrenDrawUnclipped)
{
    ClippingNode* clip = ClippingNode::create();
    EXPECT_EQ(nullptr, clip->getStencil());
    clip->addChild(content());
    show(clip);
    expectNear(pixel(500, 500), kRed);
    expectNear(pixel(700, 500), kBlack);
}

// Deeper nesting than the stencil buffer has bits: the innermost node cannot claim a bit of
// its own, so its content is clipped by the enclosing layers only.
TEST_F(ClippingTest, NestingDeeperThanTheStencilBitsClipsByTheEnclosingLayersOnly)
{
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    ASSERT_GT(stencilBits, 0);
    ASSERT_LE(stencilBits, 16);

    // Each enclosing layer allows x < 400; the innermost stencil covers only x < 100.
    Node* root = Node::create();
    Node* parent = root;
    for (int i = 0; i < stencilBits; ++i) {
        ClippingNode* layer = ClippingNode::create(shape(0, 0, 400, 600));
        parent->addChild(layer);
        parent = layer;
    }
    ClippingNode* innermost = ClippingNode::create(shape(0, 0, 100, 600));
    innermost->addChild(content());
    parent->addChild(innermost);
    show(root);

    expectNear(pixel(50, 300), kRed);
    expectNear(pixel(200, 300), kRed);   // beyond the innermost shape: not clipped by it
    expectNear(pixel(500, 300), kBlack); // the enclosing layers still clip
    EXPECT_TRUE(logged("stencil bits"));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
}

// A frame buffer with no stencil bits: the clipping node draws its content unclipped, keeps the
// stencil shape out of the picture and says so once.
TEST_F(ClippingTest, WithoutAStencilBufferTheContentDrawsUnclipped)
{
    Scene* scene = show(Node::create());
    RenderTexture* target = RenderTexture::create(64, 64); // colour only
    ASSERT_NE(nullptr, target);
    target->retain(); // kept across frames outside the scene
    ClippingNode* clip = ClippingNode::create(shape(0, 0, 16, 16));
    clip->addChild(rect(kRedFill, 8, 8, 32, 32));
    scene->addChild(clip);
    clip->setVisible(false); // drawn only into the target

    for (int pass = 0; pass < 2; ++pass) {
        target->beginWithClear(0, 0, 0, 1);
        clip->setVisible(true);
        clip->visit();
        clip->setVisible(false);
        target->end();
        frame();
    }

    Image* image = target->newImage(false);
    ASSERT_NE(nullptr, image);
    auto at = [image](int x, int y) {
        const unsigned char* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
        return RGBA{p[0], p[1], p[2], p[3]};
    };
    expectNear(at(4, 4), kBlack);   // the blue shape stays out of the picture
    expectNear(at(12, 12), kRed);   // content over the shape
    expectNear(at(30, 30), kRed);   // content outside the shape: unclipped
    expectNear(at(48, 48), kBlack);
    image->release();

    int warnings = 0;
    for (const std::string& line : logLines())
        warnings += line.find("no stencil buffer") != std::string::npos;
    EXPECT_EQ(1, warnings);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    target->release();
}

TEST_F(ClippingTest, ClipsInsideARenderTextureWithAStencilBuffer)
{
    Scene* scene = show(Node::create());
    RenderTexture* target = RenderTexture::create(64, 64, Texture2D::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8_OES);
    ASSERT_NE(nullptr, target);
    target->retain(); // kept across the frame outside the scene
    ClippingNode* clip = ClippingNode::create(shape(0, 0, 16, 16));
    clip->addChild(rect(kRedFill, 0, 0, 32, 32));
    scene->addChild(clip);

    target->beginWithClear(0, 0, 0, 1, 0, 0);
    clip->visit();
    target->end();
    clip->setVisible(false);
    frame();

    Image* image = target->newImage(false);
    ASSERT_NE(nullptr, image);
    const unsigned char* inside = image->getData() + (8 * 64 + 8) * 4;
    const unsigned char* outside = image->getData() + (24 * 64 + 24) * 4;
    expectNear(RGBA{inside[0], inside[1], inside[2], inside[3]}, kRed);
    expectNear(RGBA{outside[0], outside[1], outside[2], outside[3]}, kBlack);
    image->release();
    EXPECT_FALSE(logged("stencil"));
    target->release();
}

// ---- scissor ----

class ClippingRectangleTest : public rooktest::NodeDrawTest {
protected:
    // Green everywhere, then the clipping node over it.
    void showOverGreen(Node* clip)
    {
        Node* root = Node::create();
        root->addChild(rect(Color4B(0, 255, 0, 255), 0, 0, 960, 640));
        root->addChild(clip);
        show(root);
    }
};

TEST_F(ClippingRectangleTest, ScissorLeavesPixelsOutsideUntouched)
{
    ClippingRectangleNode* clip = ClippingRectangleNode::create(Rect(100, 100, 200, 150));
    clip->addChild(rect(kRedFill, 0, 0, 960, 640));
    showOverGreen(clip);

    expectNear(pixel(101, 101), kRed);
    expectNear(pixel(298, 248), kRed);
    expectNear(pixel(99, 150), kGreen);
    expectNear(pixel(301, 150), kGreen);
    expectNear(pixel(150, 251), kGreen);
    expectNear(pixel(600, 500), kGreen);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(ClippingRectangleTest, FollowsTheScaleOfItsAncestors)
{
    Node* parent = Node::create();
    parent->setScale(2);
    ClippingRectangleNode* clip = ClippingRectangleNode::create(Rect(50, 50, 100, 100));
    clip->addChild(rect(kRedFill, 0, 0, 480, 320));
    parent->addChild(clip);
    showOverGreen(parent);

    // The region's origin in world space is (100, 100) and its size doubled.
    expectNear(pixel(102, 102), kRed);
    expectNear(pixel(298, 298), kRed);
    expectNear(pixel(302, 200), kGreen);
    expectNear(pixel(98, 200), kGreen);
}

TEST_F(ClippingRectangleTest, DisabledClippingDrawsEverything)
{
    ClippingRectangleNode* clip = ClippingRectangleNode::create(Rect(100, 100, 10, 10));
    clip->setClippingEnabled(false);
    EXPECT_FALSE(clip->isClippingEnabled());
    clip->addChild(rect(kRedFill, 0, 0, 960, 640));
    showOverGreen(clip);
    expectNear(pixel(500, 500), kRed);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}
