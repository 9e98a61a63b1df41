// Receives a technique's notices of emitted and expired particles (chain renders, the slave
// emitter, the placement event handler). A technique does not own its listeners.
#pragma once

namespace rook {

class PUParticle3D;
class PUParticleSystem3D;

class PUListener {
public:
    virtual ~PUListener() = default;

    virtual void particleEmitted(PUParticleSystem3D* particleSystem, PUParticle3D* particle) = 0;
    virtual void particleExpired(PUParticleSystem3D* particleSystem, PUParticle3D* particle) = 0;
};

} // namespace rook
