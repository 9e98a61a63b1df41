/*
 * Builds an affector from an object node of a particle script and hands it to the particle system
 * of the parent node. The affector is made together with the translator of its kind, then
 * published as the node's context before the children are walked. That order matters, because the
 * translators of the kinds fetch their affector from the parent node's context. Each property is
 * tried against the shared keywords first and reaches the kind's translator only when none of them
 * matches.
 */
#include "rook/particle3d/pu/affectors/PUAffectorTranslator.h"

#include "rook/foundation/math/Vec3.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/affectors/PUAffector.h"
#include "rook/particle3d/pu/affectors/PUAffectorManager.h"

namespace rook {

// The result tells whether the name is a shared keyword, not whether its value could be read: a
// shared property with an unreadable value still counts as handled and is not offered to the
// kind's translator.
bool PUAffectorTranslator::translateCommonProperty(PUScriptCompiler* compiler, PUAffector* affector,
                                                   PUPropertyAbstractNode* prop)
{
    const std::string& name = prop->name;
    if (isPUKeyword(name, PU_KW_ENABLED)) {
        apply(readBool, compiler, prop, static_cast<Particle3DAffector*>(affector), &Particle3DAffector::setEnabled);
    } else if (isPUKeyword(name, PU_KW_POSITION)) {
        apply(readVector3, compiler, prop, affector, &PUAffector::setLocalPosition);
    } else if (isPUKeyword(name, PU_KW_MASS_AFFECTOR)) {
        apply(readReal, compiler, prop, affector, &PUAffector::setMass);
    } else if (isPUKeyword(name, PU_KW_AFFECT_SPECIALISATION)) {
        std::string word;
        if (readString(compiler, prop, &word)) {
            // A word that is none of the three leaves the specialisation as it was.
            if (isPUKeyword(word, PU_KW_SPECIAL_DEFAULT))
                affector->setAffectSpecialisation(PUAffector::AFSP_DEFAULT);
            else if (isPUKeyword(word, PU_KW_SPECIAL_TTL_INCREASE))
                affector->setAffectSpecialisation(PUAffector::AFSP_TTL_INCREASE);
            else if (isPUKeyword(word, PU_KW_SPECIAL_TTL_DECREASE))
                affector->setAffectSpecialisation(PUAffector::AFSP_TTL_DECREASE);
        }
    } else if (isPUKeyword(name, PU_KW_EXCLUDE_EMITTER)) {
        // One property may list several emitters; a value that does not read as a string is
        // skipped and the rest are still added.
        for (PUAbstractNode* value : prop->values) {
            std::string emitterName;
            if (getString(*value, &emitterName))
                affector->addEmitterToExclude(emitterName);
        }
    } else {
        return false;
    }
    return true;
}

void PUAffectorTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* obj = static_cast<PUObjectAbstractNode*>(node);
    PUScriptTranslator* kindTranslator = nullptr;
    PUAffector* affector = makeComponent(obj, PUAffectorManager::Instance(), &PUAffectorManager::createAffector,
                                         &PUAffector::setAffectorType, &kindTranslator);
    if (!affector)
        return;
    _affector = affector;
    // The cast is unchecked, so a parent's context has to be a PUParticleSystem3D.
    if (obj->parent && obj->parent->context)
        static_cast<PUParticleSystem3D*>(obj->parent->context)->addAffector(affector);
    affector->setName(headerName(obj));
    obj->context = affector;

    for (PUAbstractNode* child : obj->children) {
        if (child->type == ANT_PROPERTY) {
            if (!translateCommonProperty(compiler, affector, static_cast<PUPropertyAbstractNode*>(child)))
                kindTranslator->translateChildProperty(compiler, child);
        } else if (child->type == ANT_OBJECT) {
            // The kind's translator has the first say on a nested object, such as a rate written
            // as an object; what it declines goes to processNode.
            if (!kindTranslator->translateChildObject(compiler, child))
                processNode(compiler, child);
        }
    }
}

} // namespace rook
