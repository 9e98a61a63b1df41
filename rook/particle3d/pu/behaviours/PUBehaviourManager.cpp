/*
 * Maps a behaviour's type word to its shared translator and to a new instance.
 */
#include "rook/particle3d/pu/behaviours/PUBehaviourManager.h"

#include "rook/particle3d/pu/behaviours/PUSlaveBehaviour.h"

namespace rook {

PUBehaviourManager* PUBehaviourManager::Instance()
{
    static PUBehaviourManager manager;
    return &manager;
}

PUScriptTranslator* PUBehaviourManager::getTranslator(const std::string& type)
{
    if (type == "Slave")
        return &_slaveBehaviourTranslator;
    return nullptr;
}

// Must know the same words as getTranslator, since PUBehaviourTranslator gives up when either
// returns null.
PUBehaviour* PUBehaviourManager::createBehaviour(const std::string& type)
{
    if (type == "Slave")
        return PUSlaveBehaviour::create();
    return nullptr;
}

} // namespace rook
