// Scenes rendered on the real GL: each camera draws the nodes whose mask it matches, through its
// own view and projection, read back from the frame buffer.
#include <GLES2/gl2.h>

#include <memory>

#include "rook/foundation/Director.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/renderer/CustomCommand.h"
#include "rook/renderer/GLProgramCache.h"
#include "rook/renderer/GLProgramState.h"
#include "rook/renderer/GLStateCache.h"
#include "rook/renderer/RenderState.h"
#include "rook/renderer/Renderer.h"
#include "rook/scene/Camera.h"
#include "rook/scene/Node.h"
#include "rook/scene/Scene.h"
#include "tests/scene/SceneRenderTest.h"
#include "tests/support/HeadlessGL.h"

using namespace rook;
using rooktest::RGBA;

namespace {

// Fills its content rectangle, as the camera being drawn sees it, with one colour (a scissored
// clear, so that the test needs no shader).
class FillNode : public Node {
public:
    static FillNode* create(float w, float h, Color4F color)
    {
        auto* n = new FillNode();
        n->setContentSize(Size(w, h));
        n->_color = color;
        n->autorelease();
        return n;
    }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override
    {
        _command.init(_globalZOrder, transform, flags | extraFlags);
        const Mat4 modelView = transform;
        _command.func = [this, modelView]() {
            const Mat4 mvp = Director::getInstance()->getProjectionMatrix(0) * modelView;
            Vec4 lo, hi;
            mvp.transformVector(Vec4(0, 0, 0, 1), &lo);
            mvp.transformVector(Vec4(_contentSize.width, _contentSize.height, 0, 1), &hi);
            auto toPixel = [](float ndc, int size) { return static_cast<int>(std::lround((ndc + 1) * 0.5f * size)); };
            const int x0 = toPixel(lo.x / lo.w, kSize), y0 = toPixel(lo.y / lo.w, kSize);
            const int x1 = toPixel(hi.x / hi.w, kSize), y1 = toPixel(hi.y / hi.w, kSize);
            glEnable(GL_SCISSOR_TEST);
            glScissor(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0));
            glClearColor(_color.r, _color.g, _color.b, _color.a);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
        };
        renderer->addCommand(&_command);
    }

    static const int kSize = 64;
    // Flags its command takes besides the visit's (FLAGS_RENDER_AS_3D makes it a 3D command).
    uint32_t extraFlags = 0;

private:
    Color4F _color;
    CustomCommand _command;
};

class CameraRenderTest : public rooktest::SceneRenderTest {};

const RGBA kBlack{0, 0, 0, 255};
const RGBA kRed{255, 0, 0, 255};
const RGBA kGreen{0, 255, 0, 255};
const RGBA kBlue{0, 0, 255, 255};

} // namespace

TEST_F(CameraRenderTest, EachCameraDrawsTheNodesOfItsMask)
{
    // A second camera that sees only mask 2, standing 32 points to the left: what it draws
    // appears 32 pixels further right.
    Camera* side = Camera::createOrthographic(kWidth, kHeight, -1024, 1024);
    side->setCameraFlag(static_cast<unsigned int>(CameraFlag::USER1));
    side->setDepth(1);
    side->setPosition(-32, 0);
    scene->addChild(side);

    FillNode* red = FillNode::create(16, 16, Color4F(1, 0, 0, 1)); // default mask
    scene->addChild(red);
    // A child seen only by the side camera, under a parent that camera does not draw.
    FillNode* green = FillNode::create(16, 16, Color4F(0, 1, 0, 1));
    green->setCameraMask(2);
    green->setPosition(0, 32);
    red->addChild(green);
    // Seen by no camera.
    FillNode* blue = FillNode::create(16, 8, Color4F(0, 0, 1, 1));
    blue->setCameraMask(4);
    blue->setPosition(0, 56);
    scene->addChild(blue);

    render();

    EXPECT_EQ(rooktest::readPixel(8, 8), kRed);     // red through the default camera
    EXPECT_EQ(rooktest::readPixel(40, 8), kBlack);  // not through the side camera
    EXPECT_EQ(rooktest::readPixel(40, 40), kGreen); // green through the side camera only
    EXPECT_EQ(rooktest::readPixel(8, 40), kBlack);
    EXPECT_EQ(rooktest::readPixel(8, 60), kBlack);  // blue nowhere
    EXPECT_EQ(Camera::getVisitingCamera(), nullptr);

    // An invisible camera draws nothing; the other one still does.
    clearSurface();
    side->setVisible(false);
    blue->setCameraMask(1);
    render();
    EXPECT_EQ(rooktest::readPixel(40, 40), kBlack);
    EXPECT_EQ(rooktest::readPixel(8, 8), kRed);
    EXPECT_EQ(rooktest::readPixel(8, 60), kBlue);
}

// Transparent 3D commands are drawn farthest first: each takes its depth from the camera visiting
// its node (its distance in front of it), so that the nearer fill covers the farther one in
// whichever order they are visited.
TEST_F(CameraRenderTest, TransparentThreeDCommandsAreDrawnFarthestFirst)
{
    FillNode* nearer = FillNode::create(16, 16, Color4F(1, 0, 0, 1));
    FillNode* farther = FillNode::create(16, 16, Color4F(0, 1, 0, 1));
    nearer->setPositionZ(10);
    farther->setPositionZ(-10);
    for (FillNode* fill : {nearer, farther}) {
        fill->extraFlags = RenderCommand::FLAGS_RENDER_AS_3D;
        scene->addChild(fill);
    }
    for (int nearerFirst : {1, 0}) {
        SCOPED_TRACE(nearerFirst ? "the nearer visited first" : "the farther visited first");
        nearer->setLocalZOrder(nearerFirst ? 0 : 1);
        farther->setLocalZOrder(nearerFirst ? 1 : 0);
        clearSurface();
        render();
        EXPECT_EQ(rooktest::readPixel(8, 8), kRed);
    }
}

TEST_F(CameraRenderTest, NodesDrawThroughTheirWorldTransform)
{
    Node* holder = Node::create();
    holder->setPosition(32, 32);
    holder->setScale(2);
    scene->addChild(holder);
    FillNode* fill = FillNode::create(8, 8, Color4F(1, 0, 0, 1));
    fill->setPosition(-4, -4); // covers holder space -4..4, world 24..40
    holder->addChild(fill);
    render();
    EXPECT_EQ(rooktest::readPixel(25, 25), kRed);
    EXPECT_EQ(rooktest::readPixel(39, 39), kRed);
    EXPECT_EQ(rooktest::readPixel(22, 32), kBlack);
    EXPECT_EQ(rooktest::readPixel(41, 32), kBlack);

    // Moved between frames: the next frame follows.
    clearSurface();
    holder->setPosition(8, 8);
    render();
    EXPECT_EQ(rooktest::readPixel(8, 8), kRed);
    EXPECT_EQ(rooktest::readPixel(32, 32), kBlack);
}

TEST_F(CameraRenderTest, CameraIntoAFrameBufferDrawsFirstAndLeavesTheScreenAlone)
{
    experimental::FrameBuffer* fb = experimental::FrameBuffer::create(2, 32, 32);
    ASSERT_NE(fb, nullptr);
    Camera* offscreen = Camera::createOrthographic(kWidth, kHeight, -1024, 1024);
    offscreen->setDepth(0);
    offscreen->setFrameBufferObject(fb);
    offscreen->setCameraFlag(2);
    EXPECT_EQ(offscreen->getRenderOrder(), 512);
    scene->addChild(offscreen);
    EXPECT_EQ(scene->getCameras().front(), offscreen);

    FillNode* hidden = FillNode::create(64, 64, Color4F(0, 1, 0, 1));
    hidden->setCameraMask(2); // drawn only into the frame buffer
    scene->addChild(hidden);
    render();
    EXPECT_EQ(rooktest::readPixel(32, 32), kBlack);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0); // the screen is bound again after the pass

    fb->applyFBO();
    EXPECT_EQ(rooktest::readPixel(8, 8), kGreen);
    fb->restoreFBO();
}
