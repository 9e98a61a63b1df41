// Where each emitter kind puts its particles (sampled): inside its box, on its circle, line,
// sphere or mesh, at its listed positions, or at its master's particles; and which way they go
// with auto direction.
#include <gtest/gtest.h>

#include <cmath>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/attributes/PUDynamicAttribute.h"
#include "rook/particle3d/pu/behaviours/PUSlaveBehaviour.h"
#include "rook/particle3d/pu/emitters/PUCircleEmitter.h"
#include "rook/particle3d/pu/emitters/PULineEmitter.h"
#include "rook/particle3d/pu/emitters/PUMeshSurfaceEmitter.h"
#include "rook/particle3d/pu/emitters/PUPositionEmitter.h"
#include "rook/particle3d/pu/emitters/PUSphereSurfaceEmitter.h"
#include "rook/particle3d/pu/emitters/RKPUBoxEmitter.h"
#include "tests/particle3d/PUTestKit.h"

using namespace rook;
using rooktest::ScriptObject;

namespace {

class EmitterPlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        technique = PUParticleSystem3D::create();
        // create hands out an object that belongs to the autorelease pool; this retain keeps the
        // technique until TearDown gives it back.
        technique->retain();
    }
    void TearDown() override
    {
        technique->release();
        // The triangle source is set on the class and would carry over into the next test.
        PUMeshSurfaceEmitter::setTriangleSource(nullptr);
        AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    }

    // An angle of 0 takes away the random spread and a velocity of 1 leaves direction lengths as
    // they are, so tests can predict directions. The emitter receives both attributes as plain new
    // objects, and the tests do not delete them.
    template <class Kind>
    Kind* add(Kind* emitter)
    {
        technique->addEmitter(emitter);
        emitter->setDynAngle(new PUDynamicAttributeFixed(0));
        emitter->setDynVelocity(new PUDynamicAttributeFixed(1));
        return emitter;
    }

    // The start positions (and directions) of n particles.
    std::vector<PUParticle3D> emit(PUEmitter* emitter, int n)
    {
        // The particles are plain local objects, not ones from the technique's pool, and no
        // emission rate or quota limits how many are placed. A stepping circle or an ordered
        // position list moves on by one with each call, so the index in the result is the emission
        // order.
        std::vector<PUParticle3D> out(static_cast<size_t>(n));
        for (PUParticle3D& p : out)
            emitter->initParticleForEmission(&p);
        return out;
    }

    PUParticleSystem3D* technique = nullptr;
};

void expectVec(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace

TEST_F(EmitterPlacementTest, BoxPlacesInsideTheBoxTurnedWithTheTechnique)
{
    auto* box = add(RKPUBoxEmitter::create());
    // The sizes are full lengths centred on the technique, so the box reaches 10, 20 and 30 units
    // either way along its own axes.
    box->setWidth(20);
    box->setHeight(40);
    box->setDepth(60);
    technique->setPosition3D(Vec3(100, 0, 0));
    technique->setRotationQuat(Quaternion(Vec3(0, 0, 1), float(M_PI / 2)));   // x -> y, y -> -x
    Vec3 low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
    for (const PUParticle3D& p : emit(box, 2000)) {
        const Vec3 offset = p.position - Vec3(100, 0, 0);
        low.set(std::min(low.x, offset.x), std::min(low.y, offset.y), std::min(low.z, offset.z));
        high.set(std::max(high.x, offset.x), std::max(high.y, offset.y), std::max(high.z, offset.z));
        EXPECT_EQ(p.emissionPosition, p.position);
    }
    // the box's height now lies along -x, its width along y
    EXPECT_GE(low.x, -20.001f);
    EXPECT_LE(high.x, 20.001f);
    EXPECT_GE(low.y, -10.001f);
    EXPECT_LE(high.y, 10.001f);
    EXPECT_GE(low.z, -30.001f);
    EXPECT_LE(high.z, 30.001f);
    // Staying inside is not enough: an unturned box would reach only -10 along x. Getting past -18
    // takes a draw in the outer twentieth of the height, which 2000 even draws practically cannot
    // miss.
    EXPECT_LT(low.x, -18);
    EXPECT_GT(high.y, 9);
    EXPECT_GT(high.z, 28);
}

TEST_F(EmitterPlacementTest, CircleStepsRoundOrPicksAtRandomOnItsPlane)
{
    auto* circle = add(PUCircleEmitter::create());
    circle->setRadius(5);
    circle->setRandom(false);
    // A quarter turn per particle: the second lies 90 degrees on from the first, and the third
    // lies opposite it.
    circle->setStep(float(M_PI / 2));
    circle->setCircleAngle(0);
    struct Row {
        Vec3 normal;
        Vec3 first, second, third;
    };
    // The later rows are the first one turned so that (0, 1, 0) lands on the given normal. For (0,
    // 0, 2) that is a quarter turn about x, taking z to -y: (0, 0, 5) becomes (0, -5, 0). The
    // normal's length of 2 leaves the radius at 5.
    const Row rows[] = {
        {Vec3(0, 1, 0), Vec3(0, 0, 5), Vec3(-5, 0, 0), Vec3(0, 0, -5)},
        {Vec3(0, -1, 0), Vec3(0, 0, -5), Vec3(-5, 0, 0), Vec3(0, 0, 5)},   // turned by pi about x
        {Vec3(0, 0, 2), Vec3(0, -5, 0), Vec3(-5, 0, 0), Vec3(0, 5, 0)},    // the plane turned onto x-y
    };
    for (const Row& row : rows) {
        circle->setNormal(row.normal);
        // Three steps leave the circle at three quarters of a turn; the start puts it back to the
        // set angle, so every row begins at the same point of the circle.
        circle->notifyStart();
        const auto particles = emit(circle, 3);
        expectVec(particles[0].position, row.first);
        expectVec(particles[1].position, row.second);
        expectVec(particles[2].position, row.third);
    }

    circle->setNormal(Vec3(0, 1, 0));
    circle->setRandom(true);
    circle->setAutoDirection(true);
    for (const PUParticle3D& p : emit(circle, 200)) {
        EXPECT_NEAR(p.position.length(), 5, 1e-4f);
        EXPECT_NEAR(p.position.y, 0, 1e-4f);
        expectVec(p.direction, p.position * 0.2f);   // straight outward at speed 1
    }
}

TEST_F(EmitterPlacementTest, SteppingLineAdvancesTwoToFourUnitsUntilItsEnd)
{
    auto* line = add(PULineEmitter::create());
    // 1000 a second asks for 10 particles in 0.01 s, so a request of 0 means that the line has
    // ended and not that too little time has passed.
    line->setDynEmissionRate(new PUDynamicAttributeFixed(1000));
    line->setEnd(Vec3(10, 0, 0));
    line->setMinIncrement(2);
    line->setMaxIncrement(4);
    line->notifyStart();
    // The rescale follows the start and settles whether the line steps; a scale of 1 leaves the
    // end and the increments unchanged.
    line->notifyRescaled(Vec3(1, 1, 1));
    std::vector<float> xs;
    // The request comes before each particle because reaching the end shows up there, as a request
    // of 0. The cap of 20 ends the loop if the line never finishes.
    while (line->calculateRequestedParticles(0.01f) > 0 && xs.size() < 20) {
        PUParticle3D p;
        line->initParticleForEmission(&p);
        xs.push_back(p.position.x);
        EXPECT_EQ(p.position.y, 0);
    }
    // Ten units take at least three steps, at up to 4 units each, and at most five, at 2 units
    // each. The start point adds one particle: 4 to 6.
    ASSERT_GE(xs.size(), 4u);
    ASSERT_LE(xs.size(), 6u);
    EXPECT_EQ(xs[0], 0);
    for (size_t i = 1; i < xs.size(); ++i) {
        EXPECT_GE(xs[i] - xs[i - 1], 2.0f - 1e-4f);
        EXPECT_LE(xs[i] - xs[i - 1], 4.0f + 1e-4f);
    }
    EXPECT_GE(xs.back(), 10);            // the step that reaches the end still starts
    EXPECT_LT(xs[xs.size() - 2], 10);
    EXPECT_EQ(line->calculateRequestedParticles(1), 0);   // until the next start
    line->notifyStart();
    EXPECT_GT(line->calculateRequestedParticles(0.01f), 0);
}

TEST_F(EmitterPlacementTest, LineWithoutStepsPlacesOnTheLineOrScatteredOffIt)
{
    auto* line = add(PULineEmitter::create());
    line->setEnd(Vec3(10, 0, 0));
    line->setMinIncrement(2);
    line->setMaxIncrement(2);   // no range: after the rescale the line does not step
    line->notifyStart();
    line->notifyRescaled(Vec3(1, 1, 1));
    float widest = 0;
    // Without stepping, positions are drawn along the whole line, the end itself excluded. The
    // largest of 300 even draws goes past 9 unless every one misses the last tenth, a chance of
    // 0.9^300.
    for (const PUParticle3D& p : emit(line, 300)) {
        EXPECT_GE(p.position.x, 0);
        EXPECT_LT(p.position.x, 10);
        EXPECT_EQ(p.position.y, 0);
        widest = std::max(widest, p.position.x);
    }
    EXPECT_GT(widest, 9);

    auto* scattered = add(PULineEmitter::create());
    scattered->setEnd(Vec3(10, 0, 0));
    // No increments are set, so this line does not step either; the deviation puts the particles
    // after the first up to 5 units away from the line.
    scattered->setMaxDeviation(5);
    scattered->notifyStart();
    scattered->notifyRescaled(Vec3(1, 1, 1));
    const auto particles = emit(scattered, 300);
    expectVec(particles[0].position, Vec3(0, 0, 0));   // the first after a start sits at the emitter
    float farthest = 0;
    for (size_t i = 1; i < particles.size(); ++i) {
        const Vec3& p = particles[i].position;
        const float off = std::sqrt(p.y * p.y + p.z * p.z);
        EXPECT_LE(off, 5.0f + 1e-3f);
        EXPECT_GE(particles[i].emissionPosition.x, 0);
        EXPECT_EQ(particles[i].emissionPosition.y, 0);   // the emission position stays on the line
        farthest = std::max(farthest, off);
    }
    // Placing everything on the line would pass the checks in the loop, so this one shows that the
    // deviation is really used.
    EXPECT_GT(farthest, 3);
}

TEST_F(EmitterPlacementTest, SphereSurfaceAndOutwardDirections)
{
    auto* sphere = add(PUSphereSurfaceEmitter::create());
    sphere->setRadius(7);
    sphere->setAutoDirection(true);
    technique->setPosition3D(Vec3(0, 5, 0));
    for (const PUParticle3D& p : emit(sphere, 300)) {
        // The sphere is centred on the technique, so the technique's position is taken off before
        // the radius is measured. Divided by 7 the offset is the outward unit vector, which a
        // velocity of 1 leaves at length 1.
        const Vec3 offset = p.position - Vec3(0, 5, 0);
        EXPECT_NEAR(offset.length(), 7, 1e-3f);
        expectVec(p.direction, offset * (1.0f / 7), 1e-3f);
    }
}

TEST_F(EmitterPlacementTest, PositionListIsUsedOncePerStartInOrder)
{
    auto* list = add(PUPositionEmitter::create());
    // The rate alone would ask for 1000 particles in one second, so the 3 requested below is the
    // length of the list.
    list->setDynEmissionRate(new PUDynamicAttributeFixed(1000));
    list->setRandomized(false);
    for (const Vec3& v : {Vec3(1, 0, 0), Vec3(0, 2, 0), Vec3(0, 0, 3)})
        list->addPosition(v);
    // A scale of 2 doubles the listed positions when they are used: (0, 2, 0) comes out as (0, 4,
    // 0).
    list->notifyRescaled(Vec3(2, 2, 2));
    list->notifyStart();
    EXPECT_EQ(list->calculateRequestedParticles(1), 3);
    const auto particles = emit(list, 3);
    expectVec(particles[0].position, Vec3(2, 0, 0));
    expectVec(particles[1].position, Vec3(0, 4, 0));
    expectVec(particles[2].position, Vec3(0, 0, 6));
    EXPECT_EQ(list->calculateRequestedParticles(1), 0);
    list->notifyStart();
    // Below the length of the list the rate decides: 1000 * 0.002 = 2 of the 3 positions.
    EXPECT_EQ(list->calculateRequestedParticles(0.002f), 2);

    auto* random = add(PUPositionEmitter::create());
    random->addPosition(Vec3(4, 4, 4));
    for (const PUParticle3D& p : emit(random, 20))
        expectVec(p.position, Vec3(4, 4, 4));   // a list of one always gives its position
    auto* empty = add(PUPositionEmitter::create());
    EXPECT_EQ(empty->calculateRequestedParticles(10), 0);
}

TEST_F(EmitterPlacementTest, MeshSurfacePicksPointsCornersAndEdgesOfItsTriangles)
{
    PUMeshSurfaceEmitter::Triangle t;
    t.v1 = Vec3(0, 0, 0);
    t.v2 = Vec3(1, 0, 0);
    t.v3 = Vec3(0, 1, 0);
    t.surfaceNormal = Vec3(0, 0, 1);
    // The three corner normals differ from one another, so under VERTEX a direction tells which
    // corner's normal was used. They are not of unit length, and the directions must come out
    // equal to them, unscaled.
    t.vn1 = Vec3(-1, -1, 1);
    t.vn2 = Vec3(1, 0, 1);
    t.vn3 = Vec3(0, 1, 1);
    t.en1 = Vec3(0, -1, 0);
    t.en2 = Vec3(1, 1, 0);
    t.en3 = Vec3(-1, 0, 0);
    // The name tri gives the same triangle three times, so whichever one is picked the expected
    // bounds are the same; other names give an empty list. The lambda holds its own copy of t.
    PUMeshSurfaceEmitter::setTriangleSource([t](const std::string& name) {
        return name == "tri" ? std::vector<PUMeshSurfaceEmitter::Triangle>(3, t)
                             : std::vector<PUMeshSurfaceEmitter::Triangle>();
    });
    auto* mesh = add(PUMeshSurfaceEmitter::create());
    EXPECT_EQ(mesh->calculateRequestedParticles(10), 0);   // no mesh named yet

    // a mesh without triangles leaves positions as they were
    mesh->setMeshName("none");
    PUParticle3D untouched;
    untouched.position = Vec3(7, 7, 7);
    mesh->initParticleForEmission(&untouched);
    expectVec(untouched.position, Vec3(7, 7, 7));
    // Having a name is enough for requests to follow the rate, even though this mesh has no
    // triangles.
    EXPECT_GT(mesh->calculateRequestedParticles(10), 0);

    mesh->setMeshName("tri");
    mesh->setAutoDirection(true);
    using D = PUMeshSurfaceEmitter;
    for (D::MeshSurfaceDistribution distribution : {D::HOMOGENEOUS, D::HETEROGENEOUS_1, D::HETEROGENEOUS_2}) {
        mesh->setDistribution(distribution);
        for (const PUParticle3D& p : emit(mesh, 200)) {
            // Together x >= 0, y >= 0 and x + y <= 1 describe the triangle; the small margins
            // allow for rounding.
            EXPECT_GE(p.position.x, -1e-5f);
            EXPECT_GE(p.position.y, -1e-5f);
            EXPECT_LE(p.position.x + p.position.y, 1 + 1e-5f);
            EXPECT_EQ(p.position.z, 0);
            expectVec(p.direction, Vec3(0, 0, 1));
        }
    }
    mesh->setDistribution(D::VERTEX);
    for (const PUParticle3D& p : emit(mesh, 100)) {
        const bool atCorner = p.position == t.v1 || p.position == t.v2 || p.position == t.v3;
        EXPECT_TRUE(atCorner);
        EXPECT_EQ(p.direction, p.position == t.v1 ? t.vn1 : p.position == t.v2 ? t.vn2 : t.vn3);
    }
    mesh->setDistribution(D::EDGE);
    for (const PUParticle3D& p : emit(mesh, 100)) {
        const Vec3& q = p.position;
        // The three edges lie on y = 0, x = 0 and x + y = 1, and being near one of these lines is
        // enough.
        const bool onEdge = std::fabs(q.y) < 1e-5f || std::fabs(q.x) < 1e-5f || std::fabs(q.x + q.y - 1) < 1e-5f;
        EXPECT_TRUE(onEdge);
    }
    // the triangle list is built again at each prepare
    mesh->prepare();
    ASSERT_NE(mesh->getMeshInfo(), nullptr);
    // Still 3 and not 6: a prepare replaces the earlier list instead of adding to it.
    EXPECT_EQ(mesh->getMeshInfo()->triangles.size(), 3u);
}

namespace {

class SlaveEmitterTest : public rooktest::ScriptFixture {
protected:
    // A master technique "master" whose emitter "jet" emits 30 particles a 0.1 s update along
    // +x at speed 10, and a technique "slave" with a slave emitter of speed 2 and the lines.
    PUParticleSystem3D* makeSystem(const std::vector<std::pair<std::string, std::string>>& slaveLines)
    {
        ScriptObject slave("emitter", {"Slave"});
        slave.property("velocity", "2");
        for (const auto& line : slaveLines)
            slave.property(line.first, line.second);
        return make({ScriptObject("system", {"s"})
                         .object(ScriptObject("technique", {"master"})
                                     .object(ScriptObject("emitter", {"Point", "jet"})
                                                 .property("emission_rate", "300")
                                                 .property("angle", "0")
                                                 .property("velocity", "10")
                                                 .property("direction", "1 0 0")))
                         .object(ScriptObject("technique", {"slave"})
                                     .object(ScriptObject("behaviour", {"Slave"}))
                                     .object(slave))});
    }

    // Starts the system and runs one update of each technique (the slave first).
    void run(PUParticleSystem3D* system)
    {
        // Technique 1 is the slave. Its update comes first with no time passing, and it gets none
        // after the master's, so slave particles found later were made while the master emitted
        // its 300 * 0.1 = 30.
        system->startParticleSystem();
        technique(system, 1)->update(0);
        technique(system, 0)->update(0.1f);
    }
};

} // namespace

TEST_F(SlaveEmitterTest, EmitsOneParticleForEachMasterParticleAtOnce)
{
    PUParticleSystem3D* system = makeSystem({{"master_technique_name", "master"}});
    run(system);
    PUParticleSystem3D* master = technique(system, 0);
    PUParticleSystem3D* slave = technique(system, 1);
    const auto& masters = master->getParticlePool().activeList();
    const auto& slaves = slave->getParticlePool().activeList();
    ASSERT_EQ(masters.size(), 30u);
    ASSERT_EQ(slaves.size(), 30u);
    // Both lists are walked in step, which works because slave particles are made in the order of
    // the master particles they follow.
    auto m = masters.begin();
    for (Particle3D* record : slaves) {
        auto* p = static_cast<PUParticle3D*>(record);
        auto* followed = static_cast<PUParticle3D*>(*m);
        EXPECT_EQ(p->emissionPosition, followed->emissionPosition);
        expectVec(p->direction, followed->direction * 2);   // the slave's own speed on the master's way
        // its "Slave" behaviour follows the master particle
        ASSERT_EQ(p->behaviours.size(), 1u);
        EXPECT_EQ(static_cast<PUSlaveBehaviour*>(p->behaviours[0])->masterParticle, followed);
        ++m;
    }
    // the slave emits nothing by itself
    slave->update(1);
    // Still 30 after a full second: nothing was added, and nothing expired in that time either.
    EXPECT_EQ(slave->getParticlePool().activeCount(), 30u);
}

TEST_F(SlaveEmitterTest, MasterNamesThatMatchNothingEmitNothing)
{
    // The first case names no technique of the system; the second finds the technique, but its
    // only emitter is called jet.
    const std::vector<std::vector<std::pair<std::string, std::string>>> cases = {
        {{"master_technique_name", "elsewhere"}},
        {{"master_technique_name", "master"}, {"master_emitter_name", "other"}},
    };
    for (const auto& lines : cases) {
        PUParticleSystem3D* system = makeSystem(lines);
        run(system);
        EXPECT_EQ(technique(system, 0)->getParticlePool().activeCount(), 30u);
        EXPECT_EQ(technique(system, 1)->getParticlePool().activeCount(), 0u);
    }
    PUParticleSystem3D* named = makeSystem({{"master_technique_name", "master"}, {"master_emitter_name", "jet"}});
    run(named);
    EXPECT_EQ(technique(named, 1)->getParticlePool().activeCount(), 30u);
}

TEST_F(SlaveEmitterTest, MasterOutlivingItsSlaveTechniqueEmitsSafely)
{
    PUParticleSystem3D* system = makeSystem({{"master_technique_name", "master"}});
    run(system);
    PUParticleSystem3D* master = technique(system, 0);
    EXPECT_EQ(master->getListeners().size(), 1u);
    // The system itself is in the autorelease pool; without this reference the clearing below
    // would take the master along with the slave.
    system->retain();
    system->removeChild(technique(system, 1));
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();   // the slave technique goes
    EXPECT_TRUE(master->getListeners().empty());
    master->update(0.1f);   // emits with no slave left to tell
    EXPECT_GT(master->getParticlePool().activeCount(), 30u);
    system->release();
}

namespace {
// Its flag is set when the technique it listens to is destroyed. Slaves that are their own or each
// other's masters could keep a technique alive in a circle of references, and the flag shows that
// they do not. The listener has to live longer than the technique.
struct GoneListener : rook::PUListener {
    void particleEmitted(PUParticleSystem3D*, PUParticle3D*) override {}
    void particleExpired(PUParticleSystem3D*, PUParticle3D*) override {}
    void particleSystemGone(PUParticleSystem3D*) override { gone = true; }
    bool gone = false;
};
} // namespace

// A slave emitter may name its own technique, or two slave emitters each other's, as master: each
// particle of the slave is then one its master emits too. Each master particle makes one slave
// particle, not a chain of them, and the techniques still go when let go.
TEST_F(SlaveEmitterTest, SlavesOfThemselvesEmitOncePerParticleAndLetTheirTechniqueGo)
{
    PUParticleSystem3D* system = makeSystem({{"master_technique_name", "slave"}});
    PUParticleSystem3D* slave = technique(system, 1);
    // The large quota leaves room for a chain: if each slave particle made another, the count
    // would run far past 2 instead of being held down by the quota.
    slave->setParticleQuota(60000);
    run(system);
    slave->forceEmission(slave->getEmitters()[0], 1);
    EXPECT_EQ(slave->getParticlePool().activeCount(), 2u);
    GoneListener listener;
    slave->addListener(&listener);
    system->retain();
    system->removeChild(slave);
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_TRUE(listener.gone);
    system->release();

    // Two slaves, each of the other's technique: a particle of the jet makes one of b's slave,
    // which makes one of a's, which b's slave then leaves be.
    PUParticleSystem3D* pair =
        make({ScriptObject("system", {"s"})
                  .object(ScriptObject("technique", {"a"})
                              .object(ScriptObject("emitter", {"Point", "jet"}).property("emission_rate", "0"))
                              .object(ScriptObject("emitter", {"Slave"}).property("master_technique_name", "b")))
                  .object(ScriptObject("technique", {"b"})
                              .object(ScriptObject("emitter", {"Slave"}).property("master_technique_name", "a")))});
    ASSERT_NE(pair, nullptr);
    pair->startParticleSystem();
    PUParticleSystem3D* a = technique(pair, 0);
    PUParticleSystem3D* b = technique(pair, 1);
    a->setParticleQuota(60000);
    b->setParticleQuota(60000);
    a->update(0);
    b->update(0);
    // The jet has a rate of 0, so this is the one particle that starts things off: a holds it and
    // its own slave's particle, 2 in all, and b holds 1.
    a->forceEmission(a->getEmitter("jet"), 1);
    EXPECT_EQ(a->getParticlePool().activeCount(), 2u);
    EXPECT_EQ(b->getParticlePool().activeCount(), 1u);
    GoneListener aGone, bGone;
    a->addListener(&aGone);
    b->addListener(&bGone);
    AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();   // the system goes, and with it both
    EXPECT_TRUE(aGone.gone);
    EXPECT_TRUE(bGone.gone);
}
