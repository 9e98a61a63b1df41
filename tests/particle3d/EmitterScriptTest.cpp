// Emitters from scripts: the registry of kinds, every keyword an emitter shares and each kind's
// own, and the number of particles emitted per update by a running technique.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/attributes/PUDynamicAttribute.h"
#include "rook/particle3d/pu/emitters/PUCircleEmitter.h"
#include "rook/particle3d/pu/emitters/PUEmitterManager.h"
#include "rook/particle3d/pu/emitters/PULineEmitter.h"
#include "rook/particle3d/pu/emitters/PUMeshSurfaceEmitter.h"
#include "rook/particle3d/pu/emitters/PUPointEmitter.h"
#include "rook/particle3d/pu/emitters/PUPositionEmitter.h"
#include "rook/particle3d/pu/emitters/PUSlaveEmitter.h"
#include "rook/particle3d/pu/emitters/PUSphereSurfaceEmitter.h"
#include "rook/particle3d/pu/emitters/RKPUBoxEmitter.h"
#include "tests/particle3d/PUTestKit.h"

using namespace rook;
using rooktest::RecordingListener;
using rooktest::ScriptObject;

namespace {

// Streams print up to six significant digits and drop trailing zeros, so 1 prints as 1 and 0.25 as
// 0.25. The expected texts in the tables below rely on this format.
std::string text(const Vec3& v)
{
    std::ostringstream out;
    out << v.x << "," << v.y << "," << v.z;
    return out.str();
}

std::string text(const Vec4& v)
{
    std::ostringstream out;
    out << v.x << "," << v.y << "," << v.z << "," << v.w;
    return out.str();
}

std::string text(const Quaternion& q)
{
    return text(Vec4(q.x, q.y, q.z, q.w));
}

// Gives the kind's number, a colon and the value at input 0. Fixed attributes print as 0, random
// ones as 1 and oscillating ones as 3, so a fixed 7 reads 0:7. A null attribute gives none.
std::string valueOf(PUDynamicAttribute* attribute)
{
    if (!attribute)
        return "none";
    std::ostringstream out;
    out << attribute->getType() << ":" << attribute->getValue(0);
    return out.str();
}

class EmitterScriptTest : public rooktest::ScriptFixture {
protected:
    // The emitter that an emitter object of the kind with the lines makes.
    PUEmitter* emitterOf(const std::string& kind, const Lines& lines, const std::vector<ScriptObject>& objects = {})
    {
        // Each call builds a technique holding one emitter named e. Null means that the script
        // gave no technique or not exactly one emitter, so an unknown kind shows up as null.
        PUParticleSystem3D* t = techniqueWith("emitter", {kind, "e"}, lines, objects);
        return t && t->getEmitters().size() == 1 ? t->getEmitters()[0] : nullptr;
    }
};

} // namespace

TEST_F(EmitterScriptTest, RegistryKnowsEachKindByItsExactWord)
{
    PUEmitterManager* registry = PUEmitterManager::Instance();
    struct Row {
        const char* word;
        std::function<bool(PUEmitter*)> isKind;
    };
    // The casts test the real type of the object, so a word registered for the wrong class fails
    // here even though an emitter is made.
    const Row rows[] = {
        {"Box", [](PUEmitter* e) { return dynamic_cast<RKPUBoxEmitter*>(e) != nullptr; }},
        {"Circle", [](PUEmitter* e) { return dynamic_cast<PUCircleEmitter*>(e) != nullptr; }},
        {"Line", [](PUEmitter* e) { return dynamic_cast<PULineEmitter*>(e) != nullptr; }},
        {"MeshSurface", [](PUEmitter* e) { return dynamic_cast<PUMeshSurfaceEmitter*>(e) != nullptr; }},
        {"Point", [](PUEmitter* e) { return dynamic_cast<PUPointEmitter*>(e) != nullptr; }},
        {"Position", [](PUEmitter* e) { return dynamic_cast<PUPositionEmitter*>(e) != nullptr; }},
        {"Slave", [](PUEmitter* e) { return dynamic_cast<PUSlaveEmitter*>(e) != nullptr; }},
        {"SphereSurface", [](PUEmitter* e) { return dynamic_cast<PUSphereSurfaceEmitter*>(e) != nullptr; }},
    };
    for (const Row& row : rows) {
        EXPECT_NE(registry->getTranslator(row.word), nullptr) << row.word;
        PUEmitter* emitter = registry->createEmitter(row.word);
        ASSERT_NE(emitter, nullptr) << row.word;
        EXPECT_TRUE(row.isKind(emitter)) << row.word;
        // A clone made through the base pointer must be of the same kind again, not a plain
        // emitter.
        PUEmitter* copy = emitter->clone();
        ASSERT_NE(copy, nullptr) << row.word;
        EXPECT_TRUE(row.isKind(copy)) << row.word;
    }
    // The words are matched whole and with their case: a small b, a trailing space and an empty
    // word find nothing, just as an unknown kind does. Both lookups then give null instead of
    // falling back to some emitter.
    for (const char* word : {"Vertex", "box", "Point ", ""}) {
        EXPECT_EQ(registry->getTranslator(word), nullptr) << word;
        EXPECT_EQ(registry->createEmitter(word), nullptr) << word;
    }
    // an emitter object of an unknown kind, or without a kind, makes nothing
    EXPECT_EQ(emitterOf("Vertex", {}), nullptr);
    // An emitter object without a kind is left out, but the technique around it is still made.
    PUParticleSystem3D* none = make({ScriptObject("system", {"s"}).object(
        ScriptObject("technique", {"t"}).object(ScriptObject("emitter").property("emission_rate", "5")))});
    EXPECT_TRUE(technique(none)->getEmitters().empty());
}

TEST_F(EmitterScriptTest, KeywordsEveryEmitterShares)
{
    using Read = std::function<std::string(PUEmitter*)>;
    // The readers turn a setting into text, so one table can cover settings of different types.
    // The ones for ranges and sizes print the neighbouring settings too, which shows that a
    // keyword changes just its own part.
    const Read enabled = [](PUEmitter* e) { return std::string(e->isEnabled() ? "on" : "off"); };
    const Read position = [](PUEmitter* e) { return text(e->getLocalPosition()); };
    const Read direction = [](PUEmitter* e) { return text(e->getParticleDirection()); };
    const Read orientation = [](PUEmitter* e) { return text(e->getParticleOrientation()); };
    const Read orientationRange = [](PUEmitter* e) {
        return text(e->getParticleOrientationRangeStart()) + "|" + text(e->getParticleOrientationRangeEnd());
    };
    const Read rate = [](PUEmitter* e) { return valueOf(e->getDynEmissionRate()); };
    const Read ttl = [](PUEmitter* e) { return valueOf(e->getDynTotalTimeToLive()); };
    const Read mass = [](PUEmitter* e) { return valueOf(e->getDynParticleMass()); };
    const Read velocity = [](PUEmitter* e) { return valueOf(e->getDynVelocity()); };
    const Read duration = [](PUEmitter* e) { return valueOf(e->getDynDuration()); };
    const Read repeat = [](PUEmitter* e) { return valueOf(e->getDynRepeatDelay()); };
    const Read angle = [](PUEmitter* e) { return valueOf(e->getDynAngle()); };
    const Read sizes = [](PUEmitter* e) {
        return valueOf(e->getDynParticleAllDimensions()) + "|" + valueOf(e->getDynParticleWidth()) + "|"
               + valueOf(e->getDynParticleHeight()) + "|" + valueOf(e->getDynParticleDepth());
    };
    const Read cells = [](PUEmitter* e) {
        return std::to_string(e->getParticleTextureCoords()) + "|" + std::to_string(e->getParticleTextureCoordsRangeStart())
               + "|" + std::to_string(e->getParticleTextureCoordsRangeEnd());
    };
    const Read colour = [](PUEmitter* e) { return text(e->getParticleColor()); };
    // The start defaults to 0,0,0,1 and the end to 1,1,1,1, so a row that sets one of them to the
    // other's default prints the same colour twice.
    const Read colourRange = [](PUEmitter* e) {
        return text(e->getParticleColorRangeStart()) + "|" + text(e->getParticleColorRangeEnd());
    };
    const Read emits = [](PUEmitter* e) { return std::to_string(e->getEmitsType()) + ":" + e->getEmitsName(); };
    // One place per flag, in the order auto direction, keep local, force emission; a dash marks a
    // flag that is off.
    const Read flags = [](PUEmitter* e) {
        return std::string(e->isAutoDirection() ? "A" : "-") + (e->isKeepLocal() ? "K" : "-")
               + (e->isForceEmission() ? "F" : "-");
    };
    struct Row {
        const char* keyword;
        const char* values;
        Read read;
        const char* expected;
    };
    // A line with the wrong number of values leaves the default: 7 8 keeps a rate of 10, and 1 2
    // keeps the position 0,0,0. Cell numbers wrap at 65536, so 70000 gives 70000 - 65536 = 4464
    // and -1 gives 65535. A direction is brought to length 1. For enabled, a word that is no
    // boolean counts as false. With emits, an unknown type word gives type 0 and still keeps the
    // name, whereas a missing or extra word leaves the name empty too.
    const Row rows[] = {
        {"enabled", "false", enabled, "off"},
        {"enabled", "maybe", enabled, "off"},
        {"position", "1 2 3", position, "1,2,3"},
        {"position", "1 2", position, "0,0,0"},
        {"direction", "0 0 2", direction, "0,0,1"},
        {"orientation", "0 1 0 0", orientation, "1,0,0,0"},
        {"orientation", "1 0 0", orientation, "0,0,0,1"},
        {"range_start_orientation", "0 0 1 0", orientationRange, "0,1,0,0|0,0,0,1"},
        {"start_orientation_range", "0 0 1 0", orientationRange, "0,1,0,0|0,0,0,1"},
        {"end_orientation_range", "0 0 0 1", orientationRange, "0,0,0,1|0,0,1,0"},
        {"range_end_orientation", "0 0 0 1", orientationRange, "0,0,0,1|0,0,1,0"},
        {"emission_rate", "7", rate, "0:7"},
        {"emission_rate", "7 8", rate, "0:10"},
        {"time_to_live", "2", ttl, "0:2"},
        {"mass", "3", mass, "0:3"},
        {"velocity", "4", velocity, "0:4"},
        {"duration", "5", duration, "0:5"},
        {"repeat_delay", "6", repeat, "0:6"},
        {"angle", "8", angle, "0:8"},
        {"all_particle_dimensions", "9", sizes, "0:9|0:0|0:0|0:0"},
        {"particle_width", "1", sizes, "0:0|0:1|0:0|0:0"},
        {"particle_height", "2", sizes, "0:0|0:0|0:2|0:0"},
        {"particle_depth", "3", sizes, "0:0|0:0|0:0|0:3"},
        {"texture_coords", "70000", cells, "4464|0|0"},
        {"start_texture_coords_range", "2", cells, "0|2|0"},
        {"start_texture_coords", "2", cells, "0|2|0"},
        {"end_texture_coords_range", "4", cells, "0|0|4"},
        {"end_texture_coords", "4", cells, "0|0|4"},
        {"texture_coords", "-1", cells, "65535|0|0"},
        {"colour", "0.5 0.25 0 1", colour, "0.5,0.25,0,1"},
        {"colour", "0.5 0.25 0", colour, "1,1,1,1"},
        {"colour", "0.5 0.25", colour, "1,1,1,1"},
        {"start_colour_range", "1 1 1 1", colourRange, "1,1,1,1|1,1,1,1"},
        {"end_colour_range", "0 0 0 1", colourRange, "0,0,0,1|0,0,0,1"},
        {"emits", "emitter_particle other", emits, "2:other"},
        {"emits", "technique_particle fire", emits, "1:fire"},
        {"emits", "visual_particle x", emits, "0:x"},
        {"emits", "affector_particle x", emits, "3:x"},
        {"emits", "system_particle x", emits, "4:x"},
        {"emits", "nonsense other", emits, "0:other"},
        {"emits", "emitter_particle", emits, "0:"},
        {"emits", "emitter_particle a b", emits, "0:"},
        {"auto_direction", "true", flags, "A--"},
        {"keep_local", "true", flags, "-K-"},
        {"force_emission", "true", flags, "--F"},
    };
    // Each row sets a single keyword on a new emitter, so whatever else its reader prints is a
    // default.
    for (const Row& row : rows) {
        PUEmitter* emitter = emitterOf("Point", {{row.keyword, row.values}});
        ASSERT_NE(emitter, nullptr) << row.keyword;
        EXPECT_EQ(emitter->getName(), "e");
        EXPECT_EQ(emitter->getEmitterType(), "Point");
        EXPECT_EQ(row.read(emitter), row.expected) << row.keyword << " " << row.values;
    }
}

TEST_F(EmitterScriptTest, SettingsGivenAsAttributeObjects)
{
    // The last two objects give no dynamic attribute; they must not keep the emitter from being
    // made or the three before them from being read.
    PUEmitter* emitter = emitterOf(
        "Point", {},
        {ScriptObject("emission_rate", {"dyn_random"}).property("min", "3").property("max", "3"),
         ScriptObject("velocity", {"dyn_curved_linear"}).property("control_point", "0 10").property("control_point", "1 20"),
         ScriptObject("particle_width", {"dyn_oscillate"}).property("oscillate_base", "4"),
         ScriptObject("camera_dependency").property("distance_threshold", "1"),
         ScriptObject("technique", {"misplaced"})});
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(valueOf(emitter->getDynEmissionRate()), "1:3");
    EXPECT_EQ(emitter->getDynVelocity()->getType(), PUDynamicAttribute::DAT_CURVED);
    // Halfway between (0, 10) and (1, 20) the curve gives 15. valueOf reads at input 0 only, where
    // it would show just the first point.
    EXPECT_EQ(emitter->getDynVelocity()->getValue(0.5f), 15);
    // The oscillation starts at sin(0) = 0, so at input 0 the base of 4 is the whole value.
    EXPECT_EQ(valueOf(emitter->getDynParticleWidth()), "3:4");
}

TEST_F(EmitterScriptTest, KeywordsOfEachKind)
{
    using Read = std::function<std::string(PUEmitter*)>;
    // kind and read belong together: the readers below for a kind's own settings cast without a
    // check, so a row that pairs one with another kind would treat the object as the wrong type.
    // The angle reader uses the base class and fits any kind.
    struct Row {
        const char* kind;
        const char* keyword;
        const char* values;
        Read read;
        const char* expected;
    };
    auto box = [](PUEmitter* e) {
        auto* b = static_cast<RKPUBoxEmitter*>(e);
        return text(Vec3(b->getWidth(), b->getHeight(), b->getDepth()));
    };
    auto circle = [](PUEmitter* e) {
        auto* c = static_cast<PUCircleEmitter*>(e);
        std::ostringstream out;
        out << c->getRadius() << "|" << c->getStep() << "|" << c->getCircleAngle() << "|" << c->isRandom() << "|"
            << text(c->getNormal());
        return out.str();
    };
    auto line = [](PUEmitter* e) {
        auto* l = static_cast<PULineEmitter*>(e);
        std::ostringstream out;
        out << text(l->getEnd()) << "|" << l->getMinIncrement() << "|" << l->getMaxIncrement() << "|"
            << l->getMaxDeviation();
        return out.str();
    };
    // The radius is cut to a whole number before printing, so rows that use this reader need whole
    // radii.
    auto sphere = [](PUEmitter* e) { return std::to_string(int(static_cast<PUSphereSurfaceEmitter*>(e)->getRadius())); };
    auto positions = [](PUEmitter* e) {
        auto* p = static_cast<PUPositionEmitter*>(e);
        std::string out = p->isRandomized() ? "random" : "ordered";
        for (const Vec3& v : p->getPositions())
            out += "|" + text(v);
        return out;
    };
    auto mesh = [](PUEmitter* e) {
        auto* m = static_cast<PUMeshSurfaceEmitter*>(e);
        // A null mesh info prints none. The rows show that naming a mesh is what builds it;
        // setting the distribution or the scale alone does not.
        return m->getMeshName() + "|" + std::to_string(m->getDistribution()) + "|" + text(m->getScale()) + "|"
               + (m->getMeshInfo() ? "built" : "none");
    };
    auto slave = [](PUEmitter* e) {
        auto* s = static_cast<PUSlaveEmitter*>(e);
        return s->getMasterTechniqueName() + "|" + s->getMasterEmitterName();
    };
    auto angle = [](PUEmitter* e) { return valueOf(e->getDynAngle()); };
    // Values not named in a row are defaults, for example 100 for each side of a box and 0.1 for
    // the step of a circle. A value that is no number, such as wide, and a keyword of another
    // kind, such as radius in a box, change nothing. A normal of two values is ignored, but of
    // four values the first three are used.
    const Row rows[] = {
        {"Box", "box_width", "20", box, "20,100,100"},
        {"Box", "box_em_width", "20", box, "20,100,100"},
        {"Box", "box_height", "30", box, "100,30,100"},
        {"Box", "box_em_height", "30", box, "100,30,100"},
        {"Box", "box_depth", "40", box, "100,100,40"},
        {"Box", "box_em_depth", "40", box, "100,100,40"},
        {"Box", "box_width", "wide", box, "100,100,100"},
        {"Box", "radius", "5", box, "100,100,100"},
        {"Circle", "radius", "5", circle, "5|0.1|0|1|0,0,0"},
        {"Circle", "circle_em_radius", "5", circle, "5|0.1|0|1|0,0,0"},
        {"Circle", "step", "0.5", circle, "100|0.5|0|1|0,0,0"},
        {"Circle", "circle_em_step", "0.5", circle, "100|0.5|0|1|0,0,0"},
        {"Circle", "circle_em_angle", "2", circle, "100|0.1|2|1|0,0,0"},
        {"Circle", "emit_random", "false", circle, "100|0.1|0|0|0,0,0"},
        {"Circle", "circle_em_random", "false", circle, "100|0.1|0|0|0,0,0"},
        {"Circle", "normal", "0 0 1", circle, "100|0.1|0|1|0,0,1"},
        {"Circle", "circle_em_normal", "1 0 0 9", circle, "100|0.1|0|1|1,0,0"},
        {"Circle", "normal", "1 0", circle, "100|0.1|0|1|0,0,0"},
        {"Line", "end", "10 0 0", line, "10,0,0|0|0|0"},
        {"Line", "line_em_end", "10 0 0", line, "10,0,0|0|0|0"},
        {"Line", "min_increment", "2", line, "0,0,0|2|0|0"},
        {"Line", "line_em_min_increment", "2", line, "0,0,0|2|0|0"},
        {"Line", "max_increment", "4", line, "0,0,0|0|4|0"},
        {"Line", "line_em_max_increment", "4", line, "0,0,0|0|4|0"},
        {"Line", "max_deviation", "5", line, "0,0,0|0|0|5"},
        {"Line", "line_em_max_deviation", "5", line, "0,0,0|0|0|5"},
        {"SphereSurface", "radius", "7", sphere, "7"},
        {"SphereSurface", "sphere_surface_em_radius", "7", sphere, "7"},
        {"Position", "random_position", "false", positions, "ordered"},
        {"Position", "add_position", "1 2 3", positions, "random|1,2,3"},
        {"MeshSurface", "mesh_name", "rock.mesh", mesh, "rock.mesh|0|1,1,1|built"},
        {"MeshSurface", "mesh_surface_mesh_name", "rock.mesh", mesh, "rock.mesh|0|1,1,1|built"},
        {"MeshSurface", "mesh_surface_distribution", "edge", mesh, "|4|1,1,1|none"},
        {"MeshSurface", "mesh_surface_distribution", "heterogeneous_1", mesh, "|1|1,1,1|none"},
        {"MeshSurface", "mesh_surface_distribution", "heterogeneous_2", mesh, "|2|1,1,1|none"},
        {"MeshSurface", "mesh_surface_distribution", "vertex", mesh, "|0|1,1,1|none"},
        {"MeshSurface", "mesh_surface_scale", "2 2 2", mesh, "|0|2,2,2|none"},
        {"Slave", "master_technique_name", "fire", slave, "fire|"},
        {"Slave", "master_emitter_name", "jet", slave, "|jet"},
        // inside a circle "angle" is the spread angle of every emitter
        {"Circle", "angle", "45", angle, "0:45"},
    };
    for (const Row& row : rows) {
        PUEmitter* emitter = emitterOf(row.kind, {{row.keyword, row.values}});
        ASSERT_NE(emitter, nullptr) << row.kind;
        EXPECT_EQ(row.read(emitter), row.expected) << row.kind << " " << row.keyword << " " << row.values;
    }
    // each "add_position" line adds one position
    PUEmitter* list = emitterOf("Position", {{"add_position", "1 0 0"}, {"add_position", "2 0 0"}, {"random_position", "false"}});
    // The positions keep the order of their lines, which matters to an emitter that is not random.
    EXPECT_EQ(positions(list), "ordered|1,0,0|2,0,0");
}

TEST_F(EmitterScriptTest, ParticlesEmittedPerUpdate)
{
    struct Row {
        const char* what;
        std::vector<std::pair<std::string, std::string>> lines;
        float dt;
        // Holds the emissions of each update in turn; its length is also the number of updates to
        // run.
        std::vector<int> perUpdate;
    };
    // Fractions carry over: 10/60 is a sixth of a particle, so every sixth update emits one. A
    // forced emitter emits its whole rate, 25, in the first update and then stops. With steps of
    // 0.5 s a duration of 2 is four updates of 10 * 0.5 = 5, and a delay of 1 is two silent ones.
    // A duration of 0 still emits in the first update. A disabled emitter with a repeat delay
    // switches on after that delay; without one it stays off.
    const Row rows[] = {
        {"rate 10 at 60 updates a second", {{"emission_rate", "10"}}, 1.0f / 60,
         {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}},
        {"rate 25 forced", {{"emission_rate", "25"}, {"force_emission", "true"}}, 0.1f, {25, 0, 0, 0}},
        {"duration 2 and repeat delay 1", {{"emission_rate", "10"}, {"duration", "2"}, {"repeat_delay", "1"}}, 0.5f,
         {5, 5, 5, 5, 0, 0, 5, 5, 5, 5, 0, 0}},
        {"duration 0", {{"emission_rate", "10"}, {"duration", "0"}}, 0.5f, {5, 0, 0, 0}},
        {"disabled without repeat delay", {{"emission_rate", "10"}, {"enabled", "false"}}, 0.5f, {0, 0, 0, 0}},
        {"disabled with repeat delay 1", {{"emission_rate", "10"}, {"enabled", "false"}, {"repeat_delay", "1"}}, 0.5f,
         {0, 0, 5, 5}},
        {"negative rate", {{"emission_rate", "-40"}}, 0.5f, {0, 0, 0}},
    };
    for (const Row& row : rows) {
        ScriptObject emitter("emitter", {"Point", "e"});
        for (const auto& line : row.lines)
            emitter.property(line.first, line.second);
        // A row runs for less than 7 s and emits at most 50 particles in all, restart included, so
        // neither the lifetime nor the quota of 200 affects the counts.
        emitter.property("time_to_live", "100");
        PUParticleSystem3D* system = make({ScriptObject("system", {"s"}).object(
            ScriptObject("technique", {"t"}).property("visual_particle_quota", "200").object(emitter))});
        PUParticleSystem3D* t = technique(system);
        RecordingListener listener;
        t->addListener(&listener);
        system->startParticleSystem();
        std::vector<int> counts;
        for (size_t i = 0; i < row.perUpdate.size(); ++i) {
            // The listener's list keeps growing from update to update, so each count is the growth
            // within one update.
            const size_t before = listener.emitted.size();
            t->update(row.dt);
            counts.push_back(int(listener.emitted.size() - before));
        }
        EXPECT_EQ(counts, row.perUpdate) << row.what;
        // a restart bursts a forced emitter again and restores the first enabled state
        system->startParticleSystem();
        const size_t before = listener.emitted.size();
        t->update(row.dt);
        // The restart also undoes what time has changed: the emitter that a repeat delay had
        // switched on is off again, so its first update gives 0 as before, and a spent duration
        // starts anew.
        EXPECT_EQ(int(listener.emitted.size() - before), row.perUpdate[0]) << row.what << " after a restart";
        // The listener lives for one row, while the technique may stay in the pool longer; left in
        // place, it would be a pointer to a dead object.
        t->removeListener(&listener);
    }
}
