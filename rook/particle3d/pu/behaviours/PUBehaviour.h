// A behaviour travels with each particle of a technique and is called when the particle is
// emitted, updated and expires. The technique holds templates; each particle record gets its
// own clone of every template.
#pragma once

#include <string>

#include "rook/foundation/Ref.h"
#include "rook/foundation/math/Vec3.h"

namespace rook {

class PUParticle3D;
class PUParticleSystem3D;

class PUBehaviour : public Ref {
public:
    static PUBehaviour* create();
    ~PUBehaviour() override;

    virtual void notifyRescaled(const Vec3& scale) { _behaviourScale = scale; }
    virtual void prepare() {}
    virtual void unPrepare() {}
    virtual void updateBehaviour(PUParticle3D* particle, float deltaTime) {}
    virtual void initParticleForEmission(PUParticle3D* particle) {}
    virtual void initParticleForExpiration(PUParticle3D* particle, float timeElapsed) {}
    virtual PUBehaviour* clone();
    virtual void copyAttributesTo(PUBehaviour* behaviour);

    PUParticleSystem3D* getParticleSystem() const { return _particleSystem; }
    void setParticleSystem(PUParticleSystem3D* system) { _particleSystem = system; }
    const std::string& getBehaviourType() const { return _behaviourType; }
    void setBehaviourType(const std::string& type) { _behaviourType = type; }
    const Vec3& getBehaviourScale() const { return _behaviourScale; }

protected:
    PUBehaviour();

    PUParticleSystem3D* _particleSystem = nullptr;   // the technique holding the template; not owned
    std::string _behaviourType;
    Vec3 _behaviourScale{1.0f, 1.0f, 1.0f};
};

} // namespace rook
