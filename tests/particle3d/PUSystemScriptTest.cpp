// Effect scripts written here make particle-universe systems: the system object, its named
// techniques with their quotas and settings, materials found beside the script, behaviours, and
// scripts that yield nothing.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/behaviours/PUBehaviour.h"
#include "rook/particle3d/pu/behaviours/PUSlaveBehaviour.h"
#include "rook/particle3d/pu/materials/PUMaterial.h"
#include "rook/particle3d/pu/materials/PUMaterialCache.h"
#include "rook/particle3d/pu/renders/PUBeamRender.h"
#include "tests/particle3d/PUTestKit.h"
#include "tests/particle3d/ScriptText.h"
#include "tests/support/TempDir.h"

using namespace rook;
using rooktest::ScriptObject;

namespace {

struct LimitCase;

class PUSystemScriptTest : public ::testing::Test {
protected:
    void TearDown() override { AutoreleasePoolManager::getInstance()->getCurrentPool()->clear(); }

    // A system made from the script, written under scripts/ of the temporary tree.
    PUParticleSystem3D* make(const std::string& text, const std::string& name = "effect.pu")
    {
        return PUParticleSystem3D::create(dir.write("scripts/" + name, text));
    }
    PUParticleSystem3D* make(const std::vector<ScriptObject>& objects, const std::string& name = "effect.pu")
    {
        return make(rooktest::scriptOf(objects), name);
    }

    // Each case of the byte limit: see its definition.
    void expectLimitCases(const std::vector<LimitCase>& cases, const std::string& prefix);

    static std::vector<PUParticleSystem3D*> techniques(PUParticleSystem3D* system)
    {
        std::vector<PUParticleSystem3D*> out;
        for (Node* child : system->getChildren())
            out.push_back(dynamic_cast<PUParticleSystem3D*>(child));
        return out;
    }

    rooktest::TempDir dir;
};

} // namespace

TEST_F(PUSystemScriptTest, ScriptBuildsTheSystemWithItsNamedTechniquesAndPoolsByQuota)
{
    PUParticleSystem3D* system = make({ScriptObject("system", {"campfire"})
                                           .property("scale", "1 2 3")
                                           .property("scale_velocity", "0.5")
                                           .property("keep_local", "true")
                                           .object(ScriptObject("technique", {"flames"})
                                                       .property("visual_particle_quota", "40")
                                                       .property("emitted_emitter_quota", "3")
                                                       .property("emitted_technique_quota", "2"))
                                           .object(ScriptObject("technique", {"smoke"}).braceOnHeaderLine()
                                                       .property("visual_particle_quota", "7"))
                                           .object(ScriptObject("technique"))});
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getName(), "campfire");
    EXPECT_EQ(system->getScaleX(), 1);
    EXPECT_EQ(system->getScaleY(), 2);
    EXPECT_EQ(system->getScaleZ(), 3);
    EXPECT_EQ(system->getParticleSystemScaleVelocity(), 0.5f);
    EXPECT_TRUE(system->isKeepLocal());

    const auto t = techniques(system);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0]->getName(), "flames");
    EXPECT_EQ(t[1]->getName(), "smoke");
    EXPECT_EQ(t[2]->getName(), "");
    EXPECT_EQ(t[0]->getParticleQuota(), 40u);
    EXPECT_EQ(t[0]->getEmittedEmitterQuota(), 3u);
    EXPECT_EQ(t[0]->getEmittedSystemQuota(), 2u);
    EXPECT_EQ(t[1]->getParticleQuota(), 7u);
    EXPECT_EQ(t[2]->getParticleQuota(), 500u);   // the default

    // The records are made on the first update after a start, one per quota place.
    system->startParticleSystem();
    EXPECT_EQ(t[0]->getParentParticleSystem(), system);
    for (PUParticleSystem3D* technique : t)
        technique->update(0.0f);
    EXPECT_EQ(t[0]->getParticlePool().freeList().size(), 40u);
    EXPECT_EQ(t[1]->getParticlePool().freeList().size(), 7u);
    EXPECT_EQ(t[2]->getParticlePool().freeList().size(), 500u);
    EXPECT_EQ(system->getAliveParticleCount(), 0);
}

TEST_F(PUSystemScriptTest, TechniqueProperties)
{
    struct Case {
        const char* keyword;
        const char* values;
        std::string (*read)(PUParticleSystem3D*);
        const char* expected;
    };
    auto quota = [](PUParticleSystem3D* t) { return std::to_string(t->getParticleQuota()); };
    auto emitterQuota = [](PUParticleSystem3D* t) { return std::to_string(t->getEmittedEmitterQuota()); };
    auto systemQuota = [](PUParticleSystem3D* t) { return std::to_string(t->getEmittedSystemQuota()); };
    auto enabled = [](PUParticleSystem3D* t) { return std::string(t->isEnabled() ? "on" : "off"); };
    auto keepLocal = [](PUParticleSystem3D* t) { return std::string(t->isKeepLocal() ? "on" : "off"); };
    auto position = [](PUParticleSystem3D* t) {
        const Vec3 p = t->getPosition3D();
        return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + "," + std::to_string(int(p.z));
    };
    auto sizes = [](PUParticleSystem3D* t) {
        return std::to_string(int(t->getDefaultWidth())) + "," + std::to_string(int(t->getDefaultHeight())) + ","
               + std::to_string(int(t->getDefaultDepth()));
    };
    auto maxVelocity = [](PUParticleSystem3D* t) { return std::to_string(int(t->getMaxVelocity())); };
    auto material = [](PUParticleSystem3D* t) { return t->getMaterialName(); };
    const Case cases[] = {
        {"visual_particle_quota", "12", quota, "12"},
        {"visual_particle_quota", "12 13", quota, "500"},
        {"visual_particle_quota", "many", quota, "500"},
        // a negative count is refused, a huge one cut to the largest pool
        {"visual_particle_quota", "-1", quota, "500"},
        {"visual_particle_quota", "4294967295", quota, "65536"},
        {"emitted_emitter_quota", "-5", emitterQuota, "50"},
        {"emitted_emitter_quota", "100000", emitterQuota, "65536"},
        {"emitted_technique_quota", "4", systemQuota, "4"},
        {"emitted_technique_quota", "-2", systemQuota, "10"},
        {"emitted_system_quota", "4", systemQuota, "10"},
        {"enabled", "false", enabled, "off"},
        {"enabled", "no", enabled, "off"},
        {"enabled", "true", enabled, "on"},
        {"keep_local", "true", keepLocal, "on"},
        {"position", "1 2 3", position, "1,2,3"},
        {"position", "1 2", position, "0,0,0"},
        {"default_particle_width", "5", sizes, "5,50,50"},
        {"default_particle_height", "6", sizes, "50,6,50"},
        {"default_particle_depth", "7", sizes, "50,50,7"},
        {"max_velocity", "30", maxVelocity, "30"},
        {"material", "Fire", material, "Fire"},
        {"material", "two words", material, ""},
        {"Visual_particle_quota", "12", quota, "500"},
    };
    int n = 0;
    for (const Case& c : cases) {
        PUParticleSystem3D* system =
            make({ScriptObject("system", {"s"}).object(ScriptObject("technique", {"t"}).property(c.keyword, c.values))},
                 "t" + std::to_string(n++) + ".pu");
        ASSERT_NE(system, nullptr);
        ASSERT_EQ(system->getChildrenCount(), 1u);
        EXPECT_EQ(c.read(techniques(system)[0]), c.expected) << c.keyword << " " << c.values;
    }
}

TEST_F(PUSystemScriptTest, SystemObjectRules)
{
    struct Case {
        const char* script;
        const char* name;
        int techniques;
        float scaleX;
    };
    const Case cases[] = {
        // an unnamed system configures nothing
        {"system {\n technique t {\n }\n scale 2 2 2\n}", "", 0, 1},
        // two named top-level objects configure the one system; the second's name wins
        {"system a {\n technique t {\n }\n}\nsystem b {\n technique u {\n }\n}", "b", 2, 1},
        {"system s {\n scale 2 2\n}", "s", 0, 1},
        {"system s {\n scale 2 3 4\n}", "s", 0, 2},
        {"system s {\n scale 2 3 4 5\n}", "s", 0, 1},
        // a named technique at the top level is applied to the system itself
        {"technique top {\n technique t {\n }\n scale 3 3 3\n}", "top", 0, 3},
        // a top-level alias is applied to the system and its techniques become the system's
        {"alias look {\n technique t {\n }\n}", "look", 1, 1},
        // a nested alias is ignored with everything inside it
        {"system s {\n alias a {\n  technique t {\n  }\n }\n}", "s", 0, 1},
        // a misspelt family word is ignored with everything inside it
        {"system s {\n tecnique t {\n }\n}", "s", 0, 1},
        // properties of the system object outside its keywords are ignored
        {"system s {\n visual_particle_quota 3\n}", "s", 0, 1},
        {"emission_rate 10\nsystem s {\n}", "s", 0, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        PUParticleSystem3D* system = make(c.script, "s" + std::to_string(n++) + ".pu");
        ASSERT_NE(system, nullptr) << c.script;
        EXPECT_EQ(system->getName(), c.name) << c.script;
        EXPECT_EQ(int(system->getChildrenCount()), c.techniques) << c.script;
        EXPECT_EQ(system->getScaleX(), c.scaleX) << c.script;
        EXPECT_EQ(system->getParticleQuota(), 500u) << c.script;
    }
}

TEST_F(PUSystemScriptTest, ScriptsThatYieldNothingMakeNoSystem)
{
    EXPECT_EQ(PUParticleSystem3D::create(dir.path() + "scripts/missing.pu"), nullptr);
    EXPECT_EQ(make("", "empty.pu"), nullptr);
    EXPECT_EQ(make("// only a comment\n", "comment.pu"), nullptr);
    // a script without a system object still makes an (empty) system
    PUParticleSystem3D* system = make("emission_rate 10\n", "loose.pu");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getChildrenCount(), 0u);
}

TEST_F(PUSystemScriptTest, SecondSystemFromOneFileGetsItsOwnTechniques)
{
    const std::string path = dir.write("scripts/twice.pu", rooktest::scriptOf({ScriptObject("system", {"s"}).object(
                                                               ScriptObject("technique", {"t"}))}));
    PUParticleSystem3D* first = PUParticleSystem3D::create(path);
    PUParticleSystem3D* second = PUParticleSystem3D::create(path);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->getChildrenCount(), 1u);
    ASSERT_EQ(second->getChildrenCount(), 1u);
    EXPECT_NE(first->getChildren()[0], second->getChildren()[0]);
    EXPECT_EQ(second->getChildren()[0]->getParent(), second);
}

TEST_F(PUSystemScriptTest, MaterialsBesideTheScriptFolderGiveTechniquesTheirBlending)
{
    dir.write("res/materials/fire.material",
              rooktest::scriptOf({ScriptObject("material", {"Fire"}).object(ScriptObject("technique").object(
                  ScriptObject("pass").property("scene_blend", "add")))}));
    const auto script = [](const char* material) {
        return rooktest::scriptOf({ScriptObject("system", {"s"}).object(
            ScriptObject("technique", {"t"}).property("material", material))});
    };
    PUParticleSystem3D* system = PUParticleSystem3D::create(dir.write("res/scripts/fire.pu", script("Fire")));
    ASSERT_NE(system, nullptr);
    PUParticleSystem3D* technique = techniques(system)[0];
    EXPECT_EQ(technique->getMaterialName(), "Fire");
    EXPECT_EQ(technique->getBlendFunc(), (BlendFunc{GL_ONE, GL_ONE}));

    // a name not in the cache keeps the technique's own blending
    PUParticleSystem3D* other = PUParticleSystem3D::create(dir.write("res/scripts/other.pu", script("Smoke")));
    EXPECT_EQ(techniques(other)[0]->getMaterialName(), "Smoke");
    EXPECT_EQ(techniques(other)[0]->getBlendFunc(), (BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));

    // the folder was searched once: a material added to it later is not found
    dir.write("res/materials/smoke.material",
              rooktest::scriptOf({ScriptObject("material", {"Smoke"}).object(ScriptObject("technique").object(
                  ScriptObject("pass").property("scene_blend", "modulate")))}));
    PUParticleSystem3D* later = PUParticleSystem3D::create(dir.write("res/scripts/later.pu", script("Smoke")));
    EXPECT_EQ(techniques(later)[0]->getBlendFunc(), (BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_EQ(PUMaterialCache::Instance()->getMaterial("Smoke"), nullptr);

    // with a material file given, that file is loaded (and no folder is searched)
    PUParticleSystem3D* given = PUParticleSystem3D::create(dir.write("res/scripts/given.pu", script("Smoke")),
                                                           dir.path() + "res/materials/smoke.material");
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(techniques(given)[0]->getBlendFunc(), (BlendFunc{GL_DST_COLOR, GL_ZERO}));
}

TEST_F(PUSystemScriptTest, MaterialObjectsInsideEffectScriptsGoToTheCacheOfTheRun)
{
    PUParticleSystem3D* system = make({ScriptObject("system", {"s"})
                                           .object(ScriptObject("material", {"Inline"}).object(ScriptObject("technique").object(
                                               ScriptObject("pass").property("depth_write", "off"))))
                                           .object(ScriptObject("technique", {"t"}).property("material", "Inline"))});
    ASSERT_NE(system, nullptr);
    PUMaterial* material = PUMaterialCache::Instance()->getMaterial("Inline");
    ASSERT_NE(material, nullptr);
    EXPECT_FALSE(material->depthWrite);
}

TEST_F(PUSystemScriptTest, SlaveBehavioursBecomeTemplatesCopiedIntoEveryRecord)
{
    PUParticleSystem3D* system = make({ScriptObject("system", {"s"})
                                           .object(ScriptObject("technique", {"t"})
                                                       .property("visual_particle_quota", "3")
                                                       .object(ScriptObject("behaviour", {"Slave"}).property("ignored", "1"))
                                                       .object(ScriptObject("behaviour", {"slave"}))
                                                       .object(ScriptObject("behaviour")))
                                           .object(ScriptObject("behaviour", {"Slave"}))});
    ASSERT_NE(system, nullptr);
    PUParticleSystem3D* technique = techniques(system)[0];
    ASSERT_EQ(technique->getBehaviourTemplates().size(), 1u);
    PUBehaviour* slave = technique->getBehaviourTemplates()[0];
    EXPECT_EQ(slave->getBehaviourType(), "Slave");
    EXPECT_EQ(slave->getParticleSystem(), technique);
    EXPECT_TRUE(system->getBehaviourTemplates().empty());

    system->startParticleSystem();
    technique->update(0);
    const auto& records = technique->getParticlePool().freeList();
    ASSERT_EQ(records.size(), 3u);
    std::vector<PUBehaviour*> copies;
    for (Particle3D* record : records) {
        auto* p = static_cast<PUParticle3D*>(record);
        ASSERT_EQ(p->behaviours.size(), 1u);
        auto* copy = dynamic_cast<PUSlaveBehaviour*>(p->behaviours[0]);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->masterParticle, nullptr);
        EXPECT_EQ(copy->getBehaviourType(), "Slave");
        EXPECT_NE(copy, slave);
        copies.push_back(copy);
    }
    EXPECT_NE(copies[0], copies[1]);
}

namespace {

// Sets the byte limit for the length of a test.
class ByteLimit {
public:
    explicit ByteLimit(uint64_t bytes) : _saved(PUParticleSystem3D::getMaxBytes()) { PUParticleSystem3D::setMaxBytes(bytes); }
    ~ByteLimit() { PUParticleSystem3D::setMaxBytes(_saved); }

private:
    uint64_t _saved;
};

// A technique with a Point emitter "e" of 50 particles a second emitting what emits names
// (nothing: visual particles), and any further entries.
ScriptObject technique(const std::string& name, const std::string& emits = "",
                       const std::vector<std::pair<std::string, std::string>>& properties = {})
{
    ScriptObject emitter("emitter", {"Point", "e" + name});
    emitter.property("emission_rate", "50");
    if (!emits.empty())
        emitter.property("emits", emits);
    ScriptObject object("technique", {name});
    for (const auto& p : properties)
        object.property(p.first, p.second);
    return object.object(emitter);
}

// The records of the pools of emitted techniques and emitters, free and active.
size_t emittedRecords(PUParticleSystem3D* technique)
{
    size_t records = 0;
    for (auto* pools : {&technique->getEmittedSystemParticlePool(), &technique->getEmittedEmitterParticlePool()})
        for (auto& entry : *pools)
            records += entry.second.freeList().size() + entry.second.activeCount();
    return records;
}

// A system of techniques whose first ("a") is asked whether its first prepare makes records.
struct LimitCase {
    const char* what;
    std::vector<ScriptObject> techniques;
    std::string log;   // empty: the records are made
    size_t visual;     // records of a's visual pool
    size_t emitted;    // records of a's pool of emitted techniques or emitters
};

} // namespace

// Makes each case's system (files named after prefix), runs a few updates of every technique and
// checks what technique "a" made and logged.
void PUSystemScriptTest::expectLimitCases(const std::vector<LimitCase>& cases, const std::string& prefix)
{
    int file = 0;
    for (const LimitCase& c : cases) {
        ScriptObject system("system", {"s"});
        for (const ScriptObject& t : c.techniques)
            system.object(t);
        PUParticleSystem3D* made = make({system}, prefix + std::to_string(++file) + ".pu");
        ASSERT_NE(made, nullptr) << c.what;
        PUParticleSystem3D* a = techniques(made)[0];
        made->startParticleSystem();
        testing::internal::CaptureStdout();
        for (int step = 0; step < 3; ++step)
            for (PUParticleSystem3D* t : techniques(made))
                t->update(0.1f);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log) << c.what;
        const bool refused = !c.log.empty();
        EXPECT_EQ(a->areRecordsRefused(), refused) << c.what;
        EXPECT_TRUE(a->isPrepared()) << c.what;
        const ParticlePool& visual = a->getParticlePool();
        EXPECT_EQ(visual.freeList().size() + visual.activeCount(), c.visual) << c.what;
        EXPECT_EQ(emittedRecords(a), c.emitted) << c.what;
        if (refused) {
            EXPECT_EQ(a->getAliveParticleCount(), 0) << c.what;
        }
        made->stopParticleSystem();
    }
}

TEST_F(PUSystemScriptTest, FirstPrepareMakesRecordsOnlyWithinTheLimit)
{
    // Technique "a" (first) is asked about. Bytes: visual records (each with its list node) with
    // their behaviour copies, emitted emitters (a record and a clone each) and techniques (a record,
    // the clone's node and components and its own records each), and what a render makes for the
    // quota (a beam's chain elements with their vertices and indices, and its data).
    const uint64_t record = PUParticleSystem3D::bytesPerRecord();
    const uint64_t component = PUParticleSystem3D::COMPONENT_BYTES;
    const uint64_t limit = 10000 * record;
    const ByteLimit bytes(limit);
    const uint64_t withCopies = limit / (record + PUParticleSystem3D::bytesPerBehaviourCopy());
    const uint64_t clones = limit / (record + 2 * component + 99 * record);   // a clone of b: see below
    const uint64_t emitters = limit / (record + component);
    PUBeamRender* beamOfTen = PUBeamRender::create();
    beamOfTen->setMaxChainElements(10);
    const uint64_t beams = limit / (record + beamOfTen->preparedBytes(1));
    ASSERT_GT(beams, 100u);
    const std::vector<std::pair<std::string, std::string>> none;
    const ScriptObject slave("behaviour", {"Slave"});
    const ScriptObject beam = ScriptObject("renderer", {"Beam"}).property("max_elements", "10");
    auto n = [](uint64_t v) { return std::to_string(v); };
    auto quota = [&](uint64_t v) { return std::make_pair(std::string("visual_particle_quota"), n(v)); };
    auto emittedTechniques = [&](uint64_t v) { return std::make_pair(std::string("emitted_technique_quota"), n(v)); };
    auto emittedEmitters = [&](uint64_t v) { return std::make_pair(std::string("emitted_emitter_quota"), n(v)); };
    const std::string tooMany =
        "PUParticleSystem3D: technique \"a\" asks for more than " + n(limit) + " bytes of particle records; it makes none\n";
    const std::string itself = "PUParticleSystem3D: technique \"a\" emits itself through the techniques it emits; it "
                               "makes no particle records\n";
    expectLimitCases({
        {"quota at the limit", {technique("a", "", {quota(10000)})}, "", 10000, 0},
        {"quota past it", {technique("a", "", {quota(10001)})}, tooMany, 0, 0},
        {"behaviour copies", {technique("a", "", {quota(withCopies)}).object(slave)}, "", withCopies, 0},
        {"behaviour copies past it", {technique("a", "", {quota(withCopies + 1)}).object(slave)}, tooMany, 0, 0},
        // clones of b, each a record, its node and its emitter, and 99 records of its own
        {"emitted techniques", {technique("a", "technique_particle b", {quota(0), emittedTechniques(clones)}),
                                technique("b", "", {quota(99)})}, "", 0, clones},
        {"emitted techniques past it",
         {technique("a", "technique_particle b", {quota(0), emittedTechniques(clones + 1)}),
          technique("b", "", {quota(99)})}, tooMany, 0, 0},
        {"emitted emitters", {technique("a", "emitter_particle ea", {quota(0), emittedEmitters(emitters)})}, "", 0,
         emitters},
        {"emitted emitters past it",
         {technique("a", "emitter_particle ea", {quota(0), emittedEmitters(emitters + 1)})}, tooMany, 0, 0},
        {"beam elements past it", {technique("a", "", {quota(beams + 1)}).object(beam)}, tooMany, 0, 0},
        {"emits itself", {technique("a", "technique_particle a", {emittedTechniques(1)})}, itself, 0, 0},
        {"emits a technique that emits it", {technique("a", "technique_particle b", {emittedTechniques(1)}),
                                             technique("b", "technique_particle a", {emittedTechniques(1)})},
         itself, 0, 0},
        {"emits itself, but no clones", {technique("a", "technique_particle a", {quota(3), emittedTechniques(0)})},
         "", 3, 0},
    }, "limit");
}

TEST_F(PUSystemScriptTest, QuotasWhoseProductPassesTheDefaultLimitMakeNoRecords)
{
    // The libFuzzer reproducer (325 bytes): 65536 clones of a technique of 65536 records.
    const std::string script = R"(system q
{
    technique a
    {
        visual_particle_quota 1
        emitted_technique_quota 65536
        emitter Point e
        {
            emission_rate 1000
            emits technique_particle b
        }
    }
    technique b
    {
        visual_particle_quota 65536
        emitter Point f
        {
        }
    }
}
)";
    ASSERT_EQ(PUParticleSystem3D::getMaxBytes(), PUParticleSystem3D::DEFAULT_MAX_BYTES);
    PUParticleSystem3D* system = make(script, "quotas.pu");
    ASSERT_NE(system, nullptr);
    system->startParticleSystem();
    PUParticleSystem3D* a = techniques(system)[0];
    testing::internal::CaptureStdout();
    a->update(0.1f);
    a->update(0.1f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "PUParticleSystem3D: technique \"a\" asks for more than 67108864 bytes of particle records; it makes "
              "none\n");
    EXPECT_TRUE(a->areRecordsRefused());
    EXPECT_EQ(emittedRecords(a), 0u);
    EXPECT_EQ(a->getAliveParticleCount(), 0);
}

// The default limit counts bytes: a few clones of a technique of the largest quota pass it though
// their records are few in number, and so do many spheres drawn, while the largest quota drawn as
// quads stays within it.
TEST_F(PUSystemScriptTest, TheDefaultLimitCountsTheBytesOfRecordsAndWhatTheRenderMakes)
{
    ASSERT_EQ(PUParticleSystem3D::getMaxBytes(), PUParticleSystem3D::DEFAULT_MAX_BYTES);
    auto property = [](const char* key, const char* value) { return std::make_pair(std::string(key), std::string(value)); };
    const ScriptObject quads("renderer", {"Billboard"});
    const ScriptObject spheres("renderer", {"Sphere"});
    const std::string refused =
        "PUParticleSystem3D: technique \"a\" asks for more than 67108864 bytes of particle records; it makes none\n";
    expectLimitCases({
        // 4 x 65,536 = 262,144 records of b, about 84 MB
        {"clones of the largest quota",
         {technique("a", "technique_particle b", {property("visual_particle_quota", "0"),
                                                  property("emitted_technique_quota", "4")}),
          technique("b", "", {property("visual_particle_quota", "65536")})},
         refused, 0, 0},
        {"the largest quota as quads", {technique("a", "", {property("visual_particle_quota", "65536")}).object(quads)},
         "", 65536, 0},
        // 289 vertices a sphere, about 21 kB with their indices
        {"spheres", {technique("a", "", {property("visual_particle_quota", "4000")}).object(spheres)}, refused, 0, 0},
        {"fewer spheres", {technique("a", "", {property("visual_particle_quota", "1000")}).object(spheres)}, "", 1000,
         0},
    }, "bytes");
}
