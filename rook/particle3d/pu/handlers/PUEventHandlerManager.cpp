#include "rook/particle3d/pu/handlers/PUEventHandlerManager.h"

#include "rook/particle3d/pu/handlers/PUEventHandler.h"

namespace rook {

PUEventHandlerManager* PUEventHandlerManager::Instance()
{
    static PUEventHandlerManager manager;
    return &manager;
}

PUScriptTranslator* PUEventHandlerManager::getTranslator(const std::string& type)
{
    return nullptr;
}

PUEventHandler* PUEventHandlerManager::createEventHandler(const std::string& type)
{
    return nullptr;
}

} // namespace rook
