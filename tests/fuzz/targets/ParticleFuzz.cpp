// Particle property lists: the dictionary read from the bytes initialises a quad particle system
// on a headless GL context (textures embedded as base64 of plain or gzip-compressed images
// included); a system that initialises is stepped and its quads written, and must never hold
// more particles than its total.
#include "tests/fuzz/FuzzTargets.h"
#include "tests/fuzz/targets/FuzzGL.h"

#include <cstdlib>

#include "rook/foundation/AutoreleasePool.h"
#include "rook/foundation/Value.h"
#include "rook/platform-ios/FileUtils.h"
#include "rook/scene/particles/ParticleSystemQuad.h"

int fuzzParticlePlist(const uint8_t* data, size_t size)
{
    // Systems need a GL program and their textures.
    if (!fuzzGLContext())
        return 0;
    const rook::ValueMap dictionary =
        rook::FileUtils::getInstance()->getValueMapFromData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    auto* system = new rook::ParticleSystemQuad();
    if (system->initWithDictionary(dictionary, "")) {
        system->setSourcePositionCompatible(false);
        for (int step = 0; step < 8; ++step) {
            system->update(step == 0 ? 0.0f : 0.25f);
            if (system->getParticleCount() > system->getTotalParticles())
                abort();
        }
        system->addParticles(3);
        system->updateParticleQuads();
        system->setTotalParticles(system->getTotalParticles() + 5);
        system->update(0.1f);
    }
    system->release();
    rook::AutoreleasePoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
