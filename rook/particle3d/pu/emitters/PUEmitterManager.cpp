/*
 * Builds, on the first call to Instance, the one table that pairs each script type word with its
 * translator and factory, and answers both lookups from it.
 */
#include "rook/particle3d/pu/emitters/PUEmitterManager.h"

namespace rook {

namespace {

template <class Kind>
PUEmitter* (*const make)() = &PUKindTable<PUEmitter>::make<Kind>;

} // namespace

PUEmitterManager* PUEmitterManager::Instance()
{
    static PUEmitterManager manager;
    return &manager;
}

// The rows hold addresses of the manager's own translator members, so those stay declared before
// _kinds and live as long as it does. A new kind needs a member and a row here.
PUEmitterManager::PUEmitterManager()
    : _kinds{
        {"Box", &_boxEmitterTranslator, make<RKPUBoxEmitter>},
        {"Circle", &_circleEmitterTranslator, make<PUCircleEmitter>},
        {"Line", &_lineEmitterTranslator, make<PULineEmitter>},
        {"MeshSurface", &_meshSurfaceEmitterTranslator, make<PUMeshSurfaceEmitter>},
        {"Point", &_pointEmitterTranslator, make<PUPointEmitter>},
        {"Position", &_positionEmitterTranslator, make<PUPositionEmitter>},
        {"Slave", &_slaveEmitterTranslator, make<PUSlaveEmitter>},
        {"SphereSurface", &_sphereSurfaceEmitterTranslator, make<PUSphereSurfaceEmitter>},
      }
{
}

PUScriptTranslator* PUEmitterManager::getTranslator(const std::string& type)
{
    return _kinds.translator(type);
}

PUEmitter* PUEmitterManager::createEmitter(const std::string& type)
{
    return _kinds.create(type);
}

} // namespace rook
