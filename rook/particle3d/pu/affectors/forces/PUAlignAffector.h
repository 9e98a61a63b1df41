// Turns each particle towards the particle handled before it, optionally stretching it to
// reach its predecessor.
#pragma once

#include "rook/particle3d/pu/affectors/PUAffector.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUAlignAffector : public PUAffector {
public:
    static PUAlignAffector* create();
    void firstParticleUpdate(PUParticle3D* particle, float deltaTime) override { _previousParticle = particle; }
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;

    void setResize(bool resize) { _resize = resize; }
    bool isResize() const { return _resize; }

private:
    bool _resize = false;
    PUParticle3D* _previousParticle = nullptr;   // valid during the frame it was set in
};

class PUAlignAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
};

} // namespace rook
