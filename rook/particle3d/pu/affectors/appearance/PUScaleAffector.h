// Growth of each particle's width, height and depth, at rates that are attributes of its age (or
// of the system's time).
#pragma once

#include "rook/particle3d/pu/affectors/PUAffector.h"
#include "rook/particle3d/pu/attributes/PUAttributeHolder.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUScaleAffector : public PUAffector {
public:
    static PUScaleAffector* create();
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;

    // Each takes ownership of the rate and marks it as set.
    void setDynScaleX(PUDynamicAttribute* rate);
    void setDynScaleY(PUDynamicAttribute* rate);
    void setDynScaleZ(PUDynamicAttribute* rate);
    void setDynScaleXYZ(PUDynamicAttribute* rate);
    PUDynamicAttribute* getDynScaleX() const { return _dynScaleX.get(); }
    PUDynamicAttribute* getDynScaleY() const { return _dynScaleY.get(); }
    PUDynamicAttribute* getDynScaleZ() const { return _dynScaleZ.get(); }
    PUDynamicAttribute* getDynScaleXYZ() const { return _dynScaleXYZ.get(); }
    void setSinceStartSystem(bool sinceStart) { _sinceStartSystem = sinceStart; }
    bool isSinceStartSystem() const { return _sinceStartSystem; }

private:
    float inputOf(const PUParticle3D* particle) const;

    PUAttributeHolder _dynScaleX{1.0f};
    PUAttributeHolder _dynScaleY{1.0f};
    PUAttributeHolder _dynScaleZ{1.0f};
    PUAttributeHolder _dynScaleXYZ{1.0f};
    bool _dynScaleXSet = false;
    bool _dynScaleYSet = false;
    bool _dynScaleZSet = false;
    bool _dynScaleXYZSet = false;
    bool _sinceStartSystem = false;
};

class PUScaleAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace rook
