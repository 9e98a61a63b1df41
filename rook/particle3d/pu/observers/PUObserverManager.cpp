#include "rook/particle3d/pu/observers/PUObserverManager.h"

#include "rook/particle3d/pu/observers/PUObserver.h"

namespace rook {

PUObserverManager* PUObserverManager::Instance()
{
    static PUObserverManager manager;
    return &manager;
}

PUScriptTranslator* PUObserverManager::getTranslator(const std::string& type)
{
    return nullptr;
}

PUObserver* PUObserverManager::createObserver(const std::string& type)
{
    return nullptr;
}

} // namespace rook
