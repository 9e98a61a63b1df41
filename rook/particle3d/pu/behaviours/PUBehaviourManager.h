// The registry of behaviour kinds: the translator and the factory of each type word.
#pragma once

#include <string>

#include "rook/particle3d/pu/behaviours/PUSlaveBehaviourTranslator.h"

namespace rook {

class PUBehaviour;
class PUScriptTranslator;

class PUBehaviourManager {
public:
    static PUBehaviourManager* Instance();

    // The kind translator of type ("Slave"), or null.
    PUScriptTranslator* getTranslator(const std::string& type);
    // A new autoreleased behaviour of type, or null.
    PUBehaviour* createBehaviour(const std::string& type);

private:
    PUBehaviourManager() = default;

    PUSlaveBehaviourTranslator _slaveBehaviourTranslator;
};

} // namespace rook
