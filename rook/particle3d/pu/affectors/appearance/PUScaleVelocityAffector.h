// Change of each particle's speed along its own direction, at a rate that is an attribute of its
// age (or of the system's time); optionally never reversing a component of the direction.
#pragma once

#include "rook/particle3d/pu/affectors/PUAffector.h"
#include "rook/particle3d/pu/attributes/PUAttributeHolder.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUScaleVelocityAffector : public PUAffector {
public:
    static PUScaleVelocityAffector* create();
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;

    void setDynScaleVelocity(PUDynamicAttribute* rate) { _dynScaleVelocity.reset(rate); }
    PUDynamicAttribute* getDynScaleVelocity() const { return _dynScaleVelocity.get(); }
    void setSinceStartSystem(bool sinceStart) { _sinceStartSystem = sinceStart; }
    bool isSinceStartSystem() const { return _sinceStartSystem; }
    void setStopAtFlip(bool stop) { _stopAtFlip = stop; }
    bool isStopAtFlip() const { return _stopAtFlip; }

private:
    PUAttributeHolder _dynScaleVelocity{1.0f};
    bool _sinceStartSystem = false;
    bool _stopAtFlip = false;
};

class PUScaleVelocityAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace rook
