// The sphere-surface emitter: particles start on a sphere around the emitter (a random point of
// the unit cube pushed onto the sphere), turned with the technique; with auto direction they
// move outward.
#pragma once

#include "rook/particle3d/pu/emitters/PUEmitter.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUSphereSurfaceEmitter : public PUEmitter {
public:
    static PUSphereSurfaceEmitter* create();
    PUSphereSurfaceEmitter* clone() override;
    void copyAttributesTo(PUEmitter* emitter) override;
    void initParticlePosition(PUParticle3D* particle) override;
    void initParticleDirection(PUParticle3D* particle) override;

    void setRadius(float radius) { _radius = radius; }
    float getRadius() const { return _radius; }

private:
    float _radius = 10.0f;
    Vec3 _randomVector;
};

class PUSphereSurfaceEmitterTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
};

} // namespace rook
