/*
 * Chooses a translator for an object node and starts the translation of a whole node list. There
 * is one translator object per kind, shared by all nodes, so the target system or cache has to be
 * set on it before translate is called. The two list methods pass top-level nodes straight to
 * their translator, without the class word check of getTranslator.
 */
#include "rook/particle3d/pu/script/PUTranslateManager.h"

#include "rook/particle3d/pu/script/PUAbstractNode.h"
#include "rook/particle3d/pu/script/PUKeywords.h"
#include "rook/particle3d/pu/script/PUScriptCompiler.h"

namespace rook {

PUTranslateManager::PUTranslateManager() = default;
PUTranslateManager::~PUTranslateManager() = default;

PUTranslateManager* PUTranslateManager::Instance()
{
    // Built on the first call and owned by the program; callers must not delete the pointer.
    static PUTranslateManager manager;
    return &manager;
}

namespace {

// Whether node's parent is an object whose class word is one of the two keywords.
bool parentIs(const PUAbstractNode* node, PUKeyword first, PUKeyword second)
{
    // A top-level node may have no parent, and then no nested family matches. The type test has to
    // precede the cast, since only object nodes have a class word.
    const PUAbstractNode* parent = node->parent;
    if (!parent || parent->type != ANT_OBJECT)
        return false;
    const std::string& cls = static_cast<const PUObjectAbstractNode*>(parent)->className;
    return isPUKeyword(cls, first) || isPUKeyword(cls, second);
}

} // namespace

PUScriptTranslator* PUTranslateManager::getTranslator(PUAbstractNode* node)
{
    if (!node || node->type != ANT_OBJECT)
        return nullptr;
    const std::string& cls = static_cast<PUObjectAbstractNode*>(node)->className;

    // Systems and materials are accepted under any parent; the kinds below also need the right
    // one. A technique directly inside a system gets its translator, while one inside an emitter
    // yields null.
    if (isPUKeyword(cls, PU_KW_SYSTEM))
        return &_systemTranslator;
    if (isPUKeyword(cls, PU_KW_MATERIAL))
        return &_materialTranslator;
    if (isPUKeyword(cls, PU_KW_TECHNIQUE))
        return parentIs(node, PU_KW_SYSTEM, PU_KW_ALIAS) ? &_techniqueTranslator : nullptr;
    if (isPUKeyword(cls, PU_KW_EMITTER))
        return parentIs(node, PU_KW_TECHNIQUE, PU_KW_ALIAS) ? &_emitterTranslator : nullptr;
    if (isPUKeyword(cls, PU_KW_AFFECTOR))
        return parentIs(node, PU_KW_TECHNIQUE, PU_KW_ALIAS) ? &_affectorTranslator : nullptr;
    if (isPUKeyword(cls, PU_KW_OBSERVER))
        return parentIs(node, PU_KW_TECHNIQUE, PU_KW_ALIAS) ? &_observerTranslator : nullptr;
    // Handlers belong one level deeper than the other components: in an observer, not in a
    // technique.
    if (isPUKeyword(cls, PU_KW_HANDLER))
        return parentIs(node, PU_KW_OBSERVER, PU_KW_ALIAS) ? &_eventHandlerTranslator : nullptr;
    if (isPUKeyword(cls, PU_KW_BEHAVIOUR))
        return parentIs(node, PU_KW_TECHNIQUE, PU_KW_ALIAS) ? &_behaviourTranslator : nullptr;
    if (isPUKeyword(cls, PU_KW_RENDERER))
        return parentIs(node, PU_KW_TECHNIQUE, PU_KW_ALIAS) ? &_rendererTranslator : nullptr;
    return nullptr;
}

void PUTranslateManager::translateParticleSystem(PUParticleSystem3D* system, const PUAbstractNodeList* list)
{
    PUScriptCompiler* compiler = PUScriptCompiler::Instance();
    for (PUAbstractNode* node : *list) {
        // Set again for each node, so every translation starts from the caller's system.
        _systemTranslator.setParticleSystem3D(system);
        _systemTranslator.translate(compiler, node);
    }
}

void PUTranslateManager::translateMaterialSystem(PUMaterialCache* cache, const PUAbstractNodeList* list)
{
    PUScriptCompiler* compiler = PUScriptCompiler::Instance();
    for (PUAbstractNode* node : *list) {
        // Has to precede translate, which is given no cache of its own. With an empty list the
        // loop does nothing, but the reset below still happens.
        _materialTranslator.setMaterialCache(cache);
        _materialTranslator.translate(compiler, node);
    }
    // "material" objects met later in effect scripts go to the cache of the run.
    _materialTranslator.setMaterialCache(nullptr);
}

} // namespace rook
