// The circle emitter: particles start on a circle around the emitter, at random angles or
// stepping round it, in the x-z plane turned onto the circle's normal and with the technique.
// With auto direction they move outward.
#pragma once

#include "rook/particle3d/pu/emitters/PUEmitter.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUCircleEmitter : public PUEmitter {
public:
    static PUCircleEmitter* create();
    PUCircleEmitter* clone() override;
    void copyAttributesTo(PUEmitter* emitter) override;
    // Only restores the start angle.
    void notifyStart() override;
    void initParticlePosition(PUParticle3D* particle) override;
    void initParticleDirection(PUParticle3D* particle) override;

    void setRadius(float radius) { _radius = radius; }
    float getRadius() const { return _radius; }
    // The current and the start angle, radians.
    void setCircleAngle(float angle);
    float getCircleAngle() const { return _circleAngle; }
    void setStep(float step) { _step = step; }
    float getStep() const { return _step; }
    void setRandom(bool random) { _random = random; }
    bool isRandom() const { return _random; }
    // Turns the circle's plane so that its up axis (0, 1, 0) becomes the normal.
    void setNormal(const Vec3& normal);
    const Vec3& getNormal() const { return _normal; }
    const Quaternion& getOrientation() const { return _orientation; }

private:
    float _radius = 100.0f;
    float _circleAngle = 0.0f;
    float _initialCircleAngle = 0.0f;
    float _step = 0.1f;
    float _x = 0.0f;
    float _z = 0.0f;
    bool _random = true;
    Quaternion _orientation;
    Vec3 _normal;
};

class PUCircleEmitterTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
};

} // namespace rook
