// Receives a technique's notices of emitted and expired particles (chain renders, the slave
// emitter, the placement event handler). A technique does not own its listeners, nor they it: a
// technique that goes tells those still listening.
#pragma once

namespace rook {

class PUParticle3D;
class PUParticleSystem3D;

class PUListener {
public:
    virtual ~PUListener() = default;

    virtual void particleEmitted(PUParticleSystem3D* particleSystem, PUParticle3D* particle) = 0;
    virtual void particleExpired(PUParticleSystem3D* particleSystem, PUParticle3D* particle) = 0;
    // The technique is being destroyed: the listener is forgotten and must forget it.
    virtual void particleSystemGone(PUParticleSystem3D* particleSystem) {}
};

} // namespace rook
