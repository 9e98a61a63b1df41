/*
 * Copies the settings of a named script object into the particle system handed over beforehand
 * through setParticleSystem3D. Without a system, or for an object with no name, nothing is
 * changed. Recognised properties go through the checked readers of the base class, and a setter
 * runs only when its reader succeeds, so a malformed value leaves the current setting alone.
 */
#include "rook/particle3d/pu/script/PUParticleSystem3DTranslator.h"

#include "rook/foundation/math/Vec3.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/script/PUKeywords.h"

namespace rook {

void PUParticleSystem3DTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    if (node->type != ANT_OBJECT || !_system)
        return;
    auto* obj = static_cast<PUObjectAbstractNode*>(node);
    if (obj->name.empty())
        return;
    PUParticleSystem3D* system = _system;
    // Set before the children are walked, so the node already leads to its system while they are
    // translated.
    obj->context = system;
    system->setName(obj->name);

    translateChildren(compiler, obj, [&](PUPropertyAbstractNode* prop) {
        Vec3 scale;
        float velocity = 0.0f;
        bool keepLocal = false;
        if (isPUKeyword(prop->name, PU_KW_SCALE)) {
            if (readVector3(compiler, prop, &scale)) {
                system->setScaleX(scale.x);
                system->setScaleY(scale.y);
                system->setScaleZ(scale.z);
            }
        } else if (isPUKeyword(prop->name, PU_KW_SCALE_VELOCITY)) {
            if (readReal(compiler, prop, &velocity))
                system->setParticleSystemScaleVelocity(velocity);
        } else if (isPUKeyword(prop->name, PU_KW_KEEP_LOCAL)) {
            if (readBool(compiler, prop, &keepLocal))
                system->setKeepLocal(keepLocal);
        }
    });
}

} // namespace rook
