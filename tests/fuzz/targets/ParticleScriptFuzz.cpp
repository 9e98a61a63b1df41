// Particle scripts: the bytes are lexed, parsed and compiled as an effect script, translated
// into a system (and, as a material script, into a cache of materials); the system is started
// and run for a few updates, its techniques making what the byte limit lets them.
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

// The byte limit of the runs: lower than the engine's default, so that an input that reaches it
// costs a few megabytes and not tens; the counting is the same.
constexpr uint64_t kMaxBytes = uint64_t(16) << 20;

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

    rook::PUParticleSystem3D::setMaxBytes(kMaxBytes);
    rook::PUParticleSystem3D* system = rook::PUParticleSystem3D::create();
    system->retain();
    translator->translateParticleSystem(system, list);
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
    system->release();
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
