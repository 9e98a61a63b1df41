/*
 * Builds a child particle system from one script object and fills it from the object's properties.
 * translate links the new node to its parent and stores it in the object's context before walking
 * the children, where properties run through the lambda and nested objects go to processNode. Each
 * property is matched by keyword, read by a checked reader and passed to a setter only when the
 * read succeeds, so a value that does not read leaves the technique's setting untouched.
 */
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
    if (!PUScriptTranslator::readUInt(compiler, prop, quota))
        return false;
    // "%u" accepts a minus sign: "-1" reads as 4294967295 where unsigned has 32 bits. The sign
    // shows only in the text, so the atom is read a second time. front() relies on readUInt having
    // failed for a property without values. A refused number is already in quota by then, so
    // callers may use it only on true.
    std::string text;
    PUScriptTranslator::getString(*prop->values.front(), &text);
    // Leading blanks are skipped because the number reader skips them too: for " -5" start is 1
    // and the quota is refused, for "12" it is 0 and passes.
    const size_t start = text.find_first_not_of(" \t");
    return start == std::string::npos || text[start] != '-';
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
    // Must come before translateChildren: a nested object can then reach the technique through its
    // parent's context, as the step above reaches the system.
    obj->context = technique;

    translateChildren(compiler, obj, [&](PUPropertyAbstractNode* prop) {
        const std::string& name = prop->name;
        float real = 0.0f;
        bool flag = false;
        unsigned count = 0;
        Vec3 position;
        std::string material;
        if (isPUKeyword(name, PU_KW_ENABLED)) {
            if (readBool(compiler, prop, &flag))
                technique->setEnabled(flag);
        } else if (isPUKeyword(name, PU_KW_POSITION)) {
            if (readVector3(compiler, prop, &position))
                technique->setPosition3D(position);
        } else if (isPUKeyword(name, PU_KW_KEEP_LOCAL)) {
            if (readBool(compiler, prop, &flag))
                technique->setKeepLocal(flag);
        } else if (isPUKeyword(name, PU_KW_VISUAL_PARTICLE_QUOTA)) {
            if (readQuota(compiler, prop, &count))
                technique->setParticleQuota(count);
        } else if (isPUKeyword(name, PU_KW_EMITTED_EMITTER_QUOTA)) {
            if (readQuota(compiler, prop, &count))
                technique->setEmittedEmitterQuota(count);
        } else if (isPUKeyword(name, PU_KW_EMITTED_TECHNIQUE_QUOTA)) {
            // A technique is itself a PUParticleSystem3D here, so its quota goes to the setter for
            // emitted systems.
            if (readQuota(compiler, prop, &count))
                technique->setEmittedSystemQuota(count);
        } else if (isPUKeyword(name, PU_KW_MATERIAL)) {
            if (readString(compiler, prop, &material)) {
                technique->setMaterialName(material);
                // The name is kept even when the cache does not hold the material; the blend
                // function is taken only from a material already cached at this moment, so
                // materials have to be loaded before the effect that names them.
                if (PUMaterial* found = PUMaterialCache::Instance()->getMaterial(material))
                    technique->setBlendFunc(found->blendFunc);
            }
        } else if (isPUKeyword(name, PU_KW_DEFAULT_PARTICLE_WIDTH)) {
            if (readReal(compiler, prop, &real))
                technique->setDefaultWidth(real);
        } else if (isPUKeyword(name, PU_KW_DEFAULT_PARTICLE_HEIGHT)) {
            if (readReal(compiler, prop, &real))
                technique->setDefaultHeight(real);
        } else if (isPUKeyword(name, PU_KW_DEFAULT_PARTICLE_DEPTH)) {
            if (readReal(compiler, prop, &real))
                technique->setDefaultDepth(real);
        } else if (isPUKeyword(name, PU_KW_MAX_VELOCITY)) {
            if (readReal(compiler, prop, &real))
                technique->setMaxVelocity(real);
        }
        // "emitted_affector_quota", "emitted_system_quota", "lod_index", the spatial-hashing
        // keywords, "use_alias" and every other property: accepted or ignored, with no effect.
    });
}

} // namespace rook
