// Bodies and shapes: the mass, moment, area and density their shapes add up to; the switches,
// limits and offsets; node and body kept in step through anchors, rotations and scales.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "chipmunk/chipmunk.h"
#include "rook/foundation/AutoreleasePool.h"
#include "rook/physics/2d/PhysicsBody.h"
#include "rook/physics/2d/PhysicsShape.h"
#include "rook/physics/2d/PhysicsWorld.h"
#include "rook/scene/Scene.h"
#include "tests/physics/PhysicsTestKit.h"

using namespace rook;
using rooktest::libraryAngle;
using rooktest::libraryKinematic;
using rooktest::libraryMass;
using rooktest::libraryMoment;
using rooktest::libraryPosition;
using rooktest::PhysicsSceneTest;

namespace {

const float kPi = static_cast<float>(M_PI);

// Moment of a solid disc about its own centre, m r^2 / 2: mass 200 pi and radius 10 give 10000 pi.
// It has no term for an offset, so it fits only circles centred on the body's origin.
float circleMoment(float mass, float radius)
{
    return mass * radius * radius / 2;
}

} // namespace

// Builds one shape of each kind, none of them given to a body, and checks them from a table. Solid
// kinds take their mass from area times density; edge kinds report no area, yet infinite mass and
// moment.
TEST(PhysicsShapes, AreaMassAndMomentOfEachKind)
{
    // A moment of 0 means that the loop skips the moment check; the polygon row uses it, because
    // its moment is worked out after the loop.
    struct Case {
        const char* name;
        PhysicsShape* shape;
        PhysicsShape::Type type;
        float area;
        float mass;
        float moment;
    };
    const Vec2 square[4] = {Vec2(0, 0), Vec2(10, 0), Vec2(10, 10), Vec2(0, 10)};
    // Mass is area times density: the box has 40 * 20 * 1 = 800, the polygon 10 * 10 * 0.5 = 50.
    // The check after the loop takes the polygon by its index 2, so a new row belongs behind it.
    const Case cases[] = {
        {"circle", PhysicsShapeCircle::create(10, SurfaceMaterial(2, 0, 0)), PhysicsShape::Type::CIRCLE,
         100 * kPi, 200 * kPi, circleMoment(200 * kPi, 10)},
        {"box", PhysicsShapeBox::create(Size(40, 20), SurfaceMaterial(1, 0, 0)), PhysicsShape::Type::BOX, 800,
         800, 800 * (40 * 40 + 20 * 20) / 12.0f},
        {"polygon", PhysicsShapePolygon::create(square, 4, SurfaceMaterial(0.5f, 0, 0)),
         PhysicsShape::Type::POLYGON, 100, 50, 0},
        {"infinite density", PhysicsShapeCircle::create(1, SurfaceMaterial(PHYSICS_INFINITY, 0, 0)),
         PhysicsShape::Type::CIRCLE, kPi, PHYSICS_INFINITY, PHYSICS_INFINITY},
        {"edge segment", PhysicsShapeEdgeSegment::create(Vec2(0, 0), Vec2(10, 0)),
         PhysicsShape::Type::EDGESEGMENT, 0, PHYSICS_INFINITY, PHYSICS_INFINITY},
        {"edge box", PhysicsShapeEdgeBox::create(Size(10, 10)), PhysicsShape::Type::EDGEBOX, 0,
         PHYSICS_INFINITY, PHYSICS_INFINITY},
        {"edge polygon", PhysicsShapeEdgePolygon::create(square, 4), PhysicsShape::Type::EDGEPOLYGON, 0,
         PHYSICS_INFINITY, PHYSICS_INFINITY},
        {"edge chain", PhysicsShapeEdgeChain::create(square, 4), PhysicsShape::Type::EDGECHAIN, 0,
         PHYSICS_INFINITY, PHYSICS_INFINITY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.shape, nullptr);
        EXPECT_EQ(c.shape->getType(), c.type);
        EXPECT_NEAR(c.shape->getArea(), c.area, 1e-3);
        // The tolerance grows with the value: a mass of 200 pi may be off by about 0.006.
        EXPECT_NEAR(c.shape->getMass(), c.mass, c.mass * 1e-5);
        if (c.moment != 0) {
            EXPECT_NEAR(c.shape->getMoment(), c.moment, c.moment * 1e-5);
        }
        EXPECT_EQ(c.shape->getBody(), nullptr);
    }
    // The polygon's moment is about the body's origin, 5 sqrt(2) from its centroid.
    EXPECT_NEAR(cases[2].shape->getMoment(), 50 * (10 * 10 + 10 * 10) / 12.0f + 50 * 50, 1e-2);
}

TEST(PhysicsShapes, GeometryOfTheKinds)
{
    PhysicsShapeBox* box = PhysicsShapeBox::create(Size(40, 20), PHYSICSSHAPE_MATERIAL_DEFAULT, Vec2(3, 4));
    EXPECT_EQ(box->getSize(), Size(40, 20));
    EXPECT_EQ(box->getOffset(), Vec2(3, 4)) << "the offset of a box is its centroid";
    EXPECT_EQ(box->getPointsCount(), 4);
    // Around the offset (3, 4) the box spans x from -17 to 23 and y from -6 to 14, so x = 20 is
    // inside and x = 25 is outside. A box that ignored its offset would end at x = 20.
    EXPECT_TRUE(box->containsPoint(Vec2(20, 10)));
    EXPECT_FALSE(box->containsPoint(Vec2(25, 10)));

    PhysicsShapeCircle* circle = PhysicsShapeCircle::create(5, PHYSICSSHAPE_MATERIAL_DEFAULT, Vec2(1, 2));
    EXPECT_EQ(circle->getRadius(), 5);
    EXPECT_EQ(circle->getOffset(), Vec2(1, 2));
    EXPECT_EQ(circle->getCenter(), Vec2(1, 2));

    PhysicsShapeEdgeSegment* segment = PhysicsShapeEdgeSegment::create(Vec2(0, 0), Vec2(10, 4));
    EXPECT_EQ(segment->getPointA(), Vec2(0, 0));
    EXPECT_EQ(segment->getPointB(), Vec2(10, 4));
    EXPECT_EQ(segment->getCenter(), Vec2(5, 2));

    const Vec2 points[3] = {Vec2(0, 0), Vec2(6, 0), Vec2(6, 6)};
    PhysicsShapeEdgeChain* chain = PhysicsShapeEdgeChain::create(points, 3);
    ASSERT_EQ(chain->getPointsCount(), 3);
    Vec2 out[3];
    // Fills an array of the caller's, which needs room for getPointsCount() points.
    chain->getPoints(out);
    EXPECT_EQ(std::vector<Vec2>(out, out + 3), std::vector<Vec2>(points, points + 3));
    PhysicsShapeEdgePolygon* closed = PhysicsShapeEdgePolygon::create(points, 3);
    // The closing edge adds no point to the count.
    EXPECT_EQ(closed->getPointsCount(), 3);
    // The centroid of the triangle: ((0 + 6 + 6) / 3, (0 + 0 + 6) / 3) = (4, 2).
    EXPECT_EQ(closed->getCenter(), Vec2(4, 2));
    EXPECT_EQ(
        PhysicsShapeEdgeBox::create(Size(4, 2), PHYSICSSHAPE_MATERIAL_DEFAULT, 0, Vec2(1, 1))->getOffset(),
        Vec2(1, 1));

    // Points on one line: their mean, not the centroid of no area.
    const Vec2 line[2] = {Vec2(0, 0), Vec2(8, 0)};
    EXPECT_EQ(PhysicsShapeEdgeChain::create(line, 2)->getCenter(), Vec2(4, 0));
    PhysicsShapeEdgeChain* single = PhysicsShapeEdgeChain::create(line, 1);
    EXPECT_EQ(single->getPointsCount(), 1) << "one point, no segment";
    EXPECT_EQ(single->getLibraryShapes().size(), 0u);
    // An edge polygon without points is still an object that can be asked for its count, while the
    // solid polygon below gives null for a count of 0.
    EXPECT_EQ(PhysicsShapeEdgePolygon::create(nullptr, 0)->getPointsCount(), 0);
    EXPECT_EQ(PhysicsShapePolygon::create(points, 0), nullptr) << "a polygon needs a point";

    Vec2 square[4] = {Vec2(0, 0), Vec2(2, 0), Vec2(2, 2), Vec2(0, 2)};
    // Works in place: the centroid (1, 1) is taken from each point, so the square ends up around
    // the origin.
    PhysicsShape::recenterPoints(square, 4);
    EXPECT_EQ(std::vector<Vec2>(square, square + 4),
              (std::vector<Vec2>{Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)}));
    // Starts from the square already centred by the call above; the third argument is where the
    // centroid goes, so (-1, -1) becomes (4, 4).
    PhysicsShape::recenterPoints(square, 4, Vec2(5, 5));
    EXPECT_EQ(square[0], Vec2(4, 4));
    EXPECT_EQ(PhysicsShape::getPolygonCenter(square, 4), Vec2(5, 5));
}

// Changes a shape that already belongs to a body. The body's sums have to follow by the
// difference, and the library's own shape has to get the new surface values too.
TEST(PhysicsShapes, MaterialMassAndMomentSettersMoveTheirBody)
{
    PhysicsBody* body = PhysicsBody::create();
    PhysicsShapeCircle* circle = PhysicsShapeCircle::create(10, SurfaceMaterial(2, 0.3f, 0.7f));
    body->addShape(circle);
    EXPECT_NEAR(body->getMass(), 200 * kPi, 1e-2);
    circle->setDensity(3);
    EXPECT_NEAR(circle->getMass(), 300 * kPi, 1e-2);
    EXPECT_NEAR(body->getMass(), 300 * kPi, 1e-2) << "the body's mass moved by +100 pi";
    // Three refused values in a row, with one check of the mass after them: density, mass and
    // moment each have to stay as they were.
    circle->setDensity(-1);
    circle->setMass(-5);
    circle->setMoment(-5);
    EXPECT_NEAR(body->getMass(), 300 * kPi, 1e-2) << "negative values are ignored";
    EXPECT_EQ(circle->getRestitution(), 0.3f);
    EXPECT_EQ(cpShapeGetElasticity(circle->getLibraryShapes()[0]), 0.3f);
    // Replaces density, restitution and friction together. Density 1 on the area 100 pi brings the
    // mass down from 300 pi to 100 pi.
    circle->setMaterial(SurfaceMaterial(1, 0.1f, 0.2f));
    EXPECT_NEAR(body->getMass(), 100 * kPi, 1e-2);
    EXPECT_FLOAT_EQ(static_cast<float>(cpShapeGetFriction(circle->getLibraryShapes()[0])), 0.2f);
    circle->setSensor(true);
    EXPECT_TRUE(cpShapeGetSensor(circle->getLibraryShapes()[0]));
}

TEST(PhysicsBodies, MassAndMomentFollowTheirShapes)
{
    // create() then a circle of radius 10 and density 0.1: the placeholders 1 and 200 go.
    PhysicsBody* body = PhysicsBody::create();
    EXPECT_EQ(body->getMass(), 1);
    EXPECT_EQ(body->getMoment(), 200);
    PhysicsShapeCircle* circle = PhysicsShapeCircle::create(10, SurfaceMaterial(0.1f, 0, 0));
    body->addShape(circle);
    // 10 pi is about 31.4. Had the placeholder been added to instead of replaced, this would be
    // 32.4.
    EXPECT_NEAR(body->getMass(), 0.1f * 100 * kPi, 1e-4);
    EXPECT_NEAR(body->getMoment(), circleMoment(0.1f * 100 * kPi, 10), 1e-2);
    EXPECT_NEAR(libraryMass(body), body->getMass(), 1e-4);
    EXPECT_EQ(circle->getBody(), body);
    EXPECT_EQ(body->addShape(circle), circle) << "a shape of the body comes back unchanged";
    // Adding the same shape twice must not count its mass twice, which would give 20 pi.
    EXPECT_NEAR(body->getMass(), 0.1f * 100 * kPi, 1e-4);

    // Removing the only shape brings the placeholder back; the next shape replaces it.
    body->removeShape(circle);
    EXPECT_EQ(body->getMass(), 1);
    EXPECT_EQ(circle->getBody(), nullptr);
    EXPECT_EQ(body->getFirstShape(), nullptr);
    body->addShape(PhysicsShapeBox::create(Size(2, 3), SurfaceMaterial(1, 0, 0)));
    // 2 * 3 * 1 = 6, not 7: the placeholder that came back with the removal is replaced again.
    EXPECT_NEAR(body->getMass(), 6, 1e-5);

    // Without reduction the sums stay.
    body->removeAllShapes(false);
    // The body keeps the mass 6 with no shape left, where removeShape above went back to 1.
    EXPECT_NEAR(body->getMass(), 6, 1e-5);
    EXPECT_TRUE(body->getShapes().empty());

    // Masses and moments the library cannot simulate are refused.
    PhysicsBody* explicitBody = PhysicsBody::create(0, -3);
    // Both arguments were out of range, so each falls back to its default.
    EXPECT_EQ(explicitBody->getMass(), 1);
    EXPECT_EQ(explicitBody->getMoment(), 200);
    explicitBody->setMass(0);
    explicitBody->setMoment(-1);
    explicitBody->setMoment(0);
    EXPECT_EQ(explicitBody->getMass(), 1);
    // Read from the library, to show that the refused values did not get past the wrapper either.
    EXPECT_EQ(libraryMoment(explicitBody), 200);
    EXPECT_EQ(PhysicsBody::create(2, 30)->getMoment(), 30);

    // Infinite mass: a zero inverse mass in the library, whatever is added after.
    PhysicsBody* heavy = PhysicsBody::create();
    heavy->addMass(PHYSICS_INFINITY);
    // Once the mass is infinite it stays so: neither a finite nor an infinite amount taken away
    // makes it finite again. The infinite mass has to be added first for this to be tested.
    heavy->addMass(-5);
    heavy->addMass(-PHYSICS_INFINITY);
    EXPECT_EQ(heavy->getMass(), PHYSICS_INFINITY);
    EXPECT_EQ(cpBodyGetMass(heavy->getCPBody()), PHYSICS_INFINITY);
}

TEST(PhysicsBodies, ShapeTakenFromAnotherBody)
{
    PhysicsBody* first = PhysicsBody::createCircle(3);
    PhysicsBody* second = PhysicsBody::create();
    // A plain pointer without a retain, so the shape lives on its body's reference alone. Moving
    // it has to secure it for the second body before the first lets go, or it would be freed on
    // the way.
    PhysicsShape* shape = first->getFirstShape();
    // Held by its first body only: it survives the move.
    EXPECT_EQ(second->addShape(shape), shape);
    EXPECT_EQ(shape->getBody(), second);
    EXPECT_TRUE(first->getShapes().empty());
    // The first body lost its only shape and is back at the placeholder mass.
    EXPECT_EQ(first->getMass(), 1);
    // The library's shape has to change its body as well, otherwise contacts would go on pushing
    // the first body.
    EXPECT_EQ(cpShapeGetBody(shape->getLibraryShapes()[0]), second->getCPBody());
    EXPECT_EQ(second->getShape(0), shape);
    shape->setTag(4);
    // The integer overload removes by tag. The test holds no reference to the shape, so the
    // pointer is not used after this.
    second->removeShape(4);
    EXPECT_TRUE(second->getShapes().empty());
}

TEST(PhysicsBodies, SwitchesAndFilteringDefaults)
{
    PhysicsBody* body = PhysicsBody::createCircle(10);
    // Kept before the switch, to compare with the moment that comes back when rotation is enabled
    // again.
    const float moment = body->getMoment();
    // Rotation is switched off by giving the library an infinite moment, which no torque can turn.
    body->setRotationEnable(false);
    EXPECT_EQ(libraryMoment(body), PHYSICS_INFINITY);
    body->setRotationEnable(true);
    EXPECT_FLOAT_EQ(static_cast<float>(libraryMoment(body)), moment);

    body->setDynamic(false);
    EXPECT_TRUE(libraryKinematic(body));
    EXPECT_FLOAT_EQ(body->getMass(), 0.1f * 100 * kPi) << "the body keeps its mass";
    // Switched off while the body is kinematic: going back to dynamic must restore the mass but
    // not the finite moment.
    body->setRotationEnable(false);
    body->setDynamic(true);
    EXPECT_FALSE(libraryKinematic(body));
    EXPECT_FLOAT_EQ(static_cast<float>(libraryMass(body)), body->getMass());
    EXPECT_EQ(libraryMoment(body), PHYSICS_INFINITY) << "rotation still off";

    EXPECT_TRUE(libraryKinematic(PhysicsBody::createEdgeBox(Size(10, 10)))) << "edge bodies are kinematic";

    PhysicsBody* bare = PhysicsBody::create();
    // -1 has all bits set, so by default a body is in every category and collides with every
    // category, while a contact test mask of 0 notifies no one.
    EXPECT_EQ(bare->getCategoryBitmask(), -1);
    EXPECT_EQ(bare->getContactTestBitmask(), 0);
    EXPECT_EQ(bare->getCollisionBitmask(), -1);
    EXPECT_EQ(bare->getGroup(), 0);
    body->setCategoryBitmask(2);
    body->setContactTestBitmask(3);
    body->setCollisionBitmask(4);
    body->setGroup(-5);
    // The body's setters pass the value on to its shapes, where the filtering takes place.
    EXPECT_EQ(body->getFirstShape()->getCategoryBitmask(), 2);
    EXPECT_EQ(body->getContactTestBitmask(), 3);
    EXPECT_EQ(body->getCollisionBitmask(), 4);
    EXPECT_EQ(body->getGroup(), -5);
    // The library skips pairs of shapes with the same nonzero group, which is what a negative
    // group means here, so it is handed on. The cast wraps -5 to the unsigned group type.
    EXPECT_EQ(cpShapeGetFilter(body->getFirstShape()->getLibraryShapes()[0]).group, static_cast<cpGroup>(-5));
    // Equal positive groups must collide, the opposite of the library's rule for equal groups, so
    // a positive one is kept from it.
    body->setGroup(2);
    EXPECT_EQ(cpShapeGetFilter(body->getFirstShape()->getLibraryShapes()[0]).group, CP_NO_GROUP)
        << "the library skips no pair for a group the world decides";

    // Rotation offsets of half a degree or less change nothing.
    body->setRotationOffset(0.5f);
    EXPECT_EQ(body->getRotationOffset(), 0);
    body->setRotationOffset(90);
    EXPECT_EQ(body->getRotationOffset(), 90);
    // The offset is in clockwise degrees and the library's angle in counter-clockwise radians, so
    // 90 becomes -pi / 2.
    EXPECT_NEAR(libraryAngle(body), -M_PI / 2, 1e-6);
    EXPECT_NEAR(body->getRotation(), 0, 1e-4) << "the body's own rotation is unchanged";
}

TEST_F(PhysicsSceneTest, NodeAndBodyInStep)
{
    // Without gravity, a body moves only by the velocities that the test sets.
    world->setGravity(Vec2::ZERO);
    // A node anchored at its corner: the body sits at its centre; a body that does not move
    // leaves the node where it is.
    PhysicsBody* corner = PhysicsBody::createBox(Size(100, 50));
    Node* cornerNode = addBodyNode(corner, Vec2(200, 100), Size(100, 50));
    cornerNode->setAnchorPoint(Vec2::ZERO);
    corner->setPositionOffset(Vec2(3, 4));
    frames(3);
    // The centre of the node is (200 + 50, 100 + 25) = (250, 125), and the library's body sits at
    // the offset (3, 4) from it. The body's own getPosition() leaves the offset out. Several
    // frames were run so that a drift from syncing back and forth would show.
    EXPECT_EQ(libraryPosition(corner), Vec2(253, 129));
    EXPECT_EQ(corner->getPosition(), Vec2(250, 125));
    EXPECT_EQ(cornerNode->getPosition(), Vec2(200, 100));
    corner->setVelocity(Vec2(60, 0));
    frames(1);
    // 60 units per second for a frame of 1/60 second is 1 unit.
    EXPECT_NEAR(cornerNode->getPositionX(), 201, 1e-3) << "moved by its body, anchor kept";
    EXPECT_EQ(cornerNode->getPositionY(), 100);

    // Rotation: the node's clockwise degrees are the body's counter-clockwise radians, also
    // for a node that was rotated before it took the body.
    PhysicsBody* turned = PhysicsBody::createBox(Size(20, 10));
    Node* parent = Node::create();
    parent->setPosition(400, 300);
    parent->setRotation(10);
    scene->addChild(parent);
    Node* turnedNode = Node::create();
    turnedNode->setContentSize(Size(20, 10));
    turnedNode->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    turnedNode->setRotation(30);
    // The node has its own rotation of 30 but no parent yet; the parent's 10 degrees come in only
    // with addChild.
    turnedNode->setPhysicsBody(turned);
    parent->addChild(turnedNode);
    frames(1);
    EXPECT_NEAR(libraryAngle(turned), -40 * M_PI / 180, 1e-5) << "the world rotation of the node";
    // Writing the body's rotation back to the node takes the parent's 10 degrees out again;
    // otherwise the node would turn to 40.
    EXPECT_NEAR(turnedNode->getRotation(), 30, 1e-4);
    turned->setAngularVelocity(static_cast<float>(-M_PI)); // clockwise, 180 degrees per second
    frames(1);
    // 180 degrees per second for 1/60 second is 3 degrees more.
    EXPECT_NEAR(turnedNode->getRotation(), 33, 1e-3);

    // Scale: a uniform scale reshapes the circle, a non-uniform one does not; a mass set by
    // hand stays.
    PhysicsBody* round = PhysicsBody::createCircle(10, SurfaceMaterial(1, 0, 0), Vec2(2, 0));
    Node* roundNode = addBodyNode(round, Vec2(700, 300));
    frames(1);
    auto* circle = static_cast<PhysicsShapeCircle*>(round->getFirstShape());
    // A circle scaled by 2 and 3 would be an ellipse, which the shape cannot hold, so its radius
    // stays 10.
    roundNode->setScale(2, 3);
    frames(1);
    EXPECT_EQ(circle->getRadius(), 10);
    roundNode->setScale(2);
    frames(1);
    EXPECT_EQ(circle->getRadius(), 20);
    EXPECT_EQ(circle->getOffset(), Vec2(4, 0));
    // The area grew with the square of the scale: pi * 20 * 20 at density 1 is 400 pi.
    EXPECT_NEAR(round->getMass(), 400 * kPi, 1e-2);
    roundNode->setScale(0);
    frames(1);
    EXPECT_EQ(circle->getRadius(), 20) << "a zero scale leaves the geometry as it was";
    // Set by hand while the radius is still 20. The next scale shrinks the circle to 10, where the
    // density would give 100 pi, but the 5 has to stay.
    round->setMass(5);
    roundNode->setScale(1);
    frames(1);
    EXPECT_EQ(circle->getRadius(), 10);
    EXPECT_NEAR(round->getMass(), 5, 1e-6);
}

TEST_F(PhysicsSceneTest, MirroredPolygonKeepsItsWinding)
{
    world->setGravity(Vec2::ZERO);
    const Vec2 points[3] = {Vec2(0, 0), Vec2(10, 0), Vec2(0, 10)};
    PhysicsBody* body = PhysicsBody::createPolygon(points, 3);
    // With an empty content size the anchor has no effect, so the body's origin is exactly the
    // node's position.
    Node* node = addBodyNode(body, Vec2(300, 300), Size(0, 0));
    frames(1);
    const float area = body->getFirstShape()->getArea();
    // Mirroring turns the counter-clockwise triangle into a clockwise one, whose signed area would
    // be -50. The order of the points has to be reversed with it to keep the area at +50.
    node->setScaleX(-1);
    frames(1);
    auto* polygon = static_cast<PhysicsShapePolygon*>(body->getFirstShape());
    EXPECT_NEAR(polygon->getArea(), area, 1e-3) << "a positive area: still counter-clockwise";
    std::vector<Vec2> mirrored(3);
    polygon->getPoints(mirrored.data());
    for (const Vec2& p : mirrored)
        EXPECT_LE(p.x, 1e-4) << "mirrored to the left";
    // Relative to the node this is (-2, 2), inside the mirrored triangle with its corners at (0,
    // 0), (-10, 0) and (0, 10).
    EXPECT_TRUE(polygon->containsPoint(Vec2(298, 302)));
}

TEST_F(PhysicsSceneTest, VelocityLimitsForcesAndGravitySwitch)
{
    world->setGravity(Vec2::ZERO);
    PhysicsBody* body = PhysicsBody::createCircle(5, SurfaceMaterial(1, 0, 0));
    addBodyNode(body, Vec2(100, 100));
    frames(1);

    // A force acts for one step, once: f / m dt (given in the body's frame, here unturned).
    body->applyForce(Vec2(60 * body->getMass(), 0));
    frames(1);
    // The force is 60 times the mass: 60 m / m * 1/60 = 1.
    EXPECT_NEAR(body->getVelocity().x, 1, 1e-4);
    frames(1);
    EXPECT_NEAR(body->getVelocity().x, 1, 1e-4) << "forces are cleared after the step";
    body->applyImpulse(Vec2(body->getMass(), 0));
    // An impulse changes the velocity at once, with no frame in between: 1 + m / m = 2.
    EXPECT_NEAR(body->getVelocity().x, 2, 1e-4);

    world->setGravity(Vec2(0, -100));
    // The switch works per body: the world keeps its gravity, yet two frames leave y at exactly 0.
    body->setGravityEnable(false);
    frames(2);
    EXPECT_EQ(body->getVelocity().y, 0);
    body->setGravityEnable(true);
    frames(1);
    EXPECT_NEAR(body->getVelocity().y, -100 / 60.0, 1e-4);
    world->setGravity(Vec2::ZERO);

    body->setVelocityLimit(100);
    body->setVelocity(Vec2(300, 400));
    frames(1);
    // The limit is applied during a step, hence the frame before this check. The speed 500 is cut
    // to 100 by scaling both parts, giving (60, 80).
    EXPECT_NEAR(body->getVelocity().length(), 100, 1e-3);
    EXPECT_NEAR(body->getVelocity().x / body->getVelocity().y, 0.75, 1e-5) << "direction kept";

    body->setAngularVelocityLimit(1);
    body->setAngularVelocity(5);
    frames(1);
    EXPECT_NEAR(body->getAngularVelocity(), 1, 1e-6);

    body->setDynamic(false);
    body->applyForce(Vec2(1000, 0));
    EXPECT_EQ(cpBodyGetForce(body->getCPBody()).x, 0) << "a kinematic body takes no force";
}

TEST_F(PhysicsSceneTest, MembershipFollowsTheNode)
{
    PhysicsBody* body = PhysicsBody::createCircle(5);
    Node* node = Node::create();
    node->setPhysicsBody(body);
    EXPECT_EQ(node->getPhysicsBody(), body);
    EXPECT_EQ(body->getNode(), node);
    EXPECT_EQ(body->getWorld(), nullptr) << "no scene yet";
    // The body joins the world as soon as its node joins the scene; the library's space is looked
    // at only after a frame.
    scene->addChild(node);
    EXPECT_EQ(body->getWorld(), world);
    EXPECT_EQ(world->getAllBodies().size(), 1);
    body->setTag(7);
    EXPECT_EQ(world->getBody(7), body);
    frames(1);
    EXPECT_TRUE(cpSpaceContainsBody(world->getCPSpace(), body->getCPBody()));

    body->setEnabled(false);
    frames(1);
    EXPECT_FALSE(cpSpaceContainsBody(world->getCPSpace(), body->getCPBody())) << "disabled: out of the space";
    EXPECT_EQ(body->getWorld(), world) << "but a member";
    body->setEnabled(true);
    frames(1);
    EXPECT_TRUE(cpSpaceContainsBody(world->getCPSpace(), body->getCPBody()));

    // The scene's reference goes with removeFromParent, and the node is needed again below. The
    // release follows once the scene holds it anew.
    node->retain();
    node->removeFromParent();
    EXPECT_EQ(body->getWorld(), nullptr);
    EXPECT_FALSE(cpSpaceContainsBody(world->getCPSpace(), body->getCPBody()));
    scene->addChild(node);
    node->release();
    EXPECT_EQ(body->getWorld(), world);

    // The node's own body again changes nothing (the node holds the only reference to it).
    node->setPhysicsBody(body);
    EXPECT_EQ(node->getPhysicsBody(), body);
    EXPECT_EQ(body->getWorld(), world);

    // A second body replaces the first (the node let go of it: held here to look at it).
    body->retain();
    PhysicsBody* second = PhysicsBody::createBox(Size(4, 4));
    node->setPhysicsBody(second);
    EXPECT_EQ(node->getPhysicsBody(), second);
    EXPECT_EQ(body->getWorld(), nullptr);
    EXPECT_EQ(body->getNode(), nullptr);
    // Let go only after the last look at the old body, since the node no longer holds it.
    body->release();
    EXPECT_EQ(second->getWorld(), world);
    // The tag 7 belonged to the replaced body, so this call finds nothing and must leave the
    // second body alone.
    world->removeBody(7);
    EXPECT_EQ(second->getWorld(), world) << "no body of that tag now";
    // Leaves the world directly, while the node still has the body.
    second->removeFromWorld();
    EXPECT_EQ(second->getWorld(), nullptr);
    EXPECT_TRUE(world->getAllBodies().empty());
}

TEST_F(PhysicsSceneTest, BodyOfANodeFreedOutsideItsSceneLeavesItsWorld)
{
    // A scene that is not running: its nodes never enter or exit. A node taken out of it and
    // freed takes its body out of the world all the same, so that the body does not go on
    // colliding with nothing to show it.
    Scene* quiet = Scene::createWithPhysics();
    // Keeps the scene alive through the clearing of the pool below, which drops the references of
    // autoreleased objects. The body is retained for the same reason, so that it can be examined
    // after its node is gone.
    quiet->retain();
    Node* node = Node::create();
    quiet->addChild(node);
    PhysicsBody* body = PhysicsBody::createCircle(5);
    body->retain();
    node->setPhysicsBody(body);
    EXPECT_EQ(body->getWorld(), quiet->getPhysicsWorld());
    node->removeFromParent();
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); // frees the node
    EXPECT_EQ(body->getWorld(), nullptr);
    EXPECT_EQ(body->getNode(), nullptr);
    EXPECT_TRUE(quiet->getPhysicsWorld()->getAllBodies().empty());
    body->release();
    quiet->release();
}
