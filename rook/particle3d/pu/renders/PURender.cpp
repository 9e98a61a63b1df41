/*
 * Copies render state into another render and, across a whole technique, clears the visual data
 * pointers that match a caller's test. The clearing visits the system's own pool first, then the
 * pools of emitted emitters and emitted systems.
 */
#include "rook/particle3d/pu/renders/PURender.h"

#include "rook/particle3d/ParticlePool.h"
#include "rook/particle3d/pu/PUParticle3D.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"

namespace rook {

PURender::PURender() = default;
PURender::~PURender() = default;

void PURender::copyAttributesTo(PURender* render)
{
    Particle3DRender::copyAttributesTo(render);
    render->renderType = renderType;
}

void PURender::detachVisualData(const std::function<bool(Ref*)>& ours)
{
    auto* system = static_cast<PUParticleSystem3D*>(_particleSystem);
    if (!system)
        return;
    auto detach = [&ours](const ParticlePool& pool) {
        // Records on the free list are searched too, because a pointer left there would outlive
        // the object it names.
        for (const ParticlePool::List* list : {&pool.activeList(), &pool.freeList()}) {
            for (Particle3D* record : *list) {
                auto* particle = static_cast<PUParticle3D*>(record);
                if (particle->visualData && ours(particle->visualData))
                    particle->visualData = nullptr;
            }
        }
    };
    detach(system->getParticlePool());
    for (const auto& entry : system->getEmittedEmitterParticlePool())
        detach(entry.second);
    for (const auto& entry : system->getEmittedSystemParticlePool())
        detach(entry.second);
}

} // namespace rook
