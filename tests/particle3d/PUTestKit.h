// What the particle-universe tests share: components that record what the technique asks of
// them, and effect scripts written to files and made into systems.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/particle3d/ScriptText.h"
#include "tests/support/TempDir.h"

#include "rook/particle3d/pu/PUListener.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/affectors/PUAffector.h"
#include "rook/particle3d/pu/emitters/PUEmitter.h"
#include "rook/particle3d/pu/observers/PUObserver.h"
#include "rook/particle3d/pu/renders/PURender.h"

namespace rook {
class PUParticleSystem3D;
}

namespace rooktest {

// An emitter with the base behaviour only (particles start at its derived position).
class TestEmitter : public rook::PUEmitter {
public:
    static TestEmitter* create();
    rook::PUEmitter* clone() override;
};

// Appends "<name> <event>" lines to a shared journal.
class Journal {
public:
    static std::vector<std::string>& lines();
    static void add(const std::string& line) { lines().push_back(line); }
};

class RecordingAffector : public rook::PUAffector {
public:
    static RecordingAffector* create(const std::string& name);
    void notifyStart() override { Journal::add(getName() + " start"); }
    void notifyStop() override { Journal::add(getName() + " stop"); }
    void notifyPause() override { Journal::add(getName() + " pause"); }
    void notifyResume() override { Journal::add(getName() + " resume"); }
    void prepare() override { Journal::add(getName() + " prepare"); }
    void unPrepare() override { Journal::add(getName() + " unprepare"); }
    void preUpdateAffector(float) override { Journal::add(getName() + " pre"); }
    void postUpdateAffector(float) override { Journal::add(getName() + " post"); }
    void firstParticleUpdate(rook::PUParticle3D*, float) override { Journal::add(getName() + " first"); }
    void updatePUAffector(rook::PUParticle3D* p, float) override { ++updates; last = p; }
    void initParticleForEmission(rook::PUParticle3D*) override { ++emissions; }
    int updates = 0;
    int emissions = 0;
    rook::PUParticle3D* last = nullptr;
};

// Observes every particle it is given, and records the first-particle flag of each call.
class RecordingObserver : public rook::PUObserver {
public:
    static RecordingObserver* create();
    bool observe(rook::PUParticle3D* particle, float) override
    {
        observed.push_back(particle);
        return false;
    }
    void updateObserver(rook::PUParticle3D* particle, float timeElapsed, bool firstParticle) override
    {
        firstFlags.push_back(firstParticle);
        flagsSeen.push_back(particle->eventFlags);
        PUObserver::updateObserver(particle, timeElapsed, firstParticle);
    }
    std::vector<rook::PUParticle3D*> observed;
    std::vector<bool> firstFlags;
    std::vector<uint32_t> flagsSeen;
};

class RecordingListener : public rook::PUListener {
public:
    void particleEmitted(rook::PUParticleSystem3D*, rook::PUParticle3D* p) override { emitted.push_back(p); }
    void particleExpired(rook::PUParticleSystem3D*, rook::PUParticle3D* p) override { expired.push_back(p); }
    std::vector<rook::PUParticle3D*> emitted;
    std::vector<rook::PUParticle3D*> expired;
};

// A render that draws nothing and records the calls of the technique.
class RecordingRender : public rook::PURender {
public:
    static RecordingRender* create();
    void render(rook::Renderer*, const rook::Mat4&, rook::ParticleSystem3D*) override { ++renders; }
    void updateRender(rook::PUParticle3D*, float, bool firstParticle) override { firstFlags.push_back(firstParticle); }
    bool updatesParticles() const override { return true; }
    rook::PURender* clone() override;
    int renders = 0;
    std::vector<bool> firstFlags;
};

// Systems made from scripts written to a temporary tree; drains the autorelease pool after each
// test.
class ScriptFixture : public ::testing::Test {
protected:
    void TearDown() override;
    // A system from the objects, written to a file of its own; null when the script yields none.
    rook::PUParticleSystem3D* make(const std::vector<ScriptObject>& objects);
    // The system's i-th technique.
    static rook::PUParticleSystem3D* technique(rook::PUParticleSystem3D* system, size_t i = 0);
    // A system holding one technique that holds the object (an emitter, an affector ...), and
    // the component it made.
    rook::PUParticleSystem3D* makeWith(const ScriptObject& component);
    using Lines = std::vector<std::pair<std::string, std::string>>;
    // The technique of a system made as by makeWith, its one object of the class with the header
    // words, property lines and nested objects; null when the script makes no technique.
    rook::PUParticleSystem3D* techniqueWith(const std::string& className, const std::vector<std::string>& header,
                                            const Lines& lines, const std::vector<ScriptObject>& objects = {});

    TempDir dir;
    int scripts = 0;
};

} // namespace rooktest
