#include "rook/particle3d/pu/emitters/PUEmitterManager.h"

#include "rook/particle3d/pu/emitters/PUEmitter.h"

namespace rook {

PUEmitterManager* PUEmitterManager::Instance()
{
    static PUEmitterManager manager;
    return &manager;
}

PUScriptTranslator* PUEmitterManager::getTranslator(const std::string& type)
{
    return nullptr;
}

PUEmitter* PUEmitterManager::createEmitter(const std::string& type)
{
    return nullptr;
}

} // namespace rook
