// The box emitter: particles start at random points of a box centred on the emitter, turned
// with the technique.
#pragma once

#include "rook/particle3d/pu/emitters/PUEmitter.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class RKPUBoxEmitter : public PUEmitter {
public:
    static RKPUBoxEmitter* create();
    RKPUBoxEmitter* clone() override;
    void copyAttributesTo(PUEmitter* emitter) override;
    void initParticlePosition(PUParticle3D* particle) override;

    // Each also sets the half size along its axis.
    void setWidth(float width);
    void setHeight(float height);
    void setDepth(float depth);
    float getWidth() const { return _width; }
    float getHeight() const { return _height; }
    float getDepth() const { return _depth; }

private:
    float _height = 100.0f;
    float _width = 100.0f;
    float _depth = 100.0f;
    float _xRange = 50.0f;
    float _yRange = 50.0f;
    float _zRange = 50.0f;
};

class RKPUBoxEmitterTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
};

} // namespace rook
