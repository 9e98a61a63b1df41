// Switches a named component on or off: a sibling technique, or an emitter, affector or observer
// of the technique (or of a sibling).
#pragma once

#include <cstdint>
#include <string>

#include "rook/particle3d/pu/handlers/PUEventHandler.h"
#include "rook/particle3d/pu/script/PUScriptTranslator.h"

namespace rook {

// Holds just the description of the target: its type, name and the state to give it. The type and
// the name are used together, so an emitter and an affector may share a name without being mixed
// up.
class PUDoEnableComponentEventHandler : public PUEventHandler {
public:
    // A new type also needs a case in handle() and a keyword in the translator.
    enum PUComponentType : int32_t { CT_TECHNIQUE = 2, CT_EMITTER = 3, CT_AFFECTOR = 4, CT_OBSERVER = 5 };

    static PUDoEnableComponentEventHandler* create();
    void handle(PUParticleSystem3D* particleSystem, PUParticle3D* particle, float timeElapsed) override;
    void copyAttributesTo(PUEventHandler* eventHandler) override;

    void setComponentName(const std::string& name) { _componentName = name; }
    const std::string& getComponentName() const { return _componentName; }
    void setComponentType(PUComponentType type) { _componentType = type; }
    PUComponentType getComponentType() const { return _componentType; }
    // The state that the component gets, not whether this handler itself is active.
    void setComponentEnabled(bool enabled) { _componentEnabled = enabled; }
    bool isComponentEnabled() const { return _componentEnabled; }

private:
    std::string _componentName;
    // With the defaults the handler switches an emitter on.
    PUComponentType _componentType = CT_EMITTER;
    bool _componentEnabled = true;
};

class PUDoEnableComponentEventHandlerTranslator : public PUScriptTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace rook
