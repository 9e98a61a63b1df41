// The emitter interface of the base particle system: given every particle of its system once per
// update. The particle-universe emitters build on it.
#pragma once

#include "rook/foundation/Ref.h"

namespace rook {

class Particle3D;
class ParticleSystem3D;

class Particle3DEmitter : public Ref {
public:
    ~Particle3DEmitter() override;

    virtual void updateEmitter(Particle3D* particle, float deltaTime) {}
    virtual void emit(int count) {}

    bool isEnabled() const { return _isEnabled; }
    void setEnabled(bool enabled) { _isEnabled = enabled; }

protected:
    friend class ParticleSystem3D;
    Particle3DEmitter() = default;

    ParticleSystem3D* _particleSystem = nullptr;   // set when given to a system; not owned
    int _emitRate = 0;
    bool _isEnabled = true;
};

} // namespace rook
