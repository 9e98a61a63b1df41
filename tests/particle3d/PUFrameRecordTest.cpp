// Effect scripts run on a fixed clock, frame by frame, against the record of the same runs kept
// in tests/fixtures/particle3d/frames.txt: for every frame, the number of particles of all pools
// and a digest of every particle's state (position, direction, orientation, colour, size, age,
// rotation, texture cell, flags), in pool order, and of the quads the render drew. Any change of
// what a particle goes through in a frame, or of the order in which particles see emitters,
// affectors, observers, event handlers and behaviours, shows as a differing frame. The effects
// cover the appearance and force affectors with their options (colour maps set or multiplied,
// extrapolated before the first key; growth by fixed, curved, oscillating and random rates,
// shrinking to nothing, since the system's start; forces added and averaged), excluded emitters,
// disabled affectors, age specialisation, observers with event handlers that read and change
// particles in the walk, affectors that draw random numbers, emitted emitters, keep-local
// motion of a moving system with a speed limit, slave behaviours and a listening render.
//
// ROOK_PU_WRITE_FRAMES=1 writes the record anew from the code under test (for a deliberate
// change of behaviour).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "rook/foundation/Random.h"
#include "rook/particle3d/pu/PUListener.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/affectors/appearance/PUColorAffector.h"
#include "rook/particle3d/pu/affectors/appearance/PUScaleAffector.h"
#include "rook/particle3d/pu/affectors/forces/PULinearForceAffector.h"
#include "rook/particle3d/pu/attributes/PUDynamicAttribute.h"
#include "rook/particle3d/pu/renders/PUParticle3DEntityRender.h"
#include "tests/particle3d/RenderKit.h"
#include "tests/support/ServerProcess.h"

using namespace rook;

namespace {

constexpr int kFrames = 300;

struct Effect {
    const char* name;
    const char* script;
    bool moving;   // the system node moves and turns every frame
};

const Effect kEffects[] = {
    {"three", R"(system three {
    technique t {
        visual_particle_quota 60
        default_particle_width 0.1
        default_particle_height 0.1
        emitter Point {
            emission_rate 40
            time_to_live 1.2
            angle 180
            velocity 0.5
        }
        affector LinearForce {
            force_vector 0 -0.1 0
        }
        affector Colour {
            time_colour 0 1 0.5 0.2 1
            time_colour 1 0.2 0.2 1 0
        }
        affector Scale {
            xyz_scale 0.1
        }
        renderer Billboard { }
    }
})", false},
    {"keys", R"(system keys {
    technique t {
        visual_particle_quota 50
        default_particle_width 0.2
        default_particle_height 0.1
        default_particle_depth 0.3
        emitter Box {
            emission_rate 30
            box_width 1
            box_height 0.5
            box_depth 0.2
            start_colour_range 0.2 0.4 0.6 1
            end_colour_range 1 0.8 0.6 0.5
            velocity 1
            time_to_live dyn_random {
                min 0.5
                max 1.5
            }
        }
        affector Colour {
            colour_operation multiply
            time_colour 0.25 1 0 0 1
            time_colour 0.5 0 1 0 0.5
            time_colour 0.75 0 0 1
            time_colour 0.9 1 1 1 1
        }
        affector Scale {
            x_scale dyn_curved_linear {
                control_point 0 0.5
                control_point 0.5 -0.2
                control_point 1 1
            }
            y_scale dyn_oscillate {
                oscillate_frequency 2
                oscillate_amplitude 0.3
            }
            z_scale -1000
        }
        affector LinearForce {
            force_vector 0.2 0 0
            force_application average
        }
        renderer Billboard {
            billboard_type oriented_self
        }
    }
})", false},
    {"specialised", R"(system specialised {
    technique t {
        visual_particle_quota 80
        default_particle_width 0.1
        default_particle_height 0.1
        emitter Point a {
            emission_rate 25
            time_to_live 1
            velocity 0.8
            direction 1 0 0
            angle 30
        }
        emitter Point b {
            emission_rate 20
            time_to_live 1.5
            velocity 0.5
            angle 60
        }
        affector LinearForce {
            force_vector 0 -1 0
            exclude_emitter b
            affect_specialisation special_ttl_increase
        }
        affector Scale grow {
            xyz_scale dyn_curved_spline {
                control_point 0 0
                control_point 2 1
                control_point 5 -0.5
            }
            since_start_system true
            affect_specialisation special_ttl_decrease
        }
        affector Colour {
            exclude_emitter a
            time_colour 0 1 1 1 1
            time_colour 0.5 1 0 0 1
            time_colour 1 0 0 0 0
        }
        affector Scale off {
            enabled false
            xyz_scale 5
        }
        affector LinearForce off2 {
            enabled false
            force_vector 5 5 5
        }
        renderer Billboard {
            billboard_rotation_type vertex
        }
    }
})", false},
    {"observed", R"(system observed {
    technique t {
        visual_particle_quota 60
        default_particle_width 0.1
        default_particle_height 0.1
        emitter Point {
            emission_rate 40
            time_to_live 1.5
            angle 90
            velocity 1
        }
        affector LinearForce push {
            force_vector 0 -0.8 0
        }
        affector Colour tint {
            time_colour 0 1 1 0 1
            time_colour 1 0 1 1 1
        }
        affector Scale grow {
            xyz_scale 0.2
        }
        affector LinearForce kick {
            enabled false
            force_vector 0.5 0 0
        }
        observer OnPosition {
            position_y less_than -0.3
            handler DoFreeze { }
        }
        observer OnTime {
            on_time greater_than 0.8
            handler DoAffector {
                force_affector kick
                pre_post true
            }
        }
        observer OnVelocity {
            velocity_threshold greater_than 1.2
            handler DoScale {
                scale_fraction 0.5
                scale_type velocity
            }
        }
        observer OnTime late {
            on_time greater_than 3
            since_start_system true
            handler DoEnableComponent {
                enable_component affector_component tint false
            }
        }
        renderer Billboard { }
    }
})", false},
    {"random", R"(system random {
    technique t {
        visual_particle_quota 50
        default_particle_width 0.1
        default_particle_height 0.1
        emitter Point {
            emission_rate 30
            time_to_live 1
            angle 45
            velocity 1
        }
        affector Scale {
            xyz_scale dyn_random {
                min -0.1
                max 0.3
            }
        }
        affector TextureAnimator {
            texture_coords_start 0
            texture_coords_end 3
            texture_animation_type random
        }
        affector Randomiser {
            max_deviation_x 0.2
            max_deviation_y 0.2
            max_deviation_z 0
            time_step 0.05
        }
        affector Colour {
            time_colour 0 1 1 1 1
            time_colour 1 0 0 0 1
        }
        affector LinearForce {
            force_vector 0 0 -0.3
        }
        affector Jet {
            acceleration 0.2
        }
        affector TextureRotator {
            rotation_speed 2
        }
        renderer Billboard {
            texture_coords_rows 2
            texture_coords_columns 2
        }
    }
})", false},
    {"spawning", R"(system spawning {
    technique t {
        visual_particle_quota 120
        emitted_emitter_quota 4
        default_particle_width 0.1
        default_particle_height 0.1
        keep_local true
        max_velocity 1.5
        emitter Point spawner {
            emission_rate 2
            time_to_live 1.5
            velocity 0.6
            emits emitter_particle sparks
        }
        emitter Point sparks {
            emission_rate 30
            time_to_live 0.6
            velocity 1
            angle 180
        }
        affector LinearForce {
            force_vector 0 1 0
        }
        affector Colour {
            time_colour 0 1 1 0 1
            time_colour 1 1 0 0 0
        }
        affector Scale {
            xyz_scale -0.05
        }
        affector Scale {
            y_scale 0.05
        }
        renderer Billboard { }
    }
})", true},
    {"slaves", R"(system slaves {
    technique master {
        visual_particle_quota 10
        emitter Point core {
            emission_rate 5
            time_to_live 1
            velocity 1
            angle 90
        }
        affector LinearForce {
            force_vector 0 -1 0
        }
    }
    technique follower {
        visual_particle_quota 20
        default_particle_width 0.1
        default_particle_height 0.1
        behaviour Slave { }
        emitter Slave {
            master_technique_name master
            master_emitter_name core
        }
        affector Colour {
            time_colour 0 1 0 0 1
            time_colour 1 0 0 1 1
        }
        affector Scale {
            xyz_scale 0.3
        }
        affector LinearForce {
            force_vector 1 0 0
        }
        renderer Billboard { }
    }
})", false},
    {"trails", R"(system trails {
    technique t {
        visual_particle_quota 20
        emitter Point {
            emission_rate 10
            time_to_live 1
            velocity 1
            angle 60
        }
        affector Colour {
            time_colour 0 1 1 1 1
            time_colour 1 0 0 1 0
        }
        affector LinearForce {
            force_vector 0 -0.5 0
        }
        affector Scale {
            xyz_scale 0.1
        }
        renderer RibbonTrail {
            max_elements 10
            ribbontrail_length 0.5
            ribbontrail_width 0.05
        }
    }
})", true},
};

// Effects that a technique updates stage by stage (no observer, listener or behaviour; every
// affector particle-local), each compared frame by frame with the same effect run particle by
// particle: particles of mixed lifetimes expiring inside and across blocks of the walk, colour
// maps with keys outside 0..1, close keys and a single key, set and multiplied; growth that
// shrinks to nothing, single axes, several affectors of a kind; emitters keeping their
// particles local on a moving system. Techniques whose affectors are at most one force added, one
// colour map and one all-axes growth each, in any order and any of them left out or disabled,
// update in one walk: those too, with particles of endless lives (of an age fraction that is not
// a number).
const Effect kStagedEffects[] = {
    {"ages", R"(system ages {
    technique t {
        visual_particle_quota 300
        default_particle_width 0.1
        default_particle_height 0.1
        emitter Point {
            emission_rate 240
            time_to_live dyn_random {
                min 0.2
                max 1.6
            }
            angle 180
            velocity 0.7
        }
        affector LinearForce {
            force_vector 0 -0.4 0.1
        }
        affector Colour {
            time_colour -0.2 1 0 0 1
            time_colour 0.3 0 1 0 0.8
            time_colour 0.31 0 0 1 0.6
            time_colour 0.7 1 1 0 0.4
            time_colour 1.5 0 1 1 0
        }
        affector Scale {
            xyz_scale 0.4
        }
        renderer Billboard { }
    }
})", false},
    {"shrinking", R"(system shrinking {
    technique t {
        visual_particle_quota 150
        default_particle_width 0.3
        default_particle_height 0.2
        default_particle_depth 0.1
        emitter Box {
            emission_rate 90
            box_width 1
            box_height 1
            box_depth 1
            start_colour_range 0.2 0.4 0.6 1
            end_colour_range 1 0.8 0.6 0.5
            time_to_live dyn_random {
                min 0.5
                max 2
            }
            velocity 0.3
        }
        affector Colour {
            colour_operation multiply
            time_colour 0.5 0.5 1 0.25 1
        }
        affector Scale {
            xyz_scale -0.3
        }
        affector LinearForce {
            force_vector 0.3 0 0
        }
        affector Colour {
            time_colour 0 1 1 1 1
            time_colour 1 0 0 0 0
        }
        renderer Billboard { }
    }
})", false},
    {"axes", R"(system axes {
    technique t {
        visual_particle_quota 200
        default_particle_width 0.1
        default_particle_height 0.1
        emitter Point near {
            emission_rate 60
            time_to_live 1.2
            velocity 0.5
            angle 90
            keep_local true
        }
        emitter Point far {
            emission_rate 50
            time_to_live 0.9
            velocity 1
            angle 30
        }
        affector Scale {
            x_scale 0.2
            z_scale -0.5
        }
        affector Scale {
            y_scale 0.05
        }
        affector LinearForce {
            force_vector 0 0 -0.5
        }
        affector LinearForce {
            force_vector 0.1 0 0
        }
        affector Colour {
            time_colour 0.2 1 0 0 1
            time_colour 0.8 0 0 1 1
        }
        renderer Billboard { }
    }
})", true},
    {"walked", R"(system walked {
    technique t {
        visual_particle_quota 260
        default_particle_width 0.3
        default_particle_height 0.2
        default_particle_depth 0.1
        emitter Box near {
            emission_rate 150
            box_width 1
            box_height 1
            box_depth 1
            start_colour_range 0.2 0.4 0.6 1
            end_colour_range 1 0.8 0.6 0.5
            time_to_live dyn_random {
                min 0.1
                max 2.5
            }
            velocity 0.4
            angle 120
            keep_local true
        }
        emitter Point far {
            emission_rate 40
            time_to_live 0.7
            velocity 1
        }
        affector Scale {
            xyz_scale -0.15
        }
        affector Colour {
            colour_operation multiply
            time_colour -0.5 1 0 0 1
            time_colour 0.4 0 1 0 0.8
            time_colour 0.41 0 0 1 0.6
            time_colour 1.2 1 1 1 0
        }
        affector Colour off {
            enabled false
            time_colour 0 0 0 0 0
        }
        affector LinearForce {
            force_vector 0.1 -0.3 0.2
        }
        renderer Billboard { }
    }
})", true},
    {"partial", R"(system partial {
    technique bare {
        visual_particle_quota 60
        default_particle_width 0.1
        default_particle_height 0.1
        emitter Point {
            emission_rate 50
            time_to_live dyn_random {
                min 0.3
                max 1.2
            }
            angle 90
            velocity 0.6
        }
        renderer Billboard { }
    }
    technique held {
        visual_particle_quota 60
        default_particle_width 0.1
        default_particle_height 0.1
        emitter Point {
            emission_rate 40
            time_to_live 1.3
            angle 45
            velocity 0.8
        }
        affector Colour {
            time_colour 0.6 0.3 0.6 0.9 0.5
        }
        affector Scale {
            xyz_scale 0.25
        }
        renderer Billboard { }
    }
    technique endless {
        visual_particle_quota 40
        default_particle_width 0.1
        default_particle_height 0.1
        emitter Point {
            emission_rate 20
            time_to_live inf
            angle 60
            velocity 0.3
        }
        affector Colour {
            time_colour 0 1 0 0 1
            time_colour 1 0 0 1 1
        }
        renderer Billboard { }
    }
    technique pulled {
        visual_particle_quota 60
        default_particle_width 0.1
        default_particle_height 0.1
        emitter Point {
            emission_rate 40
            time_to_live 1
            angle 30
            velocity 1
        }
        affector LinearForce {
            force_vector 0 -1 0
        }
        affector Scale {
            xyz_scale -0.5
        }
        renderer Billboard { }
    }
})", false},
};

// Hears every particle of a technique and does nothing: a technique with a listener updates
// its particles one by one.
class SilentListener : public PUListener {
public:
    void particleEmitted(PUParticleSystem3D*, PUParticle3D*) override {}
    void particleExpired(PUParticleSystem3D*, PUParticle3D*) override {}
};

// FNV-1a over the bytes of values.
struct Digest {
    uint64_t value = 1469598103934665603ull;
    void bytes(const void* data, size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ p[i]) * 1099511628211ull;
    }
    void floats(std::initializer_list<float> values)
    {
        for (float v : values)
            bytes(&v, sizeof v);
    }
    template <class T>
    void plain(T v)
    {
        bytes(&v, sizeof v);
    }
};

void digestParticle(const PUParticle3D& p, Digest& d)
{
    d.floats({p.position.x, p.position.y, p.position.z, p.direction.x, p.direction.y, p.direction.z});
    d.floats({p.orientation.x, p.orientation.y, p.orientation.z, p.orientation.w});
    d.floats({p.color.x, p.color.y, p.color.z, p.color.w, p.width, p.height, p.depth, p.radius});
    d.floats({p.timeToLive, p.totalTimeToLive, p.timeFraction, p.zRotation, p.zRotationSpeed, p.rotationSpeed});
    d.floats({p.uvLeftBottom.x, p.uvLeftBottom.y, p.uvRightTop.x, p.uvRightTop.y});
    d.plain(p.textureCoordsCurrent);
    d.plain(p.eventFlags);
    d.plain(p.frozen);
    d.plain(p.ownDimensions);
}

// Every particle of the technique's pools (emitted pools by name) and, recursively, of the
// techniques its particles carry; the number of particles seen.
size_t digestTechnique(PUParticleSystem3D* technique, Digest& d)
{
    size_t count = 0;
    auto pool = [&](ParticlePool& p) {
        for (Particle3D* record : p.activeList()) {
            auto* particle = static_cast<PUParticle3D*>(record);
            digestParticle(*particle, d);
            ++count;
            if (particle->particleType == PUParticle3D::TECHNIQUE)
                count += digestTechnique(static_cast<PUParticleSystem3D*>(particle->entity), d);
        }
    };
    pool(technique->getParticlePool());
    for (auto* pools : {&technique->getEmittedEmitterParticlePool(), &technique->getEmittedSystemParticlePool()}) {
        std::map<std::string, ParticlePool*> byName;
        for (auto& entry : *pools)
            byName[entry.first] = &entry.second;
        for (auto& entry : byName)
            pool(*entry.second);
    }
    return count;
}

std::string recordPath()
{
    return rooktest::ServerProcess::fixturesDirectory() + "particle3d/frames.txt";
}

class PUFrameRecordTest : public rooktest::RenderFixture {
protected:
    // What a test does to a technique before the update of a frame.
    using Change = std::function<void(int frame, PUParticleSystem3D* technique)>;

    // One line per frame: "<effect> <frame> <particles> <particle digest> <vertex digest>".
    // With a listener, each technique updates particle by particle.
    std::vector<std::string> run(const Effect& effect, PUListener* listener = nullptr, const Change& change = {})
    {
        std::srand(7);
        getRandomEngine().seed(11);
        PUParticleSystem3D* system = PUParticleSystem3D::create(dir.write(std::string("scripts/") + effect.name + ".pu",
                                                                          effect.script));
        EXPECT_NE(system, nullptr) << effect.name;
        if (!system)
            return {};
        scene->addChild(system);
        system->startParticleSystem();
        std::vector<PUParticleSystem3D*> techniques;
        for (Node* child : system->getChildren())
            if (auto* technique = dynamic_cast<PUParticleSystem3D*>(child)) {
                techniques.push_back(technique);
                if (listener)
                    technique->addListener(listener);
            }

        std::vector<std::string> lines;
        for (int frame = 0; frame < kFrames; ++frame) {
            if (effect.moving) {
                const float t = static_cast<float>(frame) * 0.05f;
                system->setPosition3D(Vec3(std::sin(t), 0.5f * std::cos(t), 0.0f));
                system->setRotation3D(Vec3(0.0f, 10.0f * t, 0.0f));
            }
            if (change)
                for (PUParticleSystem3D* technique : techniques)
                    change(frame, technique);
            // A clock of uneven but fixed steps.
            const float delta = frame % 3 == 0 ? 1.0f / 30.0f : 1.0f / 60.0f;
            system->update(delta);
            for (PUParticleSystem3D* technique : techniques)
                technique->update(delta);
            draw();

            Digest particles, vertices;
            size_t count = 0;
            for (PUParticleSystem3D* technique : techniques) {
                count += digestTechnique(technique, particles);
                if (auto* render = dynamic_cast<PUParticle3DEntityRender*>(technique->getRender())) {
                    for (const PUVertexInfo& v : render->getVertices())
                        vertices.floats({v.position.x, v.position.y, v.position.z, v.uv.x, v.uv.y, v.color.x,
                                         v.color.y, v.color.z, v.color.w});
                    for (uint16_t index : render->getIndices())
                        vertices.plain(index);
                }
            }
            std::ostringstream line;
            line << effect.name << ' ' << frame << ' ' << count << ' ' << std::hex << particles.value << ' '
                 << vertices.value;
            lines.push_back(line.str());
        }
        for (PUParticleSystem3D* technique : techniques)
            technique->removeListener(listener);
        system->removeFromParent();
        return lines;
    }
};

// The record is not blind (effects in which nothing happens would match a record of nothing):
// every effect holds particles and changes them in nearly every frame.
void expectLively(const std::vector<std::string>& ran)
{
    size_t changed = 0, populated = 0;
    for (size_t i = 1; i < ran.size(); ++i) {
        std::istringstream a(ran[i - 1]), b(ran[i]);
        std::string name, frame, digestA, digestB;
        size_t countA = 0, countB = 0;
        a >> name >> frame >> countA >> digestA;
        b >> name >> frame >> countB >> digestB;
        changed += digestA != digestB ? 1 : 0;
        populated += countB > 0 ? 1 : 0;
    }
    EXPECT_GT(populated, static_cast<size_t>(kFrames * 9 / 10)) << ran.front();
    EXPECT_GT(changed, static_cast<size_t>(kFrames * 9 / 10)) << ran.front();
}

TEST_F(PUFrameRecordTest, EveryFrameOfEveryEffectMatchesTheRecord)
{
    std::vector<std::string> lines;
    for (const Effect& effect : kEffects) {
        const std::vector<std::string> ran = run(effect);
        ASSERT_EQ(ran.size(), static_cast<size_t>(kFrames)) << effect.name;
        expectLively(ran);
        lines.insert(lines.end(), ran.begin(), ran.end());
    }

    const char* write = std::getenv("ROOK_PU_WRITE_FRAMES");
    if (write && std::string(write) == "1") {
        std::ofstream out(recordPath());
        for (const std::string& line : lines)
            out << line << '\n';
        ASSERT_TRUE(out.good()) << recordPath();
        GTEST_SKIP() << "wrote " << recordPath();
    }

    std::ifstream in(recordPath());
    ASSERT_TRUE(in.good()) << "no record at " << recordPath();
    std::vector<std::string> recorded;
    for (std::string line; std::getline(in, line);)
        recorded.push_back(line);
    ASSERT_EQ(recorded.size(), lines.size());
    // The first differing frame of each effect (later frames of that effect follow from it).
    std::string lastEffect;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string effect = lines[i].substr(0, lines[i].find(' '));
        if (lines[i] != recorded[i] && effect != lastEffect) {
            ADD_FAILURE() << "ran      " << lines[i] << "\nrecorded " << recorded[i];
            lastEffect = effect;
        }
    }
}

// Every effect, those of the record and those updated stage by stage, ends every frame as it
// does updated particle by particle.
TEST_F(PUFrameRecordTest, StagedUpdatesEndEveryFrameAsParticleByParticleUpdates)
{
    std::vector<const Effect*> effects;
    for (const Effect& effect : kStagedEffects)
        effects.push_back(&effect);
    for (const Effect& effect : kEffects)
        effects.push_back(&effect);
    for (const Effect* effect : effects) {
        SilentListener listener;
        const std::vector<std::string> oneByOne = run(*effect, &listener);
        const std::vector<std::string> staged = run(*effect);
        ASSERT_EQ(staged.size(), static_cast<size_t>(kFrames)) << effect->name;
        ASSERT_EQ(oneByOne.size(), staged.size()) << effect->name;
        expectLively(staged);
        for (size_t i = 0; i < staged.size(); ++i)
            if (staged[i] != oneByOne[i]) {
                ADD_FAILURE() << "staged        " << staged[i] << "\nparticle-wise " << oneByOne[i];
                break;
            }
    }
}

// The technique's first affector of the kind.
template <class Kind>
Kind* affectorOf(PUParticleSystem3D* technique)
{
    for (Particle3DAffector* affector : technique->getAffectors())
        if (auto* found = dynamic_cast<Kind*>(affector))
            return found;
    ADD_FAILURE() << "no affector of the kind";
    return nullptr;
}

// Affector settings changed between frames, as a script changes them, take effect from the next
// update in a technique whose force, colour map and growth update in one walk as particle by
// particle: each frame ends the same both ways, and differs from a run left unchanged.
TEST_F(PUFrameRecordTest, AffectorsChangedBetweenFramesActFromTheNextUpdate)
{
    const Effect changed = {"changed", R"(system changed {
    technique t {
        visual_particle_quota 60
        default_particle_width 0.1
        default_particle_height 0.1
        emitter Point {
            emission_rate 40
            time_to_live 1.2
            angle 180
            velocity 0.5
            start_colour_range 0.2 0.4 0.6 1
            end_colour_range 1 0.8 0.6 0.5
        }
        affector LinearForce {
            force_vector 0 -0.1 0
        }
        affector Colour {
            time_colour 0 1 0.5 0.2 1
            time_colour 1 0.2 0.2 1 0
        }
        affector Scale {
            xyz_scale 0.1
        }
        renderer Billboard { }
    }
})", false};
    // Each row a frame and what it changes.
    using Edit = std::function<void(PUParticleSystem3D*)>;
    const std::vector<std::pair<int, Edit>> rows = {
        {40, [](PUParticleSystem3D* t) { affectorOf<PULinearForceAffector>(t)->setForceVector({0.3f, 0.2f, 0}); }},
        {60, [](PUParticleSystem3D* t) { affectorOf<PUColorAffector>(t)->addColor(0.5f, Vec4(0, 1, 0, 0.5f)); }},
        {80, [](PUParticleSystem3D* t) {
             affectorOf<PUColorAffector>(t)->setColorOperation(PUColorAffector::CAO_MULTIPLY);
         }},
        {100, [](PUParticleSystem3D* t) {
             affectorOf<PUScaleAffector>(t)->setDynScaleXYZ(new PUDynamicAttributeFixed(-0.4f));
         }},
        {120, [](PUParticleSystem3D* t) { affectorOf<PULinearForceAffector>(t)->setEnabled(false); }},
        {140, [](PUParticleSystem3D* t) {
             auto* force = affectorOf<PULinearForceAffector>(t);
             force->setEnabled(true);
             force->setForceApplication(PUBaseForceAffector::FA_AVERAGE);
         }},
        {160, [](PUParticleSystem3D* t) {
             affectorOf<PULinearForceAffector>(t)->setForceApplication(PUBaseForceAffector::FA_ADD);
             affectorOf<PUScaleAffector>(t)->setAffectSpecialisation(PUAffector::AFSP_TTL_DECREASE);
         }},
        {180, [](PUParticleSystem3D* t) {
             affectorOf<PUScaleAffector>(t)->setAffectSpecialisation(PUAffector::AFSP_DEFAULT);
             affectorOf<PUColorAffector>(t)->clearColorMap();
             affectorOf<PUColorAffector>(t)->addColor(0.2f, Vec4(1, 1, 1, 1));
         }},
    };
    const Change change = [&](int frame, PUParticleSystem3D* technique) {
        for (const auto& row : rows)
            if (row.first == frame)
                row.second(technique);
    };
    const std::vector<std::string> unchanged = run(changed);
    SilentListener listener;
    const std::vector<std::string> oneByOne = run(changed, &listener, change);
    const std::vector<std::string> walked = run(changed, nullptr, change);
    ASSERT_EQ(walked.size(), static_cast<size_t>(kFrames));
    ASSERT_EQ(oneByOne.size(), walked.size());
    ASSERT_EQ(unchanged.size(), walked.size());
    for (size_t i = 0; i < walked.size(); ++i)
        if (walked[i] != oneByOne[i]) {
            ADD_FAILURE() << "walked        " << walked[i] << "\nparticle-wise " << oneByOne[i];
            break;
        }
    // Unchanged up to the first change; from there on each change shows in the frame it is made in.
    for (size_t i = 0; i < static_cast<size_t>(rows.front().first); ++i)
        EXPECT_EQ(walked[i], unchanged[i]);
    for (const auto& row : rows) {
        // The run with the changes before this row only, against the one with this row's too.
        const int frame = row.first;
        const Change upTo = [&](int f, PUParticleSystem3D* technique) {
            if (f < frame)
                change(f, technique);
        };
        const std::vector<std::string> without = run(changed, nullptr, upTo);
        const Change with = [&](int f, PUParticleSystem3D* technique) {
            if (f <= frame)
                change(f, technique);
        };
        const std::vector<std::string> withRow = run(changed, nullptr, with);
        EXPECT_EQ(withRow[frame - 1], without[frame - 1]) << "frame " << frame;
        EXPECT_NE(withRow[frame], without[frame]) << "the change at frame " << frame << " shows in that frame";
    }
}

} // namespace
