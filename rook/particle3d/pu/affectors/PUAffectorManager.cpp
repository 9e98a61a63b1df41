#include "rook/particle3d/pu/affectors/PUAffectorManager.h"

#include "rook/particle3d/pu/affectors/PUAffector.h"

namespace rook {

PUAffectorManager* PUAffectorManager::Instance()
{
    static PUAffectorManager manager;
    return &manager;
}

PUScriptTranslator* PUAffectorManager::getTranslator(const std::string& type)
{
    return nullptr;
}

PUAffector* PUAffectorManager::createAffector(const std::string& type)
{
    return nullptr;
}

} // namespace rook
