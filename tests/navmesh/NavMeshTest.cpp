// The navigation mesh over a level built with Recast at test time: loading (and refusing
// damaged files), agent and obstacle slots, agents walking to their targets in a running scene
// with their callbacks, obstacles carving the mesh and moving, and a mesh destroyed under its
// agents and obstacles.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Director.h"
#include "rook/physics/navmesh/NavMesh.h"
#include "rook/physics/navmesh/NavMeshAgent.h"
#include "rook/physics/navmesh/NavMeshObstacle.h"
#include "rook/physics/navmesh/NavMeshUtils.h"
#include "rook/scene/Node.h"
#include "rook/scene/Scene.h"
#include "tests/navmesh/NavMeshFiles.h"
#include "tests/support/DirectorFixture.h"
#include "tests/support/TempDir.h"

using namespace rook;

namespace {

constexpr float kStep = 1.0f / 60;

// Tiles built into the Detour mesh.
int builtTiles(const NavMesh* navMesh)
{
    const dtNavMesh* mesh = navMesh->getDetourNavMesh();
    int count = 0;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (tile && tile->header)
            ++count;
    }
    return count;
}

// Where a straight walk on the mesh from `from` towards `to` stops (t in [0, 1]; FLT_MAX when
// nothing is in the way).
float rayHit(NavMesh* navMesh, const Vec3& from, const Vec3& to)
{
    dtNavMeshQuery* query = navMesh->getNavMeshQuery();
    const dtQueryFilter* filter = navMesh->getCrowd()->getFilter(0);
    const float start[3] = {from.x, from.y, from.z};
    const float end[3] = {to.x, to.y, to.z};
    const float extents[3] = {1, 2, 1};
    dtPolyRef ref = 0;
    float nearest[3];
    query->findNearestPoly(start, extents, filter, &ref, nearest);
    EXPECT_NE(ref, 0u);
    float t = 0;
    float normal[3];
    dtPolyRef path[64];
    int count = 0;
    query->raycast(ref, nearest, end, filter, &t, normal, path, &count, 64);
    return t;
}

// Whether the mesh has a walkable polygon within half a metre of the point (in x and z).
bool walkable(NavMesh* navMesh, const Vec3& at)
{
    const float point[3] = {at.x, at.y, at.z};
    const float extents[3] = {0.5f, 2, 0.5f};
    dtPolyRef ref = 0;
    float nearest[3];
    navMesh->getNavMeshQuery()->findNearestPoly(point, extents, navMesh->getCrowd()->getFilter(0), &ref, nearest);
    return ref != 0;
}

class NavMeshFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        navFile = dir.write("level.bin", rooktest::buildNavMeshFile());
        geomFile = dir.write("level.gset", "s 0.3 0.2\nc 2 0 2  2 0 8 0.6 1 0 1\n");
    }
    void TearDown() override { AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); }

    rooktest::TempDir dir;
    std::string navFile;
    std::string geomFile;
};

class NavMeshScene : public rooktest::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        navFile = dir.write("level.bin", rooktest::buildNavMeshFile());
        geomFile = dir.write("level.gset", "c 2 0 2  2 0 8 0.6 1 0 1\n");
        scene = Scene::create();
        navMesh = NavMesh::create(navFile, geomFile);
        ASSERT_NE(navMesh, nullptr);
        scene->setNavMesh(navMesh);
        director->runWithScene(scene);
    }

    Node* walker(const Vec3& at, NavMeshAgent** agentOut)
    {
        Node* node = Node::create();
        node->setPosition3D(at);
        NavMeshAgent* agent = NavMeshAgent::create(NavMeshAgentParam());
        node->addComponent(agent);
        scene->addChild(node);
        *agentOut = agent;
        return node;
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frame(kStep);
    }

    rooktest::TempDir dir;
    std::string navFile;
    std::string geomFile;
    Scene* scene = nullptr;
    NavMesh* navMesh = nullptr;
};

} // namespace

TEST_F(NavMeshFiles, LoadsTheLevelsTilesAndConnections)
{
    NavMesh* navMesh = NavMesh::create(navFile, geomFile);
    ASSERT_NE(navMesh, nullptr);
    EXPECT_EQ(builtTiles(navMesh), 4);
    EXPECT_EQ(navMesh->getAgents().size(), 128u);
    EXPECT_EQ(navMesh->getObstacles().size(), 128u);
    EXPECT_EQ(navMesh->getGeometry()->connectionCount, 1);
    EXPECT_EQ(navMesh->getNavFilePath(), navFile);
    EXPECT_FLOAT_EQ(navMesh->getCrowd()->getAgent(0)->params.radius, 0.0f); // no agent yet
    EXPECT_FALSE(navMesh->isDebugDrawEnabled());
    // Building the tiles stayed inside the scratch block.
    EXPECT_GT(navMesh->getAllocator()->getHigh(), 0);
    EXPECT_LE(navMesh->getAllocator()->getHigh(), NavMesh::kScratchBytes);
    // The middle of the floor is on the mesh; far outside it nothing is.
    EXPECT_EQ(rayHit(navMesh, Vec3(3, 0, 3), Vec3(25, 0, 25)), FLT_MAX);
    navMesh->update(kStep); // no agents or obstacles: steps the crowd and tile cache only
}

TEST_F(NavMeshFiles, RefusesDamagedFiles)
{
    const std::string good = rooktest::buildNavMeshFile();
    std::string badMagic = good;
    badMagic[0] = 'X';
    std::string version2 = good;
    version2[4] = 2;
    struct Case {
        const char* name;
        std::string nav;
        std::string geom;
    };
    const std::vector<Case> cases = {
        {"wrong magic", dir.write("magic.bin", badMagic), geomFile},
        {"version 2", dir.write("v2.bin", version2), geomFile},
        {"header cut short", dir.write("short.bin", good.substr(0, 60)), geomFile},
        {"empty navigation file", dir.write("empty.bin", ""), geomFile},
        {"missing navigation file", dir.path() + "none.bin", geomFile},
        {"missing geometry file", navFile, dir.path() + "none.gset"},
        {"empty geometry file", navFile, dir.write("empty.gset", "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NavMesh::create(c.nav, c.geom), nullptr);
    }
}

// The crowd takes the file's walkable radius as its largest agent radius: its proximity grid's
// cells are three times it (Detour asserts on a cell of 0; a tiny radius makes each update walk
// millions of cells) and the box it looks for an agent's polygon in is twice it, looked up tile by
// tile (a radius of thousands of tiles makes each look-up walk millions of tiles). A file with
// such a radius is refused, as one with cell sizes beyond a level's is.
TEST_F(NavMeshFiles, RefusesAWalkableRadiusTheCrowdCannotTake)
{
    constexpr size_t kRadiusAt = 72; // the tile cache's walkable radius, float
    constexpr size_t kTileWidthAt = 24; // the mesh's tile width and height, floats
    const std::string good = rooktest::buildNavMeshFile();
    float tileWidth = 0;
    std::memcpy(&tileWidth, good.data() + kTileWidthAt, 4);
    const float tiles8 = 8 * tileWidth;
    struct Case {
        float radius;
        bool loads;
    };
    const Case cases[] = {
        {0.0f, false},
        {1e-9f, false},
        {-0.6f, false},
        {std::nanf(""), false},
        {9.9e-4f, false},
        {1e-3f, true},             // the least, as for cell sizes
        {tiles8, true},            // eight tiles
        {tiles8 * 1.01f, false},
        {1e4f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        std::string bytes = good;
        std::memcpy(&bytes[kRadiusAt], &c.radius, 4);
        NavMesh* navMesh = NavMesh::create(dir.write("radius.bin", bytes), geomFile);
        EXPECT_EQ(navMesh != nullptr, c.loads);
        if (!navMesh)
            continue;
        // An agent walks with its default parameters, the crowd's look-ups bounded.
        NavMeshAgent* agent = NavMeshAgent::create(NavMeshAgentParam());
        navMesh->addNavMeshAgent(agent);
        EXPECT_GE(agent->getId(), 0);
        agent->move(Vec3(5, 0, 5));
        navMesh->update(kStep);
        navMesh->update(kStep);
        navMesh->removeNavMeshAgent(agent);
    }
    // A file whose tiles are a thousandth of a unit wide keeps its radius within eight of them.
    std::string narrow = good;
    const float thousandth = 1e-3f, radius = 0.6f;
    std::memcpy(&narrow[kTileWidthAt], &thousandth, 4);
    std::memcpy(&narrow[kTileWidthAt + 4], &thousandth, 4);
    std::memcpy(&narrow[kRadiusAt], &radius, 4);
    EXPECT_EQ(NavMesh::create(dir.write("narrow.bin", narrow), geomFile), nullptr);
}

TEST_F(NavMeshFiles, TileRecordsStopAtAZeroSizeOrTheEndOfTheFile)
{
    std::string bytes = rooktest::buildNavMeshFile();
    // The third record's size becomes 0 and the count says 10: two tiles load.
    size_t offset = 92;
    for (int i = 0; i < 2; ++i) {
        int32_t size = 0;
        std::memcpy(&size, bytes.data() + offset + 4, 4);
        offset += 8 + static_cast<size_t>(size);
    }
    std::string zeroSize = bytes;
    const int32_t ten = 10;
    const int32_t zero = 0;
    std::memcpy(&zeroSize[8], &ten, 4);
    std::memcpy(&zeroSize[offset + 4], &zero, 4);
    NavMesh* twoTiles = NavMesh::create(dir.write("two.bin", zeroSize), geomFile);
    ASSERT_NE(twoTiles, nullptr);
    EXPECT_EQ(builtTiles(twoTiles), 2);

    // The file cut inside the third record: the same two tiles.
    NavMesh* cut = NavMesh::create(dir.write("cut.bin", bytes.substr(0, offset + 20)), geomFile);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(builtTiles(cut), 2);

    // A damaged compressed layer is skipped; the others load.
    std::string damaged = bytes;
    damaged[offset - 10] = static_cast<char>(0xFF);
    damaged[offset - 9] = static_cast<char>(0xFF);
    NavMesh* partly = NavMesh::create(dir.write("damaged.bin", damaged), geomFile);
    ASSERT_NE(partly, nullptr);
    EXPECT_EQ(builtTiles(partly), 3);
}

TEST_F(NavMeshFiles, AgentAndObstacleSlotsAreReusedLowestFirst)
{
    NavMesh* navMesh = NavMesh::create(navFile, geomFile);
    ASSERT_NE(navMesh, nullptr);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 129; ++i) {
        agents.push_back(NavMeshAgent::create(NavMeshAgentParam()));
        navMesh->addNavMeshAgent(agents.back());
    }
    EXPECT_EQ(agents[0]->getId(), 0);
    EXPECT_EQ(agents[127]->getId(), 127);
    EXPECT_EQ(agents[128]->getId(), -1); // the list is full
    EXPECT_EQ(agents[5]->getReferenceCount(), 2u);

    navMesh->removeNavMeshAgent(agents[5]);
    EXPECT_EQ(agents[5]->getId(), -1);
    EXPECT_EQ(agents[5]->getReferenceCount(), 1u);
    EXPECT_EQ(navMesh->getAgents()[5], nullptr);
    navMesh->removeNavMeshAgent(agents[5]); // not there: nothing
    navMesh->addNavMeshAgent(agents[128]);
    EXPECT_EQ(navMesh->getAgents()[5], agents[128]);
    EXPECT_EQ(agents[128]->getId(), 5);
    // Registering an agent twice keeps one slot and one crowd agent.
    navMesh->addNavMeshAgent(agents[128]);
    EXPECT_EQ(agents[128]->getReferenceCount(), 2u);

    NavMeshObstacle* obstacle = NavMeshObstacle::create(1, 2);
    navMesh->addNavMeshObstacle(obstacle);
    EXPECT_NE(obstacle->getId(), NavMeshObstacle::kNoObstacle);
    EXPECT_EQ(navMesh->getObstacles()[0], obstacle);
    navMesh->removeNavMeshObstacle(obstacle);
    EXPECT_EQ(obstacle->getId(), NavMeshObstacle::kNoObstacle);
    EXPECT_EQ(navMesh->getObstacles()[0], nullptr);

    // An empty mesh has no slots: registrations are refused.
    NavMesh* empty = new NavMesh();
    empty->addNavMeshAgent(agents[5]);
    empty->addNavMeshObstacle(obstacle);
    EXPECT_EQ(agents[5]->getId(), -1);
    EXPECT_EQ(obstacle->getId(), NavMeshObstacle::kNoObstacle);
    empty->update(kStep);
    empty->release();
}

TEST(NavMeshComponents, CreatedWithTheirDefaults)
{
    NavMeshAgent* agent = NavMeshAgent::create(NavMeshAgentParam());
    EXPECT_FLOAT_EQ(agent->getRadius(), 0.6f);
    EXPECT_FLOAT_EQ(agent->getHeight(), 2.0f);
    EXPECT_FLOAT_EQ(agent->getMaxAcceleration(), 8.0f);
    EXPECT_FLOAT_EQ(agent->getMaxSpeed(), 3.5f);
    EXPECT_FLOAT_EQ(agent->getParam().collisionQueryRange, 7.2f);
    EXPECT_FLOAT_EQ(agent->getParam().pathOptimizationRange, 18.0f);
    EXPECT_FLOAT_EQ(agent->getSeparationWeight(), 2.0f);
    EXPECT_EQ(agent->getParam().updateFlags, 27);
    EXPECT_EQ(agent->getObstacleAvoidanceType(), 3);
    EXPECT_EQ(agent->getParam().queryFilterType, 0);
    EXPECT_EQ(agent->getSyncFlag(), 3);
    EXPECT_EQ(agent->getState(), NavMeshAgent::StateWalking);
    EXPECT_EQ(agent->getId(), -1);
    EXPECT_EQ(agent->getName(), "___NavMeshAgentComponent___");
    EXPECT_EQ(agent->getCurrentVelocity(), Vec3::ZERO);
    const OffMeshLinkData link = agent->getCurrentOffMeshLinkData();
    EXPECT_EQ(link.startPosition, Vec3::ZERO);
    EXPECT_EQ(link.endPosition, Vec3::ZERO);

    // pause, resume and stop.
    agent->pause();
    EXPECT_EQ(agent->getState(), NavMeshAgent::StateStopped);
    agent->resume();
    EXPECT_EQ(agent->getState(), NavMeshAgent::StateWalking);
    agent->resume();
    EXPECT_EQ(agent->getState(), NavMeshAgent::StateWalking);
    agent->stop();
    EXPECT_EQ(agent->getState(), NavMeshAgent::StateStopped);
    EXPECT_FALSE(agent->isOnOffMeshLink());
    agent->completeOffMeshLink(); // in no crowd: nothing
    EXPECT_EQ(agent->getState(), NavMeshAgent::StateStopped);

    NavMeshObstacle* obstacle = NavMeshObstacle::create(1.5f, 2);
    EXPECT_FLOAT_EQ(obstacle->getRadius(), 1.5f);
    EXPECT_FLOAT_EQ(obstacle->getHeight(), 2.0f);
    EXPECT_EQ(obstacle->getSyncFlag(), 3);
    EXPECT_EQ(obstacle->getId(), NavMeshObstacle::kNoObstacle);
    EXPECT_EQ(obstacle->getName(), "___NavMeshObstacleComponent___");
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
}

TEST_F(NavMeshScene, AgentWalksToItsTargetAndReportsItsTime)
{
    NavMeshAgent* agent = nullptr;
    Node* node = walker(Vec3(3, 0, 3), &agent);
    frames(1);
    ASSERT_GE(agent->getId(), 0) << "registered when its node entered the scene";

    std::vector<float> times;
    agent->move(Vec3(24, 0, 22), [&](NavMeshAgent* a, float t) {
        EXPECT_EQ(a, agent);
        times.push_back(t);
    });
    frames(1);
    ASSERT_EQ(times.size(), 1u);
    EXPECT_GT(times[0], 0.0f); // the running total before the request, plus this frame
    frames(3);
    ASSERT_EQ(times.size(), 4u);
    // After the request the total restarts: one step, two steps, three steps.
    EXPECT_NEAR(times[1], kStep, 1e-4);
    EXPECT_NEAR(times[2], 2 * kStep, 1e-4);
    EXPECT_NEAR(times[3], 3 * kStep, 1e-4);

    // Walking at up to 3.5 per second the 28 units take some 8 seconds.
    bool moving = false;
    for (int i = 0; i < 900; ++i) {
        frame(kStep);
        moving = moving || agent->getCurrentVelocity().length() > 1.0f;
    }
    EXPECT_TRUE(moving);
    EXPECT_NEAR(node->getPosition3D().x, 24, 0.5);
    EXPECT_NEAR(node->getPosition3D().z, 22, 0.5);
    // Still called once per frame after arriving, until stopped.
    const size_t calls = times.size();
    EXPECT_EQ(calls, 904u);
    EXPECT_NEAR(times.back() - times[times.size() - 2], kStep, 1e-4);
    agent->stop();
    frames(3);
    EXPECT_EQ(times.size(), calls);
    agent->resume();
    frames(1);
    EXPECT_EQ(times.size(), calls + 1);

    // A destination off the mesh: the crowd refuses it and the agent stays where it is.
    const Vec3 before = node->getPosition3D();
    agent->move(Vec3(200, 0, 200));
    frames(30);
    EXPECT_NEAR(node->getPosition3D().distance(before), 0, 0.3);
    EXPECT_EQ(times.size(), calls + 1); // the move without a callback cleared it

    // Leaving the scene leaves the crowd.
    agent->retain();
    node->removeFromParent();
    EXPECT_EQ(agent->getId(), -1);
    EXPECT_EQ(navMesh->getAgents()[0], nullptr);
    agent->release();
}

TEST_F(NavMeshScene, SyncFlagsAndOrientation)
{
    NavMeshAgent* agent = nullptr;
    Node* node = walker(Vec3(3, 0, 14), &agent);
    agent->setSyncFlag(NavMeshAgent::SyncNone);
    frames(1);
    agent->move(Vec3(25, 0, 14));
    agent->setMaxSpeed(1.0f); // never reaches the crowd with sync flag 0
    frames(60);
    // The crowd moves its agent; the node stays, and the speed limit never arrived.
    EXPECT_EQ(node->getPosition3D(), Vec3(3, 0, 14));
    EXPECT_GT(agent->getCurrentVelocity().length(), 1.5f);
    // The move request itself does not depend on the flag.
    EXPECT_FLOAT_EQ(navMesh->getCrowd()->getAgent(agent->getId())->params.maxSpeed, 3.5f);

    agent->setSyncFlag(NavMeshAgent::SyncBoth);
    frames(60);
    EXPECT_FLOAT_EQ(navMesh->getCrowd()->getAgent(agent->getId())->params.maxSpeed, 1.0f);
    EXPECT_GT(node->getPosition3D().x, 3.5f);
    // Walking along +x, the node's +z axis was turned to +x.
    Vec3 axis(0, 0, 1);
    node->getNodeToParentTransform().transformVector(&axis);
    EXPECT_NEAR(axis.x, 1, 0.05);

    // Auto-orientation off: the rotation stays as set.
    agent->setAutoOrientation(false);
    node->setRotationQuat(Quaternion(0, 0, 0, 1));
    frames(10);
    EXPECT_EQ(node->getRotationQuat(), Quaternion(0, 0, 0, 1));
}

TEST_F(NavMeshScene, ObstacleCarvesTheMeshAndIsReAddedWhenMoved)
{
    Node* post = Node::create();
    post->setPosition3D(Vec3(14, 0, 14));
    NavMeshObstacle* obstacle = NavMeshObstacle::create(2.5f, 2);
    post->addComponent(obstacle);
    scene->addChild(post);
    frames(1);
    const uint32_t first = obstacle->getId();
    ASSERT_NE(first, NavMeshObstacle::kNoObstacle);
    frames(10);
    EXPECT_EQ(obstacle->getId(), first) << "a node that does not move keeps its obstacle";
    EXPECT_LT(rayHit(navMesh, Vec3(5, 0, 14), Vec3(23, 0, 14)), 1.0f);

    // An agent crossing the level walks around it.
    NavMeshAgent* agent = nullptr;
    Node* node = walker(Vec3(5, 0, 14), &agent);
    frames(1);
    agent->move(Vec3(23, 0, 14));
    float closest = 100;
    for (int i = 0; i < 600; ++i) {
        frame(kStep);
        const Vec3 p = node->getPosition3D();
        closest = std::min(closest, std::hypot(p.x - 14, p.z - 14));
    }
    EXPECT_GT(closest, 2.0f);
    EXPECT_NEAR(node->getPosition3D().x, 23, 0.5);

    // Moved along x only, the obstacle is re-added at the next step and carved there.
    post->setPosition3D(Vec3(14, 0, 5));
    frames(1);
    EXPECT_NE(obstacle->getId(), first);
    frames(10);
    EXPECT_EQ(rayHit(navMesh, Vec3(5, 0, 14), Vec3(23, 0, 14)), FLT_MAX);
    EXPECT_LT(rayHit(navMesh, Vec3(5, 0, 5), Vec3(23, 0, 5)), 1.0f);

    // Tile cache to node: with flag 2 the node follows the obstacle, expressed in its parent's
    // space, and never the other way.
    Node* parent = Node::create();
    parent->setPosition3D(Vec3(10, 0, 0));
    scene->addChild(parent);
    post->retain();
    post->removeFromParent();
    EXPECT_EQ(obstacle->getId(), NavMeshObstacle::kNoObstacle);
    post->setPosition3D(Vec3(4, 0, 20)); // world (14, 0, 20)
    parent->addChild(post);
    post->release();
    frames(1);
    obstacle->setSyncFlag(NavMeshObstacle::SyncObstacleToNode);
    const uint32_t placed = obstacle->getId();
    post->setPosition3D(Vec3(0, 0, 0));
    frames(1);
    EXPECT_EQ(obstacle->getId(), placed);
    EXPECT_NEAR(post->getPosition3D().x, 4, 1e-4);
    EXPECT_NEAR(post->getPosition3D().z, 20, 1e-4);
}

// Cylinders far wider or taller than the level (which spans (0, 0) to (28.8, 28.8) in x and z,
// the floor at y = 0) carve what they cover of it, and the frames end: the tile cache walked
// every tile column within the radius (2^31 at the centre: 9e16 columns) and cast cells to int
// (3e38 and a height of 1e9 overflowed and carved nothing).
TEST_F(NavMeshScene, ObstaclesFarBeyondTheLevelCarveWhatTheyCoverAndTheFramesEnd)
{
    const Vec3 centre(14, 0, 14);
    const Vec3 low(3, 0, 3);
    const Vec3 high(25, 0, 25);
    const Vec3 west(8, 0, 14);
    const Vec3 east(20, 0, 14);
    const Vec3 spot(7, 0, 7);
    struct Case {
        const char* what;
        Vec3 at;
        float radius;
        float height;
        std::vector<Vec3> carved;
        std::vector<Vec3> open;
    };
    const Case cases[] = {
        {"2^31 wide at the centre", centre, 2147483648.0f, 2, {centre, low, high}, {}},
        {"3e38 wide and high", centre, 3e38f, 3e38f, {centre, low, high}, {}},
        {"1e9 high", spot, 2.5f, 1e9f, {spot}, {low, high}},
        {"its foot 1e9 below, 3e38 high", Vec3(7, -1e9f, 7), 2.5f, 3e38f, {spot}, {low, high}},
        {"far out, reaching over the level", Vec3(1e6f, 0, 14), 1e6f + 20, 2, {centre, low, high}, {}},
        {"far out, reaching half of it", Vec3(1e6f, 0, 14), 1e6f - 14, 2, {east}, {west, low}},
        {"far out, reaching none of it", Vec3(1e7f, 0, 14), 9e6f, 2, {}, {centre, low, high}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* post = Node::create();
        post->setPosition3D(c.at);
        NavMeshObstacle* obstacle = NavMeshObstacle::create(c.radius, c.height);
        post->addComponent(obstacle);
        scene->addChild(post);
        frames(10);
        ASSERT_NE(obstacle->getId(), NavMeshObstacle::kNoObstacle);
        EXPECT_EQ(obstacle->getRadius(), c.radius) << "the obstacle keeps what it was given";
        EXPECT_EQ(obstacle->getHeight(), c.height);
        for (const Vec3& p : c.carved)
            EXPECT_FALSE(walkable(navMesh, p)) << "carved at " << p.x << ", " << p.z;
        for (const Vec3& p : c.open)
            EXPECT_TRUE(walkable(navMesh, p)) << "open at " << p.x << ", " << p.z;
        // The node stays where it is, pulled back from the tile cache.
        obstacle->syncToNode();
        EXPECT_EQ(post->getPosition3D(), c.at);
        post->removeFromParent();
        frames(10);
        EXPECT_TRUE(walkable(navMesh, centre) && walkable(navMesh, low) && walkable(navMesh, high));
    }
}

TEST_F(NavMeshScene, DestroyedMeshLeavesItsAgentsAndObstaclesSafe)
{
    NavMeshAgent* agent = nullptr;
    Node* node = walker(Vec3(3, 0, 3), &agent);
    NavMeshObstacle* obstacle = NavMeshObstacle::create(1, 2);
    Node* post = Node::create();
    post->setPosition3D(Vec3(10, 0, 10));
    post->addComponent(obstacle);
    scene->addChild(post);
    agent->move(Vec3(10, 0, 3));
    frames(30);
    ASSERT_GE(agent->getId(), 0);
    ASSERT_NE(obstacle->getId(), NavMeshObstacle::kNoObstacle);

    // The scene held the last reference.
    scene->setNavMesh(nullptr);
    EXPECT_EQ(agent->getId(), -1);
    EXPECT_EQ(obstacle->getId(), NavMeshObstacle::kNoObstacle);
    EXPECT_EQ(agent->getCurrentVelocity(), Vec3::ZERO);
    agent->syncToAgent();
    agent->syncToNode();
    agent->setAutoTraverseOffMeshLink(false);
    obstacle->syncToObstacle();
    obstacle->syncToNode();
    frames(2);
    node->retain();
    post->retain();
    node->removeFromParent();
    post->removeFromParent();

    // A new mesh takes them again when they enter.
    NavMesh* again = NavMesh::create(navFile, geomFile);
    scene->setNavMesh(again);
    scene->addChild(node);
    scene->addChild(post);
    node->release();
    post->release();
    EXPECT_EQ(agent->getId(), 0);
    EXPECT_NE(obstacle->getId(), NavMeshObstacle::kNoObstacle);
}

TEST_F(NavMeshScene, AgentCrossesAnOffMeshConnection)
{
    // A wall across the level with a gap at its far end, and a connection over it near x = 3.
    rooktest::NavLevel walled;
    walled.wall = true;
    NavMesh* level = NavMesh::create(dir.write("walled.bin", rooktest::buildNavMeshFile(walled)),
                                     dir.write("walled.gset", "c 3 0 12  3 0 17 0.6 1 0 1\n"));
    ASSERT_NE(level, nullptr);
    scene->setNavMesh(level);
    EXPECT_LT(rayHit(level, Vec3(3, 0, 10), Vec3(3, 0, 20)), 1.0f) << "the wall is in the way";

    Node* parent = Node::create();
    parent->setPosition3D(Vec3(1, 0, 0));
    scene->addChild(parent);
    NavMeshAgent* agent = NavMeshAgent::create(NavMeshAgentParam());
    Node* node = Node::create();
    node->setPosition3D(Vec3(2, 0, 6)); // world (3, 0, 6)
    node->addComponent(agent);
    parent->addChild(node);
    frames(1);
    agent->move(Vec3(3, 0, 22));

    int frame = 0;
    while (!agent->isOnOffMeshLink() && frame++ < 600)
        frames(1);
    ASSERT_TRUE(agent->isOnOffMeshLink()) << "the shortest way is over the connection";
    // The link's ends, in the node's parent space.
    const OffMeshLinkData link = agent->getCurrentOffMeshLinkData();
    EXPECT_NEAR(link.startPosition.x, 2, 0.7);
    EXPECT_NEAR(link.startPosition.z, 12, 0.7);
    EXPECT_NEAR(link.endPosition.x, 2, 0.7);
    EXPECT_NEAR(link.endPosition.z, 17, 0.7);

    // Halted on the link, the agent stays there; let go, it crosses and walks on.
    agent->setAutoTraverseOffMeshLink(false);
    frames(2);
    const Vec3 halted = node->getPosition3D();
    frames(60);
    EXPECT_EQ(node->getPosition3D(), halted);
    EXPECT_TRUE(agent->isOnOffMeshLink());
    agent->setAutoTraverseOffMeshLink(true);
    frames(600);
    EXPECT_FALSE(agent->isOnOffMeshLink());
    EXPECT_NEAR(node->getPosition3D().x, 2, 0.5);
    EXPECT_NEAR(node->getPosition3D().z, 22, 0.5);
    EXPECT_EQ(agent->getCurrentOffMeshLinkData().startPosition, Vec3::ZERO);
}

TEST_F(NavMeshScene, MoveCallbacksMayRemoveTheirAgentsOrTheMesh)
{
    // Arriving agents take their nodes out of the scene from their callbacks; the last one takes
    // the mesh away (the scene held its only reference).
    navMesh->retain();
    scene->setNavMesh(nullptr);
    NavMesh* owned = NavMesh::create(navFile, geomFile);
    scene->setNavMesh(owned);
    navMesh->release();
    int removed = 0;
    for (int i = 0; i < 3; ++i) {
        NavMeshAgent* agent = nullptr;
        walker(Vec3(3.0f + 4.0f * static_cast<float>(i), 0, 3), &agent);
        frames(1);
        agent->move(Vec3(3.0f + 4.0f * static_cast<float>(i), 0, 10), [&, i](NavMeshAgent* a, float t) {
            if (t < 0.5f * static_cast<float>(i + 1))
                return;
            a->getOwner()->removeFromParent(); // the node, and with it the agent, goes
            if (++removed == 3)
                scene->setNavMesh(nullptr);
        });
    }
    frames(120);
    EXPECT_EQ(removed, 3);
    EXPECT_EQ(scene->getNavMesh(), nullptr);
}
