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
    obj->context = system;
    system->setName(obj->name);

    for (PUAbstractNode* child : obj->children) {
        if (child->type == ANT_OBJECT) {
            processNode(compiler, child);
            continue;
        }
        if (child->type != ANT_PROPERTY)
            continue;
        auto* prop = static_cast<PUPropertyAbstractNode*>(child);
        if (isPUKeyword(prop->name, PU_KW_SCALE)) {
            Vec3 scale;
            if (checkProperty(compiler, prop, prop->name, CHECK_VECTOR3)
                && getVector3(prop->values.begin(), prop->values.end(), &scale)) {
                system->setScaleX(scale.x);
                system->setScaleY(scale.y);
                system->setScaleZ(scale.z);
            }
        } else if (isPUKeyword(prop->name, PU_KW_SCALE_VELOCITY)) {
            float value = 0.0f;
            if (checkProperty(compiler, prop, prop->name, CHECK_REAL) && getFloat(*prop->values.front(), &value))
                system->setParticleSystemScaleVelocity(value);
        } else if (isPUKeyword(prop->name, PU_KW_KEEP_LOCAL)) {
            bool value = false;
            if (checkProperty(compiler, prop, prop->name, CHECK_BOOL) && getBoolean(*prop->values.front(), &value))
                system->setKeepLocal(value);
        }
    }
}

} // namespace rook
