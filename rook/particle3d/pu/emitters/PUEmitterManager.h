// The registry of emitter kinds: the kind translator and the factory of each script type word
// ("Box", "Circle", "Line", "MeshSurface", "Point", "Position", "Slave", "SphereSurface"),
// compared by exact (case-sensitive) equality in that order.
#pragma once

#include <string>

#include "rook/particle3d/pu/PUKindTable.h"

#include "rook/particle3d/pu/emitters/PUCircleEmitter.h"
#include "rook/particle3d/pu/emitters/PULineEmitter.h"
#include "rook/particle3d/pu/emitters/PUMeshSurfaceEmitter.h"
#include "rook/particle3d/pu/emitters/PUPointEmitter.h"
#include "rook/particle3d/pu/emitters/PUPositionEmitter.h"
#include "rook/particle3d/pu/emitters/PUSlaveEmitter.h"
#include "rook/particle3d/pu/emitters/PUSphereSurfaceEmitter.h"
#include "rook/particle3d/pu/emitters/RKPUBoxEmitter.h"

namespace rook {

class PUEmitter;
class PUScriptTranslator;

class PUEmitterManager {
public:
    static PUEmitterManager* Instance();

    // The kind translator of type, or null for a word the registry does not know.
    PUScriptTranslator* getTranslator(const std::string& type);
    // A new autoreleased emitter of type, or null for a word the registry does not know.
    PUEmitter* createEmitter(const std::string& type);

private:
    PUEmitterManager();

    RKPUBoxEmitterTranslator _boxEmitterTranslator;
    PUCircleEmitterTranslator _circleEmitterTranslator;
    PULineEmitterTranslator _lineEmitterTranslator;
    PUMeshSurfaceEmitterTranslator _meshSurfaceEmitterTranslator;
    PUPointEmitterTranslator _pointEmitterTranslator;
    PUPositionEmitterTranslator _positionEmitterTranslator;
    PUSlaveEmitterTranslator _slaveEmitterTranslator;
    PUSphereSurfaceEmitterTranslator _sphereSurfaceEmitterTranslator;
    PUKindTable<PUEmitter> _kinds;
};

} // namespace rook
