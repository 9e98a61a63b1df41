// Particle scripts: the bytes are lexed, parsed and compiled as an effect script, translated
// into a system (and, as a material script, into a cache of materials); a system whose
// techniques hold a modest number of records is started and run for a few updates.
#include "tests/fuzz/FuzzTargets.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/materials/PUMaterialCache.h"
#include "rook/particle3d/pu/script/PUScriptCompiler.h"
#include "rook/particle3d/pu/script/PUTranslateManager.h"

namespace {

// Above this many records in all, a system is translated but not run (making the records is
// all that running would add, and it would only slow the fuzzing down).
constexpr uint64_t kMaxRecordsToRun = 20000;

uint64_t recordsOf(rook::PUParticleSystem3D* system)
{
    uint64_t records = system->getParticleQuota();
    for (rook::Node* child : system->getChildren())
        if (auto* technique = dynamic_cast<rook::PUParticleSystem3D*>(child))
            records += uint64_t(technique->getParticleQuota())
                       + uint64_t(technique->getEmittedEmitterQuota()) * technique->getEmitters().size()
                       + uint64_t(technique->getEmittedSystemQuota()) * technique->getEmitters().size()
                             * (1 + technique->getParticleQuota());
    return records;
}

} // namespace

int fuzzParticleScript(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    rook::PUScriptCompiler compiler;
    const rook::PUAbstractNodeList* list = compiler.compileText(text, "fuzz.pu");
    if (!list)
        return 0;
    if (list->empty())
        abort();
    rook::PUTranslateManager* translator = rook::PUTranslateManager::Instance();

    rook::PUMaterialCache materials;
    translator->translateMaterialSystem(&materials, list);

    rook::PUParticleSystem3D* system = rook::PUParticleSystem3D::create();
    system->retain();
    translator->translateParticleSystem(system, list);
    if (recordsOf(system) <= kMaxRecordsToRun) {
        system->startParticleSystem();
        for (int step = 0; step < 4; ++step) {
            // A copy: a ribbon-trail render adds its holder node to the system when it prepares.
            const std::vector<rook::Node*> children = system->getChildren();
            for (rook::Node* child : children)
                child->update(step == 0 ? 0.0f : 0.1f);
            if (system->getAliveParticleCount() < 0)
                abort();
        }
        system->stopParticleSystem();
        system->clone();
    }
    system->release();
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
