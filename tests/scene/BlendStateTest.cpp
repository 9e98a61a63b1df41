// Blend functions across frames: the renderer switches blending on for every 2D pass, and the
// cached blend factors must not survive that as if blending were still off.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "rook/foundation/Director.h"
#include "rook/scene/LayerColor.h"
#include "rook/scene/Node.h"
#include "rook/scene/Scene.h"
#include "tests/scene/NodeDrawTest.h"

using namespace rook;
using rooktest::RGBA;

namespace {

class BlendStateTest : public rooktest::NodeDrawTest {};

} // namespace

// A layer that blends (GL_ZERO, GL_ONE) leaves those factors in GL; a red layer drawn with
// (GL_ONE, GL_ZERO) after it replaces the pixels. Once the first layer is gone, the red one is
// the first to ask for a blend function in the frame: it must still replace, not draw through
// the factors the other layer left behind.
TEST_F(BlendStateTest, OneZeroStillReplacesAfterBlendingWasSwitchedOnForThePass)
{
    Node* root = Node::create();
    LayerColor* invisible = LayerColor::create(Color4B(0, 255, 0, 255), 200, 200);
    invisible->setBlendFunc({GL_ZERO, GL_ONE});
    LayerColor* red = LayerColor::create(Color4B(255, 0, 0, 255), 200, 200);
    red->setBlendFunc({GL_ONE, GL_ZERO});
    root->addChild(invisible, 0);
    root->addChild(red, 1);
    show(root);
    expectNear(pixel(100, 100), RGBA{255, 0, 0, 255});

    invisible->removeFromParent();
    frame();
    expectNear(pixel(100, 100), RGBA{255, 0, 0, 255});
    frame();
    expectNear(pixel(100, 100), RGBA{255, 0, 0, 255});
}
