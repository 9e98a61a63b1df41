// The affector interface of the base particle system: given every particle of its system once
// per update, after the emitter. The particle-universe affectors build on it.
#pragma once

#include "rook/foundation/Ref.h"

namespace rook {

class Particle3D;
class ParticleSystem3D;

class Particle3DAffector : public Ref {
public:
    ~Particle3DAffector() override;

    virtual void updateAffector(Particle3D* particle, float deltaTime) {}

    bool isEnabled() const { return _isEnabled; }
    void setEnabled(bool enabled) { _isEnabled = enabled; }

protected:
    friend class ParticleSystem3D;
    Particle3DAffector() = default;

    ParticleSystem3D* _particleSystem = nullptr;   // set when added to a system; not owned
    bool _isEnabled = true;
};

} // namespace rook
