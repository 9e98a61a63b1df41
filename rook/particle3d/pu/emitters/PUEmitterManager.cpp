#include "rook/particle3d/pu/emitters/PUEmitterManager.h"

namespace rook {

PUEmitterManager* PUEmitterManager::Instance()
{
    static PUEmitterManager manager;
    return &manager;
}

PUScriptTranslator* PUEmitterManager::getTranslator(const std::string& type)
{
    if (type == "Box")
        return &_boxEmitterTranslator;
    if (type == "Circle")
        return &_circleEmitterTranslator;
    if (type == "Line")
        return &_lineEmitterTranslator;
    if (type == "MeshSurface")
        return &_meshSurfaceEmitterTranslator;
    if (type == "Point")
        return &_pointEmitterTranslator;
    if (type == "Position")
        return &_positionEmitterTranslator;
    if (type == "Slave")
        return &_slaveEmitterTranslator;
    if (type == "SphereSurface")
        return &_sphereSurfaceEmitterTranslator;
    return nullptr;
}

PUEmitter* PUEmitterManager::createEmitter(const std::string& type)
{
    if (type == "Box")
        return RKPUBoxEmitter::create();
    if (type == "Circle")
        return PUCircleEmitter::create();
    if (type == "Line")
        return PULineEmitter::create();
    if (type == "MeshSurface")
        return PUMeshSurfaceEmitter::create();
    if (type == "Point")
        return PUPointEmitter::create();
    if (type == "Position")
        return PUPositionEmitter::create();
    if (type == "Slave")
        return PUSlaveEmitter::create();
    if (type == "SphereSurface")
        return PUSphereSurfaceEmitter::create();
    return nullptr;
}

} // namespace rook
