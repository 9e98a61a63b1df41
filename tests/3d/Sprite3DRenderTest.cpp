// 3D sprites drawn by a perspective camera on the real GL and read back: a textured cube lit by
// a directional and an ambient light (the colour the lit programs compute, per face as the
// sprite turns), depth order between two sprites, the depth mesh commands take from the camera,
// the skinned cube whose upper half follows the "arm" bone, with a node attached to that bone,
// and a model too large for 16-bit indices.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cmath>

#include "rook/3d/AmbientLight.h"
#include "rook/3d/AttachNode.h"
#include "rook/3d/Bone3D.h"
#include "rook/3d/DirectionLight.h"
#include "rook/3d/Mesh.h"
#include "rook/3d/Skeleton3D.h"
#include "rook/3d/Sprite3D.h"
#include "rook/3d/Sprite3DMaterial.h"
#include "rook/foundation/Configuration.h"
#include "rook/foundation/Director.h"
#include "rook/renderer/GLExtensions.h"
#include "rook/scene/Camera.h"
#include "tests/3d/Sprite3DFixture.h"
#include "tests/support/Bundle3DFiles.h"

using namespace rook;
using rooktest::RGBA;
using rooktest::readPixel;

namespace {

class Sprite3DRenderTest : public rooktest::Sprite3DFixture {};

// The lit programs compute texture x (ambient + sum of max(N.L, 0) x light colour); colours go
// through 8-bit framebuffer channels, so a difference of 2 covers rounding on both sides.
bool near(const RGBA& a, const RGBA& b) { return rooktest::near(a, b, 2); }

uint8_t channel(float value) { return static_cast<uint8_t>(std::lround(std::min(1.0f, value) * 255.0f)); }

} // namespace

TEST_F(Sprite3DRenderTest, LitTexturedCubeTakesTheLightOfEachFace)
{
    Sprite3D* cube = Sprite3D::create(plainPath);
    ASSERT_NE(cube, nullptr);
    ASSERT_EQ(cube->getMeshCount(), 2);
    scene->addChild(cube);

    // Unlit first: the front (+z, part "top") face shows its texture as it is.
    draw();
    EXPECT_TRUE(near(readPixel(32, 32), RGBA{255, 0, 0, 255})) << readPixel(32, 32);
    EXPECT_EQ(readPixel(2, 2), (RGBA{0, 0, 0, 255})) << "outside the cube";

    // A white directional light straight down the view at half intensity and a grey ambient.
    DirectionLight* sun = DirectionLight::create(Vec3(0, 0, -1), Color3B::WHITE);
    sun->setIntensity(0.5f);
    scene->addChild(sun);
    scene->addChild(AmbientLight::create(Color3B(64, 64, 64)));
    draw();
    const float ambient = 64 / 255.0f;
    EXPECT_TRUE(near(readPixel(32, 32), RGBA{channel(ambient + 0.5f), 0, 0, 255})) << readPixel(32, 32);
    EXPECT_EQ(static_cast<int>(Sprite3DMaterial::MaterialType::DIFFUSE),
              static_cast<int>(static_cast<Sprite3DMaterial*>(cube->getMaterial(0))->getMaterialType()));

    // Turned 45 degrees about y, the red front face and the blue side face next to it both
    // meet the light at 45 degrees.
    cube->setRotation3D(Vec3(0, 45, 0));
    draw();
    const uint8_t lit45 = channel(ambient + 0.5f * std::cos(static_cast<float>(M_PI) / 4));
    const RGBA left = readPixel(24, 32);
    const RGBA right = readPixel(40, 32);
    EXPECT_TRUE(near(left, RGBA{0, 0, lit45, 255})) << left;
    EXPECT_TRUE(near(right, RGBA{lit45, 0, 0, 255})) << right;

    // A mask that the light's flag misses: back to the ambient only... and the unlit programs
    // once no light shines at all.
    cube->setRotation3D(Vec3(0, 0, 0));
    cube->setLightMask(2);
    draw();
    EXPECT_EQ(readPixel(32, 32), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(static_cast<int>(Sprite3DMaterial::MaterialType::UNLIT),
              static_cast<int>(static_cast<Sprite3DMaterial*>(cube->getMaterial(0))->getMaterialType()));
}

TEST_F(Sprite3DRenderTest, NearerSpriteHidesTheOneBehindWhateverTheOrder)
{
    // The blue-faced cube is turned so that a blue face looks at the camera.
    Sprite3D* front = Sprite3D::create(plainPath);
    Sprite3D* back = Sprite3D::create(plainPath);
    ASSERT_TRUE(front && back);
    back->setRotation3D(Vec3(0, 180, 0));
    back->setPosition3D(Vec3(0.5f, 0, -1.5f));
    back->setScale(2);
    // Added after the nearer one, the farther cube is drawn later and must not cover it.
    scene->addChild(front);
    scene->addChild(back);
    draw();
    EXPECT_EQ(readPixel(32, 32), (RGBA{255, 0, 0, 255}));
    // The farther cube's face (z = -0.5, 3.5 from the eye) ends at x = 1.5, about column
    // 32 + 1.5 / (3.5 tan 30 degrees) x 32 = 55.
    EXPECT_EQ(readPixel(52, 32), (RGBA{0, 0, 255, 255})) << "the farther cube shows beside the nearer one";

    front->setPosition3D(Vec3(0, 0, -5));
    draw();
    EXPECT_EQ(readPixel(32, 32), (RGBA{0, 0, 255, 255}));
}

// A translucent sprite is drawn outside batches, each mesh on its own; with vertex array objects
// the one a pass leaves bound must keep its index buffer when the buffers are unbound after the
// draw, or the sprite is gone from the next frame on (and the driver may read indices from
// client memory at address 0).
TEST_F(Sprite3DRenderTest, TranslucentSpriteIsDrawnInEveryFrame)
{
    GL::setVertexArraysEnabled(1);
    struct Back {
        ~Back() { GL::setVertexArraysEnabled(-1); }
    } back;
    if (!GL::useVertexArrays())
        GTEST_SKIP() << "no vertex array objects";
    Sprite3D* cube = Sprite3D::create(plainPath);
    ASSERT_NE(cube, nullptr);
    cube->setOpacity(128);
    scene->addChild(cube);
    for (int frame = 0; frame < 3; ++frame) {
        draw();
        // Half the red face over the black background (the alpha is what blending left).
        RGBA front = readPixel(32, 32);
        front.a = 255;
        EXPECT_TRUE(near(front, RGBA{128, 0, 0, 255})) << "frame " << frame << ": " << front;
    }
}

// A sprite wholly out of view is not drawn; whether it is in view is asked again whenever the
// camera or the sprite moves, and each camera asks for itself.
TEST_F(Sprite3DRenderTest, CulledAsTheCameraOrTheSpriteMoves)
{
    Sprite3D* cube = Sprite3D::create(plainPath);
    ASSERT_NE(cube, nullptr);
    scene->addChild(cube);
    // Mesh commands count their draws in the director's renderer.
    Renderer* counting = Director::getInstance()->getRenderer();
    ASSERT_NE(counting, nullptr);
    const auto drawn = [&] {
        counting->clearDrawStats();
        draw();
        return counting->getDrawnBatches();
    };
    EXPECT_EQ(drawn(), 2u) << "in view: both meshes";
    camera->lookAt(Vec3(100, 0, 3), Vec3(0, 1, 0));
    EXPECT_EQ(drawn(), 0u) << "the camera turned away";
    cube->setPosition3D(Vec3(10, 0, 3));
    EXPECT_EQ(drawn(), 2u) << "the cube where the camera looks";
    cube->setPosition3D(Vec3(-10, 0, 3));
    EXPECT_EQ(drawn(), 0u) << "the cube behind the camera";
    camera->lookAt(Vec3(-100, 0, 3), Vec3(0, 1, 0));
    EXPECT_EQ(drawn(), 2u) << "the camera turned to it";

    // A second camera looking the other way sees nothing in the same frames.
    Camera* other = Camera::createPerspective(60, 1, 0.1f, 100);
    other->setCameraFlag(static_cast<unsigned int>(CameraFlag::USER1));
    other->setPosition3D(Vec3(0, 0, 3));
    other->lookAt(Vec3(100, 0, 3), Vec3(0, 1, 0));
    scene->addChild(other);
    cube->setCameraMask(static_cast<unsigned short>(CameraFlag::DEFAULT) | static_cast<unsigned short>(CameraFlag::USER1));
    EXPECT_EQ(drawn(), 2u) << "seen by the first camera only";
    other->lookAt(Vec3(-100, 0, 3), Vec3(0, 1, 0));
    EXPECT_EQ(drawn(), 4u) << "seen by both";
}

// Every mesh command takes the visiting camera's distance to its model (the view the pass draws
// with), also after the camera moved and turned between frames: the same as the camera answers
// outside the pass.
TEST_F(Sprite3DRenderTest, MeshCommandsTakeTheDepthOfTheCameraThatDrawsThem)
{
    Sprite3D* cube = Sprite3D::create(plainPath);
    ASSERT_NE(cube, nullptr);
    cube->setPosition3D(Vec3(0.3f, -0.2f, -1));
    scene->addChild(cube);
    const auto expectDepth = [&](float wanted, const char* what) {
        draw();
        for (ptrdiff_t m = 0; m < cube->getMeshCount(); ++m)
            EXPECT_FLOAT_EQ(cube->getMeshByIndex(static_cast<int>(m))->getMeshCommand().getDepth(), wanted)
                << what << ", mesh " << m;
    };
    expectDepth(4, "three units in front of the camera, one behind the origin");
    camera->setPosition3D(Vec3(1, 2, 5));
    camera->lookAt(Vec3(0.3f, -0.2f, -1), Vec3(0, 1, 0));
    const float moved = camera->getDepthInView(cube->getNodeToWorldTransform());
    EXPECT_NEAR(moved, Vec3(0.7f, 2.2f, 6).length(), 1e-4) << "looked at, the depth is the distance";
    expectDepth(moved, "the camera moved and turned to the cube");
    camera->setPosition3D(Vec3(0.3f, -0.2f, 9));
    camera->lookAt(Vec3(0.3f, -0.2f, -1), Vec3(0, 1, 0));
    expectDepth(10, "the camera moved again");
}

TEST_F(Sprite3DRenderTest, TheArmBoneCarriesTheUpperHalfAndItsAttachNode)
{
    Sprite3D* cube = Sprite3D::create(skinnedPath);
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(cube->getSkeleton(), nullptr);
    ASSERT_EQ(cube->getSkeleton()->getBoneCount(), 2);
    scene->addChild(cube);
    AttachNode* hand = cube->getAttachNode("arm");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(cube->getAttachNode("arm"), hand);
    EXPECT_EQ(cube->getAttachNode("tail"), nullptr);
    hand->setPosition3D(Vec3(1, 0, 0));

    // At rest the front face spans y -0.5 to 0.5: its top edge at this distance is about row
    // 32 + 0.5 / (3 - 0.5) / tan(30 degrees) x 32 = 43.
    draw();
    EXPECT_EQ(readPixel(32, 40), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(32, 50), (RGBA{0, 0, 0, 255}));
    Mat4 world = hand->getNodeToWorldTransform();
    EXPECT_NEAR(world.m[12], 1, 1e-5);
    EXPECT_NEAR(world.m[13], 1, 1e-5) << "the arm's rest pose is one unit up";

    // The arm raised by half a unit: palette row = arm world x inverse bind pose moves the upper
    // vertices up 0.5, the front face now reaches y = 1.
    Bone3D* arm = cube->getSkeleton()->getBoneByName("arm");
    const float up[3] = {0, 1.5f, 0};
    const float still[4] = {0, 0, 0, 1};
    const float one[3] = {1, 1, 1};
    arm->setAnimationPose(up, still, one, this, 1.0f);
    draw();
    EXPECT_EQ(readPixel(32, 50), (RGBA{255, 0, 0, 255})) << "stretched upwards";
    // The bottom edge stays at y = -0.5 (row 32 - 0.5 / (2.5 tan 30 degrees) x 32 = 21).
    EXPECT_EQ(readPixel(32, 23), (RGBA{255, 0, 0, 255})) << "the lower half stays with the root";
    EXPECT_EQ(readPixel(32, 19), (RGBA{0, 0, 0, 255}));
    world = hand->getNodeToWorldTransform();
    EXPECT_NEAR(world.m[12], 1, 1e-5);
    EXPECT_NEAR(world.m[13], 1.5f, 1e-5);

    // Moving the sprite moves both.
    cube->setPosition3D(Vec3(0, -1, 0));
    arm->setAnimationPose(up, still, one, this, 1.0f);
    draw();
    EXPECT_EQ(readPixel(32, 50), (RGBA{0, 0, 0, 255}));
    EXPECT_NEAR(hand->getNodeToWorldTransform().m[13], 0.5f, 1e-5);
}

// A model of one shape of 90,000 vertices, past what 16-bit indices reach: drawn whole with
// 32-bit indices, its top rows (vertices past the 65,536th) as well as its bottom ones; where the
// GL had no 32-bit indices it would not be drawn at all, rather than drawn wrong.
TEST_F(Sprite3DRenderTest, ModelPastSixteenBitIndicesIsDrawnWhole)
{
    Configuration* configuration = Configuration::getInstance();
    configuration->gatherGPUInfo();
    if (!configuration->supportsElementIndexUint())
        GTEST_SKIP() << "this GL has no 32-bit indices";
    const std::string grid = rooktest::gridObj(300, 1.5f);
    // The view spans about 1.73 either side of the middle at the grid's depth: the grid covers
    // all but a border of about 8 pixels.
    const struct {
        int x, y;
        bool covered;
    } probes[] = {
        {32, 12, true}, {32, 32, true}, {32, 52, true}, {12, 52, true}, {52, 52, true}, {52, 12, true},
        {32, 62, false}, {1, 32, false}, {62, 1, false},
    };
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "with 32-bit indices" : "without");
        configuration->setValue("gl.supports_OES_element_index_uint", Value(wide));
        Sprite3D* sprite = Sprite3D::create(dir.write(wide ? "grid.obj" : "grid-again.obj", grid));
        ASSERT_NE(sprite, nullptr);
        ASSERT_EQ(sprite->getMeshCount(), 1);
        scene->addChild(sprite);
        draw();
        for (const auto& probe : probes) {
            const RGBA expected = probe.covered && wide ? RGBA{255, 255, 255, 255} : RGBA{0, 0, 0, 255};
            EXPECT_EQ(readPixel(probe.x, probe.y), expected) << probe.x << ", " << probe.y;
        }
        sprite->removeFromParent();
    }
    configuration->gatherGPUInfo();
}

// An empty OBJ file is a model of nothing: a sprite without meshes that draws nothing.
TEST_F(Sprite3DRenderTest, EmptyModelIsASpriteOfNothing)
{
    Sprite3D* sprite = Sprite3D::create(dir.write("empty.obj", ""));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getMeshCount(), 0);
    scene->addChild(sprite);
    draw();
    EXPECT_EQ(readPixel(32, 32), (RGBA{0, 0, 0, 255}));
    EXPECT_EQ(Sprite3D::create(dir.path() + "missing.obj"), nullptr);
}
