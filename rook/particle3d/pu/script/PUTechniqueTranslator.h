// Makes a technique from a "technique" object inside a system: a child node of the system with
// its quotas, defaults and material, whose inner objects (renderer, emitters, affectors,
// observers, behaviours) go on to their translators.
#pragma once

#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUParticleSystem3D;

class PUTechniqueTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;

private:
    PUParticleSystem3D* _system = nullptr;   // the technique of the last translate; not owned
};

} // namespace rook
