// What the linear and sine force affectors share: the force vector and how it is applied
// (added to the particle's direction, or averaged with it).
#pragma once

#include <cstdint>

#include "rook/particle3d/pu/affectors/PUAffector.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUBaseForceAffector : public PUAffector {
public:
    enum ForceApplication : int32_t { FA_AVERAGE = 0, FA_ADD = 1 };

    void copyAttributesTo(PUAffector* affector) override;

    void setForceVector(const Vec3& force) { _forceVector = force; }
    const Vec3& getForceVector() const { return _forceVector; }
    void setForceApplication(ForceApplication application) { _forceApplication = application; }
    ForceApplication getForceApplication() const { return _forceApplication; }

protected:
    PUBaseForceAffector() = default;

    Vec3 _forceVector;
    Vec3 _scaledVector;
    ForceApplication _forceApplication = FA_ADD;
};

// The keywords of the force vector and its application.
class PUBaseForceAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
};

} // namespace rook
