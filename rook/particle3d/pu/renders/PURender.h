// The base of the particle-universe renders: what the technique calls on its render besides
// drawing (prepare, per-particle update, cloning) and the render's type word.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "rook/particle3d/Particle3DRender.h"

namespace rook {

class PUParticle3D;
class Ref;

class PURender : public Particle3DRender {
public:
    ~PURender() override;

    virtual void prepare() {}
    virtual void unPrepare() {}
    // The bytes that grow with the quota of a technique of quota particles which the render makes
    // when it prepares or first draws, counted against the technique's byte limit
    // (PUParticleSystem3D::getMaxBytes): chain elements, vertices and indices, model sprites.
    virtual uint64_t preparedBytes(uint32_t quota) const { return 0; }
    virtual void updateRender(PUParticle3D* particle, float timeElapsed, bool firstParticle) {}
    // Whether updateRender does anything: every render that overrides it says so.
    virtual bool updatesParticles() const { return false; }
    virtual PURender* clone() = 0;

    // The base copy (shared state block, visibility, scale, depth flags) and the type word.
    void copyAttributesTo(PURender* render);

    const std::string& getRenderType() const { return renderType; }
    void setRenderType(const std::string& type) { renderType = type; }

    // The render turns particles itself: the technique does not apply its parent's rotation
    // offset to their positions.
    bool autoRotate = false;
    std::string renderType;

protected:
    PURender();

    // Takes from every particle record of the render's technique (all pools, active and free)
    // the visual data for which ours is true, so that no record keeps one the render frees.
    void detachVisualData(const std::function<bool(Ref*)>& ours);
};

} // namespace rook
