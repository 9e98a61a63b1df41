// The 3D physics debug drawer: the lines Bullet hands it, its growing buffer, and the scene
// drawing a world's bodies as lines through its debug camera, read back from the GL.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include "rook/foundation/Director.h"
#include "rook/physics/3d/Physics3DDebugDrawer.h"
#include "rook/physics/3d/Physics3DRigidBody.h"
#include "rook/physics/3d/Physics3DShape.h"
#include "rook/physics/3d/Physics3DWorld.h"
#include "rook/renderer/Renderer.h"
#include "rook/scene/Camera.h"
#include "rook/scene/Scene.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/InkCounter.h"

using namespace rook;

namespace {

class Physics3DDebugDrawerTest : public rooktest::DirectorFixture {
protected:
    // A scene with physics running on black, its world holding a box 2 wide at the origin seen
    // from 6 away.
    Scene* runSceneWithABox()
    {
        Scene* scene = Scene::createWithPhysics();
        runSeenFrom(scene, Vec3(0, 0, 6), Vec3(0, 0, 0), 100);
        Physics3DRigidBodyInfo info;
        info.shape = Physics3DShape::createBox(Vec3(2, 2, 2));
        scene->getPhysics3DWorld()->addPhysics3DObject(Physics3DRigidBody::create(&info));
        return scene;
    }
};

} // namespace

TEST_F(Physics3DDebugDrawerTest, LinesFillAGrowingBufferWithOpaqueColours)
{
    Physics3DDebugDrawer drawer;
    EXPECT_EQ(drawer.getCapacity(), 512);
    EXPECT_EQ(drawer.getDebugMode(), 6145);
    EXPECT_EQ(drawer.getVertexCount(), 0);

    drawer.drawLine(btVector3(0, 0, 0), btVector3(1, 2, 3), btVector3(0.5f, 0.25f, 1));
    const auto* v = drawer.getVertices();
    EXPECT_EQ(v[1].vertex, Vec3(1, 2, 3));
    EXPECT_EQ(v[1].color, Vec4(0.5f, 0.25f, 1, 1));

    // A contact point: a line along the normal as long as the distance (none for 0).
    drawer.drawContactPoint(btVector3(1, 1, 1), btVector3(0, 1, 0), 2, 0, btVector3(1, 0, 0));
    drawer.drawContactPoint(btVector3(4, 4, 4), btVector3(0, 1, 0), 0, 0, btVector3(1, 0, 0));
    v = drawer.getVertices();
    EXPECT_EQ(v[2].vertex, Vec3(1, 1, 1));
    EXPECT_EQ(v[3].vertex, Vec3(1, 3, 1));
    EXPECT_EQ(v[4].vertex, v[5].vertex);
    EXPECT_EQ(v[5].color.w, 1);

    // 300 lines in a frame: the buffer doubles once.
    drawer.clear();
    for (int i = 0; i < 300; ++i)
        drawer.drawLine(btVector3(0, 0, i), btVector3(1, 0, i), btVector3(1, 1, 1));
    EXPECT_EQ(drawer.getVertexCount(), 600);
    EXPECT_EQ(drawer.getCapacity(), 1024);
    EXPECT_EQ(drawer.getVertices()[599].vertex, Vec3(1, 0, 299));
    drawer.clear();
    EXPECT_EQ(drawer.getVertexCount(), 0);
    EXPECT_EQ(drawer.getCapacity(), 1024);
}

TEST_F(Physics3DDebugDrawerTest, SceneDrawsTheWorldThroughItsDebugCamera)
{
    Scene* scene = runSceneWithABox();
    Physics3DWorld* world = scene->getPhysics3DWorld();

    frame();
    const rooktest::Ink off = rooktest::inkIn(0, 0, kViewWidth, kViewHeight);
    EXPECT_EQ(off.count, 0);

    world->setDebugDrawEnable(true);
    Physics3DDebugDrawer* drawer = world->getDebugDrawer();
    ASSERT_NE(drawer, nullptr);
    const uint64_t batchesBefore = director->getRenderer()->getDrawnBatches();
    frame();
    const rooktest::Ink on = rooktest::inkIn(0, 0, kViewWidth, kViewHeight);
    // The box's outline around the middle: its front face, 5 away, spans 1 / (5 tan 30) of the
    // half height (about 111 pixels) each way; the back face less.
    EXPECT_GT(on.count, 200);
    EXPECT_NEAR(on.minX, kViewWidth / 2 - 111, 4);
    EXPECT_NEAR(on.maxX, kViewWidth / 2 + 111, 4);
    EXPECT_NEAR(on.minY, kViewHeight / 2 - 111, 4);
    EXPECT_NEAR(on.maxY, kViewHeight / 2 + 111, 4);
    EXPECT_GT(drawer->getVertexCount(), 0);
    EXPECT_GT(director->getRenderer()->getDrawnBatches(), batchesBefore);

    // Through another camera, from the right: the outline moves left.
    Camera* side = Camera::createPerspective(60, static_cast<float>(kViewWidth) / kViewHeight, 0.1f, 100);
    side->setPosition3D(Vec3(3, 0, 6));
    side->lookAt(Vec3(3, 0, 0));
    scene->setPhysics3DDebugCamera(side);
    frame();
    const rooktest::Ink moved = rooktest::inkIn(0, 0, kViewWidth, kViewHeight);
    EXPECT_GT(moved.count, 200);
    EXPECT_LT(moved.maxX, kViewWidth / 2);

    // Off and on again: the same drawer serves.
    world->setDebugDrawEnable(false);
    EXPECT_FALSE(world->isDebugDrawEnabled());
    frame();
    EXPECT_EQ(rooktest::inkIn(0, 0, kViewWidth, kViewHeight).count, 0);
    world->setDebugDrawEnable(true);
    EXPECT_TRUE(world->isDebugDrawEnabled());
    EXPECT_EQ(world->getDebugDrawer(), drawer);
    scene->setPhysics3DDebugCamera(nullptr);
    frame();
    EXPECT_GT(rooktest::inkIn(0, 0, kViewWidth, kViewHeight).count, 200);
}

// A scene the game keeps across the director's restart, whose reset destroys the program cache,
// and runs again draws its world's outlines with the programs made anew.
TEST_F(Physics3DDebugDrawerTest, AKeptSceneDrawsItsWorldAfterTheDirectorsRestart)
{
    Scene* scene = runSceneWithABox();
    scene->retain();
    scene->getPhysics3DWorld()->setDebugDrawEnable(true);
    frame();
    const rooktest::Ink before = rooktest::inkIn(0, 0, kViewWidth, kViewHeight);
    EXPECT_GT(before.count, 200);

    restartAndRunAgain(scene);
    const rooktest::Ink after = rooktest::inkIn(0, 0, kViewWidth, kViewHeight);
    EXPECT_EQ(after.count, before.count);
    EXPECT_EQ(after.minX, before.minX);
    EXPECT_EQ(after.maxY, before.maxY);
    scene->release();
}
