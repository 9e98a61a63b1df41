// Acceleration of each particle along its own direction (along its direction at emission when
// it rests), by an attribute of the particle's age.
#pragma once

#include "rook/particle3d/pu/affectors/PUAffector.h"
#include "rook/particle3d/pu/attributes/PUAttributeHolder.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUDynamicAttribute;

class PUJetAffector : public PUAffector {
public:
    static PUJetAffector* create();
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;

    // Takes ownership; deletes the attribute it replaces.
    void setDynAcceleration(PUDynamicAttribute* acceleration) { _dynAcceleration.reset(acceleration); }
    PUDynamicAttribute* getDynAcceleration() const { return _dynAcceleration.get(); }

private:
    float _scaled = 0.0f;
    PUAttributeHolder _dynAcceleration{1.0f};
};

class PUJetAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace rook
