// Runs a named affector (of the technique or a sibling) on the observed particle, optionally with
// its frame hooks around it.
#pragma once

#include <string>

#include "rook/particle3d/pu/handlers/PUEventHandler.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

class PUDoAffectorEventHandler : public PUEventHandler {
public:
    static PUDoAffectorEventHandler* create();
    // Nothing when no particle is observed (the affector works on a particle).
    void handle(PUParticleSystem3D* particleSystem, PUParticle3D* particle, float timeElapsed) override;
    void copyAttributesTo(PUEventHandler* eventHandler) override;

    void setAffectorName(const std::string& name) { _affectorName = name; }
    const std::string& getAffectorName() const { return _affectorName; }
    void setPrePost(bool prePost) { _prePost = prePost; }
    bool getPrePost() const { return _prePost; }

private:
    std::string _affectorName;
    bool _prePost = false;
};

class PUDoAffectorEventHandlerTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace rook
