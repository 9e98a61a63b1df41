/*
 * Copies the settings shared by the force affectors and reads them from script properties;
 * applying the force to particles is left to the derived classes.
 */
#include "rook/particle3d/pu/affectors/forces/PUBaseForceAffector.h"

namespace rook {

void PUBaseForceAffector::copyAttributesTo(PUAffector* affector)
{
    PUAffector::copyAttributesTo(affector);
    auto* force = dynamic_cast<PUBaseForceAffector*>(affector);
    if (!force)
        return;
    // _scaledVector is not copied, so the target keeps its own.
    force->_forceVector = _forceVector;
    force->_forceApplication = _forceApplication;
}

bool PUBaseForceAffectorTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* prop = static_cast<PUPropertyAbstractNode*>(node);
    // The parent's context may be any class derived from this base, since the setters used here
    // belong to the base.
    auto* affector = static_cast<PUBaseForceAffector*>(prop->parent->context);
    if (isOneOf(prop->name, {PU_KW_FORCE_VECTOR, PU_KW_FORCE_AFF_VECTOR}))
        return apply(readVector3, compiler, prop, affector, &PUBaseForceAffector::setForceVector);
    if (isOneOf(prop->name, {PU_KW_FORCE_APPLICATION, PU_KW_FORCE_AFF_APPLICATION})) {
        std::string word;
        if (!readString(compiler, prop, &word))
            return false;
        // The word is matched against the two modes; another word, like a failed read, yields
        // false and leaves the mode unchanged.
        if (isPUKeyword(word, PU_KW_ADD))
            affector->setForceApplication(PUBaseForceAffector::FA_ADD);
        else if (isPUKeyword(word, PU_KW_AVERAGE))
            affector->setForceApplication(PUBaseForceAffector::FA_AVERAGE);
        else
            return false;
        return true;
    }
    return false;
}

} // namespace rook
