/*
 * Turns an emitter object of a particle script into an emitter and fills in its settings.
 * translate makes the emitter, adds it to the system found in the parent's context, then walks the
 * children in script order. Each child is tried against the common settings first and goes to the
 * kind translator only when those do not know its word. Settings that can vary come either as a
 * plain number or as a nested object, and both forms reach the same setter through one keyword
 * table.
 */
#include "rook/particle3d/pu/emitters/PUEmitterTranslator.h"

#include <new>

#include "rook/foundation/math/Quaternion.h"
#include "rook/foundation/math/Vec3.h"
#include "rook/foundation/math/Vec4.h"
#include "rook/particle3d/pu/PUParticleSystem3D.h"
#include "rook/particle3d/pu/attributes/PUDynamicAttribute.h"
#include "rook/particle3d/pu/attributes/PUDynamicAttributeTranslator.h"
#include "rook/particle3d/pu/emitters/PUEmitter.h"
#include "rook/particle3d/pu/emitters/PUEmitterManager.h"
#include "rook/particle3d/pu/script/PUKeywords.h"

namespace rook {

namespace {

using AttributeSetter = void (PUEmitter::*)(PUDynamicAttribute*);

// The settings given either as a number or as a dynamic-attribute object, by keyword.
struct AttributeKeyword {
    PUKeyword keyword;
    AttributeSetter setter;
};

// Read for properties and for nested objects alike, so a row added here makes its word work in
// both forms. Each setter takes ownership of the attribute it is given.
const AttributeKeyword ATTRIBUTE_KEYWORDS[] = {
    {PU_KW_EMISSION_RATE, &PUEmitter::setDynEmissionRate},
    {PU_KW_TIME_TO_LIVE, &PUEmitter::setDynTotalTimeToLive},
    {PU_KW_MASS, &PUEmitter::setDynParticleMass},
    {PU_KW_VELOCITY, &PUEmitter::setDynVelocity},
    {PU_KW_DURATION, &PUEmitter::setDynDuration},
    {PU_KW_REPEAT_DELAY, &PUEmitter::setDynRepeatDelay},
    {PU_KW_ANGLE, &PUEmitter::setDynAngle},
    {PU_KW_ALL_PARTICLE_DIMENSIONS, &PUEmitter::setDynParticleAllDimensions},
    {PU_KW_PARTICLE_WIDTH, &PUEmitter::setDynParticleWidth},
    {PU_KW_PARTICLE_HEIGHT, &PUEmitter::setDynParticleHeight},
    {PU_KW_PARTICLE_DEPTH, &PUEmitter::setDynParticleDepth},
};

// Returns the first row whose keyword matches, or null when the word names no such setting. The
// pointer leads into the static table, so callers never free it.
const AttributeKeyword* attributeKeyword(const std::string& word)
{
    for (const AttributeKeyword& entry : ATTRIBUTE_KEYWORDS)
        if (isPUKeyword(word, entry.keyword))
            return &entry;
    return nullptr;
}

// Keeps the low 16 bits of the number read. On failure cell is left as it was.
bool readTextureCell(PUScriptCompiler* compiler, PUPropertyAbstractNode* prop, uint16_t* cell)
{
    unsigned value = 0;
    if (!PUScriptTranslator::readUInt(compiler, prop, &value))
        return false;
    *cell = static_cast<uint16_t>(value);
    return true;
}

} // namespace

// The result says whether the word is a common one, not whether its value could be read. A known
// word with an unreadable value leaves the setting as it was and still returns true, so the kind
// translator is not offered it.
bool PUEmitterTranslator::translateCommonProperty(PUScriptCompiler* compiler, PUEmitter* emitter,
                                                  PUPropertyAbstractNode* prop)
{
    const std::string& name = prop->name;
    // Scratch values shared by the branches. A setter runs only after its read succeeded, so these
    // defaults do not reach the emitter.
    bool flag = false;
    Vec3 vector;
    Quaternion rotation;
    Vec4 colour;
    uint16_t cell = 0;

    if (isPUKeyword(name, PU_KW_ENABLED)) {
        if (readBool(compiler, prop, &flag))
            emitter->setEnabled(flag);
    } else if (isPUKeyword(name, PU_KW_POSITION)) {
        if (readVector3(compiler, prop, &vector))
            emitter->setLocalPosition(vector);
    } else if (isPUKeyword(name, PU_KW_DIRECTION)) {
        if (readVector3(compiler, prop, &vector))
            emitter->setParticleDirection(vector);
    } else if (isPUKeyword(name, PU_KW_ORIENTATION)) {
        if (readQuaternion(compiler, prop, &rotation))
            emitter->setParticleOrientation(rotation);
    } else if (isPUKeyword(name, PU_KW_START_ORIENTATION_RANGE) || isPUKeyword(name, PU_KW_RANGE_START_ORIENTATION)) {
        if (readQuaternion(compiler, prop, &rotation))
            emitter->setParticleOrientationRangeStart(rotation);
    } else if (isPUKeyword(name, PU_KW_END_ORIENTATION_RANGE) || isPUKeyword(name, PU_KW_RANGE_END_ORIENTATION)) {
        if (readQuaternion(compiler, prop, &rotation))
            emitter->setParticleOrientationRangeEnd(rotation);
    } else if (const AttributeKeyword* attribute = attributeKeyword(name)) {
        // A plain number is wrapped in a fixed attribute, so the emitter handles both forms alike:
        // a mass of 2 becomes PUDynamicAttributeFixed(2) and goes to setDynParticleMass. If the
        // allocation fails, the old attribute stays.
        float value = 0.0f;
        if (readReal(compiler, prop, &value))
            if (PUDynamicAttribute* fixed = new (std::nothrow) PUDynamicAttributeFixed(value))
                (emitter->*attribute->setter)(fixed);
    } else if (isPUKeyword(name, PU_KW_START_TEXTURE_COORDS_RANGE) || isPUKeyword(name, PU_KW_START_TEXTURE_COORDS)) {
        if (readTextureCell(compiler, prop, &cell))
            emitter->setParticleTextureCoordsRangeStart(cell);
    } else if (isPUKeyword(name, PU_KW_END_TEXTURE_COORDS_RANGE) || isPUKeyword(name, PU_KW_END_TEXTURE_COORDS)) {
        if (readTextureCell(compiler, prop, &cell))
            emitter->setParticleTextureCoordsRangeEnd(cell);
    } else if (isPUKeyword(name, PU_KW_TEXTURE_COORDS)) {
        if (readTextureCell(compiler, prop, &cell))
            emitter->setParticleTextureCoords(cell);
    } else if (isPUKeyword(name, PU_KW_START_COLOUR_RANGE)) {
        if (readColour(compiler, prop, &colour))
            emitter->setParticleColorRangeStart(colour);
    } else if (isPUKeyword(name, PU_KW_END_COLOUR_RANGE)) {
        if (readColour(compiler, prop, &colour))
            emitter->setParticleColorRangeEnd(colour);
    } else if (isPUKeyword(name, PU_KW_COLOUR)) {
        if (readColour(compiler, prop, &colour))
            emitter->setParticleColor(colour);
    } else if (isPUKeyword(name, PU_KW_EMITS)) {
        // "emits" <type word> <name>; both must be there.
        if (checkMaxValues(prop, 2) && prop->values.size() == 2) {
            std::string word;
            std::string target;
            if (getString(*prop->values.front(), &word)) {
                // Has no value until particleTypeOf succeeds, so it is read only then. An unknown
                // type word keeps the emitter's current type, while the target name below is still
                // taken.
                PUParticle3D::ParticleType type;
                if (particleTypeOf(word, &type))
                    emitter->setEmitsType(type);
                if (getString(*prop->values.back(), &target))
                    emitter->setEmitsName(target);
            }
        }
    } else if (isPUKeyword(name, PU_KW_AUTO_DIRECTION)) {
        if (readBool(compiler, prop, &flag))
            emitter->setAutoDirection(flag);
    } else if (isPUKeyword(name, PU_KW_KEEP_LOCAL)) {
        if (readBool(compiler, prop, &flag))
            emitter->setKeepLocal(flag);
    } else if (isPUKeyword(name, PU_KW_FORCE_EMISSION)) {
        if (readBool(compiler, prop, &flag))
            emitter->setForceEmission(flag);
    } else {
        // Not a common word: translate passes the property on to the kind translator.
        return false;
    }
    return true;
}

// Returns true once the class name is recognised, which ends the handling of this child in
// translate. False leaves it to the kind translator.
bool PUEmitterTranslator::translateAttributeObject(PUScriptCompiler* compiler, PUEmitter* emitter,
                                                   PUObjectAbstractNode* child)
{
    if (isPUKeyword(child->className, PU_KW_CAMERA_DEPENDENCY))
        return true;   // accepted and ignored
    const AttributeKeyword* attribute = attributeKeyword(child->className);
    if (!attribute)
        return false;
    // When no attribute comes back, the emitter keeps the one it had, and the object still counts
    // as handled.
    if (PUDynamicAttribute* made = PUDynamicAttributeTranslator::attributeOf(compiler, child))
        (emitter->*attribute->setter)(made);
    return true;
}

void PUEmitterTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* obj = static_cast<PUObjectAbstractNode*>(node);
    PUScriptTranslator* kindTranslator = nullptr;
    // makeComponent also fills in kindTranslator, which the loop below relies on. Without an
    // emitter the whole object is skipped, children included.
    PUEmitter* emitter = makeComponent(obj, PUEmitterManager::Instance(), &PUEmitterManager::createEmitter,
                                       &PUEmitter::setEmitterType, &kindTranslator);
    if (!emitter)
        return;
    _emitter = emitter;
    // The cast is unchecked: a parent that has a context must hold a particle system there. With
    // no such context the emitter is still filled in but is not added to a system here.
    if (obj->parent && obj->parent->context)
        static_cast<PUParticleSystem3D*>(obj->parent->context)->addEmitter(emitter);
    emitter->setName(headerName(obj));
    // Set before the children are visited, so that a nested node can reach this emitter through
    // its parent's context, just as the system was reached above.
    obj->context = emitter;

    for (PUAbstractNode* child : obj->children) {
        if (child->type == ANT_PROPERTY) {
            auto* prop = static_cast<PUPropertyAbstractNode*>(child);
            // Common settings come first, so a kind cannot give its own meaning to a word listed
            // there.
            if (!translateCommonProperty(compiler, emitter, prop))
                kindTranslator->translateChildProperty(compiler, child);
        } else if (child->type == ANT_OBJECT) {
            auto* object = static_cast<PUObjectAbstractNode*>(child);
            if (translateAttributeObject(compiler, emitter, object))
                continue;
            // An object that neither the common settings nor the kind takes goes to the general
            // node handling.
            if (!kindTranslator->translateChildObject(compiler, child))
                processNode(compiler, child);
        }
    }
}

} // namespace rook
