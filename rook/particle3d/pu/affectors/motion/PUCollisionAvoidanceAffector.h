// The collision avoidance affector: holds a radius and leaves the particles unchanged.
#pragma once

#include "rook/particle3d/pu/affectors/motion/PURadiusAffector.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUCollisionAvoidanceAffector : public PURadiusAffector {
public:
    static PUCollisionAvoidanceAffector* create();
};

class PUCollisionAvoidanceAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
};

} // namespace rook
