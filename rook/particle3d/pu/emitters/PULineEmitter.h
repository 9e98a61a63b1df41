// The line emitter: particles start on the line from the emitter to its end (an offset along
// the world axes), at random points or stepping along it, optionally scattered off the line.
// With auto direction they move off the line at right angles.
#pragma once

#include "rook/particle3d/pu/emitters/PUEmitter.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PULineEmitter : public PUEmitter {
public:
    static PULineEmitter* create();
    PULineEmitter* clone() override;
    void copyAttributesTo(PUEmitter* emitter) override;
    void notifyStart() override;
    void notifyRescaled(const Vec3& scale) override;
    // A stepping line that has reached its end asks for nothing until the next start.
    unsigned short calculateRequestedParticles(float timeElapsed) override;
    void initParticlePosition(PUParticle3D* particle) override;
    void initParticleDirection(PUParticle3D* particle) override;

    void setEnd(const Vec3& end);
    const Vec3& getEnd() const { return _end; }
    void setMinIncrement(float minIncrement);
    float getMinIncrement() const { return _minIncrement; }
    void setMaxIncrement(float maxIncrement);
    float getMaxIncrement() const { return _maxIncrement; }
    void setMaxDeviation(float maxDeviation);
    float getMaxDeviation() const { return _maxDeviation; }

private:
    Vec3 _end;
    Vec3 _perpendicular;
    float _maxDeviation = 0.0f;
    float _minIncrement = 0.0f;
    float _maxIncrement = 0.0f;
    float _increment = 0.0f;
    float _length = 0.0f;
    bool _incrementsLeft = true;
    bool _first = true;
    Vec3 _scaledEnd;
    float _scaledMaxDeviation = 0.0f;
    float _scaledMinIncrement = 0.0f;
    float _scaledMaxIncrement = 0.0f;
    float _scaledLength = 0.0f;
};

class PULineEmitterTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
};

} // namespace rook
