// A director given a new view draws with that view's own GL context: what was drawn with the
// previous context (programs, textures, font atlases, the cached GL state) must not leak into
// the new one. Each frame is read back.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "rook/3d/Sprite3D.h"
#include "rook/foundation/Director.h"
#include "rook/scene/Camera.h"
#include "rook/scene/LayerColor.h"
#include "rook/scene/Scene.h"
#include "rook/scene/Node.h"
#include "rook/scene/Sprite.h"
#include "rook/scene/label/Label.h"
#include "tests/support/Bundle3DFiles.h"
#include "tests/support/InkCounter.h"
#include "tests/support/PaintedImage.h"
#include "tests/support/TempDir.h"

using namespace rook;
using rooktest::RGBA;

namespace {

class GLContextChangeTest : public rooktest::InkTest {
protected:
    // A sprite of a green image at (100, 100)..(164, 164) and a white label around (600, 300).
    Node* spriteAndLabel(const std::string& image)
    {
        Node* root = Node::create();
        Sprite* sprite = Sprite::create(image);
        EXPECT_NE(sprite, nullptr);
        if (sprite) {
            sprite->setAnchorPoint(Vec2::ZERO);
            sprite->setPosition(Vec2(100, 100));
            root->addChild(sprite);
        }
        Label* label = Label::createWithSystemFont("Hello", "Arial", 40);
        label->setPosition(Vec2(600, 300));
        root->addChild(label);
        return root;
    }

    // The director gets a new view, with a GL context of its own, as the fixture made it. The
    // fixture's views live as long as the process: the replaced ones are kept here.
    void newView()
    {
        static auto* replaced = new std::vector<rook::RKEAGLView*>();
        replaced->push_back(view);
        DirectorFixture::SetUp();
    }

    rooktest::TempDir dir;
};

const RGBA kGreen{0, 255, 0, 255};
const RGBA kRed{255, 0, 0, 255};

TEST_F(GLContextChangeTest, ANewViewDrawsSpritesLabelsAndColourLayersAgain)
{
    const std::string image = rooktest::writePaintedPng(dir, "green.png", 64, 64, [](int, int) { return kGreen; });
    auto labelInk = [this] { return ink(500, 250, 200, 100).count; };

    show(spriteAndLabel(image));
    ASSERT_TRUE(rooktest::near(pixel(130, 130), kGreen, 2)) << pixel(130, 130);
    const int labelPixels = labelInk();
    ASSERT_GT(labelPixels, 50);

    newView();
    // A colour layer after a sprite and a label of the previous context.
    LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 255), 200, 200);
    layer->setPosition(Vec2(300, 100));
    show(layer);
    EXPECT_TRUE(rooktest::near(pixel(400, 200), kRed, 2)) << pixel(400, 200);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The same image file and text again: loaded and drawn in this context, not taken from
    // caches that hold the previous context's names.
    newView();
    show(spriteAndLabel(image));
    EXPECT_TRUE(rooktest::near(pixel(130, 130), kGreen, 2)) << pixel(130, 130);
    EXPECT_EQ(labelInk(), labelPixels);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A director restart (which drops its caches) followed by a new view draws as well.
    director->restart();
    frame();
    newView();
    show(spriteAndLabel(image));
    EXPECT_TRUE(rooktest::near(pixel(130, 130), kGreen, 2)) << pixel(130, 130);
    EXPECT_EQ(labelInk(), labelPixels);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A model drawn again after the view changed: its buffers and its material's programs are made
// in the new context, not taken from the model and material caches of the previous one.
TEST_F(GLContextChangeTest, AModelDrawsAgainInANewView)
{
    const std::string model = rooktest::writeCubeFiles(dir, "models").plain;
    auto showCube = [&] {
        Scene* scene = Scene::create();
        Camera* camera = scene->getDefaultCamera();
        camera->initPerspective(60, static_cast<float>(kViewWidth) / kViewHeight, 0.1f, 100);
        camera->setPosition3D(Vec3(0, 0, 3));
        camera->lookAt(Vec3(0, 0, 0));
        Sprite3D* cube = Sprite3D::create(model);
        ASSERT_NE(cube, nullptr);
        scene->addChild(cube);
        director->setClearColor(Color4F(0, 0, 0, 1));
        director->runWithScene(scene);
        frame();
    };
    showCube();
    // The front face shows the red texture of the part "top".
    ASSERT_TRUE(rooktest::near(pixel(kViewWidth / 2, kViewHeight / 2), kRed, 2)) << pixel(kViewWidth / 2, kViewHeight / 2);

    newView();
    showCube();
    EXPECT_TRUE(rooktest::near(pixel(kViewWidth / 2, kViewHeight / 2), kRed, 2)) << pixel(kViewWidth / 2, kViewHeight / 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
