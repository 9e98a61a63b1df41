// Hands the object nodes of a compiled script to the translators that build the particle system
// from them: the system and technique translators, the translators of the component families
// (renderer included) and the material translator. One manager for the whole program.
#pragma once

#include "rook/particle3d/pu/affectors/PUAffectorTranslator.h"
#include "rook/particle3d/pu/behaviours/PUBehaviourTranslator.h"
#include "rook/particle3d/pu/emitters/PUEmitterTranslator.h"
#include "rook/particle3d/pu/handlers/PUEventHandlerTranslator.h"
#include "rook/particle3d/pu/materials/RKPUMaterialTranslator.h"
#include "rook/particle3d/pu/observers/PUObserverTranslator.h"
#include "rook/particle3d/pu/renders/PURendererTranslator.h"
#include "rook/particle3d/pu/script/PUParticleSystem3DTranslator.h"
#include "rook/particle3d/pu/script/PUTechniqueTranslator.h"

namespace rook {

class PUAbstractNode;
class PUAbstractNodeList;
class PUMaterialCache;
class PUParticleSystem3D;

class PUTranslateManager {
public:
    static PUTranslateManager* Instance();

    // The translator of an object node by its class word (and, for the nested families, its
    // parent's class word); null for any other node.
    virtual PUScriptTranslator* getTranslator(PUAbstractNode* node);
    virtual ~PUTranslateManager();

    // Applies every top-level node of list to system.
    void translateParticleSystem(PUParticleSystem3D* system, const PUAbstractNodeList* list);
    // Translates every top-level node of list into materials of cache.
    void translateMaterialSystem(PUMaterialCache* cache, const PUAbstractNodeList* list);

private:
    PUTranslateManager();

    PUParticleSystem3DTranslator _systemTranslator;
    PUTechniqueTranslator _techniqueTranslator;
    PUEmitterTranslator _emitterTranslator;
    PUAffectorTranslator _affectorTranslator;
    RKPUMaterialTranslator _materialTranslator;
    PUEventHandlerTranslator _eventHandlerTranslator;
    PUObserverTranslator _observerTranslator;
    PUBehaviourTranslator _behaviourTranslator;
    PURendererTranslator _rendererTranslator;
};

} // namespace rook
