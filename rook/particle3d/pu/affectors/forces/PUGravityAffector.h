// Attraction of every particle to the affector, after Newton's law of gravitation.
#pragma once

#include "rook/particle3d/pu/affectors/PUAffector.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

// Adds just the strength of the pull; the centre and the affector's own mass come from the base
// class.
class PUGravityAffector : public PUAffector {
public:
    static PUGravityAffector* create();
    void preUpdateAffector(float deltaTime) override;
    void updatePUAffector(PUParticle3D* particle, float deltaTime) override;
    void copyAttributesTo(PUAffector* affector) override;

    void setGravity(float gravity) { _gravity = gravity; }
    float getGravity() const { return _gravity; }

private:
    // Factor on the product of the particle's and the affector's mass. With positive masses, a
    // negative value pushes particles away and zero switches the pull off.
    float _gravity = 1.0f;
};

class PUGravityAffectorTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    bool translateChildObject(PUScriptCompiler* compiler, PUAbstractNode* node) override { return false; }
};

} // namespace rook
