// The colliders: box, plane and sphere tests and their bounce and flow responses on test
// particles (a table per shape), the rotation speeds after a collision, the inter-particle
// collider, and the collider keywords of scripts.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/affectors/PUAffectorManager.h"
#include "rook/particle3d/pu/affectors/colliders/PUBoxCollider.h"
#include "rook/particle3d/pu/affectors/colliders/PUParticle3DInterParticleCollider.h"
#include "rook/particle3d/pu/affectors/colliders/PUPlaneCollider.h"
#include "rook/particle3d/pu/affectors/colliders/PUSphereCollider.h"
#include "tests/particle3d/PUTestKit.h"

using namespace rook;
using rooktest::ScriptObject;

namespace {

// Serves both as what a particle ended up with and as what a table row expects. The vectors are
// held by value, so a result stays valid after the particle it came from is gone.
struct Outcome {
    Vec3 position;
    Vec3 direction;
    bool collided;
};

// One frame of dt seconds of the collider on a particle starting at position with direction.
Outcome collide(PUAffector* collider, const Vec3& position, const Vec3& direction, float dt,
                std::function<void(PUParticle3D&)> adjust = nullptr)
{
    // The pointer is never released here. Technique and collider are left to the autorelease pool,
    // which the ColliderTest fixture empties in TearDown.
    PUParticleSystem3D* technique = PUParticleSystem3D::create();
    technique->addAffector(collider);
    PUParticle3D particle;
    particle.position = position;
    particle.direction = direction;
    // Runs after position and direction are set and before the collider sees the particle, so a
    // row can add state such as a particle size. An empty function is skipped, because calling it
    // would throw.
    if (adjust)
        adjust(particle);
    // The per-frame step comes first, then the per-particle step with the same dt.
    // RotationSpeedsAfterACollision keeps this order too, with one per-frame call for many
    // particles.
    collider->preUpdateAffector(dt);
    collider->updatePUAffector(&particle, dt);
    return {particle.position, particle.direction, particle.hasEventFlags(PUParticle3D::COLLIDED)};
}

// Compares component by component with a tolerance of 1e-3, because the expected numbers are
// worked out by hand and the collider computes in floats. The collided flag has to match exactly.
// The row's text is attached to each check, so a failure inside a table loop says which row it
// came from.
void expectOutcome(const Outcome& actual, const Outcome& expected, const char* what)
{
    EXPECT_NEAR(actual.position.x, expected.position.x, 1e-3f) << what;
    EXPECT_NEAR(actual.position.y, expected.position.y, 1e-3f) << what;
    EXPECT_NEAR(actual.position.z, expected.position.z, 1e-3f) << what;
    EXPECT_NEAR(actual.direction.x, expected.direction.x, 1e-3f) << what;
    EXPECT_NEAR(actual.direction.y, expected.direction.y, 1e-3f) << what;
    EXPECT_NEAR(actual.direction.z, expected.direction.z, 1e-3f) << what;
    EXPECT_EQ(actual.collided, expected.collided) << what;
}

class ColliderTest : public ::testing::Test {
protected:
    // The tests call create() throughout and release nothing themselves. Clearing the pool after
    // each test keeps those objects from piling up into the next one.
    void TearDown() override { AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); }
};

} // namespace

TEST_F(ColliderTest, BoxCollisions)
{
    struct Row {
        const char* what;
        std::function<void(PUBoxCollider*)> setUp;
        Vec3 position, direction;
        Outcome expected;
        // Only the rows that need a particle size fill this in. The others get an empty function,
        // which collide() checks for.
        std::function<void(PUParticle3D&)> adjust = nullptr;
    };
    using BC = PUBoxCollider;
    // The box is centred on the origin with sides of 100, so its faces lie at -50 and 50, and dt
    // is 0.2. In the first row the step is 100 * 0.2 = 20: the particle goes back from 40 to 20
    // and its x direction flips. From 60 with -100 the next position would be 40, which is inside,
    // so the direction flips but the position stays. In the size rows a width of 8 reaches 4 to
    // each side: 54 - 4 = 50 touches the face, 56 - 4 = 52 does not.
    const Row rows[] = {
        {"inside: moved back, bounced off the nearest face", [](BC*) {}, {40, 0, 0}, {100, 0, 0},
         {{20, 0, 0}, {-100, 0, 0}, true}},
        {"outside, staying out", [](BC*) {}, {200, 0, 0}, {10, 0, 0}, {{200, 0, 0}, {10, 0, 0}, false}},
        {"outside, entering this frame: not moved back", [](BC*) {}, {60, 0, 0}, {-100, 0, 0},
         {{60, 0, 0}, {100, 0, 0}, true}},
        {"on a face counts as inside", [](BC*) {}, {0, 50, 0}, {0, 0, 0}, {{0, 50, 0}, {0, 0, 0}, true}},
        {"nearest face in y", [](BC*) {}, {0, 45, 0}, {5, 5, 5}, {{-1, 44, -1}, {5, -5, 5}, true}},
        {"x faces win ties", [](BC*) {}, {45, 45, 0}, {0, 0, 0}, {{45, 45, 0}, {0, 0, 0}, true}},
        {"bouncyness scales the whole direction", [](BC* c) { c->setBouncyness(0.5f); }, {40, 0, 0}, {100, 20, 0},
         {{20, -4, 0}, {-50, 10, 0}, true}},
        {"flow with no friction stops", [](BC* c) { c->setCollisionType(BC::CT_FLOW); }, {40, 0, 0}, {100, 50, 0},
         {{20, -10, 0}, {0, 0, 0}, true}},
        {"flow with friction 0.5", [](BC* c) {
             // Moving back takes the full incoming step, 40 - 20 = 20 and 0 - 50 * 0.2 = -10. The
             // new direction has no x part, the axis of the face that was hit, and its y is -0.5 *
             // 50 = -25. With the default friction of 0 the same product gives the full stop of
             // the row above.
             c->setCollisionType(BC::CT_FLOW);
             c->setFriction(0.5f);
         },
         {40, 0, 0}, {100, 50, 0}, {{20, -10, 0}, {0, -25, 0}, true}},
        {"no response: only marked", [](BC* c) { c->setCollisionType(BC::CT_NONE); }, {40, 0, 0}, {100, 0, 0},
         {{20, 0, 0}, {100, 0, 0}, true}},
        {"inner: inside stays", [](BC* c) { c->setInnerCollision(true); }, {0, 0, 0}, {100, 0, 0},
         {{0, 0, 0}, {100, 0, 0}, false}},
        {"inner: leaving this frame", [](BC* c) { c->setInnerCollision(true); }, {40, 0, 0}, {100, 0, 0},
         {{40, 0, 0}, {-100, 0, 0}, true}},
        {"particle box touching the box", [](BC* c) { c->setIntersectionType(BC::IT_BOX); }, {54, 0, 0}, {0, 0, 0},
         {{54, 0, 0}, {0, 0, 0}, true}, [](PUParticle3D& p) { p.width = p.height = p.depth = 8; }},
        {"particle box clear of the box", [](BC* c) { c->setIntersectionType(BC::IT_BOX); }, {56, 0, 0}, {0, 0, 0},
         {{56, 0, 0}, {0, 0, 0}, false}, [](PUParticle3D& p) { p.width = p.height = p.depth = 8; }},
        {"scaled box", [](BC* c) { c->notifyRescaled(Vec3(2, 1, 1)); }, {90, 0, 0}, {0, 0, 0},
         {{90, 0, 0}, {0, 0, 0}, true}},
    };
    for (const Row& row : rows) {
        // A new collider per row keeps the settings of one row from leaking into the next.
        PUBoxCollider* collider = PUBoxCollider::create();
        // Settings, including the rescale, are applied before collide() adds the collider to a
        // technique.
        row.setUp(collider);
        expectOutcome(collide(collider, row.position, row.direction, 0.2f, row.adjust), row.expected, row.what);
    }
}

TEST_F(ColliderTest, PlaneCollisions)
{
    struct Row {
        const char* what;
        std::function<void(PUPlaneCollider*)> setUp;
        Vec3 position, direction;
        Outcome expected;
    };
    using PC = PUPlaneCollider;
    // Shared by the rows that need a floor: a plane through the origin facing up, so negative y is
    // behind it. Rows with further settings capture it and call it first.
    auto up = [](PC* c) { c->setNormal(Vec3(0, 1, 0)); };
    // With dt 0.1 the direction (3, -4, 0) makes a step of (0.3, -0.4, 0). Starting behind the
    // plane at y -1, the particle goes back to (-0.3, -0.6, 0) and y of the direction flips.
    // Starting in front at 0.2, it would reach -0.2, so it is reflected without being moved.
    const Row rows[] = {
        {"behind the plane: moved back and reflected", up, {0, -1, 0}, {3, -4, 0}, {{-0.3f, -0.6f, 0}, {3, 4, 0}, true}},
        {"in front, crossing this frame", up, {0, 0.2f, 0}, {3, -4, 0}, {{0, 0.2f, 0}, {3, 4, 0}, true}},
        {"in front, moving away", up, {0, 1, 0}, {0, 4, 0}, {{0, 1, 0}, {0, 4, 0}, false}},
        {"on the plane", up, {5, 0, 5}, {0, 0, 0}, {{5, 0, 5}, {0, 0, 0}, true}},
        {"bouncyness", [up](PC* c) {
             // The reflected direction (3, 4, 0) is scaled as a whole, giving (1.5, 2, 0). The
             // move back is not scaled.
             up(c);
             c->setBouncyness(0.5f);
         },
         {0, -1, 0}, {3, -4, 0}, {{-0.3f, -0.6f, 0}, {1.5f, 2, 0}, true}},
        {"flow pushes along the normal", [up](PC* c) {
             up(c);
             // After the usual move back to y -0.6 the particle is lifted by 0.5 along the normal
             // to -0.1, which equals the length of its step, 5 * 0.1. The direction is kept.
             c->setCollisionType(PC::CT_FLOW);
         },
         {0, -1, 0}, {3, -4, 0}, {{-0.3f, -0.1f, 0}, {3, -4, 0}, true}},
        {"a normal never set: everything collides", [](PC*) {}, {7, 7, 7}, {1, 0, 0}, {{6.9f, 7, 7}, {1, 0, 0}, true}},
        {"particles as boxes pass through", [up](PC* c) {
             up(c);
             // Same start as the first row, behind the plane, yet nothing changes and no flag is
             // set: in this mode the plane collider detects no collision.
             c->setIntersectionType(PC::IT_BOX);
         },
         {0, -1, 0}, {3, -4, 0}, {{0, -1, 0}, {3, -4, 0}, false}},
    };
    for (const Row& row : rows) {
        PUPlaneCollider* collider = PUPlaneCollider::create();
        row.setUp(collider);
        expectOutcome(collide(collider, row.position, row.direction, 0.1f), row.expected, row.what);
    }
    // the plane goes through the affector's position
    PUPlaneCollider* raised = PUPlaneCollider::create();
    // The normal is set last, when the position and the technique are already in place. The plane
    // then lies at y 10, and the point at y 4 has the signed distance 4 - 10 = -6, negative on the
    // side the normal points away from.
    raised->setLocalPosition(Vec3(0, 10, 0));
    PUParticleSystem3D::create()->addAffector(raised);
    raised->setNormal(Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(raised->getPlane().getDistance(Vec3(0, 4, 0)), -6);
}

TEST_F(ColliderTest, SphereCollisions)
{
    struct Row {
        const char* what;
        std::function<void(PUSphereCollider*)> setUp;
        Vec3 position, direction;
        Outcome expected;
    };
    using SC = PUSphereCollider;
    // This comes to 99.99, not 100. The flow row needs the exact factor, since the difference of
    // 0.01 is larger than the tolerance of expectOutcome.
    const float r = 100 * 0.3333f * 3;   // the scaled radius at scale 1
    // With dt 1 the step equals the direction. In the tangent plane row the particle goes back
    // from (0, 50, 0) to (-3, 54, 0), but the normal is the one at (0, 50, 0), so only y flips.
    // Taken at the new position, it would turn x into about 2.54 instead of 3. Flow pushes
    // outwards from the centre, and a particle exactly at the centre has no such direction, so it
    // stays.
    const Row rows[] = {
        {"inside: moved back and reflected", [](SC*) {}, {50, 0, 0}, {10, 0, 0}, {{40, 0, 0}, {-10, 0, 0}, true}},
        {"reflection on the tangent plane", [](SC*) {}, {0, 50, 0}, {3, -4, 0}, {{-3, 54, 0}, {3, 4, 0}, true}},
        {"outside, staying out", [](SC*) {}, {200, 0, 0}, {10, 0, 0}, {{200, 0, 0}, {10, 0, 0}, false}},
        {"outside, entering this frame", [](SC*) {}, {105, 0, 0}, {-10, 0, 0}, {{105, 0, 0}, {10, 0, 0}, true}},
        {"flow puts it on the surface", [](SC* c) { c->setCollisionType(SC::CT_FLOW); }, {50, 0, 0}, {10, 0, 0},
         {{r, 0, 0}, {10, 0, 0}, true}},
        {"flow at the very centre leaves it there", [](SC* c) { c->setCollisionType(SC::CT_FLOW); }, {0, 0, 0},
         {0, 0, 0}, {{0, 0, 0}, {0, 0, 0}, true}},
        {"inner: outside collides", [](SC* c) { c->setInnerCollision(true); }, {200, 0, 0}, {0, 0, 0},
         {{200, 0, 0}, {0, 0, 0}, true}},
        {"inner: inside stays", [](SC* c) { c->setInnerCollision(true); }, {50, 0, 0}, {10, 0, 0},
         {{50, 0, 0}, {10, 0, 0}, false}},
        {"particles as boxes pass through", [](SC* c) { c->setIntersectionType(SC::IT_BOX); }, {50, 0, 0},
         {10, 0, 0}, {{50, 0, 0}, {10, 0, 0}, false}},
    };
    for (const Row& row : rows) {
        PUSphereCollider* collider = PUSphereCollider::create();
        row.setUp(collider);
        expectOutcome(collide(collider, row.position, row.direction, 1), row.expected, row.what);
    }
    PUSphereCollider* scaled = PUSphereCollider::create();
    // The radius follows the sum of the three scales: 100 * 0.3333 * (1 + 2 + 3) = 199.98. Uneven
    // scaling therefore still gives a sphere, not an ellipsoid.
    scaled->notifyRescaled(Vec3(1, 2, 3));
    EXPECT_NEAR(scaled->getScaledRadius(), 199.98f, 1e-2f);
}

TEST_F(ColliderTest, RotationSpeedsAfterACollision)
{
    PUBoxCollider* collider = PUBoxCollider::create();
    // Leaves a factor of 0.75, so speeds of 4 and 8 become 3 and 6. These values are exact in a
    // float, which is why the checks below can use plain equality.
    collider->setFriction(0.25f);
    PUParticleSystem3D::create()->addAffector(collider);
    collider->preUpdateAffector(0.1f);
    int flipped = 0;
    for (int i = 0; i < 200; ++i) {
        // A fresh particle each time, because a reused one would be slowed again by the next
        // collision and would no longer read 3 or -3.
        PUParticle3D particle;
        particle.rotationSpeed = 4;
        particle.zRotationSpeed = 8;
        collider->updatePUAffector(&particle, 0.1f);
        // scaled by 1 - friction, the sign of both flipped together half of the time
        ASSERT_TRUE(particle.rotationSpeed == 3 || particle.rotationSpeed == -3) << particle.rotationSpeed;
        // Holds only if both speeds get the same sign. Two independent flips would fail here in
        // about half of the rounds.
        EXPECT_EQ(particle.zRotationSpeed, particle.rotationSpeed * 2);
        flipped += particle.rotationSpeed < 0 ? 1 : 0;
    }
    // The sign is random, so only a wide range is checked. For 200 even flips the mean is 100 and
    // the standard deviation about 7, which puts both limits some seven deviations away.
    EXPECT_GT(flipped, 50);
    EXPECT_LT(flipped, 150);

    // particles that are not visual keep their speeds
    PUParticle3D emitterParticle;
    // The collision itself still applies to such a particle: it is flagged and its direction
    // reversed. One round is enough to show that the speed is left alone, since friction would
    // have made it 3 or -3.
    emitterParticle.particleType = PUParticle3D::EMITTER;
    emitterParticle.rotationSpeed = 4;
    emitterParticle.direction = Vec3(1, 0, 0);
    collider->updatePUAffector(&emitterParticle, 0.1f);
    EXPECT_EQ(emitterParticle.rotationSpeed, 4);
    EXPECT_TRUE(emitterParticle.hasEventFlags(PUParticle3D::COLLIDED));
    EXPECT_EQ(emitterParticle.direction, Vec3(-1, 0, 0));
}

TEST_F(ColliderTest, InterParticleColliderChangesNothing)
{
    // No flag is expected either, so a lone particle handed to this collider does not even count
    // as collided.
    auto* collider = PUParticle3DInterParticleCollider::create();
    const Outcome outcome = collide(collider, {0, 0, 0}, {1, 2, 3}, 0.1f);
    expectOutcome(outcome, {{0, 0, 0}, {1, 2, 3}, false}, "inter-particle");
}

namespace {

class ColliderScriptTest : public rooktest::ScriptFixture {
protected:
    // Builds a technique from a script with one affector of the given kind holding a single
    // keyword, and returns that affector. The result is null when there is no technique or when it
    // has no affectors, and the last checks of ColliderKeywords rely on that.
    PUAffector* affectorOf(const std::string& kind, const std::string& keyword, const std::string& values)
    {
        PUParticleSystem3D* t = techniqueWith("affector", {kind}, {{keyword, values}});
        return t && !t->getAffectors().empty() ? static_cast<PUAffector*>(t->getAffectors()[0]) : nullptr;
    }
};

} // namespace

TEST_F(ColliderScriptTest, ColliderKeywords)
{
    using Read = std::function<std::string(PUAffector*)>;
    // Enums print as their numbers. With nothing changed the string is 0|1|0|1, so a row that
    // expects exactly this shows that its value left the defaults in place, as with the
    // intersection "sphere", the type "none" and the capitalised "Flow".
    auto base = [](PUAffector* a) {
        auto* c = static_cast<PUBaseCollider*>(a);
        std::ostringstream out;
        out << c->getFriction() << "|" << c->getBouncyness() << "|" << c->getIntersectionType() << "|"
            << c->getCollisionType();
        return out.str();
    };
    auto box = [](PUAffector* a) {
        auto* c = static_cast<PUBoxCollider*>(a);
        std::ostringstream out;
        // The flag prints as 0 or 1, since the stream is not switched to words.
        out << c->getWidth() << "," << c->getHeight() << "," << c->getDepth() << "|" << c->isInnerCollision();
        return out.str();
    };
    auto plane = [](PUAffector* a) {
        // Reads the normal back as given: "0 0 2" keeps its length of 2. A value with only two
        // numbers is not taken over, and the zero normal remains.
        const Vec3& n = static_cast<PUPlaneCollider*>(a)->getNormal();
        std::ostringstream out;
        out << n.x << "," << n.y << "," << n.z;
        return out.str();
    };
    auto sphere = [](PUAffector* a) {
        auto* c = static_cast<PUSphereCollider*>(a);
        std::ostringstream out;
        // This is the plain radius, 100 by default, not the scaled one that SphereCollisions
        // checks.
        out << c->getRadius() << "|" << c->isInnerCollision();
        return out.str();
    };
    auto ip = [](PUAffector* a) {
        auto* c = static_cast<PUParticle3DInterParticleCollider*>(a);
        std::ostringstream out;
        // The defaults read 1|0|0. The friction row expects just that, so the friction keyword has
        // no effect on this collider, unlike on the box.
        out << c->getAdjustment() << "|" << c->getInterParticleCollisionResponse() << "|" << c->getFriction();
        return out.str();
    };
    struct Row {
        const char* kind;
        const char* keyword;
        const char* values;
        // Has to fit the row's kind, because the readers use static_cast, which checks nothing at
        // run time.
        Read read;
        const char* expected;
    };
    const Row rows[] = {
        {"BoxCollider", "friction", "0.5", base, "0.5|1|0|1"},
        {"BoxCollider", "collision_friction", "0.5", base, "0.5|1|0|1"},
        {"PlaneCollider", "bouncyness", "2", base, "0|2|0|1"},
        {"SphereCollider", "collision_bouncyness", "2", base, "0|2|0|1"},
        {"BoxCollider", "intersection", "box", base, "0|1|1|1"},
        {"BoxCollider", "collision_intersection", "point", base, "0|1|0|1"},
        {"BoxCollider", "intersection", "sphere", base, "0|1|0|1"},
        {"BoxCollider", "collision_type", "flow", base, "0|1|0|2"},
        {"BoxCollider", "collision_type", "none", base, "0|1|0|1"},
        {"BoxCollider", "collision_type", "Flow", base, "0|1|0|1"},
        {"BoxCollider", "box_width", "10", box, "10,100,100|0"},
        {"BoxCollider", "box_collider_height", "20", box, "100,20,100|0"},
        {"BoxCollider", "box_depth", "30", box, "100,100,30|0"},
        {"BoxCollider", "inner_collision", "true", box, "100,100,100|1"},
        {"PlaneCollider", "normal", "0 1 0", plane, "0,1,0"},
        {"PlaneCollider", "plane_collider_normal", "0 0 2", plane, "0,0,2"},
        {"PlaneCollider", "normal", "0 1", plane, "0,0,0"},
        {"SphereCollider", "radius", "5", sphere, "5|0"},
        {"SphereCollider", "sphere_collider_radius", "5", sphere, "5|0"},
        {"SphereCollider", "inner_collision", "true", sphere, "100|1"},
        {"InterParticleCollider", "adjustment", "3", ip, "3|0|0"},
        {"InterParticleCollider", "ip_adjustment", "3", ip, "3|0|0"},
        {"InterParticleCollider", "collision_response", "angle_based_velocity", ip, "1|1|0"},
        {"InterParticleCollider", "ip_collision_response", "average_velocity", ip, "1|0|0"},
        {"InterParticleCollider", "friction", "0.5", ip, "1|0|0"},
    };
    for (const Row& row : rows) {
        PUAffector* affector = affectorOf(row.kind, row.keyword, row.values);
        // Stops the test instead of going on, since the checks below dereference the pointer.
        ASSERT_NE(affector, nullptr) << row.kind;
        EXPECT_EQ(affector->getAffectorType(), row.kind);
        EXPECT_EQ(row.read(affector), row.expected) << row.kind << " " << row.keyword << " " << row.values;
    }
    // the two words that name keyword translators make no affector
    EXPECT_EQ(affectorOf("Dummy01", "friction", "1"), nullptr);
    EXPECT_EQ(affectorOf("Dummy02", "friction", "1"), nullptr);
    // The manager does know the word as a translator, so the null result above does not come from
    // an unknown name.
    EXPECT_NE(PUAffectorManager::Instance()->getTranslator("Dummy02"), nullptr);
}
