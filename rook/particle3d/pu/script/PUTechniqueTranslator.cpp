#include "rook/particle3d/pu/script/PUTechniqueTranslator.h"

#include "rook/foundation/math/Vec3.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/materials/PUMaterial.h"
#include "rook/particle3d/pu/materials/PUMaterialCache.h"
#include "rook/particle3d/pu/script/PUKeywords.h"

namespace rook {

namespace {

// A quota given as a count: a negative number is refused (not read as a huge unsigned value).
bool readQuota(PUScriptCompiler* compiler, PUPropertyAbstractNode* prop, unsigned* quota)
{
    if (!PUScriptTranslator::checkProperty(compiler, prop, prop->name, CHECK_UINT))
        return false;
    const PUAbstractNode& value = *prop->values.front();
    int signedValue = 0;
    if (PUScriptTranslator::getInt(value, &signedValue) && signedValue < 0)
        return false;
    return PUScriptTranslator::getUInt(value, quota);
}

} // namespace

void PUTechniqueTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* obj = static_cast<PUObjectAbstractNode*>(node);
    PUParticleSystem3D* technique = PUParticleSystem3D::create();
    if (!technique)
        return;
    _system = technique;
    if (obj->parent && obj->parent->context)
        static_cast<PUParticleSystem3D*>(obj->parent->context)->addChild(technique);
    technique->setName(obj->name);
    obj->context = technique;

    for (PUAbstractNode* child : obj->children) {
        if (child->type == ANT_OBJECT) {
            processNode(compiler, child);
            continue;
        }
        if (child->type != ANT_PROPERTY)
            continue;
        auto* prop = static_cast<PUPropertyAbstractNode*>(child);
        const std::string& name = prop->name;
        float real = 0.0f;
        bool flag = false;
        unsigned count = 0;
        auto readReal = [&]() { return checkProperty(compiler, prop, name, CHECK_REAL) && getFloat(*prop->values.front(), &real); };
        auto readBool = [&]() { return checkProperty(compiler, prop, name, CHECK_BOOL) && getBoolean(*prop->values.front(), &flag); };

        if (isPUKeyword(name, PU_KW_ENABLED)) {
            if (readBool())
                technique->setEnabled(flag);
        } else if (isPUKeyword(name, PU_KW_POSITION)) {
            Vec3 position;
            if (checkProperty(compiler, prop, name, CHECK_VECTOR3)
                && getVector3(prop->values.begin(), prop->values.end(), &position))
                technique->setPosition3D(position);
        } else if (isPUKeyword(name, PU_KW_KEEP_LOCAL)) {
            if (readBool())
                technique->setKeepLocal(flag);
        } else if (isPUKeyword(name, PU_KW_VISUAL_PARTICLE_QUOTA)) {
            if (readQuota(compiler, prop, &count))
                technique->setParticleQuota(count);
        } else if (isPUKeyword(name, PU_KW_EMITTED_EMITTER_QUOTA)) {
            if (readQuota(compiler, prop, &count))
                technique->setEmittedEmitterQuota(count);
        } else if (isPUKeyword(name, PU_KW_EMITTED_AFFECTOR_QUOTA)) {
            // accepted, no effect
        } else if (isPUKeyword(name, PU_KW_EMITTED_TECHNIQUE_QUOTA)) {
            if (readQuota(compiler, prop, &count))
                technique->setEmittedSystemQuota(count);
        } else if (isPUKeyword(name, PU_KW_EMITTED_SYSTEM_QUOTA)) {
            // accepted, no effect
        } else if (isPUKeyword(name, PU_KW_MATERIAL)) {
            std::string material;
            if (checkProperty(compiler, prop, name, CHECK_STRING) && getString(*prop->values.front(), &material)) {
                technique->setMaterialName(material);
                if (PUMaterial* found = PUMaterialCache::Instance()->getMaterial(material))
                    technique->setBlendFunc(found->blendFunc);
            }
        } else if (isPUKeyword(name, PU_KW_LOD_INDEX)) {
            // accepted, no effect
        } else if (isPUKeyword(name, PU_KW_DEFAULT_PARTICLE_WIDTH)) {
            if (readReal())
                technique->setDefaultWidth(real);
        } else if (isPUKeyword(name, PU_KW_DEFAULT_PARTICLE_HEIGHT)) {
            if (readReal())
                technique->setDefaultHeight(real);
        } else if (isPUKeyword(name, PU_KW_DEFAULT_PARTICLE_DEPTH)) {
            if (readReal())
                technique->setDefaultDepth(real);
        } else if (isPUKeyword(name, PU_KW_SPATIAL_HASHING_CELL_DIMENSION)
                   || isPUKeyword(name, PU_KW_SPATIAL_HASHING_CELL_OVERLAP)
                   || isPUKeyword(name, PU_KW_SPATIAL_HASHTABLE_SIZE)
                   || isPUKeyword(name, PU_KW_SPATIAL_HASHING_UPDATE_INTERVAL)) {
            // accepted, no effect
        } else if (isPUKeyword(name, PU_KW_MAX_VELOCITY)) {
            if (readReal())
                technique->setMaxVelocity(real);
        }
        // "use_alias" and every other property: no effect.
    }
}

} // namespace rook
