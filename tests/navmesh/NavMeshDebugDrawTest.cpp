// The navigation debug picture: primitives collected from the debug-draw interface (kinds,
// colours, depth writes, calls out of order), and a scene drawing its navigation mesh, agents,
// obstacles and off-mesh connections through its debug camera, read back from the GL.
#include <gtest/gtest.h>

#include "rook/foundation/Director.h"
#include "rook/physics/navmesh/NavMesh.h"
#include "rook/physics/navmesh/NavMeshAgent.h"
#include "rook/physics/navmesh/NavMeshDebugDraw.h"
#include "rook/physics/navmesh/NavMeshObstacle.h"
#include "rook/renderer/Renderer.h"
#include "rook/scene/Camera.h"
#include "rook/scene/Node.h"
#include "rook/scene/Scene.h"
#include "tests/navmesh/NavMeshFiles.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/InkCounter.h"
#include "tests/support/TempDir.h"

using namespace rook;

namespace {

class NavMeshDebugDrawTest : public rooktest::DirectorFixture {
protected:
    // A scene with the test level's navigation mesh, running on black, seen from above its
    // middle at an angle.
    Scene* runLevelScene(NavMesh** navMesh)
    {
        *navMesh = NavMesh::create(dir.write("level.bin", rooktest::buildNavMeshFile()),
                                   dir.write("level.gset", "c 2 0 2  2 0 8 0.6 1 0 1\n"));
        if (!*navMesh)
            return nullptr;
        Scene* scene = Scene::create();
        scene->setNavMesh(*navMesh);
        runSeenFrom(scene, Vec3(14.4f, 30, 40), Vec3(14.4f, 0, 14.4f), 200);
        return scene;
    }

    rooktest::TempDir dir;
};

} // namespace

TEST_F(NavMeshDebugDrawTest, CollectsPrimitivesAndTheirVertices)
{
    NavMeshDebugDraw dd;
    dd.vertex(1, 2, 3, 0xffffffffu); // before any begin: nothing
    EXPECT_TRUE(dd.getVertices().empty());
    dd.end();                        // without begin: nothing
    EXPECT_TRUE(dd.getPrimitives().empty());

    dd.depthMask(false);
    dd.begin(DU_DRAW_LINES, 2.0f);
    dd.begin(DU_DRAW_TRIS);           // a second begin is ignored
    dd.depthMask(true);               // taken by the next primitive only
    dd.vertex(0, 0, 0, 0x80ff0000u);  // alpha 128, blue 255
    const float p[3] = {4, 5, 6};
    dd.vertex(p, 0x000000ffu);
    const float uv[2] = {0, 0};
    dd.vertex(p, 0xffffffffu, uv);    // textured: not supported
    dd.vertex(1, 1, 1, 0xffffffffu, 0, 0);
    dd.end();
    ASSERT_EQ(dd.getPrimitives().size(), 1u);
    const NavMeshDebugDraw::DebugPrimitive* lines = dd.getPrimitives()[0];
    EXPECT_EQ(lines->primitiveType, static_cast<GLenum>(GL_LINES));
    EXPECT_FALSE(lines->depthMask);
    EXPECT_EQ(lines->start, 0);
    EXPECT_EQ(lines->end, 2);
    EXPECT_FLOAT_EQ(lines->lineWidth, 2.0f);
    ASSERT_EQ(dd.getVertices().size(), 2u);
    const Color4F c = dd.getVertices()[0].color;
    EXPECT_FLOAT_EQ(c.r, 0);
    EXPECT_FLOAT_EQ(c.g, 0);
    EXPECT_FLOAT_EQ(c.b, 1);
    EXPECT_FLOAT_EQ(c.a, 128 / 255.0f);
    EXPECT_EQ(dd.getVertices()[1].position, Vec3(4, 5, 6));
    EXPECT_FLOAT_EQ(dd.getVertices()[1].color.r, 1);

    const struct {
        duDebugDrawPrimitives kind;
        GLenum type;
    } kinds[] = {{DU_DRAW_TRIS, GL_TRIANGLES}, {DU_DRAW_POINTS, GL_POINTS}, {DU_DRAW_QUADS, GL_POINTS}};
    for (const auto& k : kinds) {
        dd.begin(k.kind);
        dd.vertex(0, 0, 0, 0);
        dd.end();
        EXPECT_EQ(dd.getPrimitives().back()->primitiveType, k.type);
        EXPECT_TRUE(dd.getPrimitives().back()->depthMask);
    }
    EXPECT_EQ(dd.getPrimitives().size(), 4u);

    // A primitive left open stays open into the next frame.
    dd.begin(DU_DRAW_LINES);
    dd.vertex(0, 0, 0, 0);
    dd.clear();
    EXPECT_TRUE(dd.getVertices().empty());
    EXPECT_TRUE(dd.getPrimitives().empty());
    EXPECT_TRUE(dd.isPrimitiveOpen());
    dd.vertex(0, 0, 0, 0);
    dd.vertex(1, 0, 0, 0);
    dd.end();
    ASSERT_EQ(dd.getPrimitives().size(), 1u);
    EXPECT_EQ(dd.getPrimitives()[0]->start, 0);
    EXPECT_EQ(dd.getPrimitives()[0]->end, 2);

    // Vertex indices are 16-bit: the excess of a frame is dropped.
    dd.clear();
    dd.begin(DU_DRAW_LINES);
    for (int i = 0; i < 70000; ++i)
        dd.vertex(0, 0, 0, 0);
    dd.end();
    EXPECT_EQ(dd.getVertices().size(), NavMeshDebugDraw::kMaxVertices);
    EXPECT_EQ(dd.getPrimitives()[0]->end, 65535);
}

TEST_F(NavMeshDebugDrawTest, SceneDrawsItsNavigationMeshWhenEnabled)
{
    NavMesh* navMesh = nullptr;
    Scene* scene = runLevelScene(&navMesh);
    ASSERT_NE(scene, nullptr);

    Node* walker = Node::create();
    walker->setPosition3D(Vec3(5, 0, 5));
    NavMeshAgent* agent = NavMeshAgent::create(NavMeshAgentParam());
    walker->addComponent(agent);
    scene->addChild(walker);
    Node* post = Node::create();
    post->setPosition3D(Vec3(20, 0, 20));
    post->addComponent(NavMeshObstacle::create(1, 2));
    scene->addChild(post);
    agent->move(Vec3(20, 0, 5));

    frame();
    EXPECT_EQ(rooktest::inkIn(0, 0, kViewWidth, kViewHeight).count, 0) << "debug drawing is off by default";
    EXPECT_TRUE(navMesh->getDebugDrawer()->getVertices().empty());

    navMesh->setDebugDrawEnable(true);
    EXPECT_TRUE(navMesh->isDebugDrawEnabled());
    const uint64_t batches = director->getRenderer()->getDrawnBatches();
    frame();
    const rooktest::Ink on = rooktest::inkIn(0, 0, kViewWidth, kViewHeight);
    EXPECT_GT(on.count, 10000); // the floor's polygons fill much of the view
    EXPECT_GT(director->getRenderer()->getDrawnBatches(), batches + 3);
    const NavMeshDebugDraw* dd = navMesh->getDebugDrawer();
    EXPECT_GT(dd->getVertices().size(), 100u);
    EXPECT_FALSE(dd->isPrimitiveOpen());
    // The mesh goes without depth writes; the obstacles drawn before it with them.
    ASSERT_FALSE(dd->getPrimitives().empty());
    EXPECT_TRUE(dd->getPrimitives().front()->depthMask);
    bool meshWithoutDepth = false;
    for (const auto* p : dd->getPrimitives())
        meshWithoutDepth = meshWithoutDepth || (p->primitiveType == GL_TRIANGLES && !p->depthMask);
    EXPECT_TRUE(meshWithoutDepth);

    // Through another camera, looking elsewhere: nothing of it in this view.
    Camera* away = Camera::createPerspective(60, static_cast<float>(kViewWidth) / kViewHeight, 0.1f, 200);
    away->setPosition3D(Vec3(14.4f, 30, 40));
    away->lookAt(Vec3(14.4f, 60, 80));
    away->setCameraFlag(static_cast<unsigned int>(CameraFlag::USER1));
    scene->addChild(away);
    scene->setNavMeshDebugCamera(away);
    frame();
    EXPECT_EQ(rooktest::inkIn(0, 0, kViewWidth, kViewHeight).count, 0);
    EXPECT_EQ(scene->getNavMeshDebugCamera(), away);

    navMesh->setDebugDrawEnable(false);
    scene->setNavMeshDebugCamera(nullptr);
    frame();
    EXPECT_EQ(rooktest::inkIn(0, 0, kViewWidth, kViewHeight).count, 0);
}

// A scene the game keeps across the director's restart, whose reset destroys the program cache,
// and runs again draws its navigation mesh with the programs made anew.
TEST_F(NavMeshDebugDrawTest, AKeptSceneDrawsItsNavigationMeshAfterTheDirectorsRestart)
{
    NavMesh* navMesh = nullptr;
    Scene* scene = runLevelScene(&navMesh);
    ASSERT_NE(scene, nullptr);
    scene->retain();
    navMesh->setDebugDrawEnable(true);
    frame();
    const int before = rooktest::inkIn(0, 0, kViewWidth, kViewHeight).count;
    EXPECT_GT(before, 10000);

    restartAndRunAgain(scene);
    EXPECT_EQ(rooktest::inkIn(0, 0, kViewWidth, kViewHeight).count, before);
    scene->release();
}
