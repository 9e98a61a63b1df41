// Camera actions: the eye that an orbit gives, the look-at transform applied around the anchor
// point, and a node turned over by an orbit, drawn and read back.
#include <cfloat>
#include <cmath>
#include <limits>

#include "rook/foundation/math/Mat4.h"
#include "rook/scene/LayerColor.h"
#include "rook/scene/Node.h"
#include "rook/scene/actions/ActionCamera.h"
#include "rook/scene/actions/ActionInterval.h"
#include "tests/scene/NodeDrawTest.h"
#include "tests/scene/actions/ActionProbe.h"

using namespace rook;
using rooktest::RGBA;

namespace {

using CameraActions = rooktest::ActionManagerFixture;

void expectVec3Near(const Vec3& actual, const Vec3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace

TEST_F(CameraActions, OrbitEyeAndSphericalCoordinates)
{
    // A quarter turn of the zenith from the +Z axis puts the eye on +X.
    OrbitCamera* orbit = OrbitCamera::create(1.f, 1.f, 0.f, 0.f, 90.f, 0.f, 0.f);
    orbit->startWithTarget(node);
    expectVec3Near(orbit->getEye(), Vec3(0, 0, FLT_EPSILON), 1e-12f);
    orbit->update(1.f);
    expectVec3Near(orbit->getEye(), Vec3(FLT_EPSILON, 0, 0), 1e-12f);
    // With an azimuth of 90 degrees the same turn ends on +Y; radius 2 doubles the distance.
    OrbitCamera* tilted = OrbitCamera::create(1.f, 1.f, 1.f, 0.f, 90.f, 90.f, 0.f);
    tilted->startWithTarget(node);
    tilted->update(1.f);
    expectVec3Near(tilted->getEye(), Vec3(0, 2 * FLT_EPSILON, 0), 1e-12f);
    float radius = 0, zenith = 0, azimuth = 0;
    tilted->sphericalRadius(&radius, &zenith, &azimuth);
    EXPECT_NEAR(radius, 2.f, 1e-4);
    EXPECT_NEAR(zenith, 3.1415927f / 2, 1e-4);
    EXPECT_NEAR(azimuth, 3.1415927f / 2, 1e-4);

    // The default eye: radius 1, zenith 0, azimuth 0. NaN arguments are taken from it at
    // start, and a clone made afterwards copies them as numbers.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    OrbitCamera* open = OrbitCamera::create(2.f, nan, 0.f, nan, 180.f, nan, 0.f);
    open->sphericalRadius(&radius, &zenith, &azimuth);
    EXPECT_FLOAT_EQ(radius, 1.f);
    EXPECT_EQ(zenith, 0.f);
    EXPECT_EQ(azimuth, 0.f);
    open->startWithTarget(node);
    OrbitCamera* copy = open->clone();
    EXPECT_EQ(copy->getDuration(), 2.f);
    copy->startWithTarget(node);
    copy->update(0.5f);
    expectVec3Near(copy->getEye(), Vec3(FLT_EPSILON, 0, 0), 1e-12f);

    // The reverse plays the orbit backwards.
    ActionInterval* back = orbit->reverse();
    ASSERT_NE(dynamic_cast<ReverseTime*>(back), nullptr);
}

TEST_F(CameraActions, LookAtAppliedAroundTheAnchorPoint)
{
    // Without a target the eye is only stored.
    auto* camera = new ActionCamera();
    camera->setEye(1, 2, 3);
    EXPECT_EQ(camera->getEye(), Vec3(1, 2, 3));
    EXPECT_EQ(camera->getCenter(), Vec3(0, 0, 0));
    EXPECT_EQ(camera->getUp(), Vec3(0, 1, 0));
    // The clone starts afresh.
    ActionCamera* fresh = camera->clone();
    EXPECT_EQ(fresh->getEye(), Vec3(0, 0, FLT_EPSILON));
    EXPECT_EQ(fresh->getDuration(), 0.f);

    // Seen from behind (eye on -Z) the node is mirrored left to right about its anchor point:
    // a local point p lands on position + mirror(p - anchor), where unturned it would land on
    // position + (p - anchor).
    node->setContentSize(Size(100, 100));
    node->setPosition(Vec2(300, 200));
    for (const Vec2& anchor : {Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(1, 0.25f)}) {
        node->setAnchorPoint(anchor);
        camera->startWithTarget(node);
        camera->setEye(0, 0, -FLT_EPSILON);
        const Vec2 a = node->getAnchorPointInPoints();
        for (const Vec2& p : {Vec2(0, 0), Vec2(10, 0), Vec2(30, 70)}) {
            Vec3 landed(p.x, p.y, 0);
            node->getNodeToParentTransform().transformPoint(&landed);
            expectVec3Near(landed, Vec3(300 - (p.x - a.x), 200 + (p.y - a.y), 0), 1e-3f);
        }
    }
    // Back in front (the default eye) nothing is turned.
    camera->setEye(0, 0, FLT_EPSILON);
    Vec3 landed(30, 70, 0);
    node->getNodeToParentTransform().transformPoint(&landed);
    expectVec3Near(landed, Vec3(300 + 30 - 100, 200 + 70 - 25, 0), 1e-3f);
    camera->release();
}

namespace {

// Half red, half green, 200 x 100, anchored in its middle at the middle of the view.
class OrbitDrawTest : public rooktest::NodeDrawTest {};

const RGBA kOrbitRed{255, 0, 0, 255};
const RGBA kOrbitGreen{0, 255, 0, 255};
const RGBA kOrbitBlack{0, 0, 0, 255};

} // namespace

// A half turn of the zenith turns the picture over: edge-on at half time, mirrored at the end,
// and it stays so after the action.
TEST_F(OrbitDrawTest, HalfTurnShowsTheBackMirrored)
{
    Node* card = Node::create();
    card->setContentSize(Size(200, 100));
    card->setAnchorPoint(Vec2(0.5f, 0.5f));
    card->setPosition(480, 320);
    LayerColor* left = LayerColor::create(Color4B(255, 0, 0, 255), 100, 100);
    LayerColor* right = LayerColor::create(Color4B(0, 255, 0, 255), 100, 100);
    right->setPosition(100, 0);
    card->addChild(left);
    card->addChild(right);
    show(card);
    expectNear(pixel(430, 320), kOrbitRed);
    expectNear(pixel(530, 320), kOrbitGreen);

    card->runAction(OrbitCamera::create(1.f, 1.f, 0.f, 0.f, 180.f, 0.f, 0.f));
    frame(0.1); // the first step starts the clock
    for (int i = 0; i < 5; ++i)
        frame(0.1);
    // t = 0.5: seen edge-on from +X, only a sliver near the middle column can be covered.
    expectNear(pixel(430, 320), kOrbitBlack);
    expectNear(pixel(530, 320), kOrbitBlack);
    for (int i = 0; i < 6; ++i)
        frame(0.1);
    EXPECT_EQ(card->getNumberOfRunningActions(), 0);
    frame(0.1);
    expectNear(pixel(430, 320), kOrbitGreen);
    expectNear(pixel(530, 320), kOrbitRed);
    expectNear(pixel(370, 320), kOrbitBlack);
}
